// The shipped file and its first upgrade: the full schema, the old rows' values, and a
// second start that changes nothing.
#include <QDateTime>
#include <QFile>

#include "core/state.h"
#include "database/shipped_database.h"
#include "upgrade_fixture.h"

namespace lwbtest {
namespace {

using namespace lwb;

using UpgradeBaseTest = UpgradeTest;

// Checks the starting point of the upgrade, then that creating the shipped file over an existing
// one is refused with an error.
TEST_F(UpgradeBaseTest, ShippedFileHoldsTheBaseTablesAndNeverReplacesAFile) {
  openShipped();
  EXPECT_EQ(db().tableNames(), (QStringList{"Items", "Sites", "States"}));
  const auto kivo = db().field("Items", "KivoID");
  ASSERT_TRUE(kivo);
  // Twelve characters is just enough for the twelve-digit KivoID that the next test stores.
  EXPECT_EQ(kivo->size, 12);
  // The narrow type matters here: the upgrade later widens this field to Long, and this pins down
  // what it starts from.
  EXPECT_EQ(db().field("Items", "CategoryNumber")->type, JetType::Integer);
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Sites").toInt(), 4);

  // Resetting the shared state leaves the file on disk, so the creation below meets an existing
  // file.
  ResetSharedState();
  EXPECT_THROW(CreateShippedDatabase(databasePath()), DbError);
  EXPECT_TRUE(QFile::exists(databasePath()));
  // A refused creation must not leave its ".new" file behind either.
  EXPECT_FALSE(QFile::exists(databasePath() + ".new"));
}

// Upgrades one listing without any values and one with many, so a fill that depends on the row's
// other values, or overwrites them, shows up.
TEST_F(UpgradeBaseTest, OldRowsGetTheFillsAndKeepTheirValues) {
  openShipped();
  const qint64 empty = addListing({});
  const qint64 full = addListing({{"KivoID", "123456789012"},
                                  {"Category", "Books"},
                                  {"ShortDescription", "A book"},
                                  {"CategoryNumber", 500},
                                  {"MinBid", 12.5},
                                  {"DateAuctionStarted", "2004-03-01 10:00:00"},
                                  {"DateAuctionEnds", "2004-03-06 09:00:00"}});
  storeAccount();
  start();
  EXPECT_EQ(messages(), QStringList());

  // Field -> value of the old rows: the fill where the step has one, else Null; a Yes/No
  // field holds No where nothing else was written into it, but for Active: a listing
  // written without it is open.
  const QList<std::pair<const char*, QVariant>> fills = {
      {"Active", true}, {"FeedbackComplete", false}, {"PayCondition", false}, {"GiftWrap", false},
      {"BuyerKivoID", ""}, {"FeedbackReceived", 0}, {"FlatRate", true}, {"PackageSize", 1},
      {"FundraAccepted", false}, {"FundraEmail", ""}, {"ScheduleDate", {}}, {"ListingType", 1},
      {"XMLBlob", " "}, {"Charity", 0}, {"UseTBarImage", false}, {"IpixOptions", 0},
      {"kmGiftIconIndex", 0.0}, {"Bold", false}, {"IncludeGallery", false}, {"Quantity", 1},
      {"SnapbuyPrice", 0.0}, {"IPShippingXFee", 0.0}, {"Group", {}}, {"GiftIcon", {}},
      {"GalleryIndex", 0}, {"UseCounter", false}, {"CounterStyle", "Green LED on Black"},
      {"ImageLocation", "Left"}, {"Category2", {}}, {"CategoryNumber2", 0.0},
      {"Aux1Text20", "N/A"}, {"Aux2Text20", "N/A"}, {"Aux3Text20", "NA"}, {"Aux4Text20", {}},
      {"Aux1Num", 0.0}, {"Aux1Boolean", false}, {"Aux17Boolean", false}, {"Aux6Text20", ""},
      {"Aux12Text20", ""}, {"Aux3Num", 0.0}, {"Picture4Path", " "}, {"Picture6IPIXPath", " "},
      {"UseIPIX", false}, {"UseSlideshow", false}, {"KPStatusID", 10}, {"StoreCategory", {}},
      {"InsuranceOption", "Not Offered"}, {"TransactionID", {}}, {"SFFixedPrice", false},
      {"CheckLimitedWarranty", false}, {"DepositType", {}}, {"UUID", ""}, {"GiftServices", false},
      {"StockPhoto", false}, {"XMLData", "<HVSW></HVSW>"}, {"PreWrittenSummary", false},
      {"AddItemXMLBlob", " "}, {"AddItemXMLBlob2", " "}, {"XMLBlob2", " "},
      {"ShippingDiscount", false}, {"SubTitle", ""}, {"ImmediatePay", false},
  };
  // An empty QVariant in the list stands for Null. Both rows must hold the same fill, since
  // neither was given any of these fields.
  for (const auto& [field, expected] : fills)
    for (qint64 id : {empty, full}) EXPECT_EQ(value(id, field), expected) << field << " of row " << id;

  // Without dates the length falls back to "7". From 1 March 10:00 to 6 March 09:00 is an hour
  // short of five full days, yet "5" is expected, so the length is not cut down to whole 24-hour
  // periods. Both are compared as text.
  EXPECT_EQ(value(empty, "AuctionLength"), "7");
  EXPECT_EQ(value(full, "AuctionLength"), "5");
  EXPECT_EQ(value(full, "KivoID"), "123456789012");
  EXPECT_EQ(value(full, "Category"), "Books");
  EXPECT_EQ(value(full, "ShortDescription"), "A book");
  EXPECT_EQ(value(full, "CategoryNumber"), 500);
  // A missing category number has to stay Null through the change of type and must not turn into
  // 0.
  EXPECT_EQ(value(empty, "CategoryNumber"), QVariant());
  EXPECT_EQ(value(full, "MinBid"), 12.5);
  // The field that holds the numbers during the retyping must be gone once the start is over.
  EXPECT_FALSE(db().fieldExists("Items", "CategoryNumberHold"));
}

// Compares full text dumps, so a changed column, index, default or row value on the second start
// is noticed, not just a changed count.
TEST_F(UpgradeBaseTest, SecondStartChangesNothingAndCallsNothing) {
  openShipped();
  addListing({{"KivoID", "1"}, {"DateAuctionStarted", "2004-03-01 10:00:00"}});
  addListing({});
  storeAccount();
  start();
  // The order counts as well: the list must show these three calls in this sequence.
  EXPECT_EQ(calls, (QStringList{"FillAttributeTypesTable", "CreateDomainsTable",
                                "RefreshCategoriesAndSpecifics"}));
  const QString before = dump();

  // Emptied so that the check below sees the second start's calls alone. The messages are not
  // cleared, so their check covers both starts.
  calls.clear();
  start();
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(calls, QStringList());
  EXPECT_EQ(messages(), QStringList());
}

}  // namespace
}  // namespace lwbtest
