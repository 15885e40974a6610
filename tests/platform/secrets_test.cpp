#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>

#include <functional>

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
  EXPECT_EQ(SecretStore::instance().backendName(), "file");
  ASSERT_TRUE(SaveSetting(kApp, "Options", "UserID", "seller1"));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "s3cret-pw"));
  ASSERT_TRUE(SaveSetting(lwb::MachineSettingsName(), "DeveloperKeys", "ProductionCertificateID", "dev-key-1"));
  EXPECT_EQ(mode(secretsFile()), 0600);
  ASSERT_TRUE(SaveSetting(kApp, "Options", "kivopassword", "s3cret-pw2"));   // a rewrite
  EXPECT_EQ(mode(secretsFile()), 0600);

  lwb::ReloadSettings();
  EXPECT_EQ(lwb::ReadSetting(kApp, "OPTIONS", "KIVOPASSWORD").value, "s3cret-pw2");
  EXPECT_EQ(lwb::ReadSetting(lwb::MachineSettingsName(), "DeveloperKeys", "ProductionCertificateId").value, "dev-key-1");
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "ServerPass", "none").value, "none");
  for (const QString& file : QDir(configPath()).entryList({"*.ini"}, QDir::Files)) {
    const QByteArray text = fileBytes(configPath() + u'/' + file);
    EXPECT_FALSE(text.contains("s3cret")) << file.toStdString();
    EXPECT_FALSE(text.contains("dev-key")) << file.toStdString();
  }
  EXPECT_TRUE(fileBytes(settingsFile()).contains("seller1"));
  EXPECT_TRUE(fileBytes(secretsFile()).contains("s3cret-pw2"));
}

// The settings folder and its files (the settings, the machine-wide settings, the secrets)
// are their owner's alone whatever the umask: a folder made with its parent, and one an
// earlier version left open to all at the folder's own place, are 0700; every file is
// written 0600, one an earlier version left 0644 too.
TEST_F(SecretsTest, TheSettingsFolderAndItsFilesAreTheirOwnersOnly) {
  const mode_t umaskBefore = ::umask(022);
  const QByteArray named = qgetenv("LWBASIC_CONFIG");
  const auto restore = qScopeGuard([umaskBefore, named] {
    ::umask(umaskBefore);
    qputenv("LWBASIC_CONFIG", named);
    qunsetenv("XDG_CONFIG_HOME");
  });
  const struct {
    const char* name;
    const char* folder;
    int before;   // the mode of a folder already there, 0 for none
  } cases[] = {
      {"made, with its parent", "/made/lotwise-basic", 0},
      {"already there", "/there/lotwise-basic", 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = configPath() + QString::fromLatin1(c.folder);
    if (c.before) {
      ASSERT_TRUE(QDir().mkpath(folder));
      ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode_t(c.before)), 0);
      QFile earlier(folder + "/lotwise basic.ini");
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
      earlier.write("[Options]\nSite=3\n");
      earlier.close();
      ASSERT_EQ(::chmod(QFile::encodeName(earlier.fileName()).constData(), 0644), 0);
    }
    if (c.before) {   // at its own place: the seller named no folder
      qunsetenv("LWBASIC_CONFIG");
      qputenv("XDG_CONFIG_HOME", QFile::encodeName(QFileInfo(folder).path()));
    } else {
      qputenv("LWBASIC_CONFIG", folder.toLocal8Bit());
    }
    lwb::ReloadSettings();
    ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "s3cret-pw"));
    ASSERT_TRUE(SaveSetting(kApp, "Options", "UserID", "seller1"));
    ASSERT_TRUE(SaveSetting(lwb::MachineSettingsName(), "Controls", "Category.Categories", "/x/libcategory.so"));
    EXPECT_EQ(lwb::ConfigFolder(), folder);
    EXPECT_EQ(mode(folder), 0700);
    for (const char* file : {"secrets.conf", "lotwise basic.ini", "machine.ini"}) EXPECT_EQ(mode(folder + "/" + file), 0600) << file;
    EXPECT_EQ(lwb::GetSetting(kApp, "Options", "Site"), c.before ? "3" : "");
  }
}

TEST_F(SecretsTest, PlainTextSecretIsMovedOnFirstRead) {
  QFile file(settingsFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Options]\nServerPass=hunter2\nUserID=seller1\nFtpPassword=ftp-pw\n");
  file.close();

  // Read one at a time...
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "ServerPass").value, "hunter2");
  EXPECT_FALSE(fileBytes(settingsFile()).contains("hunter2"));
  // ...or with the whole section, whose plain read leaves them out.
  EXPECT_EQ(GetAllSettings(kApp, "Options"), (QList<QPair<QString, QString>>{{"UserID", "seller1"}}));
  const lwb::SecretEntries secrets = lwb::ReadSecretSettings(kApp, "Options");
  EXPECT_EQ(secrets.status, lwb::SecretStatus::Ok);
  EXPECT_EQ(secrets.entries, (QList<QPair<QString, QString>>{{"ServerPass", "hunter2"}, {"FtpPassword", "ftp-pw"}}));
  EXPECT_EQ(fileBytes(settingsFile()), "[Options]\nUserID=seller1\n");
  EXPECT_TRUE(fileBytes(secretsFile()).contains("hunter2"));
  EXPECT_TRUE(fileBytes(secretsFile()).contains("ftp-pw"));
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "FtpPassword").value, "ftp-pw");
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

  const QList<QPair<QString, QString>> keys = {{"ProductionDeveloperId", "prod-dev"},
                                               {"ProductionApplicationId", "prod-app"},
                                               {"FallbackUserId", "fallback"},
                                               {"TestDeveloperId", "test-dev"}};
  EXPECT_EQ(GetAllSettings(machine, "DeveloperKeys"), keys);
  EXPECT_EQ(lwb::ReadSecretSettings(machine, "DeveloperKeys").entries,
            (QList<QPair<QString, QString>>{{"ProductionCertificateId", "prod-cert"}, {"FallbackPassword", "fallback-pw"}}));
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
  for (const auto& [key, value] : GetAllSettings(kApp, "Options") + lwb::ReadSecretSettings(kApp, "Options").entries)
    ASSERT_TRUE(SaveSetting(other, "Options", key, value));
  EXPECT_EQ(lwb::ReadSetting(other, "Options", "KivoPassword").value, "pw1");
  EXPECT_EQ(GetSetting(other, "Options", "UserID"), "seller1");

  lwb::DeleteSetting(kApp, "options", "KIVOPASSWORD");
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "KivoPassword", "gone").value, "gone");
  EXPECT_EQ(lwb::ReadSetting(other, "Options", "KivoPassword").value, "pw1");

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

using Answer = lwbtest::DesktopKeyring::Answer;

// The desktop keyring, end to end.
TEST_F(SecretsTest, KeyringKeepsSecretsAndTakesOverTheFile) {
  // Secrets written while no keyring ran.
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "from-file"));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "UserID", "seller1"));

  lwbtest::DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";

  EXPECT_FALSE(QFileInfo::exists(secretsFile()));   // moved into the keyring, nothing left
  EXPECT_EQ(lwb::ReadSetting(kApp, "options", "KIVOPASSWORD").value, "from-file");
  ASSERT_TRUE(SaveSetting(kApp, "OPTIONS", "kivopassword", "new-pw"));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "ServerPass", "proxy-pw"));
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "KivoPassword").value, "new-pw");
  EXPECT_EQ(GetAllSettings(kApp, "Options"), (QList<QPair<QString, QString>>{{"UserID", "seller1"}}));
  EXPECT_EQ(lwb::ReadSecretSettings(kApp, "Options").entries,
            (QList<QPair<QString, QString>>{{"KivoPassword", "new-pw"}, {"ServerPass", "proxy-pw"}}));

  lwb::DeleteSetting(kApp, "Options");
  EXPECT_TRUE(GetAllSettings(kApp, "Options").isEmpty());
  EXPECT_TRUE(lwb::ReadSecretSettings(kApp, "Options").entries.isEmpty());
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "ServerPass", "gone").value, "gone");
}

// The desktop keyring as it is most often when locked: its daemon started again and it has
// not been unlocked since (its items show only hashes of their attributes then).  Nothing
// found there is "no password" only where the keyring shows the program's items locked; a
// stored password reads as locked, with the reason, until the keyring is unlocked at its
// prompt, and a password written then replaces the stored one under its first spelling.
TEST_F(SecretsTest, AKeyringLockedSinceItsDaemonStartedIsNeverReadAsEmpty) {
  lwbtest::DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  const QString dismissed = "the keyring is locked: its unlock prompt was dismissed or could not be shown";

  // None of the program's items yet: the keyring may be hiding them.
  ASSERT_TRUE(keyring.restartLocked());
  keyring.answerNextPrompt(Answer::Dismiss);
  lwb::SettingRead read = lwb::ReadSetting(kApp, "Options", "KivoPassword", "none");
  EXPECT_EQ(read.status, lwb::SecretStatus::Dismissed);
  EXPECT_EQ(read.value, "none");
  EXPECT_EQ(lwb::SecretStatusText(read.status, lwb::SecretCount::One), dismissed);
  lwbtest::GoIdle();
  keyring.answerNextPrompt(Answer::Unlock);
  read = lwb::ReadSetting(kApp, "Options", "KivoPassword", "none");
  EXPECT_EQ(read.status, lwb::SecretStatus::Ok);
  EXPECT_EQ(read.value, "none");
  EXPECT_EQ(keyring.prompts(), 2);

  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "kivo-pw"));
  ASSERT_TRUE(keyring.restartLocked());
  lwbtest::GoIdle();
  keyring.answerNextPrompt(Answer::Dismiss);
  read = lwb::ReadSetting(kApp, "Options", "KivoPassword", "none");
  EXPECT_EQ(read.status, lwb::SecretStatus::Dismissed);
  EXPECT_EQ(read.value, "none");
  read = lwb::ReadSetting(kApp, "Options", "TallyhitPass", "none");   // never stored
  EXPECT_EQ(read.status, lwb::SecretStatus::Ok);
  EXPECT_EQ(read.value, "none");
  EXPECT_EQ(lwb::WriteSetting(kApp, "Options", "FTPPassword", "ftp-pw"), lwb::SecretStatus::Dismissed);
  EXPECT_EQ(keyring.prompts(), 3);

  lwbtest::GoIdle();
  keyring.answerNextPrompt(Answer::Unlock);
  ASSERT_EQ(lwb::WriteSetting(kApp, "OPTIONS", "KIVOPASSWORD", "kivo-new"), lwb::SecretStatus::Ok);
  EXPECT_EQ(keyring.prompts(), 4);
  EXPECT_EQ(lwb::ReadSecretSettings(kApp, "Options").entries,
            (QList<QPair<QString, QString>>{{"KivoPassword", "kivo-new"}}));
}

// A run without a keyring saved blanks beside a new password in the secrets file (as the
// settings dialog did): the move at the next start with the keyring takes the password,
// puts no blank over the one the keyring holds, and leaves no file behind.
TEST_F(SecretsTest, TheMoveIntoTheKeyringPutsNoBlankOverAPassword) {
  lwbtest::DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "kivo-keyring"));
  qputenv("LWBASIC_SECRETS", "file");
  SecretStore::instance().reset();
  ASSERT_TRUE(SaveSetting(kApp, "Options", "FTPPassword", "ftp-file"));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", ""));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "TallyhitPass", ""));

  qunsetenv("LWBASIC_SECRETS");
  SecretStore::instance().reset();
  ASSERT_EQ(SecretStore::instance().backendName(), "keyring");
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "KivoPassword").value, "kivo-keyring");
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "FTPPassword").value, "ftp-file");
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "TallyhitPass", "none").value, "none");
  EXPECT_FALSE(QFileInfo::exists(secretsFile()));
  EXPECT_EQ(keyring.secret("kivopassword"), "kivo-keyring");
}

// The seller's own machine-wide file with a key left empty (as a template has it) never
// takes the certificate ID the keyring holds: the read gives the keyring's, the blank is not
// moved over it, and it stays there.
TEST_F(SecretsTest, AKeyLeftEmptyInTheUsersFileNeverReplacesWhatTheKeyringHolds) {
  lwbtest::DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  const QString machine = lwb::MachineSettingsName();
  ASSERT_TRUE(SaveSetting(machine, "DeveloperKeys", "ProductionCertificateId", "cert-1"));
  QFile file(configPath() + "/machine.ini");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[DeveloperKeys]\nProductionDeveloperId=dev-1\nProductionCertificateId=\n");
  file.close();

  EXPECT_EQ(lwb::ReadSecretSettings(machine, "DeveloperKeys").entries,
            (QList<QPair<QString, QString>>{{"ProductionCertificateId", "cert-1"}}));
  EXPECT_EQ(lwb::ReadSetting(machine, "DeveloperKeys", "ProductionCertificateId").value, "cert-1");
  EXPECT_EQ(keyring.secret("productioncertificateid"), "cert-1");
  // Nothing in the keyring: the user's empty key is what there is, over a system's value.
  installSystemSettings("[DeveloperKeys]\nProductionCertificateId=system-cert\n");
  lwb::ReloadSettings();
  lwb::DeleteSetting(machine, "DeveloperKeys", "ProductionCertificateId");
  file.open(QIODevice::WriteOnly);
  file.write("[DeveloperKeys]\nProductionCertificateId=\n");
  file.close();
  const lwb::SettingRead read = lwb::ReadSetting(machine, "DeveloperKeys", "ProductionCertificateId", "none");
  EXPECT_EQ(read.status, lwb::SecretStatus::Ok);
  EXPECT_EQ(read.value, "");
}

// The passwords are in the keyring, and the program starts where no keyring runs (its
// service gone from the session bus, or no session bus at all): a password the keyring
// holds is not read, never none from the secrets file; one it never held, held empty, or
// no longer holds is none; one typed since is kept in the file and read there.  A password
// an earlier version stored, without a note of it, is noted once read from the keyring.
TEST_F(SecretsTest, APasswordTheKeyringHoldsIsNotReadWhileNoKeyringRuns) {
  lwbtest::DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "kivo-keyring"));
  ASSERT_TRUE(QFile::remove(configPath() + "/keyring.conf"));
  ASSERT_EQ(lwb::ReadSetting(kApp, "Options", "KivoPassword").value, "kivo-keyring");
  ASSERT_TRUE(SaveSetting(kApp, "Options", "AuthPassword", "mail-keyring"));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "ServerPass", ""));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "TallyhitPass", "tally"));
  lwb::DeleteSetting(kApp, "Options", "TallyhitPass");
  keyring.vanish();

  QTemporaryDir runtime;
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"its service gone", [] {}},
      {"no session bus",
       [&runtime] {
         qunsetenv("DBUS_SESSION_BUS_ADDRESS");
         qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
       }},
  };
  for (const auto& [name, leave] : ways) {
    SCOPED_TRACE(name);
    leave();
    lwb::ReloadSettings();
    ASSERT_EQ(SecretStore::instance().backendName(), "file");
    for (const char* key : {"KivoPassword", "AuthPassword"}) {
      const lwb::SettingRead read = lwb::ReadSetting(kApp, "Options", key, "none");
      EXPECT_EQ(read.status, lwb::SecretStatus::NoKeyring) << key;
      EXPECT_EQ(read.value, "none") << key;
    }
    for (const char* key : {"ServerPass", "TallyhitPass", "FTPPassword"}) {
      const lwb::SettingRead read = lwb::ReadSetting(kApp, "Options", key, "none");
      EXPECT_EQ(read.status, lwb::SecretStatus::Ok) << key;
      EXPECT_EQ(read.value, "none") << key;
    }
    EXPECT_EQ(lwb::ReadSecretSettings(kApp, "Options").status, lwb::SecretStatus::NoKeyring);
  }
  EXPECT_EQ(lwb::SecretStatusText(lwb::SecretStatus::NoKeyring, lwb::SecretCount::One),
            "it is kept in the keyring, and no keyring runs");

  ASSERT_TRUE(SaveSetting(kApp, "Options", "AuthPassword", "mail-typed"));
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "AuthPassword").value, "mail-typed");
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "KivoPassword").status, lwb::SecretStatus::NoKeyring);
  for (const QString& file : QDir(configPath()).entryList(QDir::Files))
    EXPECT_FALSE(fileBytes(configPath() + u'/' + file).contains("-keyring")) << file.toStdString();
}

// An unlock prompt the seller is slow to answer: the store gives up waiting for it, but
// leaves it standing rather than dismiss it, which the keyring daemon does not survive
// while the unlock is under way.  The daemon goes on, the same process; the prompt,
// answered late, unlocks the keyring, and no other prompt was stacked on it.
TEST_F(SecretsTest, AGiveUpLeavesTheKeyringDaemonRunning) {
  lwbtest::DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "kivo-pw"));
  ASSERT_TRUE(keyring.restartLocked());
  SecretStore::instance().setTimeLimits(3000, 1500);
  const qint64 daemon = keyring.process();
  keyring.answerAfter(4000);
  keyring.answerNextPrompt(Answer::Unlock);

  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "KivoPassword").status, lwb::SecretStatus::Unanswered);
  lwbtest::GoIdle();
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "KivoPassword").status, lwb::SecretStatus::Unanswered);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !keyring.locked(); }, 10000));
  EXPECT_EQ(keyring.process(), daemon);
  lwbtest::GoIdle();
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "KivoPassword").value, "kivo-pw");
  EXPECT_EQ(keyring.prompts(), 1);
  EXPECT_EQ(keyring.process(), daemon);
}

// A keyring daemon that hangs (stopped): at the choice of the store it is the keyring all
// the same, so its passwords read as not read, never as none from the file; and within one
// opening of a window (an AskOnce) it is waited for once, not once for each password.
TEST_F(SecretsTest, AKeyringThatDoesNotAnswerIsWaitedForOnce) {
  lwbtest::DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  for (const char* key : {"KivoPassword", "FTPPassword", "AuthPassword", "TallyhitPass"})
    ASSERT_TRUE(SaveSetting(kApp, "Options", key, "pw"));
  keyring.pause();
  SecretStore::instance().setTimeLimits(2000, 60000);
  SecretStore::instance().reset();
  ASSERT_EQ(SecretStore::instance().backendName(), "keyring");

  QElapsedTimer clock;
  clock.start();
  {
    const SecretStore::AskOnce opening;
    for (const char* key : {"KivoPassword", "FTPPassword", "AuthPassword", "TallyhitPass"}) {
      const lwb::SettingRead read = lwb::ReadSetting(kApp, "Options", key, "none");
      EXPECT_EQ(read.status, lwb::SecretStatus::Unreachable) << key;
      EXPECT_EQ(read.value, "none") << key;
    }
    EXPECT_EQ(lwb::WriteSetting(kApp, "Options", "FTPPassword", "new"), lwb::SecretStatus::Unreachable);
  }
  EXPECT_LT(clock.elapsed(), 6000);   // one call of 2 s, not five

  keyring.resume();
  lwbtest::GoIdle();
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "FTPPassword").value, "pw");
}

// The wait belongs to the window that waited: a window open beside others (its AskOnce in
// force in its blocks only) that waited for a hanging keyring refuses its own calls at
// once, not those of another window, which waits for itself and takes the answer of a
// keyring that goes on meanwhile.  A keyring that answers again, whoever's call it
// answers or none, is asked again by the window that waited, which is still open.
TEST_F(SecretsTest, AWaitForTheKeyringIsTheWindowsThatWaited) {
  lwbtest::DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  ASSERT_TRUE(SaveSetting(kApp, "Options", "FTPPassword", "ftp-pw"));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "AuthPassword", "mail-pw"));
  SecretStore::instance().setTimeLimits(2000, 60000);
  SecretStore::AskOnce dialog(SecretStore::AskOnce::Calls::InItsBlocks);
  const auto dialogReads = [&dialog](const char* key) {
    const SecretStore::AskOnce::Block dialogs(dialog);
    return lwb::ReadSetting(kApp, "Options", key);
  };

  const struct {
    const char* name;
    bool anotherWindowReads;   // while the keyring hangs, going on during its wait
  } cases[] = {{"another window's call answered", true}, {"no call but the dialog's", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    keyring.pause();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(dialogReads("FTPPassword").status, lwb::SecretStatus::Unreachable);
    EXPECT_GE(clock.elapsed(), 1900);
    clock.restart();
    EXPECT_EQ(dialogReads("AuthPassword").status, lwb::SecretStatus::Unreachable);
    EXPECT_LT(clock.elapsed(), 500);

    if (c.anotherWindowReads) {
      QTimer::singleShot(500, [&keyring] { keyring.resume(); });
      EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "AuthPassword").value, "mail-pw");
      EXPECT_EQ(dialogReads("FTPPassword").value, "ftp-pw");
    } else {
      keyring.resume();
      EXPECT_TRUE(QTest::qWaitFor([&] { return dialogReads("FTPPassword").value == "ftp-pw"; }, 5000));
    }
  }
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
// timers, and gives up at the limit; a second need within the same action, even one a
// timer has while the prompt stands, asks no more.  The prompt is left to the seller, not
// dismissed: while it stands, no other comes, even after the window thread has been idle;
// once the seller answers it, the keyring is open.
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

  EXPECT_EQ(first.status, lwb::SecretStatus::Unanswered);
  EXPECT_EQ(first.value, "none");
  // Given up at the prompt's limit (1.5 s), not at the end of the prompt, for which the
  // default wait is a minute.
  EXPECT_GE(elapsed, 1400);
  EXPECT_LT(elapsed, 15000);
  EXPECT_GT(ticks, 10);
  EXPECT_GT(window.paints, 5);
  ASSERT_TRUE(duringPrompt);
  EXPECT_EQ(duringPrompt->status, lwb::SecretStatus::Unanswered);
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "FTPPassword").status, lwb::SecretStatus::Unanswered);
  lwbtest::GoIdle();
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "FTPPassword").status, lwb::SecretStatus::Unanswered);
  EXPECT_EQ(keyring.prompts(), 1);
  EXPECT_FALSE(keyring.events().contains("Dismiss"));

  keyring.answerPrompts("unlock");
  EXPECT_TRUE(QTest::qWaitFor([this] { return !keyring.locked(); }, 5000));
  lwbtest::GoIdle();
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "FTPPassword").value, "ftp-pw");
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "KivoPassword").value, "kivo-pw");
  EXPECT_EQ(keyring.prompts(), 1);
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
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "FTPPassword").value, "ftp-file");
  EXPECT_EQ(lwb::ReadSecretSettings(kApp, "Options").entries,
            (QList<QPair<QString, QString>>{{"FTPPassword", "ftp-file"}}));

  keyring.answerPrompts("unlock");
  lwbtest::GoIdle();
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "FTPPassword").value, "ftp-file");
  ASSERT_TRUE(SaveSetting(kApp, "Options", "FTPPassword", "ftp-new"));
  EXPECT_EQ(keyring.secret("ftppassword"), "ftp-new");
  EXPECT_FALSE(QFileInfo::exists(secretsFile()));   // nothing is left in it
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "FTPPassword").value, "ftp-new");
}

// The keyring daemon goes away and the bus starts it anew, locked: the next read makes a new
// connection (the old session is gone with the daemon) and asks once to unlock.
TEST_F(KeyringTest, ADaemonStartedAnewIsAskedAgain) {
  ASSERT_TRUE(SaveSetting(kApp, "Options", "FTPPassword", "ftp-pw"));
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "FTPPassword").value, "ftp-pw");
  keyring.stop();
  keyring.answerPrompts("unlock");

  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "FTPPassword").value, "ftp-pw");
  EXPECT_EQ(keyring.prompts(), 1);
  EXPECT_FALSE(keyring.locked());
  ASSERT_TRUE(SaveSetting(kApp, "Options", "FTPPassword", "ftp-pw2"));
  EXPECT_EQ(keyring.secret("ftppassword"), "ftp-pw2");
}

// The calls given up below leave libsecret waiting for ever (for the end of a prompt that
// stands), and with them the connection to the test's bus, which a later test in the same
// process would be given in place of its own bus: they come last, and each runs in a
// process of its own (as ctest runs every test).

// A read that a timer makes while an unlock prompt stands waits behind it; given up before
// it got to run, it is a failure, never a read that found nothing.
TEST_F(KeyringTest, ACallThatDidNotGetToRunIsAFailure) {
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "kivo-pw"));
  ASSERT_TRUE(SaveSetting(kApp, "Options", "FTPPassword", "ftp-pw"));
  ASSERT_TRUE(lwbtest::LockKeyring());
  keyring.answerPrompts("wait");
  SecretStore::instance().setTimeLimits(1000, 2500);

  std::optional<lwb::SettingRead> duringPrompt;
  QTimer::singleShot(200, [&] { duringPrompt = lwb::ReadSetting(kApp, "Options", "FTPPassword", "none"); });
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "KivoPassword").status, lwb::SecretStatus::Unanswered);
  ASSERT_TRUE(duringPrompt);
  EXPECT_EQ(duringPrompt->status, lwb::SecretStatus::Unreachable);
  EXPECT_EQ(duringPrompt->value, "none");
  EXPECT_EQ(lwb::SecretStatusText(duringPrompt->status, lwb::SecretCount::One), "the keyring does not answer");
}

// A prompt that never ends (libsecret waits for its end): the read is given up at the
// limit, and its thread is left to it, so that the next need is served at once, by a call
// that gets to run (one held behind the prompt would be given up as not answering).
TEST_F(KeyringTest, ACallThatNeverComesBackHoldsNoCallAfterIt) {
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "kivo-pw"));
  ASSERT_TRUE(lwbtest::LockKeyring());
  keyring.answerPrompts("stuck");

  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "KivoPassword").status, lwb::SecretStatus::Unanswered);
  lwbtest::GoIdle();
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "KivoPassword").status, lwb::SecretStatus::Unanswered);
  EXPECT_EQ(keyring.prompts(), 1);
}

// The secrets of one settings name taken over into another while the keyring is locked
// and may not be asked: the takeover waits, noted in the settings, and a password it has
// not brought yet reads as locked, not as none.  The first read that may ask the keyring
// finishes it: what the other name holds comes over, but for an empty one and for one held
// here already, which is kept.  Once done it is not done again: a password removed here
// stays removed.
TEST_F(KeyringTest, ATakeoverOfSecretsTheKeyringKeepsBackWaitsAndWritesOverNothing) {
  const QString intl = QStringLiteral("Lotwise Basic International");
  for (const auto& [key, value] :
       {std::pair{"KivoPassword", "kivo-base"}, {"FTPPassword", "ftp-base"}, {"AuthPassword", ""}})
    ASSERT_TRUE(SaveSetting(kApp, "Options", key, value));
  ASSERT_TRUE(SaveSetting(intl, "Options", "FTPPassword", "ftp-own"));
  ASSERT_TRUE(lwbtest::LockKeyring());
  {
    const SecretStore::WithoutPrompt unasked;
    EXPECT_EQ(lwb::TakeOverSecrets(kApp, intl, "Options"), lwb::SecretStatus::Locked);
    lwb::ReloadSettings();
    EXPECT_EQ(lwb::SecretsToTakeOverFrom(intl, "options"), kApp);
    const lwb::SettingRead read = lwb::ReadSetting(intl, "Options", "KivoPassword", "none");
    EXPECT_EQ(read.status, lwb::SecretStatus::Locked);
    EXPECT_EQ(read.value, "none");
  }
  EXPECT_EQ(keyring.prompts(), 0);

  keyring.answerPrompts("unlock");
  EXPECT_EQ(lwb::ReadSetting(intl, "Options", "KivoPassword").value, "kivo-base");
  EXPECT_EQ(keyring.prompts(), 1);
  EXPECT_EQ(lwb::SecretsToTakeOverFrom(intl, "Options"), "");
  EXPECT_EQ(lwb::ReadSetting(intl, "Options", "FTPPassword").value, "ftp-own");
  EXPECT_EQ(lwb::ReadSetting(intl, "Options", "AuthPassword", "none").value, "none");
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "FTPPassword").value, "ftp-base");
  lwb::DeleteSetting(intl, "Options", "KivoPassword");
  EXPECT_EQ(lwb::ReadSetting(intl, "Options", "KivoPassword", "none").value, "none");
  EXPECT_EQ(lwb::ReadSetting(kApp, "Options", "KivoPassword").value, "kivo-base");
}

}  // namespace
