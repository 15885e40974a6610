#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <optional>

#include "app/marketplaceaddresses.h"
#include "app/startup.h"
#include "core/forms.h"
#include "core/hunspellchecker.h"
#include "core/program.h"
#include "core/reminder.h"
#include "core/sharedsecrets.h"
#include "core/splash.h"
#include "core/state.h"
#include "core/strings.h"
#include "database/archive.h"
#include "database/category_services.h"
#include "database/legacy_conversion.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "description/frmadstudio.h"
#include "maintenance/maintenance.h"
#include "maintenance/updates.h"
#include "maintenance/versioncheck.h"
#include "mainwindow/frmfind.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/gridlayout.h"
#include "marketplace/apierror.h"
#include "marketplace/callapi.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "platform/smtp.h"
#include "specifics/frmcategory.h"
#include "support/fake_marketplace.h"
#include "support/fixture.h"
#include "support/ftp_smtp_servers.h"
#include "support/keyring.h"

namespace {

using lwb::GetSetting;
using lwb::SaveSetting;
using lwb::State;

const QString kBase = QStringLiteral("Lotwise Basic");
const QString kIntl = QStringLiteral("Lotwise Basic International");
const QString kProduction = QLatin1String(lwb::kProductionApiServer);

// What the reminder window showed when the start opened it.
struct ReminderSeen {
  QString caption, text, checkBox, key;
  bool cancelHidden = false;
};

class StartupTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    services.splashSeconds = 0;
    services.showStartupChecks = [this](const QString& force) { checksShown << force; };
    services.screenHeight = [this] { return screenHeight; };
    services.isOldDatabaseFormat = [this] {
      log << "format test";
      return oldFormat;
    };
    services.convertDatabase = [this] { log << "conversion"; };
    services.createShippedDatabase = [this](const QString& path) {
      log << "create " + path;
      makeDatabase(path);
    };
    services.updateDatabase = [this] { log << "update"; };
    services.updateDatabase2 = [this] {
      log << "update2";
      firstRunSeenByPassTwo = GetSetting(State().SettingsAppName, "Maint", "FirstRun", "absent");
    };
    services.loadMainWindow = [this] {
      log << "load main window";
      splashShownWhileLoading = lwb::IsLoaded<lwb::frmSplash>() &&
                                lwb::Form<lwb::frmSplash>().isVisible();
      mainWindow = new QWidget;
      return mainWindow.data();
    };
    // The reminder is modal: note what it shows and answer it.
    reminderDriver.setInterval(10);
    QObject::connect(&reminderDriver, &QTimer::timeout, [this] {
      auto* reminder = qobject_cast<lwb::frmReminder*>(QApplication::activeModalWidget());
      if (!reminder) return;
      reminders.push_back({reminder->windowTitle(), reminder->lblUpdate->text(),
                           reminder->chkRemind->text(), reminder->txtReminderReg->text(),
                           reminder->cmdCancel->isHidden()});
      log << "reminder";
      reminder->cmdOK->click();
    });
    reminderDriver.start();
  }

  void TearDown() override {
    delete mainWindow;
    LwbTest::TearDown();
  }

  QString databasePath() const { return homePath() + "/lwbasic.db"; }

  // A small database with the tables the start reads.
  static void makeDatabase(const QString& path, int listings = 0,
                           const QString& lastTransactions = "2001-01-01 00:00:00") {
    auto db = lwb::Database::open(path, true);
    db->execute("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                "ShortDescription VARCHAR(80) COLLATE NOCASE)");
    for (int i = 1; i <= listings; ++i)
      db->execute("INSERT INTO Items (ShortDescription) VALUES (?)", {QString("Listing %1").arg(i)});
    db->execute("CREATE TABLE Settings (SettingID INTEGER PRIMARY KEY AUTOINCREMENT, "
                "SettingName VARCHAR(50) COLLATE NOCASE, SettingValue LONGTEXT COLLATE NOCASE)");
    if (!lastTransactions.isNull())
      db->execute("INSERT INTO Settings (SettingName, SettingValue) VALUES (?, ?)",
                  {"DateLastGetSellerTransaction", lastTransactions});
  }

  // A program folder that an earlier start of the base edition has used.
  void usedProgramFolder(int listings = 0) {
    makeDatabase(databasePath(), listings);
    SaveSetting(kBase, "SystemData", "AppPath", homePath());
  }

  // Runs the start; true when it ended the program.
  bool startEnds(const QString& commandLine = QString()) {
    try {
      goesOn = lwb::Main(commandLine.split(' ', Qt::SkipEmptyParts), services);
      return false;
    } catch (const lwb::TerminateCalled&) {
      return true;
    }
  }

  // Forgets everything of the last start but the files and settings it left.
  void nextStart() {
    delete mainWindow;
    lwb::Unload<lwb::frmItems>();
    lwb::Unload<lwb::frmUpdates>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    lwb::ResetSharedState();
    lwb::DialogService::instance().clear();
    checksShown.clear();
    log.clear();
    reminders.clear();
    goesOn = false;
  }

  // A start with the data folder, then the settings folder, in that folder: it ends
  // before anything is read or written, naming the folder, why, the variable that chooses
  // another, and the edition to start again.
  void startsRefuse(const QString& folder, const char* why) {
    const struct {
      const char* variable;
      const char* holds;
      const char* commandLine;
      const char* edition;
    } cases[] = {{"LWBASIC_HOME", "its database and activity log", "", "Lotwise Basic"},
                 {"LWBASIC_CONFIG", "its settings", "/BLD:International", "Lotwise Basic International"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.variable);
      nextStart();
      const QByteArray was = qgetenv(c.variable);
      qputenv(c.variable, folder.toLocal8Bit());
      lwb::ReloadSettings();
      EXPECT_TRUE(startEnds(c.commandLine));
      qputenv(c.variable, was);
      lwb::ReloadSettings();
      ASSERT_EQ(shown().size(), 1);
      EXPECT_EQ(shown()[0].text, QStringLiteral("Lotwise Basic cannot use the folder %1, where it keeps %2: %3.\n\nMake the "
                                                "folder, or set %4 to a folder that Lotwise Basic can make and write to, "
                                                "then start %5 again.")
                                     .arg(folder, c.holds, why, c.variable, c.edition));
      EXPECT_EQ(shown()[0].style, lwb::vbCritical);
      EXPECT_TRUE(log.isEmpty()) << log.join(' ').toStdString();
      EXPECT_FALSE(QFileInfo::exists(databasePath()));
      EXPECT_TRUE(QDir(configPath()).isEmpty());
    }
  }

  static const QList<lwb::ShownDialog>& shown() { return lwb::DialogService::instance().shown(); }

  // Runs the test again with the file or folder at path mounted read-only over itself (a
  // file's or a folder's modes do not stop root, as whom the tests may run), in a user
  // namespace, which needs no privilege, with a mount namespace of its own; the run there
  // finds the path in LWBTEST_READ_ONLY.  Skips the test where the system gives no such
  // namespace.
  void againWithReadOnly(const QString& path) {
    const QStringList mounted{"--user", "--map-root-user", "--mount", "--", "sh", "-c",
                              "mount --bind -o ro \"$0\" \"$0\" && exec \"$@\"", path};
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start("unshare", mounted + QStringList{"true"});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
      GTEST_SKIP() << "this system gives no mount namespace to an unprivileged process: " << probe.readAll().toStdString();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess again;
    lwbtest::EndWithTheTest(again);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LWBTEST_READ_ONLY", path);
    again.setProcessEnvironment(environment);
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    again.start("unshare", mounted + QStringList{QCoreApplication::applicationFilePath(),
                                                 QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    ASSERT_TRUE(again.waitForFinished(300000));
    EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(again.exitCode(), 0) << "the test failed with " << path.toStdString() << " read-only";
  }

  lwb::StartupServices services;
  int screenHeight = 600;
  bool oldFormat = false;
  QStringList log;
  QStringList checksShown;   // txtForce of each showing of the start-up checks window
  QString firstRunSeenByPassTwo;
  bool splashShownWhileLoading = false;
  QPointer<QWidget> mainWindow;
  QTimer reminderDriver;
  std::vector<ReminderSeen> reminders;
  bool goesOn = false;
};

TEST_F(StartupTest, CommandLineSwitches) {
  usedProgramFolder();
  SaveSetting(kIntl, "SystemData", "AppPath", homePath());
  struct Case {
    const char* commandLine;
    const char* edition;
    const QString& settingsName;
    bool developer, testServer;
  };
  const Case cases[] = {
      {"", "Core", kBase, false, false},
      {"/BLD:International /developer", "International", kIntl, true, false},
      {"/bld:International", "Core", kBase, false, false},
      {"/qauser", "Core", kBase, false, true},
      {"/BLD:Pro", "Core", kBase, false, false},
      {"/BLD:Core /developer /qauser", "Core", kBase, true, true},
      {"/DEVELOPER /QAUSER", "Core", kBase, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    nextStart();
    ASSERT_FALSE(startEnds(c.commandLine));
    EXPECT_TRUE(goesOn);
    EXPECT_EQ(State().Edition, c.edition);
    EXPECT_EQ(State().SettingsAppName, c.settingsName);
    EXPECT_EQ(State().Arguments.join(' '), c.commandLine);   // kept for the updater to start it again with
    EXPECT_EQ(State().DeveloperMode, c.developer);
    EXPECT_EQ(State().TestServerMode, c.testServer);
  }
}

TEST_F(StartupTest, EachEditionReadsItsOwnSettingsAndTheBulkListerItsOwn) {
  usedProgramFolder();
  SaveSetting(kBase, "Options", "UserEmail", "base@example.com");
  SaveSetting(kIntl, "SystemData", "AppPath", homePath());
  SaveSetting(kIntl, "Options", "UserEmail", "intl@example.com");
  SaveSetting(kIntl, "Options", "KivoPassword", "p'w|\"x");
  SaveSetting(kIntl, "Options", "UseAPICompression", "1");
  SaveSetting(kIntl, "SystemData", "SiteID", "3");
  SaveSetting(kIntl, "SystemData", "CurrencyID", "7");
  SaveSetting("Batchwell", "Settings", "bUsingSecurePay", "True");

  ASSERT_FALSE(startEnds("/BLD:International"));
  const lwb::SharedState& s = State();
  EXPECT_EQ(s.ApiUserId, "intl@example.com");
  // The password is read where a request needs it, from the edition's own settings.
  EXPECT_EQ(s.UnreadSecrets.value("KivoPassword"), lwb::SecretStatus::NotReadYet);
  EXPECT_EQ(lwb::RereadSharedSecret("KivoPassword"), lwb::SecretStatus::Ok);
  EXPECT_EQ(s.ApiPassword, "p'w|\"x");
  EXPECT_TRUE(s.UseApiCompression);
  EXPECT_EQ(s.CurrentSiteId, "3");
  EXPECT_EQ(s.CurrentCurrencyId, "7");
  EXPECT_EQ(s.CurrencySymbol, QLocale(QLocale::German, QLocale::Germany).currencySymbol());   // the euro's
  EXPECT_TRUE(s.BatchwellSecurePay);
  EXPECT_EQ(GetSetting(kIntl, "Maint", "CurrentVersion"), lwb::ProgramVersionText());
  EXPECT_EQ(GetSetting(kBase, "Maint", "CurrentVersion", "absent"), "absent");

  nextStart();
  ASSERT_FALSE(startEnds());
  EXPECT_EQ(State().ApiUserId, "base@example.com");
  EXPECT_EQ(lwb::RereadSharedSecret("KivoPassword"), lwb::SecretStatus::Ok);
  EXPECT_EQ(State().ApiPassword, "");
  EXPECT_FALSE(State().UseApiCompression);
  EXPECT_EQ(State().CurrentSiteId, "0");
  EXPECT_EQ(State().CurrentCurrencyId, "1");
  EXPECT_TRUE(State().BatchwellSecurePay);
}

// The start sets the trust the FTP and mail connections go by: a server certificate no
// authority signs is shown to the seller, and a Yes is kept in the edition's own settings.
TEST_F(StartupTest, TheStartKeepsTheTrustInServerCertificatesWithTheEditionsSettings) {
  usedProgramFolder();
  SaveSetting(kIntl, "SystemData", "AppPath", homePath());
  ASSERT_FALSE(startEnds("/BLD:International"));
  lwbtest::TestSmtpServer server({.tls = lwbtest::ServerTls::SelfSigned});
  lwb::DialogService::instance().clear();
  lwb::DialogService::instance().queueAnswer(lwb::vbYes);
  lwb::SmtpClient smtp;
  lwb::SmtpSettings settings;
  settings.host = server.host();
  settings.port = server.port();
  const lwb::NetResult opened = smtp.open(settings);
  EXPECT_TRUE(opened.ok()) << opened.errorText.toStdString();
  EXPECT_TRUE(smtp.secure());
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].title, "Unknown Server Certificate");
  const QString key = QStringLiteral("localhost:%1").arg(server.port());
  EXPECT_EQ(GetSetting(kIntl, "TrustedCertificates", key),
            "02:DB:DA:73:EA:2D:47:98:82:CC:A8:41:4F:64:EC:38:60:A2:8E:93:56:05:F1:F8:31:11:53:7B:49:A1:26:4D");
  EXPECT_EQ(GetSetting(kBase, "TrustedCertificates", key, "absent"), "absent");
  smtp.quit();
}

TEST_F(StartupTest, FirstStartMakesTheDatabaseAndASecondStartChangesNothing) {
  ASSERT_FALSE(startEnds());
  EXPECT_TRUE(goesOn);
  EXPECT_EQ(log, QStringList({"format test", "create " + databasePath(), "update", "update2",
                              "load main window"}));
  const lwb::SharedState& s = State();
  EXPECT_EQ(s.ProgramFolder, homePath());
  EXPECT_EQ(s.DatabasePath, databasePath());
  ASSERT_TRUE(s.AppDatabase);
  EXPECT_EQ(s.AppDatabase->path(), databasePath());
  EXPECT_TRUE(s.CheckPicturesOnSave);
  EXPECT_EQ(s.QuoteChar, "\"");
  EXPECT_FALSE(s.BuildDateText.isEmpty());
  EXPECT_EQ(s.KpsServiceUrl, QLatin1String(lwb::kPictureServiceUrl));
  EXPECT_TRUE(s.TimeZoneInfo.isValid());
  EXPECT_TRUE(s.AllowReservePrice);   // country behaviour set
  EXPECT_TRUE(mainWindow && mainWindow->isVisible());
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmSplash>());
  EXPECT_EQ(GetSetting(kBase, "SystemData", "AppPath"), homePath());
  EXPECT_EQ(GetSetting(kBase, "Options", "APIServer"), kProduction);
  EXPECT_EQ(GetSetting(kBase, "Maint", "CurrentVersion"), lwb::ProgramVersionText());
  EXPECT_EQ(GetSetting(kBase, "Maint", "FirstRun"), "True");
  EXPECT_NE(GetSetting(kBase, "Options", "LinkName 1", "absent"), "absent");
  EXPECT_TRUE(reminders.empty());
  EXPECT_EQ(checksShown, QStringList{"False"});
  EXPECT_TRUE(shown().isEmpty());

  // The checks window of a real start writes the date of the checks and, once the first
  // start's steps have run to their end, ends the first start.
  SaveSetting(kBase, "Maint", "DateUpgraded", QDate::currentDate().toString(Qt::ISODate));
  SaveSetting(kBase, "Maint", "FirstRun", "False");
  QFile file(databasePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  nextStart();
  ASSERT_FALSE(startEnds());
  EXPECT_EQ(log, QStringList({"update", "update2", "load main window"}));
  EXPECT_EQ(GetSetting(kBase, "Maint", "FirstRun"), "False");
  EXPECT_TRUE(checksShown.isEmpty());
  State().AppDatabase->close();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

TEST_F(StartupTest, DatabaseThatCannotBeOpenedEndsTheProgramBeforeAnyWindow) {
  struct Case {
    const char* what;
    std::function<void(const QString& path)> make;
    QString text;   // how the message begins, the path in place of %1
    int style;
    QString title;
  };
  const QString missing =
      "Kivo Lotwise Basic could not find the lwbasic.db file in the same directory as the "
      "LWBasic.exe file.  Make sure you have placed the new LWBasic.exe file in the Kivo "
      "Lotwise Basic directory with your database file (lwbasic.db).\n\n%1";
  const Case cases[] = {
      {"missing after an earlier start", [](const QString&) {}, missing, lwb::vbOKOnly,
       "Lotwise Basic"},
      {"not a database",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(QByteArray(4096, 'x'));
       },
       "The database file %1 is damaged, or it is not a database of Lotwise Basic (Cannot open '%1': ",
       lwb::vbYesNo | lwb::vbCritical | lwb::vbDefaultButton2, "Damaged Database"},
      {"a folder in its place", [](const QString& path) { QDir().mkpath(path); },
       "Error #  3043 was generated by SQLite\n'%1'", lwb::vbExclamation, "Error"},
  };
  SaveSetting(kBase, "SystemData", "AppPath", homePath());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nextStart();
    QDir(databasePath()).removeRecursively();
    QFile::remove(databasePath());
    c.make(databasePath());
    EXPECT_TRUE(startEnds());
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].text.startsWith(QString(c.text).replace("%1", databasePath())))
        << shown()[0].text.toStdString();
    EXPECT_EQ(shown()[0].style, c.style);
    EXPECT_EQ(shown()[0].title, c.title);
    // Nothing ran on without the database, and no new database took its place.
    EXPECT_FALSE(log.contains("update"));
    EXPECT_FALSE(log.contains("load main window"));
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmSplash>());
    EXPECT_FALSE(State().AppDatabase);
    EXPECT_EQ(log.filter("create").size(), 0);
  }
}

// One copy of the program per data folder, however the folder's path reaches a second
// one (its own path, or a link to it): the second says so and ends before it converts,
// restores, deletes or opens anything there, and the first copy's database stays as it
// is.  Once the first copy has ended, a start takes the folder.
TEST_F(StartupTest, ASecondCopyOnTheDataFolderIsRefusedBeforeItTouchesAnything) {
  usedProgramFolder(1);
  const QString link = homePath() + "-link";
  ASSERT_TRUE(QFile::link(homePath(), link));
  const int first = ::open(QFile::encodeName(homePath() + "/lwbasic.lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                           0600);
  ASSERT_GE(first, 0);
  ASSERT_EQ(::flock(first, LOCK_EX | LOCK_NB), 0) << "the first copy's lock";
  const QByteArray before = lwbtest::fileBytes(databasePath());
  const QByteArray home = qgetenv("LWBASIC_HOME");
  for (const QString& path : {homePath(), link}) {
    SCOPED_TRACE(path.toStdString());
    nextStart();
    qputenv("LWBASIC_HOME", path.toLocal8Bit());
    int code = -1;
    try {
      lwb::Main({}, services);
      ADD_FAILURE() << "the second copy started";
    } catch (const lwb::TerminateCalled& end) {
      code = end.code;
    }
    EXPECT_EQ(code, 0);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0].text, "A copy of Kivo Lotwise Basic is already running.  Please use the other copy.");
    EXPECT_EQ(shown()[0].title, "Lotwise Basic");
    EXPECT_EQ(shown()[0].style, lwb::vbOKOnly);
    EXPECT_TRUE(log.isEmpty()) << log.join(' ').toStdString();
    EXPECT_FALSE(State().AppDatabase);
  }
  qputenv("LWBASIC_HOME", home);
  EXPECT_EQ(lwbtest::fileBytes(databasePath()), before);
  ::close(first);
  nextStart();
  ASSERT_FALSE(startEnds());
  EXPECT_TRUE(goesOn);
}

// A lock file that cannot be locked (a link put in its name, which is not followed) ends
// the start before the database is opened, naming the file and why; what the link leads
// to is left as it is.
TEST_F(StartupTest, ALockFileThatIsALinkEndsTheStartNamingIt) {
  usedProgramFolder(1);
  const QString elsewhere = homePath() + "-elsewhere";
  ASSERT_TRUE(QFile(elsewhere).open(QIODevice::WriteOnly));
  ASSERT_TRUE(QFile::link(elsewhere, homePath() + "/lwbasic.lock"));
  EXPECT_TRUE(startEnds());
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].text, QString("Lotwise Basic cannot lock its data folder %1 through the file %1/lwbasic.lock: it "
                                     "is a link, which is not followed.\n\nThe lock keeps a second copy of Lotwise "
                                     "Basic from working on the same database.  Remove or rename that file, then "
                                     "start Lotwise Basic again.")
                                 .arg(homePath()));
  EXPECT_EQ(shown()[0].style, lwb::vbCritical);
  EXPECT_TRUE(log.isEmpty()) << log.join(' ').toStdString();
  EXPECT_EQ(QFileInfo(elsewhere).size(), 0);
}

// A data folder on a file system that refuses file locks (a network folder whose lock
// service does not answer; here the test support's flock refuses, as no such mount can be
// made on the test machine): the start ends before the database is opened, saying what
// happened and what the seller can do.  No file is to blame, and none is to be removed.
TEST_F(StartupTest, ADataFolderWhoseFileSystemRefusesLocksEndsTheStartSayingWhatToDo) {
  usedProgramFolder(1);
  const QByteArray before = lwbtest::fileBytes(databasePath());
  {
    const lwbtest::LocksRefused withoutLocks;
    EXPECT_TRUE(startEnds("/BLD:International"));
  }
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].text,
            QString("Lotwise Basic cannot lock its data folder %1: the file system the folder is on refuses file locks "
                    "(No locks available).  Some network folders do.\n\nThe lock keeps a second copy of Lotwise Basic "
                    "from working on the same database, so the program does not start without it.  Keep the data "
                    "folder on a disk of this computer: move its files to a folder there and set LWBASIC_HOME to that "
                    "folder, or have file locking turned on for the network folder.  Then start Lotwise Basic "
                    "International again.")
                .arg(homePath()));
  EXPECT_EQ(shown()[0].style, lwb::vbCritical);
  EXPECT_TRUE(log.isEmpty()) << log.join(' ').toStdString();
  EXPECT_FALSE(State().AppDatabase);
  EXPECT_EQ(lwbtest::fileBytes(databasePath()), before);
}

// A data folder on a file system that keeps no modes of its own (a USB stick, a share)
// works: the start goes on, what the program logs is written with the mount's modes, and
// the activity log says once why.
TEST_F(StartupTest, ADataFolderWithoutModesWorksAndTheLogSaysWhyOnce) {
  usedProgramFolder(1);
  const QString logFile = homePath() + "/logfile.txt";
  {
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("earlier\r\n") == 9);
  }
  ASSERT_EQ(::chmod(QFile::encodeName(logFile).constData(), 0644), 0);   // as the mount gives its files
  const lwbtest::ModesRefused withoutModes;
  ASSERT_FALSE(startEnds());
  for (const char* entry : {"first entry", "second entry"}) lwb::LogError(QString::fromLatin1(entry), "Startup");
  const QStringList lines = QString::fromUtf8(lwbtest::fileBytes(logFile)).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty()) << "the activity log was emptied";
  EXPECT_EQ(lines.first(), "earlier");
  const QString why = " - The files of Lotwise Basic in " + homePath() +
                      " keep the modes the file system there was mounted with: it keeps no modes of its own (a "
                      "FAT or exFAT drive, a Windows share), so they cannot be kept to you alone.";
  EXPECT_EQ(lines.filter(why).size(), 1) << lines.join('\n').toStdString();
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines[lines.size() - 2].endsWith(" - first entry")) << "the entry was not written";
  EXPECT_TRUE(lines.last().endsWith(" - second entry")) << "the entry was not written";
}

TEST_F(StartupTest, OlderReleasesFileGoesToTheConversionBeforeAnythingElse) {
  services.isOldDatabaseFormat = [this] {
    log << "format test";
    return lwb::IsOldDatabaseFormat();
  };
  QFile legacy(homePath() + "/lwbasic.mdb");
  ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
  legacy.write(QByteArray("\0\1\0\0Standard Jet DB", 19));
  legacy.close();

  // On a new program folder too, the older file is converted, not replaced by a new one.
  // The conversion ends the program when it has run; a window that comes back without a
  // database leaves nothing to run on.
  EXPECT_TRUE(startEnds());
  EXPECT_EQ(log, QStringList({"format test", "conversion"}));
  ASSERT_EQ(shown().size(), 1);
  EXPECT_TRUE(shown()[0].text.contains("could not find the lwbasic.db file"));
  EXPECT_FALSE(QFile::exists(databasePath()));

  // Once converted, the older file stays where it is and is left alone.
  nextStart();
  usedProgramFolder();
  EXPECT_FALSE(startEnds());
  EXPECT_EQ(log, QStringList({"update", "update2", "load main window"}));
}

// A Jet file that holds no listings is no database of this program: it is refused
// before anything is written, at every start.
TEST_F(StartupTest, AJetFileOfAnotherProgramIsRefusedBeforeAnythingIsWritten) {
  const QString nwind = sharedPath("fixtures/legacy-jet/nwind.mdb");
  if (sharedFileMissing(nwind)) GTEST_SKIP() << "the legacy Jet fixtures are not available";
  const lwb::StartupServices own;
  services.isOldDatabaseFormat = own.isOldDatabaseFormat;
  services.convertDatabase = own.convertDatabase;
  const QString legacy = homePath() + "/lwbasic.mdb";
  ASSERT_TRUE(QFile::copy(nwind, legacy));
  const QByteArray bytes = lwbtest::fileBytes(legacy);
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    nextStart();
    EXPECT_TRUE(startEnds());
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0].title, "Database Not Converted");
    EXPECT_TRUE(shown()[0].text.startsWith("The file " + legacy + " is not a database of Lotwise Basic"))
        << shown()[0].text.toStdString();
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmAccessConversion>());
    // Nothing but the folder's lock, taken before the file is looked at.
    EXPECT_EQ(QDir(homePath()).entryList(QDir::Files | QDir::Hidden), QStringList({"lwbasic.lock", "lwbasic.mdb"}));
    EXPECT_EQ(lwbtest::fileBytes(legacy), bytes);
  }
}

// A database whose pages the engine finds damaged is never worked on: one message names
// the file and the way back, nothing more is written, and the program ends.
TEST_F(StartupTest, ADamagedDatabaseEndsTheStartWithoutAWrite) {
  SaveSetting(kBase, "SystemData", "AppPath", homePath());
  lwb::CreateShippedDatabase(databasePath());
  lwb::Database::open(databasePath())->execute("INSERT INTO Items (ShortDescription) VALUES ('A listing')");
  lwbtest::DamageTables(databasePath(), {"Sites", "States"});
  const QByteArray before = lwbtest::fileBytes(databasePath());
  services.updateDatabase = lwb::UpdateDatabase;
  services.updateDatabase2 = lwb::UpdateDatabase2;

  EXPECT_TRUE(startEnds());
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].title, "Damaged Database");
  EXPECT_TRUE(shown()[0].text.startsWith("The database file " + databasePath() + " is damaged"))
      << shown()[0].text.toStdString();
  EXPECT_TRUE(shown()[0].text.contains("restore an archive"));
  EXPECT_EQ(shown()[0].style, lwb::vbYesNo | lwb::vbCritical | lwb::vbDefaultButton2);
  EXPECT_EQ(shown()[0].answer, QString::number(lwb::vbNo));
  EXPECT_FALSE(log.contains("load main window"));
  State().AppDatabase.reset();
  EXPECT_EQ(lwbtest::fileBytes(databasePath()), before);
  EXPECT_FALSE(QFile::exists(databasePath() + "-journal"));
}

// Damage first met when the listings open, while the splash shows: the same message, with
// the splash gone from above it.
TEST_F(StartupTest, DamagedListingsFoundWhileTheSplashShowsEndTheStart) {
  usedProgramFolder(50);
  lwbtest::DamageTables(databasePath(), {"Items"});
  services.splashSeconds = 1.0;
  EXPECT_TRUE(startEnds());
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].title, "Damaged Database");
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmSplash>());
  EXPECT_FALSE(log.contains("load main window"));
}

TEST_F(StartupTest, StoredTestAddressOfTheApiServer) {
  usedProgramFolder();
  struct Case {
    const char* stored;   // nullptr: no key
    QString after;
    bool testServer;
  };
  const Case cases[] = {
      {nullptr, kProduction, false},
      {"", kProduction, false},
      {"https://api.staging.kivo.example/ws/api.dll", kProduction, false},
      {"https://api.internal.kivo.example/ws/api.dll", kProduction, false},
      {"staging.kivo.example/ws/api.dll", "staging.kivo.example/ws/api.dll", false},   // first character
      {"https://api.QA.kivo.example/ws/api.dll", "https://api.QA.kivo.example/ws/api.dll", true},
      {"https://api.sandbox.kivo.example/ws/api.dll", "https://api.sandbox.kivo.example/ws/api.dll", true},
      {"https://api.kivo.example/ws/api.dll", "https://api.kivo.example/ws/api.dll", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    nextStart();
    lwb::DeleteSetting(kBase, "Options", "APIServer");
    if (c.stored) SaveSetting(kBase, "Options", "APIServer", c.stored);
    ASSERT_FALSE(startEnds());
    EXPECT_EQ(State().ApiServerUrl, c.after);
    EXPECT_EQ(GetSetting(kBase, "Options", "APIServer"), c.after);
    EXPECT_EQ(State().TestServerMode, c.testServer);
  }
}

TEST_F(StartupTest, ScreenLowerThan600PixelsEndsTheProgram) {
  usedProgramFolder();
  screenHeight = 599;
  EXPECT_TRUE(startEnds());
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].text,
            "Recent improvements to Kivo Lotwise Basic require users to run with a screen size "
            "of at least 800x600.  You must change your screen resolution to 800x600 or "
            "greater. You can change your screen resolution by right-clicking on your desktop "
            "and selecting Properties.  Then select the Settings tab and move the slider under "
            "screen area and click OK. ");
  EXPECT_EQ(shown()[0].style, lwb::vbExclamation);
  EXPECT_EQ(shown()[0].title, "Invalid Screen Size");
  EXPECT_FALSE(log.contains("load main window"));
  EXPECT_EQ(GetSetting(kBase, "Maint", "CurrentVersion", "absent"), "absent");

  nextStart();
  screenHeight = 600;
  EXPECT_FALSE(startEnds());
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_TRUE(goesOn);
}

// A keyring locked since its daemon started (a login without automatic unlock) is asked
// nothing by a start: the start and the main window's load read no password, the keyring
// shows no prompt, and the main window takes input at once.  The first command that needs
// a password asks for it, once, and has the stored one.
TEST_F(StartupTest, AStartWithALockedKeyringAsksItNothing) {
  lwbtest::StandInKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore());
  lwb::StartupServices own;
  own.splashSeconds = 0;
  own.showStartupChecks = services.showStartupChecks;   // the checks window has tests of its own
  ASSERT_TRUE(lwb::Main({}, own));
  lwb::Form<lwb::frmItems>().close();
  nextStart();
  for (const auto& [key, value] : {std::pair{"UserEmail", "seller@example.com"}, {"KivoPassword", "kivo-stored"},
                                   {"FTPUserid", "seller"}, {"FTPPassword", "ftp-stored"}})
    ASSERT_TRUE(SaveSetting(kBase, "Options", key, value));
  ASSERT_TRUE(lwbtest::LockKeyring());
  keyring.answerPrompts("unlock");
  const qsizetype before = keyring.events().size();

  ASSERT_TRUE(lwb::Main({}, own));
  lwb::frmItems& window = lwb::Form<lwb::frmItems>();
  for (int i = 0; i < 3; ++i) lwbtest::GoIdle();   // idle, as between two actions of the seller
  const QStringList asked = keyring.events().mid(before);
  EXPECT_EQ(keyring.prompts(), 0);
  EXPECT_TRUE(asked.filter("Unlock").isEmpty()) << asked.join(' ').toStdString();
  EXPECT_TRUE(asked.filter("SearchItems ftppassword").isEmpty()) << asked.join(' ').toStdString();
  EXPECT_TRUE(keyring.locked());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  for (const char* key : {"KivoPassword", "FTPPassword"})
    EXPECT_EQ(State().UnreadSecrets.value(key), lwb::SecretStatus::NotReadYet) << key;

  EXPECT_TRUE(lwb::SharedSecretAtHand("FTPPassword", "FTP password", &window));
  EXPECT_EQ(State().FtpPassword, "ftp-stored");
  EXPECT_EQ(keyring.prompts(), 1);
  EXPECT_FALSE(keyring.locked());
}

// A link in place of the program's files and folders leads nowhere: the start (which names
// the settings files that are links, sets them aside on the seller's word and goes on) and
// a day's work (the activity log, a word added to the spelling, which the seller is told
// could not be kept, a grid layout saved) write through none of them, and what they lead
// to, a file and a folder of the seller's elsewhere, keeps its mode and bytes.  The links
// stay, the settings files' set aside.
TEST_F(StartupTest, ALinkInPlaceOfTheProgramsFilesLeadsNowhere) {
  usedProgramFolder();
  const lwbtest::SellersOwnElsewhere sellers;
  ASSERT_TRUE(sellers.valid());
  const QStringList settingsLinks{configPath() + "/lotwise basic.ini", configPath() + "/machine.ini"};
  const QStringList dataLinks{homePath() + "/logfile.txt", homePath() + "/userdict.txt"};
  QFile::remove(settingsLinks[0]);
  for (const QString& link : settingsLinks + dataLinks)
    ASSERT_TRUE(QFile::link(sellers.file(), link)) << link.toStdString();
  ASSERT_TRUE(QFile::link(sellers.folder(), homePath() + "/GridLayouts"));
  lwb::ReloadSettings();
  lwb::DialogService::instance().queueAnswer(lwb::vbYes);

  ASSERT_FALSE(startEnds());
  lwb::LogError("A line of the activity log.", "Items");
  lwb::HunspellChecker(QStringLiteral("/usr/share/hunspell/en_US"), homePath() + "/userdict.txt").addWord("Lotwisely");
  EXPECT_FALSE(lwb::WriteGridLayout(lwb::GridLayoutPath("Mine"), lwb::InitialGridLayout()));

  EXPECT_EQ(sellers.changed(), QStringList());
  for (const QString& link : dataLinks + QStringList{homePath() + "/GridLayouts"})
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
  for (const QString& link : settingsLinks) EXPECT_EQ(QFile::symLinkTarget(link + ".damaged"), sellers.file());
  ASSERT_EQ(shown().size(), 2);
  for (const QString& link : settingsLinks)
    EXPECT_TRUE(shown()[0].text.contains(link + ": it is a link, not a plain file.")) << shown()[0].text.toStdString();
  EXPECT_TRUE(shown()[1].text.contains(": " + dataLinks[1] + " is a link, and Lotwise Basic follows no link in its own "
                                       "folders"))
      << shown()[1].text.toStdString();
}

// A settings file that is not a file holds no step of the start: a named pipe where a
// package puts the machine-wide settings, and the seller's own machine-wide file linked to
// a device that never ends, a link that is not followed.  The start names both on screen and in the activity log; the
// seller's file is set aside only on the seller's word, and the start goes to its end.
TEST_F(StartupTest, SettingsFilesThatAreNoFilesHoldNoStepOfTheStartAndAreNamed) {
  usedProgramFolder();
  ASSERT_TRUE(QDir(systemConfigPath()).mkpath("lotwise-basic"));
  const QString pipe = systemConfigPath() + "/lotwise-basic/machine.ini";
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
  const QString device = configPath() + "/machine.ini";
  ASSERT_TRUE(QFile::link("/dev/zero", device));
  lwb::ReloadSettings();
  lwb::DialogService::instance().queueAnswer(lwb::vbYes);

  EXPECT_FALSE(startEnds());
  EXPECT_TRUE(goesOn);
  ASSERT_EQ(shown().size(), 1);
  for (const auto& [file, reason] : {std::pair{pipe, "a named pipe"}, std::pair{device, "a link"}})
    EXPECT_TRUE(shown()[0].text.contains(file + ": it is " + reason + ", not a plain file.")) << shown()[0].text.toStdString();
  EXPECT_EQ(QFile::symLinkTarget(device + ".damaged"), "/dev/zero");
  const QString logged = QString::fromUtf8(lwbtest::fileBytes(homePath() + "/logfile.txt"));
  for (const auto& [file, reason] : {std::pair{pipe, "a named pipe"}, std::pair{device, "a link"}})
    EXPECT_TRUE(logged.contains("The settings file " + file + " was not read, and its settings are not used: it is " +
                                reason + ", not a plain file."))
        << logged.toStdString();
}

// The seller's settings file is not read (one that an earlier version let grow past what
// its read takes): the start says on screen which file, why, and that it is kept, and
// writes nothing over it.  No ends the program and leaves it as it is; Yes sets it aside,
// kept whole, and the start goes on with new settings, without the first start's steps: the
// program folder holds the seller's database.
TEST_F(StartupTest, ASettingsFileNotReadIsNamedKeptAndSetAsideOnlyOnTheSellersWord) {
  usedProgramFolder(3);
  SaveSetting(kBase, "Options", "UserEmail", "seller@example.com");
  SaveSetting(kBase, "Maint", "DateUpgraded", QDate::currentDate().addDays(-1).toString(Qt::ISODate));
  const QString file = configPath() + "/lotwise basic.ini";
  {
    QFile settings(file);
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write("[Options]\nPayOptions=" + QByteArray(1100 * 1024, 'x') + "\n");
  }
  const QByteArray held = lwbtest::fileBytes(file);
  lwb::ReloadSettings();

  for (const int answer : {lwb::vbNo, lwb::vbYes}) {
    SCOPED_TRACE(answer == lwb::vbNo ? "No" : "Yes");
    nextStart();
    lwb::DialogService::instance().queueAnswer(answer);
    EXPECT_EQ(startEnds(), answer == lwb::vbNo);
    ASSERT_GE(shown().size(), 1);
    EXPECT_EQ(shown()[0].title, "Settings not read");
    EXPECT_EQ(shown()[0].style, lwb::vbYesNo | lwb::vbExclamation | lwb::vbDefaultButton2);
    EXPECT_TRUE(shown()[0].text.contains(file + ": it holds more than 1 MB, far more than any settings file."))
        << shown()[0].text.toStdString();
    EXPECT_TRUE(shown()[0].text.contains("Lotwise Basic has kept them as they are and writes nothing over them."));
    if (answer == lwb::vbNo) {
      EXPECT_EQ(lwbtest::fileBytes(file), held);
      EXPECT_FALSE(QFileInfo::exists(file + ".damaged"));
      EXPECT_FALSE(log.contains("load main window"));
    }
  }
  EXPECT_TRUE(goesOn);
  EXPECT_EQ(lwbtest::fileBytes(file + ".damaged"), held);
  EXPECT_EQ(GetSetting(kBase, "Maint", "FirstRun"), "False");
  EXPECT_EQ(GetSetting(kBase, "SystemData", "AppPath"), homePath());
  EXPECT_EQ(State().AppDatabase->scalar("SELECT COUNT(*) FROM Items").toInt(), 3);
}

// A data or settings folder that cannot be made (a file stands where a folder of its path
// should be, as a read-only home stops it) ends the start before anything is read or
// written, naming the folder, why, and the variable that chooses another.
TEST_F(StartupTest, AFolderThatCannotBeMadeEndsTheStartNamingIt) {
  QFile blocker(homePath() + "/blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  startsRefuse(blocker.fileName() + "/lotwise-basic", "Not a directory");
}

// A data or settings folder that is there but cannot be written to ends the start as one
// that cannot be made does, naming the folder, why, and the variable that chooses another.
TEST_F(StartupTest, AFolderThatCannotBeWrittenEndsTheStartNamingIt) {
  const QString readOnly = qEnvironmentVariable("LWBTEST_READ_ONLY");
  if (readOnly.isEmpty()) {
    const QString folder = homePath() + "/read-only";
    ASSERT_TRUE(QDir().mkpath(folder));
    againWithReadOnly(folder);
    return;
  }
  startsRefuse(readOnly, "Read-only file system");
}

// A database file that cannot be written ends the start before anything works on it,
// naming the file and why: every listing the seller saved would be refused.  The file is
// left as it was.
TEST_F(StartupTest, ADatabaseThatCannotBeWrittenEndsTheStartNamingIt) {
  const QString readOnly = qEnvironmentVariable("LWBTEST_READ_ONLY");
  if (readOnly.isEmpty()) {
    usedProgramFolder(2);
    againWithReadOnly(databasePath());
    return;
  }
  const QByteArray home = qgetenv("LWBASIC_HOME");
  qputenv("LWBASIC_HOME", QFileInfo(readOnly).path().toLocal8Bit());
  const auto restore = qScopeGuard([&] { qputenv("LWBASIC_HOME", home); });
  SaveSetting(kBase, "SystemData", "AppPath", QFileInfo(readOnly).path());
  QFile file(readOnly);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  EXPECT_TRUE(startEnds());
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].text, QStringLiteral("Lotwise Basic cannot write its database, the file %1: Read-only file "
                                            "system.\n\nLet Lotwise Basic write the file (its owner and its "
                                            "permissions), then start Lotwise Basic again.")
                                 .arg(readOnly));
  EXPECT_EQ(shown()[0].style, lwb::vbCritical);
  EXPECT_FALSE(log.contains("update"));
  EXPECT_FALSE(log.contains("load main window"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

// Every file and folder the program makes in the data folder and the settings folder is
// the seller's alone, whatever the umask: what a start and a day's work make there (the
// database and its copy, the activity log, the pictures, the grid layouts, the words added
// to the spelling, the Controls and GridLayouts folders), and what an earlier version left
// open to others, which the next start narrows.  What the seller keeps there of their own
// (a folder shared with a group and its file, a note, files whose names end as the
// program's do), the data folder the seller named and shares with a group, a link there
// and what it leads to are left as they are; so is a file of the program's whose
// set-group-ID bit a narrowing would take, and the activity log names it.  A file of the
// program's narrowed keeps its set-group-ID bit, also as it is written.
TEST_F(StartupTest, EveryFileTheProgramMakesIsTheSellersAloneAndTheSellersOwnKeepTheirModes) {
  const mode_t umaskWas = ::umask(022);
  const auto restore = qScopeGuard([umaskWas] { ::umask(umaskWas); });
  lwb::StartupServices own;
  own.splashSeconds = 0;
  own.showStartupChecks = services.showStartupChecks;
  ASSERT_TRUE(lwb::Main({}, own));
  lwb::LogError("A line of the activity log.", "Items");
  lwb::HunspellChecker(QStringLiteral("/usr/share/hunspell/en_US"), homePath() + "/userdict.txt").addWord("Lotwisely");
  ASSERT_TRUE(lwb::WriteGridLayout(lwb::GridLayoutPath("Mine"), lwb::InitialGridLayout()));
  State().AppDatabase->copyTo(homePath() + "/lwbasicBackup000.db");
  State().TestServerMode = true;   // the program's files are not looked up
  lwb::CheckForProgramUpdates();
  lwb::DialogService::instance().clear();

  // Each entry that is not its owner's alone, with its mode; links left out.
  auto open = [](const QString& folder) {
    QStringList found;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
      const QString path = entries.next();
      struct stat st {};
      if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
      if ((st.st_mode & 07777) != (S_ISDIR(st.st_mode) ? 0700u : 0600u))
        found << QStringLiteral("%1 %2").arg(path).arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    }
    return found;
  };
  const QStringList made{"lwbasic.db", "lwbasicBackup000.db", "logfile.txt", "Click.jpg", "NoPic.jpg", "userdict.txt",
                         "GridLayouts/Details.grd", "GridLayouts/Mine.grd", "Controls"};
  for (const QString& name : made) EXPECT_TRUE(QFileInfo::exists(homePath() + "/" + name)) << name.toStdString();
  EXPECT_EQ(open(homePath()), QStringList());
  EXPECT_EQ(open(configPath()), QStringList());

  // An earlier version's folders, open to others, with a link to a picture of the seller's.
  lwb::Form<lwb::frmItems>().close();
  nextStart();
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString picture = elsewhere.filePath("picture.jpg");
  ASSERT_TRUE(QFile(picture).open(QIODevice::WriteOnly));
  ASSERT_EQ(::chmod(QFile::encodeName(picture).constData(), 0644), 0);
  ASSERT_TRUE(QFile::link(picture, homePath() + "/picture.jpg"));
  for (const QString& folder : {homePath(), configPath()}) {
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList paths{folder};
    while (entries.hasNext()) paths << entries.next();
    for (const QString& path : paths) {
      if (QFileInfo(path).isSymLink()) continue;
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644), 0);
    }
  }
  const struct {
    QString path;
    mode_t mode;
  } sellers[] = {{homePath() + "/Shared", 0750},        {homePath() + "/Shared/stock.csv", 0640},
                 {homePath() + "/notes.txt", 0644},     {homePath() + "/notes.db", 0644},
                 {homePath() + "/notes.db.txt", 0644},  {homePath() + "/old-prices.reg", 0644},
                 {configPath() + "/printer.ini", 0644}};
  ASSERT_TRUE(QDir().mkpath(sellers[0].path));
  QStringList expected;
  for (const auto& entry : sellers) {
    if (!QFileInfo::exists(entry.path)) {
      ASSERT_TRUE(QFile(entry.path).open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(entry.path).constData(), entry.mode), 0);
    expected << QStringLiteral("%1 %2").arg(entry.path).arg(entry.mode, 4, 8, QLatin1Char('0'));
  }
  ASSERT_EQ(::chmod(QFile::encodeName(homePath()).constData(), 02770), 0);
  const QString tool = homePath() + "/Controls/tool";
  const QString activityLog = homePath() + "/logfile.txt";
  const bool asRoot = ::geteuid() == 0;
  // The activity log shared with the seller's group: narrowed as it is written, it keeps
  // its set-group-ID bit.
  ASSERT_EQ(::chmod(QFile::encodeName(activityLog).constData(), 02664), 0);
  expected << activityLog + " 2600";
  if (asRoot) {
    ASSERT_TRUE(QFile(tool).open(QIODevice::WriteOnly));
    ASSERT_EQ(::chown(QFile::encodeName(tool).constData(), 0, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(tool).constData(), 02750), 0);
    expected << tool + " 2750";
  }
  {
    const lwbtest::WithoutTheRightToKeepSetGroupIds asAUser;
    ASSERT_TRUE(lwb::Main({}, own));
    lwb::LogError("A line of the next day.", "Items");
  }
  EXPECT_TRUE(shown().isEmpty());
  QStringList found = open(homePath()) + open(configPath());
  found.sort();
  expected.sort();
  EXPECT_EQ(found, expected);
  struct stat folder {};
  ASSERT_EQ(::stat(QFile::encodeName(homePath()).constData(), &folder), 0);
  EXPECT_EQ(QString::number(folder.st_mode & 07777, 8), "2770");   // the seller's, shared with a group
  EXPECT_EQ(QFile::permissions(picture) & QFile::ReadOther, QFile::ReadOther);
  EXPECT_TRUE(lwbtest::fileBytes(activityLog).contains(" - A line of the next day."));
  if (asRoot) {
    const QByteArray told = tool.toUtf8() + " is left open to others: narrowing it would take its set-group-ID bit.";
    EXPECT_TRUE(lwbtest::fileBytes(activityLog).contains(told));
  }
}

TEST_F(StartupTest, CountryCodeGbBecomesUk) {
  usedProgramFolder();
  const char* cases[][2] = {{"GB", "UK"}, {"UK", "UK"}, {"US", "US"}, {"gb", "gb"}, {nullptr, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0] ? c[0] : "(none)");
    nextStart();
    lwb::DeleteSetting(kBase, "SystemData", "CountryCode");
    if (c[0]) SaveSetting(kBase, "SystemData", "CountryCode", c[0]);
    ASSERT_FALSE(startEnds());
    EXPECT_EQ(GetSetting(kBase, "SystemData", "CountryCode", "absent"), c[1] ? c[1] : "absent");
  }
}

TEST_F(StartupTest, InternationalFirstStartTakesOverTheBaseOptionsOnce) {
  usedProgramFolder();
  SaveSetting(kBase, "Options", "APIServer", "https://api.sandbox.kivo.example/ws/api.dll");
  SaveSetting(kBase, "Options", "MainFormHeight", "500");
  SaveSetting(kBase, "Options", "MainFormWidth", "700");
  SaveSetting(kBase, "Options", "FTPUserid", "seller");
  SaveSetting(kBase, "Options", "KivoPassword", "secret");

  ASSERT_FALSE(startEnds("/BLD:International"));
  EXPECT_EQ(GetSetting(kIntl, "Options", "FTPUserid"), "seller");
  EXPECT_EQ(lwb::ReadSetting(kIntl, "Options", "KivoPassword").value, "secret");
  EXPECT_EQ(GetSetting(kIntl, "Options", "APIServer"), kProduction);
  EXPECT_EQ(GetSetting(kIntl, "Options", "MainFormHeight", "absent"), "absent");
  EXPECT_EQ(GetSetting(kIntl, "Options", "MainFormWidth", "absent"), "absent");
  EXPECT_EQ(GetSetting(kBase, "Options", "MainFormHeight"), "500");   // base left alone

  // The second start of the edition takes nothing over.
  SaveSetting(kBase, "Options", "FTPUserid", "changed");
  SaveSetting(kIntl, "Options", "MainFormHeight", "640");
  nextStart();
  ASSERT_FALSE(startEnds("/BLD:International"));
  EXPECT_EQ(GetSetting(kIntl, "Options", "FTPUserid"), "seller");
  EXPECT_EQ(GetSetting(kIntl, "Options", "MainFormHeight"), "640");
}

// The base edition's account in a keyring that is locked at the International edition's
// first start (locked since its daemon started, as after a login without automatic unlock).
// The start asks the keyring nothing: it takes the settings over, the user ID with them,
// and says on screen that the passwords were not all taken over, and why.
class LockedKeyringTakeoverTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    ASSERT_TRUE(keyring.startAsTheProgramsStore());
    market.connectProgram();
    market.acceptOnlyAccount("seller@example.com", "kivo-stored");
    market.answer("GetItem", "<Kivo><Ack>Success</Ack></Kivo>");
    usedProgramFolder();
    for (const auto& [key, value] : {std::pair{"UserEmail", "seller@example.com"}, {"KivoPassword", "kivo-stored"},
                                     {"FTPUserid", "seller"}, {"FTPPassword", "ftp-stored"}})
      ASSERT_TRUE(SaveSetting(kBase, "Options", key, value));
    ASSERT_TRUE(lwbtest::LockKeyring());

    ASSERT_FALSE(startEnds("/BLD:International"));
    EXPECT_EQ(keyring.prompts(), 0);
    EXPECT_EQ(State().ApiUserId, "seller@example.com");
    EXPECT_EQ(GetSetting(kIntl, "Options", "FTPUserid"), "seller");
    EXPECT_EQ(GetSetting(kIntl, "SystemData", "AppPath"), homePath());
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0].title, "Passwords not taken over");
    EXPECT_EQ(shown()[0].style, lwb::vbExclamation);
    EXPECT_TRUE(shown()[0].text.startsWith("The passwords of Lotwise Basic were not all taken over: the keyring is "
                                           "locked.\n\nThey are taken over when the keyring gives them"))
        << shown()[0].text.toStdString();
  }

  // A request of the seller's account, as the listing commands send it: its password is read
  // where the token needs it.
  std::optional<lwb::XmlDocument> sellersRequest() {
    market.connectProgramEndpoint();
    lwb::ApiRequest request(lwb::ApiRequest::Layout::LinePerItem);
    request.addCData("RequestUserId", State().ApiUserId)
        .addCData("RequestPassword", State().ApiPassword)
        .add("DetailLevel", "0")
        .add("SiteId", "0")
        .add("Verb", "GetItem");
    int number = 0;
    QString summary, details;
    std::optional<lwb::XmlDocument> answer = lwb::CallApi(request, number, summary, details);
    EXPECT_TRUE(answer) << summary.toStdString();
    return answer;
  }

  // The edition's own store holds its passwords, the token went with the taken-over one,
  // and the base edition holds its own as before.
  void expectTakenOver(const QString& ftpPassword) {
    ASSERT_TRUE(sellersRequest());
    const auto tokens = market.calls("GetToken");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].element("RequestUserId"), "seller@example.com");
    EXPECT_EQ(tokens[0].element("RequestPassword"), "kivo-stored");
    lwb::SecretStore& store = lwb::SecretStore::instance();
    EXPECT_EQ(store.read(kIntl, "Options", "KivoPassword").value, "kivo-stored");
    EXPECT_EQ(store.read(kIntl, "Options", "FTPPassword").value, ftpPassword);
    EXPECT_EQ(store.read(kBase, "Options", "FTPPassword").value, "ftp-stored");
    EXPECT_EQ(lwb::SecretsToTakeOverFrom(kIntl, "Options"), "");
  }

  lwbtest::StandInKeyring keyring;
  lwbtest::FakeMarketplace market;
};

// The next start finds the keyring open (the seller unlocked it meanwhile, and set the FTP
// password of this edition): it takes the passwords over without a word, and keeps that one.
TEST_F(LockedKeyringTakeoverTest, ALaterStartWithTheKeyringOpenTakesThemOver) {
  keyring.answerPrompts("unlock");
  ASSERT_TRUE(SaveSetting(kIntl, "Options", "FTPPassword", "ftp-own"));
  ASSERT_FALSE(keyring.locked());
  nextStart();
  ASSERT_FALSE(startEnds("/BLD:International"));
  EXPECT_TRUE(shown().isEmpty()) << shown()[0].text.toStdString();
  EXPECT_EQ(lwb::SecretsToTakeOverFrom(kIntl, "Options"), "");
  // Taken over by the start itself, before any command reads it.
  EXPECT_EQ(lwb::SecretStore::instance().read(kIntl, "Options", "KivoPassword").value, "kivo-stored");
  expectTakenOver("ftp-own");
}

// No later start: the first command that needs the password asks the keyring to unlock,
// once, and takes the passwords over.
TEST_F(LockedKeyringTakeoverTest, TheFirstCommandThatNeedsThePasswordTakesThemOver) {
  keyring.answerPrompts("unlock");
  lwbtest::GoIdle();
  expectTakenOver("ftp-stored");
  EXPECT_EQ(keyring.prompts(), 1);
}

// The base edition's passwords are in the keyring, and the International edition starts
// for the first time where no keyring runs: the seller reads that they are kept there.
TEST_F(StartupTest, PasswordsNotTakenOverWhileNoKeyringRunsAreSpokenOfAsSeveral) {
  lwbtest::StandInKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore());
  usedProgramFolder();
  ASSERT_TRUE(SaveSetting(kBase, "Options", "KivoPassword", "kivo-stored"));
  ASSERT_TRUE(SaveSetting(kBase, "Options", "FTPPassword", "ftp-stored"));
  keyring.vanish();
  qputenv("LWBASIC_SECRETS", "file");   // the store the program takes where no keyring runs
  lwb::SecretStore::instance().reset();
  ASSERT_FALSE(startEnds("/BLD:International"));
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].text.section("\n\n", 0, 0),
            "The passwords of Lotwise Basic were not all taken over: they are kept in the keyring, and no keyring runs.");
}

TEST_F(StartupTest, InternationalFirstStartWithoutABaseEditionTakesOverNothing) {
  makeDatabase(databasePath());
  SaveSetting(kIntl, "Options", "APIServer", kProduction);
  SaveSetting(kBase, "Options", "FTPUserid", "seller");   // the base edition never started
  ASSERT_FALSE(startEnds("/BLD:International"));
  EXPECT_EQ(GetSetting(kIntl, "Options", "FTPUserid", "absent"), "absent");
}

// The checks are due at the first start of a day, and at every start until the first
// start's steps have run to their end (a first start stopped in its set-up wizard).
TEST_F(StartupTest, WhenTheStartupChecksAndTheReminderAreDue) {
  usedProgramFolder();
  QLocale::setDefault(QLocale("en_GB"));   // day first: stored dates must not follow it
  const QDate today = QDate::currentDate();
  const QString yesterday = today.addDays(-1).toString("yyyy-MM-dd 23:59:59");
  struct Case {
    QString dateUpgraded;   // null: absent
    const char* upgradeAlways;
    const char* remindUpgrade;
    const char* storedFirstRun;   // nullptr: absent
    const char* firstRun;
    bool reminder, checks;
  };
  const Case cases[] = {
      {QString(), nullptr, nullptr, nullptr, "True", false, true},
      {QString(), "0", nullptr, nullptr, "True", false, false},
      {yesterday, nullptr, nullptr, nullptr, "False", true, true},
      {yesterday, "1", "0", nullptr, "False", false, true},
      {yesterday, "0", nullptr, nullptr, "False", false, false},
      {today.toString("yyyy-MM-dd 00:00:00"), nullptr, nullptr, nullptr, "False", false, false},
      {today.toString("M/d/yy"), nullptr, nullptr, nullptr, "False", false, false},
      {"12/31/99", nullptr, nullptr, nullptr, "False", true, true},
      {"not a date", nullptr, nullptr, nullptr, "False", true, true},
      {today.toString(Qt::ISODate), nullptr, nullptr, "True", "True", false, true},
      {yesterday, nullptr, nullptr, "True", "True", false, true},
      {today.toString(Qt::ISODate), "0", nullptr, "True", "True", false, false},
      {QString(), nullptr, nullptr, "False", "False", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.dateUpgraded.isNull() ? "(none)" : c.dateUpgraded.toStdString()) + ", first run " +
                 (c.storedFirstRun ? c.storedFirstRun : "(none)"));
    nextStart();
    lwb::DeleteSetting(kBase, "Maint");
    lwb::DeleteSetting(kBase, "Options", "RemindUpgrade");
    if (!c.dateUpgraded.isNull()) SaveSetting(kBase, "Maint", "DateUpgraded", c.dateUpgraded);
    if (c.upgradeAlways) SaveSetting(kBase, "Maint", "UpgradeAlways", c.upgradeAlways);
    if (c.remindUpgrade) SaveSetting(kBase, "Options", "RemindUpgrade", c.remindUpgrade);
    if (c.storedFirstRun) SaveSetting(kBase, "Maint", "FirstRun", c.storedFirstRun);
    ASSERT_FALSE(startEnds());
    EXPECT_EQ(GetSetting(kBase, "Maint", "FirstRun"), c.firstRun);
    EXPECT_EQ(reminders.size(), c.reminder ? 1u : 0u);
    EXPECT_EQ(checksShown, c.checks ? QStringList{"False"} : QStringList());
    EXPECT_TRUE(goesOn);
  }
}

TEST_F(StartupTest, UpgradeReminderTextsAndTheChecksAfterIt) {
  usedProgramFolder();
  SaveSetting(kBase, "Maint", "DateUpgraded", QDate::currentDate().addDays(-3).toString(Qt::ISODate));
  ASSERT_FALSE(startEnds());
  ASSERT_EQ(reminders.size(), 1u);
  const ReminderSeen& seen = reminders[0];
  EXPECT_EQ(seen.caption, "Checking for Updates...");
  EXPECT_EQ(seen.text,
            "Kivo Lotwise Basic has been set to check for upgrades the first time it is run each "
            "day.  After clicking Ok, it will check the internet for the latest version of the "
            "software as well as changes to the current Kivo pricing structure.\n\nYou can turn "
            "this feature off from the \"Program Updates\" tab of the Maintenance panel "
            "(File/Maintenance).");
  EXPECT_EQ(seen.checkBox, "&Do Not Show this note at Startup");
  EXPECT_EQ(seen.key, "RemindUpgrade");
  EXPECT_TRUE(seen.cancelHidden);
  // The answer to the reminder does not keep the checks from running.
  EXPECT_EQ(checksShown, QStringList{"False"});
  EXPECT_EQ(lwbtest::Last(log), "reminder");
}

TEST_F(StartupTest, DateOfTheLastTransactionsDownload) {
  SaveSetting(kBase, "SystemData", "AppPath", homePath());
  const QDateTime seed(QDate(2001, 1, 1), QTime(0, 0));
  struct Case {
    QString stored;   // null: no row
    QDateTime read;
    QString storedAfter;
  };
  const Case cases[] = {
      {QString(), seed, "2001-01-01 00:00:00"},
      {"garbage", seed, "2001-01-01 00:00:00"},
      {"", seed, "2001-01-01 00:00:00"},
      {"01/01/01", seed, "01/01/01"},
      {"2024-03-05 10:11:12", QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)), "2024-03-05 10:11:12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.isNull() ? "(none)" : c.stored.toStdString());
    nextStart();
    QFile::remove(databasePath());
    makeDatabase(databasePath(), 0, c.stored);
    ASSERT_FALSE(startEnds());
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(State().LastSellerTransactionDate, c.read);
    const auto rows = State().AppDatabase->query(
        "SELECT SettingValue FROM Settings WHERE SettingName = 'DateLastGetSellerTransaction'");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), c.storedAfter);
  }

  // Without a Settings table at all the start still goes on with the seed date.
  nextStart();
  QFile::remove(databasePath());
  lwb::Database::open(databasePath(), true);
  ASSERT_FALSE(startEnds());
  EXPECT_EQ(State().LastSellerTransactionDate, seed);
  EXPECT_TRUE(goesOn);
}

TEST_F(StartupTest, ListingsRecordsetOnEmptyFullAndMissingItems) {
  SaveSetting(kBase, "SystemData", "AppPath", homePath());
  makeDatabase(databasePath(), 0);
  ASSERT_FALSE(startEnds());
  ASSERT_TRUE(State().ItemsRecordset);
  EXPECT_TRUE(State().ItemsRecordset->EOF());
  EXPECT_TRUE(State().ItemsRecordset->BOF());
  EXPECT_TRUE(goesOn);

  nextStart();
  QFile::remove(databasePath());
  makeDatabase(databasePath(), 3);
  ASSERT_FALSE(startEnds());
  ASSERT_TRUE(State().ItemsRecordset);
  EXPECT_EQ(State().ItemsRecordset->value("ShortDescription").toString(), "Listing 1");

  nextStart();   // no Items table: passed over
  QFile::remove(databasePath());
  lwb::Database::open(databasePath(), true);
  ASSERT_FALSE(startEnds());
  EXPECT_FALSE(State().ItemsRecordset);
  EXPECT_TRUE(goesOn);
}

// An archive or a picture edit ended mid-way (the program killed) leaves its working
// files; the next start removes them and nothing else, and puts nothing of them anywhere:
// the picture the edit was of keeps what it held.
TEST_F(StartupTest, TheStartRemovesWhatAKilledArchiveOrPictureEditLeft) {
  usedProgramFolder(1);
  const QString picture = homePath() + "/camera.jpg";
  {
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the seller's picture");
  }
  const QStringList leftovers = {"LWBasicnew.db", "LWBasicnew.db-journal", ".lwbasic.db.a1B2c3", "origimg.jpg",
                                 "crop.jpg"};
  for (const QString& name : leftovers + QStringList{"lwbasicBackup000.db", ".lwbasic.db.keep", "origimg.jpg.keep"}) {
    QFile file(homePath() + '/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("left over");
  }
  ASSERT_FALSE(startEnds());
  for (const QString& name : leftovers) EXPECT_FALSE(QFile::exists(homePath() + '/' + name)) << name.toStdString();
  for (const char* name : {"lwbasicBackup000.db", ".lwbasic.db.keep", "origimg.jpg.keep"})
    EXPECT_TRUE(QFile::exists(homePath() + u'/' + QLatin1String(name))) << name;
  EXPECT_EQ(lwbtest::fileBytes(picture), "the seller's picture");
  EXPECT_EQ(State().AppDatabase->scalar("SELECT COUNT(*) FROM Items").toInt(), 1);
}

// The names of the files the programs keep in their data folder, as the start lists them
// (kDataFolderEntries of app/startup.cpp, whose text is given).
QStringList dataFolderEntries(const QString& startup) {
  const qsizetype from = startup.indexOf(QStringLiteral("const QStringList kDataFolderEntries{"));
  const qsizetype to = startup.indexOf(QStringLiteral("};"), from);
  QStringList names;
  static const QRegularExpression name(QStringLiteral(R"re(QStringLiteral\("([^"]+)"\))re"));
  if (from < 0 || to < 0) return names;
  for (QRegularExpressionMatchIterator n = name.globalMatch(startup.mid(from, to - from)); n.hasNext();)
    names << n.next().captured(1);
  return names;
}

// Every file the programs keep in their data folder is the seller's or the program's to
// keep, or a work file: a run killed mid-way may leave one, and the next start removes it
// (TheStartRemovesWhatAKilledArchiveOrPictureEditLeft), or whatever reads it first makes it
// anew.  A name added to the start's list shows here until its kind is weighed.
TEST(DataFolderSourceTest, EveryWorkFileTheProgramsKeepIsClearedAfterAKilledRun) {
  const QMap<QString, const char*> kinds{
      {"lwbasic.db", "kept: the database"},
      {"lwbasic.db-journal", "the database's own: SQLite takes it back at the next opening"},
      {"lwbasic.db-wal", "the database's own: SQLite takes it back at the next opening"},
      {"lwbasic.db-shm", "the database's own: SQLite takes it back at the next opening"},
      {"lwbasic.db.new", "made anew: the shipped database's work file, removed before it is written"},
      {"LWBasicnew.db", "removed by the start: an archive's work file"},
      {"LWBasicUnrestore.db", "kept: the safety copy an older restore made"},
      {"tmpLWBasic.db", "made anew: the conversion's work file, removed before it is written"},
      {"lwbasicBackup???.db", "kept: the archives"},
      {"lwbasic.mdb", "kept: the older format's database"},
      {"LWBasic97Backup*.mdb", "kept: the conversion's copies"},
      {"logfile.txt", "kept: the activity log"},
      {"userdict.txt", "kept: the seller's words"},
      {"listing.htm", "made anew: written whole before each preview shows it"},
      {"atts.html", "made anew: written whole before the item specifics page shows it"},
      {"atts2.html", "made anew: removed before the catalogue sets its result page aside in it"},
      {"origimg.jpg", "removed by the start: the Picture Studio's work file"},
      {"crop.jpg", "removed by the start: the Picture Studio's work file"},
      {"NoPic.jpg", "kept: a placeholder picture"},
      {"Click.jpg", "kept: a placeholder picture"},
      {"license.txt", "kept: the licence"},
      {"standard.ath", "kept: the standard themes"},
      {"standard.old", "kept: the standard themes taken in"},
      {"lwbasic.lock", "kept: the folder's lock"},
      {"GridLayouts", "kept: the grid layouts"},
      {"Controls", "kept: the controls and the updater's files"},
      {"MotorsPartsData", "kept: the vehicle parts data"},
  };
  QFile startup(lwbtest::sourceTreePath(QStringLiteral("src/app/startup.cpp")));
  ASSERT_TRUE(startup.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(startup.readAll());
  QStringList listed = dataFolderEntries(text);
  listed.sort();
  EXPECT_EQ(listed, kinds.keys());
  // A name added to the list is found.
  QString added = text;
  added.replace(QStringLiteral("QStringLiteral(\"crop.jpg\"),"),
                QStringLiteral("QStringLiteral(\"crop.jpg\"), QStringLiteral(\"temp.jpg\"),"));
  EXPECT_TRUE(dataFolderEntries(added).contains(QStringLiteral("temp.jpg")));
}

// Backup Now and Restore Now close the database windows first: the theme editor goes,
// after asking about its changes, and so does the category dialog kept between openings.
TEST_F(StartupTest, TheThemeEditorAndTheCategoryDialogAreDatabaseWindows) {
  usedProgramFolder();
  ASSERT_FALSE(startEnds());
  lwb::Form<lwb::frmAdStudio>().blnThemeChanged = true;
  lwb::Form<lwb::frmCategory>();
  lwb::DialogService::instance().queueAnswer(lwb::vbNo);
  lwb::CloseDatabaseWindows();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmAdStudio>());
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmCategory>());
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].text, lwb::LoadResString(291));
}

// Exit No Save lets the theme editor's changes go: Backup Now closes it without asking
// about them, and nothing of them is stored.
TEST_F(StartupTest, BackupNowAsksNothingAboutTheChangesLeftByExitNoSave) {
  usedProgramFolder();
  SaveSetting(kBase, "Options", "SubHeading", "Stored");
  ASSERT_FALSE(startEnds());
  lwb::frmAdStudio& studio = lwb::Form<lwb::frmAdStudio>();
  studio.show();
  QPlainTextEdit* subHeading = studio.txtListText[lwb::SubHeadingPart];
  subHeading->selectAll();
  QTest::keyClicks(subHeading, "Typed");
  ASSERT_TRUE(studio.blnThemeChanged);
  studio.mnuExitNoSave->trigger();
  EXPECT_FALSE(studio.isVisible());
  EXPECT_EQ(subHeading->toPlainText(), "Stored");
  lwb::DialogService::instance().clear();
  QTimer::singleShot(0, [] { lwb::Form<lwb::frmCompactDatabase>().cmdCancel->click(); });
  lwb::DialogService::instance().queueAnswer(lwb::vbOK);
  lwb::Form<lwb::frmMaint>().cmdBackup->click();
  QStringList texts;
  for (const lwb::ShownDialog& box : shown()) texts << box.text;
  ASSERT_FALSE(shown().isEmpty());
  EXPECT_EQ(shown()[0].title, "Closing Database Windows");
  EXPECT_EQ(shown().size(), 1) << "asked about the theme:\n" << texts.join("\n---\n").toStdString();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmAdStudio>());
  EXPECT_EQ(GetSetting(kBase, "Options", "SubHeading"), "Stored");
}

TEST_F(StartupTest, StepsThatDependOnEachOtherRunInOrder) {
  usedProgramFolder(2);
  SaveSetting(kBase, "Options", "UserEmail", "seller@example.com");
  SaveSetting(kBase, "SystemData", "SiteID", "3");
  SaveSetting(kBase, "Maint", "DateUpgraded", QDate::currentDate().addDays(-1).toString(Qt::ISODate));
  SaveSetting(kBase, "Options", "RemindUpgrade", "0");

  struct Seen {
    QString apiServer, userId, siteId;
    bool countrySet = false, listingsOpen = true, dateRead = true;
  } duringUpgrade;
  services.updateDatabase = [&] {
    log << "update";
    const lwb::SharedState& s = State();
    duringUpgrade = {s.ApiServerUrl, s.ApiUserId, s.CurrentSiteId, s.AllowReservePrice,
                     s.ItemsRecordset != nullptr, s.LastSellerTransactionDate.isValid()};
  };
  bool listingsOpenAtLoad = false;
  services.loadMainWindow = [&] {
    log << "load main window";
    splashShownWhileLoading = lwb::Form<lwb::frmSplash>().isVisible();
    listingsOpenAtLoad = State().ItemsRecordset != nullptr;
    mainWindow = new QWidget;
    return mainWindow.data();
  };
  // The listings open while the splash shows: the splash's second covers their reading.
  struct SplashWatch : QObject {
    std::optional<bool> listingsOpenAtShow;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Show && !listingsOpenAtShow)
        listingsOpenAtShow = State().ItemsRecordset != nullptr;
      return false;
    }
  } splashWatch;
  lwb::Form<lwb::frmSplash>().installEventFilter(&splashWatch);
  services.splashSeconds = 1.0;
  QElapsedTimer clock;
  clock.start();
  ASSERT_FALSE(startEnds());
  EXPECT_GE(clock.elapsed(), 1000);   // the splash stays up for its second
  EXPECT_EQ(splashWatch.listingsOpenAtShow, std::optional<bool>(false));

  EXPECT_EQ(log, QStringList({"update", "update2", "load main window"}));
  // The account and server are known to the upgrade; the listings and the date are not yet.
  EXPECT_EQ(duringUpgrade.apiServer, kProduction);
  EXPECT_EQ(duringUpgrade.userId, "seller@example.com");
  EXPECT_EQ(duringUpgrade.siteId, "3");
  EXPECT_TRUE(duringUpgrade.countrySet);
  EXPECT_FALSE(duringUpgrade.listingsOpen);
  EXPECT_FALSE(duringUpgrade.dateRead);
  // Pass two sees the previous start's first-run mark (none); this start's is written after it.
  EXPECT_EQ(firstRunSeenByPassTwo, "absent");
  EXPECT_EQ(GetSetting(kBase, "Maint", "FirstRun"), "False");
  EXPECT_TRUE(splashShownWhileLoading);
  EXPECT_TRUE(listingsOpenAtLoad);
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmSplash>());
  EXPECT_TRUE(mainWindow->isVisible());
  EXPECT_EQ(checksShown, QStringList{"False"});
}

TEST_F(StartupTest, FailureInTheUpgradeIsReportedAndEndsTheProgram) {
  usedProgramFolder();
  services.updateDatabase = [] {
    throw lwb::DbError(lwb::DbErrorKind::DiskError, "disk I/O error");
  };
  EXPECT_TRUE(startEnds());
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].text, "Error #  3043 was generated by SQLite\ndisk I/O error");
  EXPECT_EQ(shown()[0].title, "Error");
  EXPECT_FALSE(mainWindow);
}

TEST_F(StartupTest, MainWindowThatFailsToLoadLeavesNothingRunning) {
  usedProgramFolder();
  services.loadMainWindow = []() -> QWidget* {
    throw lwb::DbError(lwb::DbErrorKind::NotInCollection, "no such field");
  };
  EXPECT_FALSE(startEnds());
  EXPECT_FALSE(goesOn);
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmSplash>());
}

// An installed program loads the controls and picture formats installed beside it, and
// nothing of the build folder it was built in (which may be gone, or another user's).
TEST_F(StartupTest, AnInstalledProgramLoadsOnlyWhatIsInstalledBesideIt) {
  usedProgramFolder();
  const QString installed = homePath() + "/opt/bin";
  QDir().mkpath(installed + "/controls");
  QDir().mkpath(installed + "/plugins/imageformats");
  ASSERT_TRUE(QFile::copy(LWB_BUILD_DIR "/controls/libcategory.so", installed + "/controls/libcategory.so"));
  const QString buildPlugins = QStringLiteral(LWB_BUILD_DIR "/plugins");
  QCoreApplication::removeLibraryPath(buildPlugins);
  services.programFolder = [installed] { return installed; };
  EXPECT_FALSE(startEnds());
  EXPECT_EQ(lwb::GetAllSettings(lwb::MachineSettingsName(), "Controls"),
            (QList<QPair<QString, QString>>{{"Category.Categories", installed + "/controls/libcategory.so"}}));
  EXPECT_TRUE(QCoreApplication::libraryPaths().contains(installed + "/plugins"));
  EXPECT_FALSE(QCoreApplication::libraryPaths().contains(buildPlugins));
}

TEST_F(StartupTest, ProgramsOwnServicesOpenANewProgramFolderAndLaterStartsChangeNothing) {
  lwb::StartupServices own;
  own.splashSeconds = 0;
  own.showStartupChecks = services.showStartupChecks;   // the checks window has tests of its own
  auto visibleWindows = [] {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) count += window->isVisible();
    return count;
  };
  ASSERT_TRUE(lwb::Main({}, own));
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_EQ(visibleWindows(), 1);
  EXPECT_TRUE(lwb::Form<lwb::frmItems>().isVisible());
  ASSERT_TRUE(State().AppDatabase);
  EXPECT_TRUE(State().AppDatabase->fieldExists("Items", "UUID"));   // upgraded in full
  // The themes that come with the program, "Default" among them.
  EXPECT_EQ(State().AppDatabase->scalar("SELECT COUNT(*) FROM Themes WHERE Name = 'Default'").toInt(), 1);
  EXPECT_EQ(State().LastSellerTransactionDate, QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
  EXPECT_TRUE(State().ItemsRecordset);
  EXPECT_EQ(GetSetting(kBase, "Maint", "FirstRun"), "True");
  EXPECT_EQ(checksShown, QStringList{"False"});
  // The controls that come with the program are registered and load.
  std::unique_ptr<QWidget> picker;
  if (lwb::HostedControl* control = lwb::CreateControl("Category.Categories", nullptr)) picker.reset(control->widget());
  EXPECT_TRUE(picker);
  EXPECT_TRUE(lwb::CategoryServicesInstalled());

  // The first listing the main window made is completed by the next start's upgrade;
  // from then on a start leaves the database as it found it.  The main window opens as
  // the last start left it: it neither grows nor moves.
  QByteArray before;
  auto placement = [] {
    QStringList measures;
    for (const char* key : {"MainFormLeft", "MainFormTop", "MainFormWidth", "MainFormHeight"})
      measures << GetSetting(kBase, "Options", key);
    return measures.join(' ');
  };
  QString placed;
  for (int start = 2; start <= 4; ++start) {
    SCOPED_TRACE(start);
    lwb::frmItems& window = lwb::Form<lwb::frmItems>();
    const QString opened = QStringList{QString::number(window.pos().x()), QString::number(window.pos().y()),
                                      QString::number(window.width()), QString::number(window.height())}
                              .join(' ');
    if (!placed.isEmpty()) {
      EXPECT_EQ(opened, placed);
    }
    window.close();
    if (!placed.isEmpty()) {
      EXPECT_EQ(placement(), placed);
    }
    placed = placement();
    nextStart();
    // A database and a settings file that an earlier version left readable by others are
    // the seller's alone after a start.  (The folders named by LWBASIC_HOME and
    // LWBASIC_CONFIG are the seller's, and keep the modes the seller gave them.)
    const QString settingsFile = configPath() + "/lotwise basic.ini";
    if (start == 2) {
      for (const auto& [path, mode] : {std::pair{databasePath(), 0644}, {settingsFile, 0644}})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0) << path.toStdString();
    }
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    before = file.readAll();
    file.close();
    ASSERT_TRUE(lwb::Main({}, own));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(visibleWindows(), 1);
    State().AppDatabase->close();
    EXPECT_EQ(QFile::permissions(databasePath()) & (QFile::ReadGroup | QFile::ReadOther), 0);
    for (const QString& path : {settingsFile, configPath() + "/machine.ini"})
      EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther), 0)
          << path.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    if (start >= 3) {
      EXPECT_TRUE(file.readAll() == before);
    }
  }
}

// The program's start gives every box of one line any length, Qt's own limit of 32,767
// characters lifted: Edit > Find's description box, which has no length of its own, takes
// a paste of 40,000 characters (a long part of a listing's description) whole.
TEST_F(StartupTest, TheStartLetsABoxWithoutALengthOfItsOwnTakeAnyPaste) {
  lwb::StartupServices own;
  own.splashSeconds = 0;
  own.showStartupChecks = services.showStartupChecks;
  ASSERT_TRUE(lwb::Main({}, own));
  QString pasted;
  while (pasted.size() < 40000) pasted += QStringLiteral("Solid brass, with its shade. ");
  QString held;
  QStringList others;   // modal windows over the main window other than Find, closed
  QTimer finder;
  finder.setInterval(10);
  QObject::connect(&finder, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* find = qobject_cast<lwb::frmFind*>(modal);
    if (!find) {
      if (auto* other = qobject_cast<QDialog*>(modal)) {
        others << other->objectName();
        other->reject();
      }
      return;
    }
    finder.stop();
    find->txtDescription->setFocus();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(find->txtDescription, Qt::Key_V, Qt::ControlModifier);
    held = find->txtDescription->text();
    find->cmdCancel->click();
  });
  finder.start();
  lwb::Form<lwb::frmItems>().mnuFind->trigger();
  ASSERT_FALSE(finder.isActive()) << "Edit > Find did not open";
  EXPECT_EQ(others, QStringList());
  EXPECT_EQ(held.size(), pasted.size()) << "the box kept " << held.size() << " of the " << pasted.size()
                                        << " characters pasted";
}

}  // namespace
