#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include "platform/secrets.h"
#include "platform/settings.h"
#include "support/fixture.h"

namespace {

using lwb::GetAllSettings;
using lwb::GetSetting;
using lwb::SaveSetting;
using lwb::SecretStore;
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
  ASSERT_TRUE(SecretStore::instance().write(machine, "DeveloperKeys", "TestDeveloperId", "test-dev"));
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

// A private session bus for the test: the keyring choice must not wait on it.
class SessionBus {
 public:
  bool start() {
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty()) return false;
    process_.start(daemon, {"--session", "--nofork", "--print-address=1"});
    if (!process_.waitForReadyRead(10000)) return false;
    address_ = QString::fromUtf8(process_.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
    return !address_.isEmpty();
  }
  ~SessionBus() {
    process_.kill();
    process_.waitForFinished();
  }

 private:
  QProcess process_;
  QString address_;
};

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

// The desktop keyring, end to end, when a Secret Service daemon is installed.
TEST_F(SecretsTest, KeyringKeepsSecretsAndTakesOverTheFile) {
  const QString keyringDaemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
  if (keyringDaemon.isEmpty()) GTEST_SKIP() << "no gnome-keyring-daemon";
  // Secrets written while no keyring ran.
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "from-file"));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "UserID", "seller1"));

  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
  SessionBus bus;
  ASSERT_TRUE(bus.start());
  QProcess keyring;
  keyring.start(keyringDaemon, {"--foreground", "--unlock", "--components=secrets"});
  ASSERT_TRUE(keyring.waitForStarted());
  keyring.write("test-keyring-password\n");
  keyring.waitForBytesWritten();
  keyring.closeWriteChannel();

  qunsetenv("LWBASIC_SECRETS");
  QElapsedTimer timer;
  timer.start();
  QString backend;
  while (true) {   // the daemon needs a moment to claim its bus name
    SecretStore::instance().reset();
    backend = SecretStore::instance().backendName();
    if (backend == "keyring" || timer.elapsed() > 10000) break;
    QThread::msleep(50);
  }
  ASSERT_EQ(backend, "keyring");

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

  keyring.kill();
  keyring.waitForFinished();
}

}  // namespace
