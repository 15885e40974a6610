// The store categories download.
#include <gtest/gtest.h>

#include "marketplace/marketplace_fixture.h"
#include "marketplace/storecategories.h"
#include "platform/settings.h"

using lwb::RefreshStoreCategories;
using Answer = lwbtest::FakeMarketplace::Answer;

namespace {

// Runs RefreshStoreCategories against a fake marketplace and checks what it leaves in SFCategories
// and what the seller is told. Before each test, SetUp provides six rows with empty names and a
// stored GetStoreDetails answer, which a test may override with a failure. Results are read back
// through rows(), the message boxes and the log. Together the tests hold the refresh to one rule:
// the whole table is replaced, or it stays as seeded.
class StoreCategoriesTest : public lwbtest::MarketplaceTest {
 protected:
  void SetUp() override {
    MarketplaceTest::SetUp();
    openDatabase();   // with six unnamed categories
    market->answerFile("GetStoreDetails", QStringLiteral("marketplace/getstoredetails.xml"));
  }
  void TearDown() override {
    // The hook is set through a static function and captures a local of the test body, so it has
    // to go before the base class tears down.
    lwb::Database::setFaultHook({});
    MarketplaceTest::TearDown();
  }

  QStringList rows() {
    QStringList out;
    for (const QVariantList& row : db().query(QStringLiteral("SELECT SFCatID, SFCatName FROM SFCategories ORDER BY SFCatID")))
      out << row[0].toString() + QLatin1Char('=') + row[1].toString();
    return out;
  }
  // A seeded row has an empty name, so id 1 reads "1=".
  const QStringList seeded = {"1=", "2=", "3=", "4=", "5=", "6="};
};

TEST_F(StoreCategoriesTest, CategoriesReplaceTheRowsInAnswerOrder) {
  RefreshStoreCategories(true);
  // Five categories replace six rows: ids 1 to 5 are reused and row 6 must be gone.
  EXPECT_EQ(rows(), (QStringList{"1=Compasses", "2=Captain's Logs", "3=Maps | Charts", "4=Other", "5=Bells & Whistles"}));
  const auto calls = market->calls("GetStoreDetails");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].body,
            "<?xml version='1.0' encoding='utf-8'?><request><RequestToken>TOKEN-1</RequestToken>"
            "<ErrorLevel>1</ErrorLevel><DetailLevel>0</DetailLevel><SiteId>0</SiteId><Verb>GetStoreDetails</Verb>"
            "<StorefrontOwner><![CDATA[old-things-store]]></StorefrontOwner></request>");
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_TRUE(logText().isEmpty());
}

TEST_F(StoreCategoriesTest, FailuresLeaveTheOldRows) {
  struct Row {
    const char* name;
    Answer answer;
    int boxes;
    QString logged;
  };
  const std::vector<Row> cases = {
      {"warning 319 (silent when the caller shows messages)", Answer::error(319, 2, "Partly."), 0,
       "The following error occurred while attempting to get the Kivo Store Category info.\r\nError #: 319"},
      {"error", Answer::error(123, 1, "No store."), 1, "Information not retrieved."},
      {"category without a name", Answer::xml("<Kivo><Category><Name>A</Name></Category><Category/></Kivo>"), 0,
       "the answer holds a category without a name"},
      {"answer that is no XML (parse message, then the report)", Answer::notXml(), 2, "No data returned from API."},
  };
  for (const Row& row : cases) {
    SCOPED_TRACE(row.name);
    // The box count is checked per case, so boxes from the case before must not add to it.
    lwb::DialogService::instance().clear();
    market->failNext("GetStoreDetails", row.answer);
    RefreshStoreCategories(true);
    EXPECT_EQ(rows(), seeded);
    EXPECT_EQ(boxes().size(), row.boxes);
    EXPECT_TRUE(logText().contains(row.logged));
  }
}

TEST_F(StoreCategoriesTest, ADatabaseFailurePartWayKeepsTheOldRows) {
  int inserts = 0;
  lwb::Database::setFaultHook([&inserts](const QString& sql) -> std::optional<lwb::DbError> {
    // Two inserts have gone through when the third fails, so the seeded rows survive only if those
    // two are undone.
    if (sql.startsWith(QLatin1String("INSERT INTO SFCategories")) && ++inserts == 3)
      return lwb::DbError(lwb::DbErrorKind::DiskError, QStringLiteral("Disk full."));
    return std::nullopt;
  });
  RefreshStoreCategories(true);
  // A refresh that carried on after the failure would count further inserts.
  EXPECT_EQ(inserts, 3);
  EXPECT_EQ(rows(), seeded);
  EXPECT_TRUE(logText().contains(QStringLiteral("The store categories were not refreshed: Disk full.")));
}

TEST_F(StoreCategoriesTest, WithoutTheAccountNothingIsAsked) {
  // An id of blanks alone counts as missing. With false the refresh then stays silent, with true
  // it shows one box.
  lwb::State().SellerUserId = QStringLiteral("   ");
  RefreshStoreCategories(false);
  EXPECT_TRUE(boxes().isEmpty());
  RefreshStoreCategories(true);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].style, lwb::vbInformation);
  EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral(
      "Before you can refresh the Storefront Categories, your subscribed userid and password\n")));
  EXPECT_TRUE(boxes()[0].text.endsWith(QStringLiteral("\nPlease fill in these values before attempting another refresh.")));
  lwb::State().SellerUserId = QStringLiteral("old-things-store");
  lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("SubscribedPassword"), QString());
  RefreshStoreCategories(true);
  // Boxes are not cleared in between: one for the blank id, one for the empty password.
  EXPECT_EQ(boxes().size(), 2);
  EXPECT_TRUE(market->calls().empty());
  EXPECT_EQ(rows(), seeded);
}

}  // namespace
