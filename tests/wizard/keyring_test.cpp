// The wizard's password boxes over the desktop keyring daemon and the stand-in keyring,
// locked or gone: what a box shows, what Next stores, what the seller is told, how often
// the keyring is asked to unlock.
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include "core/pagedownload.h"
#include "platform/http.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "support/keyring.h"
#include "support/test_server.h"
#include "wizard/wizard_fixture.h"

namespace lwbtest {
namespace {

using Answer = DesktopKeyring::Answer;

// A keyring that cannot give or take a password: locked, or gone.
struct KeyringRefusal {
  const char* name;
  bool gone;
  const char* reason;
};
constexpr KeyringRefusal kLockedPromptDismissed{
    "locked, its prompt dismissed", false,
    "the keyring is locked: its unlock prompt was dismissed or could not be shown"};

class WizardKeyringTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    makeListDatabase(listDatabasePath());
    ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
    for (const auto& [key, value] : {std::pair{"Location", "Springfield"}, {"UseIPIX", "False"},
                                     {"RemoteHost", "127.0.0.1"}, {"RemotePort", "1"}})
      lwb::SaveSetting("Lotwise Basic", "Options", key, value);
  }
  DesktopKeyring keyring;
};

// A typed password the keyring does not take, locked since its daemon started with its
// prompt dismissed, or gone altogether: Next names the password and the reason and keeps
// the step with what was typed; the keyring still holds the old one.
TEST_F(WizardKeyringTest, APasswordTheKeyringDoesNotTakeKeepsItsStep) {
  const KeyringRefusal cases[] = {
      kLockedPromptDismissed,
      {"its service gone", true, "the keyring does not answer"},
  };
  lwb::SaveSetting("Lotwise Basic", "Options", "FTPPassword", "ftp-old");
  for (const auto& c : cases) {   // the keyring goes for good in the last one
    SCOPED_TRACE(c.name);
    GoIdle();
    lwb::frmWizard& w = start();
    nextTo(4);
    ASSERT_EQ(w.txtFTPPassword->text(), "ftp-old");
    if (c.gone) {
      keyring.vanish();
    } else {
      ASSERT_TRUE(keyring.restartLocked());
      keyring.answerNextPrompt(Answer::Dismiss);
    }
    w.txtFTPPassword->setText("ftp-new");
    lwb::DialogService::instance().clear();
    GoIdle();
    next();

    EXPECT_EQ(w.CurrentStep, 4);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("These passwords were not stored:\n\nThe FTP password: %1.\n\n"
                                                       "What you typed is still there: press Next to try again, or "
                                                       "Cancel to leave the wizard.")
                                            .arg(QLatin1String(c.reason))});
    EXPECT_EQ(w.txtFTPPassword->text(), "ftp-new");
    if (!c.gone) {
      EXPECT_EQ(keyring.secret("ftppassword"), "ftp-old");
    }
  }
}

// The keyring is locked, since its daemon started again or again in the same daemon: a
// step with a password box shows itself before the keyring asks to be unlocked; its prompt
// dismissed, the box says why it is empty, a later step's box too without asking again, and
// the connection test the seller starts asks the keyring again instead of logging on
// without it; Next stores no blank over the passwords.
TEST_F(WizardKeyringTest, APasswordTheKeyringCannotGiveIsShownUnreadAndLeftAsItIs) {
  lwb::SaveSetting("Lotwise Basic", "Options", "KivoPassword", "kivo-stored");
  lwb::SaveSetting("Lotwise Basic", "Options", "FTPPassword", "ftp-stored");
  const QString unread =
      QStringLiteral("Not read: the keyring is locked: its unlock prompt was dismissed or could not be shown");
  for (const bool sinceStart : {true, false}) {   // each ends with the keyring unlocked
    SCOPED_TRACE(sinceStart ? "locked since the daemon started" : "locked again");
    ASSERT_TRUE(sinceStart ? keyring.restartLocked() : LockKeyring());
    const int prompts = keyring.prompts();
    GoIdle();
    lwb::frmWizard& w = start();
    keyring.answerNextPrompt(Answer::Dismiss);
    next();
    ASSERT_EQ(w.CurrentStep, 1);
    EXPECT_EQ(keyring.prompts(), prompts);   // the step is shown first
    EXPECT_EQ(w.txtUserid[2]->placeholderText(), "Not read: the keyring is locked");
    GoIdle();
    EXPECT_EQ(keyring.prompts(), prompts + 1);
    EXPECT_EQ(w.txtUserid[2]->text(), "");
    EXPECT_EQ(w.txtUserid[2]->placeholderText(), unread);

    nextTo(4);
    GoIdle();
    EXPECT_EQ(w.txtFTPPassword->text(), "");
    EXPECT_EQ(w.txtFTPPassword->placeholderText(), unread);
    EXPECT_EQ(keyring.prompts(), prompts + 1) << "the wizard asked the keyring again at a later step";

    GoIdle();
    keyring.answerNextPrompt(Answer::Dismiss);
    lwb::DialogService::instance().clear();
    w.cmdTestFTP_Click();
    EXPECT_EQ(shownTexts(), QStringList{"The FTP password could not be read: the keyring is locked: its unlock prompt "
                                        "was dismissed or could not be shown.  The test was not run: unlock the "
                                        "keyring or type the password, then test again."});
    EXPECT_EQ(keyring.prompts(), prompts + 2);

    GoIdle();
    next();
    EXPECT_EQ(w.CurrentStep, 5);
    EXPECT_EQ(keyring.prompts(), prompts + 2);   // nothing to store, nothing asked
    EXPECT_EQ(keyring.secret("kivopassword"), "kivo-stored");
    EXPECT_EQ(keyring.secret("ftppassword"), "ftp-stored");
  }
}

// The mail server password is in the keyring, which cannot give it (locked with its prompt
// dismissed, or no keyring runs at the start): the mail step's empty box, left as it was,
// is no missing password, so Next keeps authentication on and the password as it is.
TEST_F(WizardKeyringTest, AnUntouchedMailPasswordBoxTheKeyringCouldNotFillKeepsAuthentication) {
  for (const auto& [key, value] : {std::pair{"KivoPassword", "kivo-stored"}, {"UseMAPI", "0"},
                                   {"RemoteSMTPHost", "smtp.example.com"}, {"UseAuthentication", "1"},
                                   {"AuthUserName", "jane"}, {"AuthPassword", "mail-stored"}})
    lwb::SaveSetting("Lotwise Basic", "Options", key, value);
  const KeyringRefusal cases[] = {
      kLockedPromptDismissed,
      {"no keyring runs", true, "it is kept in the keyring, and no keyring runs"},
  };
  for (const auto& c : cases) {   // the keyring goes for good in the last one
    SCOPED_TRACE(c.name);
    if (c.gone) {
      keyring.vanish();
      lwb::ReloadSettings();
    } else {
      ASSERT_TRUE(keyring.restartLocked());
      keyring.answerNextPrompt(Answer::Dismiss);
    }
    GoIdle();
    lwb::frmWizard& w = start();
    nextTo(15);
    GoIdle();
    ASSERT_TRUE(w.chkAuthentication->isChecked());
    EXPECT_EQ(w.txtAuthPassword->text(), "");
    EXPECT_EQ(w.txtAuthPassword->placeholderText(), QStringLiteral("Not read: %1").arg(QLatin1String(c.reason)));
    next();
    EXPECT_EQ(w.CurrentStep, 16);
    EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "UseAuthentication"), "1");
    if (!c.gone) {
      EXPECT_EQ(keyring.secret("authpassword"), "mail-stored");
    }
  }
}

// The keyring daemon hangs (stopped): the wizard waits for it once, not once for each
// password step, says which boxes are not read, and its Next stores nothing over them.
TEST_F(WizardKeyringTest, AKeyringThatDoesNotAnswerIsWaitedForOnce) {
  lwb::SaveSetting("Lotwise Basic", "Options", "KivoPassword", "kivo-stored");
  lwb::SaveSetting("Lotwise Basic", "Options", "FTPPassword", "ftp-stored");
  lwb::SecretStore::instance().setTimeLimits(2000, 60000);
  keyring.pause();

  QElapsedTimer clock;
  clock.start();
  lwb::frmWizard& w = start();
  next();
  GoIdle();
  EXPECT_EQ(w.txtUserid[2]->placeholderText(), "Not read: the keyring does not answer");
  nextTo(4);
  GoIdle();
  EXPECT_EQ(w.txtFTPPassword->text(), "");
  EXPECT_EQ(w.txtFTPPassword->placeholderText(), "Not read: the keyring does not answer");
  next();
  EXPECT_EQ(w.CurrentStep, 5);
  EXPECT_LT(clock.elapsed(), 7000);   // one wait of 2 s, not one for each box and step

  keyring.resume();
  EXPECT_EQ(keyring.secret("kivopassword"), "kivo-stored");
  EXPECT_EQ(keyring.secret("ftppassword"), "ftp-stored");
}

// The stand-in keyring, with every step's password stored while it was open: the account's,
// the FTP host's, the mail server's and the proxy's.
class WizardStandInKeyringTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    makeListDatabase(listDatabasePath());
    ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "the stand-in keyring did not start";
    for (const auto& [key, value] :
         {std::pair{"Location", "Springfield"}, {"UseIPIX", "False"}, {"RemoteHost", "127.0.0.1"}, {"RemotePort", "1"},
          {"UseMAPI", "0"}, {"RemoteSMTPHost", "smtp.example.com"}, {"UseAuthentication", "1"},
          {"AuthUserName", "jane"}, {"UseProxy", "1"}, {"ProxyServer", "proxy.example.net"}, {"ProxyPort", "3128"},
          {"ServerName", "proxy-user"}})
      ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", key, value));
    for (const auto& [key, value] : stored) ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", key, value));
  }
  static constexpr std::pair<const char*, const char*> stored[] = {{"KivoPassword", "kivo-stored"},
                                                                    {"FTPPassword", "ftp-stored"},
                                                                    {"AuthPassword", "mail-stored"},
                                                                    {"ServerPass", "proxy-stored"}};
  StandInKeyring keyring;
};

// The keyring is locked and the seller dismisses its unlock prompt: the run asks once, at
// the first step that shows a password, and not again at the later ones nor on the way back.
// Every box says why it is empty, and the run to its end stores no blank over a password.
TEST_F(WizardStandInKeyringTest, ALockedKeyringIsAskedOnceInARun) {
  ASSERT_TRUE(LockKeyring());
  keyring.answerPrompts("dismiss");
  GoIdle();
  lwb::frmWizard& w = start();
  const QString dismissed =
      QStringLiteral("Not read: the keyring is locked: its unlock prompt was dismissed or could not be shown");
  const QString locked = QStringLiteral("Not read: the keyring is locked");
  const struct {
    int step;
    QLineEdit* box;
    QString shown;
  } steps[] = {{1, w.txtUserid[2], dismissed},
               {4, w.txtFTPPassword, locked},
               {15, w.txtAuthPassword, locked},
               {16, w.txtProxyPassword, locked}};
  for (const auto& s : steps) {
    GoIdle();   // the seller between two steps
    nextTo(s.step);
    GoIdle();   // the shown step asks for what it could not read
    SCOPED_TRACE(s.step);
    EXPECT_EQ(s.box->text(), "");
    EXPECT_EQ(s.box->placeholderText(), s.shown);
    EXPECT_EQ(keyring.prompts(), 1) << "the keyring was asked to unlock again at step " << s.step;
  }
  for (int i = 0; i < 25 && w.CurrentStep != 1; ++i) {
    back();
    GoIdle();
  }
  ASSERT_EQ(w.CurrentStep, 1);
  EXPECT_EQ(keyring.prompts(), 1) << "the keyring was asked to unlock again on the way back";

  nextTo(21);
  w.cmdNav_Click(4);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(keyring.prompts(), 1);
  EXPECT_EQ(shownTexts(), QStringList());
  for (const auto& [key, value] : stored)
    EXPECT_EQ(keyring.secret(QString::fromLatin1(key).toLower()), value) << key << " was written over";
}

// A proxy that asks for a user name and password gets those the seller typed on the proxy
// step: Next keeps the user name in the settings and the password in the keyring, never in
// a settings file, and a request through the proxy that the step's box turns on carries
// them and comes through.  Shown again and left as it is, the password box stores nothing
// over it.
TEST_F(WizardStandInKeyringTest, TheProxysUserNameAndPasswordTypedOnItsStepReachTheProxy) {
  TunnellingProxy proxy("seller", "pr0xy pass");
  TestHttpServer site(TestHttpServer::Mode::Https);
  site.on("GET", "/file", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("through the proxy", "text/plain");
  });
  lwb::frmWizard& w = start();
  nextTo(16);
  ASSERT_TRUE(w.chkProxy->isChecked());
  const std::pair<QLineEdit*, QString> typed[] = {{w.txtProxyServer, "127.0.0.1"},
                                                  {w.txtProxyPort, QString::number(proxy.port())},
                                                  {w.txtProxyUserName, "seller"},
                                                  {w.txtProxyPassword, "pr0xy pass"}};
  for (const auto& [box, text] : typed) {
    box->clear();
    QTest::keyClicks(box, text);
  }
  next();
  ASSERT_EQ(w.CurrentStep, 18) << shownTexts().join(u'|').toStdString();

  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "ServerName"), "seller");
  EXPECT_EQ(keyring.secret("serverpass"), "pr0xy pass");
  for (const QString& file : QDir(configPath()).entryList({"*.ini"}, QDir::Files))
    EXPECT_FALSE(fileBytes(configPath() + u'/' + file).contains("pr0xy pass"))
        << "the proxy password is in the settings file " << file.toStdString();

  back();
  ASSERT_EQ(w.CurrentStep, 16);
  next();
  EXPECT_EQ(keyring.secret("serverpass"), "pr0xy pass");

  qputenv("LWBASIC_CA_FILE", caFile().toLocal8Bit());
  lwb::HttpRequestSpec outgoing;
  outgoing.url = site.url("/file");
  // The downloads take the server and port typed on the step, which its box turns on,
  // where the system gives no proxy.
  ASSERT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "UseProxy"), "1");
  ASSERT_EQ(lwb::UseProxy(outgoing, "Lotwise Basic"), lwb::SecretStatus::Ok);
  lwb::HttpRequest request;
  const lwb::HttpResponse response = request.send(outgoing);
  EXPECT_EQ(response.body, "through the proxy") << response.errorText.toStdString();
  const std::vector<QByteArray> heads = proxy.heads();
  ASSERT_FALSE(heads.empty()) << "nothing reached the proxy";
  EXPECT_TRUE(heads.back().contains("Proxy-Authorization: Basic " + QByteArray("seller:pr0xy pass").toBase64()))
      << "the proxy did not get the user name and password typed: " << heads.back().toStdString();
}

}  // namespace
}  // namespace lwbtest
