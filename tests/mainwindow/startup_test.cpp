// The main window's start-up, its options in shared state and its activation.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest/QTest>

#include "core/state.h"
#include "core/twocolumncombo.h"
#include "editor/listingeditor.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/standins.h"
#include "platform/db.h"

namespace lwbtest {
namespace {

using lwb::State;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class StartupTest : public MainWindowTest {};

// The listing, shared state and settings are all prepared before loadWindow, since the checks are
// about what loading makes of them. The window is never shown here.
TEST_F(StartupTest, OptionsAndCountryShapeTheWindow) {
  // A listing with calculated shipping rates keeps the "Shipping Costs" tab; its own
  // picture placement replaces the one remembered.
  addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Listing 1")},
              {QStringLiteral("PayCondition"), true},
              {QStringLiteral("FlatRate"), false},
              {QStringLiteral("ImageLocation"), QStringLiteral("Right")}});
  State().AllowReservePrice = false;
  State().AllowShippingTerms = false;
  saveSetting(QStringLiteral("Options"), QStringLiteral("OriginZipCode"), QStringLiteral("90210"));
  // The stored "Top" differs from the listing's "Right" on purpose, so the check on the placement
  // box can tell which of the two won.
  saveSetting(QStringLiteral("States"), QStringLiteral("ImgPlacement"), QStringLiteral("Top"));
  lwb::frmItems& w = loadWindow();
  // isHidden is used because it tells whether a widget itself was hidden. isVisible would be false
  // for every widget of a window that has not been shown, and so would prove nothing.
  EXPECT_TRUE(w.editor->txtReserve->isHidden());
  EXPECT_TRUE(w.editor->txtLabels[10]->isHidden());
  EXPECT_TRUE(w.editor->lblCurrSymbol[3]->isHidden());
  EXPECT_TRUE(w.editor->chkPayCondition->isHidden());
  // A hidden tab keeps its index, so the numbers here stay the same whichever tabs are switched
  // off.
  EXPECT_FALSE(w.SSTab1->isTabVisible(2));
  EXPECT_FALSE(w.SSTab1->isTabVisible(5));
  EXPECT_TRUE(w.SSTab1->isTabVisible(3));
  EXPECT_TRUE(w.SSTab1->isTabVisible(4));
  EXPECT_EQ(w.editor->txtOrigZipCode->text(), QStringLiteral("90210"));
  EXPECT_EQ(w.editor->cboImageLocation->currentText(), QStringLiteral("Right"));
  EXPECT_EQ(w.mstrNoImagePath, homePath() + QStringLiteral("/NoPic.jpg"));
  // With 16 entries the last index is 15, so the next check also pins the end of the list.
  EXPECT_EQ(w.editor->cboGiftIcon->count(), 16);
  EXPECT_EQ(w.editor->cboGiftIcon->itemText(15), QStringLiteral("Wedding"));
  // Without the ticker program's folder its menu item is hidden.
  EXPECT_FALSE(w.mnuBidpulse->isVisible());
  // The loading flag must be down again once loading is over.
  EXPECT_FALSE(w.mblnLoading);
}

// The captions carry a price only while the picture service is on. Slot 0 is shown as free and
// slot 5, captioned as picture 6, as $0.15.
TEST_F(StartupTest, PictureSlotCaptionsFollowThePictureService) {
  addListings(1);
  lwb::frmItems& w = loadWindow();   // UseIPIX missing counts as True
  EXPECT_EQ(w.editor->lblPictNum[0]->text(), QStringLiteral("Picture 1 - Free"));
  EXPECT_EQ(w.editor->lblPictNum[5]->text(), QStringLiteral("Picture 6 - $0.15"));
  EXPECT_FALSE(w.editor->Label6->isHidden());
}

TEST_F(StartupTest, PictureSlotCaptionsWithoutThePictureService) {
  addListings(1);
  // The value is stored explicitly, because a missing one counts as True and would bring the
  // prices back.
  saveSetting(QStringLiteral("Options"), QStringLiteral("UseIPIX"), QStringLiteral("False"));
  lwb::frmItems& w = loadWindow();
  EXPECT_EQ(w.editor->lblPictNum[0]->text(), QStringLiteral("Picture 1"));
  EXPECT_EQ(w.editor->lblPictNum[5]->text(), QStringLiteral("Picture 6"));
  EXPECT_TRUE(w.editor->Label6->isHidden());
}

// The first mail setting: stored SMTP host -> how mail is sent.
struct MailCase {
  // A null pointer and an empty string are different cases: null means that the setting is not
  // written at all.
  const char* stored;   // nullptr: missing
  const char* smtpHost;
  // The value UseMAPI must hold after the window has loaded.
  const char* expected;
};
// GoogleTest finds this overload by the type's namespace and uses it to describe a failing case;
// without it the struct would be printed as raw bytes.
void PrintTo(const MailCase& c, std::ostream* os) {
  *os << (c.stored ? c.stored : "missing") << " with host '" << c.smtpHost << "'";
}

class FirstMailSettingTest : public MainWindowTest, public ::testing::WithParamInterface<MailCase> {};

// A missing UseMAPI is filled in while the window loads: "-1" when the SMTP host is empty, "0"
// when there is one, as with "smtp.example". A value already stored, such as "1", is left alone
// even though an empty host would have given "-1".
TEST_P(FirstMailSettingTest, IsWrittenOnceFromTheSmtpHost) {
  addListings(1);
  // Writing nothing for a null pointer keeps the setting truly missing, which is the condition
  // under test.
  if (GetParam().stored) saveSetting(QStringLiteral("Options"), QStringLiteral("UseMAPI"), QString::fromLatin1(GetParam().stored));
  saveSetting(QStringLiteral("Options"), QStringLiteral("RemoteSMTPHost"), QString::fromLatin1(GetParam().smtpHost));
  loadWindow();
  EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("UseMAPI")), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstMailSettingTest,
                         ::testing::Values(MailCase{nullptr, "", "-1"}, MailCase{nullptr, "smtp.example", "0"},
                                           MailCase{"1", "", "1"}),
                         [](const ::testing::TestParamInfo<MailCase>& info) {
                           // Test names must be unique and made of letters, digits or underscores.
                           // The three cases become MissingWithoutHost, MissingWithHost and
                           // Stored1WithoutHost; the host itself is left out because of its dot.
                           const MailCase& c = info.param;
                           return (c.stored ? "Stored" + std::string(c.stored) : std::string("Missing")) +
                                  (*c.smtpHost ? "WithHost" : "WithoutHost");
                         });

// The editor tab to show: stored value -> tab shown and value kept.
struct TabCase {
  // Kept as text, since that is how the setting is stored; shown is the resulting tab index.
  const char* stored;
  int shown;
  const char* kept;
};
void PrintTo(const TabCase& c, std::ostream* os) { *os << "stored " << c.stored; }

class EditorTabTest : public MainWindowTest, public ::testing::WithParamInterface<TabCase> {};

// The cases sit on both sides of the limit: "4" and "5" fall back to tab 1, while "3" and "0" are
// shown as stored. The fallback is also written back, so the setting reads "1" afterwards.
TEST_P(EditorTabTest, AboveThreeIsResetToDetails) {
  addListings(1);
  saveSetting(QStringLiteral("States"), QStringLiteral("AuctionTab"), QString::fromLatin1(GetParam().stored));
  lwb::frmItems& w = loadWindow();
  EXPECT_EQ(w.SSTab1->currentIndex(), GetParam().shown);
  EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("AuctionTab")), QString::fromLatin1(GetParam().kept));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorTabTest,
                         ::testing::Values(TabCase{"5", 1, "1"}, TabCase{"4", 1, "1"}, TabCase{"3", 3, "3"},
                                           TabCase{"0", 0, "0"}),
                         [](const ::testing::TestParamInfo<TabCase>& info) {
                           // The stored value alone tells the cases apart, giving names such as
                           // Stored5, so two cases must not share one.
                           return "Stored" + std::string(info.param.stored);
                         });

// No placement is stored, so the design's size applies: 8715 / 15 = 581 pixels high and at least
// 12195 / 15 = 813 wide. The width has only a lower bound because the editor's pages may need
// more.
TEST_F(StartupTest, PlacementIsRestoredAndDefaultsWithoutAStoredOne) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  // The design's height; its width or the width the editor's pages need.
  EXPECT_EQ(w.frameGeometry().height(), 8715 / 15);
  EXPECT_GE(w.frameGeometry().width(), 12195 / 15);
}

// All four values are stored before loading. They differ from the defaults, so a placement that
// was not read would show up in the checks.
TEST_F(StartupTest, AStoredPlacementIsRestored) {
  addListings(1);
  saveSetting(QStringLiteral("Options"), QStringLiteral("MainFormHeight"), QStringLiteral("600"));
  saveSetting(QStringLiteral("Options"), QStringLiteral("MainFormWidth"), QStringLiteral("900"));
  saveSetting(QStringLiteral("Options"), QStringLiteral("MainFormLeft"), QStringLiteral("30"));
  saveSetting(QStringLiteral("Options"), QStringLiteral("MainFormTop"), QStringLiteral("40"));
  lwb::frmItems& w = loadWindow();
  w.show();
  // The position is only meaningful once the window system has placed the window, so the checks
  // wait for that.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The window's own size; the top left corner of its frame.
  EXPECT_EQ(w.size(), QSize(900, 600));
  EXPECT_EQ(w.pos(), QPoint(30, 40));
}

// The first part checks the defaults that loading the window leaves in shared state. The later
// parts change single settings and call LoadGlobalSettings again, which must be repeatable on a
// window already loaded.
TEST_F(StartupTest, GlobalSettingsTakeTheirDefaultsAndReplaceTheOutdatedFeedbackPage) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  lwb::SharedState& s = State();
  EXPECT_EQ(s.FtpPort, QStringLiteral("21"));
  EXPECT_EQ(s.SmtpPort, QStringLiteral("25"));
  EXPECT_EQ(s.FtpImageDir, QStringLiteral(".\\"));
  EXPECT_TRUE(s.FtpRelativeDir);
  EXPECT_EQ(s.NotePayText, QStringLiteral("Please send check or money order to:"));
  EXPECT_EQ(s.NoteClosing, QStringLiteral("It's been a pleasure doing business with you."));
  // Only the end of each address is compared, so the test does not depend on the host in front of
  // it.
  EXPECT_TRUE(s.KivoListingUrl.endsWith(QStringLiteral("/aw-cgi/KivoISAPI.dll?ViewItem&item=")));
  EXPECT_TRUE(s.KivoSellerReportUrl.endsWith(
      QStringLiteral("/ws/KivoISAPI.dll?MfcISAPICommand=ViewListedItems&rows=0&userid=")));
  EXPECT_TRUE(s.KivoViewFeedbackUrl.endsWith(QStringLiteral("/aw-cgi/KivoISAPI.dll?ViewFeedback&userid=")));
  EXPECT_TRUE(s.SellerUserId.isEmpty());

  // Text that can't be read as a flag must not change the flag, and must not bring back the
  // default either.
  saveSetting(QStringLiteral("Options"), QStringLiteral("UploadRelative"), QStringLiteral("not a flag"));
  saveSetting(QStringLiteral("Options"), QStringLiteral("RemotePort"), QStringLiteral("2121"));
  // The default is true, as checked above. Starting from false makes a kept value distinguishable
  // from a default put back.
  s.FtpRelativeDir = false;
  w.LoadGlobalSettings();
  EXPECT_FALSE(s.FtpRelativeDir);   // kept as it was
  EXPECT_EQ(s.FtpPort, QStringLiteral("2121"));

  const QString outdated = QStringLiteral("https://pages.kivo.example/aw/user-feedback.html");
  // The upper-case form must survive the load, which shows that the outdated address is matched
  // with regard to case.
  saveSetting(QStringLiteral("Options"), QStringLiteral("KivoLeaveFeedback"), outdated.toUpper());
  w.LoadGlobalSettings();
  EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("KivoLeaveFeedback")), outdated.toUpper());
  saveSetting(QStringLiteral("Options"), QStringLiteral("KivoLeaveFeedback"), outdated);
  // The first call replaces the outdated address; the second shows that the replacement is stable
  // when the settings are loaded again.
  w.LoadGlobalSettings();
  w.LoadGlobalSettings();
  EXPECT_TRUE(setting(QStringLiteral("Options"), QStringLiteral("KivoLeaveFeedback"))
                  .endsWith(QStringLiteral("/aw-cgi/KivoISAPI.dll?LeaveFeedbackShow")));
}

// Form_Activate is called directly, so the test needs no shown or active window. Settings are
// changed between calls, because each activation has to apply what is stored at that moment.
TEST_F(StartupTest, ActivationAppliesLinksPictureServiceAndStoreListings) {
  addListing({{"StoreCategory", 2}, {"KPStatusID", 25}, {"ListingType", 7}});
  saveSetting(QStringLiteral("Options"), QStringLiteral("UseStorefront"), QStringLiteral("1"));
  lwb::frmItems& w = loadWindow();
  QComboBox* types = w.editor->SSDBListingType;
  w.Form_Activate();
  EXPECT_EQ(types->count(), 3);
  EXPECT_EQ(types->currentText(), QStringLiteral("Store Item"));
  // Store category 2 is the second entry, hence index 1.
  EXPECT_EQ(w.editor->SSDBComboSFCategories->currentIndex(), 1);
  EXPECT_EQ(w.editor->SSDBComboKPStatus->currentIndex(), 2);   // 25 / 10 - 1 = 1.5 goes to 2

  saveSetting(QStringLiteral("Options"), QStringLiteral("LinkName 1"), QStringLiteral("Carrier"));
  // A name made only of blanks counts as no name, so the second link stays hidden like the tenth,
  // which is never set.
  saveSetting(QStringLiteral("Options"), QStringLiteral("LinkName 2"), QStringLiteral("   "));
  saveSetting(QStringLiteral("Options"), QStringLiteral("UseIPIX"), QStringLiteral("False"));
  saveSetting(QStringLiteral("Options"), QStringLiteral("UseStorefront"), QStringLiteral("0"));
  // Activating twice guards against a change being applied twice: the list must go from 3 rows to
  // 2, not on to 1.
  w.Form_Activate();
  w.Form_Activate();
  EXPECT_TRUE(w.mnuLinks[0]->isVisible());
  EXPECT_EQ(w.mnuLinks[0]->text().remove(u'&'), QStringLiteral("Carrier"));   // with its access key
  EXPECT_FALSE(w.mnuLinks[1]->isVisible());
  EXPECT_FALSE(w.mnuLinks[9]->isVisible());
  // With the picture service off, the seller's own upload commands are available and the service's
  // options box is hidden.
  EXPECT_TRUE(w.Toolbar1Button(QStringLiteral("Upload"))->isVisible());
  EXPECT_TRUE(w.mnuListingRemotely->isVisible());
  EXPECT_TRUE(w.editor->cboIpixOptions->isHidden());
  // Store listings off: the row goes once, a store item shows as an auction.
  EXPECT_EQ(types->count(), 2);
  EXPECT_EQ(types->currentText(), QStringLiteral("Auction"));
  EXPECT_TRUE(w.editor->SSDBComboSFCategories->isHidden());
  saveSetting(QStringLiteral("Options"), QStringLiteral("UseStorefront"), QStringLiteral("1"));
  // The same guard in the other direction: the store row comes back once, giving 3 rows and not 4.
  w.Form_Activate();
  w.Form_Activate();
  EXPECT_EQ(types->count(), 3);
}

// Resend-checkout enabling: pay condition ticked, item number, ended, checkout status.
struct ResendCase {
  bool payCondition;
  const char* kivoId;
  // Subtracted from the current time when the listing is made: 2 gives an end two days ago, and a
  // negative number an end in the future.
  int endedDaysAgo;   // negative: not yet ended
  int status;
  bool enabled;
};
// Used by GoogleTest when it describes a failing case. It names only the pay condition and the
// status, the two fields that vary between the cases.
void PrintTo(const ResendCase& c, std::ostream* os) {
  *os << (c.payCondition ? "terms" : "no terms") << ", status " << c.status;
}

class ResendCheckoutTest : public MainWindowTest, public ::testing::WithParamInterface<ResendCase> {};

// With the pay condition on and the listing ended two days ago, statuses 20 and 40 enable the
// command while 10 and 50 do not. Status 20 with the pay condition off shows that the status alone
// is not enough.
TEST_P(ResendCheckoutTest, FollowsTheEndedListingsCheckoutStatus) {
  const ResendCase& c = GetParam();
  // The flag is written as -1 for true and 0 for false.
  addListing({{"PayCondition", c.payCondition ? -1 : 0},
              {"KivoID", QString::fromLatin1(c.kivoId)},
              {"DateAuctionEnds", QDateTime::currentDateTime().addDays(-c.endedDaysAgo)},
              {"KPStatusID", c.status}});
  lwb::frmItems& w = loadWindow();
  // Start from the opposite state: only the activation decides.
  w.SetCommandEnabled(QStringLiteral("ResendCheckout"), !c.enabled);
  w.Form_Activate();
  // The toolbar button and the menu item are checked separately, since both must follow the same
  // decision.
  EXPECT_EQ(w.Toolbar1Button(QStringLiteral("ResendCheckout"))->isEnabled(), c.enabled);
  EXPECT_EQ(w.mnuActionsResendCheckout->isEnabled(), c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResendCheckoutTest,
                         ::testing::Values(ResendCase{true, "123", 2, 20, true}, ResendCase{true, "123", 2, 40, true},
                                           ResendCase{true, "123", 2, 10, false},
                                           ResendCase{true, "123", 2, 50, false},
                                           ResendCase{false, "123", 2, 20, false}),
                         [](const ::testing::TestParamInfo<ResendCase>& info) {
                           const ResendCase& c = info.param;
                           // The pay condition has to be part of the name: status 20 occurs twice,
                           // as TermsStatus20 and NoTermsStatus20. The explicit std::string is
                           // needed because two plain character pointers can't be joined with +.
                           return (c.payCondition ? "Terms" : "NoTerms") + std::string("Status") + std::to_string(c.status);
                         });

// Unlike the tests that call Form_Activate, this one goes through real window activation. A link
// name stored after the first activation can appear in the menu only if coming back runs the
// activation code again.
TEST_F(StartupTest, ReturningFromAnotherWindowOfTheProgramActivatesTheWindow) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.activateWindow();
  // Gives the first activation time to be handled before the setting changes; otherwise it could
  // pick up the new link itself and the test would prove nothing.
  QTest::qWait(50);
  saveSetting(QStringLiteral("Options"), QStringLiteral("LinkName 3"), QStringLiteral("Tracking"));
  QDialog other;
  other.show();
  other.activateWindow();
  // The main window must really have lost activation first, or activating it later would be no
  // change and cause no event.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  other.close();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_TRUE(w.mnuLinks[2]->isVisible());
}

}  // namespace
}  // namespace lwbtest
