#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

#include "platform/registry.h"
#include "platform/settings.h"
#include "support/fixture.h"

namespace {

using lwb::GetAllSettings;
using lwb::GetSetting;
using lwb::GetSettingSections;
using lwb::SaveSetting;
using lwbtest::fileBytes;

const QString kApp = QStringLiteral("Lotwise Basic");

class SettingsTest : public lwbtest::LwbTest {
 protected:
  QString settingsFile(const QString& fileName = QStringLiteral("lotwise basic.ini")) const {
    return configPath() + u'/' + fileName;
  }
  void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
};

TEST_F(SettingsTest, AwkwardTextsRoundTripAsValuesKeysAndSections) {
  const QStringList texts = {
      "plain",           "a\nb",           "a\r\nb\r",        "x=y",
      "=",               "[x]",            "[",               "  lead",
      "trail  ",         " both ",         "\ttab\t",         "back\\slash\\n",
      "\\",              "\\s\\u0041",     "ünïcödé 日本 😀", QString(QChar(0)) + "nul\x01",
      QString(QChar(0xD800)) + "lone", "; not a comment", "\u00A0nbsp\u00A0",
  };
  int n = 0;
  for (const QString& text : texts) {
    ++n;
    ASSERT_TRUE(SaveSetting(kApp, "Values", QString("Key %1").arg(n), text)) << n;
    ASSERT_TRUE(SaveSetting(kApp, "Keys", text, QString::number(n))) << n;
    ASSERT_TRUE(SaveSetting(kApp, text, "Key", QString::number(n))) << n;
  }
  ASSERT_TRUE(SaveSetting(kApp, "Values", "Empty", ""));

  // Every line of the file is a section line, a key line or blank.
  for (const QByteArray& line : fileBytes(settingsFile()).split('\n')) {
    EXPECT_TRUE(line.isEmpty() || line.startsWith('[') || line.contains('=')) << line.data();
  }

  lwb::ReloadSettings();   // read everything back from the file
  n = 0;
  for (const QString& text : texts) {
    ++n;
    EXPECT_EQ(GetSetting(kApp, "Values", QString("Key %1").arg(n), "?"), text) << n;
    EXPECT_EQ(GetSetting(kApp, "Keys", text, "?"), QString::number(n)) << n;
    EXPECT_EQ(GetSetting(kApp, text, "Key", "?"), QString::number(n)) << n;
  }
  EXPECT_EQ(GetSetting(kApp, "Values", "Empty", "?"), "");
  EXPECT_EQ(GetSetting(kApp, "Values", "Missing", "?"), "?");
  EXPECT_EQ(GetSettingSections(kApp).size(), texts.size() + 2);
}

TEST_F(SettingsTest, NamesSectionsAndKeysMatchWithoutRegardToCaseKeepingTheFirstSpelling) {
  ASSERT_TRUE(SaveSetting(kApp, "Options", "SubscribedUserid", "first"));
  ASSERT_TRUE(SaveSetting("LOTWISE basic", "OPTIONS", "SubscribedUserID", "second"));
  EXPECT_EQ(GetSetting(kApp, "options", "subscribeduserid"), "second");
  EXPECT_EQ(GetSettingSections(kApp), QStringList{"Options"});
  const auto all = GetAllSettings(kApp, "Options");
  ASSERT_EQ(all.size(), 1);
  EXPECT_EQ(all[0].first, "SubscribedUserid");
  EXPECT_EQ(fileBytes(settingsFile()), "[Options]\nSubscribedUserid=second\n");
}

TEST_F(SettingsTest, KeepsInsertionOrderAndDeletesKeysAndSections) {
  for (const char* key : {"Zeta", "Alpha", "Mid"}) ASSERT_TRUE(SaveSetting(kApp, "States", key, key));
  ASSERT_TRUE(SaveSetting(kApp, "Screen", "Left", "10"));
  ASSERT_TRUE(SaveSetting(kApp, "States", "Alpha", "again"));   // keeps its place

  const QList<QPair<QString, QString>> expected = {
      {"Zeta", "Zeta"}, {"Alpha", "again"}, {"Mid", "Mid"}};
  EXPECT_EQ(GetAllSettings(kApp, "States"), expected);
  EXPECT_EQ(GetSettingSections(kApp), (QStringList{"States", "Screen"}));

  lwb::DeleteSetting(kApp, "states", "ALPHA");
  EXPECT_EQ(GetSetting(kApp, "States", "Alpha", "gone"), "gone");
  EXPECT_EQ(GetSetting(kApp, "States", "Mid"), "Mid");

  lwb::DeleteSetting(kApp, "STATES");
  EXPECT_TRUE(GetAllSettings(kApp, "States").isEmpty());
  EXPECT_EQ(GetSettingSections(kApp), QStringList{"Screen"});

  // Deleting what does not exist creates no file.
  lwb::DeleteSetting("Other", "Options", "Key");
  EXPECT_FALSE(QFileInfo::exists(settingsFile("other.ini")));
}

TEST_F(SettingsTest, FileChangedByAnotherWriterIsReadAgain) {
  ASSERT_TRUE(SaveSetting(kApp, "Options", "Site", "0"));
  EXPECT_EQ(GetSetting(kApp, "Options", "Site"), "0");

  // Rewritten in place, same size: the modification time tells.
  writeBytes(settingsFile(), "[Options]\nSite=3\n");
  EXPECT_EQ(GetSetting(kApp, "Options", "Site"), "3");

  // Replaced by a new file, as an atomic writer does.
  writeBytes(settingsFile() + ".new", "[Options]\nSite=77\nCountry=Spain\n");
  ASSERT_TRUE(QFile::remove(settingsFile()));
  ASSERT_TRUE(QFile::rename(settingsFile() + ".new", settingsFile()));
  EXPECT_EQ(GetSetting(kApp, "Options", "Site"), "77");

  // A write merges with what the other writer left.
  ASSERT_TRUE(SaveSetting(kApp, "Options", "Currency", "EUR"));
  EXPECT_EQ(fileBytes(settingsFile()), "[Options]\nSite=77\nCountry=Spain\nCurrency=EUR\n");

  ASSERT_TRUE(QFile::remove(settingsFile()));
  EXPECT_EQ(GetSetting(kApp, "Options", "Site", "none"), "none");
}

TEST_F(SettingsTest, HandWrittenFileIsReadLeniently) {
  writeBytes(settingsFile(),
             "\xEF\xBB\xBF[Options]\r\n"
             "  Site = 3  \r\n"
             "Path=C:\\Temp\\x\r\n"
             "\r\n"
             "[ Screen ]\n"
             "Left=10\n");
  EXPECT_EQ(GetSetting(kApp, "Options", "Site"), "3");
  EXPECT_EQ(GetSetting(kApp, "Options", "Path"), "C:\\Temp\\x");
  EXPECT_EQ(GetSetting(kApp, "Screen", "Left"), "10");
  ASSERT_TRUE(SaveSetting(kApp, "Options", "Site", "4"));
  EXPECT_FALSE(QFileInfo::exists(settingsFile() + ".damaged"));
}

TEST_F(SettingsTest, DamagedFileReadsWhatItCanAndIsKeptBeforeTheFirstWrite) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"stray line", "[Options]\nSite=3\nthis line means nothing\n"},
      {"key before any section", "Site=9\n[Options]\nSite=3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(configPath()).removeRecursively();
    QDir().mkpath(configPath());
    lwb::ReloadSettings();
    writeBytes(settingsFile(), c.bytes);

    EXPECT_EQ(GetSetting(kApp, "Options", "Site", "default"), "3");
    EXPECT_FALSE(QFileInfo::exists(settingsFile() + ".damaged"));   // reading changes nothing

    ASSERT_TRUE(SaveSetting(kApp, "Options", "Country", "Spain"));
    EXPECT_EQ(fileBytes(settingsFile() + ".damaged"), c.bytes);
    EXPECT_EQ(GetSetting(kApp, "Options", "Country"), "Spain");
    EXPECT_EQ(GetSetting(kApp, "Options", "Site", "default"), "3");

    // Only the first write keeps a copy; a later damage gets a copy of its own.
    ASSERT_TRUE(SaveSetting(kApp, "Options", "Country", "Chile"));
    EXPECT_EQ(fileBytes(settingsFile() + ".damaged"), c.bytes);
    writeBytes(settingsFile(), c.bytes);
    ASSERT_TRUE(SaveSetting(kApp, "Options", "Country", "Peru"));
    EXPECT_EQ(fileBytes(settingsFile() + ".damaged.2"), c.bytes);
  }
}

// Only a plain text file of a settings file's size is read: a named pipe would hold the
// reader until something writes to it, a device never ends, a file of many megabytes takes
// minutes, and a link in the seller's settings folder is not followed (to a device, or to
// a settings file of the seller's elsewhere, which keeps its mode and bytes).  Each reads
// as absent at once and is named once with the reason (to the report set later, too).  It
// is never written over, which would lose what it holds: every write fails, saying why,
// until it is set aside.  A large file within the bound is read.
TEST_F(SettingsTest, WhatIsNoSettingsFileIsNotReadNorWrittenOverAndIsNamed) {
  const qint64 bound = 1024 * 1024;
  const lwbtest::SellersOwnElsewhere sellers;
  ASSERT_TRUE(sellers.valid());
  // Told however the test ends.
  const auto sellersKept = qScopeGuard([&] { EXPECT_EQ(sellers.changed(), QStringList()); });
  const QByteArray options = "[Options]\nSite=3\n";
  const QByteArray note = "Note=";
  const QByteArray withinBound = options + note + QByteArray(bound - options.size() - note.size() - 1, 'x') + '\n';
  ASSERT_EQ(withinBound.size(), bound);
  const auto bytes = [&](const QByteArray& content) {
    return [&, content](const QString& path) {
      writeBytes(path, content);
      return true;
    };
  };
  struct Case {
    const char* name;
    std::function<bool(const QString&)> make;
    QString reason;   // empty: the file is read
  };
  const Case cases[] = {
      {"named pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
       "it is a named pipe, not a plain file"},
      {"link to a device", [](const QString& path) { return QFile::link("/dev/zero", path); },
       "it is a link, not a plain file"},
      {"link to a settings file", [&](const QString& path) { return QFile::link(sellers.file(), path); },
       "it is a link, not a plain file"},
      {"folder", [](const QString& path) { return QDir().mkdir(path); }, "it is a folder, not a plain file"},
      {"a byte over the bound", bytes(withinBound + 'x'), "it holds more than 1 MB, far more than any settings file"},
      {"binary", bytes(QByteArray("[Options]\nSite=3\n\0\x01\x02", 20)), "it is not text"},
      {"not UTF-8", bytes("[Options]\nSite=\xff\xfe\n"), "it is not text"},
      {"at the bound", bytes(withinBound), ""},
  };
  // What stands under a name, read only when it is a plain file (a pipe would hold the read).
  const auto standing = [](const QString& path) -> QByteArray {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return "nothing";
    if (S_ISREG(st.st_mode)) return fileBytes(path);
    if (S_ISLNK(st.st_mode)) return "link to " + QFile::symLinkTarget(path).toUtf8();
    return S_ISDIR(st.st_mode) ? "folder" : "other";
  };
  QStringList expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(configPath()).removeRecursively();
    QDir().mkpath(configPath());
    lwb::ReloadSettings();
    ASSERT_TRUE(c.make(settingsFile()));
    const QByteArray before = standing(settingsFile());
    EXPECT_EQ(GetSetting(kApp, "Options", "Site", "default"), c.reason.isEmpty() ? "3" : "default");
    EXPECT_EQ(GetSetting(kApp, "Options", "Site", "default"), c.reason.isEmpty() ? "3" : "default");
    if (c.reason.isEmpty()) {
      EXPECT_TRUE(lwb::UnreadSettingsFiles().isEmpty());
      continue;
    }
    expected << "The settings file " + settingsFile() + " was not read, and its settings are not used: " + c.reason + ".";
    ASSERT_EQ(lwb::UnreadSettingsFiles().size(), 1);
    EXPECT_EQ(lwb::UnreadSettingsFiles()[0].path, settingsFile());
    EXPECT_EQ(lwb::UnreadSettingsFiles()[0].reason, c.reason);

    const lwb::SettingsWriteCheck check;
    EXPECT_FALSE(SaveSetting(kApp, "Options", "Country", "Spain"));
    EXPECT_EQ(check.refusals(), QStringList{"The settings file " + settingsFile() + " was not read (" + c.reason +
                                            "): it is kept as it is, and nothing is written to it."});
    EXPECT_EQ(standing(settingsFile()), before);
    EXPECT_EQ(standing(settingsFile() + ".damaged"), "nothing");

    // Set aside on the seller's word: kept as it was, and the settings start anew.
    EXPECT_EQ(lwb::SetSettingsFileAside(settingsFile()), settingsFile() + ".damaged");
    lwb::ReloadSettings();
    ASSERT_TRUE(SaveSetting(kApp, "Options", "Country", "Spain"));
    EXPECT_EQ(fileBytes(settingsFile()), "[Options]\nCountry=Spain\n");
    EXPECT_EQ(standing(settingsFile() + ".damaged"), before);
  }
  QStringList told;
  lwb::SetSettingsFileReport([&](const QString& message) { told << message; });
  expected.removeDuplicates();   // each is named once
  EXPECT_EQ(told.filter("was not read, and"), expected);

  // A report set already is told at once; the system's file is named as well.
  ASSERT_TRUE(QDir(systemConfigPath()).mkpath("lotwise-basic"));
  const QString system = systemConfigPath() + "/lotwise-basic/machine.ini";
  ASSERT_EQ(::mkfifo(QFile::encodeName(system).constData(), 0644), 0);
  lwb::ReloadSettings();
  told.clear();
  EXPECT_EQ(GetSetting(lwb::MachineSettingsName(), "DeveloperKeys", "ProductionDeveloperId", "none"), "none");
  EXPECT_EQ(told, QStringList{"The settings file " + system +
                              " was not read, and its settings are not used: it is a named pipe, not a plain file."});
  ASSERT_EQ(lwb::UnreadSettingsFiles().size(), 1);
  EXPECT_TRUE(lwb::UnreadSettingsFiles()[0].system);
  lwb::SetSettingsFileReport({});
}

// No write makes a file that the read refuses: a file that would pass the read's bound is
// not written, neither key by key nor in a batch; the seller is told which setting makes it
// so large, and the file, and what is read of it, stay as they were.  A file of exactly the
// bound is written and read back.
TEST_F(SettingsTest, NoWriteMakesAFileItsReadRefuses) {
  const qint64 bound = 1024 * 1024;
  ASSERT_TRUE(SaveSetting(kApp, "Options", "UserEmail", "seller@example.com"));
  const QByteArray head = fileBytes(settingsFile()) + "Text=";
  const QString fits(bound - head.size() - 1, u'x');
  ASSERT_TRUE(SaveSetting(kApp, "Options", "Text", fits));
  EXPECT_EQ(QFileInfo(settingsFile()).size(), bound);
  lwb::ReloadSettings();
  EXPECT_EQ(GetSetting(kApp, "Options", "Text"), fits);

  const QByteArray before = fileBytes(settingsFile());
  const QString refusal = "The settings file " + settingsFile() +
                          " would hold 1.1 MB, more than the 1 MB a settings file may hold: the setting "
                          "Options\\Text alone holds 1.1 MB.  Nothing was written, and the file is as it was.";
  {
    SCOPED_TRACE("one key");
    const lwb::SettingsWriteCheck check;
    EXPECT_FALSE(SaveSetting(kApp, "Options", "Text", fits + QString(100 * 1024, u'y')));
    EXPECT_EQ(check.refusals(), QStringList{refusal});
  }
  {
    SCOPED_TRACE("a batch");
    const lwb::SettingsWriteCheck check;
    lwb::SettingsBatch batch;
    EXPECT_TRUE(SaveSetting(kApp, "Options", "Site", "3"));
    EXPECT_TRUE(SaveSetting(kApp, "Options", "Text", fits + QString(100 * 1024, u'y')));
    EXPECT_FALSE(batch.finish());
    EXPECT_EQ(check.refusals(), QStringList{refusal});
  }
  EXPECT_EQ(fileBytes(settingsFile()), before);
  EXPECT_EQ(GetSetting(kApp, "Options", "Text"), fits);
  EXPECT_EQ(GetSetting(kApp, "Options", "Site", "none"), "none");
  EXPECT_FALSE(QFileInfo::exists(settingsFile() + ".damaged"));
  // A smaller text takes the large one's place.
  ASSERT_TRUE(SaveSetting(kApp, "Options", "Text", "short"));
  EXPECT_EQ(GetSetting(kApp, "Options", "UserEmail"), "seller@example.com");
}

TEST_F(SettingsTest, SaveReportsAFailedWriteAndKeepsMemoryAsOnDisk) {
  ASSERT_TRUE(SaveSetting(kApp, "Options", "Site", "3"));
  // The folder becomes a plain file: nothing can be written there any more.
  ASSERT_TRUE(QDir(configPath()).removeRecursively());
  writeBytes(configPath(), "not a folder");

  EXPECT_FALSE(SaveSetting(kApp, "Options", "Site", "4"));
  EXPECT_EQ(GetSetting(kApp, "Options", "Site", "none"), "none");
  EXPECT_FALSE(SaveSetting(kApp, "", "Key", "x"));
  EXPECT_FALSE(SaveSetting(kApp, "Options", "", "x"));
  EXPECT_FALSE(SaveSetting("", "Options", "Key", "x"));
}

TEST_F(SettingsTest, ABatchWritesEachFileOnceAtItsEnd) {
  ASSERT_TRUE(SaveSetting(kApp, "Options", "Kept", "1"));
  const QByteArray before = fileBytes(settingsFile());
  {
    const lwb::SettingsBatch outer;
    {
      const lwb::SettingsBatch inner;
      EXPECT_TRUE(SaveSetting(kApp, "Options", "First", "a"));
      EXPECT_TRUE(SaveSetting("Other Program", "Options", "Third", "c"));
    }
    EXPECT_TRUE(SaveSetting(kApp, "Options", "Second", "b"));
    lwb::DeleteSetting(kApp, "Options", "Kept");
    // Read back from memory; nothing is on disk before the outer batch ends.
    EXPECT_EQ(GetSetting(kApp, "Options", "First"), "a");
    EXPECT_EQ(GetSetting(kApp, "Options", "Kept", "gone"), "gone");
    EXPECT_EQ(fileBytes(settingsFile()), before);
    EXPECT_FALSE(QFileInfo::exists(settingsFile("other program.ini")));
  }
  EXPECT_EQ(fileBytes(settingsFile()), "[Options]\nFirst=a\nSecond=b\n");
  EXPECT_TRUE(QFileInfo::exists(settingsFile("other program.ini")));

  // A batch ended early inside another writes nothing yet.
  {
    const lwb::SettingsBatch outer;
    lwb::SettingsBatch inner;
    EXPECT_TRUE(SaveSetting(kApp, "Options", "Second", "B"));
    EXPECT_TRUE(inner.finish());
    EXPECT_EQ(fileBytes(settingsFile()), "[Options]\nFirst=a\nSecond=b\n");
  }
  EXPECT_EQ(fileBytes(settingsFile()), "[Options]\nFirst=a\nSecond=B\n");

  // A batch whose write fails says so when ended early, and leaves the store as the
  // file is.
  {
    lwb::SettingsBatch batch;
    EXPECT_TRUE(SaveSetting(kApp, "Options", "Third", "c"));
    ASSERT_TRUE(QDir(configPath()).removeRecursively());
    writeBytes(configPath(), "not a folder");
    EXPECT_FALSE(batch.finish());
    EXPECT_FALSE(batch.finish());
  }
  EXPECT_EQ(GetSetting(kApp, "Options", "Third", "none"), "none");
}

TEST_F(SettingsTest, SettingsNamesGetSafeDistinctFileNames) {
  const QStringList names = {"../escape", "a/b", "a%2Fb", ".hidden", "Lotwise Basic"};
  for (const QString& name : names) ASSERT_TRUE(SaveSetting(name, "S", "K", name)) << name.toStdString();
  QStringList files = QDir(configPath()).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(files.size(), names.size()) << files.join(" ").toStdString();
  for (const QString& file : files) EXPECT_FALSE(file.startsWith('.')) << file.toStdString();
  EXPECT_TRUE(QDir(QFileInfo(configPath()).path()).entryList({"*.ini"}).isEmpty());
  for (const QString& name : names) EXPECT_EQ(GetSetting(name, "S", "K"), name);
}

TEST_F(SettingsTest, PasswordsPassesAndCertificateIdsAreSecrets) {
  const struct {
    const char* section;
    const char* key;
    bool secret;
  } cases[] = {{"Options", "KivoPassword", true}, {"Options", "serverpass", true},
               {"Options", "FtpPASSWORD", true},  {"DeveloperKeys", "ProductionCertificateId", true},
               {"developerkeys", "TESTCERTIFICATEID", true}, {"DeveloperKeys", "FallbackPassword", true},
               {"DeveloperKeys", "ProductionDeveloperId", false}, {"DeveloperKeys", "TestApplicationId", false},
               {"DeveloperKeys", "FallbackUserId", false}, {"Options", "PasswordHint", false},
               {"Options", "Passive", false},     {"Options", "DeveloperKeys", false}};
  for (const auto& c : cases)
    EXPECT_EQ(lwb::IsSecretSetting(c.section, c.key), c.secret) << c.section << "/" << c.key;
}

// The plain read gives no secret, wherever it is kept (the secrets store, a line left in
// the user's file, the system's file): it gives the default and reports the read, naming
// the setting, so that a caller reading a password that way has nothing to send.
TEST_F(SettingsTest, ThePlainReadGivesNoSecretAndNamesTheRead) {
  static QStringList reports;
  reports.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.startsWith(QLatin1String(lwb::kPlainSecretRead))) reports << text;
  });
  const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
  const QString machine = lwb::MachineSettingsName();
  installSystemSettings("[DeveloperKeys]\nProductionCertificateId=sys-cert\n");
  ASSERT_TRUE(SaveSetting(kApp, "Options", "KivoPassword", "kivo-pw"));
  writeBytes(settingsFile(), "[Options]\nUserID=seller1\nFTPPassword=ftp-in-the-file\n");
  const struct {
    QString app;
    const char* section;
    const char* key;
    const char* kept;
  } cases[] = {{kApp, "Options", "KivoPassword", "kivo-pw"},
               {kApp, "options", "ftppassword", "ftp-in-the-file"},
               {machine, "DeveloperKeys", "ProductionCertificateId", "sys-cert"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    reports.clear();
    EXPECT_EQ(GetSetting(c.app, c.section, c.key, "default"), "default");
    EXPECT_EQ(reports, QStringList{QStringLiteral("%1 %2/%3/%4").arg(lwb::kPlainSecretRead, c.app, c.section, c.key)});
    EXPECT_EQ(lwb::ReadSetting(c.app, c.section, c.key).value, c.kept);
  }
  reports.clear();
  EXPECT_EQ(GetSetting(kApp, "Options", "UserID"), "seller1");
  EXPECT_TRUE(reports.isEmpty());
}

// The machine-wide settings a package installs in the system's configuration folders:
// read under the user's own file, key by key, and never written, copied or stripped.
TEST_F(SettingsTest, SystemMachineSettingsAreReadUnderTheUsersOwnAndNeverWritten) {
  const QString machine = lwb::MachineSettingsName();
  const QString system = installSystemSettings(
      "[DeveloperKeys]\nProductionDeveloperId=sys-dev\nProductionCertificateId=sys-cert\n"
      "FallbackUserId=sys-fallback\nFallbackPassword=sys-fallback-pw\n"
      "[Maker]\nVersionListURL=https://maker.example/versions.xml\n"
      "[Controls]\nlwb.category=/usr/lib/lotwise-basic/controls/category.so\n"
      "[Software\\Maker\\Program]\nLocks=\\u0000dword:9500\n");
  // A less important folder: its keys count only where the first has none.
  QTemporaryDir later;
  ASSERT_TRUE(QDir(later.path()).mkpath("lotwise-basic"));
  writeBytes(later.path() + "/lotwise-basic/machine.ini",
             "[DeveloperKeys]\nProductionDeveloperId=later-dev\nTestDeveloperId=later-test-dev\n");
  qputenv("XDG_CONFIG_DIRS", (systemConfigPath() + ":relative/folder:" + later.path()).toLocal8Bit());
  // The user's own file overrides one key.
  writeBytes(settingsFile("machine.ini"), "[Maker]\nVersionListURL=https://own.example/versions.xml\n");
  lwb::ReloadSettings();
  struct stat before;
  ASSERT_EQ(::stat(QFile::encodeName(system).constData(), &before), 0);
  const QByteArray systemBytes = fileBytes(system);

  EXPECT_EQ(GetSetting(machine, "DeveloperKeys", "ProductionDeveloperId"), "sys-dev");
  EXPECT_EQ(lwb::ReadSetting(machine, "developerkeys", "PRODUCTIONCERTIFICATEID").value, "sys-cert");
  EXPECT_EQ(lwb::ReadSetting(machine, "DeveloperKeys", "FallbackPassword").value, "sys-fallback-pw");
  EXPECT_EQ(GetSetting(machine, "DeveloperKeys", "TestDeveloperId"), "later-test-dev");
  EXPECT_EQ(GetSetting(machine, "Maker", "VersionListURL"), "https://own.example/versions.xml");
  const QList<QPair<QString, QString>> keys = {{"ProductionDeveloperId", "sys-dev"},
                                               {"FallbackUserId", "sys-fallback"},
                                               {"TestDeveloperId", "later-test-dev"}};
  EXPECT_EQ(GetAllSettings(machine, "DeveloperKeys"), keys);
  EXPECT_EQ(lwb::ReadSecretSettings(machine, "DeveloperKeys").entries,
            (QList<QPair<QString, QString>>{{"ProductionCertificateId", "sys-cert"},
                                            {"FallbackPassword", "sys-fallback-pw"}}));
  EXPECT_EQ(GetSettingSections(machine),
            (QStringList{"Maker", "DeveloperKeys", "Controls", "Software\\Maker\\Program"}));
  QString locks;
  EXPECT_TRUE(lwb::ReadRegistryString(lwb::HKEY_LOCAL_MACHINE, "Software\\Maker\\Program", "Locks", locks));
  EXPECT_EQ(locks, "9500");

  // Every write goes to the user's file: a new key, a key over the system's, a registry
  // value (still a DWORD); a deleted override lets the system's value show again.
  ASSERT_TRUE(SaveSetting(machine, "Controls", "lwb.qzv", "/home/seller/qzv.so"));
  ASSERT_TRUE(SaveSetting(machine, "DeveloperKeys", "ProductionDeveloperId", "own-dev"));
  EXPECT_EQ(GetSetting(machine, "DeveloperKeys", "ProductionDeveloperId"), "own-dev");
  ASSERT_TRUE(lwb::WriteRegistryString(lwb::HKEY_LOCAL_MACHINE, "Software\\Maker\\Program", "Locks", "12000"));
  EXPECT_TRUE(lwb::ReadRegistryString(lwb::HKEY_LOCAL_MACHINE, "Software\\Maker\\Program", "Locks", locks));
  EXPECT_EQ(locks, "12000");
  lwb::DeleteSetting(machine, "Maker", "VersionListURL");
  EXPECT_EQ(GetSetting(machine, "Maker", "VersionListURL"), "https://maker.example/versions.xml");
  lwb::DeleteSetting(machine, "DeveloperKeys");
  EXPECT_EQ(GetSetting(machine, "DeveloperKeys", "ProductionDeveloperId"), "sys-dev");

  struct stat after;
  ASSERT_EQ(::stat(QFile::encodeName(system).constData(), &after), 0);
  EXPECT_EQ(fileBytes(system), systemBytes);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(QDir(systemConfigPath() + "/lotwise-basic").entryList(QDir::Files | QDir::Hidden), QStringList{"machine.ini"});
  EXPECT_EQ(fileBytes(settingsFile("machine.ini")),
            "[Maker]\n\n[Controls]\nlwb.qzv=/home/seller/qzv.so\n\n"
            "[Software\\\\Maker\\\\Program]\nLocks=\\u0000dword:12000\n");
  for (const QString& file : QDir(configPath()).entryList(QDir::Files | QDir::Hidden))
    for (const char* value : {"sys-", "later-", "maker.example"})
      EXPECT_FALSE(fileBytes(configPath() + u'/' + file).contains(value)) << file.toStdString() << " " << value;
}

}  // namespace
