// Failures inside the steps of the upgrade: a step that fails leaves nothing of itself,
// the pass goes on (pass one) or ends with its message (pass two), and the next start
// completes the work.
#include <QApplication>
#include <QFile>

#include "core/state.h"
#include "database/upgrade.h"

#include "upgrade_fixture.h"

namespace lwbtest {
namespace {

using namespace lwb;

using UpgradeFailureTest = UpgradeTest;

// Messages are compared here as "title | text", without a style; the title is the application's
// name.
QString ProgramMessage(const QString& text) { return QApplication::applicationName() + " | " + text; }

// FundraAccepted and FundraEmail belong to one step, so a failure at the second must take back the
// first too. ScheduleDate and ImmediatePay show that later steps still ran.
TEST_F(UpgradeFailureTest, AFailedStepOfPassOneLeavesNothingAndThePassGoesOn) {
  openShipped();
  const qint64 id = addListing({});
  failAddingField("FundraEmail");
  start();
  EXPECT_FALSE(db().fieldExists("Items", "FundraAccepted"));
  EXPECT_FALSE(db().fieldExists("Items", "FundraEmail"));
  EXPECT_TRUE(db().fieldExists("Items", "ScheduleDate"));
  EXPECT_TRUE(db().fieldExists("Items", "ImmediatePay"));
  EXPECT_EQ(messages(), QStringList());

  Database::setFaultHook({});
  start();
  // Checking the values, not just the fields, shows that the old row also gets its fills when the
  // step succeeds only on a later start.
  EXPECT_EQ(value(id, "FundraAccepted"), false);
  EXPECT_EQ(value(id, "FundraEmail"), "");
}

TEST_F(UpgradeFailureTest, CategoryNumbersSurviveAFailedRetypingAndALeftOverHoldingField) {
  struct Case {
    const char* what;
    bool failing;       // writing the new definition fails once
    bool leftOver;      // an earlier run of an older program left its holding field
  } cases[] = {
      {"failed retyping", true, false},
      {"left-over holding field", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own shipped file, so the connection of the case before is let go before
    // the file is removed.
    State().AppDatabase.reset();
    QFile::remove(databasePath());
    openShipped();
    const qint64 id = addListing({{"CategoryNumber", 500}});
    // The left-over value 7 differs from the real 500, so a run that trusted the old holding field
    // would show up as a 7 in CategoryNumber.
    if (c.leftOver) {
      db().addField("Items", Field("CategoryNumberHold", JetType::Long));
      db().execute("UPDATE Items SET CategoryNumberHold = 7");
    }
    if (c.failing) {
      // The new column type is written through sqlite_schema, so failing that statement stops the
      // retyping midway. The old type and the 500 must both still be there afterwards.
      failStatements("UPDATE sqlite_schema");
      UpdateDatabase();
      EXPECT_EQ(db().field("Items", "CategoryNumber")->type, JetType::Integer);
      EXPECT_EQ(value(id, "CategoryNumber"), 500);
      Database::setFaultHook({});
    }
    // For the failed case this is the second attempt; for the left-over field it is the first run.
    UpdateDatabase();
    EXPECT_EQ(db().field("Items", "CategoryNumber")->type, JetType::Long);
    EXPECT_EQ(value(id, "CategoryNumber"), 500);
    EXPECT_FALSE(db().fieldExists("Items", "CategoryNumberHold"));
    // A category number past the 16-bit range can be stored now.
    db().execute("UPDATE Items SET CategoryNumber = 40000 WHERE ID = ?", {id});
    // A signed 16-bit field ends at 32767, so 40000 reads back unchanged only if the column really
    // became Long.
    EXPECT_EQ(value(id, "CategoryNumber"), 40000);
  }
}

// Only GiftWrap fails, but the four fields form one step, so the other three must be missing as
// well. Unlike the Fundra step, this one tells the user.
TEST_F(UpgradeFailureTest, GiftServicesAreAddedAllOrNoneWithAMessage) {
  openShipped();
  failAddingField("GiftWrap");
  UpdateDatabase();
  EXPECT_EQ(messages(), QStringList{ProgramMessage("Could not add Gift Services fields to database.")});
  for (const char* field : {"GiftServices", "GiftWrap", "ExpressShip", "ShipToRecipient"})
    EXPECT_FALSE(db().fieldExists("Items", field)) << field;

  Database::setFaultHook({});
  UpdateDatabase();
  for (const char* field : {"GiftServices", "GiftWrap", "ExpressShip", "ShipToRecipient"})
    EXPECT_TRUE(db().fieldExists("Items", field)) << field;
}

TEST_F(UpgradeFailureTest, TheInspectionFixReportsItsFailure) {
  openShipped();
  // The first run completes the schema without a fault, so the second has just this failure to
  // report. It also shows that the fix's statement is run again on an upgraded database.
  UpdateDatabase();
  failStatements("SET Aux10Text20 = 'Inspected Vehicle'");
  UpdateDatabase();
  EXPECT_EQ(messages(), QStringList{ProgramMessage("Could not fix Inspection Solution in database.")});
}

// The listings are filled once for both passes, at the end of the start's run: when that
// fails, nothing of either pass is kept and the next start does all of it.
TEST_F(UpgradeFailureTest, AFailedFillOfTheListingsKeepsNothingOfEitherPass) {
  openShipped();
  const qint64 id = addListing({});
  Database::setFaultHook([](const QString& sql) -> std::optional<DbError> {
    // Fails only updates that cover the whole table: "UPDATE Items SET X = 1" is hit, while the
    // same text followed by " WHERE ID = 2" passes.
    if (!sql.startsWith("UPDATE Items SET ") || sql.contains(" WHERE ")) return std::nullopt;
    return DbError(DbErrorKind::DiskError, QStringLiteral("Disk error (injected)."));
  });
  start();
  for (const char* field : {"FundraEmail", "UUID", "SubTitle", "ImmediatePay"})
    EXPECT_FALSE(db().fieldExists("Items", field)) << field;
  // New tables must be undone along with the new fields.
  EXPECT_FALSE(db().tableExists("Themes"));
  // Nor is the work done that waits for the run: the listings' indexes, the durations.
  EXPECT_EQ(db().scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'Items.Fix%'"), 0);
  EXPECT_EQ(messages(), QStringList());

  Database::setFaultHook({});
  start();
  EXPECT_EQ(value(id, "UUID"), "");
  EXPECT_EQ(value(id, "SubTitle"), "");
  EXPECT_EQ(value(id, "ImmediatePay"), false);
  EXPECT_TRUE(db().tableExists("Themes"));
  // Against the 0 counted after the failure, the four indexes show that the postponed work was
  // caught up on.
  EXPECT_EQ(db().scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'Items.Fix%'"), 4);
  EXPECT_EQ(messages(), QStringList());
}

// XMLBlob2 comes before the failing step and stays; SubTitle and ImmediatePay come after it and
// are not reached. Pass one, by contrast, carries on after a failed step.
TEST_F(UpgradeFailureTest, PassTwoEndsAtAFailureWithItsMessage) {
  openShipped();
  // Pass one runs without a fault first, so what follows is the work of pass two alone.
  UpdateDatabase();
  failAddingField("ShippingDiscount");
  UpdateDatabase2();
  EXPECT_EQ(messages(), QStringList{"Error Adding Fields | Error Adding fields to the database. Error #3043 - "
                                    "Disk error (injected)."});
  EXPECT_TRUE(db().fieldExists("Items", "XMLBlob2"));
  for (const char* field : {"ShippingDiscount", "SubTitle", "ImmediatePay"})
    EXPECT_FALSE(db().fieldExists("Items", field)) << field;

  Database::setFaultHook({});
  UpdateDatabase2();
  for (const char* field : {"ShippingDiscount", "SubTitle", "ImmediatePay"})
    EXPECT_TRUE(db().fieldExists("Items", field)) << field;
  // The messages were not cleared, so a count of one means the completed second run added none.
  EXPECT_EQ(messages().size(), 1);
}

// An exception within pass two: this step fails silently and the pass goes on, as ImmediatePay
// shows. The fault hits XMLData, and the fields beside it must be missing too.
TEST_F(UpgradeFailureTest, CatalogueFieldsAreAddedAllOrNoneWithoutAMessage) {
  openShipped();
  UpdateDatabase();
  failAddingField("XMLData");
  UpdateDatabase2();
  for (const char* field : {"StockPhoto", "StockPhotoAsGallery", "XMLData", "PreWrittenSummary"})
    EXPECT_FALSE(db().fieldExists("Items", field)) << field;
  EXPECT_TRUE(db().fieldExists("Items", "ImmediatePay"));
  EXPECT_EQ(messages(), QStringList());
}

// Steps have to look at each field on its own: one that took a single existing field as proof of
// being done would leave the others out.
TEST_F(UpgradeFailureTest, AStepFindsPartOfItsFieldsAndAddsTheRest) {
  openShipped();
  const qint64 id = addListing({});
  db().addField("Items", Field("Aux10Text20", JetType::Text, 20));
  // A value already in the field must survive the fill. Aux9Text20, which was missing, gets the
  // empty text, while this one stays "kept".
  db().execute("UPDATE Items SET Aux10Text20 = 'kept'");
  db().addField("Items", Field("GiftWrap", JetType::Boolean));
  start();
  EXPECT_EQ(messages(), QStringList());
  EXPECT_EQ(value(id, "Aux10Text20"), "kept");
  EXPECT_EQ(value(id, "Aux9Text20"), "");
  for (const char* field : {"Aux1Boolean", "Aux12Text20", "Aux3Num", "GiftServices", "ShipToRecipient"})
    EXPECT_TRUE(db().fieldExists("Items", field)) << field;
}

}  // namespace
}  // namespace lwbtest
