// Reading the FTP client's profile file, and offering its profiles on the FTP step.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/settings.h"
#include "support/fixture.h"
#include "wizard/frmftp.h"
#include "wizard/ftpprofiles.h"
#include "wizard/wizard_fixture.h"

namespace lwbtest {
namespace {

class FtpProfilesTest : public LwbTest {};

QString describe(const QList<lwb::FtpProfile>& profiles) {
  QStringList out;
  for (const auto& p : profiles)
    out.append(QStringList{p.name, p.host, p.userId, p.directory, p.passive ? "passive" : "active"}.join('|'));
  return out.join('\n');
}

TEST_F(FtpProfilesTest, ProfileFiles) {
  const struct {
    const char* name;
    const char* file;
    const char* profiles;   // nullptr: the file cannot be read as profiles
  } cases[] = {
      {"no configuration section", "[Shop]\r\nHOST=ftp.example.com\r\nUID=jane\r\n", ""},
      {"two profiles",
       "[_config_]\r\nFOO=1\r\n[Shop]\r\nHOST=ftp.example.com\r\nUID=jane\r\nPASVMODE=1\r\nDIR=/pics\r\n"
       "[Backup]\r\nHOST= backup.example.net \r\nUID= bob \r\nOTHER=x\r\n",
       "Shop|ftp.example.com|jane|/pics|passive\nBackup|backup.example.net|bob||active"},
      {"lines in another order keep their places",
       "[_config_]\n[Odd]\nUID=jane\nHOST=ftp.example.com\n", "Odd|ane|=ftp.example.com||active"},
      {"a header with blanks keeps its bracket", "[_config_]\n  [Spaced]  \nHOST=h\nUID=u\n", "Spaced]|h|u||active"},
      {"a passive flag that is no truth value", "[_config_]\n[Bad]\nHOST=h\nUID=u\nPASVMODE=maybe\n", nullptr},
      {"a directory kept as it stands", "[_config_]\n[Dir]\nHOST=h\nUID=u\nDIR= /a b \nPASVMODE=0\n", "Dir|h|u| /a b |active"},
  };
  for (const auto& c : cases) {
    const auto profiles = lwb::ParseFtpProfiles(QString::fromLatin1(c.file));
    if (!c.profiles) {
      EXPECT_FALSE(profiles.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(profiles.has_value()) << c.name;
    EXPECT_EQ(describe(*profiles), c.profiles) << c.name;
  }
}

}  // namespace
}  // namespace lwbtest

namespace lwbtest {
namespace {

using lwb::frmWizard;

class FtpDetectionTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    makeListDatabase(listDatabasePath());
    storeSettings();
  }

  static void storeSettings() {
    lwb::SaveSetting("Lotwise Basic", "Options", "Location", "Springfield");
    lwb::SaveSetting("Lotwise Basic", "Options", "UseIPIX", "False");
    lwb::SaveSetting("Lotwise Basic", "Options", "FTPUserid", "typed-user");
    lwb::SaveSetting("Lotwise Basic", "Options", "FTPPassword", "typed-pw");
  }

  void profileFile(const QByteArray& text) {
    const QString path = homePath() + "/ws_ftp.ini";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    lwb::SaveSetting(lwb::MachineSettingsName(), "Wizard", "FTPProfileFile", path);
  }

  // Leaves step 3 forward while the profile dialog, if one comes, is answered by answer.
  void leaveStep3(const std::function<void(lwb::frmFTP&)>& answer) {
    dialogShown = false;
    QTimer::singleShot(0, [this, answer] {
      auto* dialog = qobject_cast<lwb::frmFTP*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialogShown = true;
      answer(*dialog);
    });
    next();
    QApplication::processEvents();
  }

  bool dialogShown = false;
};

const QByteArray kTwoProfiles =
    "[_config_]\r\nFOO=1\r\n[Shop]\r\nHOST=ftp.example.com\r\nUID=jane\r\nDIR=/pics\r\n"
    "[Backup]\r\nHOST=backup.example.net\r\nUID=bob\r\nPASVMODE=1\r\nDIR=/images\r\n";

TEST_F(FtpDetectionTest, OkImportsTheChosenProfile) {
  profileFile(kTwoProfiles);
  frmWizard& w = start();
  nextTo(3);
  leaveStep3([](lwb::frmFTP& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "FTP Settings ");
    EXPECT_EQ(dialog.cmbFTP->currentText(), "Shop");   // the first profile at first
    dialog.cmbFTP->setCurrentIndex(1);
    EXPECT_EQ(dialog.cmbFTPHost->currentText(), "backup.example.net");
    dialog.Command1[0]->click();
  });
  EXPECT_TRUE(dialogShown);
  ASSERT_EQ(w.CurrentStep, 4);
  EXPECT_EQ(w.txtRemoteHost->text(), "backup.example.net");
  EXPECT_EQ(w.txtFTPUserid->text(), "bob");
  EXPECT_EQ(w.txtFTPPassword->text(), "");
  EXPECT_EQ(w.txtAuctionDir->text(), "/images");
  EXPECT_TRUE(w.chkPassive->isChecked());
  EXPECT_EQ(shownTitles(), QStringList{"Settings Imported"});
  EXPECT_EQ(shownTexts(), QStringList{"FTP Settings Imported, please enter your Password."});

  // Once the host is stored, leaving step 3 forward again offers nothing.
  next();
  back();
  back();
  ASSERT_EQ(w.CurrentStep, 3);
  leaveStep3([](lwb::frmFTP& dialog) { dialog.Command1[1]->click(); });
  EXPECT_FALSE(dialogShown);
}

TEST_F(FtpDetectionTest, CancelChangesNothing) {
  profileFile(kTwoProfiles);
  frmWizard& w = start();
  nextTo(3);
  leaveStep3([](lwb::frmFTP& dialog) { dialog.Command1[1]->click(); });
  EXPECT_TRUE(dialogShown);
  ASSERT_EQ(w.CurrentStep, 4);
  EXPECT_EQ(w.txtFTPUserid->text(), "typed-user");
  EXPECT_EQ(w.txtFTPPassword->text(), "typed-pw");
  EXPECT_EQ(w.txtRemoteHost->text(), "");
  EXPECT_EQ(shownTexts(), QStringList());
}

TEST_F(FtpDetectionTest, FilesThatOfferNothing) {
  const struct {
    const char* name;
    std::optional<QByteArray> file;   // nothing: the setting names no file
    QStringList messages;
  } cases[] = {
      {"no profile file", std::nullopt, {}},
      {"no configuration section", QByteArray("[Shop]\nHOST=h\nUID=u\n"), {}},
      {"a passive flag that is no truth value", QByteArray("[_config_]\n[Bad]\nHOST=h\nUID=u\nPASVMODE=x\n"),
       {"Unable to detect FTP Settings."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    freshStores();
    storeSettings();
    if (c.file) profileFile(*c.file);
    frmWizard& w = start();
    nextTo(3);
    leaveStep3([](lwb::frmFTP& dialog) { dialog.Command1[1]->click(); });
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(w.CurrentStep, 4);
    EXPECT_EQ(shownTexts(), c.messages);
    EXPECT_EQ(w.txtFTPUserid->text(), "typed-user");
  }
}

}  // namespace
}  // namespace lwbtest
