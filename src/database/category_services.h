#pragma once
// The category and item-specifics routines that the schema upgrade calls.  They belong
// to the item-specifics subsystem, which installs its implementation at start; until it
// does, a stand-in that does nothing is used, so every step that depends on them keeps
// its marker missing and runs again at a later start.
#include <QString>
#include <memory>

namespace lwb {

class CategoryServices {
 public:
  virtual ~CategoryServices() = default;

  // Makes AttributeTypes anew and downloads Categories again (a failed download keeps the
  // old tree), then the item-specifics definitions into Domains and DomainMappings.
  // Returns why the category tree was not downloaded; empty when it was.
  virtual QString RefreshCategoriesAndSpecifics() = 0;
  // Downloads the category tree into Categories, with the account stored for it (unless
  // useStoredAccount is false), else the program's own, else the seller's; a download
  // that cannot be made keeps the table as it was.  Returns why the tree was not
  // downloaded; empty when it was.
  virtual QString DownloadCategories(bool useStoredAccount) = 0;
  // Creates the table AttributeTypes with its five rows.
  virtual void FillAttributeTypesTable() = 0;
  // Writes the attribute index that AttributeTypes names into Categories.
  virtual void FillCategoryAttributes() = 0;
  // Creates the empty table Domains.
  virtual void CreateDomainsTable() = 0;
  // Download (or, with refreshOnly, only refresh) one stored item-specifics definition:
  // the Domains rows GetAttributesCSMaster, GetAttributesXSLMaster, GetCategory2CSMaster.
  virtual void DownloadAttributesCS(bool refreshOnly) = 0;
  virtual void DownloadAttributesXSL(bool refreshOnly) = 0;
  virtual void DownloadCategory2CS(bool refreshOnly) = 0;
  // Converts the item specifics stored with the listings to the request form.
  virtual void ConvertAllItemSpecifics(bool unused) = 0;
};

// The implementation in use (the stand-in that does nothing when none was set).
CategoryServices& GetCategoryServices();
// Whether an implementation is installed (the stand-in can download nothing).
bool CategoryServicesInstalled();
// Installs an implementation; null goes back to the stand-in.
void SetCategoryServices(std::unique_ptr<CategoryServices> services);

}  // namespace lwb
