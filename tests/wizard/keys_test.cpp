// The wizard worked from the keyboard: Tab moves through every box, typing over an
// amount replaces it, and leaving a box formats or refuses what it holds.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <functional>

#include "core/twocolumncombo.h"
#include "platform/settings.h"
#include "wizard/wizard_fixture.h"

namespace lwbtest {
namespace {

using lwb::frmWizard;

// Keys and clicks go to a live frmWizard, and the tests then compare three results: the text in
// the boxes, the titles of the messages shown and the settings written by Next or Finish. type()
// and press() name no widget, so a test first brings the focus to a box with tabTo() or a click,
// or relies on the field a step starts on. A change of tab order or of a step's first field
// therefore sends later keys to the wrong place.
class KeysTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    // The site, region, country and state lists are filled from this file; without its rows the
    // single letters typed in the full walk would have nothing to select.
    makeListDatabase(listDatabasePath());
  }

  // Next, pressed from the keyboard.
  void nextByKeyboard() {
    // Moving the focus to the button first makes the current box handle being left before the step
    // changes. Space then presses the focused button, whereas Enter would work from inside a field
    // through the default button.
    tabTo(wizard().cmdNav[3]);
    press(Qt::Key_Space);
  }
};

TEST_F(KeysTest, NumberBoxesTypedOverAndLeft) {
  // How the seller comes into a box.
  const auto tabIn = [](QLineEdit* box) { tabTo(box); };
  // A click puts the cursor into the text, yet the cases expect typing to replace the whole
  // amount: 1.00 is stored, the box is clicked, 5.00 is typed, and 5.00 results. Events are
  // processed so that anything queued by the click has run before the first key.
  const auto clickIn = [](QLineEdit* box) {
    QTest::mouseClick(box, Qt::LeftButton);
    QApplication::processEvents();
  };
  const QList<QPair<QString, QString>> actualRate = {{"PayCondition", "1"}, {"FlatRate", "False"}};
  // The stored 1.00 is what a refused entry must fall back to, so it differs from the 0.00 that an
  // emptied box gives.
  const QList<QPair<QString, QString>> flatRate = {{"PayCondition", "1"}, {"DefShipCost", "1.00"}};
  // The text shown and the text stored are separate columns because they can differ: a refused
  // handling fee shows "0" but is stored as "0.00".
  const struct {
    const char* name;
    QList<QPair<QString, QString>> before;   // stored Options
    int step;
    const char* box;
    std::function<void(QLineEdit*)> enter;
    std::function<void()> keys;
    const char* shown;    // after Tab out
    const char* key;      // the Options key Next writes
    const char* stored;
    QStringList titles;   // message boxes
  } cases[] = {
      {"Tab in and type over", flatRate, 18, "txtShipCostDef", tabIn, [] { type("4.5"); }, "4.50", "DefShipCost", "4.50", {}},
      {"typing after a click", flatRate, 18, "txtShipCostDef", clickIn, [] { type("5.00"); }, "5.00", "DefShipCost", "5.00", {}},
      {"Ctrl+A, then typing", flatRate, 18, "txtShipCostDef", tabIn,
       [] {
         // End drops the selection that Tab made, so Ctrl+A alone is responsible for 7 replacing
         // 1.00.
         press(Qt::Key_End);
         press(Qt::Key_A, Qt::ControlModifier);
         type("7");
       },
       "7.00", "DefShipCost", "7.00", {}},
      {"Backspace empties it", flatRate, 18, "txtShipCostDef", tabIn, [] { press(Qt::Key_Backspace); }, "0.00",
       "DefShipCost", "0.00", {}},
      {"a second point is typed, and the amount refused", flatRate, 18, "txtShipCostDef", tabIn, [] { type("1.2.5"); },
       "1.00", "DefShipCost", "1.00", {"Invalid Amount Entered"}},
      {"typed into the amount after its point", flatRate, 18, "txtShipCostDef", tabIn,
       [] {
         // With the cursor behind 1.00 the keys would make 1.00450, which has too many decimals;
         // leaving the box brings back 1.00 with one message.
         press(Qt::Key_End);
         type("450");
       },
       "1.00", "DefShipCost", "1.00", {"Invalid Amount Entered"}},
      {"pasted text that is no amount", flatRate, 18, "txtShipCostDef", tabIn,
       [] {
         // Pasting puts in the whole text at once instead of key by key, so the three decimals are
         // caught on leaving the box.
         QApplication::clipboard()->setText("12.345");
         press(Qt::Key_V, Qt::ControlModifier);
       },
       "1.00", "DefShipCost", "1.00", {"Invalid Amount Entered"}},
      {"pasted amount", flatRate, 18, "txtShipCostDef", tabIn,
       [] {
         QApplication::clipboard()->setText("3.5");
         press(Qt::Key_V, Qt::ControlModifier);
       },
       "3.50", "DefShipCost", "3.50", {}},
      {"minimum bid", {}, 14, "txtMinBidDef", clickIn, [] { type("2.5"); }, "2.50", "DefaultMinimumBid", "2.50", {}},
      {"handling fee", actualRate, 18, "txtPackHandlingFee", clickIn, [] { type("12.5"); }, "12.50", "HandlingFee", "12.50", {}},
      {"handling fee with three decimals", actualRate, 18, "txtPackHandlingFee", tabIn, [] { type("1.005"); }, "0",
       "HandlingFee", "0.00", {"Invalid Amount Entered"}},
      {"ounces", actualRate, 18, "txtWeightOz", tabIn, [] { type("a5"); }, "5", "WeightOz", "5", {}},
      {"ounces with a point: kept, and the text refused", actualRate, 18, "txtWeightOz", tabIn, [] { type("5."); },
       "0", "WeightOz", "0", {"Invalid Number Entered"}},
      {"zip code", actualRate, 18, "txtOrigZipCode", clickIn, [] { type("02101"); }, "02101", "OriginZipCode", "02101", {}},
      {"sales tax", {}, 5, "txtSalesTaxPerc", tabIn, [] { type("7.25"); }, "7.25", "SalesTaxPercent", "7.25", {}},
      {"FTP port", {}, 4, "txtRemotePort", clickIn, [] { type("2121"); }, "2121", "RemotePort", "2121", {}},
      {"mail server port", {{"UseMAPI", "0"}, {"RemoteSMTPHost", "smtp.example.com"}}, 15, "txtRemoteSMTPPort", tabIn,
       [] { type("587"); }, "587", "RemoteSMTPPort", "587", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stores are renewed for each case and the case's options saved before start(), so that no
    // amount written by an earlier case is read back here.
    freshStores();
    for (const auto& [key, value] : c.before) lwb::SaveSetting("Lotwise Basic", "Options", key, value);
    frmWizard& w = start();
    // Direction::None opens the step directly, without walking through the ones before it.
    w.SetStep(c.step, lwb::Direction::None);
    // The lookup goes by object name, which lets one table serve boxes of different steps; a
    // renamed box stops the test at the null check.
    auto* box = w.findChild<QLineEdit*>(c.box);
    ASSERT_NE(box, nullptr);
    c.enter(box);
    // If the focus were elsewhere, the keys would change another field and the checks below would
    // say nothing about this one.
    ASSERT_EQ(QApplication::focusWidget(), box);
    c.keys();
    press(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), box);   // Tab left the box
    EXPECT_EQ(box->text(), c.shown);
    // Compared before next(), so the titles belong to typing in and leaving the box, not to
    // leaving the step.
    EXPECT_EQ(shownTitles(), c.titles);
    next();
    EXPECT_NE(w.CurrentStep, c.step);
    EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", c.key), c.stored);
  }
}

// Each step starts with the focus on one of its fields (a step without fields on its
// default button), and Enter goes on: Next, on the last step Finish.
TEST_F(KeysTest, EnterGoesOnFromEveryStepsFirstField) {
  frmWizard& w = start();
  QList<int> steps;
  // Finish hides the wizard and ends the loop; the limit of 25 stops a walk that circles between
  // steps, and is above the 18 steps expected.
  for (int i = 0; i < 25 && w.isVisible(); ++i) {
    // Kept as a copy because Enter changes CurrentStep, and the check at the end of the loop needs
    // the old number.
    const int step = w.CurrentStep;
    SCOPED_TRACE(step);
    steps << step;
    QWidget* focus = QApplication::focusWidget();
    // The last step has its own default button, cmdNav[4]; everywhere before it Enter must work
    // cmdNav[3].
    QPushButton* go = step == lwb::kStepCount - 1 ? w.cmdNav[4] : w.cmdNav[3];
    EXPECT_TRUE(go->isDefault());
    EXPECT_TRUE(focus == go || w.fraStep[step]->isAncestorOf(focus))
        << (focus ? focus->objectName().toStdString() : "none");
    if (step == 2) type("Springfield");   // the location the step asks for
    // Past the boxes of several lines, where Enter begins a new line.
    for (int tabs = 0; tabs < 3 && qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()); ++tabs)
      press(Qt::Key_Tab);
    press(Qt::Key_Return);
    // A hidden wizard counts as going on, since Finish closes it and need not change CurrentStep.
    ASSERT_TRUE(!w.isVisible() || w.CurrentStep != step) << "Enter did not go on";
  }
  EXPECT_FALSE(w.isVisible());
  // Steps 4, 7, 17 and 20 are passed over with first-run settings. Step 4 appears in the full
  // keyboard walk, once own FTP space is chosen in step 3.
  EXPECT_EQ(steps, (QList<int>{0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 21}));
  EXPECT_EQ(shownTitles(), QStringList());
}

// Every step by the keyboard alone, with the choices of the golden run that sets the same
// fields from code: the same settings come out.
TEST_F(KeysTest, KeyboardWalkThroughEveryStep) {
  // Set before the wizard starts, so that it is there to be detected when the mail step is left.
  proxy->enable = 1;
  proxy->server = "proxy.example.net:3128";
  frmWizard& w = start();
  nextByKeyboard();
  ASSERT_EQ(w.CurrentStep, 1);
  // The blanks are typed along with the ID; the golden file compared at the end decides what must
  // be stored for them.
  type(" seller@example.com ");
  press(Qt::Key_Tab);
  type("s3cret");
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 2);
  type("Boston, MA");
  tabTo(w.ssdbcomboSites);
  type("C");
  tabTo(w.SSDBComboRegions);
  // Regions depend on the site: Toronto is listed for Canada but not for US, so the site has to be
  // chosen first.
  type("T");
  tabTo(w.SSDBComboCountries);
  type("C");
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 3);
  tabTo(w.optIpix[0]);
  // Tab stops at the checked button of a group and an arrow key moves the choice on. Step 4
  // follows only because of this change.
  press(Qt::Key_Down);   // own FTP space
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 4);
  type(" ftpuser ");
  press(Qt::Key_Tab);
  type("ftp-pw");
  press(Qt::Key_Tab);
  type("ftp.example.com");
  press(Qt::Key_Tab);
  type("2121");
  tabTo(w.txtImageLoc);
  type("http://www.example.com/pics");
  press(Qt::Key_Tab);
  type("/pics");
  tabTo(w.optUploadRelative[0]);
  press(Qt::Key_Right);   // absolute
  tabTo(w.chkPassive);
  press(Qt::Key_Space);
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 5);
  type("C");   // the state list has the focus
  press(Qt::Key_Tab);
  type("7.25");
  press(Qt::Key_Tab);
  press(Qt::Key_Space);   // sales tax on shipping
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 6);
  tabTo(w.chkFundraAccepted);
  press(Qt::Key_Space);   // the address is proposed from the user ID
  tabTo(w.chkPayment[0]);
  press(Qt::Key_Space);
  tabTo(w.chkPayment[4]);
  press(Qt::Key_Space);
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 8);
  tabTo(w.chkShipping[0]);
  press(Qt::Key_Space);
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 9);
  tabTo(w.optHomeCountry);
  // Each Down checks the next button of the group, so two of them move the choice from the first
  // option to the third.
  press(Qt::Key_Down);
  press(Qt::Key_Down);   // home country and the following
  tabTo(w.chkOtherCountries[0]);
  press(Qt::Key_Space);
  tabTo(w.chkOtherCountries[1]);
  press(Qt::Key_Space);
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 10);
  type("sales@example.com");
  press(Qt::Key_Tab);
  type("reply@example.com");
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 11);
  type("Jane Seller");
  press(Qt::Key_Tab);
  type("1 Main St");
  press(Qt::Key_Tab);
  type("Boston, MA 02101");
  tabTo(w.txtSignature);
  // Tabbing into a box of several lines selects nothing, unlike a QLineEdit, so without Ctrl+A the
  // new text would be added to what the box holds.
  press(Qt::Key_A, Qt::ControlModifier);
  type("Jane");
  // Return starts a second line here instead of going to the next step.
  press(Qt::Key_Return);
  type("Seller");
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 12);
  tabTo(w.txtClosing);
  press(Qt::Key_A, Qt::ControlModifier);
  type("Thanks!");
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 13);
  type("Great buyer!");
  tabTo(w.chkPreviewFeedback);
  press(Qt::Key_Space);
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 14);
  type("9.99");
  tabTo(w.comboLength);
  // Both 1 and 10 are in this list, so the two keys must be taken together as one entry.
  type("10");
  tabTo(w.chkBold);
  press(Qt::Key_Space);
  tabTo(w.chkGallery);
  press(Qt::Key_Space);
  tabTo(w.chkGiftServices);
  press(Qt::Key_Space);
  tabTo(w.chkGiftWrap);
  press(Qt::Key_Space);
  tabTo(w.txtSubtitle);
  type("New in box");
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 15);
  tabTo(w.optMAPI);
  press(Qt::Key_Down);   // built-in sending
  tabTo(w.txtRemoteSMTPHost);
  type("smtp.example.com");
  press(Qt::Key_Tab);
  press(Qt::Key_Backspace);   // an empty port becomes 25
  tabTo(w.chkAuthentication);
  press(Qt::Key_Space);
  tabTo(w.txtAuthUserName);
  type("jane");
  press(Qt::Key_Tab);
  type("mail-pw");
  // Queued before Next is pressed, because the question comes up while the step is being left.
  lwb::DialogService::instance().queueAnswer(lwb::vbYes);   // the detected proxy: use it
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 16);
  // Server and port arrive as one text, proxy.example.net:3128, and only the part before the colon
  // belongs in this box.
  EXPECT_EQ(w.txtProxyServer->text(), "proxy.example.net");
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 18);
  tabTo(w.chkPayCondition);
  press(Qt::Key_Space);
  tabTo(w.txtShipCostDef);
  type("4.5");
  press(Qt::Key_Tab);
  type("1.25");
  press(Qt::Key_Tab);
  // The next key, R, makes sense only in the insurance list, so two Tabs must have led exactly
  // there.
  ASSERT_EQ(QApplication::focusWidget(), w.cboInsOpt);
  type("R");
  press(Qt::Key_Tab);
  type("2");
  press(Qt::Key_Tab);
  type("Returns within 14 days.");
  tabTo(w.chkShippingDiscount);
  press(Qt::Key_Space);
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 19);
  tabTo(w.chkUseStorefront);
  press(Qt::Key_Space);
  tabTo(w.SSDBListingType);
  type("S");
  nextByKeyboard();

  ASSERT_EQ(w.CurrentStep, 21);
  tabTo(w.cmdNav[4]);
  press(Qt::Key_Space);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(shownTitles(), QStringList{"Proxy Detected"});
  // The whole snapshot is compared, so a key that landed in a wrong field anywhere in the walk
  // shows up here.
  EXPECT_EQ(settingsSnapshot("Lotwise Basic"), golden("own-ftp-mail-proxy-store.txt"));
}

// Under German and French settings the amounts show the decimal comma, take it as typed,
// and are stored with a point, whatever the locale; a stored amount of an older settings
// file, in the locale's text, reads as its amount.
TEST_F(KeysTest, AmountsShowTheLocalesSeparatorAndAreStoredWithAPoint) {
  // The default locale belongs to the whole process; left at French, later tests expecting 4.50
  // would see 4,50. The guard restores it however the test ends.
  const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
  for (const char* locale : {"de_DE", "fr_FR"}) {
    SCOPED_TRACE(locale);
    // Set before start(), so that the boxes are already filled under this locale.
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    freshStores();
    for (const auto& [key, value] : {std::pair{"DefaultReserveBid", "1,5"}, std::pair{"PayCondition", "1"},
                                     std::pair{"FlatRate", "False"}})
      lwb::SaveSetting("Lotwise Basic", "Options", key, value);
    frmWizard& w = start();
    w.SetStep(14, lwb::Direction::None);
    EXPECT_EQ(w.txtMinBidDef->text(), "1,00");
    EXPECT_EQ(w.txtResBidDef->text(), "1,50");
    // The first box is left by clicking into the second and the second by Tab, so both ways of
    // leaving are covered.
    const std::pair<QLineEdit*, const char*> typed[] = {{w.txtMinBidDef, "2,5"}, {w.txtResBidDef, "3,25"}};
    for (const auto& [box, keys] : typed) {
      QTest::mouseClick(box, Qt::LeftButton);
      QApplication::processEvents();
      type(keys);
    }
    press(Qt::Key_Tab);
    EXPECT_EQ(w.txtMinBidDef->text(), "2,50");
    EXPECT_EQ(w.txtResBidDef->text(), "3,25");
    nextByKeyboard();
    // The amount passes through three forms: 2,5 typed, 2,50 shown, 2.50 stored.
    EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "DefaultMinimumBid"), "2.50");
    EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "DefaultReserveBid"), "3.25");

    w.SetStep(18, lwb::Direction::None);
    EXPECT_EQ(w.txtPackHandlingFee->text(), "0,00");
    QTest::mouseClick(w.txtPackHandlingFee, Qt::LeftButton);
    QApplication::processEvents();
    type("12,5");
    press(Qt::Key_Tab);
    EXPECT_EQ(w.txtPackHandlingFee->text(), "12,50");
    nextByKeyboard();
    EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "HandlingFee"), "12.50");
    // This amount was not typed in the test, yet Next writes it too, and with a point.
    EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "DefShipCost"), "0.00");
    EXPECT_TRUE(shownTitles().isEmpty()) << shownTitles().join(", ").toStdString();
  }
}

}  // namespace
}  // namespace lwbtest
