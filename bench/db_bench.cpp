// Database layer speed.
// On a listings table of 41 fields (an ID counter and 40 fields: texts, a description of
// about 1 KB, money amounts, flags, dates):
//   AddItems      100,000 rows added through a recordset in one transaction;
//   SortedRead    a recordset "SELECT * FROM Items ORDER BY Title" over 100,000 rows
//                 opened, then 1,000 rows read (every field) at scattered positions;
//                 on a new connection (/0) and on one kept open (/1).
// bench/db_shell_yardstick.py times the same two jobs in the sqlite3 shell.
// On the program's own listings table (the shipped file brought to the full schema by
// both upgrade passes, 149 fields), with every field that the import of a listing sets:
//   AddListings        100,000 listings added through a recordset in one transaction;
//                      its yardstick, timed in the same run, adds the same rows to the
//                      same table by one prepared INSERT through the SQLite C API
//                      (counters: yardstick rows/s, and ratio = recordset rate /
//                      yardstick rate);
//   SortedListingRead  "SELECT * FROM Items ORDER BY ShortDescription" over those
//                      100,000 listings opened, then 1,000 listings read in full at
//                      scattered positions; /0 and /1 as above.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <sqlite3.h>

#include "bench_support.h"
#include "core/state.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "platform/db.h"

namespace {

using lwb::Database;
using lwb::FieldDef;
using lwb::JetType;

constexpr int kRows = 100000;
constexpr int kReads = 1000;

FieldDef field(const QString& name, JetType type, int size = 0) {
  FieldDef f;
  f.name = name;
  f.type = type;
  f.size = size;
  return f;
}

QList<FieldDef> itemsFields() {
  FieldDef id = field("ID", JetType::Long);
  id.counter = id.primaryKey = true;
  QList<FieldDef> fields{id};
  for (const char* name : {"Title", "SubTitle", "Category", "Category2", "CurrentBidder", "BuyerEmail",
                           "BuyerName", "BuyerStreet1", "BuyerStreet2", "BuyerCity", "TrackingNumber",
                           "Picture1Path", "Picture2Path", "Picture3Path", "GalleryImage"})
    fields << field(name, JetType::Text, 250);
  fields << field("Description", JetType::Memo);
  for (const char* name : {"MinBid", "Reserve", "Cost", "SalePrice", "LastPrice", "ShippingCost",
                           "InsuranceCost", "CategoryNumber", "HandlingFee", "SnapbuyPrice"})
    fields << field(name, JetType::Double);
  for (const char* name : {"Active", "Bold", "Featured", "Hilite", "Private", "IncludeGallery",
                           "FlatRate", "PayCondition"})
    fields << field(name, JetType::Boolean);
  for (const char* name : {"DateAuctionStarted", "DateAuctionEnds", "LastChecked", "ScheduleDate"})
    fields << field(name, JetType::DateTime);
  fields << field("ListingType", JetType::Integer) << field("Quantity", JetType::Integer);
  return fields;
}

// Rows to add, made before timing: 256 different rows used in turn.
struct Rows {
  QStringList names;
  std::vector<QVariantList> values;
};

// Rows for these fields: texts of shortest to shortest + spread - 1 letters (at most
// their size), descriptions of 1 KB, amounts, flags, dates and small whole numbers.
Rows makeRows(const QList<FieldDef>& fields, unsigned seed, int shortest, int spread) {
  Rows r;
  for (const FieldDef& f : fields) r.names << f.name;
  std::mt19937 random(seed);
  auto text = [&](int length) {
    QString s;
    for (int i = 0; i < length; ++i) s += QChar(char16_t(u'a' + random() % 26));
    return s;
  };
  const QDateTime start(QDate(2024, 1, 1), QTime(9, 0));
  for (int n = 0; n < 256; ++n) {
    QVariantList v;
    for (const FieldDef& f : fields) {
      switch (f.type) {
        case JetType::Text: v << text(std::min(f.size > 0 ? f.size : 255, shortest + int(random() % spread))); break;
        case JetType::Memo: v << text(1024); break;
        case JetType::Double: v << double(random() % 100000) / 100; break;
        case JetType::Boolean: v << bool(random() % 2); break;
        case JetType::DateTime: v << start.addSecs(qint64(random() % 10000000)); break;
        default: v << int(1 + random() % 9); break;
      }
    }
    r.values.push_back(v);
  }
  return r;
}

const Rows& sampleRows() {
  static const Rows rows = makeRows(itemsFields().mid(1), 42, 50, 31);
  return rows;
}

// Adds the rows through a recordset on the table, in one transaction.
void addRows(Database& db, const Rows& rows, int count) {
  auto rs = db.openRecordset("Items");
  db.beginTrans();
  for (int n = 0; n < count; ++n) {
    const QVariantList& v = rows.values[size_t(n % 256)];
    rs->AddNew();
    for (int i = 0; i < rows.names.size(); ++i) rs->setValue(rows.names[i], v[i]);
    rs->Update();
  }
  db.commitTrans();
}

void addItems(Database& db, int count) { addRows(db, sampleRows(), count); }

void AddItems(benchmark::State& state) {
  sampleRows();
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<QTemporaryDir>();
    auto db = Database::open(dir->path() + "/items.db", true);
    db->createTable("Items", itemsFields());
    state.ResumeTiming();
    addItems(*db, kRows);
    state.PauseTiming();
    db.reset();
    dir.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(AddItems)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The yardstick of a sorted read: the same work through the SQLite C API, the sorted
// keys first, then each of the rows read in full by its key.
double readSortedPlain(const QString& path, const char* order, const std::vector<int>& positions) {
  QElapsedTimer clock;
  clock.start();
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* keys = nullptr;
  const QByteArray keySql = QByteArray("SELECT rowid FROM Items ORDER BY ") + order + ", rowid";
  sqlite3_prepare_v2(db, keySql.constData(), -1, &keys, nullptr);
  std::vector<sqlite3_int64> rowids;
  while (sqlite3_step(keys) == SQLITE_ROW) rowids.push_back(sqlite3_column_int64(keys, 0));
  sqlite3_finalize(keys);
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM Items WHERE rowid = ?", -1, &row, nullptr);
  qint64 checksum = 0;
  for (int p : positions) {
    sqlite3_bind_int64(row, 1, rowids[size_t(p)]);
    if (sqlite3_step(row) == SQLITE_ROW)
      for (int i = 0, n = sqlite3_column_count(row); i < n; ++i)
        checksum += sqlite3_column_type(row, i) == SQLITE_NULL ? 0 : 1;
    sqlite3_reset(row);
  }
  sqlite3_finalize(row);
  sqlite3_close(db);
  benchmark::DoNotOptimize(checksum);
  return double(clock.nsecsElapsed()) / 1e6;
}

// Opens the recordset of the file sorted by `order` and reads 1,000 rows in full at
// scattered positions.  Argument 0: a new connection for every run (nothing of the file
// in SQLite's cache); 1: one connection for all runs, as the program keeps its database
// open.  Counter "yardstick ms": the same work through the SQLite C API on a new
// connection, timed in the same run.
void ReadSorted(benchmark::State& state, const QString& path, const char* order) {
  std::mt19937 random(7);
  std::vector<int> positions;
  for (int i = 0; i < kReads; ++i) positions.push_back(int(random() % kRows));
  std::unique_ptr<Database> kept;
  if (state.range(0) == 1) kept = Database::open(path);
  const QString sql = QStringLiteral("SELECT * FROM Items ORDER BY ") + QString::fromLatin1(order);
  qint64 checksum = 0;
  double yardstick = 0;
  for (auto _ : state) {
    std::unique_ptr<Database> fresh;
    if (!kept) {
      state.PauseTiming();
      fresh = Database::open(path);
      state.ResumeTiming();
    }
    Database& db = kept ? *kept : *fresh;
    auto rs = db.openRecordset(sql);
    const int columns = int(rs->fields().size());
    for (int p : positions) {
      rs->setAbsolutePosition(p);
      for (int i = 0; i < columns; ++i) checksum += rs->value(i).isNull() ? 0 : 1;
    }
    state.PauseTiming();
    yardstick += readSortedPlain(path, order, positions);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(checksum);
  state.SetItemsProcessed(state.iterations() * kReads);
  state.counters["yardstick ms"] = yardstick / double(state.iterations());
}

void SortedRead(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/items.db";
  {
    auto db = Database::open(path, true);
    db->createTable("Items", itemsFields());
    addItems(*db, kRows);
  }
  ReadSorted(state, path, "Title");
}
BENCHMARK(SortedRead)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime()->Arg(0)->Arg(1);

// ---- the program's own listings table ---------------------------------------------

using lwbbench::PathOf;

// The shipped file brought to the full schema, without listings.
const QString& UpgradedFile() {
  static const QString path = [] {
    const QString file = PathOf(QStringLiteral("upgraded.db"));
    lwb::CreateShippedDatabase(file);
    lwb::State().AppDatabase = Database::open(file);
    lwb::UpgradeDatabase();
    lwb::State().AppDatabase.reset();
    return file;
  }();
  return path;
}

// A fresh copy of the upgraded file.
QString UpgradedCopy(const QString& name) {
  const QString path = PathOf(name);
  QFile::remove(path);
  QFile::copy(UpgradedFile(), path);
  return path;
}

// The fields that the import of a listing sets.
const char* const kImportedFields[] = {
    "SnapbuyPrice", "CategoryNumber", "CategoryNumber2", "Category", "Category2", "IPShippingXFee",
    "InsuranceCost", "ShippingCost", "FlatRate", "HandlingFee", "OddShaped", "PackageSize", "ShippingMethod",
    "WeightLbs", "WeightOz", "InsuranceOption", "Hilite", "Bold", "PayCondition", "FeaturedCategory",
    "IncludeGallery", "FeatureGallery", "Private", "Featured", "ListingType", "MinBid", "FundraAccepted",
    "FundraEmail", "Quantity", "Reserve", "ShortDescription", "ThemeName", "UseTBarImage", "Aux1Text20",
    "Aux2Text20", "Aux3Text20", "Aux4Text20", "Aux5Text20", "Aux1Text100", "Aux2Text100", "Aux3Text100",
    "Aux1Num", "Aux2Num", "Aux6Text20", "Aux7Text20", "Aux8Text20", "Aux9Text20", "Aux10Text20",
    "Aux11Text20", "Aux12Text20", "Aux1Boolean", "Aux2Boolean", "Aux3Boolean", "Aux4Boolean",
    "Aux5Boolean", "Aux6Boolean", "Aux7Boolean", "Aux8Boolean", "Aux9Boolean", "Aux10Boolean",
    "Aux11Boolean", "Aux12Boolean", "Aux13Boolean", "Aux14Boolean", "Aux15Boolean", "Aux16Boolean",
    "Aux17Boolean", "ImageLocation", "KivoID", "Active", "CurrentBidder", "LastPrice", "LastChecked",
    "DateAuctionStarted", "DateAuctionEnds", "Description", "UUID", "AuctionLength", "GiftServices",
    "GiftWrap", "ExpressShip", "ShipToRecipient", "ImmediatePay", "SubTitle"};

// 256 imported listings used in turn, with values of each field's type and size.
const Rows& importRows() {
  static const Rows rows = [] {
    QList<FieldDef> fields;
    auto db = Database::open(UpgradedFile());
    for (const char* name : kImportedFields) fields << db->field("Items", QString::fromLatin1(name))->def();
    return makeRows(fields, 11, 20, 41);
  }();
  return rows;
}

// The yardstick: one prepared INSERT of the same values, bound as the database layer
// stores them (flags -1/0, dates as text, texts as UTF-8 made beforehand), in one
// transaction.
void addThroughPlainInserts(const QString& path, int count) {
  const Rows& rows = importRows();
  sqlite3* db = nullptr;
  sqlite3_open(path.toUtf8().constData(), &db);
  QStringList columns, marks;
  for (const QString& name : rows.names) {
    columns << u'"' + name + u'"';
    marks << QStringLiteral("?");
  }
  const QByteArray sql =
      QStringLiteral("INSERT INTO Items (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')).toUtf8();
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
  // The texts as UTF-8, made once.
  std::vector<std::vector<QByteArray>> texts(256);
  for (size_t n = 0; n < 256; ++n)
    for (const QVariant& value : rows.values[n])
      texts[n].push_back(value.typeId() == QMetaType::QDateTime
                             ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
                             : value.toString().toUtf8());
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int n = 0; n < count; ++n) {
    const QVariantList& v = rows.values[size_t(n % 256)];
    for (int i = 0; i < int(v.size()); ++i) {
      switch (v[i].typeId()) {
        case QMetaType::Bool: sqlite3_bind_int(insert, i + 1, v[i].toBool() ? -1 : 0); break;
        case QMetaType::Int: sqlite3_bind_int(insert, i + 1, v[i].toInt()); break;
        case QMetaType::Double: sqlite3_bind_double(insert, i + 1, v[i].toDouble()); break;
        default: {
          const QByteArray& t = texts[size_t(n % 256)][size_t(i)];
          sqlite3_bind_text(insert, i + 1, t.constData(), int(t.size()), SQLITE_STATIC);
        }
      }
    }
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

void AddListings(benchmark::State& state) {
  importRows();
  double recordset = 0, yardstick = 0;
  for (auto _ : state) {
    {
      auto db = Database::open(UpgradedCopy(QStringLiteral("recordset.db")));
      QElapsedTimer clock;
      clock.start();
      addRows(*db, importRows(), kRows);
      const double seconds = double(clock.nsecsElapsed()) / 1e9;
      state.SetIterationTime(seconds);
      recordset += seconds;
    }
    const QString plain = UpgradedCopy(QStringLiteral("plain.db"));
    QElapsedTimer clock;
    clock.start();
    addThroughPlainInserts(plain, kRows);
    yardstick += double(clock.nsecsElapsed()) / 1e9;
  }
  const double rows = double(state.iterations()) * kRows;
  state.SetItemsProcessed(int64_t(rows));
  state.counters["yardstick rows/s"] = rows / yardstick;
  state.counters["ratio"] = yardstick / recordset;
}
BENCHMARK(AddListings)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void SortedListingRead(benchmark::State& state) {
  const QString path = PathOf(QStringLiteral("listings.db"));
  if (!QFile::exists(path)) {
    QFile::copy(UpgradedFile(), path);
    addThroughPlainInserts(path, kRows);
  }
  ReadSorted(state, path, "ShortDescription");
}
BENCHMARK(SortedListingRead)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime()->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) { return lwbbench::RunBenchmarks(argc, argv); }
