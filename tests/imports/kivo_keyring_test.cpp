// The marketplace import window over a desktop keyring that was locked when the program
// started (the stand-in Secret Service).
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

using lwb::SecretStore;

class KivoImportKeyringTest : public ImportsTest {
 protected:
  void SetUp() override {
    ImportsTest::SetUp();
    ASSERT_TRUE(keyring.startAsTheProgramsStore())
        << "no stand-in keyring (dbus-daemon, python3-dbus, python3-gi)";
    lwb::ImportHost().RefreshAll = [this](qint32&, bool&) { calls << lwb::State().ApiPassword; };
    lwb::ImportHost().cmdSort_Click = [] {};
  }
  StandInKeyring keyring;
  QStringList calls;   // the password of each refresh
};

// The program started with the keyring locked and could not copy the password: the import
// window's box says why it is empty, and Import asks the keyring again; while it stays
// locked nothing is imported, once it is unlocked the stored password is used and kept.
TEST_F(KivoImportKeyringTest, APasswordTheStartCouldNotReadIsAskedForAgain) {
  lwb::SharedState& s = lwb::State();
  s.SellerUserId = s.ApiUserId = QStringLiteral("seller");
  ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", "KivoPassword", "kivo-stored"));
  ASSERT_TRUE(LockKeyring());
  SecretStore::instance().quietUntilIdle();   // as the start does
  s.SellerPassword = lwb::CopySharedSecret(QStringLiteral("KivoPassword"));
  ASSERT_EQ(keyring.prompts(), 0);

  lwb::frmImportKivo& w = lwb::Form<lwb::frmImportKivo>();
  w.show();
  EXPECT_EQ(w.txtPassword->text(), "");
  EXPECT_EQ(w.txtPassword->placeholderText(), "Not read: the keyring is locked");

  keyring.answerPrompts("dismiss");
  GoIdle();
  QTest::mouseClick(w.cmdImport, Qt::LeftButton);
  EXPECT_TRUE(calls.isEmpty());
  ASSERT_EQ(lwb::DialogService::instance().shown().size(), 1);
  EXPECT_EQ(lwb::DialogService::instance().shown()[0].text,
            "The Kivo password could not be read: the keyring is locked.  Nothing was sent: try again, and unlock "
            "the keyring when it asks.");
  EXPECT_TRUE(lwb::IsLoaded<lwb::frmImportKivo>());

  keyring.answerPrompts("unlock");
  GoIdle();
  QTest::mouseClick(w.cmdImport, Qt::LeftButton);
  EXPECT_EQ(calls, QStringList{"kivo-stored"});
  EXPECT_EQ(keyring.secret("kivopassword"), "kivo-stored");
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmImportKivo>());
}

}  // namespace
}  // namespace lwbtest
