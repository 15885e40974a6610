// The steps' checks on Next, their silent corrections, the writes made while a step is
// shown, and the location picks.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <functional>

#include "core/twocolumncombo.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/program_database.h"
#include "wizard/wizard_fixture.h"

namespace lwbtest {
namespace {

using lwb::frmWizard;

// Acts as the seller on single steps and checks what the window then shows, says and stores. Most
// cases stand in one table: stores are made fresh, settings are put in place, the step is shown
// directly, a function makes the seller's changes, and the step number, message titles and stored
// values are compared. Other tests check the exact message texts, carry typed values through Back
// and Next, and make picks while the settings file cannot be written. They share the settings and
// the dialog service's record of shown messages, so a test that looks at one round alone has to
// reset them first.
class StepsTest : public WizardTest {
 protected:
  // The list database is made once for a test; the loops below renew the stores with freshStores()
  // and go on using it.
  void SetUp() override {
    WizardTest::SetUp();
    makeListDatabase(listDatabasePath());
  }

  // Changes every field of the step that the seller can reach: ticks flip, the last choice
  // of each group is taken, boxes get a text their step accepts, lists their last entry.
  static void changeEveryField(QWidget* step) {
    // isVisibleTo() asks whether the field would show if the step did, so the answer does not
    // depend on whether the window itself is on screen.
    auto reachable = [step](const QWidget* f) { return f->isVisibleTo(step) && f->isEnabled(); };
    // Remembers the boxes already flipped, so that the second pass does not turn them back to
    // where they were.
    QList<QAbstractButton*> flipped;
    auto flipTicks = [&] {
      for (QCheckBox* box : step->findChildren<QCheckBox*>()) {
        if (!reachable(box) || flipped.contains(box)) continue;
        flipped << box;
        box->toggle();
      }
    };
    flipTicks();
    // Ends as the last reachable option of the step in child order, and only that one is checked.
    QRadioButton* last = nullptr;
    for (QRadioButton* option : step->findChildren<QRadioButton*>())
      if (reachable(option)) last = option;
    if (last) last->setChecked(true);
    flipTicks();   // those the choices showed
    // Boxes that take an amount but carry no KeyFilter property; they need a number just as the
    // filtered ones do.
    const QStringList amounts = {"txtShipCostDef", "txtInsCostDef",      "txtAdditionalCost", "txtMinBidDef",
                                 "txtResBidDef",   "txtSnapbuyDefault", "txtPackHandlingFee"};
    // The editor inside an editable list is a QLineEdit too. It is left out here because its list
    // is changed further down, and a text typed into it might match no entry.
    for (QLineEdit* box : step->findChildren<QLineEdit*>()) {
      // Any other box gets an address with an @, since steps such as 6 and 10 refuse an address
      // without one.
      if (reachable(box) && !qobject_cast<QComboBox*>(box->parentWidget()))
        box->setText(box->property("KeyFilter").isValid() || amounts.contains(box->objectName()) ? "12"
                                                                                                 : "changed@example.com");
    }
    for (QPlainTextEdit* area : step->findChildren<QPlainTextEdit*>())
      if (reachable(area)) area->setPlainText("changed");
    for (QComboBox* list : step->findChildren<QComboBox*>()) {
      if (!reachable(list)) continue;
      // A two-column list is picked by the text in column 1 of its last row; a plain list is set
      // by index.
      if (auto* combo = qobject_cast<lwb::TwoColumnCombo*>(list)) pick(combo, combo->cellText(combo->Rows() - 1, 1));
      else list->setCurrentIndex(list->count() - 1);
    }
  }
};

// "Section/Key" of the base edition's tree; an empty expected value means absent.
QString stored(const QString& path) {
  // A key that is not stored comes back as "<absent>", which tells it from one stored empty: the
  // proxy case expects ProxyPort to be there with the value "".
  const QStringList parts = path.split('/');
  return lwb::ReadSetting("Lotwise Basic", parts[0], parts[1], "<absent>").value;
}

struct StepCase {
  const char* name;
  // These keys always go into the Options section, while the expected ones name their section,
  // because the location picks also write to SystemData.
  QList<QPair<QString, QString>> before;   // stored settings (Options keys)
  // The step is shown directly, without the steps before it, so nothing of theirs is stored on the
  // way.
  int step;                                // shown with no direction
  // May hold checks of its own, for what can only be seen before Next or while the step is still
  // shown.
  std::function<void(frmWizard&)> act;     // what the seller does, Next or Cancel included
  int stepAfter;
  // In the order shown. An empty list demands that no message appeared, which is how the silent
  // corrections are told from the refusals.
  QStringList titles;                      // message boxes shown
  QList<QPair<QString, QString>> after;    // "Section/Key" and value ("<absent>": not stored)
};

TEST_F(StepsTest, ChecksCorrectionsAndWritesWhileShown) {
  // Both take the window as an argument because the table is built before any window exists. The
  // name hides the fixture's next() within this test.
  auto next = [](frmWizard& w) { w.cmdNav_Click(3); };
  auto cancel = [](frmWizard& w) { w.cmdNav_Click(1); };
  const StepCase cases[] = {
      {"AOL screen name without the AOL domain", {}, 1,
       [&](frmWizard& w) {
         w.chkAOLUser->setChecked(true);
         // The name has an @ but the wrong domain. The refusal must leave the whole step unstored,
         // so the tick, which is valid in itself, is absent as well.
         w.txtScreenName->setText("seller@example.com");
         next(w);
       },
       1, {"Screen Name Invalid"}, {{"Options/UserEmail", "<absent>"}, {"Options/AOLUser", "<absent>"}}},
      {"blank location", {}, 2,
       [&](frmWizard& w) { w.txtLocation->setText("   "); next(w); },
       2, {"Location Required"}, {{"Options/Location", "<absent>"}}},
      {"no payment ticked", {{"PaymentOpt 1", "1"}}, 6,
       [&](frmWizard& w) { w.chkPayment[0]->setChecked(false); next(w); },
       8, {}, {{"Options/PaymentOpt 1", "0"}, {"Options/PaymentOpt 9", "1"}, {"Options/PaymentOpt 4", "<absent>"}}},
      {"a Fundra address the check refuses", {}, 6,
       [&](frmWizard& w) {
         // The check wants more than an @, as this address is refused. A step without any payment
         // ticked, as in the case before, is corrected instead: Next stores PaymentOpt 9 as 1 and
         // goes on without a message.
         w.chkFundraAccepted->setChecked(true);
         w.txtFundraEmail->setText("jane@example.biz");
         next(w);
       },
       6, {"Not a valid email address."}, {{"Options/PaymentOpt 9", "<absent>"}, {"Options/FundraEmail", "<absent>"}}},
      {"the following countries without a region", {}, 9,
       [&](frmWizard& w) { w.optHomeAndOthers->setChecked(true); next(w); },
       10, {}, {{"Options/ShippingDestination", "HomeCountryOnly"}, {"Options/OtherCountry8", "0"}}},
      {"a stored destination the wizard does not offer", {{"ShippingDestination", "WillNotShip"}}, 9,
       [&](frmWizard& w) {
         // The stored value has no option of its own, so none is checked. Next must take that as
         // no choice made and keep the value, though it still writes the country ticks.
         EXPECT_FALSE(w.optHomeCountry->isChecked() || w.optInternationally->isChecked() || w.optHomeAndOthers->isChecked());
         next(w);
       },
       10, {}, {{"Options/ShippingDestination", "WillNotShip"}, {"Options/OtherCountry0", "0"}}},
      {"an address without @", {}, 10,
       [&](frmWizard& w) {
         // A good address ahead of a bad one: had the step stored its fields one by one as it
         // checked them, FromAddress would be there after the refusal.
         w.txtFromAddress->setText("jane@example.com");
         w.txtCC->setText("jane at example.com");
         next(w);
       },
       10, {"Email Address Invalid"}, {{"Options/FromAddress", "<absent>"}}},
      {"built-in sending without a server", {}, 15,
       [&](frmWizard& w) {
         w.optSMTP->setChecked(true);
         w.txtRemoteSMTPPort->clear();
         next(w);
         // Shown again to see what Next made of the missing server: the choice has fallen back to
         // MAPI and the cleared port is stored as 25. This call is also why the case ends on step
         // 15.
         w.SetStep(15, lwb::Direction::None);
         EXPECT_TRUE(w.optMAPI->isChecked());
       },
       15, {}, {{"Options/UseMAPI", "-1"}, {"Options/RemoteSMTPPort", "25"}}},
      {"stored built-in sending", {{"UseMAPI", "0"}, {"RemoteSMTPHost", "smtp.example.com"}}, 15,
       [&](frmWizard& w) {
         // The reverse of the case before: with a server stored, the value 0 selects built-in
         // sending and its frame shows, and Next leaves both settings as they were.
         EXPECT_TRUE(w.optSMTP->isChecked());
         EXPECT_FALSE(w.fraSMTP->isHidden());
         next(w);
       },
       16, {}, {{"Options/UseMAPI", "0"}, {"Options/RemoteSMTPHost", "smtp.example.com"}}},
      {"authentication without a password", {}, 15,
       [&](frmWizard& w) {
         w.optSMTP->setChecked(true);
         w.txtRemoteSMTPHost->setText("smtp.example.com");
         w.chkAuthentication->setChecked(true);
         w.txtAuthUserName->setText("jane");
         // Spaces count as no password. Authentication is then stored as off without a message,
         // but the user name is kept.
         w.txtAuthPassword->setText("  ");
         next(w);
       },
       16, {}, {{"Options/UseMAPI", "0"}, {"Options/UseAuthentication", "0"}, {"Options/AuthUserName", "jane"}}},
      {"a signature the settings cannot hold", {}, 11,
       [&](frmWizard& w) {
         // A small value that could be stored by itself. It must be absent afterwards, which shows
         // that the failed signature took the rest of the step with it.
         w.txtFields[0]->setText("1 Main Street");
         // Grows by 77 characters a line, 76 and the line break, until it reaches 1,126,400; that
         // takes 14,629 lines.
         QString signature;   // in lines, as a pasted text has them
         while (signature.size() < 1100 * 1024) signature += QString(76, u'x') + u'\n';
         w.txtSignature->setPlainText(signature);
         next(w);
         // The text must still be in its box after the failure, or the seller would have lost it.
         EXPECT_EQ(w.txtSignature->toPlainText(), signature);
       },
       // The step is stored whole or not at all.
       11, {"Settings not stored"}, {{"Options/SendAddress0", "<absent>"}, {"Options/Signature", "<absent>"}}},
      {"a proxy without a port", {}, 16,
       [&](frmWizard& w) {
         // Without a port the proxy is stored as off, yet the server typed is kept and the port is
         // stored empty. Next goes to 18 because the base edition has no step 17.
         w.chkProxy->setChecked(true);
         w.txtProxyServer->setText("proxy.example.com");
         w.txtProxyPort->clear();
         next(w);
       },
       18, {}, {{"Options/UseProxy", "0"}, {"Options/ProxyServer", "proxy.example.com"}, {"Options/ProxyPort", ""}}},
      {"an empty tax percentage is written when the step is shown", {{"SalesTaxPercent", ""}}, 5, cancel,
       5, {}, {{"Options/SalesTaxPercent", "0"}, {"Options/SalesTaxState", "<absent>"}}},
      // Actual rates offer no "Included": shown as stored, and kept as stored.
      {"insurance included under actual rates", {{"FlatRate", "False"}, {"InsuranceOption", "Included"}}, 18,
       [&](frmWizard& w) {
         EXPECT_EQ(w.cmbInsuranceOption->currentText(), "Included");
         next(w);
       },
       19, {}, {{"Options/InsuranceOption", "Included"}}},
      {"a site pick survives Cancel", {}, 2,
       [&](frmWizard& w) {
         // The region has to be picked before the site: only then can the change to Canada be seen
         // to reset it to "Do not list regionally", stored as Region 0. The picks are written as
         // they are made and so outlast Cancel, while the location, which waits for Next, is
         // absent.
         pick(w.SSDBComboRegions, "Boston");
         pick(w.ssdbcomboSites, "Canada");
         EXPECT_EQ(w.SSDBComboRegions->text(), "Do not list regionally");
         pick(w.SSDBComboCountries, "United Kingdom");
         cancel(w);
       },
       2, {},
       {{"SystemData/SiteID", "2"}, {"SystemData/Region", "0"}, {"Options/Region", "Do not list regionally"},
        {"SystemData/CountryCode", "GB"}, {"Options/Location", "<absent>"},
        {"SystemData/CurrencyID", "<absent>"}}},   // the seller chooses it in the settings
      {"a site without a region of its own keeps the region", {}, 2,
       [&](frmWizard& w) {
         pick(w.SSDBComboRegions, "Boston");
         pick(w.ssdbcomboSites, "United Kingdom");
         // One row is left in the list, yet the region shown stays Boston and its code 101 stays
         // stored. In the case before, the new site reset both.
         EXPECT_EQ(w.SSDBComboRegions->Rows(), 1);   // the new site's regions
         EXPECT_EQ(w.SSDBComboRegions->text(), "Boston");
         // Its currency goes with the site: the price boxes' signs are pounds.
         QStringList signs;
         // Goes through the labels of the whole window, not just this step's. A label still
         // showing a dollar sign would join the list and fail the comparison.
         for (const QLabel* label : w.findChildren<QLabel*>())
           if (label->text().contains(u'$') || label->text().contains(u'\u00A3')) signs << label->text();
         // Child order follows the building of the window; sorting frees the expected list from
         // it.
         signs.sort();
         EXPECT_EQ(signs, QStringList({"Add'l Ship:  \u00A3", "Insurance Cost:  \u00A3", "Minimum Bid:  \u00A3",
                                       "Packaging and handling fee  \u00A3", "Reserve Price:  \u00A3",
                                       "Shipping Cost:  \u00A3", "Snapbuy:  \u00A3"}));
         cancel(w);
       },
       2, {},
       {{"SystemData/SiteID", "3"}, {"SystemData/CurrencyID", "3"}, {"SystemData/Region", "101"},
        {"Options/Region", "Boston"}}},
      {"stored store item with the store box clear", {{"ListingTypeDefault", "7"}}, 19,
       [&](frmWizard& w) {
         // The store box is clear, but a stored store item must stay in the list and selected, or
         // Next would replace the 7 with another format.
         EXPECT_EQ(w.SSDBListingType->text(), "Store Item");
         EXPECT_EQ(w.SSDBListingType->Rows(), 2);
         next(w);
       },
       21, {}, {{"Options/ListingTypeDefault", "7"}, {"Options/UseStorefront", "0"}}},
      {"stored fixed price", {{"ListingTypeDefault", "9"}}, 19,
       [&](frmWizard& w) { EXPECT_EQ(w.SSDBListingType->text(), "Fixed Price"); next(w); },
       21, {}, {{"Options/ListingTypeDefault", "9"}}},
      // Shown as the format it stands for, and kept as stored.
      {"a stored code of no format", {{"ListingTypeDefault", "2"}}, 19,
       [&](frmWizard& w) { EXPECT_EQ(w.SSDBListingType->text(), "Auction"); next(w); },
       21, {}, {{"Options/ListingTypeDefault", "2"}}},
      {"AOL space of a screen name without @", {{"AOLUser", "1"}, {"AOLScreenName", "Seller7"}, {"UseIPIX", "False"}}, 3,
       [&](frmWizard& w) {
         w.optIpix[2]->setChecked(true);
         // ImageLoc is put together from the screen name, taken whole as it has no @, and this
         // folder. The next case leaves the step as shown: there "pics" keeps its form without a
         // slash and no ImageLoc is written.
         w.txtAOLImageFolder->setText("pics/");
         next(w);
       },
       5, {},
       {{"Options/ImageLoc", "http://members.aol.example/Seller7/pics/"}, {"Options/AOLImageFolder", "pics/"},
        {"Options/AOLSpaceUsed", "True"}}},
      // Left as shown, the web space and its folder stay as stored, in their own form.
      {"AOL space left as stored", {{"AOLUser", "1"}, {"AOLScreenName", "Seller7"}, {"UseIPIX", "False"},
                                    {"AOLSpaceUsed", "True"}, {"AOLImageFolder", "pics"}}, 3,
       [&](frmWizard& w) {
         EXPECT_TRUE(w.optIpix[2]->isChecked());
         next(w);
       },
       5, {},
       {{"Options/AOLImageFolder", "pics"}, {"Options/ImageLoc", "<absent>"}}},
      {"Next by its key with no amount in the box", {}, 14,
       [&](frmWizard& w) {
         // A direct call of cmdNav_Click, unlike a mouse click, takes no focus from the box
         // beforehand. Next has to make the amount check itself, and the refused value must not be
         // stored.
         w.txtMinBidDef->setText("1.00500");   // the box was never left
         next(w);
       },
       14, {"Invalid Amount Entered"}, {{"Options/DefaultMinimumBid", "<absent>"}}},
      {"shipping costs without an insurance cost offer no insurance", {}, 18,
       [&](frmWizard& w) {
         // With no insurance cost stored, ticking the box makes the list show "Not Offered", and
         // Next stores that with a cost of 0.00.
         w.chkPayCondition->setChecked(true);
         EXPECT_EQ(w.cboInsOpt->currentText(), "Not Offered");
         next(w);
       },
       19, {}, {{"Options/InsuranceOption", "Not Offered"}, {"Options/DefInsCost", "0.00"}}},
      {"insurance offered at no cost", {{"PayCondition", "1"}}, 18,
       [&](frmWizard& w) {
         // Offering insurance against a cost of 0 is refused, and the focus goes to the cost box,
         // where the seller can correct it. PayCondition is 1 only because it was stored
         // beforehand.
         w.cboInsOpt->setCurrentText("Optional");
         next(w);
         EXPECT_EQ(QApplication::focusWidget(), w.txtInsCostDef);
       },
       18, {"Insurance Invalid"}, {{"Options/InsuranceOption", "<absent>"}, {"Options/PayCondition", "1"}}},
      {"insurance offered at a cost", {{"PayCondition", "1"}, {"DefInsCost", "1.50"}}, 18,
       [&](frmWizard& w) {
         // No insurance option is stored here; the cost of 1.50 alone makes the list show
         // "Optional", where a cost of 0 showed "Not Offered".
         EXPECT_EQ(w.cboInsOpt->currentText(), "Optional");
         next(w);
       },
       19, {}, {{"Options/InsuranceOption", "Optional"}}},
      {"AOL member choosing own FTP", {{"AOLUser", "1"}, {"AOLSpaceUsed", "True"}, {"UseIPIX", "False"}}, 3,
       [&](frmWizard& w) {
         EXPECT_TRUE(w.optIpix[2]->isChecked());
         // Leaving the AOL space for own FTP must also clear AOLSpaceUsed, which would otherwise
         // select option 2 again. FTPUserid belongs to what follows and is not written yet.
         w.optIpix[1]->setChecked(true);
         next(w);
       },
       4, {}, {{"Options/AOLSpaceUsed", "False"}, {"Options/UseIPIX", "False"}, {"Options/FTPUserid", "<absent>"}}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without fresh stores a value written by one case would be found by the next, and the
    // "<absent>" expectations would fail.
    freshStores();
    offerAol();
    // Stored before the window starts, so that the step finds them as if left by an earlier run.
    for (const auto& [key, value] : c.before) lwb::SaveSetting("Lotwise Basic", "Options", key, value);
    frmWizard& w = start();
    w.SetStep(c.step, lwb::Direction::None);
    c.act(w);
    EXPECT_EQ(w.CurrentStep, c.stepAfter);
    EXPECT_EQ(shownTitles(), c.titles);
    for (const auto& [path, value] : c.after) EXPECT_EQ(stored(path), value) << path.toStdString();
  }
}

// One window takes all five refusals. Each SetStep call leaves the refused step without Next, so
// the bad input of one step does not block the following check. Five calls of next() give six
// messages, because the Fundra address is checked a second time when step 10 takes the focus away.
TEST_F(StepsTest, FailedChecksTellWhatToCorrect) {
  offerAol();
  frmWizard& w = start();
  w.SetStep(1, lwb::Direction::None);
  w.chkAOLUser->setChecked(true);
  w.txtScreenName->setText("seller");
  next();
  w.SetStep(2, lwb::Direction::None);
  w.txtLocation->clear();
  next();
  w.SetStep(6, lwb::Direction::None);
  w.chkFundraAccepted->setChecked(true);
  w.txtFundraEmail->setText("jane");
  next();
  w.SetStep(10, lwb::Direction::None);
  w.txtBCC->setText("x");   // hidden in the base edition, checked all the same
  // Two addresses on this step are wrong now, but one message is expected: the check stops at the
  // first it finds.
  w.txtFromAddress->setText("jane");
  next();
  w.SetStep(18, lwb::Direction::None);
  w.chkPayCondition->setChecked(true);
  w.cboInsOpt->setCurrentText("Required");
  next();
  EXPECT_EQ(shownTexts(), (QStringList{
                              "Full AOL Screen Names require '@aol.example' in them. Please correct this before proceeding.",
                              "Location is required field in Lotwise. Please enter a location before proceeding.",
                              "You must enter a valid email address to accept Fundra payments.",
                              // again as the focus leaves the address for the next step
                              "You must enter a valid email address to accept Fundra payments.",
                              "Email address require '@' in them. Please correct this before proceeding.",
                              // the submission check's own words
                              "The default flat-rate shipping has its insurance set to 0.  If the insurance option is "
                              "\"Required\" or \"Optional\" then the insurance must be non-zero.",
                          }));
  // In the order of the texts above, so the two lists match entry by entry: the screen name,
  // location and email refusals are critical, the two for Fundra and the one for insurance are
  // exclamations.
  QList<int> styles;
  for (const auto& shown : lwb::DialogService::instance().shown()) styles.append(shown.style);
  EXPECT_EQ(styles, (QList<int>{lwb::vbCritical, lwb::vbCritical, lwb::vbExclamation, lwb::vbExclamation, lwb::vbCritical,
                                 lwb::vbExclamation}));
}

// The fields of a step as the seller sees them.
QStringList fieldValues(const QWidget* step) {
  QStringList values;
  // Hidden and disabled fields are taken in too, so a change to a field out of sight also shows up
  // in the comparison.
  for (const QWidget* f : step->findChildren<QWidget*>()) {
    const QString name = f->objectName() + u'=';
    // Must be asked before the plain list: a two-column list is a QComboBox as well and would
    // otherwise be read by its current entry instead of its own text.
    if (const auto* combo = qobject_cast<const lwb::TwoColumnCombo*>(f)) values << name + combo->text();
    else if (const auto* list = qobject_cast<const QComboBox*>(f)) values << name + list->currentText();
    else if (const auto* box = qobject_cast<const QLineEdit*>(f)) values << name + box->text();
    else if (const auto* area = qobject_cast<const QPlainTextEdit*>(f)) values << name + area->toPlainText();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(f); button && button->isCheckable())
      values << name + (button->isChecked() ? "on" : "off");
  }
  return values;
}

// Takes both editions through their steps. On each step after the introduction the fields are
// changed and noted, then Back and Next must bring the same values up again before the walk goes
// on.
TEST_F(StepsTest, TypedValuesSurviveBackAndNext) {
  for (const bool pro : {false, true}) {
    SCOPED_TRACE(pro ? "larger edition" : "base edition");
    freshStores();
    lwb::SaveSetting("Lotwise Basic", "Options", "UseIPIX", "False");   // the FTP step too
    if (pro) {
      makeProDatabase()->execute(
          "INSERT INTO Users (UserID, UseIpix, Location, DefLength, DefInsuranceOption, FlatRate, CountryID) "
          "VALUES ('Default', 0, 'Springfield', '7', 'Not Offered', -1, 1)");
    }
    frmWizard& w = start(pro);
    // Leaves the introduction, so that Back has a step to go to from the first one changed.
    next();
    while (w.CurrentStep != 21) {
      const int step = w.CurrentStep;
      SCOPED_TRACE(step);
      changeEveryField(w.fraStep[step]);
      const QStringList typed = fieldValues(w.fraStep[step]);
      back();
      next();
      // The comparison below only means something on the same step. It stops here if Back or Next
      // was refused or a changed choice led elsewhere.
      ASSERT_EQ(w.CurrentStep, step);
      EXPECT_EQ(fieldValues(w.fraStep[step]), typed);
      next();
      // Ends the test if the step refuses the values given to it; the loop would otherwise stay on
      // this step for ever.
      ASSERT_NE(w.CurrentStep, step);
    }
  }
}

// The location lists store a pick the moment it is made: a settings file that cannot be
// written says so at once, for each pick, and keeps what it held.
TEST_F(StepsTest, APickTheSettingsCannotStoreIsToldAtOnce) {
  frmWizard& w = start();
  nextTo(2);
  // Taken after Next has left steps 0 and 1, so that what they stored is not mistaken for
  // something the picks wrote.
  const QString before = settingsSnapshot("Lotwise Basic");
  {
    // Lives only to the end of this block, so the snapshot after it is read once the object is
    // gone.
    const UnwritableSettings unwritable(configPath());
    for (const auto& [list, text] : {std::pair{w.SSDBComboRegions, "Boston"}, std::pair{w.ssdbcomboSites, "Canada"},
                                      std::pair{w.SSDBComboCountries, "United Kingdom"}}) {
      SCOPED_TRACE(text);
      // Cleared before each pick, so that a message from the list before cannot stand in for one
      // that is missing here.
      lwb::DialogService::instance().clear();
      pick(list, text);
      // Has to stop the test, not just fail it: first() below must not be called on an empty list.
      ASSERT_FALSE(shownTitles().isEmpty());
      // A pick may bring more than one message, so the number is left open; what is required is
      // that they all carry this title.
      EXPECT_EQ(shownTitles().filter("Settings not stored").size(), shownTitles().size());
      EXPECT_TRUE(shownTexts().first().startsWith("Your choice was not stored:")) << shownTexts().first().toStdString();
    }
  }
  EXPECT_EQ(settingsSnapshot("Lotwise Basic"), before);
}

}  // namespace
}  // namespace lwbtest
