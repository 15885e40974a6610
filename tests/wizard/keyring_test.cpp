// The wizard's password boxes over a desktop keyring that is locked or gone (the stand-in
// Secret Service): what a box shows, what Next stores, what the seller is told.
#include <QLineEdit>

#include "platform/settings.h"
#include "support/keyring.h"
#include "wizard/wizard_fixture.h"

namespace lwbtest {
namespace {

class WizardKeyringTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    makeListDatabase(listDatabasePath());
    ASSERT_TRUE(keyring.startAsTheProgramsStore())
        << "no stand-in keyring (dbus-daemon, python3-dbus, python3-gi)";
    for (const auto& [key, value] : {std::pair{"Location", "Springfield"}, {"UseIPIX", "False"},
                                     {"RemoteHost", "127.0.0.1"}, {"RemotePort", "1"}})
      lwb::SaveSetting("Lotwise Basic", "Options", key, value);
  }
  StandInKeyring keyring;
};

// A typed password the keyring does not take, locked with its prompt dismissed or gone
// altogether: Next names the password and the reason and keeps the step with what was
// typed; the keyring still holds the old one.
TEST_F(WizardKeyringTest, APasswordTheKeyringDoesNotTakeKeepsItsStep) {
  const struct {
    const char* name;
    bool gone;
    const char* reason;
  } cases[] = {
      {"locked, its prompt dismissed", false, "the keyring is locked"},
      {"its service gone", true, "the keyring does not answer"},
  };
  for (const auto& c : cases) {   // the keyring goes for good in the last one
    SCOPED_TRACE(c.name);
    keyring.answerPrompts("unlock");
    GoIdle();
    lwb::SaveSetting("Lotwise Basic", "Options", "FTPPassword", "ftp-old");
    lwb::frmWizard& w = start();
    nextTo(4);
    ASSERT_EQ(w.txtFTPPassword->text(), "ftp-old");
    if (c.gone) {
      keyring.vanish();
    } else {
      ASSERT_TRUE(LockKeyring());
      keyring.answerPrompts("dismiss");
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
    EXPECT_EQ(keyring.secret("ftppassword"), "ftp-old");
  }
}

// Shown while the keyring is locked and its prompt dismissed, the FTP password box says
// why it is empty, and the connection test asks the keyring again instead of logging on
// without it; Next, with the keyring unlocked by then, stores no blank over the password.
TEST_F(WizardKeyringTest, APasswordTheKeyringCannotGiveIsShownUnreadAndLeftAsItIs) {
  lwb::SaveSetting("Lotwise Basic", "Options", "FTPPassword", "ftp-stored");
  lwb::frmWizard& w = start();
  nextTo(3);
  ASSERT_TRUE(LockKeyring());
  keyring.answerPrompts("dismiss");
  GoIdle();
  next();
  ASSERT_EQ(w.CurrentStep, 4);
  EXPECT_EQ(w.txtFTPPassword->text(), "");
  EXPECT_EQ(w.txtFTPPassword->placeholderText(), "Not read: the keyring is locked");

  GoIdle();
  w.cmdTestFTP_Click();
  EXPECT_EQ(shownTexts(), QStringList{"The FTP password could not be read: the keyring is locked.  The test was not "
                                      "run: unlock the keyring or type the password, then test again."});
  EXPECT_EQ(keyring.prompts(), 2);

  keyring.answerPrompts("unlock");
  GoIdle();
  next();
  EXPECT_EQ(w.CurrentStep, 5);
  EXPECT_EQ(keyring.secret("ftppassword"), "ftp-stored");
}

}  // namespace
}  // namespace lwbtest
