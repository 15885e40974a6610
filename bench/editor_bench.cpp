// The listing editor in the main window over a listings table (titles, a description of
// about 500 characters, categories, prices, dates, flags, item specifics and catalogue
// data) of LWB_BENCH_LISTINGS listings (100,000 when unset), on the offscreen platform,
// the Details tab shown:
//   MoveNext/1      the seller edits the title and moves to the next listing (SaveRecord
//                   of the edit, the move, ReadRecord of the next listing), through the
//                   first 1,000: the mean move (target under 10 ms) and the slowest;
//   MoveNext/0      the same moves without an edit (SaveRecord finds nothing to write);
//   CommitYardstick one UPDATE of the title per listing for 1,000 listings, each its own
//                   transaction, through the SQLite C API on the same file: the floor that
//                   a durable save of an edit stands on (the journal written, synced and
//                   removed per commit);
//   DuplicateAll    1,000 listings selected in the grid and duplicated, with the view
//                   reopened on the copies and the copies selected (target under 1 s).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>

#include "bench_support.h"
#include "core/forms.h"
#include "core/state.h"
#include "editor/listingeditor.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/listingsgrid.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace {

const int kListings = lwbbench::BenchListings();
// Listings moved through, saved and duplicated.
constexpr int kMoves = 1000;

void fillListings(lwb::Database& db) {
  const QString description = QString(QStringLiteral("A fine item in very good condition. ")).repeated(14);
  db.beginTrans();
  const QString sql = QStringLiteral(
      "INSERT INTO Items (ShortDescription, Description, Category, CategoryNumber, MinBid, Reserve, SnapbuyPrice, "
      "ShippingCost, InsuranceCost, Active, ListingType, Quantity, AuctionLength, StoreCategory, KPStatusID, "
      "[Group], PayCondition, FlatRate, Bold, ImageLocation, CounterStyle, Picture1Path, Picture4Path, XMLBlob, "
      "XMLData, SubTitle) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (int i = 0; i < kListings; ++i) {
    db.execute(sql, {QStringLiteral("Vintage postcard lot number %1, mixed subjects").arg(i), description,
                     QStringLiteral("Collectibles:Postcards:Topographical"), 1000 + i % 500, 1.0 + i % 50,
                     10.0 + i % 30, 25.0, 3.5, 1.25, -1, i % 10 ? 1 : 9, 1, QStringLiteral("7"), 1 + i % 6, 10,
                     QStringLiteral("Group %1").arg(i % 20), i % 2 ? -1 : 0, i % 3 ? -1 : 0, i % 5 ? 0 : -1,
                     QStringLiteral("Left"), QStringLiteral("Green LED on Black"),
                     QStringLiteral("/pictures/postcard%1.jpg").arg(i), QStringLiteral(" "),
                     QStringLiteral("<SelectedAttributes><Attribute id=\"1\"/></SelectedAttributes>"),
                     QStringLiteral("<HVSW><ProdID>%1</ProdID></HVSW>").arg(i), QStringLiteral("Real photo")});
  }
  db.commitTrans();
}

lwb::frmItems* window = nullptr;

void MoveNext(benchmark::State& state) {
  for (auto _ : state) {
    window->mnuFirst_Click();
    qint64 slowest = 0, total = 0;
    int moves = 0;
    for (int i = 1; i < kMoves; ++i) {
      if (state.range(0)) window->editor->txtShortDescription->setText(QStringLiteral("Edited title %1").arg(i));
      QElapsedTimer timer;
      timer.start();
      window->mnuNext_Click();
      const qint64 elapsed = timer.nsecsElapsed();
      slowest = std::max(slowest, elapsed);
      total += elapsed;
      ++moves;
    }
    state.SetIterationTime(double(total) / 1e9);
    state.counters["moves"] = moves;
    state.counters["mean_move_ms"] = double(total) / 1e6 / moves;
    state.counters["slowest_move_ms"] = double(slowest) / 1e6;
  }
}
BENCHMARK(MoveNext)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void CommitYardstick(benchmark::State& state) {
  sqlite3* db = lwb::State().AppDatabase->handle();
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "UPDATE Items SET ShortDescription = ? WHERE ID = ?", -1, &update, nullptr);
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    for (int id = 1; id < kMoves; ++id) {
      const QByteArray title = QStringLiteral("Yardstick title %1").arg(id).toUtf8();
      sqlite3_bind_text(update, 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(update, 2, id + 1);
      sqlite3_step(update);
      sqlite3_reset(update);
    }
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    state.counters["mean_commit_ms"] = double(timer.nsecsElapsed()) / 1e6 / (kMoves - 1);
  }
  sqlite3_finalize(update);
}
BENCHMARK(CommitYardstick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void DuplicateAll(benchmark::State& state) {
  for (auto _ : state) {
    window->mnuAll_Click();
    window->SSDBGridMV->clearRowSelection();
    QList<qint64> chosen;
    for (int row = 0; row < kMoves && row < window->SSDBGridMV->Rows(); ++row)
      chosen << window->SSDBGridMV->bookmarkAt(row);
    window->SSDBGridMV->selectBookmarks(chosen);
    const int before = lwb::State().AppDatabase->scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt();
    QElapsedTimer timer;
    timer.start();
    window->mnuDupAuc_Click();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    state.counters["copies"] =
        lwb::State().AppDatabase->scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt() - before;
  }
}
BENCHMARK(DuplicateAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return lwbbench::RunBenchmarks(argc, argv, [] {
    lwb::SharedState& s = lwb::State();
    lwbbench::MakeProgramDatabase();
    fillListings(*s.AppDatabase);
    s.AppDatabase = lwb::Database::open(s.DatabasePath);
    s.ItemsRecordset = s.AppDatabase->openRecordset(QStringLiteral("Items"));

    window = &lwb::Form<lwb::frmItems>();
    window->Form_Load();
    window->resize(1200, 800);
    window->show();
    window->SSTab1->setCurrentIndex(1);
    QCoreApplication::processEvents();
  });
}
