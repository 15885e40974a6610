// The dialog's frame: which pages show, the page memory, OK and Cancel, and what the
// load does with stored values that its controls cannot take.
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "core/optionspages.h"
#include "core/state.h"
#include "core/strings.h"
#include "core/twocolumncombo.h"
#include "options/frmoptions_util.h"
#include "options/options_fixture.h"
#include "platform/settings.h"
#include "support/boxlengths.h"

namespace {

using lwb::frmOptions;

class FrameTest : public lwbtest::OptionsTest {
 protected:
  static QList<int> visiblePages(const frmOptions& w) {
    QList<int> pages;
    for (int i = 0; i < w.SSTab1->count(); ++i)
      if (w.SSTab1->isTabVisible(i)) pages << i;
    return pages;
  }
  static void forget(const QString& section, const QString& key) {
    lwb::DeleteSetting(lwb::State().SettingsAppName, section, key);
  }
};

TEST_F(FrameTest, PagesShowByDeveloperModeCountryAndHosting) {
  struct Case {
    const char* name;
    bool developer, shippingTerms, pageLocations;
    const char* useIpix;   // null: no setting
    QList<int> visible;
  };
  const Case cases[] = {
      {"defaults", false, true, true, nullptr, {0, 2, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16}},
      {"developer with own FTP", true, true, true, "False", {0, 1, 2, 3, 4, 6, 7, 9, 10, 12, 13, 14, 15, 16}},
      {"no shipping terms or page locations", false, false, false, "True", {0, 2, 3, 4, 6, 7, 10, 12, 15, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lwb::SharedState& s = lwb::State();
    s.DeveloperMode = c.developer;
    s.AllowShippingTerms = c.shippingTerms;
    s.ShowPageLocationsTab = c.pageLocations;
    if (c.useIpix) putOpt(QStringLiteral("UseIPIX"), QString::fromLatin1(c.useIpix));
    else forget(QStringLiteral("Options"), QStringLiteral("UseIPIX"));
    frmOptions& w = open();
    EXPECT_EQ(visiblePages(w), c.visible);
    unload();
  }
  // The hosting choice shows and hides the FTP page at once.
  frmOptions& w = open();
  w.optUseIPIX->setChecked(true);
  EXPECT_FALSE(w.SSTab1->isTabVisible(1));
  w.optUseOwnFTP->setChecked(true);
  EXPECT_TRUE(w.SSTab1->isTabVisible(1));
}

TEST_F(FrameTest, TheRememberedPageOpensUnlessItIsHidden) {
  struct Case {
    const char* stored;
    int shown;
    const char* storedAfterLoad;
    int boxes;
  };
  const Case cases[] = {
      {"12", 12, "12", 0},   // the payment boxes' detour over page 6 leaves the memory as it was
      {"1", 0, "0", 0},      // FTP Settings while the picture service hosts the pictures
      {"14", 0, "0", 0},     // WPL without developer mode
      {"8", 0, "0", 0},      // never shown
      {"99", 0, "0", 0},     // no such page
      {"abc", 0, "0", 1},    // no number: the load's error message
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    clearBoxes();
    put(QStringLiteral("States"), QStringLiteral("OptionsTab"), QString::fromLatin1(c.stored));
    frmOptions& w = open();
    EXPECT_EQ(w.SSTab1->currentIndex(), c.shown);
    EXPECT_EQ(get(QStringLiteral("States"), QStringLiteral("OptionsTab")), QString::fromLatin1(c.storedAfterLoad));
    EXPECT_EQ(boxes().size(), c.boxes);
    unload();
  }
  // A caller's page after showing is remembered, and the next opening shows it.
  open().SSTab1->setCurrentIndex(12);
  EXPECT_EQ(get(QStringLiteral("States"), QStringLiteral("OptionsTab")), QStringLiteral("12"));
  dialog().cmdCancel->click();
  unload();
  EXPECT_EQ(open().SSTab1->currentIndex(), 12);
}

TEST_F(FrameTest, CancelKeepsWhatWasStoredAtOnceAndDropsTheRest) {
  frmOptions& w = open();
  const QMap<QString, QString> loaded = storeContent();
  // Written by the load itself.
  EXPECT_EQ(loaded.value(QStringLiteral("Options/ShippingDestination")), QStringLiteral("HomeCountryOnly"));
  EXPECT_EQ(loaded.value(QStringLiteral("Options/SalesTaxPercent")), QStringLiteral("0"));
  EXPECT_EQ(loaded.value(QStringLiteral("Options/DefaultCounter")), QStringLiteral("No hit counter"));

  w.ssdbcomboSites->setCurrentIndex(lwb::FindCodeRow(w.ssdbcomboSites, QStringLiteral("3")));
  w.ssdbcomboSites_CloseUp();
  w.SSDBComboCountries->setCurrentIndex(lwb::FindCodeRow(w.SSDBComboCountries, QStringLiteral("CA")));
  w.SSDBComboCountries_CloseUp();
  w.chkUseQFTemplates->setChecked(true);
  w.txtUserEmail->setText(QStringLiteral("someone"));
  w.chkBold->setChecked(true);
  w.cmdCancel->click();
  EXPECT_FALSE(lwb::IsLoaded<frmOptions>());
  unload();

  EXPECT_EQ(get(QStringLiteral("SystemData"), QStringLiteral("SiteID")), QStringLiteral("3"));
  EXPECT_EQ(get(QStringLiteral("SystemData"), QStringLiteral("CurrencyID")), QStringLiteral("3"));
  EXPECT_EQ(get(QStringLiteral("SystemData"), QStringLiteral("Region")), QStringLiteral("0"));
  EXPECT_EQ(opt(QStringLiteral("Region")), QStringLiteral("Do not list regionally"));
  EXPECT_EQ(get(QStringLiteral("SystemData"), QStringLiteral("CountryCode")), QStringLiteral("CA"));
  EXPECT_EQ(opt(QStringLiteral("UseQFTemplates")), QStringLiteral("1"));
  EXPECT_EQ(lwb::State().CurrentSiteId, QStringLiteral("3"));
  EXPECT_EQ(lwb::State().CurrentCurrencyId, QStringLiteral("3"));
  EXPECT_EQ(opt(QStringLiteral("UserEmail")), QStringLiteral("(missing)"));
  EXPECT_EQ(opt(QStringLiteral("DefBold")), QStringLiteral("(missing)"));
  EXPECT_EQ(mainWindow->settingsReads, 1);   // the site's, none by Cancel
}

TEST_F(FrameTest, OkChecksTheFundraAddressBeforeItAppliesAndCloses) {
  struct Case {
    bool fundra;
    const char* address;
    bool stopped;
  };
  const Case cases[] = {
      {true, "", true},
      {true, "pay.shop.example", true},
      {true, "pay@shop.example.com", false},
      {false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    clearBoxes();
    host->calls.clear();
    mainWindow->settingsReads = 0;
    frmOptions& w = open();
    w.chkFundraAccepted->setChecked(c.fundra);
    w.txtFundraEmail->setText(QString::fromLatin1(c.address));
    w.txtLocation->setText(QStringLiteral("Springfield"));
    const QMap<QString, QString> before = storeContent();
    w.cmdOK->click();
    if (c.stopped) {
      EXPECT_EQ(boxes(), QStringList{QStringLiteral(
                             "Not a valid email address.: You must enter a valid email address to accept Fundra payments.")});
      EXPECT_EQ(storeContent(), before);
      EXPECT_TRUE(lwb::IsLoaded<frmOptions>());
      EXPECT_TRUE(host->calls.isEmpty());
      EXPECT_EQ(mainWindow->settingsReads, 0);
    } else {
      EXPECT_EQ(boxes(), QStringList());
      EXPECT_EQ(opt(QStringLiteral("Location")), QStringLiteral("Springfield"));
      EXPECT_EQ(opt(QStringLiteral("FundraEmail")), QString::fromLatin1(c.address));
      EXPECT_FALSE(lwb::IsLoaded<frmOptions>());
      EXPECT_EQ(mainWindow->settingsReads, 1);
    }
    unload();
    lwb::DeleteSetting(lwb::State().SettingsAppName, QStringLiteral("Options"), QStringLiteral("Location"));
  }
}

// A text the settings file cannot hold (a payment address with a picture pasted into it
// passes a megabyte): OK stores nothing, says which setting is too large, and the dialog
// stays with everything typed; the settings file is as it was.  Shortened, OK stores all.
TEST_F(FrameTest, OkKeepsTheDialogAndWhatWasTypedWhenTheSettingsCannotHoldIt) {
  frmOptions& w = open();
  QString address;
  while (address.size() < 1100 * 1024) address += QStringLiteral("Picture line ").repeated(5) + u'\n';
  w.txtPaymentAddress->setPlainText(address);
  w.txtLocation->setText(QStringLiteral("Springfield"));
  const QString file = configPath() + QStringLiteral("/lotwise basic.ini");
  const QByteArray before = lwbtest::fileBytes(file);
  clearBoxes();
  mainWindow->settingsReads = 0;
  w.cmdOK->click();
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0], "Settings not stored: The settings were not stored:\n\nThe settings file " + file +
                            " would hold 1.1 MB, more than the 1 MB a settings file may hold: the setting "
                            "Options\\PaymentAddress alone holds 1.1 MB.  Nothing was written, and the file is as it "
                            "was.\n\nThey are still in their boxes: press OK or Apply to try again, or Cancel to leave "
                            "them.");
  EXPECT_TRUE(lwb::IsLoaded<frmOptions>());
  EXPECT_EQ(w.txtPaymentAddress->toPlainText(), address);
  EXPECT_EQ(w.txtLocation->text(), QStringLiteral("Springfield"));
  EXPECT_EQ(lwbtest::fileBytes(file), before);
  EXPECT_EQ(opt(QStringLiteral("Location")), QStringLiteral("(missing)"));
  EXPECT_EQ(mainWindow->settingsReads, 0);

  w.txtPaymentAddress->setPlainText(QStringLiteral("1 Main Street"));
  clearBoxes();
  w.cmdOK->click();
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_FALSE(lwb::IsLoaded<frmOptions>());
  EXPECT_EQ(opt(QStringLiteral("PaymentAddress")), QStringLiteral("1 Main Street"));
  EXPECT_EQ(opt(QStringLiteral("Location")), QStringLiteral("Springfield"));
}

// No box of the dialog cuts what is pasted into it: each takes a long paste whole, or
// refuses it whole with a word naming its limit; a number box, an amount's or another's,
// always takes it whole, for its reader to read or refuse.
TEST_F(FrameTest, ItsBoxesTakeALongPasteWholeOrRefuseItWithAWord) {
  frmOptions& w = open();
  QList<const QWidget*> numbers;
  for (const lwb::NumberBox& b : w.numberBoxes()) numbers << b.box;
  ASSERT_FALSE(numbers.isEmpty());
  EXPECT_EQ(lwbtest::BoxesThatCutAPaste(w, numbers), QStringList());
}

// A paste into the Shipping Defaults pounds that holds a character the box does not take
// is refused whole, with the word the box's reader gives it; OK keeps the stored weight.
// A paste of a number goes in and is stored.
TEST_F(FrameTest, APasteTheWeightBoxDoesNotTakeIsRefusedWholeWithAWord) {
  const struct {
    QString pasted;
    QStringList told;
    const char* stored;
  } cases[] = {
      {QStringLiteral("1\u00BD"),
       {QStringLiteral("Invalid Number: Package weight (lbs.): \"1\u00BD\" is not a whole number.  Whole numbers are "
                       "written like 12.")},
       "3"},
      {QStringLiteral("14"), {}, "14"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted.toStdString());
    putOpt(QStringLiteral("WeightLbs"), QStringLiteral("3"));
    frmOptions& w = open();
    clearBoxes();
    w.txtWeightLbs->selectAll();
    QGuiApplication::clipboard()->setText(c.pasted);
    QTest::keyClick(w.txtWeightLbs, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();   // the refusal shows once the paste is over
    EXPECT_EQ(boxes(), c.told);
    w.cmdOK->click();
    EXPECT_FALSE(lwb::IsLoaded<frmOptions>()) << boxes().join('\n').toStdString();
    EXPECT_EQ(opt(QStringLiteral("WeightLbs")), QLatin1String(c.stored));
    unload();
  }
}

// The signature has no length of its own: a paste of any length goes in whole, more than
// the 32,767 characters a box of one line holds by Qt's default too.  One the settings file
// can hold is stored whole by OK and shows whole when the dialog opens again; one it cannot
// hold (1.1 MB) is refused by OK with the reason, and stays whole in its box.
TEST_F(FrameTest, APastedSignatureIsTakenWholeAndStoredWholeOrRefusedWithTheReason) {
  for (const qsizetype size : {qsizetype(40000), qsizetype(1100 * 1024)}) {
    SCOPED_TRACE(size);
    QString signature;
    while (signature.size() < size) signature += QStringLiteral("Anna Example, Brass & Lamps. ");
    signature.truncate(size);
    frmOptions& w = open();
    QGuiApplication::clipboard()->setText(signature);
    w.txtSignature->setFocus();
    w.txtSignature->selectAll();
    QTest::keyClick(w.txtSignature, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.txtSignature->text(), signature);
    clearBoxes();
    w.cmdOK->click();
    if (size < 1024 * 1024) {
      EXPECT_EQ(boxes(), QStringList());
      EXPECT_EQ(opt(QStringLiteral("Signature")), signature);
      EXPECT_EQ(open().txtSignature->text(), signature);
    } else {
      ASSERT_EQ(boxes().size(), 1);
      EXPECT_TRUE(boxes()[0].contains("the setting Options\\Signature alone holds 1.1 MB.  Nothing was written"))
          << boxes()[0].toStdString();
      EXPECT_TRUE(lwb::IsLoaded<frmOptions>());
      EXPECT_EQ(w.txtSignature->text(), signature);
      EXPECT_EQ(opt(QStringLiteral("Signature")).size(), 40000);   // as it was
    }
    unload();
  }
}

TEST_F(FrameTest, StoredValuesTheControlsCannotTakeAreReportedAndTheDialogStillOpens) {
  struct Case {
    const char* key;
    const char* value;
    QStringList boxes;
  };
  // A stored value a list does not hold is named with the tab where the seller chooses
  // it again, in one message, however many lists show it.
  const auto incorrect = [](const char* setting, const char* again) {
    return QStringLiteral("Incorrect Option Value: The setting Options/%1 is not one of the entries of its list.  "
                          "Please enter %2.")
        .arg(QLatin1String(setting), QLatin1String(again));
  };
  const Case cases[] = {
      {"DefBold", "abc",
       {QStringLiteral("Error: Error #  13 was generated by Lotwise Basic\n"
                       "Type mismatch: Options/DefBold holds \"abc\", which is not a number.")}},
      {"UseMAPI", "maybe",
       {QStringLiteral("Error: Error #  13 was generated by Lotwise Basic\n"
                       "Type mismatch: Options/UseMAPI holds \"maybe\", which is neither True nor False.")}},
      {"PackageSize", "70000",
       {QStringLiteral("Error: Error #  6 was generated by Lotwise Basic\n"
                       "Overflow: Options/PackageSize holds 70000, which is too large.")}},
      {"DefBold", "5", {}},   // a check-box value the box cannot show is passed over
      {"DefaultAuctionLength", "12",
       {incorrect("DefaultAuctionLength: \"12\"",
                  "the duration again on the \"Input Defaults\" tab of the Options window (File/Options)")}},
      {"DefaultCharity", "Nobody", {incorrect("DefaultCharity: \"Nobody\"", "it again")}},   // on a page never shown
      {"InsuranceOption", "Sometimes",   // two lists share the key
       {incorrect("InsuranceOption: \"Sometimes\"",
                  "the insurance option again on the \"Shipping Defaults\" tab of the Options window (File/Options)")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    clearBoxes();
    putOpt(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
    frmOptions& w = open();
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_TRUE(w.isVisible());
    unload();
    lwb::DeleteSetting(lwb::State().SettingsAppName, QStringLiteral("Options"), QString::fromLatin1(c.key));
  }
  // Three lists over values they do not hold: one message names each.
  clearBoxes();
  putOpt(QStringLiteral("DefaultImageLocation"), QStringLiteral("Centre"));
  putOpt(QStringLiteral("DefaultCounter"), QStringLiteral("Retro Counter"));
  putOpt(QStringLiteral("SalesTaxState"), QStringLiteral("ZZ"));
  open();
  EXPECT_EQ(boxes(),
            QStringList{
                "Incorrect Option Value: The setting Options/DefaultImageLocation: \"Centre\" is not one of the entries "
                "of its list.  Please enter the image alignment again on the \"Input Defaults\" tab of the Options "
                "window (File/Options).\n\n"
                "The setting Options/SalesTaxState: \"ZZ\" is not one of the entries of its list.  Please enter the "
                "sales tax state again on the \"Shipping Terms\" tab of the Options window (File/Options).\n\n"
                "The setting Options/DefaultCounter: \"Retro Counter\" is not one of the entries of its list.  Please "
                "enter the counter again on the \"Input Defaults\" tab of the Options window (File/Options)."});
  unload();
  for (const char* key : {"DefaultImageLocation", "DefaultCounter", "SalesTaxState"})
    lwb::DeleteSetting(lwb::State().SettingsAppName, QStringLiteral("Options"), QString::fromLatin1(key));
  // A list that showed no choice keeps the stored text at Apply, until the seller chooses.
  putOpt(QStringLiteral("DefaultAuctionLength"), QStringLiteral("12"));
  frmOptions& w = open();
  w.cmdApply->click();
  EXPECT_EQ(opt(QStringLiteral("DefaultAuctionLength")), QStringLiteral("12"));
  w.cmbAuctionLength->setCurrentIndex(w.cmbAuctionLength->findText(QStringLiteral("5")));
  w.cmdApply->click();
  EXPECT_EQ(opt(QStringLiteral("DefaultAuctionLength")), QStringLiteral("5"));
}

TEST_F(FrameTest, OkClearsAnIncompleteMailLogonAndKeepsTheStoredOne) {
  putOpt(QStringLiteral("UseAuthentication"), QStringLiteral("1"));
  putOpt(QStringLiteral("AuthUserName"), QStringLiteral("mailer"));
  putOpt(QStringLiteral("AuthPassword"), QStringLiteral("Old-pass"));
  frmOptions& w = open();
  w.txtAuthPassword->setText(QStringLiteral("  "));
  w.cmdOK->click();
  EXPECT_EQ(opt(QStringLiteral("UseAuthentication")), QStringLiteral("0"));
  EXPECT_EQ(opt(QStringLiteral("AuthUserName")), QStringLiteral("mailer"));
  EXPECT_EQ(opt(QStringLiteral("AuthPassword")), QStringLiteral("Old-pass"));
}

// Every setting a message sends the seller to is on the tab the message names, as the
// dialog shows it; the texts of the string table that name a tab are shown naming the
// tab that holds the box.  No other code names a tab of the dialog by hand.
TEST_F(FrameTest, AMessageNamesTheTabThatHoldsTheSettingsBox) {
  frmOptions& w = open();
  ASSERT_EQ(w.SSTab1->count(), int(lwb::kOptionsPageCount));
  for (const lwb::SettingBox& b : lwb::SettingBoxes()) {
    SCOPED_TRACE(b.key);
    const QWidget* box = w.findChild<QWidget*>(QString::fromLatin1(b.box));
    ASSERT_NE(box, nullptr) << b.box;
    int page = -1;
    for (int i = 0; i < w.SSTab1->count(); ++i)
      if (w.SSTab1->widget(i)->isAncestorOf(box)) page = i;
    EXPECT_EQ(page, int(b.page));
    EXPECT_EQ(lwb::SettingPlace(b.key),
              "the \"" + w.SSTab1->tabText(page) + "\" tab of the Options window (File/Options)");
  }
  EXPECT_EQ(lwb::WithSettingPlace(lwb::LoadResString(441), "Feedback"),
            "You must enter a default feedback message.  You can do this on the \"" +
                w.SSTab1->tabText(lwb::kAutomatedEntryPage) + "\" tab of the Options window (File/Options).");
  EXPECT_TRUE(lwb::WithSettingPlace(lwb::LoadResString(248), "FromAddress")
                  .endsWith("on the \"" + w.SSTab1->tabText(lwb::kEmailTextPage) +
                            "\" tab of the Options window (File/Options)."));

  const QString root = lwbtest::sourceTreePath(QStringLiteral("src"));
  QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  QStringList found;
  while (files.hasNext()) {
    const QString path = files.next();
    if (path.contains(u"core/optionspages.")) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    if (QString::fromUtf8(file.readAll()).contains(u"tab of the Options window")) found << QDir(root).relativeFilePath(path);
  }
  EXPECT_TRUE(found.isEmpty()) << found.join(u' ').toStdString();
}

}  // namespace
