// The refresh of all listings against the seller on the fake marketplace: what each
// listing of the seller list leaves in its rows, the window and its mark, paging, the
// import of missing listings, and the failures.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include "core/reminder.h"
#include "core/state.h"
#include "followup/refreshall.h"
#include "followup_fixture.h"
#include "platform/db.h"

namespace lwbtest {
namespace {

const std::string kItem = "110000000001";

// The clock of these tests stands still at 2026-03-10 11:00 in New York, which is 15:00 UTC, and
// daylight saving began two days before. A local 11:00 is therefore 16:00 UTC up to March 7 and
// 15:00 UTC from March 8 on, which is why the expected window limits below end in either hour.
class RefreshAllTest : public FollowupTest {
 protected:
  void SetUp() override {
    FollowupTest::SetUp();
    // The last refresh of all listings was two days ago; the checkout refresh that follows
    // it has nothing to ask for.
    setMark(now().addDays(-2));
    lwb::State().LastSellerTransactionDate = now();
  }
  // Stores the mark as local time in plain text, without a zone. An UPDATE changes only a row that
  // is there, so the test database must already hold DateLastGetSellerList; otherwise the mark
  // would stay unset without any error.
  void setMark(const QDateTime& local) {
    lwb::State().AppDatabase->execute(QStringLiteral("UPDATE Settings SET SettingValue = ? WHERE SettingName = ?"),
                                      {local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                       QStringLiteral("DateLastGetSellerList")});
  }
  // RefreshAll takes the number of days by reference and may lower it: run(45) gives back 30. The
  // parameter here is a copy, so the value is returned for the tests that look at it.
  qint32 run(qint32 pastDays = 7, bool getMissing = false) {
    lwb::RefreshAll(pastDays, getMissing);
    return pastDays;
  }
  // The calls of all runs in a test are kept. After several runs a test takes the last call, or
  // counts on from the earlier ones.
  std::vector<FakeMarketplace::Call> lists() const { return market->calls("GetSellerList"); }
};

// One row of the table test: market alters the listing on the fake, local holds the columns of the
// rows before the run, and expected the columns to compare afterwards. A column left out of
// expected is not looked at, so the case says nothing about it.
struct ListedCase {
  const char* name;
  std::function<void(FakeListing&)> market;
  QVariantMap local;
  std::map<QString, QString> expected;
};

// Cases show by their names in the test list.
void PrintTo(const ListedCase& c, std::ostream* os) { *os << c.name; }

// The old values differ from what the fake listings give: a price of 99 against 10 or 12, and a
// buyer and bidder named old. A column that still shows them was left alone.
const QVariantMap kRow = {{"KPStatusID", 10}, {"SalePrice", 99.0}, {"BuyerEmail", "old@example.com"},
                          {"CurrentBidder", "old-bidder"}, {"ListingType", 1}, {"TransactionID", "T-old"}};

// Gives a copy of kRow with the named columns replaced or, where kRow has no such column
// (LastPrice, for example), added.
QVariantMap row(std::initializer_list<std::pair<const char*, QVariant>> changes) {
  QVariantMap r = kRow;
  for (const auto& [column, value] : changes) r[QLatin1String(column)] = value;
  return r;
}

// The buyer's source depends on the kind of listing: an auction takes the highest bid, a
// fixed-price listing (type 9) and a store item (type 7) take the sales. A store item puts the
// user id "dora" into CurrentBidder, where the other two put the e-mail address.
std::vector<ListedCase> ListedCases() {
  // The lambdas below capture this one by copy, because the cases live on after this function has
  // returned and a reference would dangle. The price is a field of its own on the fake, so it is
  // set to carl's highest bid by hand.
  const auto bids = [](FakeListing& l) {
    l.bids = {bid("anna", "5.00"), bid("bert", "8.00"), bid("carl", "12.00")};
    l.currentPrice = "12.00";
  };
  return {
      {"EndedAuctionWithBids",
       [=](FakeListing& l) {
         // The end makes a sale of the highest bid: 12 goes to SalePrice as well as LastPrice, and
         // the status rises from 10 to 20. While the same auction runs, in RunningAuctionWithBids,
         // the sale columns keep 99 and the old buyer.
         bids(l);
         ended(l);
       },
       kRow,
       {{"CurrentBidder", "carl@example.com"}, {"BuyerEmail", "carl@example.com"}, {"BuyerKivoID", "carl"},
        {"SalePrice", "12"}, {"LastPrice", "12"}, {"ListingType", "1"}, {"KPStatusID", "20"}}},
      {"EndedAuctionKeepsHigherStatus",
       [=](FakeListing& l) {
         // The end of an auction only ever raises the status: 30 is above 20 and stays, yet the
         // sale price is still written.
         bids(l);
         ended(l);
       },
       row({{"KPStatusID", 30}}), {{"KPStatusID", "30"}, {"SalePrice", "12"}}},
      {"RunningAuctionWithBids", bids, kRow,
       {{"CurrentBidder", "carl@example.com"}, {"LastPrice", "12"}, {"SalePrice", "99"},
        {"BuyerEmail", "old@example.com"}, {"KPStatusID", "10"}}},
      {"EndedAuctionWithoutBids", ended, kRow,
       {{"CurrentBidder", "---"}, {"BuyerKivoID", "---"}, {"SalePrice", "10"}, {"BuyerEmail", "---"},
        {"KPStatusID", "20"}}},
      {"RunningFixedPriceWithoutBuyer", [](FakeListing& l) { l.type = "9"; }, kRow,
       {{"CurrentBidder", ""}, {"SalePrice", "10"}, {"BuyerEmail", ""}, {"KPStatusID", "10"}, {"ListingType", "9"}}},
      {"FixedPriceWithBuyer",
       [](FakeListing& l) {
         // A sale takes the fixed-price listing to status 20. In the case before, without a buyer,
         // the bidder and the buyer are emptied and the price 10 still goes to SalePrice, but the
         // status stays 10.
         l.type = "9";
         l.sales = {sale("T1", "dora")};
       },
       kRow, {{"CurrentBidder", "dora@example.com"}, {"BuyerEmail", "dora@example.com"}, {"KPStatusID", "20"}}},
      {"OtherTypeIsAnAuction", [](FakeListing& l) { l.type = "5"; }, row({{"ListingType", 9}}), {{"ListingType", "1"}}},
      {"StoreItemFirstBuyer",
       [](FakeListing& l) {
         // Two sales, of which only T1 may reach the row. Unlike the fixed-price listing, a store
         // item keeps status 10 after a sale.
         l.type = "7";
         l.sales = {sale("T1", "dora"), sale("T2", "emil")};
         l.quantitySold = 1;
       },
       kRow,
       {{"CurrentBidder", "dora"}, {"BuyerEmail", "dora@example.com"}, {"TransactionID", "T1"}, {"SalePrice", "10"},
        {"KPStatusID", "10"}, {"ListingType", "7"}}},
      {"StoreItemNothingSold",
       [](FakeListing& l) {
         // With nothing sold, CurrentBidder becomes a single blank, while the columns of the
         // earlier sale, TransactionID among them, stay.
         l.type = "7";
         l.quantitySold = 0;
       },
       kRow,
       {{"CurrentBidder", " "}, {"SalePrice", "99"}, {"BuyerEmail", "old@example.com"}, {"TransactionID", "T-old"}}},
      {"WithoutTypeOrEndTimeTheirColumnsStay",
       [](FakeListing& l) { l.listed.omit = {"Type", "EndTime"}; },
       row({{"ListingType", 9}, {"DateAuctionEnds", QDateTime(QDate(2026, 1, 1), QTime(12, 0))}}),
       {{"ListingType", "9"}, {"DateAuctionEnds", "2026-01-01 12:00:00"}, {"LastPrice", "10"}}},
      {"PriceThatIsNoNumber",
       [=](FakeListing& l) {
         // The price text is refused as a whole and not read as the 1 it starts with, so LastPrice
         // keeps 4 and SalePrice 99. Status 20 comes from the auction having ended with bids, not
         // from the 80 in the text.
         bids(l);
         ended(l);
         l.currentPrice = "1, KPStatusID=80";
       },
       row({{"LastPrice", 4.0}}), {{"LastPrice", "4"}, {"SalePrice", "99"}, {"KPStatusID", "20"}}},
  };
}

class ListedTable : public RefreshAllTest, public ::testing::WithParamInterface<ListedCase> {};

TEST_P(ListedTable, RowsAfterwards) {
  const ListedCase& c = GetParam();
  // The listing is altered in place: onMarket hands out a reference, so the fake answers with the
  // changed values.
  c.market(onMarket(kItem));
  // Both rows with the item number change.
  const qint64 first = addLocal(QString::fromStdString(kItem), c.local);
  const qint64 second = addLocal(QString::fromStdString(kItem), c.local);
  run();
  for (qint64 id : {first, second}) {
    for (const auto& [column, value] : c.expected) EXPECT_EQ(text(id, column), value) << column.toStdString();
    // LastChecked is written in each case, whatever else is left alone. It can be compared to the
    // second because the test clock stands still.
    EXPECT_EQ(text(id, "LastChecked"), now().toString("yyyy-MM-dd HH:mm:ss"));
  }
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, so a new
// case must not have blanks or dashes in its name.
INSTANTIATE_TEST_SUITE_P(Followup, ListedTable, ::testing::ValuesIn(ListedCases()),
                         [](const ::testing::TestParamInfo<ListedCase>& info) { return std::string(info.param.name); });

TEST_F(RefreshAllTest, EndTimeIsStoredAsLocalTime) {
  onMarket(kItem).end = gmt("2026-03-08 06:30:00");   // before daylight saving began
  const qint64 id = addLocal(QString::fromStdString(kItem));
  // The usual mark, two days back, is 15:00 UTC on March 8 and so later than this end at 06:30.
  // Five days back puts the end inside the window.
  setMark(now().addDays(-5));
  run();
  // 06:30 UTC less five hours. The clocks changed at 07:00 UTC, half an hour later; with today's
  // offset of four hours the row would wrongly show 02:30.
  EXPECT_EQ(text(id, "DateAuctionEnds"), "2026-03-08 01:30:00");
}

// A store item that sold several: the reminder (until turned off), then the first buyer.
TEST_F(RefreshAllTest, StoreItemWithSeveralSoldRemindsOnce) {
  FakeListing& l = onMarket(kItem);
  l.type = "7";
  l.sales = {sale("T1", "dora"), sale("T2", "emil"), sale("T3", "finn")};
  l.start = now().toUTC().addDays(-40);
  const qint64 id = addLocal(QString::fromStdString(kItem), {{"DateAuctionStarted", now().addDays(-40)}});
  QString reminderText;
  // The handler must be in place before run(), because the reminder is modal and comes up inside
  // it. An ASSERT in here leaves only the lambda and not the test.
  whenModalShows([&](QWidget* modal) {
    auto* reminder = qobject_cast<lwb::frmReminder*>(modal);
    ASSERT_NE(reminder, nullptr);
    reminderText = reminder->windowTitle() + u'|' + reminder->lblUpdate->text() + u'|' + reminder->chkRemind->text();
    EXPECT_FALSE(reminder->cmdCancel->isVisible());
    reminder->chkRemind->click();   // no more reminders
    reminder->cmdOK->click();
  });
  run();
  EXPECT_EQ(modalsAnswered, 1);
  EXPECT_EQ(reminderText, "Dutch Auction Reminder|Your Store Item listing: " + QString::fromStdString(kItem) +
                              " had more than 1 item sold.  Lotwise Basic can only record the first buyer.  You must "
                              "contact the additional buyers yourself.\r\n\r\n|Do not show this reminder in the future.");
  EXPECT_EQ(text(id, "CurrentBidder"), "dora");
  EXPECT_EQ(option("RemindDutchAuction"), "0");
  // The sales of a store item started 40 days ago: from 27 days back, with the
  // subscribed account.
  const std::vector<FakeMarketplace::Call> sales = market->calls("GetItemTransactions");
  ASSERT_EQ(sales.size(), 1u);
  // 27 days before March 10, 11:00, is February 11, 11:00. That was standard time, hence 16:00
  // UTC.
  EXPECT_EQ(sales[0].element("LastModifiedFrom"), "2026-02-11 16:00:00");
  // Turned off: the second run asks nothing of the seller.
  run();
  EXPECT_EQ(modalsAnswered, 1);
}

TEST_F(RefreshAllTest, WindowOfTheSellerList) {
  onMarket(kItem);
  setOption("PastDays", "7");
  // 45 days are taken as 30, also for the caller and in the settings.
  setMark(now().addDays(-40));
  EXPECT_EQ(run(45), 30);
  EXPECT_EQ(option("PastDays"), "30");
  // The mark is 40 days old, so the limit of 30 days decides: February 8, 11:00 standard time. The
  // end lies a year ahead, on a March 10 that comes before the change to daylight saving in 2027,
  // so it is 16:00 UTC as well.
  EXPECT_EQ(Last(lists()).element("EndTimeFrom"), "2026-02-08 16:00:00");
  EXPECT_EQ(Last(lists()).element("EndTimeTo"), "2027-03-10 16:00:00");
  // A mark 3 days back is the start; one 20 days back gives 7 days back.
  for (const auto& [daysBack, from] : {std::pair{3, "2026-03-07 16:00:00"}, {20, "2026-03-03 16:00:00"}}) {
    // A run that succeeds moves the mark to now, so it is set anew each time. The later of the
    // mark and the day limit is the start: March 7 for a mark of 3 days, March 3 for one of 20.
    setMark(now().addDays(-daysBack));
    run(7);
    EXPECT_EQ(Last(lists()).element("EndTimeFrom"), QLatin1String(from)) << daysBack;
  }
  // Ended listings only: up to the marketplace's time; with an import of missing listings
  // all of them.
  setOption("CompletedOnly", "1");
  setMark(now().addDays(-2));
  run(7, false);
  EXPECT_EQ(Last(lists()).element("EndTimeTo"), "2026-03-10 15:00:00");
  EXPECT_TRUE(Last(boxes()).contains("Refreshing closed listings since")) << Last(boxes()).toStdString();
  run(7, true);
  EXPECT_EQ(Last(lists()).element("EndTimeTo"), "2027-03-10 16:00:00");
  EXPECT_TRUE(Last(boxes()).contains("Refreshing all listings since"));
  // A mark after the end (the clock was moved): the window is one moment.
  setMark(now().addDays(1));
  // CompletedOnly is still on, so the window ends at the marketplace's time. Without that option
  // the end would be a year ahead, and a mark of tomorrow would lie inside the window.
  run(7, false);
  EXPECT_EQ(Last(lists()).element("EndTimeFrom"), Last(lists()).element("EndTimeTo"));
}

TEST_F(RefreshAllTest, PagesAreAppliedAndCountedAndTheMarkMoves) {
  for (int i = 0; i < 457; ++i) {
    FakeListing& l = onMarket(std::to_string(120000000000LL + i));
    l.end = now().toUTC().addSecs(i);
  }
  // The 457 listings come as pages of 200, 200 and 57. This one is the last of them, so its
  // LastChecked shows that the third page was applied too.
  const qint64 last = addLocal(QStringLiteral("120000000456"));
  run();
  const std::vector<FakeMarketplace::Call> calls = lists();
  ASSERT_EQ(calls.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[size_t(i)].element("PageNumber"), QString::number(i + 1));
    // The start has to be the same on each page; if it moved during the run, listings would shift
    // between pages and be missed or counted twice.
    EXPECT_EQ(calls[size_t(i)].element("EndTimeFrom"), "2026-03-08 15:00:00");
  }
  EXPECT_EQ(text(last, "LastChecked"), now().toString("yyyy-MM-dd HH:mm:ss"));
  // A single box means that no error came before the closing message. The date in it is the start
  // of the window, the mark from SetUp, in local time.
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes().first().endsWith(": Refreshing all listings since 3/8/2026 11:00:00 AM\nListings Refreshed: 457"))
      << boxes().first().toStdString();
  EXPECT_EQ(settingsRow("DateLastGetSellerList"), "2026-03-10 11:00:00");
  // Then the checkout refresh up to the marketplace's time of the last page.
  ASSERT_EQ(market->calls("GetSellerTransactions").size(), 1u);
  EXPECT_EQ(market->calls("GetSellerTransactions")[0].element("LastModifiedTo"), "2026-03-10 15:00:00");
  EXPECT_EQ(Last(mainWindow->statusTexts), "Done.");
  EXPECT_GE(mainWindow->gridRereads, 1);
}

TEST_F(RefreshAllTest, AFailingPageLeavesTheMarkSoTheWindowIsAskedAgain) {
  for (int i = 0; i < 250; ++i) onMarket(std::to_string(120000000000LL + i)).end = now().toUTC().addSecs(i);
  const qint64 first = addLocal(QStringLiteral("120000000000"));
  // Page 1 takes the listings 0 to 199 and page 2 the other 50, so the two local rows lie on
  // either side of the failure.
  const qint64 later = addLocal(QStringLiteral("120000000249"));
  const QString mark = settingsRow("DateLastGetSellerList");
  seller.failPage("GetSellerList", 2, FakeMarketplace::Answer::error(10011, 1));
  run();
  EXPECT_EQ(lists().size(), 2u);
  EXPECT_EQ(text(first, "LastChecked"), now().toString("yyyy-MM-dd HH:mm:ss"));
  EXPECT_EQ(text(later, "LastChecked"), "");
  const QStringList shown = boxes();
  ASSERT_EQ(shown.size(), 2);   // the error, then the closing message
  EXPECT_TRUE(shown[0].contains("The following error occurred when refreshing all listings."));
  EXPECT_TRUE(shown[1].endsWith("Listings Refreshed: 200"));
  // What page 1 wrote stays, but the mark may not move: the next window would then leave out
  // listings of page 2 that ended before it.
  EXPECT_EQ(settingsRow("DateLastGetSellerList"), mark);
  EXPECT_EQ(market->calls("GetSellerTransactions").size(), 1u);   // up to page 1's time
  run();
  // The first run made two requests, so index 2 is the first request of the second run.
  EXPECT_EQ(lists()[2].element("EndTimeFrom"), lists()[0].element("EndTimeFrom"));
  EXPECT_EQ(text(later, "LastChecked"), now().toString("yyyy-MM-dd HH:mm:ss"));
  EXPECT_EQ(settingsRow("DateLastGetSellerList"), "2026-03-10 11:00:00");
}

// A store item whose sales cannot be read: its row still takes the listing's values, and
// no further page is asked for.
TEST_F(RefreshAllTest, FailedSalesOfAStoreItemStopThePaging) {
  // With 201 listings there would be a second page, so a single request shows that the paging
  // stopped, although the list itself was answered.
  for (int i = 0; i < 201; ++i) onMarket(std::to_string(120000000000LL + i)).end = now().toUTC().addSecs(i);
  seller.listing("120000000000")->type = "7";
  seller.listing("120000000000")->quantitySold = 1;
  const qint64 store = addLocal(QStringLiteral("120000000000"), {{"CurrentBidder", "old"}});
  market->failNext("GetItemTransactions", FakeMarketplace::Answer::error(10012, 1));
  run();
  EXPECT_EQ(lists().size(), 1u);
  // After failed sales the old bidder becomes a blank, the buyer is emptied and the price 10 goes
  // to SalePrice. When nothing was sold, the old sale columns stay instead.
  EXPECT_EQ(text(store, "CurrentBidder"), " ");
  EXPECT_EQ(text(store, "SalePrice"), "10");
  EXPECT_EQ(text(store, "BuyerEmail"), "");
  EXPECT_TRUE(logText().contains("Error #: 10012"));
  EXPECT_EQ(settingsRow("DateLastGetSellerList"), "2026-03-08 11:00:00");
}

TEST_F(RefreshAllTest, MissingListingsAreImportedWhenAskedFor) {
  FakeListing& l = onMarket(kItem);
  l.bids = {bid("anna", "5.00")};
  ended(l);
  // An item number with quotes in it has to be stored letter for letter, as plain text. The draft
  // below has an empty item number and must not be touched by either run.
  onMarket("1' OR '1'='1");
  const qint64 draft = addListing({{"KivoID", ""}, {"ShortDescription", "Draft"}});
  run(7, false);
  EXPECT_EQ(lwb::State().AppDatabase->scalar("SELECT COUNT(*) FROM Items").toInt(), 1);
  // The first run moved the mark to now although it imported nothing, so the mark goes back for
  // the second run to ask for the same window.
  setMark(now().addDays(-2));
  run(7, true);
  const QList<QVariantList> rows =
      lwb::State().AppDatabase->query("SELECT KivoID, KPStatusID, CurrentBidder FROM Items WHERE ID <> ? ORDER BY ID", {draft});
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].value(0).toString(), QString::fromStdString(kItem));
  EXPECT_EQ(rows[0].value(1).toInt(), 20);   // the refresh went over the imported row
  EXPECT_EQ(rows[0].value(2).toString(), "anna@example.com");
  EXPECT_EQ(rows[1].value(0).toString(), "1' OR '1'='1");
  EXPECT_EQ(text(draft, "LastChecked"), "");
}

TEST_F(RefreshAllTest, WithoutSellerOrOfficialTimeNothingIsAsked) {
  onMarket(kItem);
  const QString mark = settingsRow("DateLastGetSellerList");
  // A blank counts as no user id. This is noticed before the first request, so not even the
  // official time is asked for.
  lwb::State().SellerUserId = QStringLiteral(" ");
  run();
  EXPECT_TRUE(market->calls().empty());
  EXPECT_EQ(mainWindow->accountSettingsShown, 1);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes().first().startsWith("Missing Information: Your Kivo/Email address is required"));

  lwb::State().SellerUserId = QStringLiteral("seller-one");
  market->failNext("GetKivoOfficialTime", FakeMarketplace::Answer::error(10013, 1));
  run();
  EXPECT_TRUE(lists().empty());
  // The boxes of both runs add up: one for the missing user id, one for this error. Without the
  // official time there is no closing message, which a failing page still gets.
  ASSERT_EQ(boxes().size(), 2);
  EXPECT_TRUE(boxes().last().contains("The following error occurred when refreshing all listings."));
  EXPECT_TRUE(boxes().last().contains("Result: Your listings were not refreshed."));
  EXPECT_EQ(settingsRow("DateLastGetSellerList"), mark);
}

// A seller list that says "more follows" on every page (the fake gives up after 50
// pages): pages with nothing, the same page again, two pages in a circle, a count that
// no page holds.  The run ends at the page that shows it, as a failure with its reason
// in a box and in the activity log, and the mark stays.
struct EndlessCase {
  const char* name;
  std::function<std::vector<std::string>(int page)> ids;   // the listings of each page
  const char* count;                                        // nullptr: the number of listings
  // Counts the page that shows the fault as well: two pages in a circle need 3 requests, because
  // page 3 is the first to repeat an earlier one.
  size_t requests;
  const char* reason;
};

void PrintTo(const EndlessCase& c, std::ostream* os) { *os << c.name; }

// A page is judged by the listings it holds: with a count of 200 on each page, page 1 passes with
// its one listing and the empty page 2 fails. Repeats are also found against pages further back
// than the one before. A count such as 4e11 or -3 ends the run at page 1.
std::vector<EndlessCase> EndlessCases() {
  using Ids = std::vector<std::string>;
  return {
      {"EmptyPagesAfterTheFirst", [](int page) { return page == 1 ? Ids{kItem} : Ids{}; }, nullptr, 2,
       "Page 2 of the answer holds nothing, although the page before it said that more would follow."},
      {"EmptyPagesThatCountListings", [](int page) { return page == 1 ? Ids{kItem} : Ids{}; }, "200", 2,
       "Page 2 of the answer holds nothing"},
      {"TheSamePageAgain", [](int) { return Ids{kItem, "110000000002"}; }, nullptr, 2,
       "Page 2 of the answer repeats page 1."},
      {"TwoPagesInACircle", [](int page) { return Ids{page % 2 ? kItem : "110000000002"}; }, nullptr, 3,
       "Page 3 of the answer repeats page 1."},
      {"ACountNoPageHolds", [](int page) { return Ids{std::to_string(120000000000LL + page)}; }, "4e11", 1,
       "Page 1 of the answer counts \"4e11\" listings."},
      {"ANegativeCount", [](int page) { return Ids{std::to_string(120000000000LL + page)}; }, "-3", 1,
       "Page 1 of the answer counts \"-3\" listings."},
  };
}

class EndlessSellerList : public RefreshAllTest, public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(EndlessSellerList, EndsTheRunAsAFailureAndTheMarkStays) {
  const EndlessCase& c = GetParam();
  const qint64 row = addLocal(QString::fromStdString(kItem));
  const QString mark = settingsRow("DateLastGetSellerList");
  // Takes the place of the fake's own answer. HasMoreItems turns 0 at page 50, so a run that
  // overlooks the loop still ends and fails by its number of requests instead of hanging.
  market->on("GetSellerList", [&c](const FakeMarketplace::Call& call) {
    const int page = call.element("PageNumber").toInt();
    std::string items;
    const std::vector<std::string> ids = c.ids(page);
    for (const std::string& id : ids) items += "<Item><Id>" + id + "</Id><Type>1</Type><CurrentPrice>3.00</CurrentPrice></Item>";
    return FakeMarketplace::Answer::xml(
        "<Kivo><KivoTime>2026-03-10 15:00:00</KivoTime><SellerList><Count>" +
        (c.count ? std::string(c.count) : std::to_string(ids.size())) + "</Count><HasMoreItems>" +
        (page < 50 ? "1" : "0") + "</HasMoreItems><Items>" + items + "</Items></SellerList></Kivo>");
  });
  QElapsedTimer clock;
  clock.start();
  run();
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(lists().size(), c.requests);
  EXPECT_TRUE(logText().contains(QLatin1String(c.reason))) << logText().toStdString();
  ASSERT_EQ(boxes().size(), 2);   // the failure, then the closing message
  EXPECT_TRUE(boxes()[0].contains("The following error occurred when refreshing all listings."));
  EXPECT_TRUE(boxes()[0].contains(QLatin1String(c.reason))) << boxes()[0].toStdString();
  EXPECT_EQ(settingsRow("DateLastGetSellerList"), mark);
  // Only a page taken was applied.
  EXPECT_EQ(text(row, "LastPrice"), c.requests > 1 ? "3" : "");
}

INSTANTIATE_TEST_SUITE_P(Followup, EndlessSellerList, ::testing::ValuesIn(EndlessCases()),
                         [](const ::testing::TestParamInfo<EndlessCase>& info) { return std::string(info.param.name); });

TEST_F(RefreshAllTest, NoListingsStillMovesTheMark) {
  run();
  // An empty first page is a normal result, as no page before it promised more. The mark moves and
  // the checkout refresh follows, just as after a run with listings.
  EXPECT_EQ(lists().size(), 1u);
  EXPECT_TRUE(Last(boxes()).endsWith("Listings Refreshed: 0"));
  EXPECT_EQ(settingsRow("DateLastGetSellerList"), "2026-03-10 11:00:00");
  EXPECT_EQ(market->calls("GetSellerTransactions").size(), 1u);
}

}  // namespace
}  // namespace lwbtest
