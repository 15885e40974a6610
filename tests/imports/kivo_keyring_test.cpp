// The marketplace import window over the desktop keyring daemon, locked since it started
// (as at a login without automatic unlock) when the program started.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/forms.h"
#include "core/sharedsecrets.h"
#include "core/state.h"
#include "imports/frmimportkivo.h"
#include "imports/importhost.h"
#include "imports/imports_fixture.h"
#include "platform/dialogs.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "support/keyring.h"

namespace lwbtest {
namespace {

using Answer = DesktopKeyring::Answer;
using lwb::SecretStore;

class KivoImportKeyringTest : public ImportsTest {
 protected:
  void SetUp() override {
    ImportsTest::SetUp();
    ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
    lwb::ImportHost().RefreshAll = [this](qint32&, bool&) { calls << lwb::State().ApiPassword; };
    lwb::ImportHost().cmdSort_Click = [] {};
    lwb::SharedState& s = lwb::State();
    s.SellerUserId = s.ApiUserId = QStringLiteral("seller");
    ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", "KivoPassword", "kivo-stored"));
    ASSERT_TRUE(keyring.restartLocked());
    // The program's start asks the keyring nothing: the password is noted as not read yet.
    lwb::DeferSharedSecret(QStringLiteral("KivoPassword"));
  }
  static QStringList shown() {
    QStringList texts;
    for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown()) texts << d.text;
    return texts;
  }
  DesktopKeyring keyring;
  QStringList calls;   // the password of each refresh
};

// The start could not copy the password: the import window's box says why it is empty, and
// Import asks the keyring again; while it stays locked nothing is imported, once it is
// unlocked the stored password is used and kept.
TEST_F(KivoImportKeyringTest, APasswordTheStartCouldNotReadIsAskedForAgain) {
  ASSERT_EQ(keyring.prompts(), 0);
  lwb::frmImportKivo& w = lwb::Form<lwb::frmImportKivo>();
  w.show();
  EXPECT_EQ(w.txtPassword->text(), "");
  EXPECT_EQ(w.txtPassword->placeholderText(), "Not read: the keyring is locked");

  keyring.answerNextPrompt(Answer::Dismiss);
  GoIdle();
  QTest::mouseClick(w.cmdImport, Qt::LeftButton);
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(shown(), QStringList{"The Kivo password could not be read: the keyring is locked: its unlock prompt was "
                                 "dismissed or could not be shown.  Nothing was sent: try again, and unlock the "
                                 "keyring when it asks."});
  EXPECT_TRUE(lwb::IsLoaded<lwb::frmImportKivo>());

  keyring.answerNextPrompt(Answer::Unlock);
  GoIdle();
  QTest::mouseClick(w.cmdImport, Qt::LeftButton);
  EXPECT_EQ(calls, QStringList{"kivo-stored"});
  EXPECT_EQ(keyring.prompts(), 2);
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmImportKivo>());
  EXPECT_EQ(keyring.secret("kivopassword"), "kivo-stored");
}

// A typed password the keyring does not take: nothing is imported, and the seller is told
// why; what was typed stays.
TEST_F(KivoImportKeyringTest, APasswordTheKeyringDoesNotTakeIsRefusedWithItsReason) {
  lwb::frmImportKivo& w = lwb::Form<lwb::frmImportKivo>();
  w.show();
  w.txtPassword->setText("kivo-typed");
  keyring.answerNextPrompt(Answer::Dismiss);
  GoIdle();
  QTest::mouseClick(w.cmdImport, Qt::LeftButton);
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_EQ(shown(), QStringList{"The Kivo password could not be saved in the settings (the keyring is locked: its "
                                 "unlock prompt was dismissed or could not be shown), so nothing was imported."});
  EXPECT_TRUE(lwb::IsLoaded<lwb::frmImportKivo>());
  EXPECT_EQ(w.txtPassword->text(), "kivo-typed");
  EXPECT_EQ(keyring.secret("kivopassword"), "kivo-stored");
}

}  // namespace
}  // namespace lwbtest
