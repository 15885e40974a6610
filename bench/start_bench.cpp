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
//                           at least.
// The program is ended by File > Exit after each start (not timed).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <sqlite3.h>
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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  return lwbbench::RunBenchmarks(argc, argv, [] {
    // Two program folders, each through its first start: one with the listings, one without.
    for (const QString& folder : {emptyFolder(), fullFolder()}) {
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
