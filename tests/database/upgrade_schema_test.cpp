// The schema that the upgrade makes of the shipped file and of an older file, against
// the expected schema written from the field definitions.
#include "core/state.h"
#include "database/schema_procedures.h"
#include "expected_schema.h"
#include "upgrade_fixture.h"

namespace lwbtest {
namespace {

using namespace lwb;

// Holds the expected schemas, each parsed from its text file at the first call and kept for the
// rest of the run, so references to their tables stay valid.
class UpgradeSchemaTest : public UpgradeTest {
 protected:
  static const ExpectedSchema& items() {
    static const ExpectedSchema schema = ReadExpectedSchema(fixturePath("database/items_schema.txt"));
    return schema;
  }
  static const ExpectedSchema& reference() {
    static const ExpectedSchema schema = ReadExpectedSchema(fixturePath("database/reference_schema.txt"));
    return schema;
  }
  // The tables that the category routines make.
  static QStringList categoryTables() { return {"AttributeTypes", "Domains", "Categories"}; }
};

// Columns and indexes of a table that differ from the expected ones, without regard to
// the order of the columns (a widened or retyped column may keep its place).
QStringList ColumnDifferences(Database& db, const ExpectedTable& expected) {
  auto defaultText = [](const QVariant& v) -> QString {
    if (v.isNull()) return "-";
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? "Yes" : "No";
    if (v.typeId() == QMetaType::QString) return '"' + v.toString() + '"';
    return QString::number(v.toDouble());
  };
  QStringList lines;
  for (const ExpectedColumn& c : expected.columns) {
    // The size is compared for text fields only; for other types both sides write 0.
    const QString want = QString("%1 %2 %3 %4 %5 %6")
                             .arg(c.name).arg(c.type).arg(c.type == 10 ? c.size : 0)
                             .arg(defaultText(c.defaultValue)).arg(c.required).arg(c.zeroLength);
    // A field that is absent yields its name and "missing", which cannot equal the wanted text and
    // so is reported below.
    const auto f = db.field(expected.name, c.name);
    const QString found =
        f ? QString("%1 %2 %3 %4 %5 %6")
                .arg(f->name).arg(int(f->type)).arg(f->type == JetType::Text ? f->size : 0)
                .arg(defaultText(f->defaultValue)).arg(f->required).arg(f->allowZeroLength)
          : c.name + " missing";
    if (want != found) lines << want + "  <>  " + found;
  }
  // The loop above finds missing or different columns; this one finds columns that the table has
  // beyond the expected ones.
  for (const FieldInfo& f : db.fields(expected.name)) {
    bool known = false;
    for (const ExpectedColumn& c : expected.columns) known = known || c.name == f.name;
    if (!known) lines << f.name + " not expected";
  }
  QStringList want, found;
  // An index becomes text such as MinBid(MinBid), with "unique" added where it applies. Primary
  // keys are left out of the found list.
  for (const ExpectedIndex& i : expected.indexes) want << i.name + "(" + i.fields.join(",") + ")" + (i.unique ? " unique" : "");
  for (const IndexDef& i : db.indexes(expected.name))
    if (!i.primary) found << i.name + "(" + i.fields.join(",") + ")" + (i.unique ? " unique" : "");
  // Sorting the lists makes the order in which indexes were created irrelevant; the order of
  // fields within an index still counts.
  want.sort();
  found.sort();
  if (want != found) lines << "indexes " + want.join("; ") + "  <>  " + found.join("; ");
  return lines;
}

TEST_F(UpgradeSchemaTest, TheShippedFileBecomesTheFullSchema) {
  openShipped();
  // Must come before the start: without an account the category rebuild stays pending.
  storeAccount();
  start();
  EXPECT_EQ(messages(), QStringList());

  // The tables of the category routines are checked by name only; those of the two schema files
  // are added as their columns are compared.
  QStringList expectedTables = categoryTables();
  for (const ExpectedSchema* schema : {&items(), &reference()})
    for (const ExpectedTable& table : schema->tables) {
      // Items goes through ColumnDifferences, which ignores the order of its columns.
      if (table.name == "Items")
        EXPECT_EQ(ColumnDifferences(db(), table), QStringList());
      else
        EXPECT_EQ(CompareTable(db(), table, Stage::Upgraded), QStringList());
      expectedTables << table.name;
    }
  QStringList tables = db().tableNames();
  tables.sort();
  expectedTables.sort();
  // Equal sorted lists mean that no table is missing and none is left over.
  EXPECT_EQ(tables, expectedTables);
}

TEST_F(UpgradeSchemaTest, AnOlderFileBecomesTheSameSchema) {
  // A file of a middle release: some fields of each era, older types and sizes, older
  // reference tables.
  openShipped();
  // MinBid and Reserve are put back with older integer types, so the upgrade has to retype them
  // and keep the values stored below.
  db().dropField("Items", "MinBid");
  db().addField("Items", Field("MinBid", JetType::Long));
  // Made on the older column, so the index comparison of Items also covers an index on a retyped
  // field.
  db().createIndex("Items", IndexDef{"MinBid", {"MinBid"}});
  db().dropField("Items", "Reserve");
  db().addField("Items", Field("Reserve", JetType::Integer));
  for (const FieldDef& f : {Field("FeedbackReceived", JetType::Long, 0, "0"),
                            Field("BuyerKivoID", JetType::Text, 80, "", true),
                            Field("FlatRate", JetType::Boolean, 0, "Yes"),
                            Field("UseCounter", JetType::Boolean, 0, "No"),
                            Field("CounterStyle", JetType::Text, 20, "Green LED on Black"),
                            Field("Category2", JetType::Text, 80, "", true),
                            Field("CategoryNumber2", JetType::Double, 0, "0"),
                            Field("StoreCategory", JetType::Integer, 0, "1"),
                            Field("PayCondition", JetType::Boolean, 0, "No"),
                            Field("InsuranceOption", JetType::Text, 12, "Not Offered", true),
                            Field("TransactionID", JetType::Text, 20, "", true),
                            Field("SFFixedPrice", JetType::Boolean, 0, "No"),
                            Field("Aux10Text20", JetType::Text, 20, "", true),
                            Field("SubTitle", JetType::Text, 45, "", true)})
    db().addField("Items", f);
  // Site 71 marks the older seed, which makes the upgrade renew the whole table.
  db().execute("INSERT INTO Sites (SiteID, SiteName) VALUES (71, 'Old')");
  CreateRegionsTable();
  db().execute("INSERT INTO Regions (RegionID, RegionName, SiteID) VALUES (9, 'Edinburgh', 2)");
  db().execute("DELETE FROM States WHERE State = 'AK'");
  db().createTable("Counters", {Field("CounterName", JetType::Text, 20), Field("Value", JetType::Text, 50)});
  // Eleven rows, because a table of ten is refilled without the styles of the listings being
  // converted.
  for (int i = 0; i < 11; ++i) db().execute("INSERT INTO Counters (CounterName) VALUES ('Old style')");
  // Without AttributeIndex this table counts as old and is rebuilt, given the account.
  db().createTable("Categories", {Field("CatName", JetType::Text, 50)});

  // An unsent store listing: the flag gives ListingType 7, and the dates give 5 days (1 to 6
  // March), which is below the store minimum and is raised to 30.
  const qint64 store = addListing({{"SFFixedPrice", true}, {"KivoID", ""}, {"MinBid", 7}, {"Reserve", 3},
                                   {"Category2", "Toys"}, {"CategoryNumber", 500},
                                   {"DateAuctionStarted", "2004-03-01 10:00:00"},
                                   {"DateAuctionEnds", "2004-03-06 10:00:00"}});
  // Not a store item, so ListingType becomes 1 and no store duration applies; its old inspection
  // text has to be replaced.
  const qint64 car = addListing({{"SFFixedPrice", false}, {"Aux10Text20", "Inspection Solution"},
                                 {"SubTitle", "Low mileage"}});

  storeAccount();
  start();
  // The renewed Sites table gets its later fields at the next start.
  start();

  EXPECT_EQ(ColumnDifferences(db(), items().table("Items")), QStringList());
  EXPECT_EQ(CompareTable(db(), items().table("DomainMappings"), Stage::Upgraded), QStringList());
  for (const ExpectedTable& table : reference().tables)
    if (table.name != "States") {
      EXPECT_EQ(CompareTable(db(), table, Stage::Upgraded), QStringList());
    }
  // States is checked by its row count instead. The rows that later releases added are supplied,
  // but the deleted AK row is not put back, hence the minus one.
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM States").toInt(),
            reference().table("States").rowCount + reference().table("States").laterRows.size() - 1);

  EXPECT_EQ(value(store, "ListingType"), 7);
  EXPECT_EQ(value(store, "AuctionLength"), "30");
  EXPECT_EQ(value(store, "MinBid"), 7.0);
  EXPECT_EQ(value(store, "Reserve"), 3.0);
  EXPECT_EQ(value(store, "Category2"), "Toys");
  EXPECT_EQ(value(store, "CategoryNumber"), 500);
  EXPECT_EQ(value(car, "ListingType"), 1);
  EXPECT_EQ(value(car, "Aux10Text20"), "Inspected Vehicle");
  EXPECT_EQ(value(car, "SubTitle"), "Low mileage");
  // Two starts but one message: after the first, no store listing is below 30 days.
  EXPECT_EQ(messages().size(), 1);   // the store durations, once
  EXPECT_TRUE(messages().value(0).startsWith("New Store Durations | "));

  // A further start on a finished file must change nothing: same fields, indexes and rows, no
  // category calls and no new message.
  const QString before = dump();
  calls.clear();
  start();
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(calls, QStringList());
  EXPECT_EQ(messages().size(), 1);
}

}  // namespace
}  // namespace lwbtest
