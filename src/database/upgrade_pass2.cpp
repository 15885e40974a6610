// The second upgrade pass.  A failing step other than a field that exists already ends
// the pass with a message; the steps after it are left for the next start.
#include <cmath>
#include <functional>

#include "core/numbers.h"
#include "core/sharedsecrets.h"
#include "core/state.h"
#include "database/category_services.h"
#include "database/listing_indexes.h"
#include "database/schema_procedures.h"
#include "database/upgrade.h"
#include "database/upgrade_common.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

using namespace upgrade;

namespace {

const QString kItems = QStringLiteral("Items");
const QString kCategories = QStringLiteral("Categories");
const QString kDomainMappings = QStringLiteral("DomainMappings");
const QString kDomains = QStringLiteral("Domains");

using F = NewField;

FieldDef Flag(const QString& name) { return TypedField(name, JetType::Boolean, QStringLiteral("0")); }
FieldDef SpecificsBlob(const QString& name) { return MemoField(name, true, true, QStringLiteral("' '")); }

void WidenShortDescription() {
  const auto f = Db().field(kItems, QStringLiteral("ShortDescription"));
  if (f && f->type == JetType::Text && f->size <= 47)
    Try([] { LengthenField(QStringLiteral("ShortDescription"), 100, kItems); });
}

void WidenSubTitle() {
  const auto f = Db().field(kItems, QStringLiteral("SubTitle"));
  if (f && f->type == JetType::Text && f->size <= 45)
    Try([] { LengthenField(QStringLiteral("SubTitle"), 55, kItems); });
}

// The catalogue flag of the category mappings.  The stored mapping lacks it, so it is
// dropped, to be downloaded again.  The tables are made by the item-specifics
// subsystem, with the flag, when they are missing here.
void AddCatalogueFlag() {
  Database& db = Db();
  if (!db.tableExists(kDomainMappings)) return;
  AllOrNothing([&] {
    AddFields(kDomainMappings,
              {F::withDefault(FieldDef{.name = QStringLiteral("CatEnabled"), .type = JetType::Text, .size = 1,
                                       .allowZeroLength = true, .defaultValue = QStringLiteral("0")})});
    if (db.tableExists(kDomains))
      db.execute(QStringLiteral("DELETE FROM Domains WHERE Key = 'GetCategory2CSMaster'"));
  });
}

// All four catalogue fields or none; a failure is not reported and the next start
// tries again.
void AddCatalogueFields() {
  Try([] {
    AddFields(kItems, {
                          F::withDefault(Flag(QStringLiteral("StockPhoto"))),
                          F::withDefault(Flag(QStringLiteral("StockPhotoAsGallery"))),
                          F::withDefault(MemoField(QStringLiteral("XMLData"), true, false,
                                                   QStringLiteral("'<HVSW></HVSW>'"))),
                          F::withDefault(Flag(QStringLiteral("PreWrittenSummary"))),
                      });
  });
}

bool DomainsRowMissing(const QString& key) {
  Database& db = Db();
  // The download creates the table when it is missing.
  if (!db.tableExists(kDomains)) return true;
  return !db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Domains WHERE Key = ?)"), {key}).toBool();
}

// On a start that is not the first: offers the download of the missing item-specifics
// definitions (one question for all; none while nothing can download them: no routines,
// or no stored account for them to send), then converts the listings' item specifics.
void CheckItemSpecifics() {
  const QString app = State().SettingsAppName;
  if (SettingToBool(GetSetting(app, QStringLiteral("Maint"), QStringLiteral("FirstRun")), true))
    return;
  CategoryServices& services = GetCategoryServices();
  const bool attributes = DomainsRowMissing(QStringLiteral("GetAttributesCSMaster"));
  const bool mapping = DomainsRowMissing(QStringLiteral("GetCategory2CSMaster"));
  const bool styleSheet = DomainsRowMissing(QStringLiteral("GetAttributesXSLMaster"));
  const bool account =
      ReadStoredAccount(app, QStringLiteral("Options"), QStringLiteral("SubscribedUserid"), QStringLiteral("SubscribedPassword"))
          .set();
  if (CategoryServicesInstalled() && account && (attributes || styleSheet || mapping)) {
    const QString question =
        QStringLiteral("This version uses the new format for Kivo item specifics.  They may take \r\n"
                       "a while to download, but it is highly recommended that you download them now.\r\n\r\n"
                       "Do you want to upgrade to the new item specifics format now?");
    if (MsgBox(question, vbYesNo | vbQuestion, QStringLiteral("Upgrade Item Specifics now?")) == vbYes) {
      if (attributes) Try([&] { services.DownloadAttributesCS(false); });
      if (styleSheet) Try([&] { services.DownloadAttributesXSL(false); });
      if (mapping) Try([&] { services.DownloadCategory2CS(false); });
    }
  }
  Try([&] { services.ConvertAllItemSpecifics(true); });
}

// Store items not yet on the marketplace may no longer run less than 30 days.  A
// duration that is not a number is left alone.
void RaiseStoreDurations() {
  Database& db = Db();
  const auto rows = db.query(QStringLiteral("SELECT ID, AuctionLength FROM Items WHERE ") + kStoreDurationTooShort);
  QVariantList ids;
  for (const QVariantList& row : rows) {
    bool number = false;
    const double days = row.value(1).toString().toDouble(&number);
    // Whole days as the original engine counts them: halves round to even.
    if (number && std::isfinite(days) && std::nearbyint(days) < 30) ids << row.value(0);
  }
  if (ids.isEmpty()) return;
  AllOrNothing([&] {
    for (const QVariant& id : ids)
      db.execute(QStringLiteral("UPDATE Items SET AuctionLength = '30' WHERE ID = ?"), {id});
  });
  MsgBox(QStringLiteral("Stores Inventory items can no longer be listed for 3, 5, 7, 10, or 20 days.\r\n"
                        "Previously created Store Inventory items with these durations have been "
                        "automatically updated to 30 days.\r\nPlease review the new durations."),
         vbInformation, QStringLiteral("New Store Durations"));
}

void ReportFailedStep(const DbError& e) {
  MsgBox(QStringLiteral("Error Adding fields to the database. Error #%1 - %2").arg(e.number()).arg(e.message()),
         vbInformation, QStringLiteral("Error Adding Fields"));
}

}  // namespace

void UpdateDatabase2() {
  Markers m;
  m.survey({kItems, kCategories, kDomainMappings});
  auto missing = [&](const QString& table, const char* field) {
    return !m.field(table, QString::fromLatin1(field));
  };

  const std::pair<const char*, std::function<void()>> steps[] = {
      {"ShortDescription size", WidenShortDescription},
      {"SubTitle size", [&] { if (!missing(kItems, "SubTitle")) WidenSubTitle(); }},
      {"CatEnabled", [&] { if (missing(kDomainMappings, "CatEnabled")) AddCatalogueFlag(); }},
      {"DesignerTemplates",
       [&] { if (!m.table(QStringLiteral("DesignerTemplates"))) Try(CreateDesignerTemplatesTable); }},
      {"PreWrittenSummary", [&] { if (missing(kItems, "PreWrittenSummary")) AddCatalogueFields(); }},
      {"AddItemXMLBlob",
       [&] {
         if (missing(kItems, "AddItemXMLBlob"))
           AddFields(kItems, {F::withDefault(SpecificsBlob(QStringLiteral("AddItemXMLBlob"))),
                              F::withDefault(SpecificsBlob(QStringLiteral("AddItemXMLBlob2")))});
       }},
      {"XMLBlob2",
       [&] {
         if (missing(kItems, "XMLBlob2"))
           AddFields(kItems, {F::withDefault(SpecificsBlob(QStringLiteral("XMLBlob2")))});
       }},
      {"Item specifics", CheckItemSpecifics},
      {"ShippingDiscount",
       [&] {
         if (missing(kItems, "ShippingDiscount"))
           AddFields(kItems, {F::withDefault(Flag(QStringLiteral("ShippingDiscount")))});
       }},
      {"SubTitle",
       [&] {
         if (missing(kItems, "SubTitle"))
           AddFields(kItems, {F::with(TextField(QStringLiteral("SubTitle"), 55, true), QStringLiteral(""))});
       }},
      {"ImmediatePay",
       [&] {
         if (missing(kItems, "ImmediatePay"))
           AddFields(kItems, {F::withDefault(Flag(QStringLiteral("ImmediatePay")))});
       }},
      // The category download makes the table with the flag when it is missing here.
      {"AutoPayEnabled",
       [&] {
         if (missing(kCategories, "AutoPayEnabled") && Db().tableExists(kCategories))
           AddFields(kCategories, {F::withDefault(Flag(QStringLiteral("AutoPayEnabled")))});
       }},
      // After the run: it reads the durations and types the run's fills store, and finds
      // the listings through an index made after them.
      {"Store durations",
       [] {
         AfterRun([] {
           StartupTrace(QStringLiteral("Store durations"));
           try {
             RaiseStoreDurations();
           } catch (const DbError& e) {
             PassOnDamage(e);
             ReportFailedStep(e);
           }
         });
       }},
  };
  InOneTransaction([&] {
    // After the run's fills, so they do not have to keep the new indexes up to date too.
    AfterRun([] {
      StartupTrace(QStringLiteral("Listing indexes"));
      Try(CreateListingIndexes);
    });
    for (const auto& [name, work] : steps) {
      StartupTrace(QString::fromLatin1(name));
      try {
        work();
      } catch (const DbError& e) {
        PassOnDamage(e);
        if (e.kind() == DbErrorKind::DuplicateField) continue;
        ReportFailedStep(e);
        return;
      }
    }
  });
}

}  // namespace lwb
