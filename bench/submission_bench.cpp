// Speed of the listing submission:
//   CheckSelection  the check over 10,000 chosen listings that all pass (the rows read,
//                   every rule applied).  Target: under 1 s.
//   SubmitAll       Submit All in the queue window over 200 listings against the
//                   (loopback, instantly answering) fake marketplace: for each listing the
//                   editor moved to it, the request built, sent and its answer written
//                   into the listing.  Target: under 50 ms per listing (the counter
//                   "per_listing_ms"; it includes the loopback round trip).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <atomic>

#include "bench_support.h"
#include "core/forms.h"
#include "core/state.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "description/themerecord.h"
#include "editor/listingeditor.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "specifics/categories.h"
#include "submission/frmpreview.h"
#include "submission/queuedata.h"
#include "submission/submitcheck.h"
#include "support/fake_marketplace.h"

namespace {

using lwb::State;

// The submission check and the queue window's Submit All are timed on one database, opened once in
// main's set-up and shared through State(). OpenDatabase stores the theme and the category that
// the listings of AddListings name. Each benchmark empties Items and adds its own listings, whose
// IDs then go to the check or into the queue. The last function given in main unloads the window
// and closes the database.
constexpr int kChecked = 10000;
constexpr int kSubmitted = 200;

void OpenDatabase() {
  QDir().mkpath(lwbbench::PathOf(QStringLiteral("home")));
  State().DatabasePath = lwbbench::PathOf(QStringLiteral("home/lwbasic.db"));
  lwb::CreateShippedDatabase(State().DatabasePath);
  State().AppDatabase = lwb::Database::open(State().DatabasePath);
  lwb::UpgradeDatabase();
  lwb::Database& db = *State().AppDatabase;
  db.execute(QStringLiteral("INSERT INTO Themes (Name, ThemeBlob) VALUES (?, ?)"),
             {QStringLiteral("Default"),
              lwb::EncodeThemeRecord(lwb::NewThemeRecord(QStringLiteral("Default")), lwb::ThemeFlagStyle::Fresh)});
  if (!db.tableExists(QStringLiteral("Categories"))) lwb::CreateCategoriesTable(db);
  db.execute(QStringLiteral("INSERT INTO Categories (CatName, CatNumber, Parent, AttributeIndex) VALUES ('Lamps', 1234, 0, 0)"));
}

// Listings that pass the check; their IDs.
QList<qint64> AddListings(int count) {
  lwb::Database& db = *State().AppDatabase;
  QList<qint64> ids;
  db.beginTrans();
  for (int i = 0; i < count; ++i) {
    // The UUID is the row's index in hexadecimal, padded to 32 digits: 255 gives 30 zeros and ff.
    // It is unique within one call only, so the callers delete the old rows first.
    db.execute(QStringLiteral("INSERT INTO Items (ShortDescription, Description, ThemeName, CategoryNumber, Category, "
                              "ListingType, Quantity, AuctionLength, MinBid, UUID) "
                              "VALUES (?, ?, 'Default', 1234, 'Lamps', 1, 1, '7', 9.5, ?)"),
               {QStringLiteral("Brass lamp %1").arg(i), QStringLiteral("A brass lamp in good order, number %1.").arg(i),
                QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'))});
    ids << db.lastInsertId();
  }
  db.commitTrans();
  return ids;
}

void CheckSelection(benchmark::State& state) {
  State().AppDatabase->execute(QStringLiteral("DELETE FROM Items"));
  // Made outside the loop, so the inserts are not timed.
  const QList<qint64> ids = AddListings(kChecked);
  for (auto _ : state) {
    const lwb::CheckRun run = lwb::RunSubmissionCheck(ids, false);
    if (run.passed.size() != kChecked) state.SkipWithError("listings did not pass");
  }
}

void SubmitAll(benchmark::State& state) {
  lwbtest::FakeMarketplace market;
  market.connectProgram();
  // Runs on through all passes, so the item numbers stay different: 110001 to 110200, then 110201
  // to 110400. Atomic, so that the handler may run on another thread than the comparison below.
  std::atomic<int> listed{0};
  market.on("AddItem", [&](const lwbtest::FakeMarketplace::Call&) {
    return lwbtest::FakeMarketplace::Answer::xml(lwbtest::FakeMarketplace::listedXml(std::to_string(110000 + ++listed)));
  });
  market.answer("VerifyAddItem", lwbtest::FakeMarketplace::feesXml({{"InsertionFee", "0.30"}}));
  State().KpsServiceUrl = market.pictureServiceUrl();
  lwb::ListingEditor editor;
  double perListing = 0;
  for (auto _ : state) {
    state.PauseTiming();
    State().AppDatabase->execute(QStringLiteral("DELETE FROM Items"));
    const QList<qint64> ids = AddListings(kSubmitted);
    // Opened after the rows were replaced, and in the same order by ID as the queue, so that both
    // describe the new listings.
    State().ItemsRecordset = State().AppDatabase->openRecordset(QStringLiteral("SELECT * FROM Items ORDER BY ID"));
    // Each pass gets a new window, with nothing left from the queue of the pass before.
    lwb::Unload<lwb::frmPreview>();
    lwb::frmPreview& queue = lwb::Form<lwb::frmPreview>();
    queue.Form_Load();
    queue.datPreview->setQueue(ids, QStringLiteral("ORDER BY ID"));
    queue.datPreview->refresh();
    queue.txtRecordCount->setText(QString::number(queue.datPreview->recordCount()));
    queue.show();
    // Lets the work of showing the window finish before the clock starts.
    QCoreApplication::processEvents();
    const int before = listed;
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    // The handler has to return only when the last listing is answered, since the time and the
    // count are read straight after it.
    queue.cmdYesToAll_Click();
    // Whole milliseconds over 200 listings: 3,000 ms gives 15. Each pass overwrites the value, so
    // the counter shows the last one.
    perListing = double(clock.elapsed()) / kSubmitted;
    state.PauseTiming();
    // The difference is taken because the count is not reset: the second pass goes from 200 to
    // 400.
    if (listed - before != kSubmitted) state.SkipWithError("not every listing was submitted");
    lwb::Unload<lwb::frmPreview>();
    state.ResumeTiming();
  }
  state.counters["per_listing_ms"] = perListing;
  // Closed here, before main's last function closes the database it reads from.
  State().ItemsRecordset.reset();
}

}  // namespace

BENCHMARK(CheckSelection)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SubmitAll)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  return lwbbench::RunBenchmarks(
      argc, argv,
      [] {
        State().CurrentSiteId = QStringLiteral("0");
        State().CurrentCurrencyId = QStringLiteral("1");
        State().ApiUserId = QStringLiteral("seller-one");
        State().ApiPassword = QStringLiteral("secret");
        State().SellerUserId = QStringLiteral("seller-one");
        State().ImageBaseUrl = QStringLiteral("https://pictures.example/seller");
        State().ListingPaymentIndexes = QStringLiteral(",0,1,2,");
        State().ViewSql = QStringLiteral("SELECT * FROM Items ORDER BY ID");
        lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("Location"),
                         QStringLiteral("Springfield"));
        OpenDatabase();
      },
      [] {
        // The window goes first, then the deletions still posted are carried out, so that nothing
        // of it is left when the database closes.
        lwb::Unload<lwb::frmPreview>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        State().AppDatabase.reset();
      });
}
