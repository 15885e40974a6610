#pragma once
// What the benchmarks of the program's own database work share: a scratch folder, and a
// main that gives them the offscreen platform (the upgrade shows its status window),
// program and configuration folders of their own and scripted dialogs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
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

// How many listings the grid, start, find and export benchmarks work on:
// LWB_BENCH_LISTINGS when set to a positive number, else 100,000.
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
  lwb::UpgradeDatabase();
}

// Adds that many listings (titles, a description of about 500 characters, categories,
// item numbers, prices, dates, flags) in one transaction.
inline void FillListings(lwb::Database& db, int count) {
  const QString description = QString(QStringLiteral("A fine item in very good condition. ")).repeated(14);
  db.beginTrans();
  const QString sql = QStringLiteral(
      "INSERT INTO Items (ShortDescription, Description, Category, CategoryNumber, KivoID, CurrentBidder, "
      "MinBid, LastPrice, SalePrice, ShippingCost, InsuranceCost, Active, DateAuctionStarted, DateAuctionEnds, "
      "ListingType, Quantity, StoreCategory, KPStatusID, [Group], AuctionLength, TrackingNumber) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
  for (int i = 0; i < count; ++i) {
    db.execute(sql, {QStringLiteral("Vintage postcard lot number %1, mixed subjects").arg(i),
                     description,
                     QStringLiteral("Collectibles:Postcards:Topographical"),
                     1000 + i % 500,
                     i % 3 ? QString::number(3000000000LL + i) : QString(),
                     i % 4 ? QStringLiteral("bidder%1").arg(i % 977) : QStringLiteral("---"),
                     1.0 + i % 50,
                     2.5 + i % 70,
                     0.0,
                     3.5,
                     1.25,
                     i % 7 ? -1 : 0,
                     start.addSecs(i * 60),
                     start.addSecs(i * 60).addDays(7),
                     i % 10 ? 1 : 9,
                     1,
                     1 + i % 6,
                     10 * (1 + i % 8),
                     QStringLiteral("Group %1").arg(i % 20),
                     QStringLiteral("7"),
                     QString()});
  }
  db.commitTrans();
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
