// Speed of the schema upgrade on a file of 100,000 listings (descriptions of about 1 KB):
//   StartOnWholeFile   both passes at a regular start (not the first: the program's own
//                      item-specifics routines installed, the first run over) on a file
//                      that is up to date already;
//   FirstUpgrade       both passes on the shipped file holding the listings, which
//                      brings it to the full schema (every listing rewritten);
//   VacuumOfBaseFile   its yardstick: VACUUM of that same file, one full rewrite.
// The files are made before timing; each run opens its own copy.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "bench_support.h"
#include "core/state.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "specifics/services.h"

namespace {

using lwb::Database;
using lwb::State;
using lwbbench::PathOf;

constexpr int kListings = 100000;

// The shipped file with the listings.
const QString& BaseFile() {
  static const QString path = [] {
    const QString file = PathOf(QStringLiteral("base.db"));
    lwb::CreateShippedDatabase(file);
    auto db = Database::open(file);
    const QString description = QStringLiteral("<p>A fine item in good condition.</p>").repeated(28);
    db->beginTrans();
    for (int i = 0; i < kListings; ++i) {
      const QString started = QStringLiteral("2004-03-%1 10:00:00").arg(1 + i % 20, 2, 10, QLatin1Char('0'));
      const QString ends = QStringLiteral("2004-03-%1 09:00:00").arg(2 + i % 20 + i % 11, 2, 10, QLatin1Char('0'));
      db->execute(QStringLiteral("INSERT INTO Items (KivoID, ShortDescription, Description, Category, "
                                 "MinBid, Active, DateAuctionStarted, DateAuctionEnds, BuyerEmail, "
                                 "CategoryNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {i % 3 ? QVariant(QString::number(4000000000LL + i)) : QVariant(QString()),
                   QStringLiteral("Listing number %1").arg(i), description, QStringLiteral("Books"),
                   9.99 + i % 50, i % 2 == 0, started, i % 13 ? QVariant(ends) : QVariant(),
                   QStringLiteral("buyer%1@example.com").arg(i), 267 + i % 1000});
    }
    db->commitTrans();
    return file;
  }();
  return path;
}

// The same file after its first start.
const QString& WholeFile() {
  static const QString path = [] {
    const QString file = PathOf(QStringLiteral("whole.db"));
    QFile::copy(BaseFile(), file);
    State().AppDatabase = Database::open(file);
    lwb::UpgradeDatabase();
    State().AppDatabase.reset();
    return file;
  }();
  return path;
}

void OpenCopy(const QString& source) {
  const QString work = PathOf(QStringLiteral("work.db"));
  State().AppDatabase.reset();
  QFile::remove(work);
  QFile::copy(source, work);
  State().AppDatabase = Database::open(work);
}

// Both passes on a fresh copy of the file, as one start runs them.
void RunPasses(benchmark::State& state, const QString& source) {
  for (auto _ : state) {
    state.PauseTiming();
    OpenCopy(source);
    state.ResumeTiming();
    lwb::UpgradeDatabase();
  }
  State().AppDatabase.reset();
}

void StartOnWholeFile(benchmark::State& state) { RunPasses(state, WholeFile()); }
BENCHMARK(StartOnWholeFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void FirstUpgrade(benchmark::State& state) { RunPasses(state, BaseFile()); }
BENCHMARK(FirstUpgrade)->Unit(benchmark::kMillisecond)->Iterations(2);

void VacuumOfBaseFile(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    OpenCopy(BaseFile());
    state.ResumeTiming();
    State().AppDatabase->execute(QStringLiteral("VACUUM"));
  }
  State().AppDatabase.reset();
}
BENCHMARK(VacuumOfBaseFile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  return lwbbench::RunBenchmarks(argc, argv, [] {
    lwb::InstallSpecificsServices();
    lwb::SaveSetting(State().SettingsAppName, QStringLiteral("Maint"), QStringLiteral("FirstRun"),
                     QStringLiteral("False"));
  });
}
