// The program's regular start (not the first: the first start and the day's start-up
// checks are over) on a program folder of LWB_BENCH_LISTINGS listings (100,000 unless
// set), from the start procedure to the main window shown, on the offscreen platform:
//   RegularStart            the database opened and upgraded, the listings opened, the
//                           main window loaded and shown (target under 1 s at 1,000,000
//                           listings);
//   RegularStartNoListings  yardstick: the same start on a program folder whose database
//                           holds no listings, what a start costs whatever the store;
//   KeysYardstick           yardstick: the same database file opened through the SQLite
//                           C API, every listing key read in order and the first screen
//                           of 40 listings read in full, what showing the listings needs
//                           at least;
//   RegularStartBesideASellersTree
//                           the start of RegularStartNoListings on a program folder that
//                           also holds a tree of the seller's own: LWB_BENCH_SELLER_FILES
//                           files (100,000 unless set), 1,000 to a folder, shared with a
//                           group (target: within a few milliseconds of
//                           RegularStartNoListings, whatever the tree's size); the counter
//                           seller_modes_changed counts the seller's files and folders
//                           whose modes the starts changed (target 0);
//   SellersTreeYardstick    yardstick: every entry of that tree looked at once (lstat), what
//                           a start that walked it would pay at least.
// The program is ended by File > Exit after each start (not timed).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <algorithm>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/startup.h"
#include "bench_support.h"
#include "core/forms.h"
#include "core/state.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/listingsgrid.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace {

lwb::StartupServices Services() {
  lwb::StartupServices services;
  services.splashSeconds = 0;
  services.showStartupChecks = [](const QString&) {};
  return services;
}

void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void endProgram() {
  lwb::DialogService::instance().queueAnswer(lwb::vbCancel);   // a backup reminder
  lwb::Form<lwb::frmItems>().mnuExit->trigger();
  settle();
  lwb::Unload<lwb::frmItems>();
  settle();
  lwb::ResetSharedState();
  lwb::ReloadSettings();
  lwb::DialogService::instance().clear();
}

QString fullFolder() { return lwbbench::PathOf(QStringLiteral("home")); }
QString emptyFolder() { return lwbbench::PathOf(QStringLiteral("home-empty")); }
QString treeFolder() { return lwbbench::PathOf(QStringLiteral("home-tree")); }
QString sellersTree() { return treeFolder() + QStringLiteral("/Stock"); }

int sellerFiles() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("LWB_BENCH_SELLER_FILES", &ok);
  return ok && n > 0 ? n : 100000;
}

constexpr mode_t kSellersFolder = 0750;
constexpr mode_t kSellersFile = 0640;

// The seller's tree: sellerFiles() files, 1,000 to a folder, shared with a group.
void makeSellersTree() {
  for (int i = 0; i < sellerFiles(); ++i) {
    const QByteArray folder =
        QFile::encodeName(sellersTree() + QStringLiteral("/%1").arg(i / 1000, 3, 10, QLatin1Char('0')));
    if (i % 1000 == 0) {
      QDir().mkpath(QFile::decodeName(folder));
      ::chmod(folder.constData(), kSellersFolder);
    }
    const QByteArray file = folder + "/item" + QByteArray::number(i) + ".txt";
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kSellersFile);
    if (fd < 0) continue;
    ::fchmod(fd, kSellersFile);   // whatever the umask
    ::close(fd);
  }
  ::chmod(QFile::encodeName(sellersTree()).constData(), kSellersFolder);
}

// Each entry of the seller's tree visited with what lstat says of it.
template <typename Visit>
void visitSellersTree(Visit visit) {
  QDirIterator entries(sellersTree(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
  for (QString path = sellersTree(); !path.isEmpty(); path = entries.hasNext() ? entries.next() : QString()) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) visit(st);
  }
}

// The program's folder for the starts that follow.
void useFolder(const QString& folder) {
  qputenv("LWBASIC_HOME", folder.toLocal8Bit());
  lwb::State().ProgramFolder = folder;
}

void timeStarts(benchmark::State& state, const QString& folder) {
  useFolder(folder);
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const bool shown = lwb::Main({}, Services());
    QCoreApplication::processEvents();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    if (!shown) state.SkipWithError("the main window did not open");
    state.PauseTiming();
    state.counters["rows"] = lwb::Form<lwb::frmItems>().SSDBGridMV->Rows();
    endProgram();
    state.ResumeTiming();
  }
}

void RegularStart(benchmark::State& state) { timeStarts(state, fullFolder()); }
BENCHMARK(RegularStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void RegularStartNoListings(benchmark::State& state) { timeStarts(state, emptyFolder()); }
BENCHMARK(RegularStartNoListings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void KeysYardstick(benchmark::State& state) {
  const QByteArray path = (fullFolder() + QStringLiteral("/lwbasic.db")).toUtf8();
  size_t keys = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid FROM Items ORDER BY rowid", -1, &read, nullptr);
    std::vector<sqlite3_int64> rowids;
    while (sqlite3_step(read) == SQLITE_ROW) rowids.push_back(sqlite3_column_int64(read, 0));
    sqlite3_finalize(read);
    sqlite3_prepare_v2(db, "SELECT * FROM Items WHERE rowid = ?", -1, &read, nullptr);
    qint64 filled = 0;
    for (size_t i = 0; i < std::min<size_t>(40, rowids.size()); ++i) {
      sqlite3_bind_int64(read, 1, rowids[i]);
      if (sqlite3_step(read) == SQLITE_ROW)
        for (int c = 0, n = sqlite3_column_count(read); c < n; ++c) filled += sqlite3_column_bytes(read, c);
      sqlite3_reset(read);
    }
    sqlite3_finalize(read);
    sqlite3_close(db);
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    benchmark::DoNotOptimize(filled);
    keys = rowids.size();
  }
  state.counters["keys"] = double(keys);
}
BENCHMARK(KeysYardstick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void RegularStartBesideASellersTree(benchmark::State& state) {
  timeStarts(state, treeFolder());
  int changed = 0;
  visitSellersTree([&changed](const struct stat& st) {
    changed += (st.st_mode & 07777) != (S_ISDIR(st.st_mode) ? kSellersFolder : kSellersFile);
  });
  state.counters["seller_modes_changed"] = changed;
}
BENCHMARK(RegularStartBesideASellersTree)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void SellersTreeYardstick(benchmark::State& state) {
  int entries = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    entries = 0;
    visitSellersTree([&entries](const struct stat&) { ++entries; });
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["entries"] = entries;
}
BENCHMARK(SellersTreeYardstick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  return lwbbench::RunBenchmarks(argc, argv, [] {
    // Three program folders, each through its first start: one with the listings, one
    // without, one without beside a tree of the seller's.
    makeSellersTree();
    for (const QString& folder : {emptyFolder(), fullFolder(), treeFolder()}) {
      useFolder(folder);
      lwbbench::MakeProgramDatabase();
      if (folder == fullFolder()) lwbbench::FillListings(*lwb::State().AppDatabase, lwbbench::BenchListings());
      lwb::State().AppDatabase.reset();
      lwb::Main({}, Services());
      endProgram();
    }
    // The day's checks counted as done: what follows are regular starts.
    const QString app = QStringLiteral("Lotwise Basic");
    lwb::SaveSetting(app, QStringLiteral("Maint"), QStringLiteral("DateUpgraded"),
                     QDate::currentDate().toString(Qt::ISODate));
    lwb::SaveSetting(app, QStringLiteral("Maint"), QStringLiteral("FirstRun"), QStringLiteral("False"));
  });
}
