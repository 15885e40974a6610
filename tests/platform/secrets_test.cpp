#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>

#include "platform/paths.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "support/fixture.h"
#include "support/keyring.h"

namespace {

using lwb::GetAllSettings;
using lwb::GetSetting;
using lwb::SaveSetting;
using lwb::SecretStore;
using lwbtest::SessionBus;
using lwbtest::fileBytes;

const QString kApp = QStringLiteral("Lotwise Basic");

class SecretsTest : public lwbtest::LwbTest {
 protected:
  QString settingsFile() const { return configPath() + "/lotwise basic.ini"; }
  QString secretsFile() const { return configPath() + "/secrets.conf"; }
  static int mode(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  }
};

TEST_F(SecretsTest, SecretsNeverReachTheSettingsFileAndTheSecretsFileIsPrivate) {
  const int folderMode = mode(configPath());
  EXPECT_EQ(SecretStore::instance().backendName(), "file");
  ASSERT_TRUE(SaveSetting(kApp, "Options", "UserID", "seller1"));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "s3cret-pw"));
  ASSERT_TRUE(SaveSetting(lwb::MachineSettingsName(), "DeveloperKeys", "ProductionCertificateID", "dev-key-1"));
  EXPECT_EQ(mode(secretsFile()), 0600);
  ASSERT_TRUE(SaveSetting(kApp, "Options", "kivopassword", "s3cret-pw2"));   // a rewrite
  EXPECT_EQ(mode(secretsFile()), 0600);
  EXPECT_EQ(mode(configPath()), folderMode);

  lwb::ReloadSettings();
  EXPECT_EQ(GetSetting(kApp, "OPTIONS", "KIVOPASSWORD"), "s3cret-pw2");
  EXPECT_EQ(GetSetting(lwb::MachineSettingsName(), "DeveloperKeys", "ProductionCertificateId"), "dev-key-1");
  EXPECT_EQ(GetSetting(kApp, "Options", "ServerPass", "none"), "none");
  for (const QString& file : QDir(configPath()).entryList({"*.ini"}, QDir::Files)) {
    const QByteArray text = fileBytes(configPath() + u'/' + file);
    EXPECT_FALSE(text.contains("s3cret")) << file.toStdString();
    EXPECT_FALSE(text.contains("dev-key")) << file.toStdString();
  }
  EXPECT_TRUE(fileBytes(settingsFile()).contains("seller1"));
  EXPECT_TRUE(fileBytes(secretsFile()).contains("s3cret-pw2"));
}

// The settings folder, which holds the secrets file, is its owner's only when the program
// makes it; one that is there keeps the mode it has.
TEST_F(SecretsTest, TheSettingsFolderTheProgramMakesIsItsOwnersOnly) {
  const struct {
    const char* name;
    const char* folder;
    int before;   // the mode of a folder already there, 0 for none
    int after;
  } cases[] = {
      {"made, with its parent", "/made/lotwise-basic", 0, 0700},
      {"already there", "/there/lotwise-basic", 0755, 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = configPath() + QString::fromLatin1(c.folder);
    if (c.before) {
      ASSERT_TRUE(QDir().mkpath(folder));
      ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode_t(c.before)), 0);
    }
    qputenv("LWBASIC_CONFIG", folder.toLocal8Bit());
    lwb::ReloadSettings();
    ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "s3cret-pw"));
    EXPECT_EQ(lwb::ConfigFolder(), folder);
    EXPECT_EQ(mode(folder), c.after);
    EXPECT_EQ(mode(folder + "/secrets.conf"), 0600);
  }
}

TEST_F(SecretsTest, PlainTextSecretIsMovedOnFirstRead) {
  QFile file(settingsFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Options]\nServerPass=hunter2\nUserID=seller1\nFtpPassword=ftp-pw\n");
  file.close();

  // Read one at a time...
  EXPECT_EQ(GetSetting(kApp, "Options", "ServerPass"), "hunter2");
  EXPECT_FALSE(fileBytes(settingsFile()).contains("hunter2"));
  // ...or with the whole section.
  const QList<QPair<QString, QString>> expected = {
      {"UserID", "seller1"}, {"FtpPassword", "ftp-pw"}, {"ServerPass", "hunter2"}};
  EXPECT_EQ(GetAllSettings(kApp, "Options"), expected);
  EXPECT_EQ(fileBytes(settingsFile()), "[Options]\nUserID=seller1\n");
  EXPECT_TRUE(fileBytes(secretsFile()).contains("hunter2"));
  EXPECT_TRUE(fileBytes(secretsFile()).contains("ftp-pw"));
  EXPECT_EQ(GetSetting(kApp, "Options", "FtpPassword"), "ftp-pw");
}

// The user's own machine-wide file: its certificate IDs and passwords go to the store, the
// IDs that are not secret stay; one that an earlier version put in the store comes back.
TEST_F(SecretsTest, OnlyTheSecretDeveloperKeysOfTheUsersFileMoveToTheStore) {
  const QString machine = lwb::MachineSettingsName();
  ASSERT_EQ(SecretStore::instance().write(machine, "DeveloperKeys", "TestDeveloperId", "test-dev"), lwb::SecretStatus::Ok);
  QFile file(configPath() + "/machine.ini");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[DeveloperKeys]\nProductionDeveloperId=prod-dev\nProductionApplicationId=prod-app\n"
             "ProductionCertificateId=prod-cert\nFallbackUserId=fallback\nFallbackPassword=fallback-pw\n");
  file.close();

  const QList<QPair<QString, QString>> keys = {
      {"ProductionDeveloperId", "prod-dev"}, {"ProductionApplicationId", "prod-app"},
      {"ProductionCertificateId", "prod-cert"}, {"FallbackUserId", "fallback"},
      {"FallbackPassword", "fallback-pw"}, {"TestDeveloperId", "test-dev"}};
  EXPECT_EQ(GetAllSettings(machine, "DeveloperKeys"), keys);
  EXPECT_EQ(GetSetting(machine, "DeveloperKeys", "TestDeveloperId"), "test-dev");
  EXPECT_EQ(fileBytes(configPath() + "/machine.ini"),
            "[DeveloperKeys]\nProductionDeveloperId=prod-dev\nProductionApplicationId=prod-app\n"
            "FallbackUserId=fallback\nTestDeveloperId=test-dev\n");
  const QByteArray secrets = fileBytes(secretsFile());
  EXPECT_TRUE(secrets.contains("prod-cert"));
  EXPECT_TRUE(secrets.contains("fallback-pw"));
  for (const char* id : {"prod-dev", "prod-app", "=fallback\n", "test-dev"}) EXPECT_FALSE(secrets.contains(id)) << id;
}

TEST_F(SecretsTest, SectionsWithSecretsCopyAndDeleteAsAWhole) {
  ASSERT_TRUE(SaveSetting(kApp, "Options", "UserID", "seller1"));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "pw1"));
  ASSERT_TRUE(SaveSetting(kApp, "Vault", "FtpPassword", "pw2"));   // a section of secrets only
  EXPECT_EQ(lwb::GetSettingSections(kApp), (QStringList{"Options", "Vault"}));

  // A caller copies one settings name's Options to another.
  const QString other = QStringLiteral("Lotwise Basic International");
  for (const auto& [key, value] : GetAllSettings(kApp, "Options"))
    ASSERT_TRUE(SaveSetting(other, "Options", key, value));
  EXPECT_EQ(GetSetting(other, "Options", "KivoPassword"), "pw1");
  EXPECT_EQ(GetSetting(other, "Options", "UserID"), "seller1");

  lwb::DeleteSetting(kApp, "options", "KIVOPASSWORD");
  EXPECT_EQ(GetSetting(kApp, "Options", "KivoPassword", "gone"), "gone");
  EXPECT_EQ(GetSetting(other, "Options", "KivoPassword"), "pw1");

  lwb::DeleteSetting(other, "Options");
  EXPECT_TRUE(GetAllSettings(other, "Options").isEmpty());
  EXPECT_FALSE(fileBytes(secretsFile()).contains("pw1"));
  EXPECT_TRUE(fileBytes(secretsFile()).contains("pw2"));
}

TEST_F(SecretsTest, WithoutARunningKeyringTheFileIsChosenAtOnce) {
  qunsetenv("LWBASIC_SECRETS");
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());   // no bus socket there
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  QElapsedTimer timer;
  timer.start();
  SecretStore::instance().reset();
  EXPECT_EQ(SecretStore::instance().backendName(), "file");

  SessionBus bus;   // a bus where no Secret Service runs
  if (!bus.start()) GTEST_SKIP() << "no dbus-daemon";
  SecretStore::instance().reset();
  EXPECT_EQ(SecretStore::instance().backendName(), "file");
  EXPECT_LT(timer.elapsed(), 5000);
}

// The desktop keyring daemon on a bus of the test's own, its keyring unlocked at the start.
class DesktopKeyring {
 public:
  // False when it could not be started.
  bool start() {
    const QString daemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (daemon.isEmpty() || !home_.isValid()) return false;
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home_.path().toUtf8());
    if (!bus_.start()) return false;
    lwbtest::EndWithTheTest(process_);
    process_.start(daemon, {"--foreground", "--unlock", "--components=secrets"});
    if (!process_.waitForStarted()) return false;
    process_.write("test-keyring-password\n");
    process_.waitForBytesWritten();
    process_.closeWriteChannel();
    return true;
  }
  ~DesktopKeyring() {
    process_.kill();
    process_.waitForFinished();
  }

 private:
  QTemporaryDir home_;
  SessionBus bus_;
  QProcess process_;
};

// The store's choice once the keyring daemon has claimed its bus name.
QString keyringChosen() {
  qunsetenv("LWBASIC_SECRETS");
  QElapsedTimer timer;
  timer.start();
  QString backend;
  while (true) {   // the daemon needs a moment to claim its bus name
    SecretStore::instance().reset();
    backend = SecretStore::instance().backendName();
    if (backend == "keyring" || timer.elapsed() > 10000) return backend;
    QThread::msleep(50);
  }
}

// The desktop keyring, end to end, when a Secret Service daemon is installed.
TEST_F(SecretsTest, KeyringKeepsSecretsAndTakesOverTheFile) {
  if (QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty()) GTEST_SKIP() << "no gnome-keyring-daemon";
  // Secrets written while no keyring ran.
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "from-file"));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "UserID", "seller1"));

  DesktopKeyring keyring;
  ASSERT_TRUE(keyring.start());
  ASSERT_EQ(keyringChosen(), "keyring");

  EXPECT_FALSE(fileBytes(secretsFile()).contains("from-file"));   // moved into the keyring
  EXPECT_EQ(GetSetting(kApp, "options", "KIVOPASSWORD"), "from-file");
  ASSERT_TRUE(SaveSetting(kApp, "OPTIONS", "kivopassword", "new-pw"));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "ServerPass", "proxy-pw"));
  EXPECT_EQ(GetSetting(kApp, "Options", "KivoPassword"), "new-pw");
  const QList<QPair<QString, QString>> expected = {
      {"UserID", "seller1"}, {"KivoPassword", "new-pw"}, {"ServerPass", "proxy-pw"}};
  EXPECT_EQ(GetAllSettings(kApp, "Options"), expected);

  lwb::DeleteSetting(kApp, "Options");
  EXPECT_TRUE(GetAllSettings(kApp, "Options").isEmpty());
  EXPECT_EQ(GetSetting(kApp, "Options", "ServerPass", "gone"), "gone");
}

// The desktop keyring daemon locked, where its unlock prompt cannot be shown (no display):
// a stored password reads as locked, not as missing, and a new one is refused as locked.
TEST_F(SecretsTest, ALockedDesktopKeyringSaysSo) {
  if (QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty()) GTEST_SKIP() << "no gnome-keyring-daemon";
  qunsetenv("DISPLAY");
  qunsetenv("WAYLAND_DISPLAY");
  DesktopKeyring keyring;
  ASSERT_TRUE(keyring.start());
  ASSERT_EQ(keyringChosen(), "keyring");
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "kivo-pw"));
  ASSERT_TRUE(lwbtest::LockKeyring());

  SecretStore::instance().setTimeLimits(5000, 5000);
  const lwb::SettingRead read = lwb::ReadSetting(kApp, "Options", "KivoPassword");
  EXPECT_EQ(read.status, lwb::SecretStatus::Locked);
  EXPECT_EQ(read.value, "");
  EXPECT_EQ(lwb::WriteSetting(kApp, "Options", "KivoPassword", "new-pw"), lwb::SecretStatus::Locked);
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "SubscribedPassword", "none").value, "none");   // none stored
  SecretStore::instance().setTimeLimits(5000, 60000);
}

// The store on a stand-in keyring whose locks and prompts the test sets: a call is given up
// after 3 s, a standing prompt after 1.5 s.
class KeyringTest : public SecretsTest {
 protected:
  void SetUp() override {
    SecretsTest::SetUp();
    ASSERT_TRUE(keyring.startAsTheProgramsStore())
        << "no stand-in keyring (dbus-daemon, python3-dbus, python3-gi)";
  }
  lwbtest::StandInKeyring keyring;
};

// Counts the paintings of a window.
class PaintCounter : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// An unlock prompt that nobody answers: the window thread goes on painting and running its
// timers, gives up after the limit (dismissing the prompt), and a second need within the
// same action, even one a timer has while the prompt stands, asks no more.  Once the
// window thread has been idle, the next need asks again.
TEST_F(KeyringTest, AStandingPromptNeitherHoldsTheWindowThreadNorComesTwice) {
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "kivo-pw"));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "FTPPassword", "ftp-pw"));
  ASSERT_TRUE(lwbtest::LockKeyring());
  keyring.answerPrompts("wait");

  PaintCounter window;
  window.resize(200, 100);
  window.show();
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    ++ticks;
    window.update();
  });
  ticker.start(50);
  std::optional<lwb::SettingRead> duringPrompt;
  QTimer::singleShot(200, [&] { duringPrompt = lwb::ReadSetting(kApp, "Options", "FTPPassword"); });
  QElapsedTimer clock;
  clock.start();
  const lwb::SettingRead first = lwb::ReadSetting(kApp, "Options", "KivoPassword", "none");
  const qint64 elapsed = clock.elapsed();
  ticker.stop();

  EXPECT_EQ(first.status, lwb::SecretStatus::Locked);
  EXPECT_EQ(first.value, "none");
  EXPECT_GE(elapsed, 1400);
  EXPECT_LT(elapsed, 6000);
  EXPECT_GT(ticks, 10);
  EXPECT_GT(window.paints, 5);
  ASSERT_TRUE(duringPrompt);
  EXPECT_EQ(duringPrompt->status, lwb::SecretStatus::Locked);
  EXPECT_TRUE(keyring.events().contains("Dismiss"));
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "FTPPassword").status, lwb::SecretStatus::Locked);
  EXPECT_EQ(keyring.prompts(), 1);

  keyring.answerPrompts("unlock");
  lwbtest::GoIdle();
  EXPECT_EQ(GetSetting(kApp, "Options", "FTPPassword"), "ftp-pw");
  EXPECT_EQ(GetSetting(kApp, "Options", "KivoPassword"), "kivo-pw");
  EXPECT_EQ(keyring.prompts(), 2);
}

// A password a session without a keyring left in the secrets file, which the keyring,
// locked with its prompt dismissed, does not take: it stays in the file and is read there,
// before the older one the keyring holds, until the keyring takes a new one for its key.
TEST_F(KeyringTest, APasswordLeftInTheFileIsReadThereWhileTheKeyringIsLocked) {
  ASSERT_TRUE(SaveSetting(kApp, "Options", "FTPPassword", "ftp-keyring"));
  qputenv("LWBASIC_SECRETS", "file");
  SecretStore::instance().reset();
  ASSERT_TRUE(SaveSetting(kApp, "Options", "FTPPassword", "ftp-file"));
  qunsetenv("LWBASIC_SECRETS");
  ASSERT_TRUE(lwbtest::LockKeyring());
  keyring.answerPrompts("dismiss");
  SecretStore::instance().reset();
  ASSERT_EQ(SecretStore::instance().backendName(), "keyring");
  EXPECT_EQ(keyring.prompts(), 1);

  EXPECT_TRUE(fileBytes(secretsFile()).contains("ftp-file"));
  EXPECT_EQ(GetSetting(kApp, "Options", "FTPPassword"), "ftp-file");
  EXPECT_EQ(GetAllSettings(kApp, "Options"), (QList<QPair<QString, QString>>{{"FTPPassword", "ftp-file"}}));

  keyring.answerPrompts("unlock");
  lwbtest::GoIdle();
  EXPECT_EQ(GetSetting(kApp, "Options", "FTPPassword"), "ftp-file");
  ASSERT_TRUE(SaveSetting(kApp, "Options", "FTPPassword", "ftp-new"));
  EXPECT_EQ(keyring.secret("ftppassword"), "ftp-new");
  EXPECT_FALSE(fileBytes(secretsFile()).contains("ftp-file"));
  EXPECT_EQ(GetSetting(kApp, "Options", "FTPPassword"), "ftp-new");
}

// The keyring daemon goes away and the bus starts it anew, locked: the next read makes a new
// connection (the old session is gone with the daemon) and asks once to unlock.
TEST_F(KeyringTest, ADaemonStartedAnewIsAskedAgain) {
  ASSERT_TRUE(SaveSetting(kApp, "Options", "FTPPassword", "ftp-pw"));
  EXPECT_EQ(GetSetting(kApp, "Options", "FTPPassword"), "ftp-pw");
  keyring.stop();
  keyring.answerPrompts("unlock");

  EXPECT_EQ(GetSetting(kApp, "Options", "FTPPassword"), "ftp-pw");
  EXPECT_EQ(keyring.prompts(), 1);
  EXPECT_FALSE(keyring.locked());
  ASSERT_TRUE(SaveSetting(kApp, "Options", "FTPPassword", "ftp-pw2"));
  EXPECT_EQ(keyring.secret("ftppassword"), "ftp-pw2");
}

}  // namespace
