// Whole runs of the wizard, each compared with the settings the steps' tables say are
// written; no password reaches a settings file.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include "core/twocolumncombo.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "support/amount_cases.h"
#include "wizard/wizard_fixture.h"
#include "wizard/wizardstores.h"

namespace lwbtest {
namespace {

using lwb::frmWizard;

class GoldenTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    makeListDatabase(listDatabasePath());
  }

  // No settings file holds a password, in any settings name.
  void expectNoPasswordInSettingsFiles(const QStringList& passwords) {
    for (const QString& file : QDir(configPath()).entryList({"*.ini"}, QDir::Files)) {
      const QString text = QString::fromUtf8(fileBytes(configPath() + "/" + file));
      EXPECT_FALSE(text.contains("Password", Qt::CaseInsensitive)) << file.toStdString();
      for (const QString& password : passwords)
        EXPECT_FALSE(text.contains(password)) << file.toStdString() << " holds " << password.toStdString();
    }
  }

  // Next from the current step to the end, typing the location on step 2.
  void nextToTheEnd() {
    for (int i = 0; i < 25 && wizard().CurrentStep != 21; ++i) {
      if (wizard().CurrentStep == 2 && wizard().txtLocation->text().isEmpty())
        wizard().txtLocation->setText("Springfield");
      next();
    }
    ASSERT_EQ(wizard().CurrentStep, 21);
  }
};

TEST_F(GoldenTest, EmptyStoreWithTheDefaults) {
  start();
  nextToTheEnd();
  wizard().cmdNav_Click(4);
  EXPECT_EQ(settingsSnapshot("Lotwise Basic"), golden("defaults.txt"));
  EXPECT_EQ(shownTexts(), QStringList());
  expectNoPasswordInSettingsFiles({});
}

TEST_F(GoldenTest, OwnFtpMailServerProxyFlatRateAndStore) {
  proxy->enable = 1;
  proxy->server = "proxy.example.net:3128";
  frmWizard& w = start();
  next();
  w.txtUserid[1]->setText(" seller@example.com ");
  w.txtUserid[2]->setText("s3cret");
  next();
  w.txtLocation->setText("Boston, MA");
  pick(w.ssdbcomboSites, "Canada");
  pick(w.SSDBComboRegions, "Toronto");
  pick(w.SSDBComboCountries, "Canada");
  next();
  w.optIpix[1]->setChecked(true);
  next();
  ASSERT_EQ(w.CurrentStep, 4);
  w.txtFTPUserid->setText(" ftpuser ");
  w.txtFTPPassword->setText("ftp-pw");
  w.txtRemoteHost->setText("ftp.example.com");
  w.txtRemotePort->setText("2121");
  w.txtImageLoc->setText("http://www.example.com/pics");
  w.txtAuctionDir->setText("/pics");
  w.optUploadRelative[1]->setChecked(true);
  w.chkPassive->setChecked(true);
  next();
  pick(w.dbcomboStates, "CA");
  w.txtSalesTaxPerc->setText("7.25");
  w.chkShippingST->setChecked(true);
  next();
  w.chkFundraAccepted->setChecked(true);
  EXPECT_EQ(w.txtFundraEmail->text(), "seller@example.com");   // proposed from the user ID
  w.chkPayment[0]->setChecked(true);
  w.chkPayment[4]->setChecked(true);
  next();
  w.chkShipping[0]->setChecked(true);
  next();
  w.optHomeAndOthers->setChecked(true);
  w.chkOtherCountries[0]->setChecked(true);
  w.chkOtherCountries[1]->setChecked(true);
  next();
  w.txtFromAddress->setText("sales@example.com");
  w.txtReplyTo->setText("reply@example.com");
  next();
  w.txtFields[0]->setText("Jane Seller");
  w.txtFields[1]->setText("1 Main St");
  w.txtFields[2]->setText("Boston, MA 02101");
  w.txtSignature->setPlainText("Jane\nSeller");
  next();
  w.txtClosing->setText("Thanks!");
  next();
  w.txtFeedback->setPlainText("Great buyer!");
  w.chkPreviewFeedback->setChecked(false);
  next();
  w.txtMinBidDef->setText("9.99");
  w.comboLength->setCurrentText("10");
  w.chkBold->setChecked(true);
  w.chkGallery->setChecked(true);
  w.chkGiftServices->setChecked(true);
  w.chkGiftWrap->setChecked(true);
  w.txtSubtitle->setText("New in box");
  next();
  w.optSMTP->setChecked(true);
  w.txtRemoteSMTPHost->setText("smtp.example.com");
  w.txtRemoteSMTPPort->clear();
  w.chkAuthentication->setChecked(true);
  w.txtAuthUserName->setText("jane");
  w.txtAuthPassword->setText("mail-pw");
  lwb::DialogService::instance().queueAnswer(lwb::vbYes);   // the detected proxy: use it
  next();
  ASSERT_EQ(w.CurrentStep, 16);
  EXPECT_EQ(w.txtProxyServer->text(), "proxy.example.net");
  next();
  w.chkPayCondition->setChecked(true);
  w.txtShipCostDef->setText("4.50");
  w.txtInsCostDef->setText("1.25");
  w.cboInsOpt->setCurrentText("Required");
  w.txtAdditionalCost->setText("2.00");
  w.txtReturnMessage->setPlainText("Returns within 14 days.");
  w.chkShippingDiscount->setChecked(true);
  next();
  w.chkUseStorefront->setChecked(true);
  pick(w.SSDBListingType, "Store Item");
  next();
  ASSERT_EQ(w.CurrentStep, 21);
  w.cmdNav_Click(4);
  EXPECT_EQ(settingsSnapshot("Lotwise Basic"), golden("own-ftp-mail-proxy-store.txt"));
  EXPECT_EQ(shownTitles(), QStringList{"Proxy Detected"});
  expectNoPasswordInSettingsFiles({"s3cret", "ftp-pw", "mail-pw"});
}

TEST_F(GoldenTest, AolMemberHostingOnTheAolSpace) {
  offerAol();
  frmWizard& w = start();
  next();
  EXPECT_TRUE(w.txtScreenName->isHidden());
  w.chkAOLUser->setChecked(true);
  EXPECT_FALSE(w.txtScreenName->isHidden());
  w.txtScreenName->setText("Seller7@AOL.EXAMPLE");
  next();
  w.txtLocation->setText("Springfield");
  next();
  ASSERT_EQ(w.CurrentStep, 3);
  EXPECT_FALSE(w.optIpix[2]->isHidden());
  w.optIpix[2]->setChecked(true);
  w.txtAOLImageFolder->setText(" pics ");
  next();
  EXPECT_EQ(w.CurrentStep, 5);   // the AOL space needs no FTP step
  nextToTheEnd();
  EXPECT_EQ(settingsSnapshot("Lotwise Basic"), golden("aol.txt"));
  // The AOL space's FTP password is the screen name, which is no secret of its own.
  expectNoPasswordInSettingsFiles({});
}

TEST_F(GoldenTest, LargerEditionUsersRow) {
  {
    auto db = makeProDatabase();
    db->execute("INSERT INTO Users (UserID, Name) VALUES ('Other', 'Someone else')");
    // The row "Default" is not the first; most of its fields are Null.
    db->execute("INSERT INTO Users (UserID, UseIpix, KivoPassword, KivoEmailAddress, IntSite, SiteID, CountryID, "
                "DefLength, DefInsuranceOption, FlatRate, ShipInternationally, SalesTaxState, RemoteFTPPort, "
                "DefMinBid, DefShip, UseMAPI) VALUES ('Default', 0, 'old-clear', 'jane@example.com', 0, 0, 1, '7', "
                "'Optional', -1, -1, 'NA', '21', '1', '3.5', -1)");
  }
  frmWizard& w = start(true);
  next();
  EXPECT_EQ(w.txtUserid[2]->text(), "old-clear");   // a password still in the row is read there
  w.txtUserid[0]->setText(" Jane Seller ");
  next();
  w.txtLocation->setText("Say \"Hi\" Town");
  pick(w.ssdbcomboSites, "Canada");
  pick(w.SSDBComboRegions, "Toronto");
  next();
  ASSERT_EQ(w.CurrentStep, 3);
  EXPECT_TRUE(w.optIpix[1]->isChecked());
  next();
  ASSERT_EQ(w.CurrentStep, 4);
  w.txtFTPUserid->setText("ftpuser");
  w.txtFTPPassword->setText("ftp-pw");
  w.txtRemoteHost->setText("ftp.example.com");
  w.txtImageLoc->setText("http://www.example.com/pics");
  w.txtAuctionDir->setText("/pics");
  next();
  EXPECT_FALSE(w.txtBusName->isHidden());
  w.txtBusName->setText("Jane's Things");
  nextTo(10);
  w.txtFromAddress->setText("jane@example.com");
  w.txtBCC->setText("archive@example.com");
  next();
  w.txtFields[0]->setText(" Jane Seller ");
  w.txtSignature->setPlainText("Jane");
  next();
  EXPECT_EQ(w.CurrentStep, 14);
  nextTo(17);
  w.txtPackListMsg->setPlainText("Thank you!");
  nextTo(20);
  w.optScheduling[1]->setChecked(true);
  next();
  ASSERT_EQ(w.CurrentStep, 21);
  w.cmdNav_Click(4);
  EXPECT_EQ(shownTexts(), QStringList());

  QString snapshot = settingsSnapshot("Lotwise Pro").replace(proDatabasePath(), "<lwpro.db>");
  auto db = lwb::Database::open(proDatabasePath());
  auto users = db->openRecordset("SELECT * FROM Users WHERE UserID = 'Default'");
  QStringList fields = users->fieldNames();
  std::sort(fields.begin(), fields.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  snapshot += "[Users Default]\n";
  for (const QString& field : fields) snapshot += field + "=" + users->value(field).toString() + "\n";
  EXPECT_EQ(snapshot, golden("larger-edition.txt"));
  EXPECT_EQ(db->scalar("SELECT Name FROM Users WHERE UserID = 'Other'").toString(), "Someone else");
  EXPECT_EQ(lwb::GetSettingSections("Lotwise Basic"), QStringList());   // the base edition's tree is untouched
  expectNoPasswordInSettingsFiles({"old-clear", "ftp-pw"});
}

// A run through every step that changes nothing writes nothing back.  Values the steps
// show in a form of their own (a flag stored as "-1" or "1", a text with blanks around
// it, lines without CR, an amount with more decimals than its box shows) or cannot show
// (an auction length, a carrier, a package size or a listing format the lists do not
// offer, "Included" insurance with calculated shipping) stay byte for byte, in the
// settings file and in the larger edition's Users row.  What the seller changes is
// written, and nothing else.
TEST_F(GoldenTest, ARunThatChangesNothingWritesNothingBack) {
  const QList<QPair<QString, QString>> stored = {
      {"UserEmail", " jane@example.com "}, {"Location", "Springfield"},   {"UseIPIX", "0"},
      {"FTPUserid", "seller"},             {"RemoteHost", "ftp.example.com"}, {"ImageLoc", "http://example.com/p"},
      {"AuctionDir", "/p"},                {"Passive", "True"},
      {"UploadRelative", "-1"},            {"UploadAbsolute", "0"},         {"RemotePort", "21.0"},
      {"SalesTaxState", "Texas"},          {"SalesTaxPercent", "7.125"},    {"PaymentOpt 1", "-1"},
      {"OtherCountry0", "-1"},             {"ShippingDestination", "HomeCountryPlus"},
      {"PayMsg", "Please pay.\nThank you."}, {"PreviewFeedback", "1"},     {"DefaultAuctionLength", "8"},
      {"DefaultMinimumBid", "0.125"},      {"DefBold", "-1"},               {"UseMAPI", "1"},
      {"FlatRate", "0"},                   {"InsuranceOption", "Included"}, {"DefShipCost", "0.125"},
      {"DefInsCost", "12.3456"},           {"ShippingMethod", "12"},        {"PackageSize", "9"},
      {"ListingTypeDefault", "5"},         {"UseStorefront", "-1"}};
  const auto run = [&](const std::function<void(frmWizard&)>& change) {
    frmWizard& w = start();
    for (int i = 0; i < 25 && w.CurrentStep != 21; ++i) {
      if (w.CurrentStep == 2 && w.txtLocation->text().isEmpty()) w.txtLocation->setText("Springfield");
      change(w);
      next();
    }
    ASSERT_EQ(w.CurrentStep, 21) << shownTexts().join('\n').toStdString();
    w.cmdNav_Click(4);
    lwb::CloseWizardStores();
  };
  // A first run stores every step's defaults; the values above then take their place.
  run([](frmWizard&) {});
  for (const auto& [key, value] : stored) lwb::SaveSetting("Lotwise Basic", "Options", key, value);
  const QString before = settingsSnapshot("Lotwise Basic");
  ASSERT_TRUE(before.contains("DefaultAuctionLength=8\n")) << before.toStdString();
  run([](frmWizard&) {});
  EXPECT_EQ(settingsSnapshot("Lotwise Basic"), before);
  for (const auto& [key, value] : stored) EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", key), value) << key.toStdString();
  // The seller's own choice of a length is written; nothing else.
  run([](frmWizard& w) {
    if (w.CurrentStep == 14) w.comboLength->setCurrentIndex(w.comboLength->findText("10"));
  });
  EXPECT_EQ(settingsSnapshot("Lotwise Basic"),
            QString(before).replace("DefaultAuctionLength=8\n", "DefaultAuctionLength=10\n"));

  // The larger edition's Users row, read back as SQLite holds it.
  freshStores();
  makeProDatabase()->execute(
      "INSERT INTO Users (UserID, KivoEmailAddress, Location, UseIpix, DefLength, DefMinBid, DefShip, FlatRate, "
      "DefInsuranceOption, ShippingMethod, PackageSize, ListingType, UseMAPI, SalesTaxState, PassiveLi, Signature, "
      "ShippingDestination, DefShippingCo) VALUES ('Default', ' jane@example.com ', 'Springfield', 0, '8', '0.125', "
      "'0.125', 0, 'Included', 12, 9, 5, 1, 'Texas', -1, 'Jane\nSeller', 'WillNotShip', 'Parcel Co')");
  const auto usersRow = [&] {
    auto db = lwb::Database::open(proDatabasePath());
    QStringList quoted;
    for (const QVariantList& column : db->query("SELECT name FROM pragma_table_info('Users')"))
      quoted << QStringLiteral("'%1=' || typeof(\"%1\") || ':' || quote(\"%1\")").arg(column.value(0).toString());
    QStringList row;
    for (const QVariant& value : db->query(QStringLiteral("SELECT %1 FROM Users WHERE UserID = 'Default'").arg(quoted.join(u','))).value(0))
      row << value.toString();
    return row.join(u'\n');
  };
  ASSERT_TRUE(lwb::OpenWizardStores(true));   // the store's opening gives its empty fields their defaults
  lwb::CloseWizardStores();
  const QString row = usersRow();
  ASSERT_TRUE(row.contains("DefLength=text:'8'\n")) << row.toStdString();
  frmWizard& w = start(true);
  for (int i = 0; i < 25 && w.CurrentStep != 21; ++i) next();
  ASSERT_EQ(w.CurrentStep, 21) << shownTexts().join('\n').toStdString();
  w.cmdNav_Click(4);
  lwb::CloseWizardStores();
  EXPECT_EQ(usersRow(), row);
}

// A number setting whose stored text a step refuses (its box shows nothing of it) is never
// wiped: a whole run without a key typed into those boxes leaves each text as it was, in
// the settings file and in the larger edition's Users row.  What the seller types into a
// box through its keys replaces the text, an emptied box included.
TEST_F(GoldenTest, ARefusedNumberSettingStaysUntilItsBoxIsTyped) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  QLocale::setDefault(QLocale(QStringLiteral("en_US")));
  const QString refused = QStringLiteral("1,250");
  using Box = QLineEdit* frmWizard::*;
  const struct {
    int step;
    Box box;
    const char* key;
    const char* field;    // of the larger edition's Users row; nothing: a key of its settings
    const char* typed;    // nothing: left as it is; "": typed, then cleared
    const char* stored;   // after the keys and the run
  } cases[] = {
      {4, &frmWizard::txtRemotePort, "RemotePort", "RemoteFTPPort", "2121", "2121"},
      {5, &frmWizard::txtSalesTaxPerc, "SalesTaxPercent", "SalesTaxPercent", "", ""},
      {14, &frmWizard::txtMinBidDef, "DefaultMinimumBid", "DefMinBid", "2.5", "2.50"},
      {14, &frmWizard::txtResBidDef, "DefaultReserveBid", "DefResBid", "", ""},
      {15, &frmWizard::txtRemoteSMTPPort, "RemoteSMTPPort", "RemoteMailPort", "587", "587"},
      {16, &frmWizard::txtProxyPort, "ProxyPort", nullptr, "", ""},
      {18, &frmWizard::txtShipCostDef, "DefShipCost", "DefShip", "4.5", "4.50"},
      {18, &frmWizard::txtInsCostDef, "DefInsCost", "DefInsurance", nullptr, "1,250"},
      {18, &frmWizard::txtAdditionalCost, "DefAddlShipCost", "AddShipCost", "", ""},
      {18, &frmWizard::txtPackHandlingFee, "HandlingFee", "HandlingFee", "1,000.5", "1000.50"},
      {18, &frmWizard::txtWeightLbs, "WeightLbs", nullptr, "3", "3"},
      {18, &frmWizard::txtWeightOz, "WeightOz", nullptr, "", ""},
  };
  // A run from the first step to the end, with the seller's own FTP host and flat-rate
  // shipping costs, typing into the boxes when asked.
  const auto run = [&](bool larger, bool typing) {
    frmWizard& w = start(larger);
    for (int i = 0; i < 25 && w.CurrentStep != 21; ++i) {
      if (w.CurrentStep == 2 && w.txtLocation->text().isEmpty()) w.txtLocation->setText("Springfield");
      if (w.CurrentStep == 3) w.optIpix[1]->setChecked(true);
      if (w.CurrentStep == 4) w.txtRemoteHost->setText("ftp.example.com");
      if (w.CurrentStep == 18) w.chkPayCondition->setChecked(true);
      for (const auto& c : cases) {
        if (!typing || c.step != w.CurrentStep || !c.typed) continue;
        QLineEdit* box = w.*c.box;
        const QString typed = QString::fromLatin1(c.typed);
        TypeInto(box, typed.isEmpty() ? QStringLiteral("5") : typed);
        if (typed.isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), typed) << c.key;
      }
      next();
    }
    ASSERT_EQ(w.CurrentStep, 21) << shownTexts().join('\n').toStdString();
    w.cmdNav_Click(4);
  };
  for (const bool typing : {false, true}) {
    SCOPED_TRACE(typing ? "typed" : "not typed");
    freshStores();
    for (const auto& c : cases) lwb::SaveSetting("Lotwise Basic", "Options", c.key, refused);
    run(false, typing);
    for (const auto& c : cases)
      EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", c.key), typing ? c.stored : refused) << c.key;
  }

  // The larger edition keeps the texts of its Users row.
  freshStores();
  {
    auto db = makeProDatabase();
    QStringList fields{QStringLiteral("UserID")};
    QStringList marks{QStringLiteral("?")};
    QVariantList values{QStringLiteral("Default")};
    for (const auto& c : cases) {
      if (!c.field) continue;
      fields << QString::fromLatin1(c.field);
      marks << QStringLiteral("?");
      values << refused;
    }
    db->execute(QStringLiteral("INSERT INTO Users (%1) VALUES (%2)").arg(fields.join(u','), marks.join(u',')), values);
  }
  run(true, false);
  auto db = lwb::Database::open(proDatabasePath());
  for (const auto& c : cases) {
    if (!c.field) continue;
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT %1 FROM Users WHERE UserID = 'Default'").arg(QLatin1String(c.field))).toString(),
              refused)
        << c.field;
  }
}

}  // namespace
}  // namespace lwbtest
