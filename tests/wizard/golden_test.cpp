// Whole runs of the wizard, each compared with the settings the steps' tables say are
// written; no password reaches a settings file.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "core/twocolumncombo.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "wizard/wizard_fixture.h"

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

}  // namespace
}  // namespace lwbtest
