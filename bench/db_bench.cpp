// Database layer speed on a listings table of the real shape (an ID counter and 40
// fields: texts, a description of about 1 KB, money amounts, flags, dates):
//   AddItems      100,000 rows added through a recordset in one transaction;
//   SortedRead    a recordset "SELECT * FROM Items ORDER BY Title" over 100,000 rows
//                 opened, then 1,000 rows read (every field) at scattered positions;
//                 on a new connection (/0) and on one kept open (/1).
// bench/db_shell_yardstick.py times the same two jobs in the sqlite3 shell.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <random>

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

const Rows& sampleRows() {
  static const Rows rows = [] {
    Rows r;
    const QList<FieldDef> fields = itemsFields();
    for (int i = 1; i < fields.size(); ++i) r.names << fields[i].name;
    std::mt19937 random(42);
    auto text = [&](int length) {
      QString s;
      for (int i = 0; i < length; ++i) s += QChar(char16_t(u'a' + random() % 26));
      return s;
    };
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0));
    for (int n = 0; n < 256; ++n) {
      QVariantList v;
      for (int i = 1; i < fields.size(); ++i) {
        switch (fields[i].type) {
          case JetType::Text: v << text(50 + int(random() % 31)); break;
          case JetType::Memo: v << text(1024); break;
          case JetType::Double: v << double(random() % 100000) / 100; break;
          case JetType::Boolean: v << bool(random() % 2); break;
          case JetType::DateTime: v << start.addSecs(qint64(random() % 10000000)); break;
          default: v << int(random() % 10); break;
        }
      }
      r.values.push_back(v);
    }
    return r;
  }();
  return rows;
}

void addItems(Database& db, int count) {
  const Rows& rows = sampleRows();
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

void SortedRead(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/items.db";
  {
    auto db = Database::open(path, true);
    db->createTable("Items", itemsFields());
    addItems(*db, kRows);
  }
  std::mt19937 random(7);
  std::vector<int> positions;
  for (int i = 0; i < kReads; ++i) positions.push_back(int(random() % kRows));
  // Argument 0: a new connection for every run (nothing of the file in SQLite's cache);
  // 1: one connection for all runs, as the program keeps its database open.
  std::unique_ptr<Database> kept;
  if (state.range(0) == 1) kept = Database::open(path);
  qint64 checksum = 0;
  for (auto _ : state) {
    std::unique_ptr<Database> fresh;
    if (!kept) {
      state.PauseTiming();
      fresh = Database::open(path);
      state.ResumeTiming();
    }
    Database& db = kept ? *kept : *fresh;
    auto rs = db.openRecordset("SELECT * FROM Items ORDER BY Title");
    const int columns = int(rs->fields().size());
    for (int p : positions) {
      rs->setAbsolutePosition(p);
      for (int i = 0; i < columns; ++i) checksum += rs->value(i).isNull() ? 0 : 1;
    }
  }
  benchmark::DoNotOptimize(checksum);
  state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(SortedRead)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime()->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
