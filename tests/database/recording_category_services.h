#pragma once
// A stand-in for the category and item-specifics routines: it records every call and
// leaves in the database what the real routines leave there, so that the upgrade's
// markers are found at the next start.
#include <QStringList>

#include "database/category_services.h"

namespace lwbtest {

class RecordingCategoryServices : public lwb::CategoryServices {
 public:
  // Calls as "Name" or "Name(False)"/"Name(True)", in order.
  QStringList& calls;
  explicit RecordingCategoryServices(QStringList& record) : calls(record) {}

  QString RefreshCategoriesAndSpecifics() override;
  QString DownloadCategories(bool useStoredAccount) override;
  void FillAttributeTypesTable() override;
  void FillCategoryAttributes() override;
  void CreateDomainsTable() override;
  void DownloadAttributesCS(bool refreshOnly) override;
  void DownloadAttributesXSL(bool refreshOnly) override;
  void DownloadCategory2CS(bool refreshOnly) override;
  void ConvertAllItemSpecifics(bool unused) override;
};

}  // namespace lwbtest
