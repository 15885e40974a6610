// The program started as a seller starts it: the program (lwbasic) as a process of its
// own, on the offscreen platform unless QT_QPA_PLATFORM says otherwise (xcb with DISPLAY:
// under Xvfb), for a regular start (the first start and the day's start-up checks are
// over, the category tree in place) on a program folder of LWB_BENCH_LISTINGS listings
// (1,000,000 unless set), timed from starting the process to its main window first
// exposed and painted (the program reports that moment when LWBASIC_REPORT_SHOWN is set).
// The splash window shows for one second of it.
//   MainWindowShown            the program's start (the time reported); each start is
//                              paired with a start of the yardstick just before it:
//                                yardstick_ms: the yardstick's median time;
//                                over_yardstick_ms: the median of the program's time less
//                                the yardstick's of the same pair (target under 1,300 ms);
//                                over_yardstick_max_ms: the largest of those;
//                                program_max_ms: the program's longest start;
//   MainWindowShownNoListings  the same on a program folder whose database holds no
//                              listings.
// The yardstick is a bare Qt Widgets program that shows one window of the main window's
// size (start_yardstick_window, built with this benchmark).  Each process is ended, with
// whatever it started, once it has reported (not timed).
//
// LWB_BENCH_FOLDER names a folder where the program folders are made and kept; a later
// run finds them there and starts at once.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "app/startup.h"
#include "bench_support.h"
#include "core/forms.h"
#include "core/state.h"
#include "mainwindow/frmitems.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "specifics/categories.h"

namespace {

int listings() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("LWB_BENCH_LISTINGS", &ok);
  return ok && n > 0 ? n : 1000000;
}

QString baseFolder() {
  const QString kept = qEnvironmentVariable("LWB_BENCH_FOLDER");
  return kept.isEmpty() ? lwbbench::Folder().path() : QDir(kept).absolutePath();
}

QString fullFolder() { return baseFolder() + QStringLiteral("/home-%1").arg(listings()); }
QString emptyFolder() { return baseFolder() + QStringLiteral("/home-empty"); }
QString configFolder() { return baseFolder() + QStringLiteral("/config"); }

qint64 monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Starts the program and waits for its "shown <ns>" line: the time from the start to the
// moment it names, in milliseconds; negative when it ended or said nothing in a minute.
double timeToShown(const QString& program, const QStringList& arguments, const QString& home) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LWBASIC_HOME"), home);
  environment.insert(QStringLiteral("LWBASIC_REPORT_SHOWN"), QStringLiteral("1"));
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setReadChannel(QProcess::StandardError);
  // A process group of its own, so that it is ended with whatever it started.
  process.setChildProcessModifier([] { setpgid(0, 0); });
  const qint64 started = monotonicNs();
  process.start(program, arguments);
  double ms = -1;
  QByteArray output;
  while (process.waitForReadyRead(60000)) {
    output += process.readAllStandardError();
    const qsizetype at = output.indexOf("shown ");
    if (at < 0) continue;
    const qsizetype end = output.indexOf('\n', at);
    if (end < 0) continue;
    ms = double(output.mid(at + 6, end - at - 6).toLongLong() - started) / 1e6;
    break;
  }
  if (ms < 0) std::fprintf(stderr, "%s said:\n%s\n", qPrintable(program), output.constData());
  if (process.processId() > 0) ::kill(-pid_t(process.processId()), SIGKILL);
  process.waitForFinished();
  return ms;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void timeStarts(benchmark::State& state, const QString& home) {
  const QString program = QStringLiteral(LWB_PROGRAM);
  const QString yardstick = QStringLiteral(LWB_YARDSTICK);
  std::vector<double> programMs, yardstickMs, overMs;
  for (auto _ : state) {
    const double bare = timeToShown(yardstick, {}, home);
    const double ms = timeToShown(program, {}, home);
    if (bare < 0 || ms < 0) {
      state.SkipWithError("no window reported shown");
      break;
    }
    state.SetIterationTime(ms / 1000);
    programMs.push_back(ms);
    yardstickMs.push_back(bare);
    overMs.push_back(ms - bare);
  }
  state.counters["yardstick_ms"] = median(yardstickMs);
  state.counters["over_yardstick_ms"] = median(overMs);
  state.counters["over_yardstick_max_ms"] = overMs.empty() ? 0 : *std::max_element(overMs.begin(), overMs.end());
  state.counters["program_max_ms"] = programMs.empty() ? 0 : *std::max_element(programMs.begin(), programMs.end());
}

void MainWindowShown(benchmark::State& state) { timeStarts(state, fullFolder()); }
BENCHMARK(MainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void MainWindowShownNoListings(benchmark::State& state) { timeStarts(state, emptyFolder()); }
BENCHMARK(MainWindowShownNoListings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The program folder through its first start, with that many listings, in a process of
// its own (this program started again with --prepare): a program holds the lock of each
// program folder it has started on as long as it runs.
void prepareFolder(const QString& folder, int count) {
  if (QFileInfo::exists(folder + QStringLiteral("/lwbasic.db"))) return;
  QProcess preparing;
  preparing.setProcessChannelMode(QProcess::ForwardedChannels);
  preparing.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--prepare"), folder, QString::number(count), configFolder()});
  if (!preparing.waitForFinished(-1) || preparing.exitCode() != 0) {
    std::fprintf(stderr, "The program folder %s could not be made.\n", qPrintable(folder));
    std::exit(1);
  }
}

int prepareMain(char** argv) {
  const QString folder = QString::fromLocal8Bit(argv[2]);
  const int count = std::atoi(argv[3]);
  return lwbbench::RunBenchmarks(1, argv, [&] {
    qputenv("LWBASIC_CONFIG", argv[4]);
    lwb::ReloadSettings();
    qputenv("LWBASIC_HOME", folder.toLocal8Bit());
    lwb::State().ProgramFolder = folder;
    lwbbench::MakeProgramDatabase();
    if (count > 0) lwbbench::FillListings(*lwb::State().AppDatabase, count);
    // The category tree, as a first start that reached the marketplace leaves it: without
    // it every start tries the download again.
    lwb::Database& db = *lwb::State().AppDatabase;
    lwb::CreateCategoriesTable(db);
    db.execute(QStringLiteral("INSERT INTO Categories (CatName, CatNumber, Parent, Children) VALUES "
                              "('Collectibles', 1, 0, -1), ('Postcards', 914, 1, 0)"));
    lwb::State().AppDatabase.reset();
    lwb::StartupServices services;
    services.splashSeconds = 0;
    services.showStartupChecks = [](const QString&) {};
    lwb::Main({}, services);
    lwb::DialogService::instance().queueAnswer(lwb::vbCancel);   // a backup reminder
    lwb::Form<lwb::frmItems>().mnuExit->trigger();
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::fflush(nullptr);
    lwbbench::Folder().remove();
    std::_Exit(0);
  }, {});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && qstrcmp(argv[1], "--prepare") == 0) return prepareMain(argv);
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");   // the program runs as root here
  return lwbbench::RunBenchmarks(argc, argv, [] {
    QDir().mkpath(configFolder());
    prepareFolder(emptyFolder(), 0);
    prepareFolder(fullFolder(), listings());
    qputenv("LWBASIC_CONFIG", configFolder().toLocal8Bit());
    lwb::ReloadSettings();
    // The day's checks counted as done: what follows are regular starts.
    const QString app = QStringLiteral("Lotwise Basic");
    lwb::SaveSetting(app, QStringLiteral("Maint"), QStringLiteral("DateUpgraded"),
                     QDate::currentDate().toString(Qt::ISODate));
    lwb::SaveSetting(app, QStringLiteral("Maint"), QStringLiteral("FirstRun"), QStringLiteral("False"));
    // The program looks its secrets up as on a seller's machine.
    qunsetenv("LWBASIC_SECRETS");
  });
}
