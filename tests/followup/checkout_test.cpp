// The checkout refresh against the seller on the fake marketplace: what each checkout
// state leaves in the listings, the window and its mark, paging and a failing page.
#include <QScopeGuard>

#include "core/state.h"
#include "core/storeddate.h"
#include "followup/checkout.h"
#include "followup_fixture.h"
#include "platform/db.h"

namespace lwbtest {
namespace {

const std::string kItem = "110000000001";
const char* kModified = "2026-03-09 18:00:00";   // 14:00 in New York

struct CheckoutCase {
  const char* name;
  std::function<void(FakeSale&)> sale;
  int status;                                   // the row's status before
  std::map<QString, QString> expected;          // columns after, as text ("" Null)
};

// Cases show by their names in the test list.
void PrintTo(const CheckoutCase& c, std::ostream* os) { *os << c.name; }

QString localTimes(QString text) {
  return text.replace(QStringLiteral("<local>"), FollowupTest::localText(kModified))
      .replace(QStringLiteral("<local+1>"), FollowupTest::localText(FollowupTest::gmt(kModified).addSecs(1)));
}

// Before the refresh every row has no buyer and no dates.
std::vector<CheckoutCase> CheckoutCases() {
  const auto completed = [](const char* method, const char* paymentStatus = "0") {
    return [=](FakeSale& s) {
      s.statusIs = "2";
      s.paymentMethod = method;
      s.kivoPaymentStatus = paymentStatus;
    };
  };
  // The sale's time of modification in local time (a second later), known once the
  // test's time zone is set.
  const QString local = QStringLiteral("<local>");
  const QString localPlusOne = QStringLiteral("<local+1>");
  return {
      {"IncompleteOnlyNumbersTheSale", [](FakeSale& s) { s.incompleteState = "1"; }, 10,
       {{"TransactionID", "T1"}, {"KPStatusID", "10"}, {"BuyerEmail", ""}}},
      {"IncompleteStateThree", [](FakeSale& s) { s.incompleteState = "3"; }, 10,
       {{"TransactionID", "T1"}, {"KPStatusID", "10"}, {"BuyerName", ""}}},
      {"TotalRequestedWhateverTheStatus", [](FakeSale& s) { s.incompleteState = "2"; }, 70,
       {{"KPStatusID", "30"}, {"BuyerEmail", "buyer@example.com"}, {"BuyerName", "Pat Buyer"},
        {"BuyerStreet1", "1 Main St"}, {"BuyerCity", "Springfield"}, {"BuyerState", "IL"}, {"BuyerZip", "62701"},
        {"BuyerPhone", "2175550100"}, {"SalePrice", ""}, {"DateBuyerResponded", ""}}},
      {"TotalRequestedOfAnInvalidRequest",
       [](FakeSale& s) {
         s.incompleteState = "2";
         s.buyerEmail = "Invalid Request";
       },
       10, {{"KPStatusID", "30"}, {"TransactionID", "T1"}, {"BuyerEmail", ""}, {"BuyerName", ""}}},
      {"PaidByMethodOne", completed("1"), 30,
       {{"KPStatusID", "70"}, {"DatePaymentRecd", local}, {"DatePaymentClrd", local}, {"DateBuyerResponded", local},
        {"SalePrice", "10"}, {"BuyerEmail", "buyer@example.com"}}},
      {"PaidByMethodTwo", completed("2"), 80,
       {{"KPStatusID", "60"}, {"DatePaymentRecd", local}, {"DatePaymentClrd", ""}, {"DateBuyerResponded", local}}},
      {"PaidAndCleared", completed("12", "0"), 10,
       {{"KPStatusID", "70"}, {"DatePaymentRecd", local}, {"DatePaymentClrd", localPlusOne}}},
      {"PaidNotCleared", completed("12", "7"), 10,
       {{"KPStatusID", "60"}, {"DatePaymentRecd", local}, {"DatePaymentClrd", ""}}},
      {"PaymentOfAnotherState", completed("12", "3"), 40,
       {{"KPStatusID", "40"}, {"DatePaymentRecd", ""}, {"DatePaymentClrd", ""}, {"DateBuyerResponded", local},
        {"SalePrice", "10"}}},
      {"NotPaidRaisesALowerStatus", completed("5"), 40,
       {{"KPStatusID", "50"}, {"DatePaymentRecd", ""}, {"DateBuyerResponded", local}, {"SalePrice", "10"}}},
      {"NotPaidKeepsAHigherStatus", completed("5"), 60, {{"KPStatusID", "60"}}},
      {"ApostropheAndPhoneBlanks",
       [=](FakeSale& s) {
         completed("1")(s);
         s.name = "Pat O'Neil";
         s.phone = "555 123 4567";
       },
       10, {{"BuyerName", "Pat O'Neil"}, {"BuyerPhone", "5551234567"}}},
      {"PriceMissing",
       [=](FakeSale& s) {
         completed("1")(s);
         s.edits.omit = {"TransactionPrice"};
       },
       10, {{"SalePrice", ""}, {"KPStatusID", "70"}, {"BuyerEmail", "buyer@example.com"}, {"DatePaymentRecd", local}}},
      {"PriceThatRewritesNothing",
       [=](FakeSale& s) {
         completed("1")(s);
         s.edits.texts = {{"TransactionPrice", "1, KPStatusID=80"}};
       },
       10, {{"SalePrice", ""}, {"KPStatusID", "70"}, {"BuyerEmail", "buyer@example.com"}}},
      {"MissingBuyerElementsLeftOut",
       [=](FakeSale& s) {
         completed("1")(s);
         s.edits.omit = {"Buyer/User/ShippingAddress/City", "Checkout/Status/LastTimeModified"};
       },
       10, {{"BuyerCity", ""}, {"BuyerName", "Pat Buyer"}, {"DatePaymentRecd", ""}, {"KPStatusID", "70"}}},
  };
}

class CheckoutTable : public FollowupTest, public ::testing::WithParamInterface<CheckoutCase> {};

TEST_P(CheckoutTable, RowsAfterwards) {
  const CheckoutCase& c = GetParam();
  FakeSale s;
  s.id = "T1";
  s.modified = gmt(kModified);
  c.sale(s);
  onMarket(kItem).sales = {s};
  // Two rows with the item number change alike; another listing does not change.
  const QVariantMap row = {{"KPStatusID", c.status}};
  const qint64 first = addLocal(QString::fromStdString(kItem), row);
  const qint64 second = addLocal(QString::fromStdString(kItem), row);
  const qint64 other = addLocal(QStringLiteral("110000000002"), {{"KPStatusID", 10}});
  show(other);
  lwb::State().LastSellerTransactionDate = now().addDays(-2);
  lwb::RefreshAllCheckoutInfo(gmt("2026-03-10 15:00:00"));
  for (qint64 id : {first, second})
    for (const auto& [column, value] : c.expected) EXPECT_EQ(text(id, column), localTimes(value)) << column.toStdString();
  EXPECT_EQ(text(other, "KPStatusID"), "10");
  EXPECT_EQ(text(other, "TransactionID"), "");
  EXPECT_EQ(text(other, "SalePrice"), "");
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Followup, CheckoutTable, ::testing::ValuesIn(CheckoutCases()),
                         [](const ::testing::TestParamInfo<CheckoutCase>& info) { return std::string(info.param.name); });

// An item number made to widen the statement matches no row; a sale without one is
// passed over; an empty one never reaches the listings not yet on the marketplace.
TEST_F(FollowupTest, CheckoutItemNumbersTouchOnlyTheirRows) {
  FakeSale s;
  s.modified = gmt(kModified);
  s.statusIs = "2";
  s.paymentMethod = "1";
  FakeListing& l = onMarket(kItem);
  for (const char* item : {"1' OR '1'='1", "", "<none>"}) {
    s.id = std::string("T-") + item;
    if (std::string(item) == "<none>") s.edits = {{}, {"ItemId"}};
    else s.edits = {{{"ItemId", item}}, {}};
    l.sales.push_back(s);
  }
  const qint64 listed = addLocal(QString::fromStdString(kItem), {{"KPStatusID", 10}});
  const qint64 draft = addListing({{"KPStatusID", 10}, {"KivoID", ""}});
  const qint64 unsent = addListing({{"KPStatusID", 10}});
  lwb::State().LastSellerTransactionDate = now().addDays(-2);
  lwb::RefreshAllCheckoutInfo(gmt("2026-03-10 15:00:00"));
  for (qint64 id : {listed, draft, unsent}) {
    EXPECT_EQ(text(id, "KPStatusID"), "10") << id;
    EXPECT_EQ(text(id, "TransactionID"), "") << id;
  }
}

// The mark: never more than 29 calendar days back, never after the window's end, moved
// to the end only by a run that read every page.
TEST_F(FollowupTest, CheckoutWindowAndPages) {
  FakeListing& l = onMarket(kItem);
  for (int i = 0; i < 250; ++i) {
    FakeSale s;
    s.id = "T" + std::to_string(i);
    s.modified = gmt(kModified).addSecs(i);
    s.statusIs = "2";
    s.paymentMethod = "1";
    l.sales.push_back(s);
  }
  const qint64 id = addLocal(QString::fromStdString(kItem), {{"KPStatusID", 10}});
  const QDateTime end = gmt("2026-03-10 15:00:00");

  // The seeded mark of a new database: 29 days back; page 2 fails.
  lwb::State().LastSellerTransactionDate = lwb::ReadStoredDate(settingsRow("DateLastGetSellerTransaction"));
  const QString before = settingsRow("DateLastGetSellerTransaction");
  seller.failPage("GetSellerTransactions", 2, FakeMarketplace::Answer::error(10009, 1));
  lwb::RefreshAllCheckoutInfo(end);
  std::vector<FakeMarketplace::Call> calls = market->calls("GetSellerTransactions");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].element("LastModifiedFrom"), "2026-02-09 16:00:00");
  EXPECT_EQ(calls[0].element("LastModifiedTo"), "2026-03-10 15:00:00");
  EXPECT_EQ(calls[1].element("LastModifiedFrom"), calls[0].element("LastModifiedFrom"));
  EXPECT_EQ(calls[1].element("PageNumber"), "2");
  EXPECT_EQ(text(id, "TransactionID"), "T199");   // page 1 stays applied
  EXPECT_EQ(boxes().size(), 1);
  EXPECT_TRUE(logText().contains("Error #: 10009"));
  EXPECT_EQ(settingsRow("DateLastGetSellerTransaction"), before);

  // The next run asks for the same window again, reads both pages and moves the mark.
  lwb::RefreshAllCheckoutInfo(end);
  calls = market->calls("GetSellerTransactions");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2].element("LastModifiedFrom"), "2026-02-09 16:00:00");
  EXPECT_EQ(text(id, "TransactionID"), "T249");
  EXPECT_EQ(settingsRow("DateLastGetSellerTransaction"), "2026-03-10 11:00:00");
  EXPECT_EQ(lwb::State().LastSellerTransactionDate, now());

  // A mark after the window's end is pulled back to it.
  lwb::State().LastSellerTransactionDate = now().addDays(1);
  lwb::RefreshAllCheckoutInfo(gmt("2026-03-10 14:00:00"));
  calls = market->calls("GetSellerTransactions");
  EXPECT_EQ(calls.back().element("LastModifiedFrom"), "2026-03-10 14:00:00");
  EXPECT_EQ(calls.back().element("LastModifiedTo"), "2026-03-10 14:00:00");
}

// A page whose commit the database refuses is taken back whole and shown: the run stops
// there and its mark stays, so the next run reads the page again and keeps it.
TEST_F(FollowupTest, ACheckoutPageTheDatabaseDoesNotCommitIsToldAndReadAgain) {
  FakeSale s;
  s.id = "T1";
  s.modified = gmt(kModified);
  s.statusIs = "2";
  s.paymentMethod = "1";
  onMarket(kItem).sales.push_back(s);
  const qint64 id = addLocal(QString::fromStdString(kItem), {{"KPStatusID", 10}});
  const QDateTime end = gmt("2026-03-10 15:00:00");
  lwb::State().LastSellerTransactionDate = lwb::ReadStoredDate(settingsRow("DateLastGetSellerTransaction"));
  const QString before = settingsRow("DateLastGetSellerTransaction");
  {
    const auto unhook = qScopeGuard([] { lwb::Database::setFaultHook({}); });
    lwb::Database::setFaultHook([](const QString& sql) -> std::optional<lwb::DbError> {
      if (sql == QStringLiteral("COMMIT")) return lwb::DbError(lwb::DbErrorKind::DiskError, QStringLiteral("disk I/O error"));
      return std::nullopt;
    });
    lwb::RefreshAllCheckoutInfo(end);
  }
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].contains("Error #  3043 ")) << boxes()[0].toStdString();
  EXPECT_EQ(text(id, "TransactionID"), "");
  EXPECT_EQ(text(id, "KPStatusID"), "10");
  EXPECT_EQ(settingsRow("DateLastGetSellerTransaction"), before);
  lwb::RefreshAllCheckoutInfo(end);
  EXPECT_EQ(text(id, "TransactionID"), "T1");
  EXPECT_EQ(settingsRow("DateLastGetSellerTransaction"), "2026-03-10 11:00:00");
}

// Sales pages that say "more follows" for ever (the fake gives up after 50): empty pages
// after the first, or the same page again.  The run ends at the page that shows it, with
// its reason in the activity log, and the mark stays.
TEST_F(FollowupTest, EndlessCheckoutPagesEndTheRunAndTheMarkStays) {
  const qint64 id = addLocal(QString::fromStdString(kItem));
  const QString before = settingsRow("DateLastGetSellerTransaction");
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty pages" : "the same page");
    const size_t asked = market->calls("GetSellerTransactions").size();
    market->on("GetSellerTransactions", [empty](const FakeMarketplace::Call& call) {
      const int page = call.element("PageNumber").toInt();
      const std::string sale = "<Transaction><TransactionId>T1</TransactionId><ItemId>" + kItem +
                               "</ItemId><Checkout><Status><StatusIs>1</StatusIs></Status></Checkout></Transaction>";
      return FakeMarketplace::Answer::xml(
          "<Kivo><GetSellerTransactionsResult><HasMoreTransactions>" + std::string(page < 50 ? "1" : "0") +
          "</HasMoreTransactions><Transactions>" + (empty && page > 1 ? "" : sale) +
          "</Transactions></GetSellerTransactionsResult></Kivo>");
    });
    lwb::RefreshAllCheckoutInfo(gmt("2026-03-10 15:00:00"));
    EXPECT_EQ(market->calls("GetSellerTransactions").size() - asked, 2u);
    EXPECT_TRUE(logText().contains(empty ? "Page 2 of the answer holds nothing" : "Page 2 of the answer repeats page 1."))
        << logText().toStdString();
    EXPECT_EQ(text(id, "TransactionID"), "T1");   // page 1 was taken
    EXPECT_EQ(settingsRow("DateLastGetSellerTransaction"), before);
  }
}

}  // namespace
}  // namespace lwbtest
