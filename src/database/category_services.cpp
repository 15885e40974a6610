/*
 * Keeps one program-wide slot for the category routines and hands callers its occupant, or a
 * do-nothing object while it is empty. The slot owns its occupant: setting another, or null,
 * destroys the old one, so a reference got earlier must not be used afterwards.
 */
#include "database/category_services.h"

namespace lwb {

namespace {

// Must not be empty: callers take an empty result as a finished download.
const QString kNothingInstalled = QStringLiteral("The category routines are not installed.");

// Used until the item-specifics subsystem installs its routines: it changes nothing.
class NoCategoryServices final : public CategoryServices {
 public:
  QString RefreshCategoriesAndSpecifics() override { return kNothingInstalled; }
  QString DownloadCategories(bool) override { return kNothingInstalled; }
  void FillAttributeTypesTable() override {}
  void FillCategoryAttributes() override {}
  void CreateDomainsTable() override {}
  void DownloadAttributesCS(bool) override {}
  void DownloadAttributesXSL(bool) override {}
  void DownloadCategory2CS(bool) override {}
  void ConvertAllItemSpecifics(bool) override {}
};

// Built on first use, so it is ready however early a caller runs.
std::unique_ptr<CategoryServices>& Installed() {
  static std::unique_ptr<CategoryServices> services;
  return services;
}

}  // namespace

CategoryServices& GetCategoryServices() {
  static NoCategoryServices none;
  auto& installed = Installed();
  return installed ? *installed : static_cast<CategoryServices&>(none);
}

bool CategoryServicesInstalled() { return Installed() != nullptr; }

void SetCategoryServices(std::unique_ptr<CategoryServices> services) {
  Installed() = std::move(services);
}

}  // namespace lwb
