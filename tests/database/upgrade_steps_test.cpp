// Single steps of the upgrade passes: the corrections run at every start, the rules
// that compute values of old rows, and a row of odd values.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <sqlite3.h>

#include "core/state.h"
#include "database/listing_indexes.h"
#include "database/table_definition.h"
#include "platform/settings.h"
#include "upgrade_fixture.h"

namespace lwbtest {
namespace {

using namespace lwb;

class UpgradeStepsTest : public UpgradeTest {
 protected:
  // A file brought up to date by a first start.
  void openWhole() {
    openShipped();
    storeAccount();
    start();
    calls.clear();
  }
};

TEST_F(UpgradeStepsTest, EveryStartCorrectionsTouchOnlyTheRowsThatNeedThem) {
  openWhole();
  const int regions = db().scalar("SELECT COUNT(*) FROM Regions").toInt();
  const int states = db().scalar("SELECT COUNT(*) FROM States").toInt();
  db().execute("INSERT INTO Regions (RegionID, RegionName, SiteID) VALUES (1, 'Edinburgh', 3)");
  db().execute("DELETE FROM States WHERE State = 'PR'");
  db().execute("UPDATE Countries SET CountryCode = 'GB' WHERE CountryName = 'United Kingdom'");
  const qint64 nullPlace = addListing({{"ImageLocation", QVariant()}});
  const qint64 emptyPlace = addListing({{"ImageLocation", ""}, {"Aux10Text20", "Inspection Solution"}});
  const qint64 other = addListing({{"ImageLocation", "Top"}, {"Aux10Text20", "inspected"}});
  start();

  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Regions").toInt(), regions + 1);   // Edinburgh of site 3 stays
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM States").toInt(), states);
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM States WHERE State = 'PR'").toInt(), 1);
  EXPECT_EQ(db().scalar("SELECT CountryCode FROM Countries WHERE CountryName = 'United Kingdom'"), "UK");
  EXPECT_EQ(value(nullPlace, "ImageLocation"), "Left");
  EXPECT_EQ(value(emptyPlace, "ImageLocation"), "");
  EXPECT_EQ(value(other, "ImageLocation"), "Top");
  EXPECT_EQ(value(emptyPlace, "Aux10Text20"), "Inspected Vehicle");
  EXPECT_EQ(value(other, "Aux10Text20"), "inspected");
  EXPECT_EQ(messages(), QStringList());

  // Regions of the older seed are replaced by today's.
  db().execute("INSERT INTO Regions (RegionID, RegionName, SiteID) VALUES (1, 'Edinburgh', 2)");
  start();
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Regions").toInt(), regions);
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Regions WHERE RegionName = 'Edinburgh' AND SiteID = 2").toInt(), 0);
}

// A start's corrections find their listings through partial indexes that hold only the
// listings needing them: a start does not read every listing.
TEST_F(UpgradeStepsTest, EveryStartCorrectionsFindTheirListingsThroughAnIndex) {
  openWhole();
  for (const QString& condition :
       {kImageLocationMissing, kItemSpecificsToConvert, kStoreDurationTooShort, kInspectionValueOld}) {
    QStringList plan;
    for (const QVariantList& row : db().query("EXPLAIN QUERY PLAN SELECT ID FROM Items WHERE " + condition))
      plan << Last(row).toString();
    EXPECT_TRUE(plan.join(u'\n').contains(QStringLiteral("INDEX Items.Fix"))) << condition.toStdString() << ": "
                                                                              << plan.join(u'\n').toStdString();
  }
}

TEST_F(UpgradeStepsTest, SitesOfTheOlderSeedAreRenewedAndGetTheirVersionFieldsAtTheNextStart) {
  openWhole();
  db().execute("INSERT INTO Sites (SiteID, SiteName) VALUES (71, 'Old')");
  start();
  EXPECT_EQ(db().query("SELECT SiteID FROM Sites ORDER BY SiteID"),
            (QList<QVariantList>{{0.0}, {2.0}, {3.0}, {15.0}}));
  EXPECT_FALSE(db().fieldExists("Sites", "CategoryDate"));
  start();
  for (const char* field : {"CategoryDate", "DomainMappingsVersion", "DomainsVersion"})
    EXPECT_TRUE(db().fieldExists("Sites", field)) << field;
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Sites WHERE CategoryDate = '' AND DomainsVersion = '0'"), 4);
}

TEST_F(UpgradeStepsTest, AuctionLengthComesFromTheCalendarDaysOfEachListing) {
  openShipped();
  const QList<std::tuple<QVariant, QVariant, const char*>> cases = {
      {"2004-03-01 10:00:00", "2004-03-08 09:00:00", "7"},   // 7 calendar days, under 7 x 24 h
      {"2004-03-01 10:00:00", "2004-03-01 23:00:00", "3"},
      {"2004-03-08 10:00:00", "2004-03-01 10:00:00", "3"},   // end before start
      {"2004-03-01 23:59:00", "2004-03-05 00:01:00", "7"},   // 4 days
      {"2004-03-01 00:00:00", "2004-03-06 00:00:00", "5"},
      {"2004-03-01 00:00:00", "2004-03-07 00:00:00", "7"},
      {"2004-03-01 00:00:00", "2004-03-10 00:00:00", "7"},
      {"2004-03-01 00:00:00", "2004-03-11 00:00:00", "10"},
      {"2004-03-01 00:00:00", "2004-03-15 00:00:00", "10"},
      {"2004-12-28 12:00:00", "2005-01-02 01:00:00", "5"},   // over the year's end
      {QVariant(), "2004-03-15 00:00:00", "7"},
      {"2004-03-01 00:00:00", QVariant(), "7"},
      {"not a date", "2004-03-15 00:00:00", "7"},
  };
  QList<qint64> ids;
  for (const auto& [started, ends, expected] : cases)
    ids << addListing({{"DateAuctionStarted", started}, {"DateAuctionEnds", ends}});
  start();
  for (int i = 0; i < cases.size(); ++i)
    EXPECT_EQ(value(ids[i], "AuctionLength"), std::get<2>(cases[i])) << "case " << i;
}

TEST_F(UpgradeStepsTest, ListingTypeComesFromTheOldStoreFlag) {
  for (const char* storeDefault : {"True", "False", ""}) {
    SCOPED_TRACE(storeDefault);
    State().AppDatabase.reset();
    QFile::remove(databasePath());
    DeleteSetting(State().SettingsAppName, "Options", "SFFixedPriceDef");
    openShipped();
    db().addField("Items", Field("SFFixedPrice", JetType::Boolean));
    const qint64 store = addListing({{"SFFixedPrice", true}});
    const qint64 auction = addListing({{"SFFixedPrice", false}});
    const qint64 unknown = addListing({});
    if (*storeDefault) setSetting("Options", "SFFixedPriceDef", storeDefault);
    start();
    EXPECT_EQ(value(store, "ListingType"), 7);
    EXPECT_EQ(value(auction, "ListingType"), 1);
    EXPECT_EQ(value(unknown, "ListingType"), 1);
    EXPECT_EQ(setting("Options", "ListingTypeDefault"), QString(storeDefault) == "True" ? "7" : "0");
  }
}

TEST_F(UpgradeStepsTest, TheStatusWindowShowsWhileEveryListingIsRewritten) {
  openShipped();
  addListing({});
  // What the status window shows while the listing types and the attribute columns are
  // added: "text / point size", or "none".
  QStringList seen;
  QSet<QString> defined;   // a definition rewritten later (its fill stored) counts once
  Database::setFaultHook([&seen, &defined](const QString& sql) -> std::optional<DbError> {
    for (const char* column : {"(\"ListingType\" ", "(\"Aux6Text20\" "}) {
      if (!sql.contains(column) || defined.contains(column)) continue;
      defined << column;
      QString shown = "none";
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmStatusMessage" && w->isVisible()) {
          const auto* text = w->findChild<QLabel*>("lblMessage");
          shown = text->text() + " / " + QString::number(text->font().pointSize());
        }
      seen << shown;
    }
    return std::nullopt;
  });
  start();
  Database::setFaultHook({});
  EXPECT_EQ(seen, (QStringList{"Updating Database. / 8", "Updating Database. / 8"}));
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->objectName() == "frmStatusMessage" && w->isVisible());
}

class CountersTest : public UpgradeStepsTest {
 protected:
  void fillCounters(int rows) {
    db().execute("DELETE FROM Counters");
    for (int i = 0; i < rows; ++i)
      db().execute("INSERT INTO Counters (CounterName, Value) VALUES (?, ?)", {QString("Style %1").arg(i), QString::number(i)});
  }
  static QStringList counterNames() {
    QStringList out;
    for (const QVariantList& row : db().query("SELECT CounterName FROM Counters ORDER BY rowid")) out << row[0].toString();
    return out;
  }
};

TEST_F(CountersTest, AnOldCountersTableIsRefilledAndTheStylesBroughtToToday) {
  openWhole();
  const QStringList today = counterNames();
  ASSERT_EQ(today.size(), 4);
  const qint64 off = addListing({{"UseCounter", false}, {"CounterStyle", "Tallyhit Style"}});
  const qint64 tally = addListing({{"UseCounter", true}, {"CounterStyle", "Tallyhit Style"}});
  const qint64 hidden = addListing({{"UseCounter", true}, {"CounterStyle", "HIDDEN"}});
  const qint64 none = addListing({{"UseCounter", QVariant()}, {"CounterStyle", QVariant()}});   // stores No
  const qint64 empty = addListing({{"UseCounter", true}, {"CounterStyle", ""}});
  fillCounters(11);
  start();
  EXPECT_EQ(counterNames(), today);
  EXPECT_EQ(value(off, "CounterStyle"), "No hit counter");
  EXPECT_EQ(value(tally, "CounterStyle"), "Green LED on Black");
  EXPECT_EQ(value(hidden, "CounterStyle"), "HIDDEN");
  EXPECT_EQ(value(none, "CounterStyle"), "No hit counter");
  EXPECT_EQ(value(empty, "CounterStyle"), "Green LED on Black");
}

TEST_F(CountersTest, TheDefaultStyleFollowsTheOldSettings) {
  openWhole();
  // DefaultCounters, DefaultCounter -> DefaultCounter afterwards ("" = not stored).
  const QList<std::tuple<const char*, const char*, const char*>> cases = {
      {"", "Hidden", "No hit counter"},
      {"0", "Hidden", "No hit counter"},
      {"many", "Hidden", "No hit counter"},
      {"2", "hidden", "Hidden"},
      {"2", "Tallyhit Style", "Green LED on Black"},
      {"1", "", "Green LED on Black"},
  };
  for (const auto& [counters, counter, expected] : cases) {
    SCOPED_TRACE(std::string(counters) + " / " + counter);
    DeleteSetting(State().SettingsAppName, "Options", "DefaultCounters");
    DeleteSetting(State().SettingsAppName, "Options", "DefaultCounter");
    if (*counters) setSetting("Options", "DefaultCounters", counters);
    if (*counter) setSetting("Options", "DefaultCounter", counter);
    fillCounters(11);
    start();
    EXPECT_EQ(setting("Options", "DefaultCounter"), expected);
  }
}

TEST_F(CountersTest, TenStylesAreOnlyRefilled) {
  openWhole();
  const QStringList today = counterNames();
  const qint64 off = addListing({{"UseCounter", false}, {"CounterStyle", "Tallyhit Style"}});
  fillCounters(10);
  start();
  EXPECT_EQ(counterNames(), today);
  EXPECT_EQ(value(off, "CounterStyle"), "Tallyhit Style");
  EXPECT_EQ(setting("Options", "DefaultCounter"), "");
}

TEST_F(UpgradeStepsTest, UnsentStoreItemsBelowThirtyDaysGetThirty) {
  openWhole();
  // ListingType, KivoID, AuctionLength -> AuctionLength afterwards.
  const QList<std::tuple<int, QVariant, QVariant, QVariant>> cases = {
      {7, "", "3", "30"},    {7, "  ", "20", "30"},  {7, "", " 5 ", "30"},  {7, "", "29.4", "30"},
      {7, "", "29.5", "29.5"},                      // whole days round half to even: 30
      {7, "", "30", "30"},   {7, "", "365", "365"}, {7, "123", "5", "5"},  {7, QVariant(), "5", "5"},
      {1, "", "5", "5"},     {9, "", "5", "5"},      {7, "", "GTC", "GTC"}, {7, "", "", ""},
      {7, "", QVariant(), QVariant()},              {7, "", "5 days", "5 days"},
  };
  QList<qint64> ids;
  for (const auto& [type, kivo, length, expected] : cases)
    ids << addListing({{"ListingType", type}, {"KivoID", kivo}, {"AuctionLength", length}});
  start();
  for (int i = 0; i < cases.size(); ++i)
    EXPECT_EQ(value(ids[i], "AuctionLength"), std::get<3>(cases[i])) << "case " << i;
  const QString message =
      "New Store Durations | Stores Inventory items can no longer be listed for 3, 5, 7, 10, or 20 days.\n"
      "Previously created Store Inventory items with these durations have been automatically updated to "
      "30 days.\nPlease review the new durations.";
  EXPECT_EQ(messages(), QStringList{message});

  // Nothing left to change: no message.
  start();
  EXPECT_EQ(messages(), QStringList{message});
}

// A file written while Yes/No fields had no default, or could hold Null, holds Nulls
// where a row was written without them (the listings of imports and Afterbid copies,
// which no view showed): the next start turns a Null Active into Yes and every other
// Null into its field's default, and every Yes/No field refuses Null from then on, in
// the start's one transaction.
TEST_F(UpgradeStepsTest, YesNoNullsOfAnOlderFileBecomeTheirDefaultsAtTheNextStart) {
  openWhole();
  // The definitions as older programs wrote them: Yes/No fields that take Null, some of
  // them without a default.
  const int version = db().scalar("PRAGMA schema_version").toInt();
  db().execute("PRAGMA writable_schema = ON");
  db().execute("UPDATE sqlite_schema SET sql = replace(sql, ' NOT NULL ON CONFLICT REPLACE', '') WHERE type = 'table'");
  for (const char* field : {"Active", "FeedbackComplete", "Aux1Boolean", "Children"})
    for (const char* given : {"-1", "0"})
      db().execute(QStringLiteral("UPDATE sqlite_schema SET sql = replace(sql, '\"%1\" BOOLEAN DEFAULT %2', "
                                  "'\"%1\" BOOLEAN') WHERE type = 'table'").arg(field, given));
  db().execute(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
  db().execute("PRAGMA writable_schema = OFF");
  State().AppDatabase = Database::open(databasePath());
  ASSERT_TRUE(db().field("Items", "Active")->defaultValue.isNull());
  db().execute("INSERT INTO Items (ShortDescription) VALUES ('imported')");
  const qint64 imported = db().lastInsertId();
  db().execute("INSERT INTO Items (Active, CheckLimitedWarranty, Bold) VALUES (-1, NULL, NULL)");
  const qint64 running = db().lastInsertId();
  const qint64 archived = addListing({{"Active", false}});
  db().execute("INSERT INTO Categories (CatName, CatNumber, Parent) VALUES ('Fiction', 377, 267)");
  ASSERT_TRUE(value(imported, "Active").isNull());

  // The Yes/No fields that take Null, and the Nulls they hold.
  auto openFlagsAndNulls = [] {
    QStringList open;
    int nulls = 0;
    for (const QVariantList& row :
         db().query("SELECT t.name, c.name FROM sqlite_schema AS t, pragma_table_info(t.name) AS c "
                    "WHERE t.type = 'table' AND c.type = 'BOOLEAN' AND c.\"notnull\" = 0")) {
      open << row[0].toString() + "." + row[1].toString();
      nulls += db().scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"%2\" IS NULL")
                               .arg(row[0].toString(), row[1].toString()))
                   .toInt();
    }
    return std::make_pair(int(open.size()), nulls);
  };
  const auto before = openFlagsAndNulls();
  ASSERT_GT(before.first, 20);
  // A start that is not kept keeps nothing of it either; the next start does it.
  failStatements("COMMIT");
  start();
  Database::setFaultHook({});
  EXPECT_TRUE(value(imported, "Active").isNull());
  EXPECT_EQ(openFlagsAndNulls(), before);

  start();
  EXPECT_EQ(openFlagsAndNulls(), std::make_pair(0, 0));
  // Field -> its value in the imported, running and archived listings.
  const QList<std::pair<const char*, QVariantList>> values = {
      {"Active", {true, true, false}},
      {"FeedbackComplete", {false, false, false}},
      {"CheckLimitedWarranty", {true, true, true}},   // defaults to Yes
      {"Bold", {false, false, false}},
  };
  for (const auto& [field, expected] : values) {
    SCOPED_TRACE(field);
    EXPECT_EQ(value(imported, field), expected[0]);
    EXPECT_EQ(value(running, field), expected[1]);
    EXPECT_EQ(value(archived, field), expected[2]);
  }
  EXPECT_EQ(db().scalar("SELECT Children FROM Categories WHERE CatNumber = 377"), false);
  // Rows written without them read their default: a new listing is open.
  EXPECT_EQ(value(addListing({}), "Active"), true);
  EXPECT_EQ(db().field("Items", "Active")->defaultValue, true);
  EXPECT_EQ(db().field("Items", "Aux1Boolean")->defaultValue, false);
  EXPECT_FALSE(db().field("Items", "Active")->required);
  EXPECT_EQ(db().scalar("PRAGMA integrity_check").toString(), "ok");

  // A converted file of the older format gives Active the default of its old file: the
  // next start gives it Yes, and the listings keep their values.
  lwb::ReplaceColumnDefinition(db(), "Items", Field("Active", JetType::Boolean, 0, "No"));
  ASSERT_EQ(value(addListing({}), "Active"), false);
  start();
  EXPECT_EQ(value(addListing({}), "Active"), true);
  EXPECT_EQ(value(archived, "Active"), false);
  EXPECT_EQ(value(imported, "Active"), true);
  EXPECT_EQ(messages(), QStringList());
}

// Another program that writes Null into a Yes/No field (a row written without it, or a
// Null set later) stores the field's default: the listing stays in one of the views.  A
// start after that rewrites no definitions and reads no rows for it.
TEST_F(UpgradeStepsTest, ANullWrittenByAnotherProgramStoresTheFieldsDefault) {
  openWhole();
  const qint64 archived = addListing({{"ShortDescription", "archived"}, {"Active", false}, {"Bold", true}});
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(databasePath().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  const QByteArray statements =
      "INSERT INTO Items (ShortDescription, Active, Bold, FlatRate) VALUES ('other', NULL, NULL, NULL);"
      "UPDATE Items SET Active = NULL, Bold = NULL WHERE ShortDescription = 'archived';"
      "INSERT INTO Categories (CatName, CatNumber, Parent, Children) VALUES ('Fiction', 377, 267, NULL);";
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(other, statements.constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(other);

  const qint64 written = db().scalar("SELECT ID FROM Items WHERE ShortDescription = 'other'").toLongLong();
  // Listing, field, the value it reads.
  const QList<std::tuple<qint64, const char*, bool>> values = {
      {written, "Active", true}, {written, "Bold", false}, {written, "FlatRate", true},   // defaults to Yes
      {archived, "Active", true}, {archived, "Bold", false},
  };
  for (const auto& [listing, field, expected] : values) EXPECT_EQ(value(listing, field), expected) << field;
  EXPECT_EQ(db().scalar("SELECT Children FROM Categories WHERE CatNumber = 377"), false);
  EXPECT_EQ(db().scalar("PRAGMA integrity_check").toString(), "ok");

  QStringList mending;
  Database::setFaultHook([&mending](const QString& sql) -> std::optional<DbError> {
    if (sql.contains("writable_schema") || sql.contains("coalesce(")) mending << sql;
    return std::nullopt;
  });
  start();
  Database::setFaultHook({});
  EXPECT_EQ(mending, QStringList());
}

TEST_F(UpgradeStepsTest, ARowOfNullsAndOddValuesUpgradesWithoutAMessage) {
  openShipped();
  db().execute("INSERT INTO Items (ID) VALUES (1)");
  db().execute("INSERT INTO Items (ID, KivoID, Category, ShortDescription, CategoryNumber, MinBid, "
               "DateAuctionStarted, DateAuctionEnds) VALUES (2, NULL, '', '', -32768, -0.0, "
               "'2004-13-45 99:99:99', 'yesterday')");
  db().addField("Items", Field("SFFixedPrice", JetType::Boolean));
  db().addField("Items", Field("UseCounter", JetType::Boolean));
  db().addField("Items", Field("CounterStyle", JetType::Text, 20));
  db().execute("UPDATE Items SET SFFixedPrice = 5, UseCounter = 3, CounterStyle = '' WHERE ID = 2");
  db().addField("Items", Field("Aux10Text20", JetType::Text, 20));
  db().execute("CREATE TABLE Counters (CounterName VARCHAR(20), Value VARCHAR(50))");
  for (int i = 0; i < 11; ++i) db().execute("INSERT INTO Counters VALUES (NULL, NULL)");
  start();
  EXPECT_EQ(messages(), QStringList());
  EXPECT_EQ(value(2, "ListingType"), 7);
  EXPECT_EQ(value(2, "AuctionLength"), "7");
  EXPECT_EQ(value(2, "CategoryNumber"), -32768);
  EXPECT_EQ(value(1, "CategoryNumber"), QVariant());
  EXPECT_EQ(value(1, "AuctionLength"), "7");
  EXPECT_EQ(value(2, "CounterStyle"), "Green LED on Black");
  EXPECT_EQ(value(1, "ImageLocation"), "Left");
}

}  // namespace
}  // namespace lwbtest
