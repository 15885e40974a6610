// The settings dialog's password boxes over a desktop keyring that is locked or gone (the
// stand-in Secret Service): what the boxes show, what OK stores, what the seller is told.
#include <QLineEdit>

#include "core/forms.h"
#include "options/options_fixture.h"
#include "support/ftp_smtp_servers.h"
#include "support/keyring.h"
#include "support/test_server.h"

namespace {

using lwb::frmOptions;

class KeyringOptionsTest : public lwbtest::OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    qputenv("LWBASIC_CA_FILE", lwbtest::caFile().toLocal8Bit());
    ASSERT_TRUE(keyring.startAsTheProgramsStore())
        << "no stand-in keyring (dbus-daemon, python3-dbus, python3-gi)";
  }
  lwbtest::StandInKeyring keyring;
};

// Opened on a locked keyring whose prompt is dismissed, every password box says why it is
// empty; the FTP test asks for the keyring once more and, still locked, does not log on with
// a blank password; OK, with the keyring unlocked by then, stores no blank over a password.
TEST_F(KeyringOptionsTest, PasswordsALockedKeyringKeepsAreShownUnreadAndLeftAsTheyAre) {
  const std::pair<const char*, const char*> stored[] = {
      {"FTPPassword", "ftp-stored"}, {"AuthPassword", "mail-stored"},
      {"KivoPassword", "kivo-stored"}, {"TallyhitPass", "tally-stored"}};
  for (const auto& [key, value] : stored) putOpt(QString::fromLatin1(key), QString::fromLatin1(value));
  putOpt(QStringLiteral("UseAuthentication"), QStringLiteral("1"));
  putOpt(QStringLiteral("AuthUserName"), QStringLiteral("mailer"));
  lwbtest::TestFtpServer server;
  putOpt(QStringLiteral("RemoteHost"), server.host());
  putOpt(QStringLiteral("RemotePort"), QString::number(server.port()));
  putOpt(QStringLiteral("FTPUserid"), server.options().user);
  ASSERT_TRUE(lwbtest::LockKeyring());
  keyring.answerPrompts(QStringLiteral("dismiss"));

  frmOptions& w = open();
  EXPECT_EQ(keyring.prompts(), 1);
  for (QLineEdit* box : {w.txtFTPPassword, w.txtAuthPassword, w.txtKivoPassword, w.txtTallyhitPass}) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(box->placeholderText(), QStringLiteral("Not read: the keyring is locked"));
  }

  lwbtest::GoIdle();
  w.cmdTestFTP_Click();
  EXPECT_EQ(keyring.prompts(), 2);
  EXPECT_EQ(boxes(), QStringList{QStringLiteral(
                         "Error with FTP test: The FTP password could not be read: the keyring is locked.  The test "
                         "was not run: unlock the keyring or type the password, then test again.")});
  EXPECT_TRUE(server.commands().isEmpty());

  keyring.answerPrompts(QStringLiteral("unlock"));
  const qsizetype written = keyring.events().count(QStringLiteral("CreateItem"));
  lwbtest::GoIdle();
  w.cmdOK_Click();
  EXPECT_FALSE(lwb::IsLoaded<frmOptions>());
  EXPECT_EQ(boxes().size(), 1);
  for (const auto& [key, value] : stored) EXPECT_EQ(keyring.secret(QString::fromLatin1(key).toLower()), value) << key;
  EXPECT_EQ(keyring.events().count(QStringLiteral("CreateItem")), written);
  EXPECT_EQ(opt(QStringLiteral("UseAuthentication")), QStringLiteral("1"));
}

// A typed password the keyring does not take, locked with its prompt dismissed or gone
// altogether: OK names the password and the reason and leaves the dialog open with what was
// typed; the keyring still holds the old one.  One field, one prompt.
TEST_F(KeyringOptionsTest, APasswordTheKeyringDoesNotTakeIsNamedAndKeptInItsBox) {
  struct Case {
    const char* name;
    bool gone;
    QString reason;
    int prompts;
  };
  const Case cases[] = {
      {"locked, its prompt dismissed", false, QStringLiteral("the keyring is locked"), 1},
      {"its service gone", true, QStringLiteral("the keyring does not answer"), 0},
  };
  for (const Case& c : cases) {   // the keyring goes for good in the last one
    SCOPED_TRACE(c.name);
    keyring.answerPrompts(QStringLiteral("unlock"));
    lwbtest::GoIdle();
    putOpt(QStringLiteral("FTPPassword"), QStringLiteral("ftp-old"));
    frmOptions& w = open();
    ASSERT_EQ(w.txtFTPPassword->text(), QStringLiteral("ftp-old"));
    if (c.gone) {
      keyring.vanish();
    } else {
      ASSERT_TRUE(lwbtest::LockKeyring());
      keyring.answerPrompts(QStringLiteral("dismiss"));
    }
    const int promptsBefore = keyring.prompts();
    w.txtFTPPassword->setText(QStringLiteral("ftp-new"));
    clearBoxes();
    lwbtest::GoIdle();
    w.cmdOK_Click();

    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Passwords not stored: These passwords were not stored:\n\nThe FTP "
                                                  "password: %1.\n\nThey are still in their boxes: press OK or Apply "
                                                  "to try again, or Cancel to leave them.")
                                       .arg(c.reason)});
    EXPECT_TRUE(lwb::IsLoaded<frmOptions>());
    EXPECT_EQ(w.txtFTPPassword->text(), QStringLiteral("ftp-new"));
    EXPECT_EQ(keyring.prompts() - promptsBefore, c.prompts);
    EXPECT_EQ(keyring.secret(QStringLiteral("ftppassword")), QStringLiteral("ftp-old"));
    unload();
  }
}

}  // namespace
