// Restoring a settings backup of 8,000 keys (40 sections of 200 keys of the program's
// settings) over a store that holds the same keys with other values:
//   RestoreBackup     the backup read and stored (target under 1 s);
//   RestoreYardstick  the same 8,000 values stored in one settings batch, as the settings
//                     dialog's Apply stores its keys: the floor of a restore.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "bench_support.h"
#include "core/state.h"
#include "maintenance/settingsbackup.h"
#include "platform/settings.h"

namespace {

constexpr int kSections = 40, kKeysPerSection = 200;

// Every key of the backup, with a value that starts with `prefix`.
void storeAll(const QString& prefix) {
  const lwb::SettingsBatch batch;
  for (int s = 0; s < kSections; ++s)
    for (int k = 0; k < kKeysPerSection; ++k)
      lwb::SaveSetting(lwb::State().SettingsAppName, QStringLiteral("Section %1").arg(s),
                       QStringLiteral("Key %1").arg(k), prefix + QStringLiteral(" value %1.%2").arg(s).arg(k));
}

QString backupPath() { return lwbbench::PathOf(QStringLiteral("settings.backup")); }

void RestoreBackup(benchmark::State& state) {
  for (auto _ : state) {
    storeAll(QStringLiteral("changed"));
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!lwb::ImportSettings(backupPath(), lwb::BackedUpSettingsTrees(), &error)) {
      state.SkipWithError(qPrintable(error));
      break;
    }
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["keys"] = kSections * kKeysPerSection;
  state.counters["restored"] =
      lwb::GetSetting(lwb::State().SettingsAppName, QStringLiteral("Section 39"), QStringLiteral("Key 199"))
          .startsWith(u"backed");
}
BENCHMARK(RestoreBackup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void RestoreYardstick(benchmark::State& state) {
  for (auto _ : state) {
    storeAll(QStringLiteral("changed"));
    QElapsedTimer timer;
    timer.start();
    storeAll(QStringLiteral("backed"));
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["keys"] = kSections * kKeysPerSection;
}
BENCHMARK(RestoreYardstick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return lwbbench::RunBenchmarks(argc, argv, [] {
    storeAll(QStringLiteral("backed"));
    QString error;
    if (!lwb::ExportSettings(backupPath(), lwb::BackedUpSettingsTrees(), &error)) {
      std::fprintf(stderr, "The backup could not be written: %s\n", qPrintable(error));
      std::exit(1);
    }
  });
}
