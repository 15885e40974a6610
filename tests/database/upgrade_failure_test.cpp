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

QString ProgramMessage(const QString& text) { return QApplication::applicationName() + " | " + text; }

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
  EXPECT_EQ(value(id, "FundraAccepted"), false);
  EXPECT_EQ(value(id, "FundraEmail"), "");
}

TEST_F(UpgradeFailureTest, CategoryNumbersSurviveAFailedRetyping) {
  for (const char* failing : {"DROP COLUMN \"CategoryNumber\"", "SET CategoryNumber = CategoryNumberHold"}) {
    SCOPED_TRACE(failing);
    State().AppDatabase.reset();
    QFile::remove(databasePath());
    openShipped();
    const qint64 id = addListing({{"CategoryNumber", 500}});
    failStatements(failing);
    UpdateDatabase();
    EXPECT_EQ(db().field("Items", "CategoryNumber")->type, JetType::Integer);
    EXPECT_EQ(value(id, "CategoryNumber"), 500);
    EXPECT_FALSE(db().fieldExists("Items", "CategoryNumberHold"));

    Database::setFaultHook({});
    UpdateDatabase();
    EXPECT_EQ(db().field("Items", "CategoryNumber")->type, JetType::Long);
    EXPECT_EQ(value(id, "CategoryNumber"), 500);
  }
}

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
  UpdateDatabase();
  failStatements("SET Aux10Text20 = 'Inspected Vehicle'");
  UpdateDatabase();
  EXPECT_EQ(messages(), QStringList{ProgramMessage("Could not fix Inspection Solution in database.")});
}

TEST_F(UpgradeFailureTest, PassTwoEndsAtAFailureWithItsMessage) {
  openShipped();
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
  EXPECT_EQ(messages().size(), 1);
}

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

TEST_F(UpgradeFailureTest, AStepFindsPartOfItsFieldsAndAddsTheRest) {
  openShipped();
  const qint64 id = addListing({});
  db().addField("Items", Field("Aux10Text20", JetType::Text, 20));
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
