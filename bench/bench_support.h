#pragma once
// What the benchmarks of the program's own database work share: a scratch folder, and a
// main that gives them the offscreen platform (the upgrade shows its status window),
// program and configuration folders of their own and scripted dialogs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/country.h"
#include "core/state.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "platform/db.h"
#include "platform/localtime.h"
#include "platform/dialogs.h"

namespace lwbbench {

inline QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

inline QString PathOf(const QString& name) { return Folder().path() + QLatin1Char('/') + name; }

// The number of listings of the benchmarks over a large listings table: the environment
// variable LWB_BENCH_LISTINGS, 100,000 when it is not set.
inline int BenchListings() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("LWB_BENCH_LISTINGS", &ok);
  return ok && n > 0 ? n : 100000;
}

// The process's resident memory now ("VmRSS:") or its peak over the whole run so far
// ("VmHWM:"), in megabytes.
inline double MemoryMb(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024;
  return 0;
}

// The program's database in its program folder, made as at a first start and brought to
// the full schema by both upgrade passes; open as the program's database.
inline void MakeProgramDatabase() {
  lwb::SharedState& s = lwb::State();
  QDir().mkpath(s.ProgramFolder);
  s.DatabasePath = s.ProgramFolder + QStringLiteral("/lwbasic.db");
  lwb::SetCountryBehavior();
  lwb::CreateShippedDatabase(s.DatabasePath);
  s.AppDatabase = lwb::Database::open(s.DatabasePath);
  lwb::UpdateDatabase();
  lwb::UpdateDatabase2();
}

// `prepare` runs once the application exists, before the benchmarks; `finish` after them.
inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {},
                         const std::function<void()>& finish = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  lwb::PinLocalTimeZone();   // as the program does
  qputenv("LWBASIC_HOME", PathOf(QStringLiteral("home")).toLocal8Bit());
  qputenv("LWBASIC_CONFIG", PathOf(QStringLiteral("config")).toLocal8Bit());
  qputenv("LWBASIC_SECRETS", "file");
  QApplication app(argc, argv);
  lwb::DialogService::instance().setScripted(true);
  lwb::State().SettingsAppName = QStringLiteral("Lotwise Basic");
  lwb::State().ProgramFolder = PathOf(QStringLiteral("home"));
  if (prepare) prepare();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (finish) finish();
  return 0;
}

}  // namespace lwbbench
