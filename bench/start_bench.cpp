// The program's regular start (not the first: the first start and the day's start-up
// checks are over) on a program folder of LWB_BENCH_LISTINGS listings (100,000 unless
// set), from the start procedure to the main window shown, on the offscreen platform:
//   RegularStart   the database opened and upgraded, the listings opened, the main
//                  window loaded and shown (target under 1 s at 1,000,000 listings).
// The program is ended by File > Exit after each start (not timed).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QDate>
#include <QElapsedTimer>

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

void RegularStart(benchmark::State& state) {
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
BENCHMARK(RegularStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  return lwbbench::RunBenchmarks(argc, argv, [] {
    lwb::SharedState& s = lwb::State();
    lwbbench::MakeProgramDatabase();
    lwbbench::FillListings(*s.AppDatabase, lwbbench::BenchListings());
    s.AppDatabase.reset();
    // The first start, then the day's checks counted as done: what follows are regular starts.
    lwb::Main({}, Services());
    endProgram();
    const QString app = QStringLiteral("Lotwise Basic");
    lwb::SaveSetting(app, QStringLiteral("Maint"), QStringLiteral("DateUpgraded"),
                     QDate::currentDate().toString(Qt::ISODate));
    lwb::SaveSetting(app, QStringLiteral("Maint"), QStringLiteral("FirstRun"), QStringLiteral("False"));
  });
}
