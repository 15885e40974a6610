// Leaving feedback for the buyer against the fake marketplace: the request it receives,
// success and failure, the refusals before anything is sent, and the preview dialog.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "aftersale_fixture.h"
#include "core/sharedsecrets.h"
#include "core/state.h"
#include "followup/leavefeedback.h"
#include "marketplace/apierror.h"
#include "support/fake_marketplace.h"
#include "support/keyring.h"

namespace lwbtest {
namespace {

using lwb::frmEndingAuction;
using lwb::frmFeedbackInfo;

class LeaveFeedbackTest : public AfterSaleTest {
 protected:
  void SetUp() override {
    AfterSaleTest::SetUp();
    market.connectProgram();
    market.acceptFeedback("sam_sells", "s3cret & <pass>");
    lwb::SharedState& s = lwb::State();
    s.ApiUserId = QStringLiteral("api-user");
    s.ApiPassword = QStringLiteral("api-pass");
    s.SellerUserId = QStringLiteral("sam_sells");
    s.DefaultFeedbackText = QStringLiteral("Great buyer, isn't \"she\"?");
    putOpt(QStringLiteral("KivoPassword"), QStringLiteral("s3cret & <pass>"));
    putOpt(QStringLiteral("PreviewFeedback"), QStringLiteral("False"));
  }

  frmEndingAuction& windowFor(const QString& buyer, const QString& transaction = QString()) {
    listing = addListing({{"KivoID", "4711"}, {"BuyerKivoID", buyer}, {"TransactionID", transaction}});
    return showWindow(listing);
  }
  std::vector<FakeMarketplace::Call> feedbackCalls() const { return market.calls("LeaveFeedback"); }
  static QStringList elementNames(const std::string& body) {
    QStringList names;
    for (const QString& line : QString::fromStdString(body).split(QStringLiteral("\r\n")))
      names << line.section(u'>', 0, 0).mid(1);
    return names;
  }

  FakeMarketplace market;
  qint64 listing = 0;
};

TEST_F(LeaveFeedbackTest, TheRequestCarriesTheBuyerAndTheCommentIntactAndSuccessIsRecorded) {
  struct Case {
    const char* name;
    QString transaction;
  };
  const QString buyer = QStringLiteral(" b<o>b & ]]> co ");
  size_t sent = 0;
  for (const Case& c : {Case{"with a transaction", "TX-9"}, Case{"without one", ""}}) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    lwb::State().DefaultFeedbackText = QStringLiteral("Great buyer, isn't \"she\"? ]]> <b>");
    frmEndingAuction& w = windowFor(buyer, c.transaction);
    EXPECT_TRUE(w.mnuFeedbackLeave_Click());
    ASSERT_EQ(feedbackCalls().size(), ++sent);
    const FakeMarketplace::Call call = feedbackCalls().back();
    EXPECT_EQ(call.element("ItemId"), QStringLiteral("4711"));
    EXPECT_EQ(call.element("UserId"), QStringLiteral("sam_sells"));
    EXPECT_EQ(call.element("UserPassword"), QStringLiteral("s3cret & <pass>"));
    EXPECT_EQ(call.element("TargetUser"), QStringLiteral("b<o>b & ]]> co"));
    EXPECT_EQ(call.element("CommentType"), QStringLiteral("positive"));
    EXPECT_EQ(call.element("Comment"), QStringLiteral("Great buyer, isnt she? ]]> <b>"));
    EXPECT_EQ(call.element("SiteId"), QStringLiteral("0"));
    EXPECT_FALSE(call.hasElement("RequestPassword"));
    // One element a line, in the call's order.
    QStringList names = {"?xml version='1.0' encoding='utf-8'?", "request", "ErrorLevel", "DetailLevel", "SiteId",
                         "Verb", "ItemId", "TransactionId", "UserId", "UserPassword", "TargetUser", "CommentType",
                         "Comment", "/request"};
    if (c.transaction.isEmpty()) names.removeAll(QStringLiteral("TransactionId"));
    else EXPECT_EQ(call.element("TransactionId"), c.transaction);
    QStringList lines = elementNames(call.body);
    lines.removeAll(QString());   // the account's lines, left out before sending
    EXPECT_EQ(lines, names);
    // The comment stays stripped for the next feedback.
    EXPECT_EQ(lwb::State().DefaultFeedbackText, QStringLiteral("Great buyer, isnt she? ]]> <b>"));
    EXPECT_TRUE(field(listing, "FeedbackComplete").toBool());
    EXPECT_TRUE(w.chkFeedbackComplete->isChecked());
    EXPECT_EQ(boxes(), QStringList{untitled(QStringLiteral("Feedback left successfully."))});
    w.close();
    EXPECT_TRUE(field(listing, "FeedbackComplete").toBool());
  }
}

TEST_F(LeaveFeedbackTest, AFailedCallIsToldAndLoggedAndLeavesTheListingAsItWas) {
  putOpt(QStringLiteral("KivoPassword"), QStringLiteral("wrong"));
  frmEndingAuction& w = windowFor(QStringLiteral("bob"));
  EXPECT_FALSE(w.mnuFeedbackLeave_Click());
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].startsWith(
      untitled(QStringLiteral("The following error occurred while attempting to leave feedback.\nError #: 20\n"))))
      << boxes()[0].toStdString();
  EXPECT_TRUE(boxes()[0].contains(QStringLiteral("Result: Feedback was not left.")));
  EXPECT_FALSE(field(listing, "FeedbackComplete").toBool());
  EXPECT_FALSE(w.chkFeedbackComplete->isChecked());
  QFile log(lwb::LogFilePath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("The following error occurred while attempting to leave feedback.\r\nError #: 20"));
}

// Feedback is left when the call ends with error 0, whatever else the answer holds (an
// answer with nothing more included); only an answer about another listing is refused.
// An item number with blanks, a tab or leading zeros is this listing's.
// The desktop keyring locked again (a screen lock) when feedback is left: the password is
// asked for; with the unlock prompt cancelled nothing is sent and the seller is told why,
// and the program's copy of the password stays as it was (the import window offers it,
// and stores nothing over it); unlocked at the next try, the feedback goes with it.
TEST_F(LeaveFeedbackTest, APasswordTheKeyringDoesNotGiveSendsNothing) {
  DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  putOpt(QStringLiteral("KivoPassword"), QStringLiteral("s3cret & <pass>"));
  lwb::State().SellerPassword = lwb::CopySharedSecret(QStringLiteral("KivoPassword"));
  ASSERT_TRUE(LockKeyring());
  keyring.answerNextPrompt(DesktopKeyring::Answer::Dismiss);

  frmEndingAuction& w = windowFor(QStringLiteral("bob"));
  EXPECT_FALSE(w.mnuFeedbackLeave_Click());
  EXPECT_TRUE(feedbackCalls().empty());
  EXPECT_EQ(boxes(), QStringList{QStringLiteral(
                         "Password not read: The Kivo password could not be read: the keyring is locked: its unlock "
                         "prompt was dismissed or could not be shown.  Nothing was sent: try again, and unlock the "
                         "keyring when it asks.")});
  EXPECT_FALSE(field(listing, "FeedbackComplete").toBool());
  EXPECT_EQ(lwb::State().SellerPassword, QStringLiteral("s3cret & <pass>"));

  clearBoxes();
  GoIdle();
  keyring.answerNextPrompt(DesktopKeyring::Answer::Unlock);
  EXPECT_TRUE(w.mnuFeedbackLeave_Click());
  ASSERT_EQ(feedbackCalls().size(), 1u);
  EXPECT_EQ(feedbackCalls().back().element("UserPassword"), QStringLiteral("s3cret & <pass>"));
  EXPECT_EQ(keyring.secret("kivopassword"), "s3cret & <pass>");
  EXPECT_EQ(keyring.prompts(), 2);
}

TEST_F(LeaveFeedbackTest, OnlyTheErrorNumberAndTheListingNamedDecide) {
  const struct {
    const char* answer;
    bool left;
  } cases[] = {
      {"<Kivo/>", true},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Kivo><KivoTime>2026-03-12 15:00:00</KivoTime></Kivo>", true},
      {"<Kivo><Feedback><ItemId>\t004711 </ItemId></Feedback></Kivo>", true},
      {"<Kivo><Feedback><Status>Success</Status><ItemId>4712</ItemId></Feedback></Kivo>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    clearBoxes();
    frmEndingAuction& w = windowFor(QStringLiteral("bob"));
    market.failNext("LeaveFeedback", FakeMarketplace::Answer::xml(c.answer));
    EXPECT_EQ(w.mnuFeedbackLeave_Click(), c.left);
    EXPECT_EQ(field(listing, "FeedbackComplete").toBool(), c.left);
    EXPECT_EQ(w.chkFeedbackComplete->isChecked(), c.left);
    ASSERT_EQ(boxes().size(), 1);
    if (c.left) {
      EXPECT_EQ(boxes()[0], untitled(QStringLiteral("Feedback left successfully.")));
    } else {
      EXPECT_TRUE(boxes()[0].contains(QStringLiteral("Result: Feedback was not left."))) << boxes()[0].toStdString();
      EXPECT_TRUE(boxes()[0].contains(QStringLiteral("The answer about the listing 4711 is about the listing 4712.")));
    }
    w.close();
  }
}

TEST_F(LeaveFeedbackTest, NoBuyerOrNoCommentSendsNothing) {
  const QString noBids = QStringLiteral(
      "No Bids: This listing received no bids.  You cannot leave feedback for this listing.");
  struct Case {
    const char* buyer;
    const char* comment;
    QString box;   // empty: the feedback goes
  };
  const Case cases[] = {
      {"No Bids", "Thanks", noBids},
      {" --- ", "Thanks", noBids},
      {"   ", "Thanks", noBids},
      {"no bids", "Thanks", {}},
      {"bob", "",
       "No Default Message: You must enter a default feedback message.  You can do this on the \"Automated Entry\" tab "
       "of the Options window (File/Options)."},
      {"bob", "   ",
       "No Default Feedback Message: You do not have a default feedback message entered.  You will have to enter one "
       "on the \"Automated Entry\" tab of the Options window (File/Options) before you can leave feedback."},
  };
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buyer + std::string("|") + c.comment);
    clearBoxes();
    lwb::State().DefaultFeedbackText = QString::fromLatin1(c.comment);
    frmEndingAuction& w = windowFor(QString::fromLatin1(c.buyer));
    EXPECT_EQ(w.mnuFeedbackLeave_Click(), c.box.isEmpty());
    if (!c.box.isEmpty()) {
      EXPECT_EQ(boxes(), QStringList{c.box});
    }
    else ++sent;
    EXPECT_EQ(feedbackCalls().size(), sent);
    w.close();
  }
}

TEST_F(LeaveFeedbackTest, ThePreviewConfirmsOrWithdrawsTheComment) {
  putOpt(QStringLiteral("PreviewFeedback"), QStringLiteral("True"));
  putOpt(QStringLiteral("Feedback"), QStringLiteral("Stored comment"));
  frmEndingAuction& w = windowFor(QStringLiteral("bob"));
  // Cancel with "Do not show me this again." ticked: nothing goes, the choice is kept.
  QStringList opened;
  whenModal([&opened](QWidget* window) {
    auto* preview = qobject_cast<frmFeedbackInfo*>(window);
    ASSERT_NE(preview, nullptr);
    opened << preview->windowTitle() << preview->txtFBMsg->text();
    EXPECT_TRUE(preview->optPositive->isChecked());
    // The marketplace takes 80 characters of a comment: typing stops there.
    preview->txtFBMsg->selectAll();
    QTest::keyClicks(preview->txtFBMsg, QString(85, u'x'));
    EXPECT_EQ(preview->txtFBMsg->text(), QString(80, u'x'));
    preview->chkPreview->setChecked(true);
    preview->cmdCancel->click();
  });
  EXPECT_FALSE(w.mnuFeedbackLeave_Click());
  EXPECT_EQ(opened, (QStringList{"Feedback Info", "Stored comment"}));
  EXPECT_TRUE(feedbackCalls().empty());
  EXPECT_TRUE(lwb::State().FeedbackCancelled);
  EXPECT_EQ(opt(QStringLiteral("PreviewFeedback")), QStringLiteral("False"));
  EXPECT_TRUE(boxes().isEmpty());
  // Shown again (the choice stored in another form of its own): an edited comment,
  // negative; the box left clear writes nothing.
  putOpt(QStringLiteral("PreviewFeedback"), QStringLiteral("1"));
  whenModal([](QWidget* window) {
    auto* preview = static_cast<frmFeedbackInfo*>(window);
    preview->txtFBMsg->setText(QStringLiteral("Paid late"));
    preview->optNegative->setChecked(true);
    preview->cmdSubmit->click();
  });
  EXPECT_TRUE(w.mnuFeedbackLeave_Click());
  ASSERT_EQ(feedbackCalls().size(), 1u);
  EXPECT_EQ(feedbackCalls()[0].element("Comment"), QStringLiteral("Paid late"));
  EXPECT_EQ(feedbackCalls()[0].element("CommentType"), QStringLiteral("negative"));
  EXPECT_EQ(opt(QStringLiteral("PreviewFeedback")), QStringLiteral("1"));
  // The close box withdraws it as Cancel does.
  whenModal([](QWidget* window) { window->close(); });
  EXPECT_FALSE(w.mnuFeedbackLeave_Click());
  EXPECT_EQ(feedbackCalls().size(), 1u);
}

}  // namespace
}  // namespace lwbtest
