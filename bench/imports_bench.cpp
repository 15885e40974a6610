// Listing imports into a database that holds 50,000 listings, on the offscreen platform:
//   FleetlotImport   a Fleetlot CSV export of 50,000 listing lines (every column the
//                    import maps, descriptions of 2 KB in quotes; every record one a
//                    spreadsheet can have written, so the file is read as one, its form
//                    told by a pass over the whole file first) added in one transaction, the
//                    category path names looked up through the category picker; its
//                    yardstick, timed in the same run, adds the rows the import stored to
//                    a copy of the database as it was before the import, by one prepared
//                    INSERT of the fields the import writes through the SQLite C API in
//                    one transaction (counters: yardstick_ms, and ratio = import time /
//                    yardstick time, target under 1.5; cpu_ratio is the same ratio of the
//                    storing thread's processor time, which a machine busy with other work
//                    disturbs less than the wall time: the file is read on a thread of its
//                    own, whose time it leaves out); peak_rss_mb is the process's peak
//                    resident memory over its whole run up to the import's end,
//                    rss_before_mb its memory before the import (the growth target is
//                    under 100 MB);
//   BatchwellImport  a version-4 Batchwell collection of 50,000 records (descriptions of
//                    1 KB) read and added (target under 5 s), with the same memory figures;
//   CsvLines/N       CSV text in lines of N MB read through the Fleetlot reader, 40 MB of
//                    it (N MB for a longer line): one line of 80 or 40 MB, two of 20, four
//                    of 10, and the yardstick, forty of 1 MB.  Reading is linear in a
//                    line's length when the time per MB stays alike; a line whose text
//                    outgrows the allocator's reused memory (32 MB) also pays for fresh
//                    pages from the kernel, so compare 80 with 40 there.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <cstdio>
#include <ctime>

#include "bench_support.h"
#include "core/state.h"
#include "imports/cauction.h"
#include "imports/categorynames.h"
#include "imports/fleetlotcsv.h"
#include "imports/frmbwimport.h"
#include "imports/frmimportql.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace {

constexpr int kListings = 50000;
QString folderPath;

void fillListings(lwb::Database& db) {
  const QString description = QString(QStringLiteral("A fine item in very good condition. ")).repeated(14);
  db.beginTrans();
  for (int i = 0; i < kListings; ++i)
    db.execute(QStringLiteral("INSERT INTO Items (ShortDescription, Description, CategoryNumber, MinBid) "
                              "VALUES (?, ?, ?, ?)"),
               {QStringLiteral("Existing listing %1").arg(i), description, 1000 + i % 500, 1.0 + i % 50});
  db.commitTrans();
}

void fillCategories(lwb::Database& db) {
  db.execute(QStringLiteral("CREATE TABLE Categories (CatNumber DOUBLE, CatName VARCHAR(50), Parent DOUBLE)"));
  db.beginTrans();
  for (int top = 0; top < 10; ++top) {
    db.execute(QStringLiteral("INSERT INTO Categories VALUES (?, ?, 0)"), {top + 1, QStringLiteral("Top %1").arg(top)});
    for (int leaf = 0; leaf < 50; ++leaf)
      db.execute(QStringLiteral("INSERT INTO Categories VALUES (?, ?, ?)"),
                 {1000 + top * 50 + leaf, QStringLiteral("Leaf %1").arg(leaf), top + 1});
  }
  db.commitTrans();
}

QString writeCsv() {
  const QString path = folderPath + QStringLiteral("/export.csv");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write("Format,Starting Price,SNP Price,Title,Description,Category 1,Category 2,Reserve Price,Bold,"
             "Home-Page Featured,Brightline,Private Auction,Gallery,Gallery Featured,Highlight,Duration,"
             "Gift Icon,Accept Fundra,Fundra Email Address,Additional Shipping,Store Category,"
             "Specifying Shipping Costs,Insurance Option,Insurance Amount,Deposit Type,Deposit Amount,"
             "Shipping/Handling,Shipping Service,Weight Major,Weight Minor,Packaging & Handling Costs,"
             "Shipping Type,Shipping Irregular,Shipping Package,Auto Pay,Year,Make Code,Model Code,Engine Code\r\n");
  const QByteArray description =
      QByteArray("<p>A fine item in very good condition| shipped with care & tracked.</p> ").repeated(28);
  for (int i = 0; i < kListings; ++i) {
    const char* format = i % 3 == 0 ? "2" : i % 3 == 1 ? "7" : "9";
    QByteArray line = QByteArray(format) + ",12.50,25," + "Imported listing number " + QByteArray::number(i) +
                      ",\"" + description + "\"," + QByteArray::number(1000 + i % 500) + "," +
                      QByteArray::number(1000 + (i * 7) % 500) +
                      ",30,1,0,1,0,1,1,0,5,2,1,seller@example.org,0.5,3,1,2,1.25,0,0,4.5,3,2,9,1,1,0,4,1," +
                      (i % 4 == 0 ? QByteArray("1998,0123,45,6") : QByteArray(",,,")) + "\r\n";
    file.write(line);
  }
  return path;
}

QString writeCollection() {
  const QString path = folderPath + QStringLiteral("/items.bwl");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  QByteArray header(16, '\0');
  char number[8];
  for (double date : {38000.0, 38000.0}) {
    qToLittleEndian<double>(date, number);
    header.append(number, 8);
  }
  qToLittleEndian<qint32>(kListings, number);
  header.append(number, 4);
  qToLittleEndian<qint16>(4, number);
  header.append(number, 2);
  file.write(header);
  const QString description = QString(QStringLiteral("A fine item in very good condition. ")).repeated(28);
  for (int i = 0; i < kListings; ++i) {
    lwb::CAuction r;
    r.strOneLineDesc(QStringLiteral("Collection listing %1").arg(i));
    r.variantNarrDesc(description);
    r.strPictureURL(QStringLiteral("C:\\Pictures\\item%1.jpg").arg(i));
    r.iCategory(1000 + i % 500);
    r.strCat2(QString::number(1000 + (i * 3) % 500));
    r.curMinBid(125000);
    r.iQuantity(1);
    r.iPostDur(7);
    r.strPaymentMethods(QStringLiteral("ACF"));
    r.strZip(QStringLiteral("02134"));
    r.strPaymarqIPShip(QStringLiteral("4.50"));
    r.strSNP(QStringLiteral("19.99"));
    r.iShippingInsurance(qint16(i % 5));
    r.FileWrite(file);
  }
  return path;
}

// The fields of a listing that the Fleetlot import writes.
const char* const kFleetlotFields[] = {
    "ListingType", "SFFixedPrice", "SnapbuyPrice", "MinBid", "ShortDescription", "Description", "CategoryNumber",
    "Category", "CategoryNumber2", "Category2", "Reserve", "Bold", "Featured", "FeaturedCategory", "Private",
    "IncludeGallery", "FeatureGallery", "FeaturedGallery", "Hilite", "AuctionLength", "kmGiftIconIndex",
    "FundraAccepted", "FundraEmail", "IPShippingXFee", "StoreCategory", "PayCondition", "InsuranceOption",
    "InsuranceCost", "DepositType", "DepositAmount", "ShippingCost", "ShippingMethod", "WeightLbs", "WeightOz",
    "HandlingFee", "FlatRate", "OddShaped", "PackageSize", "ImmediatePay", "Aux1Boolean", "Aux1Num",
    "Aux1Text100", "Aux2Text100", "Aux3Text100"};

// A value of a row as SQLite holds it: its type, and its number or its UTF-8 text.
struct Stored {
  int type = SQLITE_NULL;
  sqlite3_int64 whole = 0;
  double number = 0;
  QByteArray text;
};

// The fields the import writes of the rows after `lastId`, as SQLite holds them.
std::vector<std::vector<Stored>> importedRows(const QString& path, qint64 lastId) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  QStringList columns;
  for (const char* name : kFleetlotFields) columns << QLatin1String(name);
  const QByteArray sql =
      QStringLiteral("SELECT %1 FROM Items WHERE ID > ? ORDER BY ID").arg(columns.join(u',')).toUtf8();
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr);
  sqlite3_bind_int64(select, 1, lastId);
  std::vector<std::vector<Stored>> rows;
  while (sqlite3_step(select) == SQLITE_ROW) {
    std::vector<Stored>& row = rows.emplace_back(std::size(kFleetlotFields));
    for (int i = 0; i < int(row.size()); ++i) {
      Stored& v = row[size_t(i)];
      v.type = sqlite3_column_type(select, i);
      if (v.type == SQLITE_INTEGER) v.whole = sqlite3_column_int64(select, i);
      else if (v.type == SQLITE_FLOAT) v.number = sqlite3_column_double(select, i);
      else if (v.type != SQLITE_NULL)
        v.text = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(select, i)), sqlite3_column_bytes(select, i));
    }
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return rows;
}

// The processor time of this thread so far, in seconds.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The yardstick: the rows added to the file by one prepared INSERT in one transaction;
// the seconds that took, of the wall clock and of the thread's processor time.
std::pair<double, double> addThroughPlainInserts(const QString& path, const std::vector<std::vector<Stored>>& rows) {
  sqlite3* db = nullptr;
  sqlite3_open(path.toUtf8().constData(), &db);
  QStringList columns, marks;
  for (const char* name : kFleetlotFields) {
    columns << QLatin1String(name);
    marks << QStringLiteral("?");
  }
  const QByteArray sql =
      QStringLiteral("INSERT INTO Items (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')).toUtf8();
  QElapsedTimer timer;
  timer.start();
  const double cpuStart = threadSeconds();
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const std::vector<Stored>& row : rows) {
    for (int i = 0; i < int(row.size()); ++i) {
      const Stored& v = row[size_t(i)];
      switch (v.type) {
        case SQLITE_NULL: sqlite3_bind_null(insert, i + 1); break;
        case SQLITE_INTEGER: sqlite3_bind_int64(insert, i + 1, v.whole); break;
        case SQLITE_FLOAT: sqlite3_bind_double(insert, i + 1, v.number); break;
        default: sqlite3_bind_text(insert, i + 1, v.text.constData(), int(v.text.size()), SQLITE_STATIC);
      }
    }
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(insert);
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  const double cpuSeconds = threadSeconds() - cpuStart;
  sqlite3_close(db);
  return {seconds, cpuSeconds};
}

void FleetlotImport(benchmark::State& state) {
  const QString csv = writeCsv();
  const QString yardstickPath = folderPath + QStringLiteral("/yardstick.db");
  lwb::Database& target = *lwb::State().AppDatabase;
  for (auto _ : state) {
    QFile::remove(yardstickPath);
    target.copyTo(yardstickPath);
    const qint64 lastId = target.scalar(QStringLiteral("SELECT MAX(ID) FROM Items")).toLongLong();
    const double before = lwbbench::MemoryMb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadSeconds();
    lwb::FleetlotCsvReader reader;
    reader.open(csv);
    const lwb::FleetlotImportResult result = lwb::ImportFleetlotRows(reader, target, lwb::ProgramCategoryNames());
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpuSeconds = threadSeconds() - cpuStart;
    state.SetIterationTime(seconds);
    state.counters["rows"] = result.stored;
    state.counters["refused"] = result.refused;
    state.counters["failed_values"] = result.failedValues;
    state.counters["rss_before_mb"] = before;
    state.counters["peak_rss_mb"] = lwbbench::MemoryMb("VmHWM:");
    const auto [yardstick, yardstickCpu] = addThroughPlainInserts(yardstickPath, importedRows(target.path(), lastId));
    state.counters["yardstick_ms"] = yardstick * 1000;
    state.counters["ratio"] = seconds / yardstick;
    state.counters["cpu_ratio"] = cpuSeconds / yardstickCpu;
  }
}
BENCHMARK(FleetlotImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BatchwellImport(benchmark::State& state) {
  const QString path = writeCollection();
  for (auto _ : state) {
    const double before = lwbbench::MemoryMb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const lwb::BatchwellImportResult result = lwb::ImportBatchwellCollection(
        *lwb::State().AppDatabase, file, QStringLiteral("Bench"), QStringLiteral("Left"));
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    state.counters["rows"] = result.stored;
    state.counters["rss_before_mb"] = before;
    state.counters["peak_rss_mb"] = lwbbench::MemoryMb("VmHWM:");
  }
}
BENCHMARK(BatchwellImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void CsvLines(benchmark::State& state) {
  const qsizetype lineBytes = state.range(0) * 1000 * 1000;
  const qsizetype kBytes = std::max<qsizetype>(40 * 1000 * 1000, lineBytes);
  const QString path = folderPath + QStringLiteral("/long.csv");
  {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("Title\r\n");
    const QByteArray line = QByteArray(lineBytes, 'x') + "\r\n";
    for (qsizetype written = 0; written < kBytes; written += lineBytes) file.write(line);
  }
  for (auto _ : state) {
    lwb::FleetlotCsvReader reader;
    reader.open(path);
    qsizetype read = 0;
    while (const auto row = reader.next()) read += row->values.value(0).size();
    state.counters["mb_read"] = double(read) / 1e6;
  }
  QFile::remove(path);
}
BENCHMARK(CsvLines)->Arg(80)->Arg(40)->Arg(20)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return lwbbench::RunBenchmarks(argc, argv, [] {
    folderPath = lwb::State().ProgramFolder;
    lwb::SharedState& s = lwb::State();
    lwbbench::MakeProgramDatabase();
    fillListings(*s.AppDatabase);
    fillCategories(*s.AppDatabase);
    s.AppDatabase = lwb::Database::open(s.DatabasePath);
    if (!lwb::RegisterControl(QStringLiteral(LWB_CATEGORY_CONTROL))) {
      std::fprintf(stderr, "The category picker does not load.\n");
      std::exit(1);
    }
  });
}
