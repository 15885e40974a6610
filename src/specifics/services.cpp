#include "specifics/services.h"

#include <memory>

#include "database/category_services.h"
#include "database/damage.h"
#include "marketplace/apierror.h"
#include "marketplace/neighbours.h"
#include "platform/db.h"
#include "specifics/attributes.h"
#include "specifics/categories.h"
#include "specifics/common.h"
#include "specifics/conversions.h"
#include "specifics/definitions.h"
#include "specifics/download_frame.h"

namespace lwb {

namespace {

// Runs one step; a database failure ends only that step (a damaged database is passed
// on: nothing may go on writing to it).
template <class Step>
void passOver(Step step) {
  try {
    step();
  } catch (const DbError& e) {
    PassOnDamage(e);
  }
}

class Services final : public CategoryServices {
 public:
  QString RefreshCategoriesAndSpecifics() override { return lwb::RefreshCategoriesAndSpecifics(); }
  QString DownloadCategories(bool useStoredAccount) override { return lwb::DownloadCategories(useStoredAccount); }
  void FillAttributeTypesTable() override { lwb::FillAttributeTypesTable(); }
  void FillCategoryAttributes() override { lwb::FillCategoryAttributes(); }
  void CreateDomainsTable() override { lwb::CreateDomainsTable(); }
  void DownloadAttributesCS(bool refreshOnly) override { lwb::DownloadAttributesCS(refreshOnly); }
  void DownloadAttributesXSL(bool refreshOnly) override { lwb::DownloadAttributesXSL(refreshOnly); }
  void DownloadCategory2CS(bool refreshOnly) override { lwb::DownloadCategory2CS(refreshOnly); }
  void ConvertAllItemSpecifics(bool unused) override { lwb::ConvertAllItemSpecifics(unused); }
};

// What the import of a fetched listing uses: a failure is logged, and leaves the listing
// without item specifics.
class ItemSpecifics final : public ItemSpecificsService {
 public:
  QString SelectedAttributesFromItem(const QString& answerXml) override {
    QString why;
    const QString text = lwb::SelectedAttributesFromItem(answerXml, &why);
    if (text.isEmpty())
      LogError(QStringLiteral("The item specifics of a fetched listing were not stored: ") + why + QLatin1Char('.'),
               specifics::kSpecificsArea);
    return text;
  }
  void ConvertItemSpecifics(Recordset& row, int which) override {
    QString why;
    // A listing without item specifics (a blank text) has nothing to convert.
    if (!lwb::ConvertItemSpecifics(row, which, &why) &&
        !specifics::IsBlankText(row.value(which == 1 ? QStringLiteral("XMLBlob") : QStringLiteral("XMLBlob2"))))
      LogError(QStringLiteral("The item specifics of a fetched listing were not converted for the listing "
                              "requests: ") + why + QLatin1Char('.'),
               specifics::kSpecificsArea);
  }
};

}  // namespace

QString RefreshCategoriesAndSpecifics() {
  passOver([] {
    Database& db = AppDb();
    if (db.tableExists(QStringLiteral("AttributeTypes"))) db.dropTable(QStringLiteral("AttributeTypes"));
  });
  // A database failure inside the download leaves this reason.
  QString failure = QStringLiteral("The database failed while the categories were downloaded.");
  passOver([&] { failure = DownloadCategories(true); });
  passOver(FillAttributeTypesTable);
  passOver(FillCategoryAttributes);
  passOver([] { DownloadAttributesCS(false); });
  passOver([] { DownloadAttributesXSL(false); });
  passOver([] { DownloadCategory2CS(false); });
  return failure;
}

void InstallSpecificsServices() {
  SetCategoryServices(std::make_unique<Services>());
  static ItemSpecifics itemSpecifics;
  Neighbours().itemSpecifics = &itemSpecifics;
}

}  // namespace lwb
