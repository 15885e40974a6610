// The feedback refresh against the seller on the fake marketplace: the kinds written, the
// marker that ends a run, and the entries passed over.
#include <QElapsedTimer>

#include "core/state.h"
#include "followup/feedback.h"
#include "followup_fixture.h"
#include "platform/db.h"

namespace lwbtest {
namespace {

FakeFeedback entry(const std::string& transaction, const std::string& item, const std::string& user,
                   const std::string& type = "Praise") {
  return {transaction, item, user, type, {}};
}

// n entries, newest first: "F<n-1>" ... "F0", each for listing "13<i>" bought by "u<i>".
std::vector<FakeFeedback> entries(int n) {
  std::vector<FakeFeedback> out;
  for (int i = n - 1; i >= 0; --i) {
    const std::string number = std::to_string(i);
    out.push_back(entry("F" + number, std::to_string(130000000000LL + i), "u" + number,
                        i % 3 == 0 ? "Praise" : i % 3 == 1 ? "Neutral" : "Complaint"));
  }
  return out;
}

class FeedbackTest : public FollowupTest {
 protected:
  // The listing of entry i, bought by its commenting user.
  qint64 listingOf(int i) {
    return addLocal(QString::number(130000000000LL + i), {{"BuyerKivoID", QStringLiteral("u%1").arg(i)}});
  }
  std::vector<FakeMarketplace::Call> pages() const {
    std::vector<FakeMarketplace::Call> out;
    for (const FakeMarketplace::Call& call : market->calls("GetFeedback"))
      if (call.element("DetailLevel") == u"1") out.push_back(call);
    return out;
  }
};

TEST_F(FeedbackTest, AllPagesFirstThenUpToTheMarker) {
  seller.feedback = entries(450);
  const qint64 newest = listingOf(449), middle = listingOf(250), oldest = listingOf(0);
  EXPECT_EQ(settingsRow("FBTransID"), "");
  lwb::RefreshFeedback();
  ASSERT_EQ(pages().size(), 3u);
  EXPECT_EQ(pages()[2].element("StartingPage"), "3");
  EXPECT_EQ(text(newest, "FeedbackReceived"), "3");   // 449: a complaint
  EXPECT_EQ(text(middle, "FeedbackReceived"), "2");   // 250: neutral
  EXPECT_EQ(text(oldest, "FeedbackReceived"), "1");
  EXPECT_EQ(settingsRow("FBTransID"), "F449");
  EXPECT_EQ(Last(mainWindow->statusTexts), "Done getting feedback info.");

  // One new entry: the next run handles it and stops at the marker.
  setField(middle, "FeedbackReceived", 0);
  seller.feedback.insert(seller.feedback.begin(), entry("F450", "130000000450", "u450", "Complaint"));
  const qint64 latest = listingOf(450);
  lwb::RefreshFeedback();
  EXPECT_EQ(pages().size(), 4u);
  EXPECT_EQ(text(latest, "FeedbackReceived"), "3");
  EXPECT_EQ(text(middle, "FeedbackReceived"), "0");
  EXPECT_EQ(settingsRow("FBTransID"), "F450");

  // Nothing new: the run stops at once and the marker stays.
  setField(latest, "FeedbackReceived", 0);
  lwb::RefreshFeedback();
  EXPECT_EQ(text(latest, "FeedbackReceived"), "0");
  EXPECT_EQ(settingsRow("FBTransID"), "F450");
}

TEST_F(FeedbackTest, EntriesPassedOverAndMatched) {
  seller.feedback = {
      entry("0", "140000000001", "ann"),                    // no transaction: never the marker
      entry("T5", "0", "bob"),                              // no listing, but the newest with a transaction
      entry("T6", "140000000002", "BUYER-B", "Neutral"),    // the buyer in another letter case
      entry("T7", "140000000003", "zed"),                   // another buyer than the listing's
      entry("T8", "140000000004", "cat", "Rave"),           // a kind of its own
      entry("T9", "140000000005", "dan"),
  };
  seller.feedback[5].edits.omit = {"CommentingUser"};
  const qint64 noTransaction = addLocal("140000000001", {{"BuyerKivoID", "ann"}});
  const qint64 otherCase = addLocal("140000000002", {{"BuyerKivoID", "buyer-b"}});
  const qint64 otherBuyer = addLocal("140000000003", {{"BuyerKivoID", "yan"}});
  const qint64 unknownKind = addLocal("140000000004", {{"BuyerKivoID", "cat"}});
  const qint64 noBuyer = addLocal("140000000005", {{"BuyerKivoID", "dan"}});
  lwb::RefreshFeedback();
  EXPECT_EQ(text(noTransaction, "FeedbackReceived"), "1");
  EXPECT_EQ(text(otherCase, "FeedbackReceived"), "2");
  for (qint64 id : {otherBuyer, unknownKind, noBuyer}) EXPECT_EQ(text(id, "FeedbackReceived"), "0") << id;
  EXPECT_EQ(settingsRow("FBTransID"), "T5");
}

TEST_F(FeedbackTest, NoFeedbackAsksOnlyForTheTotals) {
  lwb::RefreshFeedback();
  EXPECT_EQ(market->calls("GetFeedback").size(), 1u);
  EXPECT_EQ(settingsRow("FBTransID"), "0");
}

// A failing page keeps what came before it, but not the marker: the next run reads the
// pages again.
TEST_F(FeedbackTest, AFailingPageLeavesTheMarker) {
  seller.feedback = entries(250);
  const qint64 onFirst = listingOf(249), onSecond = listingOf(10);
  seller.failPage("GetFeedback", 2, FakeMarketplace::Answer::error(10021, 1));
  lwb::RefreshFeedback();
  EXPECT_EQ(text(onFirst, "FeedbackReceived"), "1");
  EXPECT_EQ(text(onSecond, "FeedbackReceived"), "0");
  EXPECT_EQ(settingsRow("FBTransID"), "0");
  EXPECT_TRUE(logText().contains("The following error occurred while attempting to get the feedback info from Kivo."));
  EXPECT_TRUE(boxes().isEmpty());
  lwb::RefreshFeedback();
  EXPECT_EQ(text(onSecond, "FeedbackReceived"), "2");
  EXPECT_EQ(settingsRow("FBTransID"), "F249");
}

// Totals that cannot be right are refused before any page is asked for; pages with
// nothing after the first, or the same page again, end the run although the totals
// promise more.  Each failure goes to the activity log, and the marker stays.
TEST_F(FeedbackTest, TotalsAndPagesThatCannotBeRightEndTheRun) {
  struct Case {
    const char* positive;
    bool emptyPages;
    size_t pagesAsked;
    const char* reason;
  } cases[] = {
      {"100000", true, 2, "Page 2 of the answer holds nothing"},
      {"100000", false, 2, "Page 2 of the answer repeats page 1."},
      {"400000000000", true, 0, "The totals of the answer give \"400000000000\" as PositiveFeedbackCount."},
      {"1e300", true, 0, "give \"1e300\" as PositiveFeedbackCount"},
      {"-200", true, 0, "give \"-200\" as PositiveFeedbackCount"},
      {"2.5", true, 0, "give \"2.5\" as PositiveFeedbackCount"},
  };
  const qint64 first = listingOf(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.positive);
    setField(first, "FeedbackReceived", 0);
    const size_t asked = pages().size();
    market->on("GetFeedback", [&c](const FakeMarketplace::Call& call) {
      if (call.element("DetailLevel") == u"0")
        return FakeMarketplace::Answer::xml(std::string("<Kivo><Feedback><FeedbackScoreSummary><PositiveFeedbackCount>") +
                                            c.positive + "</PositiveFeedbackCount></FeedbackScoreSummary></Feedback></Kivo>");
      const int page = call.element("StartingPage").toInt();
      const std::string entry =
          "<FeedbackDetailItem><TransactionId>F0</TransactionId><ItemNumber>130000000000</ItemNumber>"
          "<CommentingUser>u0</CommentingUser><CommentType>Praise</CommentType></FeedbackDetailItem>";
      std::string answer = "<Kivo><Feedback><FeedbackDetail>";
      if (!c.emptyPages || page == 1) answer += entry;
      return FakeMarketplace::Answer::xml(answer + "</FeedbackDetail></Feedback></Kivo>");
    });
    QElapsedTimer clock;
    clock.start();
    lwb::RefreshFeedback();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(pages().size() - asked, c.pagesAsked);
    EXPECT_TRUE(logText().contains(QLatin1String(c.reason))) << logText().toStdString();
    EXPECT_EQ(text(first, "FeedbackReceived"), c.pagesAsked > 0 ? "1" : "0");
    EXPECT_EQ(settingsRow("FBTransID"), "0");
  }
  EXPECT_TRUE(boxes().isEmpty());
}

}  // namespace
}  // namespace lwbtest
