// The settings dialog's password boxes over the desktop keyring daemon, locked since it
// started or gone, and over the secrets file of a run without a keyring: what the boxes
// show, what OK stores, what the seller is told.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "core/forms.h"
#include "core/optionspages.h"
#include "core/pagedownload.h"
#include "options/options_fixture.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "support/ftp_smtp_servers.h"
#include "support/keyring.h"
#include "support/test_server.h"

namespace {

using Answer = lwbtest::DesktopKeyring::Answer;
using lwb::frmOptions;

class KeyringOptionsTest : public lwbtest::OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    qputenv("LWBASIC_CA_FILE", lwbtest::caFile().toLocal8Bit());
    ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  }
  QList<QLineEdit*> passwordBoxes() {
    frmOptions& w = dialog();
    return {w.txtFTPPassword, w.txtAuthPassword, w.txtKivoPassword, w.txtTallyhitPass, w.txtProxyPassword};
  }
  // The passwords of the boxes, stored while the keyring is unlocked, and mail authentication on.
  static constexpr std::pair<const char*, const char*> stored[] = {
      {"FTPPassword", "ftp-stored"}, {"AuthPassword", "mail-stored"},
      {"KivoPassword", "kivo-stored"}, {"TallyhitPass", "tally-stored"}, {"ServerPass", "proxy-stored"}};
  static void storePasswordsAndMailLogon() {
    for (const auto& [key, value] : stored) putOpt(QString::fromLatin1(key), QString::fromLatin1(value));
    putOpt(QStringLiteral("UseAuthentication"), QStringLiteral("1"));
    putOpt(QStringLiteral("AuthUserName"), QStringLiteral("mailer"));
  }
  lwbtest::DesktopKeyring keyring;
};

// The passwords were stored while the keyring was unlocked; it is locked now, since its
// daemon started again (as at a login without automatic unlock) or again in the same
// daemon (a screen lock).  The dialog shows itself before the keyring asks to be unlocked;
// its prompt dismissed, every password box says why it is empty.  The FTP test asks for
// the keyring once more and, still locked, sends nothing; OK stores no blank over a
// password and leaves mail authentication on.
TEST_F(KeyringOptionsTest, PasswordsALockedKeyringKeepsAreShownUnreadAndLeftAsTheyAre) {
  storePasswordsAndMailLogon();
  lwbtest::TestFtpServer server;
  putOpt(QStringLiteral("RemoteHost"), server.host());
  putOpt(QStringLiteral("RemotePort"), QString::number(server.port()));
  putOpt(QStringLiteral("FTPUserid"), server.options().user);

  for (const bool sinceStart : {true, false}) {   // each ends with the keyring unlocked
    SCOPED_TRACE(sinceStart ? "locked since the daemon started" : "locked again");
    ASSERT_TRUE(sinceStart ? keyring.restartLocked() : lwbtest::LockKeyring());
    const int prompts = keyring.prompts();
    clearBoxes();
    lwbtest::GoIdle();
    keyring.answerNextPrompt(Answer::Dismiss);
    dialog();   // loaded, not shown yet
    EXPECT_EQ(keyring.prompts(), prompts);
    for (QLineEdit* box : passwordBoxes())
      EXPECT_EQ(box->placeholderText(), QStringLiteral("Not read: the keyring is locked"));
    frmOptions& w = open();
    EXPECT_EQ(keyring.prompts(), prompts + 1);
    for (QLineEdit* box : passwordBoxes()) {
      SCOPED_TRACE(box->objectName().toStdString());
      EXPECT_EQ(box->text(), QString());
      EXPECT_EQ(box->placeholderText(), QStringLiteral("Not read: the keyring is locked: its unlock prompt was "
                                                       "dismissed or could not be shown"));
    }

    lwbtest::GoIdle();
    keyring.answerNextPrompt(Answer::Dismiss);
    w.cmdTestFTP_Click();
    EXPECT_EQ(keyring.prompts(), prompts + 2);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral(
                           "Error with FTP test: The FTP password could not be read: the keyring is locked: its "
                           "unlock prompt was dismissed or could not be shown.  The test was not run: unlock the "
                           "keyring or type the password, then test again.")});
    EXPECT_TRUE(server.commands().isEmpty());

    lwbtest::GoIdle();
    w.cmdOK_Click();
    EXPECT_FALSE(lwb::IsLoaded<frmOptions>());
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(keyring.prompts(), prompts + 2);   // nothing to store, nothing asked
    EXPECT_EQ(opt(QStringLiteral("UseAuthentication")), QStringLiteral("1"));
    for (const auto& [key, value] : stored)
      EXPECT_EQ(keyring.secret(QString::fromLatin1(key).toLower()), value) << key;
  }
}

// A typed password the keyring does not take, locked since it started with its prompt
// dismissed, or gone altogether: OK names the password and the reason and leaves the
// dialog open with what was typed; the keyring still holds the old one.  One field, one
// prompt.
TEST_F(KeyringOptionsTest, APasswordTheKeyringDoesNotTakeIsNamedAndKeptInItsBox) {
  struct Case {
    const char* name;
    bool gone;
    QString reason;
    int prompts;
  };
  const Case cases[] = {
      {"locked, its prompt dismissed", false,
       QStringLiteral("the keyring is locked: its unlock prompt was dismissed or could not be shown"), 1},
      {"its service gone", true, QStringLiteral("the keyring does not answer"), 0},
  };
  putOpt(QStringLiteral("FTPPassword"), QStringLiteral("ftp-old"));
  for (const Case& c : cases) {   // the keyring goes for good in the last one
    SCOPED_TRACE(c.name);
    lwbtest::GoIdle();
    frmOptions& w = open();
    ASSERT_EQ(w.txtFTPPassword->text(), QStringLiteral("ftp-old"));
    if (c.gone) {
      keyring.vanish();
    } else {
      ASSERT_TRUE(keyring.restartLocked());
      keyring.answerNextPrompt(Answer::Dismiss);
    }
    const int promptsBefore = c.gone ? 0 : keyring.prompts();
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
    if (!c.gone) {
      EXPECT_EQ(keyring.prompts() - promptsBefore, c.prompts);
      EXPECT_EQ(keyring.secret(QStringLiteral("ftppassword")), QStringLiteral("ftp-old"));
    }
    unload();
  }
}

// A run without a keyring (the secrets file in its place) where only the FTP password is
// typed stores that one alone, and the mail password box, empty but not touched, leaves
// mail authentication on; at the next start with the keyring, the FTP password moves there
// beside the passwords the keyring kept, and no secrets file is left.
TEST_F(KeyringOptionsTest, ABoxTheSellerDidNotTouchStoresNothing) {
  putOpt(QStringLiteral("KivoPassword"), QStringLiteral("kivo-keyring"));
  putOpt(QStringLiteral("AuthPassword"), QStringLiteral("mail-keyring"));
  putOpt(QStringLiteral("AuthUserName"), QStringLiteral("mailer"));
  putOpt(QStringLiteral("UseAuthentication"), QStringLiteral("1"));
  qputenv("LWBASIC_SECRETS", "file");
  lwb::ReloadSettings();
  frmOptions& w = open();
  ASSERT_EQ(w.txtKivoPassword->text(), QString());
  ASSERT_EQ(w.txtAuthPassword->text(), QString());
  w.txtFTPPassword->setText(QStringLiteral("ftp-typed"));
  w.cmdOK_Click();
  ASSERT_FALSE(lwb::IsLoaded<frmOptions>());
  const QByteArray file = lwbtest::fileBytes(configPath() + QStringLiteral("/secrets.conf"));
  EXPECT_TRUE(file.contains("FTPPassword=ftp-typed")) << file.toStdString();
  for (const char* key : {"KivoPassword", "TallyhitPass", "AuthPassword", "ServerPass"})
    EXPECT_FALSE(file.contains(key)) << key;
  EXPECT_EQ(opt(QStringLiteral("UseAuthentication")), QStringLiteral("1"));

  qunsetenv("LWBASIC_SECRETS");
  lwb::ReloadSettings();
  ASSERT_EQ(lwb::SecretStore::instance().backendName(), QStringLiteral("keyring"));
  EXPECT_EQ(keyring.secret(QStringLiteral("kivopassword")), QStringLiteral("kivo-keyring"));
  EXPECT_EQ(keyring.secret(QStringLiteral("authpassword")), QStringLiteral("mail-keyring"));
  EXPECT_EQ(keyring.secret(QStringLiteral("ftppassword")), QStringLiteral("ftp-typed"));
  EXPECT_FALSE(QFileInfo::exists(configPath() + QStringLiteral("/secrets.conf")));
}

// The user name and password of a proxy that asks for them, typed into their boxes: OK keeps
// the password in the keyring and out of every settings file, and a download through that
// proxy carries them and comes through.
TEST_F(KeyringOptionsTest, TheProxysUserNameAndPasswordTypedInTheWindowReachTheProxy) {
  lwbtest::TunnellingProxy proxy("proxy-user", "pr0xy pass");
  lwbtest::TestHttpServer site(lwbtest::TestHttpServer::Mode::Https);
  site.on("GET", "/page", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("through the proxy", "text/plain");
  });
  lwbtest::UseDownloadProxyAt(proxy.port(), QStringLiteral("Lotwise Basic"));
  frmOptions& w = open();
  w.SSTab1->setCurrentIndex(lwb::kMiscellaneousPage);
  QTest::keyClicks(w.txtProxyUserName, QStringLiteral("proxy-user"));
  QTest::keyClicks(w.txtProxyPassword, QStringLiteral("pr0xy pass"));
  w.cmdOK_Click();
  ASSERT_FALSE(lwb::IsLoaded<frmOptions>()) << boxes().join(u'|').toStdString();

  EXPECT_EQ(opt(QStringLiteral("ServerName")), QStringLiteral("proxy-user"));
  EXPECT_EQ(keyring.secret(QStringLiteral("serverpass")), QStringLiteral("pr0xy pass"));
  for (const QString& file : QDir(configPath()).entryList({QStringLiteral("*.ini")}, QDir::Files))
    EXPECT_FALSE(lwbtest::fileBytes(configPath() + u'/' + file).contains("pr0xy pass"))
        << "the proxy password is in the settings file " << file.toStdString();

  EXPECT_EQ(lwb::LoadWebPage(site.url(QStringLiteral("/page")), false), QStringLiteral("through the proxy"))
      << boxes().join(u'|').toStdString();
  const std::vector<QByteArray> heads = proxy.heads();
  ASSERT_FALSE(heads.empty()) << "nothing reached the proxy";
  EXPECT_TRUE(heads.back().contains("Proxy-Authorization: Basic " + QByteArray("proxy-user:pr0xy pass").toBase64()))
      << "the proxy did not get the user name and password typed: " << heads.back().toStdString();
}

// The keyring daemon hangs (stopped): the dialog opens after one wait for it, not one for
// each password box, says which boxes are not read, asks it nothing more while it is open,
// and OK stores nothing over the passwords and leaves mail authentication on.
TEST_F(KeyringOptionsTest, AKeyringThatDoesNotAnswerIsWaitedForOncePerOpening) {
  storePasswordsAndMailLogon();
  lwb::SecretStore::instance().setTimeLimits(2000, 60000);
  keyring.pause();

  QElapsedTimer clock;
  clock.start();
  frmOptions& w = open();
  lwbtest::GoIdle();   // the shown dialog asks for what it could not read
  for (QLineEdit* box : passwordBoxes()) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(box->placeholderText(), QStringLiteral("Not read: the keyring does not answer"));
  }
  w.cmdOK_Click();
  EXPECT_FALSE(lwb::IsLoaded<frmOptions>());
  // One wait of 2 s; the four boxes read at the opening, again once shown and at OK would
  // have taken twenty.
  EXPECT_LT(clock.elapsed(), 7000);
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
  EXPECT_EQ(opt(QStringLiteral("UseAuthentication")), QStringLiteral("1"));

  keyring.resume();
  for (const auto& [key, value] : stored)
    EXPECT_EQ(keyring.secret(QString::fromLatin1(key).toLower()), value) << key;
}

}  // namespace
