// Creation and seeding of the reference tables, the columns the same procedures add to
// the listings and themes, "create only what is missing", and failures mid-way.
#include <functional>

#include "core/state.h"
#include "database/schema_procedures.h"
#include "database/schema_procedures_fixture.h"
#include "database/schema_steps.h"
#include "platform/dialogs.h"

namespace {

using lwbtest::Stage;

class ReferenceTablesTest : public lwbtest::SchemaProceduresTest {
 protected:
  void expectTable(const QString& name, Stage stage = Stage::Seeded) {
    // Collects the differences and prints them together, so that one run shows them all.
    const QStringList diffs = lwbtest::CompareTable(db(), reference().table(name), stage);
    EXPECT_TRUE(diffs.isEmpty()) << diffs.join(u'\n').toStdString();
  }
  // Takes the first column of each row in the order the query gives, so a query for several rows
  // should sort them. No rows give an empty list.
  QVariantList column(const QString& sql) {
    QVariantList values;
    for (const QVariantList& row : db().query(sql)) values << row[0];
    return values;
  }
};

struct Procedure {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  std::function<void()> run;
  QStringList tables;                 // what it creates and seeds
  QStringList prepared = {};          // created beforehand, as the upgrade pass does
};

// GoogleTest finds this through the argument's namespace; without it a failure would print the
// bytes of the struct.
void PrintTo(const Procedure& p, std::ostream* os) { *os << p.name; }

// Counters and States list their own table as prepared, because those procedures only fill it.
// DesignerTemplates needs Themes beforehand, since it adds columns there as well.
const Procedure kProcedures[] = {
    {"Sites", lwb::CreateSitesTable, {"Sites"}},
    {"CountriesAndCurrencies", lwb::CreateCountriesAndCurrencies, {"Currencies", "Countries"}},
    {"Regions", lwb::CreateRegionsTable, {"Regions"}},
    {"StoreCategories", lwb::CreateStoreCategoriesTable, {"SFCategories"}},
    {"StatusAndSettings", lwb::CreateStatusAndSettingsTables, {"KPStatus", "Settings"}},
    {"Charities", lwb::FillCharitiesTable, {"Charities"}},
    {"GiftIcons", lwb::FillGiftIconTable, {"KMGiftIcon"}},
    {"Themes", lwb::CreateThemesTable, {"Themes"}},
    {"DesignerTemplates", lwb::CreateDesignerTemplatesTable, {"DesignerTemplates"}, {"Themes"}},
    {"Counters", lwb::FillCountersTable, {"Counters"}, {"Counters"}},
    {"States", lwb::FillStatesTable, {"States"}, {"States"}},
};

class EachProcedureTest : public ReferenceTablesTest,
                          public ::testing::WithParamInterface<Procedure> {};

TEST_P(EachProcedureTest, CreatesAndSeedsItsTablesAsTheReferenceSays) {
  const Procedure& p = GetParam();
  for (const QString& table : p.prepared) createReferenceTable(table);
  p.run();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
  // Zero means that each transaction the procedure opened was also closed.
  EXPECT_EQ(db().transactionDepth(), 0);
  for (const QString& table : p.tables) expectTable(table);
}

INSTANTIATE_TEST_SUITE_P(Reference, EachProcedureTest, ::testing::ValuesIn(kProcedures),
                         [](const auto& info) { return std::string(info.param.name); });

// Procedures that create tables change nothing when called on a database that has them.
TEST_F(ReferenceTablesTest, SecondCallChangesNothing) {
  for (const Procedure& p : kProcedures) {
    // Skips Counters and States, whose two lists are equal. DesignerTemplates has {"Themes"}
    // against {"DesignerTemplates"} and is therefore run.
    if (!p.prepared.isEmpty() && p.prepared == p.tables) continue;   // fills of the pass's tables
    // The procedures share one database here, so Themes may already exist from an earlier turn of
    // the loop.
    for (const QString& table : p.prepared)
      if (!db().tableExists(table)) createReferenceTable(table);
    p.run();
    // Taken after the first call, so a difference can come only from the second.
    const QString before = dump();
    p.run();
    EXPECT_EQ(dump(), before) << p.name;
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(ReferenceTablesTest, SeedTextsKeepTheirLettersAndCountersNumberInOrder) {
  lwb::CreateRegionsTable();
  lwb::CreateCountriesAndCurrencies();
  EXPECT_EQ(column("SELECT RegionID FROM Regions WHERE RegionName = 'München'"), QVariantList{100005});
  // The doubled quote is SQL's way to write one quote, so the name looked for is St. John's.
  EXPECT_EQ(column("SELECT count(*) FROM Regions WHERE RegionName = 'St. John''s' AND SiteID = 2"),
            QVariantList{1});
  // RegionID 0 occurs once for each of seven sites, so it does not identify a row by itself; ID
  // does.
  EXPECT_EQ(column("SELECT SiteID FROM Regions WHERE RegionID = 0 ORDER BY ID"),
            (QVariantList{0, 2, 3, 15, 71, 77, 104}));
  EXPECT_EQ(column("SELECT CountryName FROM Countries ORDER BY CountryID LIMIT 4"),
            (QVariantList{"United States", "Canada", "United Kingdom", "Afghanistan"}));
  // New rows continue the numbering.
  db().execute("INSERT INTO Countries (CountryName, CountryCode) VALUES ('Atlantis', 'AT')");
  // 222 means that the highest number the seeding gave out was 221.
  EXPECT_EQ(db().lastInsertId(), 222);
}

// Listings stored before the shipping-calculator columns read the same values as a new
// listing gets from the defaults.
TEST_F(ReferenceTablesTest, ShippingCalculatorColumnsFillStoredListings) {
  lwb::AddShippingCalculatorFields();
  EXPECT_TRUE(messages().isEmpty());
  db().execute("INSERT INTO Items (Title) VALUES ('New')");
  const QList<QVariantList> rows = db().query(
      "SELECT FlatRate, ActualShipping, ShippingMethod, WeightLbs, WeightOz, PackageSize, "
      "OddShaped, HandlingFee FROM Items ORDER BY ID");
  // Two listings come from the fixture and were stored before the columns existed; the third was
  // added afterwards and shows the defaults.
  ASSERT_EQ(rows.size(), 3);
  for (const QVariantList& row : rows)
    EXPECT_EQ(row, (QVariantList{true, 0.0, 0, 0, 0, 1, false, 0.0}));
  const QList<lwb::FieldInfo> fields = db().fields("Items");
  QStringList names;
  QList<int> types;
  // Skips the two columns that Items had before the call.
  for (const lwb::FieldInfo& f : fields.mid(2)) {
    names << f.name;
    types << int(f.type);
    EXPECT_FALSE(f.required) << f.name.toStdString();
  }
  EXPECT_EQ(names, QStringList({"FlatRate", "ActualShipping", "ShippingMethod", "WeightLbs", "WeightOz",
                                "PackageSize", "OddShaped", "HandlingFee"}));
  // JetType values in the order of the names above: 1 for FlatRate and OddShaped, 7 for
  // ActualShipping and HandlingFee, 3 for the four between them.
  EXPECT_EQ(types, (QList<int>{1, 7, 3, 3, 3, 3, 1, 7}));
}

TEST_F(ReferenceTablesTest, ListingColumnsOfStatusAndThemes) {
  lwb::CreateStatusAndSettingsTables();
  lwb::CreateThemesTable();
  // Inserted after both procedures, so this row gets its values from the column defaults and the
  // two older ones from the upgrade.
  db().execute("INSERT INTO Items (Title) VALUES ('New')");
  // Stored listings are pending (10) like new ones; the theme name stays empty.
  EXPECT_EQ(column("SELECT KPStatusID FROM Items ORDER BY ID"), (QVariantList{10, 10, 10}));
  EXPECT_EQ(column("SELECT count(*) FROM Items WHERE ThemeName IS NULL"), QVariantList{3});
  const auto status = db().field("Items", "KPStatusID");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->type, lwb::JetType::Integer);
  const auto theme = db().field("Items", "ThemeName");
  ASSERT_TRUE(theme);
  EXPECT_EQ(theme->type, lwb::JetType::Text);
  EXPECT_EQ(theme->size, 200);
  EXPECT_TRUE(theme->allowZeroLength);
  // No default goes with the null names above, although the column would accept an empty text.
  EXPECT_TRUE(theme->defaultValue.isNull());
}

TEST_F(ReferenceTablesTest, DesignerColumnsMarkStoredThemesAsTheSellersOwn) {
  lwb::CreateThemesTable();
  // The quote in O'Brien is harmless to the statement because the values are bound and not pasted
  // into the SQL.
  for (const char* name : {"Blue", "O'Brien", "Plain"})
    db().execute("INSERT INTO Themes (Name, ThemeBlob) VALUES (?, ?)", {name, QStringLiteral("%1,x").arg(name)});
  // Also adds QFTheme and QFThemeId to Themes, which is why that table has to exist first.
  lwb::CreateDesignerTemplatesTable();
  // Stored after the columns were added, so it shows that new themes get the same values as the
  // three older ones.
  db().execute("INSERT INTO Themes (Name, ThemeBlob) VALUES ('Later', 'Later,x')");
  EXPECT_EQ(db().query("SELECT ID, QFTheme, QFThemeId FROM Themes ORDER BY ID"),
            (QList<QVariantList>{{1, false, 10}, {2, false, 10}, {3, false, 10}, {4, false, 10}}));
  expectTable("DesignerTemplates");
  // Empties the table so that the rows made by this test take no part in the comparison.
  db().execute("DELETE FROM Themes");
  expectTable("Themes", Stage::Upgraded);
  // The template number is the key.
  db().execute("INSERT INTO DesignerTemplates (Id, Name) VALUES (7, 'Sunset')");
  try {
    db().execute("INSERT INTO DesignerTemplates (Id, Name) VALUES (7, 'Sunrise')");
    // Reached only when the second insert went through; otherwise the exception skips it and its
    // kind is checked below.
    ADD_FAILURE() << "a second template 7 was stored";
  } catch (const lwb::DbError& e) {
    EXPECT_EQ(e.kind(), lwb::DbErrorKind::DuplicateKey);
  }
}

// What exists already stays as it is; only the missing objects are made, without a message.
TEST_F(ReferenceTablesTest, ShippingCalculatorAddsOnlyTheMissingColumns) {
  db().addField("Items", lwb::Field("FlatRate", lwb::JetType::Boolean));
  // Only listing 1 is set. The procedure's own default for this column is true, so the false that
  // listing 2 keeps shows that a column already there is not filled again.
  db().execute("UPDATE Items SET FlatRate = -1 WHERE ID = 1");
  lwb::AddShippingCalculatorFields();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
  // The seller's flat-rate choices stay; the new columns take their defaults.
  EXPECT_EQ(db().query("SELECT FlatRate, PackageSize, HandlingFee FROM Items ORDER BY ID"),
            (QList<QVariantList>{{true, 1, 0.0}, {false, 1, 0.0}}));
  // Two original columns, the FlatRate added here and the seven that were missing.
  EXPECT_EQ(db().fields("Items").size(), 10);
  const QString before = dump();
  lwb::AddShippingCalculatorFields();
  EXPECT_EQ(dump(), before);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ReferenceTablesTest, StatusTableIsMadeBesideAnExistingSettingsTable) {
  db().createTable("Settings", reference().table("Settings").fieldDefs());
  // A single row of the seller's own; seeding would add others beside it or change its number.
  db().execute("INSERT INTO Settings (SettingName, SettingValue) VALUES ('FBTransID', '42')");
  lwb::CreateStatusAndSettingsTables();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
  expectTable("KPStatus");
  EXPECT_EQ(column("SELECT KPStatusID FROM Items ORDER BY ID"), (QVariantList{10, 10}));
  // The existing table is not seeded again.
  EXPECT_EQ(db().query("SELECT SettingID, SettingName, SettingValue FROM Settings"),
            (QList<QVariantList>{{1, "FBTransID", "42"}}));
  const QString before = dump();
  lwb::CreateStatusAndSettingsTables();
  EXPECT_EQ(dump(), before);
}

TEST_F(ReferenceTablesTest, AnExistingTableGetsItsMissingColumnsAndKeepsItsRows) {
  // Has two of the four columns, so the call must add RegionName and SiteID.
  db().createTable("Regions", {lwb::CounterField("ID"), lwb::Field("RegionID", lwb::JetType::Long)});
  db().execute("INSERT INTO Regions (RegionID) VALUES (5)");
  lwb::CreateRegionsTable();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
  // The one old row stays, with nulls in the added columns, and no seed rows join it.
  EXPECT_EQ(db().query("SELECT ID, RegionID, RegionName, SiteID FROM Regions"),
            (QList<QVariantList>{{1, 5, QVariant(), QVariant()}}));
  EXPECT_EQ(db().fields("Regions").size(), 4);
}

// A failure part-way through shows the procedure's messages and leaves nothing of it;
// the next call (the next start) makes everything.
struct Message {
  // Style, text and title pass through message(), which gives them the form that messages()
  // returns.
  int style;
  QString text;
  QString title = {};          // empty: the program's title
};

struct Failure {
  const char* name;
  std::function<void()> run;
  QString statement;           // the statement that fails (part of its text; a column
                               // is added through a statement that names it first)
  int occurrence;
  // In the order they appear. An empty list means that the procedure fails without a word, as
  // Charities does.
  QList<Message> messages;
  QStringList tables;          // checked against the reference after the retry
  QStringList prepared = {};
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

// The text that the simulated failure puts into the messages; entries with wording of their own
// repeat the number or leave it out.
const QString kEngineError = QStringLiteral("Error: 3043 Disk I/O error.");
const QString kSitesMessage = QStringLiteral("Could not create Sites and Currencies tables.");

// The failing statement is chosen so that work has already been done. WeightOz is the fifth of
// eight columns, so four exist by then, and the 134th insert into Regions comes after 133 stored
// rows. Sites, Countries and Regions expect two messages, the engine's error first and then their
// own.
const Failure kFailures[] = {
    {"ShippingCalculator", lwb::AddShippingCalculatorFields, "(\"WeightOz\"", 1,
     {{lwb::vbExclamation, "Could not add Shipping Calculator fields to Items table."}}, {}},
    {"Themes", lwb::CreateThemesTable, "(\"ThemeName\"", 1, {{lwb::vbOKOnly, kEngineError}},
     {"Themes"}},
    {"DesignerTemplates", lwb::CreateDesignerTemplatesTable, "(\"QFThemeId\"", 1,
     {{lwb::vbInformation, "Could not add Designer Template Table. Error: 3043:Disk I/O error.",
       "Error adding Table"}},
     {"DesignerTemplates"}, {"Themes"}},
    {"GiftIcons", lwb::FillGiftIconTable, "INSERT INTO KMGiftIcon", 10, {{lwb::vbOKOnly, kEngineError}},
     {"KMGiftIcon"}},
    {"Charities", lwb::FillCharitiesTable, "INSERT INTO Charities", 3, {}, {"Charities"}},
    {"Sites", lwb::CreateSitesTable, "INSERT INTO Sites", 3,
     {{lwb::vbOKOnly, kEngineError}, {lwb::vbExclamation, kSitesMessage}}, {"Sites"}},
    {"CountriesAndCurrencies", lwb::CreateCountriesAndCurrencies, "INSERT INTO Countries", 100,
     {{lwb::vbOKOnly, kEngineError}, {lwb::vbExclamation, kSitesMessage}}, {"Currencies", "Countries"}},
    {"Regions", lwb::CreateRegionsTable, "INSERT INTO Regions", 134,
     {{lwb::vbOKOnly, kEngineError}, {lwb::vbExclamation, "Could not create Regions table."}}, {"Regions"}},
    {"StoreCategories", lwb::CreateStoreCategoriesTable, "INSERT INTO SFCategories", 4,
     {{lwb::vbOKOnly, kEngineError}}, {"SFCategories"}},
    {"StatusAndSettings", lwb::CreateStatusAndSettingsTables, "INSERT INTO Settings", 2,
     {{lwb::vbOKOnly, kEngineError}}, {"KPStatus", "Settings"}},
};

class FailureTest : public ReferenceTablesTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailureTest, ShowsItsMessageLeavesNothingAndTheNextCallSucceeds) {
  const Failure& f = GetParam();
  for (const QString& table : f.prepared) createReferenceTable(table);
  // Taken after the prepared tables are made, as these must survive the failure.
  const QString before = dump();
  failStatement(f.statement, f.occurrence);
  f.run();
  QStringList expected;
  for (const Message& m : f.messages) expected << message(m.style, m.text, m.title);
  EXPECT_EQ(messages(), expected);
  // The failed call must not leave a transaction open, or the retry would run inside it.
  EXPECT_EQ(db().transactionDepth(), 0);
  // The tables, columns and rows made before the failure have to be gone again.
  EXPECT_EQ(dump(), before);

  // Removes the simulated failure, and the next line clears the old messages, so the retry starts
  // as the program's next start would.
  lwb::Database::setFaultHook({});
  lwb::DialogService::instance().clear();
  f.run();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
  for (const QString& table : f.tables) expectTable(table);
}

INSTANTIATE_TEST_SUITE_P(Reference, FailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The fills of the upgrade pass's own tables leave out a row that cannot be stored and
// say nothing.
TEST_F(ReferenceTablesTest, FillsLeaveOutARowThatFails) {
  // The fills do not create their tables, so both have to exist first.
  createReferenceTable("States");
  createReferenceTable("Counters");
  failStatement("INSERT INTO States", 31);   // NA
  lwb::FillStatesTable();
  failStatement("INSERT INTO Counters", 2);
  lwb::FillCountersTable();
  EXPECT_TRUE(messages().isEmpty());
  // One less than the 64 rows a fill without failure stores: the rows after the failed one are
  // still added.
  EXPECT_EQ(column("SELECT count(*) FROM States"), QVariantList{63});
  EXPECT_EQ(column("SELECT count(*) FROM States WHERE State = 'NA'"), QVariantList{0});
  // The second insert failed, so the counter between the first two names is missing and the later
  // ones follow.
  EXPECT_EQ(column("SELECT CounterName FROM Counters"),
            (QVariantList{"No hit counter", "Green LED on Black", "Hidden"}));
}

}  // namespace
