// The built program stopped by a signal at a stage of its life: SIGTERM (the system stops,
// or another program ends it), SIGHUP (the terminal that started it is closed) or SIGINT
// (Ctrl+C in that terminal).  An input plugin (driver/stop_driver.cpp) brings the program
// to the stage as a seller would; the signal comes while the stage's window runs an event
// loop of its own (the start-up checks waiting for the maker's host, a first-start
// dialog, the settings dialog, the main window's close at its backup reminder), or in the
// main window's life, or while the set-up wizard, a program it started, runs.  The
// program ends at once and cleanly, however many signals come: exit code 0, no crash (nor
// a sanitizer's finding), the listing typed saved or named in the activity log, the first
// start's checks not done run again at the next start, and no program it started runs
// on: the wizard has ended by the time the program has, storing only the steps left by
// Next.  Killed (SIGKILL), the program cannot end them itself; the system ends them.
// The seller's logout (the desktop session's end) at the wizard ends the program as a
// stop signal does.  A wizard stopped or killed on its own is no finished set-up either:
// the program says so and goes on.  Either way the next start takes the first start as
// not done and offers its steps again, up to the set-up wizard.
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "built_programs.h"
#include "core/state.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "support/program_database.h"
#include "support/windowmanager.h"

namespace lwbtest {
namespace {

const QString kBase = QStringLiteral("Lotwise Basic");
const QString kLastBackup = QStringLiteral("2024-05-01T10:00:00");

// True when the process has come to this test: the program ended before it, not waiting
// for its end (see startAt).
bool leftToTheTest(qint64 pid) {
  const QList<QByteArray> fields = StatOf(pid);
  return fields.size() > 1 && fields[1].toLongLong() == getpid();
}

struct StopCase {
  const char* name;
  const char* stage;   // as the driver names it
  int signal;          // 0: the desktop session ends (the seller logs out)
  int times;           // signals sent one after the other
  bool locked;         // the database takes no write once the stage is reached
  bool toTheWizard = false;   // the signal goes to the set-up wizard, not to the program
};

class ProgramStopTest : public BuiltProgramTest {
 protected:
  // A program folder after its first start, with one listing and its last backup long
  // ago.  Its start-up checks are due (the last ran yesterday), or done today.
  void usedProgramFolder(bool checksDue) {
    usedBy(kBase, checksDue);
    lwb::SaveSetting(kBase, "Options", "RemindUpgrade", "0");
    lwb::SaveSetting(kBase, "Maint", "LastBackedUp", kLastBackup);
  }

  // The file in which the driver reports the stage reached.
  QString report() const { return homePath() + QStringLiteral("/../stage-reached"); }
  // The process id in the report: the process that reached the stage; 0 for another line.
  qint64 reporter() const { return fileBytes(report()).trimmed().toLongLong(); }

  // The built program, brought to the stage; false when it did not get there.  A start
  // under a desktop session joins the session manager at that address.
  bool startAt(const QString& stage, const QString& session = QString()) {
    QFile::remove(report());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(LWB_STOP_DRIVER_PLUGINS));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), "lwbstopdriver:" + stage + ':' + report());
    environment.remove(QStringLiteral("SESSION_MANAGER"));
    if (!session.isEmpty()) environment.insert(QStringLiteral("SESSION_MANAGER"), session);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    EndWithTheTest(program);
    // The processes the program leaves behind when it ends come to this test, rather than
    // to the system's first process.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    program.start(QStringLiteral(LWB_PROGRAM), {});
    return reported(stage == u"wizard");
  }

  // Waits until the driver reports; false when the program ended first or, waiting for
  // the set-up wizard, once the program wrote that the first start is over: no wizard is
  // to come then.
  bool reported(bool untilTheFirstStartIsOver = false) {
    for (int waited = 0; waited < 1200; ++waited) {
      if (fileBytes(report()).endsWith('\n')) return true;
      if (untilTheFirstStartIsOver && firstStartTakenAsOver()) return false;
      if (program.state() == QProcess::NotRunning || program.waitForFinished(100)) return false;
    }
    return false;
  }

  // The settings as the program left them say that the first start is over.
  static bool firstStartTakenAsOver() {
    lwb::ReloadSettings();
    return lwb::GetSetting(kBase, "Maint", "FirstRun") == u"False";
  }

  // Ends the program and every program it started, at once.
  void killProgram() {
    const QList<qint64> started = ProcessTree(program.processId());
    program.kill();
    program.waitForFinished();
    for (const qint64 left : started) {
      ::kill(pid_t(left), SIGKILL);
      waitpid(pid_t(left), nullptr, 0);
    }
  }

  // The next start finds the first start not done: it runs its steps again, up to the
  // set-up wizard, and the settings say it is a first start.
  void expectTheWizardOfferedAgain() {
    const bool reached = startAt(QStringLiteral("wizard"));
    EXPECT_FALSE(firstStartTakenAsOver()) << "the next start took the first start as done";
    EXPECT_TRUE(reached && reporter() != program.processId() && reporter() > 0)
        << "the next start did not run the set-up wizard\n"
        << output().toStdString();
    killProgram();
  }

  // The seller logs out: the desktop session's save before its end, where nobody may be
  // asked, then its end.
  static void logOut(const TestSessionManager& session) {
    SessionControl control(session.controlSocket());
    control.send("shutdown none");
    EXPECT_EQ(control.next(), "save-done 1");
    control.send("die");
  }

  QString output() { return QString::fromLocal8Bit(program.readAll()); }
  QString logText() const { return QString::fromUtf8(fileBytes(homePath() + QStringLiteral("/logfile.txt"))); }

  QProcess program;
};

class StopSignalTest : public ProgramStopTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopSignalTest, EndsCleanlyKeepingWhatCanBeKept) {
  const StopCase& c = GetParam();
  const QString stage = QString::fromLatin1(c.stage);
  if (stage == u"welcome" || stage == u"import" || stage == u"wizard") {
    serveUpgradeFile();
  } else {
    usedProgramFolder(stage == u"checks");
    // The checks wait for the maker's host, which sends half the file and then nothing.
    maker.serve("/upgrade.txt", FakeMakerHost::Reply::stalled(QByteArray(4096, ' ')));
  }
  std::optional<TestSessionManager> session;
  if (c.signal == 0) session.emplace();
  ASSERT_TRUE(startAt(stage, session ? session->address() : QString()))
      << "the program did not get to the stage\n" << output().toStdString();
  std::optional<DatabaseWriteLock> lock;
  if (c.locked) {
    lwb::State().DatabasePath = homePath() + QStringLiteral("/lwbasic.db");
    lwb::State().AppDatabase = lwb::Database::open(lwb::State().DatabasePath);
    lock.emplace();
  }
  // A second signal comes while the end runs, or once it is over.
  const pid_t pid = pid_t(program.processId());
  const QList<qint64> started = ProcessTree(pid);
  const qint64 wizard = reporter();
  if (stage == u"wizard") {
    ASSERT_NE(wizard, pid) << "the report came from the program, not from the wizard";
    ASSERT_TRUE(started.contains(wizard)) << "the wizard is not the program's";
  }
  if (session) {
    logOut(*session);
  } else {
    if (c.toTheWizard) QFile::remove(report());   // the program reports the end of its checks
    const pid_t target = c.toTheWizard ? pid_t(wizard) : pid;
    ASSERT_EQ(::kill(target, c.signal), 0);
    for (int i = 1; i < c.times; ++i) {
      QThread::msleep(20);
      ::kill(target, c.signal);
    }
  }
  if (c.toTheWizard) {
    // The program goes on: it says that the wizard did not run to its end, and its checks
    // end without taking the first start as done.  Then the seller ends it.
    ASSERT_TRUE(reported() && fileBytes(report()) == "checks over\n")
        << "the checks did not end after the wizard\n" << output().toStdString();
    EXPECT_FALSE(firstStartTakenAsOver()) << "the program took the first start as done";
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
  }
  ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end\n" << output().toStdString();
  const bool wizardOutlived = stage == u"wizard" && leftToTheTest(wizard);
  const QString said = output();
  if (c.signal != SIGKILL || c.toTheWizard) {
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << said.toStdString();
    EXPECT_FALSE(wizardOutlived) << "the wizard ran on past the program's end";
  }
  // The browser engine's processes end on their own once the program has; killed, the
  // program leaves the wizard to the system, which ends it at once.
  QElapsedTimer sinceEnd;
  sinceEnd.start();
  while (!RunningOf(started).isEmpty() && sinceEnd.elapsed() < 10000) QThread::msleep(20);
  EXPECT_EQ(RunningOf(started), QStringList()) << "programs it started still run 10 s after its end";
  for (const qint64 left : started) {
    if (!leftToTheTest(left)) continue;
    ::kill(pid_t(left), SIGKILL);
    waitpid(pid_t(left), nullptr, 0);
  }
  lock.reset();
  lwb::State().AppDatabase.reset();

  // What the program keeps, as its next start finds it.
  lwb::ReloadSettings();
  const auto db = lwb::Database::open(homePath() + QStringLiteral("/lwbasic.db"));
  EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  const QString log = logText();
  const QString signal = QString::fromLatin1(sigabbrev_np(c.signal));
  if (stage == u"wizard") {
    // The wizard's step left by Next is stored; the one typed and not left is not.
    EXPECT_EQ(lwb::GetSetting(kBase, "Options", "UserEmail"), QStringLiteral("seller@example.com"));
    EXPECT_NE(lwb::GetSetting(kBase, "Options", "Location"), QStringLiteral("Typedville"));
    expectTheWizardOfferedAgain();
  }
  if (stage == u"welcome") {
    // The first start's checks run again, and its steps after them.
    EXPECT_EQ(lwb::GetSetting(kBase, "Maint", "FirstRun"), QStringLiteral("True"));
    EXPECT_EQ(lwb::GetSetting(kBase, "Maint", "DateUpgraded"), QString());
  } else if (stage == u"checks") {
    EXPECT_EQ(lwb::GetSetting(kBase, "Maint", "DateUpgraded"),
              QDate::currentDate().addDays(-1).toString(Qt::ISODate));
  } else if (stage == u"typed" || stage == u"settings" || stage == u"closing") {
    const QString title = db->scalar(QStringLiteral("SELECT ShortDescription FROM Items")).toString();
    EXPECT_EQ(title, c.locked ? QStringLiteral("Brass lamp") : QStringLiteral("Brass lamp, typed"));
    EXPECT_EQ(log.contains(QStringLiteral(" - Lotwise Basic was stopped (SIG%1) and closed without saving the changes "
                                          "to listing 1 (\"Brass lamp, typed\").")
                               .arg(signal)),
              c.locked)
        << log.toStdString();
  }
  // The settings typed and not applied are named; they do not go into the settings.
  EXPECT_EQ(log.contains(QStringLiteral(" - Lotwise Basic closed without applying the settings changed in the "
                                        "settings dialog.")),
            stage == u"settings")
      << log.toStdString();
  EXPECT_NE(lwb::GetSetting(kBase, "Options", "Closing").right(6), QStringLiteral(" typed"));
  // Nobody answered the backup reminder.
  if (stage == u"closing") {
    EXPECT_EQ(lwb::GetSetting(kBase, "Maint", "LastBackedUp"), kLastBackup);
  }
}

// The built program, stopped while the database takes no write, tells its activity log
// that the typed listing was not saved.  A link in place of the log, of the preview page
// and of the grid layouts' folder leads nowhere: the program writes through none of them,
// still ends cleanly, and what they lead to, a file and a folder of the seller's elsewhere,
// keeps its mode and bytes.
TEST_F(StopSignalTest, ALinkInPlaceOfTheActivityLogLeadsNowhere) {
  usedProgramFolder(false);
  maker.serve("/upgrade.txt", FakeMakerHost::Reply::stalled(QByteArray(4096, ' ')));
  const SellersOwnElsewhere sellers;
  ASSERT_TRUE(sellers.valid());
  const QStringList links{homePath() + "/logfile.txt", homePath() + "/listing.htm", homePath() + "/GridLayouts"};
  for (const QString& link : links)
    ASSERT_TRUE(QFile::link(link.endsWith("Layouts") ? sellers.folder() : sellers.file(), link)) << link.toStdString();

  ASSERT_TRUE(startAt(QStringLiteral("typed"))) << "the program did not get to the stage\n" << output().toStdString();
  lwb::State().DatabasePath = homePath() + QStringLiteral("/lwbasic.db");
  lwb::State().AppDatabase = lwb::Database::open(lwb::State().DatabasePath);
  {
    const DatabaseWriteLock lock;
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end\n" << output().toStdString();
  }
  lwb::State().AppDatabase.reset();

  EXPECT_EQ(sellers.changed(), QStringList());
  for (const QString& link : links) EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StopSignalTest,
    ::testing::Values(StopCase{"TheStartsChecksBySigterm", "checks", SIGTERM, 1, false},
                      StopCase{"TheStartsChecksBySighup", "checks", SIGHUP, 1, false},
                      StopCase{"TheStartsChecksBySigintTwice", "checks", SIGINT, 2, false},
                      StopCase{"TheWelcomeBySigtermTwice", "welcome", SIGTERM, 2, false},
                      StopCase{"TheWelcomeBySighup", "welcome", SIGHUP, 1, false},
                      StopCase{"TheWelcomeBySigint", "welcome", SIGINT, 1, false},
                      StopCase{"TheImportChoiceBySigterm", "import", SIGTERM, 1, false},
                      StopCase{"TheImportChoiceBySighupTwice", "import", SIGHUP, 2, false},
                      StopCase{"TheImportChoiceBySigint", "import", SIGINT, 1, false},
                      StopCase{"ATypedListingBySigtermTwice", "typed", SIGTERM, 2, false},
                      StopCase{"ATypedListingBySighup", "typed", SIGHUP, 1, false},
                      StopCase{"ATypedListingBySigint", "typed", SIGINT, 1, false},
                      StopCase{"AListingTheDatabaseRefusesBySighupTwice", "typed", SIGHUP, 2, true},
                      StopCase{"TheSettingsOverATypedListingBySigterm", "settings", SIGTERM, 1, false},
                      StopCase{"TheBackupReminderOfTheCloseBySigint", "closing", SIGINT, 1, false},
                      StopCase{"TheWizardBySigterm", "wizard", SIGTERM, 1, false},
                      StopCase{"TheWizardBySighupTwice", "wizard", SIGHUP, 2, false},
                      StopCase{"TheWizardBySigint", "wizard", SIGINT, 1, false},
                      StopCase{"TheWizardBySigkill", "wizard", SIGKILL, 1, false},
                      StopCase{"TheWizardByALogout", "wizard", 0, 1, false},
                      StopCase{"TheWizardAloneBySigterm", "wizard", SIGTERM, 1, false, true},
                      StopCase{"TheWizardAloneBySigkill", "wizard", SIGKILL, 1, false, true}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The Picture Studio open on a turned picture, as a seller leaves it at the end of a day:
// the system's stop (SIGTERM) and the seller's logout (the desktop session's end) end the
// program at once and cleanly (exit code 0), asking nobody about the turn: the picture
// keeps its bytes, the listing its picture, and the Studio's work file origimg.jpg is gone.
// Killed there (SIGKILL), the program leaves the Studio's work files beside the picture's
// unchanged bytes; the next start removes them, and puts nothing of them anywhere.
TEST_F(ProgramStopTest, TheStudioOpenOnAnEditLetsTheProgramEndWithThePictureAsItWas) {
  QByteArray original;
  {
    QImage camera(QSize(120, 90), QImage::Format_RGB32);
    for (int y = 0; y < camera.height(); ++y)
      for (int x = 0; x < camera.width(); ++x) camera.setPixel(x, y, qRgb(x * 2, y * 2, x + y));
    QBuffer buffer(&original);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && camera.save(&buffer, "jpeg", 92));
  }
  const QString picture = homePath() + QStringLiteral("/camera.jpg");
  const QString work = homePath() + QStringLiteral("/origimg.jpg");
  const QString crop = homePath() + QStringLiteral("/crop.jpg");
  const auto storedPicture = [this] {
    return lwb::Database::open(homePath() + QStringLiteral("/lwbasic.db"))
        ->scalar(QStringLiteral("SELECT Picture1Path FROM Items"))
        .toString();
  };
  const struct {
    const char* name;
    int signal;   // 0: the desktop session ends
  } roads[] = {{"SIGTERM", SIGTERM}, {"a logout", 0}, {"SIGKILL", SIGKILL}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    usedProgramFolder(false);
    {
      QFile file(picture);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(original) == original.size());
    }
    lwb::Database::open(homePath() + QStringLiteral("/lwbasic.db"))
        ->execute(QStringLiteral("UPDATE Items SET Picture1Path = ?"), {picture});
    std::optional<TestSessionManager> session;
    if (road.signal == 0) session.emplace();
    if (!startAt(QStringLiteral("studio"), session ? session->address() : QString())) {
      ADD_FAILURE() << "the program did not get to the Picture Studio\n" << output().toStdString();
      killProgram();
      continue;
    }
    EXPECT_TRUE(QFile::exists(work)) << "the Studio did not open the picture";
    if (session) {
      logOut(*session);
    } else {
      EXPECT_EQ(::kill(pid_t(program.processId()), road.signal), 0);
    }
    // Until the program ends, or asks what nobody can answer.
    bool ended = false;
    for (int waited = 0; waited < 600 && !ended && !fileBytes(report()).contains("asked: "); ++waited)
      ended = program.waitForFinished(100);
    EXPECT_FALSE(fileBytes(report()).contains("asked: "))
        << "the program asked with nobody to answer:\n" << fileBytes(report()).toStdString();
    if (!ended) {
      ADD_FAILURE() << "the program did not end\n" << output().toStdString();
      killProgram();
      continue;
    }
    EXPECT_TRUE(fileBytes(picture) == original) << "the picture file took the turn";
    EXPECT_EQ(storedPicture(), picture);
    if (road.signal != SIGKILL) {
      EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(program.exitCode(), 0) << output().toStdString();
      EXPECT_FALSE(QFile::exists(work));
      continue;
    }
    EXPECT_TRUE(QFile::exists(work) && QFile::exists(crop)) << "the killed edit left no work files";
    EXPECT_TRUE(startAt(QStringLiteral("typed"))) << "the next start did not get to the listing\n"
                                                  << output().toStdString();
    EXPECT_FALSE(QFile::exists(work)) << "the next start kept origimg.jpg";
    EXPECT_FALSE(QFile::exists(crop)) << "the next start kept crop.jpg";
    killProgram();
    EXPECT_TRUE(fileBytes(picture) == original) << "the next start wrote the picture file";
    EXPECT_EQ(storedPicture(), picture);
  }
}

// A first start where the maker's host gives no upgrade file, nor its copy: the checks
// that need the file do not run, and nothing of theirs is written but the day of the
// check, but the first start's steps do run, up to the set-up wizard.
TEST_F(ProgramStopTest, AFirstStartWithoutTheMakersHostRunsTheWizard) {
  ASSERT_TRUE(startAt(QStringLiteral("wizard"))) << "the program did not get to the set-up wizard\n"
                                                 << output().toStdString();
  EXPECT_NE(fileBytes(report()), "checks over\n") << "the checks ended without the set-up wizard";
  EXPECT_NE(reporter(), program.processId()) << "the report came from the program, not from the wizard";
  EXPECT_EQ(maker.count("/upgrade.txt"), 1);
  EXPECT_EQ(maker.count("/copy/upgrade.txt"), 1);
  lwb::ReloadSettings();
  EXPECT_EQ(lwb::GetSetting(kBase, "Maint", "DateUpgraded", "absent"), QDate::currentDate().toString(Qt::ISODate))
      << "the day of the check was not written: the next start checks again";
  killProgram();
}

// A second copy of the program on the data folder the first works on, the folder's path
// reaching it through a link, or the same path under another runtime folder, or once the
// folder's lock file was deleted while the first runs (a tidy-up, a folder sync): it says
// that a copy is already running and ends, before it can restore an archive over the
// database the first has open.  The first copy's work lands in the folder's database.
TEST_F(ProgramStopTest, ASecondCopyOnTheDataFolderIsRefusedBeforeItsRestore) {
  usedProgramFolder(false);
  const QString database = homePath() + QStringLiteral("/lwbasic.db");
  const auto title = [&database] {
    return lwb::Database::open(database)->scalar(QStringLiteral("SELECT ShortDescription FROM Items")).toString();
  };
  // The archive the second copy would restore: the listing under another title.
  const QString archive = homePath() + QStringLiteral("/../archive.db");
  ASSERT_TRUE(QFile::copy(database, archive));
  lwb::Database::open(archive)->execute(QStringLiteral("UPDATE Items SET ShortDescription = 'Archived lamp'"));
  const QString link = homePath() + QStringLiteral("-link");
  ASSERT_TRUE(QFile::link(homePath(), link));
  QTemporaryDir runtime, otherRuntime;
  const QByteArray runtimeWas = qgetenv("XDG_RUNTIME_DIR");
  const auto restoreRuntime = qScopeGuard([runtimeWas] { qputenv("XDG_RUNTIME_DIR", runtimeWas); });
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  ASSERT_TRUE(startAt(QStringLiteral("typed"))) << "the first copy did not get to its listing\n"
                                                << output().toStdString();

  // The safety copies a restore makes first, under names of their own.
  const auto safetyCopies = [this] {
    return QDir(homePath()).entryList({QStringLiteral("LWBasicUnrestore*")}, QDir::Files);
  };
  const struct {
    const char* road;
    QString home, runtime;
    bool lockFileDeleted;
  } roads[] = {{"through a link", link, runtime.path(), false},
               {"under another runtime folder", homePath(), otherRuntime.path(), false},
               {"after the lock file was deleted", homePath(), runtime.path(), true}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    if (road.lockFileDeleted) {
      ASSERT_TRUE(QFile::remove(homePath() + QStringLiteral("/lwbasic.lock")));
    }
    const QString said = homePath() + QStringLiteral("/../second-said");
    QFile::remove(said);
    QProcessEnvironment environment = program.processEnvironment();
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), "lwbstopdriver:restore:" + said);
    environment.insert(QStringLiteral("LWBASIC_HOME"), road.home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), road.runtime);
    environment.insert(QStringLiteral("LWBTEST_ARCHIVE"), archive);
    QProcess second;
    EndWithTheTest(second);
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(LWB_PROGRAM), {});
    // Watched until it ends, or until the restore it must not do shows: the safety copy a
    // restore makes first, or the archive's title in the database.
    const auto restoring = [&] { return !safetyCopies().isEmpty() || title() != QStringLiteral("Brass lamp"); };
    QElapsedTimer watched;
    watched.start();
    while (!second.waitForFinished(200) && !restoring() && watched.elapsed() < 60000) {}
    EXPECT_EQ(safetyCopies(), QStringList()) << "the second copy began to restore the archive over the open database";
    EXPECT_EQ(title(), QStringLiteral("Brass lamp")) << "the second copy restored the archive";
    EXPECT_EQ(QString::fromUtf8(fileBytes(said)),
              "A copy of Kivo Lotwise Basic is already running.  Please use the other copy.\n")
        << "the second copy was not refused before its restore";
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second copy did not end\n" << second.readAll().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
  }

  // Stopped, the first copy saves the listing typed into the folder's database.
  ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
  ASSERT_TRUE(program.waitForFinished(60000)) << "the first copy did not end\n" << output().toStdString();
  EXPECT_EQ(title(), QStringLiteral("Brass lamp, typed"));
  EXPECT_EQ(program.exitCode(), 0) << output().toStdString();
}

}  // namespace
}  // namespace lwbtest
