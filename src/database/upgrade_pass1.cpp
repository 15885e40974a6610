// The first upgrade pass: the survey of markers, then every step in order.

#include "core/numbers.h"
#include "core/sharedsecrets.h"
#include "core/state.h"
#include "database/category_services.h"
#include "database/listing_indexes.h"
#include "database/schema_procedures.h"
#include "database/table_definition.h"
#include "database/theme_files.h"
#include "database/upgrade.h"
#include "database/upgrade_common.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

using namespace upgrade;

namespace {

// The survey and every marker test share these two names. Markers compares them exactly, joined as
// "Table.Field", so a different spelling here would make fields that exist look missing.
const QString kItems = QStringLiteral("Items");
const QString kSites = QStringLiteral("Sites");

using F = NewField;

// With no default given, the field definition carries none. Rows already in the table still read
// No, because a Yes/No field cannot hold Null.
FieldDef Flag(const QString& name, const QString& defaultValue = QString()) {
  return TypedField(name, JetType::Boolean, defaultValue);
}

// Required and zero-length are separate rules: the column must be given a value, but zero-length
// text is accepted as one.
FieldDef RequiredText(const QString& name, int size) {
  FieldDef def = TextField(name, size, true);
  def.required = true;
  return def;
}

// Adds one step's fields to Items; a failure leaves nothing of the step.
void AddItemsFields(const QList<NewField>& fields) { Try([&] { AddFields(kItems, fields); }); }

QString Option(const QString& key, const QString& def = QString()) {
  return GetSetting(State().SettingsAppName, QStringLiteral("Options"), key, def);
}
void SetOption(const QString& key, const QString& value) {
  SaveSetting(State().SettingsAppName, QStringLiteral("Options"), key, value);
}

// ---- first steps ----------------------------------------------------------------------

void AddBuyerFields() {
  // FeedbackReceived is the marker that UpdateDatabase tests. Both fields are added in one
  // transaction, so the marker cannot appear without BuyerKivoID. BuyerKivoID has no default of
  // its own; its fill serves only the rows already in the table.
  AddItemsFields({
      F::with(TextField(QStringLiteral("BuyerKivoID"), 80, true), QStringLiteral("")),
      F::withDefault(TypedField(QStringLiteral("FeedbackReceived"), JetType::Long, QStringLiteral("0"))),
  });
}

// Regions of an older seed (Edinburgh under the Canadian site) are replaced.
void CorrectRegions() {
  // Works from the live table, not from the survey, and does nothing when Regions is missing,
  // since RunLastSteps creates it then. If the query fails, the table is kept as it is.
  Database& db = Db();
  if (!db.tableExists(QStringLiteral("Regions"))) return;
  bool old = false;
  if (!Try([&] {
        old = db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Regions "
                                       "WHERE RegionName = 'Edinburgh' AND SiteID = 2)"))
                  .toBool();
      }))
    return;
  // The new table is made only after the old one is really gone. If the creation then fails, a
  // later start finds no Regions in its survey and RunLastSteps creates it.
  if (old && Try([&] { db.dropTable(QStringLiteral("Regions")); })) Try(CreateRegionsTable);
}

// FundraEmail is the marker. The transaction in AddFields keeps FundraAccepted from being left
// behind without it.
void AddFundraFields() {
  AddItemsFields({
      F::withDefault(Flag(QStringLiteral("FundraAccepted"), QStringLiteral("No"))),
      F::with(TextField(QStringLiteral("FundraEmail"), 80, true), QStringLiteral("")),
  });
}

void AddScheduleDate() {
  AddItemsFields({F::none(TypedField(QStringLiteral("ScheduleDate"), JetType::DateTime))});
}

void AddStateCodes() {
  // This step has no marker and runs at each start. A missing States table is left to
  // CreateStatesTable in RunLastSteps.
  Database& db = Db();
  if (!db.tableExists(QStringLiteral("States"))) return;
  for (const char* code : {"VI", "AE", "AA", "AP", "PR", "MP"}) {
    const QString state = QString::fromLatin1(code);
    // Each code has its own Try, so one that fails does not keep the others out. ?1 is bound once
    // and used twice: a code that is already there selects no row, so repeating the step adds no
    // duplicates.
    Try([&] {
      db.execute(QStringLiteral("INSERT INTO States (State) SELECT ?1 "
                                "WHERE NOT EXISTS (SELECT 1 FROM States WHERE State = ?1)"),
                 {state});
    });
  }
}

void AddListingType() {
  // The settings are outside the database transaction, so a rollback does not take this option
  // back. That does no harm when the step is repeated: the value is derived again from
  // SFFixedPriceDef, which the step leaves alone. True gives "7", false gives "0".
  const bool storeDefault =
      SettingToBool(Option(QStringLiteral("SFFixedPriceDef")), false);
  SetOption(QStringLiteral("ListingTypeDefault"), storeDefault ? QStringLiteral("7") : QStringLiteral("0"));

  ShowUpdatingDatabase();
  Database& db = Db();
  // Every listing is an auction (the default 1) but the old store items, which become 7.
  Try([&] {
    // ListingType is the step's own marker, so the field and the conversion must stand or fall
    // together. If the field stayed after a failed UPDATE, the next survey would find it and the
    // old store items would remain auctions.
    AllOrNothing([&] {
      AddFields(kItems, {F::withDefault(TypedField(QStringLiteral("ListingType"), JetType::Integer,
                                                   QStringLiteral("1")))});
      // Asked of the live table, since SFFixedPrice is itself added by a later step. A database
      // without it has no store items to convert, and all its listings keep the default 1.
      if (db.fieldExists(kItems, QStringLiteral("SFFixedPrice")))
        db.execute(QStringLiteral("UPDATE Items SET ListingType = 7 WHERE SFFixedPrice <> 0"));
    });
  });
  CloseUpdatingDatabase();
}

// ---- middle steps ---------------------------------------------------------------------

void AddCategoryDate() {
  // Sites is not Items, so this fill is not deferred to the end of the run: the rows have their
  // value as soon as the step is done.
  Try([&] {
    AddFields(kSites, {F::with(TextField(QStringLiteral("CategoryDate"), 20, true), QStringLiteral(""))});
  });
}

// The item-specifics tables and the version fields of Sites.
void AddItemSpecificsTables() {
  Database& db = Db();
  Try([&] {
    AllOrNothing([&] {
      // Looked up once, so both version fields follow the same answer. Without Sites neither is
      // added, DomainsVersion stays missing from the survey, and the step is tried again at a
      // later start. The tables made here are then found and left alone.
      const bool sites = db.tableExists(kSites);
      if (sites)
        AddFields(kSites, {F::withDefault(TextField(QStringLiteral("DomainMappingsVersion"), 10, true,
                                                    QStringLiteral("0")))});
      // The field is required, so rows already in the table cannot be left Null; they take the
      // default instead.
      AddFields(kItems, {F::withDefault(MemoField(QStringLiteral("XMLBlob"), true, true, QStringLiteral("' '")))});
      if (!db.tableExists(QStringLiteral("DomainMappings")))
        db.createTable(QStringLiteral("DomainMappings"),
                       {RequiredText(QStringLiteral("CategoryID"), 10), TextField(QStringLiteral("DomainKey"), 100, true)});
      const QString domains = QStringLiteral("Domains");
      if (!db.tableExists(domains)) GetCategoryServices().CreateDomainsTable();
      // The marker of the step comes last, and only once the category routines have made
      // Domains (the stand-in in use until they are installed makes nothing): otherwise
      // the step runs again at a later start.
      if (sites && db.tableExists(domains))
        AddFields(kSites, {F::withDefault(TextField(QStringLiteral("DomainsVersion"), 10, true,
                                                    QStringLiteral("0")))});
    });
  });
}

// The category data is rebuilt with the account stored for it, or, without one, the tree
// is downloaded with the program's own account.  A download that could not be made leaves
// the step pending, and the next start tries again.
void RefreshCategories() {
  // RunMiddleSteps calls this while Categories or its field AttributeIndex is missing, so those
  // two decide whether the step is still pending. Each service call has its own Try, so a database
  // failure in one does not stop the ones after it.
  CategoryServices& services = GetCategoryServices();
  const StoredAccount stored = ReadStoredAccount(State().SettingsAppName, QStringLiteral("Options"),
                                                 QStringLiteral("SubscribedUserid"), QStringLiteral("SubscribedPassword"));
  if (stored.set()) {
    // The return after this call keeps the two ways apart: a refresh with the stored account, even
    // a failed one, is not followed by the download below.
    Try([&] { services.RefreshCategoriesAndSpecifics(); });
    return;
  }
  // A stored account whose password the keyring did not give is not replaced by another:
  // the download with it stops and says why.
  Try([&] { services.DownloadCategories(stored.unread()); });
  // Refused, changing nothing, when the table is there: its rows are then used.
  Try([&] { services.FillAttributeTypesTable(); });
  // Comes after the attribute types, whose rows are in place by now: made by the call above, or
  // earlier in the run by UpdateDatabase.
  Try([&] { services.FillCategoryAttributes(); });
}

void AddIpixOptions() {
  Database& db = Db();
  Try([&] {
    // The field is the marker, so it must not outlive a failed conversion: with the field present,
    // the next start would skip the step and slideshow listings would stay at 0.
    AllOrNothing([&] {
      AddFields(kItems, {F::withDefault(TypedField(QStringLiteral("IpixOptions"), JetType::Integer,
                                                   QStringLiteral("0")))});
      // UseSlideshow is otherwise added by AddPictureFields, later in the run. Where it does not
      // exist yet there is nothing to carry over, and 0 is right for every row.
      if (db.fieldExists(kItems, QStringLiteral("UseSlideshow")))
        db.execute(QStringLiteral("UPDATE Items SET IpixOptions = 1 WHERE UseSlideshow <> 0"));
    });
  });
}

// The duration of each listing from its dates: the calendar days between start and
// end, 3 or fewer giving "3", 5 giving "5", 10 or more "10", anything else "7".
void AddAuctionLength() {
  Try([&] {
    AllOrNothing([&] {
      // Once this field exists the step is not run again, so it shares a transaction with the
      // request for the update below.
      AddFields(kItems, {F::withDefault(TextField(QStringLiteral("AuctionLength"), 50, false, QStringLiteral("7")))});
      // Rows without both dates keep the default "7".
      const QString days = QStringLiteral(
          "CAST(julianday(substr(DateAuctionEnds, 1, 10)) - "
          "julianday(substr(DateAuctionStarted, 1, 10)) AS INTEGER)");
      // Only the first ten characters of each date count, so the time of day has no effect: from
      // the 1st at 23:00 to the 4th at 01:00 is 3 days and gives '3'. 4, 6, 7, 8 and 9 days all
      // give '7'. A zero or negative span gives '3', and a date that julianday cannot read gives
      // '7'. Inside the run the values are stored only at its end, so later steps must not rely on
      // them.
      UpdateListings(QStringLiteral("AuctionLength"),
                     QStringLiteral("CASE WHEN %1 IS NULL THEN '7' WHEN %1 >= 10 THEN '10' WHEN %1 <= 3 THEN '3' "
                                    "WHEN %1 = 5 THEN '5' ELSE '7' END")
                         .arg(days),
                     QStringLiteral("DateAuctionStarted IS NOT NULL AND DateAuctionEnds IS NOT NULL"));
    });
  });
}

// Each test asks the survey taken before the run, not the live table, so a field added by an
// earlier step of this run still counts as missing here. That is harmless where AddFields does the
// work, because it leaves existing fields as they are. A step that failed leaves its marker
// missing and is tried again at the next start.
void RunMiddleSteps(const Markers& m) {
  auto field = [&](const char* name) { return m.field(kItems, QString::fromLatin1(name)); };

  // A trace is written before its step's test, so it appears for skipped steps too; the last one
  // written names the step that was reached.
  StartupTrace(QStringLiteral("CategoryDate"));
  if (!m.field(kSites, QStringLiteral("CategoryDate"))) AddCategoryDate();
  StartupTrace(QStringLiteral("DomainsVersion"));
  if (!m.field(kSites, QStringLiteral("DomainsVersion"))) AddItemSpecificsTables();
  StartupTrace(QStringLiteral("Categories"));
  // Either gap is enough: a Categories table without AttributeIndex is of an older form and needs
  // the refresh as much as a missing one. The field test works only because UpdateDatabase lists
  // Categories among the tables whose fields are surveyed.
  if (!m.table(QStringLiteral("Categories")) || !m.field(QStringLiteral("Categories"), QStringLiteral("AttributeIndex")))
    RefreshCategories();
  StartupTrace(QStringLiteral("Charities"));
  if (!m.table(QStringLiteral("Charities"))) Try(FillCharitiesTable);
  StartupTrace(QStringLiteral("Charity"));
  // The 0 goes to the rows already there. The field has no default, so a row added later without a
  // value holds Null, not 0.
  if (!field("Charity"))
    AddItemsFields({F::with(TypedField(QStringLiteral("Charity"), JetType::Long), 0)});
  StartupTrace(QStringLiteral("KMGiftIcon"));
  if (!m.table(QStringLiteral("KMGiftIcon"))) Try(FillGiftIconTable);
  StartupTrace(QStringLiteral("UseTBarImage"));
  if (!field("UseTBarImage")) AddItemsFields({F::none(Flag(QStringLiteral("UseTBarImage")))});
  StartupTrace(QStringLiteral("IpixOptions"));
  if (!field("IpixOptions")) AddIpixOptions();
  StartupTrace(QStringLiteral("kmGiftIconIndex"));
  // The small "km" matters, since Markers compares names exactly; the table tested above is
  // spelled KMGiftIcon.
  if (!field("kmGiftIconIndex"))
    AddItemsFields({F::withDefault(TypedField(QStringLiteral("kmGiftIconIndex"), JetType::Double, QStringLiteral("0")))});
  // The listing-upgrade flags, each missing one added, in one pass over the listings.
  StartupTrace(QStringLiteral("Listing upgrade flags"));
  // No single flag stands for the group: each is tested by itself, so a table holding three of the
  // eight gets the other five. Those are then added in one transaction, all or none.
  QList<NewField> flags;
  for (const char* flag : {"Bold", "Featured", "FeaturedCategory", "FeatureGallery", "FeaturedGallery",
                           "Hilite", "Private", "IncludeGallery"})
    if (!field(flag)) flags << F::none(Flag(QString::fromLatin1(flag), QStringLiteral("No")));
  if (!flags.isEmpty()) AddItemsFields(flags);
  StartupTrace(QStringLiteral("Quantity"));
  if (!field("Quantity"))
    AddItemsFields({F::withDefault(TypedField(QStringLiteral("Quantity"), JetType::Integer, QStringLiteral("1")))});
  StartupTrace(QStringLiteral("SnapbuyPrice"));
  if (!field("SnapbuyPrice"))
    AddItemsFields({F::withDefault(TypedField(QStringLiteral("SnapbuyPrice"), JetType::Double, QStringLiteral("0")))});
  StartupTrace(QStringLiteral("IPShippingXFee"));
  if (!field("IPShippingXFee"))
    AddItemsFields({F::withDefault(TypedField(QStringLiteral("IPShippingXFee"), JetType::Double, QStringLiteral("0")))});
  StartupTrace(QStringLiteral("Group"));
  if (!field("Group")) AddItemsFields({F::none(TextField(QStringLiteral("Group"), 50, false))});
  StartupTrace(QStringLiteral("GiftIcon"));
  // The default serves new rows only; with F::none the listings already there hold Null, so
  // readers must expect both Null and 0.
  if (!field("GiftIcon"))
    AddItemsFields({F::none(TypedField(QStringLiteral("GiftIcon"), JetType::Integer, QStringLiteral("0")))});
  StartupTrace(QStringLiteral("GalleryImage"));
  if (!field("GalleryImage")) AddItemsFields({F::none(TextField(QStringLiteral("GalleryImage"), 250, false))});
  StartupTrace(QStringLiteral("GalleryIndex"));
  if (!field("GalleryIndex"))
    AddItemsFields({F::withDefault(TypedField(QStringLiteral("GalleryIndex"), JetType::Integer, QStringLiteral("0")))});
  StartupTrace(QStringLiteral("CategoryNumber"));
  if (!field("CategoryNumber"))
    AddItemsFields({F::withDefault(TypedField(QStringLiteral("CategoryNumber"), JetType::Double, QStringLiteral("0")))});
  StartupTrace(QStringLiteral("UseCounter"));
  if (!field("UseCounter")) AddItemsFields({F::none(Flag(QStringLiteral("UseCounter"), QStringLiteral("No")))});
  StartupTrace(QStringLiteral("CounterStyle"));
  if (!field("CounterStyle"))
    AddItemsFields({F::withDefault(TextField(QStringLiteral("CounterStyle"), 20, false,
                                             QStringLiteral("Green LED on Black")))});
  // The original engine's size for a text field whose size is not given.
  StartupTrace(QStringLiteral("ImageLocation"));
  if (!field("ImageLocation")) AddItemsFields({F::none(TextField(QStringLiteral("ImageLocation"), 50, false))});
  StartupTrace(QStringLiteral("AuctionLength"));
  if (!field("AuctionLength")) AddAuctionLength();
  StartupTrace(QStringLiteral("Category2"));
  // Category2 is the marker for both fields. It is added here with 80 characters, and
  // WidenCategories brings it to 250 later in the same run.
  if (!field("Category2"))
    AddItemsFields({
        F::none(TextField(QStringLiteral("Category2"), 80, true)),
        F::withDefault(TypedField(QStringLiteral("CategoryNumber2"), JetType::Double, QStringLiteral("0"))),
    });
  StartupTrace(QStringLiteral("Aux1Text20"));
  // The marker Aux1Text20 stands last in the list, after the nine fields it vouches for, and all
  // ten are added in one transaction. A field added to this list later would not reach databases
  // that already have the marker; it needs a step and a marker of its own.
  if (!field("Aux1Text20"))
    AddItemsFields({
        F::withDefault(TextField(QStringLiteral("Aux2Text20"), 20, true, QStringLiteral("N/A"))),
        F::withDefault(TextField(QStringLiteral("Aux3Text20"), 20, true, QStringLiteral("NA"))),
        F::none(TextField(QStringLiteral("Aux4Text20"), 20, true)),
        F::withDefault(TextField(QStringLiteral("Aux5Text20"), 20, true, QStringLiteral("N/A"))),
        F::none(TextField(QStringLiteral("Aux1Text100"), 100, true)),
        F::none(TextField(QStringLiteral("Aux2Text100"), 100, true)),
        F::none(TextField(QStringLiteral("Aux3Text100"), 100, true)),
        F::withDefault(TypedField(QStringLiteral("Aux1Num"), JetType::Double, QStringLiteral("0"))),
        F::withDefault(TypedField(QStringLiteral("Aux2Num"), JetType::Double, QStringLiteral("0"))),
        F::withDefault(TextField(QStringLiteral("Aux1Text20"), 20, true, QStringLiteral("N/A"))),
    });
}

// ---- last steps -----------------------------------------------------------------------

void AddAttributeColumns() {
  ShowUpdatingDatabase();
  // Continues the numbering of the Aux1Text20 step: Aux1Boolean to Aux17Boolean, Aux6Text20 to
  // Aux12Text20 and Aux3Num, 25 fields in one call, so either all exist or none. Aux6Text20 is the
  // marker. FixInspectionValue writes Aux10Text20, so this step has to come before it.
  QList<NewField> fields;
  for (int n = 1; n <= 17; ++n)
    fields << F::none(Flag(QStringLiteral("Aux%1Boolean").arg(n)));
  for (int n = 6; n <= 12; ++n)
    fields << F::with(TextField(QStringLiteral("Aux%1Text20").arg(n), 20, true), QStringLiteral(""));
  fields << F::withDefault(TypedField(QStringLiteral("Aux3Num"), JetType::Double, QStringLiteral("0")));
  AddItemsFields(fields);
  CloseUpdatingDatabase();
}

// RenewCounters also spells this style in lower case inside its query, and the two must stay the
// same apart from case. Both style names must fit the 20 characters of CounterStyle; the longer
// one, the green style, has 18.
const QString kNoCounter = QStringLiteral("No hit counter");
const QString kGreenCounter = QStringLiteral("Green LED on Black");

// Creates Counters when missing and refills it unless it holds the four styles.  A
// table of the older kind (more than ten styles) also has the listings' styles and the
// default style brought to the four of today.
void RenewCounters(const Markers& m) {
  // Runs at each start and decides by the number of rows found before any refill. 4 rows: nothing
  // to do. 0, as in a table just created, or 7: refilled, and the listings are left alone. 12:
  // refilled, and listings and default style are converted too. After a successful refill the
  // count is 4, so the conversion is not repeated.
  Database& db = Db();
  if (!m.table(QStringLiteral("Counters")))
    Try([&] {
      db.createTable(QStringLiteral("Counters"), {TextField(QStringLiteral("CounterName"), 20, false),
                                                  TextField(QStringLiteral("Value"), 50, false)});
    });
  int count = 0;
  // If the count cannot be read, for instance because the table could not be created, the step
  // ends here with listings and options untouched.
  if (!Try([&] { count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Counters")).toInt(); })) return;
  // The styles are filled in only after the old rows are gone; filling after a failed DELETE would
  // leave old and new styles side by side.
  if (count != 4 && Try([&] { db.execute(QStringLiteral("DELETE FROM Counters")); })) Try(FillCountersTable);
  if (count <= 10) return;

  Try([&] {
    db.execute(QStringLiteral("UPDATE Items SET CounterStyle = ? WHERE UseCounter = 0"), {kNoCounter});
  });
  // Hidden counters, and the listings just set to no counter, keep their style; every other named
  // style becomes the green one. A Null style is not matched by NOT IN and stays Null.
  Try([&] {
    db.execute(QStringLiteral("UPDATE Items SET CounterStyle = ? "
                              "WHERE lower(CounterStyle) NOT IN ('hidden', 'no hit counter')"),
               {kGreenCounter});
  });
  // Brings the user's default style in line with the listings. DefaultCounters 0 gives "No hit
  // counter". With DefaultCounters 1, a DefaultCounter of "HIDDEN" is stored again as "Hidden",
  // and any other style becomes the green one.
  const double counters = SettingToNumber(Option(QStringLiteral("DefaultCounters")), 0);
  if (counters == 0)
    SetOption(QStringLiteral("DefaultCounter"), kNoCounter);
  else if (Option(QStringLiteral("DefaultCounter"), kNoCounter).toLower() == u"hidden")
    SetOption(QStringLiteral("DefaultCounter"), QStringLiteral("Hidden"));
  else
    SetOption(QStringLiteral("DefaultCounter"), kGreenCounter);
}

// Sites of an older seed (holding site 71) are replaced by today's four sites.
void RenewSites() {
  // Looks at the live table at each start. A missing Sites goes straight to the creation at the
  // end; one without site 71 is kept. A failed query or drop also keeps the table, so new sites
  // are not created over old ones. If the creation fails after the drop, the next start finds no
  // table and creates it.
  Database& db = Db();
  if (db.tableExists(kSites)) {
    bool old = false;
    if (!Try([&] {
          old = db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Sites WHERE SiteID = 71)")).toBool();
        }))
      return;
    if (!old || !Try([&] { db.dropTable(kSites); })) return;
  }
  Try(CreateSitesTable);
}

// Integer category numbers become Long, values kept; all or nothing.  Every Integer
// value is a Long already, so only the field's definition changes (in its place, without
// copying the numbers through a holding column).  A holding column left by an older
// program's retyping that stopped half-way (the category numbers themselves are still
// whole then) goes.
void RetypeCategoryNumber() {
  // The type is read from the live table, so the step needs no marker: once the field is Long, or
  // where RunMiddleSteps added it as Double, it returns at once.
  const auto f = Db().field(kItems, QStringLiteral("CategoryNumber"));
  if (!f || f->type != JetType::Integer) return;
  Database& db = Db();
  Try([&] {
    AllOrNothing([&] {
      const QString hold = QStringLiteral("CategoryNumberHold");
      // Dropped in the same transaction as the change of definition: if that change fails, the
      // holding column is back as well and the next start meets the same state again.
      if (db.fieldExists(kItems, hold)) db.dropField(kItems, hold);
      ReplaceColumnDefinition(db, kItems, TypedField(f->name, JetType::Long, QStringLiteral("0")));
    });
  });
}

// The current type is the marker: a missing field or one that is already Double is passed over.
// Each field is converted by itself, so one that fails keeps its old type and is tried again at
// the next start while the others go ahead.
void RetypeMoneyFields() {
  for (const char* name : {"SalePrice", "Reserve", "Cost", "LastPrice", "ShippingCost", "InsuranceCost", "MinBid"}) {
    const QString column = QString::fromLatin1(name);
    const auto f = Db().field(kItems, column);
    if (!f || f->type == JetType::Double) continue;
    // The index on MinBid goes before the column it covers is changed. A failure to drop it, for
    // instance because there is none, is passed over and the conversion is still tried.
    if (column == u"MinBid") Try([&] { Db().dropIndex(kItems, QStringLiteral("MinBid")); });
    Try([&] { ChangeFieldType(column, QStringLiteral("7"), kItems); });
  }
}

void AddPictureFields() {
  // The text fields refuse zero-length text, so the listings already there get a single space.
  // Code that asks whether a picture is set has to treat " " as no picture. Picture4Path is the
  // marker for all eleven fields; a UseSlideshow that exists already is left with its values.
  QList<NewField> fields;
  for (const QString& name : {QStringLiteral("Picture4Path"), QStringLiteral("Picture5Path"),
                              QStringLiteral("Picture6Path")})
    fields << F::with(TextField(name, 250, false), QStringLiteral(" "));
  for (int n = 1; n <= 6; ++n)
    fields << F::with(TextField(QStringLiteral("Picture%1IPIXPath").arg(n), 250, false), QStringLiteral(" "));
  fields << F::none(Flag(QStringLiteral("UseIPIX"), QStringLiteral("No")))
         << F::none(Flag(QStringLiteral("UseSlideshow"), QStringLiteral("No")));
  AddItemsFields(fields);
}

// Only a text field of exactly 80 characters is widened, so a second run finds 250 and does
// nothing. Reading the live definition lets this reach a Category2 that RunMiddleSteps added in
// the same run.
void WidenCategories() {
  for (const QString& name : {QStringLiteral("Category"), QStringLiteral("Category2")}) {
    const auto f = Db().field(kItems, name);
    if (f && f->type == JetType::Text && f->size == 80) Try([&] { LengthenField(name, 250, kItems); });
  }
}

void WidenKivoID() {
  const auto f = Db().field(kItems, QStringLiteral("KivoID"));
  // Size 12 marks the old form. After the lengthening it is 20 and the step is over; if the
  // lengthening failed it is still 12 and the next start tries again.
  if (!f || f->type != JetType::Text || f->size != 12) return;
  // The index is dropped before its column is changed and made again afterwards. The three parts
  // have separate Trys, so the index is made again even when the lengthening failed and the old
  // column is not left without it.
  Try([&] { Db().dropIndex(kItems, QStringLiteral("KivoID")); });
  Try([] { LengthenField(QStringLiteral("KivoID"), 20, kItems); });
  Try([&] {
    Db().createIndex(kItems, IndexDef{QStringLiteral("KivoID"), {QStringLiteral("KivoID")}});
  });
}

// A step of its own that reports its failure: all four gift-service flags or none.
void AddGiftServicesFields() {
  QList<NewField> fields;
  for (const char* name : {"GiftServices", "GiftWrap", "ExpressShip", "ShipToRecipient"})
    fields << F::none(Flag(QString::fromLatin1(name), QStringLiteral("No")));
  // Calls AddFields directly, because AddItemsFields would swallow the result that decides about
  // the message. After a failure GiftServices is still missing, so the next start tries again and,
  // if need be, reports again.
  if (!Try([&] { AddFields(kItems, fields); }))
    MsgBox(QStringLiteral("Could not add Gift Services fields to database."), vbExclamation);
}

// Runs at each start without a marker; the condition picks the listings that still hold the old
// value. It needs Aux10Text20, which AddAttributeColumns adds earlier in the run.
void FixInspectionValue() {
  if (!Try([] {
        Db().execute(QStringLiteral("UPDATE Items SET Aux10Text20 = 'Inspected Vehicle' WHERE ") +
                     kInspectionValueOld);
      }))
    MsgBox(QStringLiteral("Could not fix Inspection Solution in database."), vbExclamation);
}

// Mixes two kinds of step. Those tested against the survey run until their table or field exists;
// the others run at each start and check the live database themselves, so they must be harmless to
// repeat. Several change fields that RunMiddleSteps may just have added, so that function has to
// run first.
void RunLastSteps(const Markers& m) {
  auto field = [&](const char* name) { return m.field(kItems, QString::fromLatin1(name)); };

  StartupTrace(QStringLiteral("Aux6Text20"));
  if (!field("Aux6Text20")) AddAttributeColumns();
  StartupTrace(QStringLiteral("Counters"));
  RenewCounters(m);
  StartupTrace(QStringLiteral("States"));
  if (!m.table(QStringLiteral("States"))) Try(CreateStatesTable);
  StartupTrace(QStringLiteral("Sites"));
  RenewSites();
  StartupTrace(QStringLiteral("Currencies"));
  if (!m.table(QStringLiteral("Currencies"))) Try(CreateCountriesAndCurrencies);
  // Repeated at each start, also for a table that was there before. The test on CountryCode keeps
  // a row that is already right from being written again.
  Try([] {
    Db().execute(QStringLiteral("UPDATE Countries SET CountryCode = 'UK' "
                                "WHERE CountryName = 'United Kingdom' AND CountryCode <> 'UK'"));
  });
  StartupTrace(QStringLiteral("Regions"));
  if (!m.table(QStringLiteral("Regions"))) Try(CreateRegionsTable);
  StartupTrace(QStringLiteral("CategoryNumber type"));
  RetypeCategoryNumber();
  StartupTrace(QStringLiteral("Money types"));
  RetypeMoneyFields();
  StartupTrace(QStringLiteral("Picture4Path"));
  if (!field("Picture4Path")) AddPictureFields();
  StartupTrace(QStringLiteral("ImageLocation default"));
  // The middle step adds ImageLocation without a default or a fill, so its rows start as Null. The
  // update is made at the end of the run, together with the deferred fills if there are any.
  Try([] { UpdateListings(QStringLiteral("ImageLocation"), QStringLiteral("'Left'"), kImageLocationMissing); });
  StartupTrace(QStringLiteral("Category size"));
  WidenCategories();
  StartupTrace(QStringLiteral("KivoID size"));
  WidenKivoID();
  StartupTrace(QStringLiteral("KPStatus"));
  if (!m.table(QStringLiteral("KPStatus"))) Try(CreateStatusAndSettingsTables);
  StartupTrace(QStringLiteral("SFCategories"));
  if (!m.table(QStringLiteral("SFCategories"))) Try(CreateStoreCategoriesTable);
  StartupTrace(QStringLiteral("SFFixedPrice"));
  // SFFixedPrice, the last of the five, is the marker. AddListingType ran earlier in the run and
  // found no such field, which is right: a field added here holds No in every row, so there is
  // nothing to convert.
  if (!field("SFFixedPrice"))
    AddItemsFields({
        F::none(TypedField(QStringLiteral("StoreCategory"), JetType::Integer, QStringLiteral("1"))),
        F::none(Flag(QStringLiteral("PayCondition"), QStringLiteral("False"))),
        F::withDefault(TextField(QStringLiteral("InsuranceOption"), 12, true, QStringLiteral("Not Offered"))),
        F::none(TextField(QStringLiteral("TransactionID"), 20, true)),
        F::none(Flag(QStringLiteral("SFFixedPrice"), QStringLiteral("No"))),
    });
  StartupTrace(QStringLiteral("CheckLimitedWarranty"));
  // Old and new listings differ on purpose of the definition: rows already in the table read No,
  // while a row added later without a value gets the default True.
  if (!field("CheckLimitedWarranty"))
    AddItemsFields({F::none(Flag(QStringLiteral("CheckLimitedWarranty"), QStringLiteral("True")))});
  StartupTrace(QStringLiteral("DepositType"));
  if (!field("DepositType"))
    AddItemsFields({
        F::none(TypedField(QStringLiteral("DepositAmount"), JetType::Double, QStringLiteral("0"))),
        F::none(TypedField(QStringLiteral("DepositType"), JetType::Integer, QStringLiteral("0"))),
    });
  StartupTrace(QStringLiteral("UUID"));
  if (!field("UUID")) AddItemsFields({F::with(TextField(QStringLiteral("UUID"), 32, true), QStringLiteral(""))});
  StartupTrace(QStringLiteral("GiftServices"));
  if (!field("GiftServices")) AddGiftServicesFields();
  StartupTrace(QStringLiteral("Inspection value"));
  FixInspectionValue();
}

}  // namespace

// Surveys the database once, then runs the steps in a fixed order inside one transaction. An
// ordinary database failure is held back by the step's own Try, so the other steps go on and the
// missing marker brings that step back at the next start. A damaged database is passed on instead:
// the whole run is rolled back and the DbError leaves this function. A new step needs a marker
// that appears only when its work is complete, or must bear repeating.
void UpdateDatabase() {
  Markers m;
  m.survey({kItems, QStringLiteral("Categories"), kSites});
  auto field = [&](const char* name) { return m.field(kItems, QString::fromLatin1(name)); };

  InOneTransaction([&] {
    StartupTrace(QStringLiteral("Yes/No fields"));
    // First, because later steps compare Yes/No fields with 0: a Null would meet neither
    // UseCounter = 0 nor SFFixedPrice <> 0, and its listing would be missed.
    Try(MakeYesNoFieldsRefuseNull);
    StartupTrace(QStringLiteral("FeedbackReceived"));
    if (!field("FeedbackReceived")) AddBuyerFields();
    StartupTrace(QStringLiteral("Regions check"));
    CorrectRegions();
    StartupTrace(QStringLiteral("HandlingFee"));
    if (!field("HandlingFee")) Try(AddShippingCalculatorFields);
    StartupTrace(QStringLiteral("FundraEmail"));
    if (!field("FundraEmail")) AddFundraFields();
    StartupTrace(QStringLiteral("ScheduleDate"));
    if (!field("ScheduleDate")) AddScheduleDate();
    StartupTrace(QStringLiteral("State codes"));
    AddStateCodes();
    StartupTrace(QStringLiteral("ListingType"));
    if (!field("ListingType")) AddListingType();
    StartupTrace(QStringLiteral("AttributeTypes"));
    // Ahead of RunMiddleSteps, whose category refresh uses the attribute types.
    if (!m.table(QStringLiteral("AttributeTypes")))
      Try([] { GetCategoryServices().FillAttributeTypesTable(); });
    StartupTrace(QStringLiteral("Themes"));
    if (!m.table(QStringLiteral("Themes"))) Try(CreateThemesTable);
    RunMiddleSteps(m);
    RunLastSteps(m);
    // After the run's commit: a theme file is retired only once its themes are safely
    // stored.
    AfterRun([] {
      // This runs only if the run was kept. When the fills or the commit failed, the waiting work
      // is dropped and the theme files stay as they are for the next start.
      StartupTrace(QStringLiteral("Theme files"));
      ConvertThemeFiles();
    });
  });
}

}  // namespace lwb
