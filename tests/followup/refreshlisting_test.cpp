// The refresh of one listing against the seller on the fake marketplace: what each kind
// of listing leaves in its row, the sales window of store and fixed-price listings, and
// the failures.
#include <QLineEdit>
#include <QLocale>

#include "core/sharedsecrets.h"
#include "core/state.h"
#include "followup/refreshcommands.h"
#include "followup/refreshlisting.h"
#include "followup_fixture.h"
#include "platform/db.h"
#include "platform/secrets.h"
#include "support/keyring.h"

namespace lwbtest {
namespace {

const std::string kItem = "110000000001";

// One row of the table test. The expected columns are compared as text, in which 12.00 shows as
// "12" and 2.50 as "2.5"; columns not named there are not checked.
struct RefreshCase {
  const char* name;
  std::function<void(FakeListing&)> market;
  QVariantMap local;                      // the row's columns before
  std::map<QString, QString> expected;    // columns after, as text
  int warnings = 0;                       // several-sold boxes
};

// Cases show by their names in the test list.
void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }

// The row starts with a sale and a status of its own, so that "unchanged" shows.
const QVariantMap kRow = {{"SalePrice", 99.0}, {"BuyerEmail", "old@example.com"}, {"KPStatusID", 10},
                          {"CurrentBidder", "old-bidder"}, {"PayCondition", true}, {"ShippingCost", 7.0},
                          {"InsuranceCost", 8.0}, {"InsuranceOption", "Optional"}, {"CounterStyle", "Hidden"},
                          {"ListingType", 1}, {"BuyerKivoID", "old-id"}};

// The refresh of one listing has rules of its own. For an auction that ended without bids it
// writes only the bidder "---" and keeps SalePrice 99 and status 10, where the refresh of all
// listings writes the price 10 and status 20. A change to one of the two should not be assumed to
// hold for the other.
std::vector<RefreshCase> RefreshCases() {
  // The three prices differ, so that a mix-up of columns shows: 12 belongs in LastPrice, 30 in
  // SnapbuyPrice and 2.5 in MinBid.
  const auto threeBids = [](FakeListing& l) {
    l.bids = {bid("anna", "5.00"), bid("bert", "8.00"), bid("carl", "12.00")};
    l.currentPrice = "12.00";
    l.snapbuyPrice = "30.00";
    l.startPrice = "2.50";
  };
  return {
      {"RunningAuctionWithBids", threeBids, kRow,
       {{"CurrentBidder", "carl@example.com"}, {"BuyerKivoID", "carl"}, {"SnapbuyPrice", "30"}, {"MinBid", "2.5"},
        {"LastPrice", "12"}, {"SalePrice", "99"}, {"BuyerEmail", "old@example.com"}, {"KPStatusID", "10"}}},
      {"EndedAuctionWithBids",
       [=](FakeListing& l) {
         // Only the end moves the sale columns: 12 replaces 99, carl replaces the old buyer and
         // status 10 becomes 20. The running auction in the case before leaves all three alone.
         threeBids(l);
         ended(l);
       },
       kRow, {{"SalePrice", "12"}, {"BuyerEmail", "carl@example.com"}, {"KPStatusID", "20"}}},
      {"EndedAuctionKeepsHigherStatus",
       [=](FakeListing& l) {
         threeBids(l);
         ended(l);
       },
       [] {
         // kRow is constant and shared by the cases, so a lambda called on the spot changes a
         // copy. The status 50 is above the 20 that an ended auction gives and must stay.
         QVariantMap row = kRow;
         row["KPStatusID"] = 50;
         return row;
       }(),
       {{"SalePrice", "12"}, {"KPStatusID", "50"}}},
      {"EndedAuctionWithoutBids", ended, kRow,
       {{"CurrentBidder", "---"}, {"SalePrice", "99"}, {"BuyerEmail", "old@example.com"}, {"KPStatusID", "10"}}},
      {"NotEndedWithoutAllOfTimeLeft",
       [=](FakeListing& l) {
         threeBids(l);
         ended(l);
         // The end is recognised by the time left, and only if its seconds are there too. Without
         // them the listing counts as running: the bidder is written, but the sale price and the
         // status are not.
         l.item.omit = {"TimeLeft/Seconds"};
       },
       kRow, {{"SalePrice", "99"}, {"KPStatusID", "10"}, {"CurrentBidder", "carl@example.com"}}},
      {"FixedPriceOneSold",
       [](FakeListing& l) {
         l.type = "9";
         l.startPrice = "20.00";
         l.currentPrice = "20.00";
         l.sales = {sale("T1", "dora")};
         // With a single sale, BuyerKivoID is the high bidder named by the listing, while the
         // e-mail address comes from the sale. The two names differ here to show which source was
         // used.
         l.item.texts["HighBidder/User/UserId"] = "high-bidder";
       },
       kRow,
       {{"CurrentBidder", "dora@example.com"}, {"BuyerEmail", "dora@example.com"}, {"BuyerKivoID", "high-bidder"},
        {"SalePrice", "20"}, {"SnapbuyPrice", "20"}, {"KPStatusID", "20"}, {"ListingType", "9"}}},
      {"FixedPriceThreeSold",
       [](FakeListing& l) {
         l.type = "9";
         // With several sales the high bidder is passed over and BuyerKivoID is the buyer of the
         // first sale, dora. One box tells of the others.
         l.sales = {sale("T1", "dora"), sale("T2", "emil"), sale("T3", "finn")};
         l.item.texts["HighBidder/User/UserId"] = "high-bidder";
       },
       kRow, {{"CurrentBidder", "dora@example.com"}, {"BuyerKivoID", "dora"}, {"KPStatusID", "20"}}, 1},
      {"StoreItemWithoutSale", [](FakeListing& l) { l.type = "7"; }, kRow,
       {{"SalePrice", "10"}, {"KPStatusID", "20"}, {"CurrentBidder", "old-bidder"}, {"BuyerEmail", ""},
        {"ListingType", "7"}}},
      {"StoreItemWithoutSaleCount",
       [](FakeListing& l) {
         l.type = "7";
         l.sales = {sale("T1", "dora")};
         // The sale is in the list, but without the count it is not taken: CurrentBidder stays and
         // BuyerEmail is emptied, as for a store item that sold nothing.
         l.salesList.omit = {"ReturnedTransactionCountActual"};
       },
       kRow, {{"CurrentBidder", "old-bidder"}, {"BuyerEmail", ""}}},
      {"BuyerWithoutEmail",
       [](FakeListing& l) {
         l.type = "9";
         l.sales = {sale("T1", "gina")};
         // Without an e-mail address the user id takes its place, in CurrentBidder as well as in
         // BuyerEmail.
         l.sales[0].buyerEmail = "";
       },
       kRow, {{"CurrentBidder", "gina"}, {"BuyerEmail", "gina"}}},
      {"ChargesOfTheSale",
       [](FakeListing& l) {
         l.type = "9";
         l.sales = {sale("T1", "dora")};
         // The sale and the listing name different insurance amounts, 3.50 and 1.00, and that of
         // the sale wins. The insurance and shipping columns change here because kRow has
         // PayCondition set.
         l.sales[0].insuranceTotal = "3.50";
         l.sales[0].shippingFee = "6.25";
         l.insuranceFee = "1.00";
         l.insuranceOption = "2";
         l.additionalShipping = "0.75";
       },
       kRow,
       {{"InsuranceCost", "3.5"}, {"ShippingCost", "6.25"}, {"InsuranceOption", "Required"}, {"IPShippingXFee", "0.75"}}},
      {"NoTermsWithoutPayCondition",
       [](FakeListing& l) {
         l.insuranceFee = "1.00";
         l.insuranceOption = "2";
       },
       [] {
         QVariantMap row = kRow;
         // Without PayCondition the insurance terms of the listing are not taken over: 8, 7 and
         // "Optional" stay, although the listing says 1.00 and code 2, which would be "Required".
         row["PayCondition"] = false;
         return row;
       }(),
       {{"InsuranceCost", "8"}, {"ShippingCost", "7"}, {"InsuranceOption", "Optional"}}},
      {"CodesMapped", [](FakeListing& l) { l.counter = "1"; }, kRow,
       {{"CounterStyle", "Tallyhit Style"}, {"InsuranceOption", "Not Offered"}}},
      {"UnknownCodesKeepTheirColumns",
       [](FakeListing& l) {
         // Codes that have no text of their own leave CounterStyle and InsuranceOption as they
         // were. The unknown type 2 ends as 1, the value for an auction.
         l.counter = "7";
         l.insuranceOption = "5";
         l.type = "2";
       },
       kRow, {{"CounterStyle", "Hidden"}, {"InsuranceOption", "Optional"}, {"ListingType", "1"}}},
      {"WithoutTypeAnAuctionKeepingItsType",
       [=](FakeListing& l) {
         threeBids(l);
         l.item.omit = {"ItemProperties/Type"};
       },
       [] {
         QVariantMap row = kRow;
         // The row says 9, yet an answer without a type is handled as an auction: MinBid and the
         // highest bidder are filled in. The column itself keeps its 9.
         row["ListingType"] = 9;
         return row;
       }(),
       {{"ListingType", "9"}, {"MinBid", "2.5"}, {"CurrentBidder", "carl@example.com"}}},
      {"PriceThatIsNoNumber",
       [=](FakeListing& l) {
         threeBids(l);
         ended(l);
         // Neither price column takes a text that is no number, not even the 1 at its start. The
         // rest of the ended auction is still written, so the status is 20 and not the 80 in the
         // text.
         l.currentPrice = "1, KPStatusID=80";
       },
       {{"LastPrice", 4.0}, {"SalePrice", 99.0}, {"KPStatusID", 10}},
       {{"LastPrice", "4"}, {"SalePrice", "99"}, {"KPStatusID", "20"}, {"BuyerEmail", "carl@example.com"}}},
  };
}

class RefreshListingTable : public FollowupTest, public ::testing::WithParamInterface<RefreshCase> {};

// Runs each case through a single refresh by item number, then checks the row, the two results
// handed back, the editor and the boxes.
TEST_P(RefreshListingTable, RowAfterwards) {
  const RefreshCase& c = GetParam();
  c.market(onMarket(kItem));
  const qint64 id = addLocal(QString::fromStdString(kItem), c.local);
  const qint64 other = addListing({{"ShortDescription", "Other"}});
  // The editor starts on another listing and failed starts as true, so that the refresh itself has
  // to change both.
  show(other);
  bool failed = true;
  QDateTime refreshed;
  lwb::RefreshListing(QString::fromStdString(kItem), failed, refreshed);
  EXPECT_FALSE(failed) << logText().toStdString();
  // The time handed back is the marketplace's, whereas LastChecked below holds the local time.
  EXPECT_EQ(refreshed, seller.now);
  for (const auto& [column, value] : c.expected) EXPECT_EQ(text(id, column), value) << column.toStdString();
  EXPECT_EQ(text(id, "LastChecked"), now().toString("yyyy-MM-dd HH:mm:ss"));
  // The editor stands on the refreshed listing.
  EXPECT_EQ(editor.txtID->text().toLongLong(), id);
  const QStringList shown = boxes();
  // A case that names no warnings must show no box at all, so an unexpected message fails it even
  // if the row is right.
  EXPECT_EQ(shown.size(), c.warnings) << shown.join(u'\n').toStdString();
  if (c.warnings) {
    EXPECT_TRUE(shown.first().endsWith(": Your Store Item listing: " + QString::fromStdString(kItem) +
                                       " had more than 1 item sold.  Lotwise Basic can only record the first buyer.  "
                                       "You must contact the additional buyers yourself.\n\n"))
        << shown.first().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Followup, RefreshListingTable, ::testing::ValuesIn(RefreshCases()),
                         [](const ::testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

TEST_F(FollowupTest, RefreshWritesLocalTimesAndOnlyTheFirstRowOfTheItemNumber) {
  FakeListing& l = onMarket(kItem);
  l.start = gmt("2026-03-08 06:30:00");   // the night daylight saving began
  // In New York 06:30 UTC is 01:30 on March 8, five hours behind, but 02:30 on March 15, four
  // hours behind. Each time needs the offset of its own date, not that of today.
  l.end = gmt("2026-03-15 06:30:00");
  l.title = "Brass lamp, polished";
  const qint64 first = addLocal(QString::fromStdString(kItem));
  const qint64 second = addLocal(QString::fromStdString(kItem), {{"ShortDescription", "Second row"}});
  // The editor stands on the second row, but the item number decides, and the first row that holds
  // it is refreshed. The refresh of all listings, by contrast, changes both rows.
  show(second);
  bool failed = false;
  QDateTime refreshed;
  lwb::RefreshListing(QString::fromStdString(kItem), failed, refreshed);
  EXPECT_EQ(text(first, "DateAuctionStarted"), "2026-03-08 01:30:00");   // still standard time
  EXPECT_EQ(text(first, "DateAuctionEnds"), "2026-03-15 02:30:00");      // daylight time
  EXPECT_EQ(text(first, "ShortDescription"), "Brass lamp, polished");
  EXPECT_EQ(text(second, "ShortDescription"), "Second row");
  EXPECT_EQ(text(second, "LastChecked"), "");
}

// The window of a store or fixed-price listing's sales: from its start, but never more
// than 27 days back (New York was on standard time then), to two days ahead.
TEST_F(FollowupTest, SalesWindowStartsAtMostTwentySevenDaysBack) {
  for (const auto& [item, daysAgo, from] : {std::tuple{"110000000003", 3, "2026-03-07 15:00:00"},
                                            {"110000000040", 40, "2026-02-11 16:00:00"}}) {
    FakeListing& l = onMarket(item);
    l.type = "7";
    // The start is given in UTC: three days before March 10, 15:00, is March 7, 15:00, and is used
    // as it is. At 40 days the limit takes over; it is counted in local time, February 11, 11:00,
    // and so becomes 16:00 UTC.
    l.start = now().toUTC().addDays(-daysAgo);
    addLocal(QLatin1String(item));
    bool failed = false;
    QDateTime refreshed;
    lwb::RefreshListing(QLatin1String(item), failed, refreshed);
    const std::vector<FakeMarketplace::Call> calls = market->calls("GetItemTransactions");
    ASSERT_FALSE(calls.empty());
    // The calls of both rounds are kept, so the last one belongs to the listing of this round.
    EXPECT_EQ(calls.back().element("ItemId"), QLatin1String(item));
    EXPECT_EQ(calls.back().element("LastModifiedFrom"), QLatin1String(from)) << daysAgo;
    EXPECT_EQ(calls.back().element("LastModifiedTo"), "2026-03-12 15:00:00");
  }
}

TEST_F(FollowupTest, RefreshFailures) {
  onMarket(kItem).type = "9";
  seller.listing(kItem)->sales = {sale("T1", "dora")};
  const qint64 id = addLocal(QString::fromStdString(kItem), {{"CurrentBidder", "old-bidder"}});
  const qint64 other = addListing({{"ShortDescription", "Other"}});
  show(other);
  // The row is changed without the editor knowing. It can show "Stored since" only by reading the
  // row again, which the refresh must bring about even if it fails at once.
  lwb::State().AppDatabase->execute("UPDATE Items SET ShortDescription = 'Stored since' WHERE ID = ?", {other});
  const QDateTime before = gmt("2026-01-01 00:00:00");

  // No account: nothing asked, one log entry.
  lwb::State().ApiPassword = QStringLiteral(" ");
  bool failed = false;
  QDateTime refreshed = before;
  // A blank password counts as none and is noticed before any request. On such a failure the
  // caller's time is left as it was, here January 1.
  lwb::RefreshListing(QString::fromStdString(kItem), failed, refreshed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(refreshed, before);
  EXPECT_TRUE(market->calls().empty());
  EXPECT_TRUE(logText().contains("Summary: The Kivo Password has not been specified.")) << logText().toStdString();
  EXPECT_TRUE(logText().contains("Solution: Enter an Kivo Password on the \"Automated Entry\" tab under File/Options."));
  EXPECT_EQ(editor.txtShortDescription->text(), "Stored since");   // the editor shows its row again
  // The password is put back, or the failures below would all end at the same check.
  lwb::State().ApiPassword = QStringLiteral("Pw-7d41-secret");

  // The listing request fails: nothing written.
  market->failNext("GetItem", FakeMarketplace::Answer::error(10007, 1));
  // The time from January is still in refreshed, so this shows that a failed listing request does
  // not touch it either. The error goes to the log and not into a box.
  lwb::RefreshListing(QString::fromStdString(kItem), failed, refreshed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(refreshed, before);
  EXPECT_EQ(text(id, "LastChecked"), "");
  EXPECT_TRUE(logText().contains("Error #: 10007"));
  EXPECT_TRUE(boxes().isEmpty());

  // The sales request fails: the listing is still refreshed, without a buyer.
  market->failNext("GetItemTransactions", FakeMarketplace::Answer::error(10008, 1));
  // A failure in part: failed is true because of the sales, yet the row is written and the time is
  // set. The status goes to 20 without a buyer and the old bidder stays. A caller must not take
  // failed to mean that nothing changed.
  lwb::RefreshListing(QString::fromStdString(kItem), failed, refreshed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(refreshed, seller.now);
  EXPECT_EQ(text(id, "CurrentBidder"), "old-bidder");
  EXPECT_EQ(text(id, "KPStatusID"), "20");
  EXPECT_TRUE(logText().contains("The following error occurred while attempting to get the transaction history for item: " +
                                 QString::fromStdString(kItem)));

  // No row holds the item number.
  onMarket("110000000009");
  // The marketplace knows this listing, so the failure is a local one: there is no row to write
  // to. The caller learns it from failed, without a box.
  lwb::RefreshListing(QStringLiteral("110000000009"), failed, refreshed);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(boxes().isEmpty());
}

// The seller's password that the desktop keyring, locked since its daemon started, kept
// from the start: a refresh asks for it; with the prompt cancelled nothing is sent and the
// log names the keyring's reason, not a missing password; unlocked, the refresh goes on.
TEST_F(FollowupTest, APasswordTheKeyringKeptFromTheStartIsNotAMissingOne) {
  using Answer = DesktopKeyring::Answer;
  DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  onMarket(kItem);
  addLocal(QString::fromStdString(kItem));
  lwb::SharedState& s = lwb::State();
  setOption("KivoPassword", s.ApiPassword);
  // A copy is needed, because s refers to the shared state, whose ApiPassword is empty after the
  // next steps. The copy is compared with the token request at the end.
  const QString password = s.ApiPassword;
  // The order matters: the password has to be in the keyring before the restart locks it, and only
  // then is its reading put off, which leaves ApiPassword empty.
  ASSERT_TRUE(keyring.restartLocked());
  lwb::DeferSharedSecret(QStringLiteral("KivoPassword"));   // as the start notes it
  ASSERT_EQ(s.ApiPassword, QString());

  bool failed = false;
  QDateTime refreshed;
  // The answer is set before the refresh, since the prompt comes up while the refresh is running.
  keyring.answerNextPrompt(Answer::Dismiss);
  GoIdle();
  lwb::RefreshListing(QString::fromStdString(kItem), failed, refreshed);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(market->calls().empty());
  EXPECT_TRUE(logText().contains("Summary: The Kivo password could not be read: the keyring is locked: its unlock "
                                 "prompt was dismissed or could not be shown."))
      << logText().toStdString();
  EXPECT_FALSE(logText().contains("has not been specified"));

  keyring.answerNextPrompt(Answer::Unlock);
  GoIdle();
  // A dismissed prompt is not final: the next refresh asks again, and this time the keyring opens.
  lwb::RefreshListing(QString::fromStdString(kItem), failed, refreshed);
  EXPECT_FALSE(failed);
  ASSERT_FALSE(market->calls("GetToken").empty());
  // ApiPassword was empty when the refreshes began, so the right password in the token request
  // shows that it was read from the unlocked keyring.
  EXPECT_EQ(market->calls("GetToken")[0].element("RequestPassword"), password);
}

// A GetItem answer about another listing (999999999999 for 110000000001), or one that
// names none, is written nowhere; sales of another listing give this one no buyer.
TEST_F(FollowupTest, AnswersAboutAnotherListingAreWrittenNowhere) {
  FakeListing& l = onMarket(kItem);
  l.title = "Someone else's car";
  l.currentPrice = "9999.00";
  // The title, the price and the end of this listing all differ from the local row, so even one
  // column taken from a refused answer would show.
  ended(l);
  const QVariantMap before = {{"ShortDescription", "Brass lamp"}, {"LastPrice", 4.0}, {"KPStatusID", 10},
                              {"DateAuctionEnds", QDateTime(QDate(2026, 3, 20), QTime(12, 0))}};
  const qint64 id = addLocal(QString::fromStdString(kItem), before);
  const QDateTime earlier = gmt("2026-01-01 00:00:00");
  // The first round answers with a wrong item number, the second with none. The wrong number is
  // still set in the second round, but leaving the element out goes first.
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "another item number" : "no item number");
    if (named) l.item.texts["Id"] = "999999999999";
    else l.item.omit.insert("Id");
    bool failed = false;
    QDateTime refreshed = earlier;
    lwb::RefreshListing(QString::fromStdString(kItem), failed, refreshed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(refreshed, earlier);
    for (const auto& [column, value] : {std::pair{"ShortDescription", "Brass lamp"}, {"LastPrice", "4"},
                                        {"KPStatusID", "10"}, {"DateAuctionEnds", "2026-03-20 12:00:00"},
                                        {"LastChecked", ""}})
      EXPECT_EQ(text(id, column), value) << column;
    EXPECT_TRUE(logText().contains(named ? "The answer about the listing 110000000001 is about the listing 999999999999."
                                         : "The answer about the listing 110000000001 does not name it"))
        << logText().toStdString();
  }

  // A fixed-price listing whose sales answer is about another listing: the listing itself
  // is refreshed, its buyer stays.
  l.item = {};
  // With the overrides cleared above, the listing names itself again. Its title is now a proper
  // value, and finding it in ShortDescription shows that the listing part was written.
  l.type = "9";
  l.sales = {sale("T1", "dora")};
  // The prepared answer need not be an error. This one is well formed and counts one sale; only
  // its ItemId does not fit the listing asked about.
  market->failNext("GetItemTransactions",
                   FakeMarketplace::Answer::xml(
                       "<Kivo><GetItemTransactionsResult><ReturnedTransactionCountActual>1</ReturnedTransactionCountActual>"
                       "<Transactions><Transaction><TransactionId>T9</TransactionId><ItemId>999999999999</ItemId>"
                       "<Buyer><User><Email>mallory@example.com</Email><UserId>mallory</UserId></User></Buyer>"
                       "</Transaction></Transactions></GetItemTransactionsResult></Kivo>"));
  bool failed = false;
  QDateTime refreshed;
  lwb::RefreshListing(QString::fromStdString(kItem), failed, refreshed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(text(id, "ShortDescription"), "Someone else's car");
  EXPECT_NE(text(id, "CurrentBidder"), "mallory@example.com");
  EXPECT_NE(text(id, "BuyerEmail"), "mallory@example.com");
  EXPECT_EQ(market->calls("GetItemTransactions").size(), 1u);   // no details of that sale asked for
  EXPECT_TRUE(boxes().isEmpty());
}

// An item number typed into the editor with a leading zero and a blank is the listing the
// marketplace names without them: the refresh takes its answer.
TEST_F(FollowupTest, AnItemNumberTypedWithALeadingZeroIsRefreshed) {
  // The fake holds the listing under the number with the zero but answers with the one without it.
  // Compared letter by letter, that answer would be refused as one about another listing.
  FakeListing& l = onMarket("0" + kItem);
  l.item.texts["Id"] = kItem;
  l.title = "Brass lamp, polished";
  const qint64 id = addListing({{"ShortDescription", "Brass lamp"}});
  show(id);
  // The number is put into the editor only; the row was added without one. The command on the
  // selected row has to work from this text and cope with the blanks around it.
  editor.txtKivoID->setText(QString::fromStdString(" 0" + kItem + " "));
  mainWindow->selected = {id};
  lwb::RefreshSelectedListings();
  EXPECT_EQ(market->calls("GetItem").size(), 1u);
  EXPECT_EQ(text(id, "ShortDescription"), "Brass lamp, polished");
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
  EXPECT_EQ(logText(), "");
}

// Numbers of answers are read the same way whatever the seller's locale.
TEST_F(FollowupTest, AnswerNumbersInACommaLocale) {
  // In German the comma is the decimal sign and the point groups thousands, so "1234.50" and
  // "0.99" would not be read correctly by the default locale. setDefault applies to the whole
  // process, and with it to the code under test.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  FakeListing& l = onMarket(kItem);
  l.currentPrice = "1234.50";
  l.startPrice = "0.99";
  const qint64 id = addLocal(QString::fromStdString(kItem));
  bool failed = false;
  QDateTime refreshed;
  lwb::RefreshListing(QString::fromStdString(kItem), failed, refreshed);
  EXPECT_DOUBLE_EQ(field(id, "LastPrice").toDouble(), 1234.5);
  EXPECT_DOUBLE_EQ(field(id, "MinBid").toDouble(), 0.99);
}

}  // namespace
}  // namespace lwbtest
