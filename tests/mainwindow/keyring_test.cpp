// The main window's copies of the passwords in the desktop keyring, taken again when the
// settings dialog changes the settings: what that asks of a locked keyring.
#include <QAction>

#include "core/sharedsecrets.h"
#include "core/state.h"
#include "core/twocolumncombo.h"
#include "mainwindow/mainwindow_fixture.h"
#include "options/frmoptions.h"
#include "options/frmoptions_util.h"
#include "support/keyring.h"

namespace lwbtest {
namespace {

using Answer = DesktopKeyring::Answer;

// The main window takes no password when it loads: each is noted as not read yet, and read
// where it is needed.  A screen lock then locks the keyring.  The settings dialog asks once
// to unlock it, and the seller cancels the prompt.  Choosing a site or a currency and OK
// take the settings into the main window without another prompt: the copies are noted
// again, and asked for where they are needed, which then gives the stored password.
TEST_F(MainWindowTest, TakingTheSettingsIntoTheMainWindowAsksALockedKeyringNothing) {
  DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  saveSetting(QStringLiteral("Options"), QStringLiteral("UserEmail"), QStringLiteral("sam_sells"));
  saveSetting(QStringLiteral("Options"), QStringLiteral("KivoPassword"), QStringLiteral("kivo-stored"));
  saveSetting(QStringLiteral("Options"), QStringLiteral("FTPPassword"), QStringLiteral("ftp-stored"));
  lwb::frmItems& w = loadWindow();
  lwb::SharedState& s = lwb::State();
  EXPECT_EQ(s.ApiPassword, QString());
  EXPECT_EQ(s.UnreadSecrets.value(QStringLiteral("KivoPassword")), lwb::SecretStatus::NotReadYet);
  EXPECT_EQ(s.UnreadSecrets.value(QStringLiteral("FTPPassword")), lwb::SecretStatus::NotReadYet);
  ASSERT_EQ(lwb::RereadSharedSecret(QStringLiteral("KivoPassword")), lwb::SecretStatus::Ok);
  ASSERT_EQ(s.ApiPassword, QStringLiteral("kivo-stored"));

  ASSERT_TRUE(LockKeyring());
  keyring.answerNextPrompt(Answer::Dismiss);
  GoIdle();
  w.mnuOptions->trigger();
  lwb::frmOptions& options = lwb::Form<lwb::frmOptions>();
  GoIdle();   // the shown dialog asks for the passwords
  ASSERT_EQ(keyring.prompts(), 1);

  const auto chooseSite = [&options](const char* site) {
    options.ssdbcomboSites->setCurrentIndex(lwb::FindCodeRow(options.ssdbcomboSites, QString::fromLatin1(site)));
    options.ssdbcomboSites_CloseUp();
  };
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"a site chosen", [&] { chooseSite("3"); }},
      {"the currency of the Canadian site chosen",
       [&] {
         chooseSite("2");
         options.cboSelectCurrency->setCurrentIndex(1);
         options.cboSelectCurrency_Click();
       }},
      {"OK", [&] { options.cmdOK_Click(); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    GoIdle();
    c.change();
    EXPECT_EQ(keyring.prompts(), 1);
  }
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmOptions>());
  EXPECT_EQ(s.CurrentSiteId, QStringLiteral("2"));
  EXPECT_EQ(s.ApiPassword, QString());
  EXPECT_EQ(s.UnreadSecrets.value(QStringLiteral("KivoPassword")), lwb::SecretStatus::NotReadYet);
  EXPECT_EQ(s.UnreadSecrets.value(QStringLiteral("FTPPassword")), lwb::SecretStatus::NotReadYet);

  GoIdle();
  keyring.answerNextPrompt(Answer::Unlock);
  EXPECT_EQ(lwb::RereadSharedSecret(QStringLiteral("KivoPassword")), lwb::SecretStatus::Ok);
  EXPECT_EQ(s.ApiPassword, QStringLiteral("kivo-stored"));
  EXPECT_EQ(lwb::RereadSharedSecret(QStringLiteral("FTPPassword")), lwb::SecretStatus::Ok);
  EXPECT_EQ(s.FtpPassword, QStringLiteral("ftp-stored"));
  EXPECT_EQ(keyring.prompts(), 2);
}

}  // namespace
}  // namespace lwbtest
