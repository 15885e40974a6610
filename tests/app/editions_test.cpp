// The editions as the built programs run them: the program started in an edition runs
// that edition's first start, its daily check, its set-up wizard and its hand-over to the
// updater, and the updater starts it again in that edition.  Each program is the built
// one, started by the one before it as a seller's start would, and worked by an input
// plugin (driver/seller_driver.cpp) that answers its windows and notes what they showed.
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <functional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "built_programs.h"
#include "platform/settings.h"
#include "support/test_server.h"

namespace lwbtest {
namespace {

const QString kBaseEdition = QStringLiteral("Lotwise Basic");
const QString kInternational = QStringLiteral("Lotwise Basic International");

// Words about the program's start that name the base edition by its name: telling the
// seller to start (or run) it, that it starts again or will end, or that it has been set
// to do something at its start.  Where the International edition runs, its words name it.
const QRegularExpression kBaseEditionsStart(QStringLiteral(
    R"((?i)\b(re-?start|re-?run|run|start)s?\s+(Kivo\s+)?Lotwise (Basic|Pro)\b(?! International)|\bLotwise (Basic|Pro)\s+(starts|will (re)?start|will exit|has been set))"));

class EditionsTest : public BuiltProgramTest {
 protected:
  void SetUp() override {
    BuiltProgramTest::SetUp();
    lwb::SaveSetting(kInternational, "Options", "APIServer", market.url());
    // The programs that the program starts, and those they start, come to this test once
    // the one that started them has ended: the test sees them, and ends them.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    for (const qint64 pid : ProcessTree(getpid())) before_ << pid;
  }

  void TearDown() override {
    endPrograms();
    BuiltProgramTest::TearDown();
  }

  // The file the programs note what they met in.
  QString report() const { return homePath() + "/../noted"; }
  // Its lines, each "<program>: <what>".
  QStringList noted() const {
    return QString::fromUtf8(fileBytes(report())).split(u'\n', Qt::SkipEmptyParts);
  }
  // Its lines of this kind ("box", "reminder", "idle", ...) by the program named, without
  // the program and the kind.
  QStringList noted(const QString& program, const QString& kind) const {
    QStringList found;
    const QString start = program + ": " + kind + " ";
    for (const QString& line : noted())
      if (line.startsWith(start)) found << line.mid(start.size()).replace("\\n", "\n");
    return found;
  }

  // The texts the programs showed (the boxes' and the reminders', not their titles) whose
  // words about the program's start name the base edition (kBaseEditionsStart).  Texts
  // built at run time from pieces are read here, as the seller reads them.
  QStringList namingTheBaseEdition() const {
    QStringList found;
    for (const QString& line : noted()) {
      const QString what = line.section(QStringLiteral(": "), 1);
      const QString text = what.startsWith(u"box ") ? what.section(QStringLiteral(": "), 1)
                           : what.startsWith(u"reminder ") ? what
                                                           : QString();
      if (text.contains(kBaseEditionsStart)) found << line;
    }
    return found;
  }

  // Starts the built program with the arguments, the driver's options added to its own;
  // its process id.
  qint64 start(const QStringList& arguments, const QString& options = QString()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_PLUGIN_PATH", LWB_STOP_DRIVER_PLUGINS);
    environment.insert("QT_QPA_GENERIC_PLUGINS", "lwbsellerdriver:" + report() + options);
    environment.remove("SESSION_MANAGER");
    // No desktop proxy: the programs take their proxies from their settings only.
    for (const char* variable : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"}) environment.remove(variable);
    program.setProcessEnvironment(environment);
    // The programs it starts write where it does, also once it has ended.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(output());
    EndWithTheTest(program);
    program.start(LWB_PROGRAM, arguments);
    program.waitForStarted();
    return program.processId();
  }

  QString output() const { return homePath() + "/../output"; }
  std::string said() const { return fileBytes(output()).toStdString(); }

  // The processes of the test's programs that run: the program, and those that came to the
  // test (the updater, the program it started again).  Those that ended are waited for.
  QList<qint64> ours() const {
    QList<qint64> found;
    for (const qint64 pid : ProcessTree(getpid())) {
      if (before_.contains(pid)) continue;
      if (Running(pid)) {
        found << pid;
      } else if (pid != program.processId()) {
        waitpid(pid_t(pid), nullptr, WNOHANG);
      }
    }
    return found;
  }

  // Waits until a program notes that its start is over (the main window shows with nothing
  // over it); its process id, or 0 when every program ended first, or when the test's own
  // end of the wait (given) came first.  Programs that still run after three minutes end
  // the wait too, with 0.
  qint64 startOver(const std::function<bool()>& endOfTheWait = {}) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 180000) {
      if (const QStringList idle = noted(kBaseEdition, "idle"); !idle.isEmpty())
        return idle.first().section(u' ', 0, 0).toLongLong();
      if (ours().isEmpty() || (endOfTheWait && endOfTheWait())) return 0;
      QThread::msleep(50);
    }
    return 0;
  }

  // The maker's version list, on which the build's category control is below the maker's
  // minimum and the file listed for it is the build's library, served as the reply given
  // (the library, or bytes that are not it); the other controls are current.  The path of
  // the control's file at the maker's host.
  std::string serveNewerCategoryControl(const std::function<FakeMakerHost::Reply(const QByteArray& library)>& file) {
    const QString control = QFileInfo(LWB_CATEGORY_CONTROL).fileName();
    const QByteArray library = fileBytes(LWB_CATEGORY_CONTROL);
    EXPECT_FALSE(library.isEmpty());
    const std::string path = ("/files/" + control).toStdString();
    const auto entry = [](const QString& name, int major, const QString& url, const QByteArray& digest) {
      const QString version = QString("<MAJOR>%1</MAJOR><MINOR>%2</MINOR><SUBMINOR>%3</SUBMINOR>")
                                  .arg(major)
                                  .arg(LWB_VERSION_MINOR)
                                  .arg(LWB_VERSION_PATCH);
      return QString("<FILE_VERSION><FILENAME>%1</FILENAME>%2<MINIMUM_VERSION_REQUIRED>%2</MINIMUM_VERSION_REQUIRED>"
                     "<FILE_URL>%3</FILE_URL><SHA256>%4</SHA256></FILE_VERSION>\n")
          .arg(name, version, url, QString::fromLatin1(digest));
    };
    QString list = "<?xml version=\"1.0\"?>\n<VERSION_INFO>\n" +
                   entry("lwbasic", LWB_VERSION_MAJOR, "https://www.lotwise.example/lwbasic", "00");
    for (const QString& name : QDir(QFileInfo(LWB_CATEGORY_CONTROL).path()).entryList({"*.so"}, QDir::Files))
      list += name == control ? entry(name, LWB_VERSION_MAJOR + 1, maker.url(QString::fromStdString(path)),
                                      QCryptographicHash::hash(library, QCryptographicHash::Sha256).toHex())
                              : entry(name, LWB_VERSION_MAJOR, "https://www.lotwise.example/" + name, "00");
    maker.serve("/VersionsPr.xml", FakeMakerHost::Reply::bytes((list + "</VERSION_INFO>\n").toUtf8()));
    maker.serve(path, file(library));
    return path;
  }

  // The arguments the program of that process id was started with, as it noted them.
  QString argumentsOf(qint64 pid) const {
    for (const QString& idle : noted(kBaseEdition, "idle"))
      if (idle.section(u' ', 0, 0).toLongLong() == pid) return idle.section(u' ', 1);
    return "(none noted)";
  }

  // Ends every program of the test, as the system's stop does, and waits for their end.
  void endPrograms() {
    QElapsedTimer waited;
    waited.start();
    for (QList<qint64> running = ours(); !running.isEmpty() && waited.elapsed() < 60000; running = ours()) {
      for (const qint64 pid : running) ::kill(pid_t(pid), SIGTERM);
      program.waitForFinished(50);
    }
    for (const qint64 pid : ours()) ::kill(pid_t(pid), SIGKILL);
    program.waitForFinished();
    ours();
    lwb::ReloadSettings();
  }

  QProcess program;
  QList<qint64> before_;
};

// After the base edition's first start, the International edition's first start is its
// own: the welcome names it, the import choice and the set-up wizard come, the wizard
// stores what the seller types in that edition's settings, and the start writes that its
// first start is over.  The base edition's settings stay as they were.
TEST_F(EditionsTest, TheInternationalEditionsFirstStartRunsItsOwnSteps) {
  usedBy(kBaseEdition, false);
  lwb::SaveSetting(kBaseEdition, "Options", "UserEmail", "base@example.com");
  serveUpgradeFile();

  const qint64 started = start({"/BLD:International"}, ":mail=abroad@example.com");
  ASSERT_EQ(startOver(), started) << "the International edition's first start did not end\n" << said();
  endPrograms();

  const QStringList welcome = noted(kBaseEdition, "box").filter("Welcome to");
  EXPECT_EQ(welcome.size(), 1) << "the International edition's first start did not welcome the seller once";
  EXPECT_TRUE(Last(welcome).startsWith("Lotwise Basic: Welcome to Lotwise Basic International!!!"))
      << "the welcome does not name the International edition: " << Last(welcome).toStdString();
  EXPECT_EQ(lwb::GetSetting(kInternational, "Options", "UserEmail"), "abroad@example.com")
      << "the International edition's first start ran no set-up wizard, or one that stored elsewhere";
  EXPECT_EQ(lwb::GetSetting(kInternational, "Maint", "FirstRun"), "False")
      << "the International edition's first start was not taken as over";
  EXPECT_EQ(lwb::GetSetting(kBaseEdition, "Options", "UserEmail"), "base@example.com")
      << "the International edition's set-up wizard stored in the base edition's settings";
  EXPECT_EQ(lwb::GetSetting(kBaseEdition, "Maint", "FirstRun"), "False");
  EXPECT_EQ(namingTheBaseEdition(), QStringList()) << "the International edition's start named the base edition";
}

// The daily check with the maker's host out of reach: the first start of the day asks it
// once (the upgrade file, then its copy) after the reminder, and says it could not reach
// it; a later start that day asks nothing and shows no reminder.  The next day asks again.
// A check that hands over to the updater is that day's check too, whatever the update
// does: the program the updater starts again after an update that failed asks nothing,
// shows no reminder and hands over no second time.
TEST_F(EditionsTest, TheDailyCheckRunsOnceADayWhetherTheMakersHostAnsweredOrNot) {
  usedBy(kBaseEdition, true);
  const struct {
    const char* start;
    bool dayBefore;   // the stored day of the last check set back to the day before
    bool handsOver;   // the maker's host offers an update, whose file is not the one listed
    int asked;        // the requests for the upgrade file, all starts together
    int reminders;    // the reminders the starts showed
  } starts[] = {{"the first start of the day", false, false, 1, 1},
                {"a later start that day", false, false, 1, 0},
                {"the next day's first start", true, false, 2, 1},
                {"the first start of the day after, which hands over to an update that fails", true, true, 3, 1}};
  for (const auto& s : starts) {
    SCOPED_TRACE(s.start);
    QFile::remove(report());
    if (s.dayBefore)
      lwb::SaveSetting(kBaseEdition, "Maint", "DateUpgraded", QDate::currentDate().addDays(-1).toString(Qt::ISODate));
    if (s.handsOver) {
      serveUpgradeFile();
      serveNewerCategoryControl([](const QByteArray&) { return FakeMakerHost::Reply::bytes("not the library"); });
    }
    const qint64 started = start({});
    // A check again, by the program the updater started, ends the wait: it would hand over
    // again, and again.
    const qint64 over = startOver([&] { return maker.count("/upgrade.txt") > s.asked; });
    endPrograms();
    const std::string seen = noted().join('\n').toStdString();
    EXPECT_EQ(maker.count("/upgrade.txt"), s.asked) << "the maker's host was not asked once a day: " << seen;
    if (!s.handsOver) {
      EXPECT_EQ(maker.count("/copy/upgrade.txt"), s.asked);
    }
    EXPECT_EQ(noted(kBaseEdition, "reminder").size(), size_t(s.reminders))
        << "the reminder of the daily check does not match the checks: " << seen;
    EXPECT_EQ(lwb::GetSetting(kBaseEdition, "Maint", "DateUpgraded"), QDate::currentDate().toString(Qt::ISODate))
        << "the day of the check was not written";
    if (s.handsOver) {
      EXPECT_EQ(noted("Updater", "box").size(), 1) << "the update did not fail once: " << seen;
      EXPECT_EQ(noted(kBaseEdition, "box").filter(QRegularExpression("^Updating Controls: ")).size(), 1)
          << "the update was offered again that day: " << seen;
    }
    ASSERT_NE(over, 0) << "no start was over\n" << said();
    EXPECT_EQ(over != started, s.handsOver) << "the start over is not the one after the hand-over\n" << seen;
  }
}

// How a hand-over to the updater goes.
struct HandOverCase {
  const char* name;
  enum class File { Listed, NotListed, Slow } file;   // what the maker's host serves
  bool escape;            // Escape in the updater's download window, while it downloads
  const char* told;       // the start of the updater's one box; empty: none
};

class HandOverTest : public EditionsTest, public ::testing::WithParamInterface<HandOverCase> {};

// The hand-over to the updater, in the International edition: the program ends and
// starts the updater, which takes the proxy the program's downloads take, with that
// edition's user name and password, installs the file, and starts the program again in
// that edition, with the arguments it had.  What the updater says names the edition, for
// the seller to start that one; Escape in its File Download window stops the download, as
// Cancel does.  However the update ends, the day's check is done: the program started
// again asks the maker's host nothing, shows no second reminder and offers no second
// update.
TEST_P(HandOverTest, TheUpdaterWorksForTheEditionThatHandedOverAndStartsItAgain) {
  const HandOverCase& c = GetParam();
  usedBy(kBaseEdition, false);
  usedBy(kInternational, true);
  serveUpgradeFile();
  // The system's proxy, turned on in both editions' settings, which takes each edition's
  // own user name and password.
  TunnellingProxy proxy({{"base", "base-pw"}, {"abroad", "abroad-pw"}});
  const struct {
    const QString& edition;
    const char *user, *password;
  } editions[] = {{kBaseEdition, "base", "base-pw"}, {kInternational, "abroad", "abroad-pw"}};
  for (const auto& e : editions) {
    UseDownloadProxyAt(proxy.port(), e.edition);
    lwb::SaveSetting(e.edition, "Options", "ServerName", e.user);
    lwb::SaveSetting(e.edition, "Options", "ServerPass", e.password);
  }
  using File = HandOverCase::File;
  const std::string path = serveNewerCategoryControl([&](const QByteArray& library) {
    return c.file == File::NotListed ? FakeMakerHost::Reply::bytes("not the library")
           : c.file == File::Slow    ? FakeMakerHost::Reply::bytes(library).slow(30000)
                                     : FakeMakerHost::Reply::bytes(library);
  });
  const QString control = QFileInfo(LWB_CATEGORY_CONTROL).fileName();
  const QByteArray library = fileBytes(LWB_CATEGORY_CONTROL);

  const qint64 first = start({"/BLD:International", "/developer"}, c.escape ? ":escape" : "");
  // The first start ends in its checks, handing over; the start that is over is the next.
  const qint64 again = startOver();
  ASSERT_NE(again, first) << "the program went on instead of handing over to the updater\n" << said();
  ASSERT_NE(again, 0) << "the program was not started again after it handed over to the updater\n"
                      << noted().join('\n').toStdString() << "\n" << said();
  EXPECT_EQ(argumentsOf(again), "/BLD:International /developer")
      << "the updater started the program again in another edition, or without its arguments";
  endPrograms();

  const bool installs = QByteArray(c.told).isEmpty();
  EXPECT_EQ(fileBytes(homePath() + "/Controls/" + control), installs ? library : QByteArray())
      << (installs ? "the updater did not install the file"
                   : "the updater installed the file (after Escape, it went on downloading, its window hidden)");
  EXPECT_LE(maker.count(path), 1) << "the download was asked for again after it stopped";
  const QStringList told = noted("Updater", "box");
  if (installs) {
    EXPECT_EQ(told, QStringList());
  } else {
    EXPECT_EQ(told.size(), 1) << "the updater did not say once why it did not update: " << told.join('\n').toStdString();
    EXPECT_TRUE(Last(told).startsWith(c.told)) << Last(told).toStdString();
    EXPECT_TRUE(Last(told).endsWith("\n\nLotwise Basic International starts again now."))
        << "the updater's words do not name the edition that handed over: " << Last(told).toStdString();
  }

  // One check that day, across the start that handed over and the start the updater made.
  const std::string seen = noted().join('\n').toStdString();
  EXPECT_EQ(maker.count("/upgrade.txt"), 1) << "the maker's host was asked again that day: " << seen;
  EXPECT_EQ(maker.count("/VersionsPr.xml"), 1) << "the version list was asked for again that day: " << seen;
  const QStringList reminders = noted(kBaseEdition, "reminder");
  EXPECT_EQ(reminders.size(), 1) << "the daily check's reminder did not come once that day: " << seen;
  EXPECT_TRUE(reminders.value(0).startsWith("Kivo Lotwise Basic International has been set to check for upgrades"))
      << "the reminder does not name the running edition: " << reminders.value(0).toStdString();
  EXPECT_EQ(noted(kBaseEdition, "box").filter(QRegularExpression("^Updating Controls: ")).size(), 1)
      << "the update was offered again that day: " << seen;
  EXPECT_EQ(namingTheBaseEdition(), QStringList()) << "the International edition's programs named the base edition";

  // Every request at the maker's host went through the proxy with the International
  // edition's user name and password: the program's check and the updater's download.
  QList<QByteArray> toTheMaker;
  for (const QByteArray& head : proxy.heads())
    if (head.startsWith("CONNECT localhost:" + QByteArray::number(maker.port()) + " ")) toTheMaker << head;
  for (const QByteArray& head : toTheMaker)
    EXPECT_TRUE(head.contains("Proxy-Authorization: Basic " + QByteArray("abroad:abroad-pw").toBase64()))
        << "the proxy did not get the International edition's user name and password: " << head.toStdString();
  if (c.escape) return;   // the download may have been stopped before it was sent
  EXPECT_EQ(maker.paths().size(), 3u) << "the upgrade file, the version list and the file";
  EXPECT_EQ(toTheMaker.size(), 3) << "a download went to the maker's host past the proxy";
}

INSTANTIATE_TEST_SUITE_P(
    Updates, HandOverTest,
    ::testing::Values(
        HandOverCase{"TheFileInstalled", HandOverCase::File::Listed, false, ""},
        HandOverCase{"AFileThatIsNotTheOneListed", HandOverCase::File::NotListed, false,
                     "Update Failure: Error #13 Unable to update controls, contact Lotwise Tech support."},
        HandOverCase{"EscapeWhileItDownloads", HandOverCase::File::Slow, true,
                     "Update Failure: Transfer interrupted.  The controls were not updated."}),
    [](const ::testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

// The words of the built programs about the program's start (kBaseEditionsStart) name the
// edition that runs, never the base edition by its name: a seller of the International
// edition who follows them starts that edition, with its settings and passwords.  The
// programs and their libraries are read as built, texts of both widths; that finds whole
// texts only.  A text put together at run time (the daily reminder: the program's name,
// then the rest) is read where the programs show it, in the International edition's runs
// above (namingTheBaseEdition).
TEST(EditionWordsTest, NoTextTellsTheSellerToStartTheBaseEditionByItsName) {
  const QRegularExpression& naming = kBaseEditionsStart;
  QStringList files;
  const QFileInfo program(QStringLiteral(LWB_PROGRAM));
  for (const QFileInfo& file : program.dir().entryInfoList(QDir::Files | QDir::Executable)) files << file.filePath();
  for (const char* folder : {"/src", "/controls"}) {
    QDirIterator libraries(QStringLiteral(LWB_BUILD_DIR) + folder, {QStringLiteral("*.so")}, QDir::Files,
                           QDirIterator::Subdirectories);
    while (libraries.hasNext()) files << libraries.next();
  }
  ASSERT_TRUE(files.contains(program.filePath()));
  QStringList found;
  for (const QString& file : files)
    for (const char* width : {"S", "l"}) {
      QProcess strings;
      strings.start(QStringLiteral("strings"), {"-a", "-n", "8", "-e", width, file});
      ASSERT_TRUE(strings.waitForFinished(60000)) << "strings did not read " << file.toStdString();
      for (const QString& text : QString::fromUtf8(strings.readAllStandardOutput()).split(u'\n'))
        if (text.contains(naming) && !found.contains(text)) found << text;
    }
  // The string table's text of the maintenance window's switch, which the window shows
  // with the running edition's name in its place.
  EXPECT_EQ(found, QStringList{"143\tCheck this box if you want to perform this test the first time you start Lotwise "
                               "Basic each day."});
}

}  // namespace
}  // namespace lwbtest
