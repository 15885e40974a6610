// The wizard window's field behaviour: key filters, money formatting, help texts, the
// couplings of boxes and choices, the package and weight rules, the Fundra proposal and
// the proxy detection.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include "core/money.h"
#include "core/numbers.h"
#include "core/pagedownload.h"
#include "core/twocolumncombo.h"
#include "platform/dialogs.h"
#include "platform/http.h"
#include "platform/settings.h"
#include "support/amount_cases.h"
#include "support/test_server.h"
#include "wizard/wizard_fixture.h"
#include "wizard/wizardstrings.h"

namespace lwbtest {
namespace {

using lwb::frmWizard;

class FieldsTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    makeListDatabase(listDatabasePath());
  }

  // Types into a box, then moves the focus on to another.
  static void typeAndLeave(QLineEdit* box, const QString& text, QWidget* nextField) {
    box->setFocus();
    box->selectAll();
    if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
    else QTest::keyClicks(box, text);
    nextField->setFocus();
    QApplication::processEvents();
  }
};

TEST_F(FieldsTest, KeyFiltersOfTheNumberBoxes) {
  frmWizard& w = start();
  w.SetStep(14, lwb::Direction::None);
  // An amount box keeps every key: the text is read, or refused, as typed.
  w.txtMinBidDef->clear();
  QTest::keyClicks(w.txtMinBidDef, "-1.2.3");
  EXPECT_EQ(w.txtMinBidDef->text(), "-1.2.3");
  // A port, a weight box and the zip code: every key of a number, no letter, and no length
  // that cuts a number; the zip code is a code of five digits.
  w.SetStep(4, lwb::Direction::None);
  w.txtRemotePort->clear();
  QTest::keyClicks(w.txtRemotePort, "2a1,5.000");
  EXPECT_EQ(w.txtRemotePort->text(), "21,5.000");
  w.SetStep(18, lwb::Direction::None);
  w.txtWeightOz->clear();
  QTest::keyClicks(w.txtWeightOz, "a10.5-");
  EXPECT_EQ(w.txtWeightOz->text(), "10.5-");
  QTest::keyClick(w.txtWeightOz, Qt::Key_Backspace);
  EXPECT_EQ(w.txtWeightOz->text(), "10.5");
  w.optProvideNow->setChecked(true);
  w.txtOrigZipCode->clear();
  QTest::keyClicks(w.txtOrigZipCode, "1.2a34567");
  EXPECT_EQ(w.txtOrigZipCode->text(), "12345");
}

TEST_F(FieldsTest, MoneyBoxesWhenTheFocusLeaves) {
  lwb::SaveSetting("Lotwise Basic", "Options", "PayCondition", "1");
  frmWizard& w = start();
  w.SetStep(14, lwb::Direction::None);
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"7", "7.00"}, {"", "0.00"}, {".5", "0.50"}, {".99", "0.99"}};   // the "." replaces the selection
  for (const auto& c : cases) {
    typeAndLeave(w.txtMinBidDef, c.typed, w.txtResBidDef);
    EXPECT_EQ(w.txtMinBidDef->text(), c.shown) << c.typed;
  }
  w.SetStep(18, lwb::Direction::None);
  w.optProvideNow->setChecked(true);
  typeAndLeave(w.txtPackHandlingFee, "999.99", w.txtOrigZipCode);
  EXPECT_EQ(w.txtPackHandlingFee->text(), "999.99");
  typeAndLeave(w.txtPackHandlingFee, "1000", w.txtOrigZipCode);
  EXPECT_EQ(w.txtPackHandlingFee->text(), "0");
  EXPECT_EQ(shownTitles(), QStringList{"Invalid Amount Entered"});
  EXPECT_EQ(shownTexts(), QStringList{"Please enter a valid packaging and handling fee."});

  lwb::DialogService::instance().clear();
  typeAndLeave(w.txtWeightOz, "16", w.txtOrigZipCode);
  EXPECT_EQ(w.txtWeightOz->text(), "0");
  EXPECT_EQ(shownTexts(), QStringList{"Please enter between 0 and 15 ounces."});
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), w.txtWeightOz);   // back to the box
}

// The texts of the one table of typed amounts in the wizard's price boxes: Next stores
// each as the amount the table gives, in the stored form, or stays on the step and says
// why, naming the box.
TEST_F(FieldsTest, AmountsAreReadByTheOneTableOfTypedAmounts) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  frmWizard& w = start();
  const struct { QLineEdit* box; const char* key; const char* name; } boxes[] = {
      {w.txtMinBidDef, "DefaultMinimumBid", "Minimum Bid"}, {w.txtResBidDef, "DefaultReserveBid", "Reserve Price"}};
  for (const lwbtest::TypedAmountCase& c : lwbtest::TypedAmountCases()) {
    QLocale::setDefault(QLocale(c.locale));
    for (const auto& b : boxes) {
      SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.toStdString() + "\" in " + b.name);
      w.SetStep(14, lwb::Direction::None);
      for (const auto& other : boxes) other.box->setText("1");
      lwb::SaveSetting("Lotwise Basic", "Options", b.key, "7.00");
      TypeInto(b.box, c.text);
      EXPECT_EQ(b.box->text(), c.text);
      lwb::DialogService::instance().clear();
      next();
      const QString stored = lwb::GetSetting("Lotwise Basic", "Options", b.key);
      if (c.amount) {
        EXPECT_EQ(shownTexts(), QStringList());
        EXPECT_EQ(stored, QString::number(*c.amount, 'f', 2));
      } else {
        EXPECT_EQ(w.CurrentStep, 14);
        EXPECT_EQ(shownTitles(), QStringList{"Invalid Amount Entered"});
        EXPECT_TRUE(shownTexts().value(0).startsWith(c.refusalIn(b.name))) << shownTexts().value(0).toStdString();
        EXPECT_EQ(stored, "7.00");
      }
    }
  }
}

// The sales tax percentage and the weights keep every key typed: Next stores the number
// meant (the percentage in the stored form "7.5" that the marketplace requests read, the
// weights as whole numbers, the texts of the one table of typed whole numbers) or stays on
// the step and says why, naming the box.  Leaving a weight box with a text that is no
// whole number says so too, and the box shows again what it showed before.
TEST_F(FieldsTest, NumberBoxesKeepTheirKeysAndNextStoresTheNumberMeant) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  lwb::SaveSetting("Lotwise Basic", "Options", "PayCondition", "1");
  frmWizard& w = start();
  enum Box { Percent, Pounds, Ounces };
  const struct {
    QLineEdit* box;
    int step;
    const char* key;
    const char* name;
  } boxes[] = {{w.txtSalesTaxPerc, 5, "SalesTaxPercent", "Sales Tax Percentage"},
               {w.txtWeightLbs, 18, "WeightLbs", "Package weight (lbs.)"},
               {w.txtWeightOz, 18, "WeightOz", "Package weight (oz.)"}};
  constexpr char kNoPercent[] = "is not a percentage.";
  constexpr char kNoWhole[] = "is not a whole number.";
  struct Case {
    const char* locale;
    Box box;
    QString typed;
    QString shown;        // the box's text afterwards
    const char* stored;   // nothing: refused, naming the box
    const char* refusal = nullptr;
  };
  std::vector<Case> cases = {
      {"de_DE", Percent, "7,5", "7,5", "7.5"},
      {"de_DE", Percent, "8,875", "8,875", "8.875"},
      {"de_DE", Percent, "7", "7", "7"},
      {"de_DE", Percent, "7.5", "7.5", nullptr, kNoPercent},   // the point groups digits here
      {"de_DE", Percent, "8.875", "8.875", nullptr, kNoPercent},   // not 8875 %
      {"de_DE", Percent, "8,8755", "8,8755", nullptr, "has more than 3 decimals."},
      {"de_DE", Percent, "-1", "-1", nullptr, "is a negative percentage."},
      {"fr_FR", Percent, "7,25", "7,25", "7.25"},
      {"fr_FR", Percent, "7.5", "7.5", "7.5"},
      {"fr_FR", Percent, "7 5", "7 5", nullptr, kNoPercent},
      {"en_US", Percent, "7.5", "7.5", "7.5"},
      {"en_US", Percent, ".5", ".5", "0.5"},
      {"en_US", Percent, "7,5", "7,5", nullptr, kNoPercent},   // not 75 %
      {"de_DE", Pounds, "10.5", "10.5", nullptr, kNoWhole},   // not 10
  };
  std::vector<std::string> stored;   // the numbers of the whole-number table, as stored
  stored.reserve(lwbtest::TypedWholeNumberCases().size());
  for (const lwbtest::TypedWholeNumberCase& c : lwbtest::TypedWholeNumberCases()) {
    stored.push_back(c.number ? QString::number(*c.number).toStdString() : std::string());
    for (Box box : {Pounds, Ounces})
      cases.push_back({c.locale, box, c.text, c.shown, c.number ? stored.back().c_str() : nullptr, c.refusal});
  }
  for (const auto& c : cases) {
    const auto& b = boxes[c.box];
    SCOPED_TRACE(std::string(c.locale) + " \"" + c.typed.toStdString() + "\" in " + b.name);
    QLocale::setDefault(QLocale(c.locale));
    w.SetStep(b.step, lwb::Direction::None);
    if (b.step == 18) {
      w.optProvideNow->setChecked(true);
      w.txtWeightLbs->setText("0");
      w.txtWeightOz->setText("0");
    }
    lwb::SaveSetting("Lotwise Basic", "Options", b.key, "3");
    TypeInto(b.box, c.typed);
    EXPECT_EQ(b.box->text(), c.shown);
    lwb::DialogService::instance().clear();
    next();
    const QString stored = lwb::GetSetting("Lotwise Basic", "Options", b.key);
    if (c.stored) {
      EXPECT_EQ(shownTexts(), QStringList());
      EXPECT_EQ(stored, c.stored);
    } else {
      EXPECT_EQ(w.CurrentStep, b.step);
      EXPECT_EQ(shownTitles(), QStringList{"Invalid Number Entered"});
      EXPECT_EQ(shownTexts().value(0).section("  ", 0, 0),
                QString("%1: \"%2\" %3").arg(b.name, c.shown.trimmed(), c.refusal));
      EXPECT_EQ(stored, "3");
    }
  }

  QLocale::setDefault(QLocale("de_DE"));
  w.SetStep(18, lwb::Direction::None);
  w.optProvideNow->setChecked(true);
  typeAndLeave(w.txtWeightLbs, "7", w.txtOrigZipCode);
  lwb::DialogService::instance().clear();
  typeAndLeave(w.txtWeightLbs, "1,5", w.txtOrigZipCode);
  EXPECT_EQ(shownTexts().value(0).section("  ", 0, 0),
            QString("Package weight (lbs.): \"1,5\" %1").arg(kNoWhole));
  EXPECT_EQ(w.txtWeightLbs->text(), "7");
}

// Every number box of the wizard shows a stored text of another locale's form as the
// number it stands for in every locale, or as nothing where two locales read it as two
// numbers or it is none of the box's kind: no box holds a text for its own reader to take
// as another number, and each setting refused is told once, naming it, however often its
// step shows.
TEST_F(FieldsTest, NoNumberBoxShowsAStoredTextAsAnotherNumber) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const auto told = [] { return shownTexts().filter(QStringLiteral("The setting Options/")); };
  const QStringList keys = OptionsKeys();
  ASSERT_GT(keys.size(), 100);
  for (const StoredNumberProbe& probe : StoredNumberProbes()) {
    SCOPED_TRACE(std::string(probe.locale) + " " + probe.text);
    QLocale::setDefault(QLocale(QString::fromLatin1(probe.locale)));
    freshStores();
    lwb::ForgetToldSettings();
    for (const QString& key : keys) lwb::SaveSetting("Lotwise Basic", "Options", key, QString::fromLatin1(probe.text));
    frmWizard& w = start();
    const auto showEveryStep = [&] {
      for (int step = 0; step <= 18; ++step)
        if (step != 7) w.SetStep(step, lwb::Direction::None);
    };
    showEveryStep();
    // The boxes of the settings: the larger edition's Snapbuy and the proxy port, whose
    // setting the store leaves out, are not.  The minimum bid's box, which has the focus
    // when its step shows, becomes 0 when it loses it empty.
    QList<lwb::NumberBox> boxes = w.numberBoxes();
    boxes.removeIf([&](const lwb::NumberBox& b) { return b.box == w.txtSnapbuyDefault || b.box == w.txtProxyPort; });
    ExpectNumberBoxesShow(boxes, probe, {{w.txtMinBidDef, lwb::MoneyText(0)}});
    const QStringList first = told();
    EXPECT_EQ(first.size(), RefusedNumberBoxes(boxes, probe)) << first.join('\n').toStdString();
    EXPECT_EQ(QSet<QString>(first.cbegin(), first.cend()).size(), first.size()) << first.join('\n').toStdString();
    showEveryStep();
    EXPECT_EQ(told(), first);   // nothing told again
  }
}

TEST_F(FieldsTest, HelpTextFollowsTheFocus) {
  frmWizard& w = start();
  w.SetStep(6, lwb::Direction::None);
  EXPECT_EQ(w.txtInfo->toPlainText(), lwb::LoadWizardString(12022));
  w.chkPayment[5]->setFocus();
  EXPECT_EQ(w.txtInfo->toPlainText(), lwb::LoadWizardString(12087));
  w.chkFundraAccepted->setChecked(true);
  w.txtFundraEmail->setFocus();   // no help of its own: the text stays
  EXPECT_EQ(w.txtInfo->toPlainText(), lwb::LoadWizardString(12087));
  w.SetStep(2, lwb::Direction::None);
  EXPECT_EQ(w.txtInfo->toPlainText(), lwb::LoadWizardString(12003));
  w.SSDBComboCountries->setFocus();
  EXPECT_EQ(w.txtInfo->toPlainText(), lwb::LoadWizardString(12006));
  // F1 from any control asks for the step's help.
  QTest::keyClick(w.SSDBComboCountries, Qt::Key_F1);
  EXPECT_EQ(help->contexts, QList<int>{1030});
  EXPECT_EQ(w.txtInfo->toPlainText(), "");
}

TEST_F(FieldsTest, BoxesAndChoicesThatGoTogether) {
  frmWizard& w = start();
  w.SetStep(14, lwb::Direction::None);
  w.chkGalleryFeatured->setChecked(true);
  w.chkGallery->setChecked(true);
  EXPECT_FALSE(w.chkGalleryFeatured->isChecked());
  w.chkGallery->setChecked(false);
  EXPECT_FALSE(w.chkGalleryFeatured->isChecked());

  w.chkGiftServices->setChecked(true);
  w.chkGiftWrap->setChecked(true);
  EXPECT_TRUE(w.chkExpressShip->isEnabled());
  w.chkGiftServices->setChecked(false);
  EXPECT_FALSE(w.chkGiftWrap->isChecked());
  EXPECT_FALSE(w.chkGiftWrap->isEnabled());

  w.SetStep(19, lwb::Direction::None);
  w.chkUseStorefront->setChecked(true);
  w.chkUseStorefront->setChecked(false);
  w.chkUseStorefront->setChecked(true);
  ASSERT_EQ(w.SSDBListingType->Rows(), 3);
  EXPECT_EQ(w.SSDBListingType->cellText(1, 1), "Store Item");
  w.SSDBListingType->setCurrentRow(1);
  w.chkUseStorefront->setChecked(false);
  EXPECT_EQ(w.SSDBListingType->Rows(), 2);
  EXPECT_EQ(w.SSDBListingType->text(), "Auction");

  w.SetStep(18, lwb::Direction::None);
  w.chkPayCondition->setChecked(true);
  w.optProvideNow->setChecked(true);
  EXPECT_FALSE(w.fraActualRate->isHidden());
  EXPECT_TRUE(w.fraFlatRate->isHidden());
  w.chkPayCondition->setChecked(false);
  EXPECT_TRUE(w.fraActualRate->isHidden());
  EXPECT_TRUE(w.cboInsOpt->isHidden());
  w.chkPayCondition->setChecked(true);
  EXPECT_FALSE(w.fraActualRate->isHidden());

  w.SetStep(9, lwb::Direction::None);
  w.optHomeAndOthers->setChecked(true);
  EXPECT_TRUE(w.chkOtherCountries[4]->isEnabled());
  w.chkOtherCountries[4]->setChecked(true);
  w.optInternationally->setChecked(true);
  EXPECT_FALSE(w.chkOtherCountries[4]->isEnabled());
  EXPECT_TRUE(w.chkOtherCountries[4]->isChecked());

  w.SetStep(15, lwb::Direction::None);
  w.optSMTP->setChecked(true);
  EXPECT_FALSE(w.fraSMTP->isHidden());
  EXPECT_TRUE(w.txtAuthPassword->isHidden());
  w.chkAuthentication->setChecked(true);
  EXPECT_FALSE(w.txtAuthPassword->isHidden());
  w.optMAPI->setChecked(true);
  EXPECT_TRUE(w.fraSMTP->isHidden());
}

TEST_F(FieldsTest, PackageSizePickRebuildsTheCarrierList) {
  frmWizard& w = start();
  w.SetStep(18, lwb::Direction::None);
  EXPECT_EQ(w.SSDBComboShippingOpt->Rows(), 8);
  pick(w.SSDBComboShippingOpt, "UPS 2nd Day Air");
  pick(w.SSDBComboPackageSize, "UPS Letter");
  EXPECT_EQ(w.SSDBComboShippingOpt->Rows(), 2);
  EXPECT_EQ(w.SSDBComboShippingOpt->text(), "UPS 2nd Day Air");   // still one of the rows
  pick(w.SSDBComboPackageSize, "USPS Flat Rate envelope");
  EXPECT_EQ(w.SSDBComboShippingOpt->Rows(), 1);
  EXPECT_EQ(w.SSDBComboShippingOpt->text(), "US Postal Service Priority Mail");

  // A carrier pick applies the weight rules.
  pick(w.SSDBComboPackageSize, "Package / Thick Envelope");
  w.txtWeightLbs->setText("0");
  w.txtWeightOz->setText("14");
  pick(w.SSDBComboShippingOpt, "US Postal Service First Class Mail");
  EXPECT_EQ(w.txtWeightOz->text(), "0");
  EXPECT_EQ(shownTitles(), QStringList{"Invalid Choice"});
  w.cmdNav_Click(3);
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "PackageSize"), "4");
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "ShippingMethod"), "10");
}

TEST_F(FieldsTest, FundraAddressProposedFromTheUserId) {
  const struct {
    const char* userEmail;
    const char* fundraEmail;   // stored; nullptr: none
    const char* proposed;
  } cases[] = {{"jane@example.com", nullptr, "jane@example.com"},
               {"janeseller", nullptr, ""},
               {"jane@example.com", "pay@example.org", "pay@example.org"}};
  for (const auto& c : cases) {
    freshStores();
    lwb::SaveSetting("Lotwise Basic", "Options", "UserEmail", c.userEmail);
    if (c.fundraEmail) lwb::SaveSetting("Lotwise Basic", "Options", "FundraEmail", c.fundraEmail);
    frmWizard& w = start();
    w.SetStep(6, lwb::Direction::None);
    EXPECT_FALSE(w.txtFundraEmail->isEnabled());
    w.txtFundraEmail->setText("typed before");
    w.chkFundraAccepted->setChecked(true);
    EXPECT_TRUE(w.txtFundraEmail->isEnabled());
    EXPECT_EQ(w.txtFundraEmail->text(), c.proposed) << c.userEmail;
  }
}

TEST_F(FieldsTest, ProxyDetectedFromTheDesktop) {
  const struct {
    const char* name;
    std::optional<int> enable;
    const char* systemServer;
    bool storedOn;
    int answer;
    QStringList titles;
    bool ticked;
    const char* server;
    const char* port;
  } cases[] = {
      {"Yes fills both boxes", 1, "proxy.example.net:8080", false, lwb::vbYes, {"Proxy Detected"}, true, "proxy.example.net", "8080"},
      {"No changes nothing", 1, "proxy.example.net:8080", false, lwb::vbNo, {"Proxy Detected"}, false, "", "80"},
      {"a stored choice asks nothing", 1, "proxy.example.net:8080", true, 0, {}, true, "stored.example.com", "3128"},
      {"no proxy in use", 0, "proxy.example.net:8080", false, 0, {}, false, "", "80"},
      {"no setting at all", std::nullopt, nullptr, false, 0, {}, false, "", "80"},
      {"a server without a port", 1, "proxy.example.net:", false, lwb::vbYes, {"Proxy Detected"}, true, "proxy.example.net", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    freshStores();
    proxy->enable = c.enable;
    proxy->server = c.systemServer ? std::optional<QString>(c.systemServer) : std::nullopt;
    if (c.storedOn) {
      lwb::SaveSetting("Lotwise Basic", "Options", "UseProxy", "1");
      lwb::SaveSetting("Lotwise Basic", "Options", "ProxyServer", "stored.example.com");
      lwb::SaveSetting("Lotwise Basic", "Options", "ProxyPort", "3128");
    }
    if (c.answer) lwb::DialogService::instance().queueAnswer(c.answer);
    frmWizard& w = start();
    w.SetStep(16, lwb::Direction::None);
    EXPECT_EQ(shownTitles(), c.titles);
    EXPECT_EQ(w.chkProxy->isChecked(), c.ticked);
    EXPECT_EQ(w.txtProxyServer->isHidden(), !c.ticked);
    EXPECT_EQ(w.txtProxyUserName->isHidden(), !c.ticked);
    EXPECT_EQ(w.txtProxyPassword->isHidden(), !c.ticked);
    EXPECT_EQ(w.txtProxyServer->text(), c.server);
    EXPECT_EQ(w.txtProxyPort->text(), c.port);
  }
  EXPECT_EQ(lwb::DialogService::instance().shown().value(0).style, lwb::vbQuestion | lwb::vbYesNo);
}

// The step's desktop proxy is the one the downloads take from the system to the maker's
// site: the desktop's (here the session's), a user name and password in its address left
// out, or the settings folder's Internet settings where it has them.  A desktop whose
// settings send the maker's site directly uses no proxy (0); one that gives no proxy at all
// gives nothing.
TEST_F(FieldsTest, TheDesktopProxyIsTheOneOfTheDownloads) {
  lwb::SetWizardSystemProxy(nullptr);
  const struct {
    const char* what;
    QList<std::pair<const char*, QString>> session;
    std::optional<int> enable;
    std::optional<QString> server;
  } cases[] = {
      {"https_proxy", {{"https_proxy", "http://user:secret@proxy.example.org:3128/"}}, 1, "proxy.example.org:3128"},
      {"HTTP_PROXY without a port", {{"HTTP_PROXY", "http://proxy.example.org"}}, 1, "proxy.example.org:80"},
      {"no_proxy names every host", {{"https_proxy", "http://proxy.example.org:3128"}, {"no_proxy", "*"}}, 0,
       std::nullopt},
      {"none", {}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetSessionProxy(c.session);
    EXPECT_EQ(lwb::WizardSystemProxy().ProxyEnable(), c.enable);
    EXPECT_EQ(lwb::WizardSystemProxy().ProxyServer(), c.server);
  }
  UseDownloadProxyAt(8080, "Lotwise Basic");
  EXPECT_EQ(lwb::WizardSystemProxy().ProxyServer(), "127.0.0.1:8080");
}

// What the proxy step stores is what the next download takes, counted at a proxy that asks
// for the user name and password stored beside it.  The seller's Yes to the desktop's
// proxy is stored by Next, though the stored choice was No (any earlier OK stores it), and
// the step says that the downloads take the desktop's proxy; where the desktop gives none,
// the server and port the seller types there are the proxy; where its settings send the
// download directly, the step says so, and the server typed is not taken.
TEST_F(FieldsTest, WhatTheProxyStepStoresIsWhatTheNextDownloadTakes) {
  lwb::SetWizardSystemProxy(nullptr);
  qputenv("LWBASIC_CA_FILE", caFile().toLocal8Bit());
  TunnellingProxy proxy("seller", "s3cret");
  TestHttpServer site(TestHttpServer::Mode::Https);
  site.on("GET", "/file", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("the file", "text/plain");
  });
  const QString port = QString::number(proxy.port());
  const QString typed = QStringLiteral("the server and port above are used only where your desktop has no proxy settings.");
  const QList<std::pair<const char*, QString>> desktops = {{"https_proxy", "http://127.0.0.1:" + port}};
  const struct {
    const char* what;
    QList<std::pair<const char*, QString>> session;   // the desktop's proxy settings
    QStringList titles;  // message boxes shown
    bool typed;          // the seller ticks the box and types the proxy's server and port
    QString said;        // the step's word on the proxy the downloads take
    size_t through;      // downloads through the proxy
  } cases[] = {
      {"Yes to the desktop's proxy", desktops, {"Proxy Detected"}, false,
       "Downloads take the proxy your desktop gives, 127.0.0.1:" + port + "; " + typed, 1},
      {"the server typed where the desktop gives none", {}, {}, true, "", 1},
      {"the server typed where the desktop's settings send the download directly",
       {{"https_proxy", "http://127.0.0.1:" + port}, {"no_proxy", "*"}}, {}, true,
       "Your desktop's proxy settings send downloads directly; " + typed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    freshStores();
    lwb::DialogService::instance().clear();
    SetSessionProxy(c.session);
    for (const auto& [key, value] : {std::pair{"UseProxy", "0"}, {"ServerName", "seller"}, {"ServerPass", "s3cret"}})
      ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", key, value));
    if (!c.titles.isEmpty()) lwb::DialogService::instance().queueAnswer(lwb::vbYes);
    frmWizard& w = start();
    w.SetStep(16, lwb::Direction::None);
    if (c.typed) {
      w.chkProxy->setChecked(true);
      w.txtProxyServer->setText("127.0.0.1");
      w.txtProxyPort->setText(port);
    }
    EXPECT_EQ(shownTitles(), c.titles);
    EXPECT_EQ(w.lblProxyTaken->isHidden(), c.said.isEmpty());
    EXPECT_EQ(w.lblProxyTaken->text(), c.said);
    w.cmdNav_Click(3);
    ASSERT_NE(w.CurrentStep, 16) << shownTexts().join(u'|').toStdString();
    EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "UseProxy"), "1") << "the seller's choice was not stored";
    EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "ProxyServer"), "127.0.0.1");
    EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "ProxyPort"), port);

    const size_t before = proxy.heads().size();
    lwb::HttpRequestSpec outgoing;
    outgoing.url = site.url("/file");
    ASSERT_EQ(lwb::UseProxy(outgoing, "Lotwise Basic"), lwb::SecretStatus::Ok);
    lwb::HttpRequest request;
    EXPECT_EQ(request.send(outgoing).body, "the file");
    const std::vector<QByteArray> heads = proxy.heads();
    EXPECT_EQ(heads.size(), before + c.through) << "the download did not go the way the step said";
    if (c.through && heads.size() > before) {
      EXPECT_TRUE(heads.back().contains("Proxy-Authorization: Basic " + QByteArray("seller:s3cret").toBase64()))
          << heads.back().toStdString();
    }
  }
}

TEST_F(FieldsTest, EveryFieldCarriesItsHelpText) {
  const struct {
    const char* control;
    int id;
  } fields[] = {
      {"txtUserid(0)", 12000}, {"txtUserid(1)", 12001}, {"txtUserid(2)", 12002}, {"chkAOLUser", 12082},
      {"txtScreenName", 12083}, {"txtLocation", 12003}, {"ssdbcomboSites", 12004}, {"SSDBComboRegions", 12005},
      {"SSDBComboCountries", 12006}, {"optIpix(0)", 12007}, {"optIpix(1)", 12008}, {"optIpix(2)", 12084},
      {"txtAOLImageFolder", 12085}, {"txtFTPUserid", 12009}, {"txtFTPPassword", 12010}, {"txtRemoteHost", 12011},
      {"txtRemotePort", 12012}, {"txtImageLoc", 12013}, {"txtAuctionDir", 12014}, {"optUploadRelative(0)", 12015},
      {"optUploadRelative(1)", 12016}, {"chkPassive", 12017}, {"txtBusName", 12018}, {"dbcomboStates", 12019},
      {"txtSalesTaxPerc", 12020}, {"chkShippingST", 12021}, {"chkPayment(0)", 12022}, {"chkPayment(1)", 12022},
      {"chkPayment(2)", 12022}, {"chkPayment(4)", 12087}, {"chkPayment(5)", 12087}, {"chkPayment(6)", 12087},
      {"chkPayment(7)", 12022}, {"chkPayment(8)", 12073}, {"chkShipping(0)", 12024}, {"optHomeCountry", 12080},
      {"optInternationally", 12081}, {"optHomeAndOthers", 12025}, {"chkOtherCountries(0)", 12025},
      {"chkOtherCountries(8)", 12025}, {"txtFromAddress", 12026}, {"txtReplyTo", 12027}, {"txtCC", 12028},
      {"txtBCC", 12029}, {"txtFields(15)", 12031}, {"txtFields(18)", 12031}, {"txtSignature", 12034},
      {"txtPayMsg", 12030}, {"txtRecdMsg", 12032}, {"txtClosing", 12033}, {"txtFeedback", 12035},
      {"chkPreviewFeedback", 12086}, {"txtMinBidDef", 12039}, {"txtResBidDef", 12042}, {"txtSnapbuyDefault", 12041},
      {"comboLength", 12051}, {"chkBold", 12044}, {"chkHilight", 12045}, {"chkCatFeatured", 12046},
      {"chkFeatured", 12047}, {"chkGalleryFeatured", 12048}, {"chkGallery", 12049}, {"chkPrivate", 12050},
      {"chkGiftServices", 12092}, {"chkGiftWrap", 12093}, {"chkExpressShip", 12094}, {"chkShipToRecipient", 12095},
      {"txtSubtitle", 12043}, {"optMAPI", 12052}, {"optSMTP", 12053}, {"txtRemoteSMTPHost", 12054},
      {"txtRemoteSMTPPort", 12055}, {"chkAuthentication", 12056}, {"txtAuthUserName", 12057},
      {"txtAuthPassword", 12058}, {"chkProxy", 12059}, {"txtProxyServer", 12060}, {"txtProxyPort", 12061},
      {"txtProxyUserName", 12108}, {"txtProxyPassword", 12109},
      {"txtPackListMsg", 12062}, {"chkPayCondition", 12063}, {"optFlatRate", 12096}, {"optProvideNow", 12097},
      {"txtShipCostDef", 12098}, {"txtInsCostDef", 12099}, {"cboInsOpt", 12067}, {"txtAdditionalCost", 12068},
      {"txtReturnMessage", 12069}, {"txtWeightLbs", 12100}, {"txtWeightOz", 12101}, {"SSDBComboPackageSize", 12102},
      {"chkOddShaped", 12103}, {"SSDBComboShippingOpt", 12104}, {"txtOrigZipCode", 12105},
      {"txtPackHandlingFee", 12106}, {"cmbInsuranceOption", 12067}, {"chkShippingDiscount", 12107},
      {"cmbDefShippingCo", 12091}, {"chkUseStorefront", 12070}, {"SSDBListingType", 12088},
      {"optScheduling(0)", 12089}, {"optScheduling(1)", 12090},
  };
  offerAol();
  frmWizard& w = start();
  for (const auto& f : fields) {
    QWidget* control = w.findChild<QWidget*>(f.control);
    ASSERT_NE(control, nullptr) << f.control;
    EXPECT_EQ(control->property("Tag").toInt(), f.id) << f.control;
    EXPECT_FALSE(lwb::LoadWizardString(f.id).isEmpty()) << f.id;
  }
  EXPECT_FALSE(w.findChild<QWidget*>("txtFundraEmail")->property("Tag").isValid());
  // Texts keep their double blanks; the example screen name names the configured domain.
  EXPECT_EQ(lwb::LoadWizardString(12002), "Enter your Kivo Password in this field.  It will appear as all asterisks.");
  w.SetStep(1, lwb::Direction::None);
  w.chkAOLUser->setChecked(true);
  w.txtScreenName->setFocus();
  EXPECT_EQ(w.txtInfo->toPlainText(), "Enter your full AOL Screen Name. (ex. JaneSeller@aol.example)");
  // The step's introductions come from the string table.
  EXPECT_EQ(w.lblIntro[1]->text(), lwb::LoadWizardString(2001));
  EXPECT_EQ(w.lblIntro[5]->text(), "Enter your state and sales tax information.");
}

}  // namespace
}  // namespace lwbtest
