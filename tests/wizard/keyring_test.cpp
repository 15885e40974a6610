// The wizard's password boxes over the desktop keyring daemon, locked or gone: what a box
// shows, what Next stores, what the seller is told.
#include <QElapsedTimer>
#include <QLineEdit>

#include "platform/secrets.h"
#include "platform/settings.h"
#include "support/keyring.h"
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
// dismissed, the box says why it is empty, and the connection test asks the keyring again
// instead of logging on without it; Next stores no blank over the passwords.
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
    keyring.answerNextPrompt(Answer::Dismiss);
    GoIdle();
    EXPECT_EQ(w.txtFTPPassword->text(), "");
    EXPECT_EQ(w.txtFTPPassword->placeholderText(), unread);
    EXPECT_EQ(keyring.prompts(), prompts + 2);

    GoIdle();
    keyring.answerNextPrompt(Answer::Dismiss);
    lwb::DialogService::instance().clear();
    w.cmdTestFTP_Click();
    EXPECT_EQ(shownTexts(), QStringList{"The FTP password could not be read: the keyring is locked: its unlock prompt "
                                        "was dismissed or could not be shown.  The test was not run: unlock the "
                                        "keyring or type the password, then test again."});
    EXPECT_EQ(keyring.prompts(), prompts + 3);

    GoIdle();
    next();
    EXPECT_EQ(w.CurrentStep, 5);
    EXPECT_EQ(keyring.prompts(), prompts + 3);   // nothing to store, nothing asked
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

}  // namespace
}  // namespace lwbtest
