// Speed of the follow-up work:
//   RefreshAll  Refresh All for a seller with 10,000 listings (1,000 of them store items
//               with a sale, each asked for its first buyer) over the (loopback) fake
//               marketplace, 50 pages of 200, then the checkout refresh of the 2,000
//               sales that followed (10 pages).  Target: under 15 s in all, and no pause
//               of the event loop over 200 ms (the counter "longest_pause_ms": the longest
//               gap between two turns of a 10 ms timer while it runs).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTimer>

#include "bench_support.h"
#include "core/state.h"
#include "followup/refreshall.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "support/fake_marketplace.h"
#include "support/fake_seller.h"

namespace {

using lwb::State;

constexpr int kListings = 10000;
constexpr int kStoreItems = 1000;
constexpr int kOtherSales = 1000;

// The seller's listings, all ending within the next days, and their rows here.
void MakeSeller(lwbtest::FakeSeller& seller) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  seller.now = now;
  lwb::Database& db = *State().AppDatabase;
  db.beginTrans();
  for (int i = 0; i < kListings; ++i) {
    lwbtest::FakeListing l;
    l.id = std::to_string(150000000000LL + i);
    l.start = now.addDays(-2);
    l.end = now.addSecs(60 * (i + 1));
    if (i < kStoreItems + kOtherSales) {
      lwbtest::FakeSale sale;
      sale.id = "S" + std::to_string(i);
      sale.modified = now.addSecs(-3600 + i);
      sale.statusIs = "2";
      sale.paymentMethod = i % 2 ? "1" : "5";
      l.type = i < kStoreItems ? "7" : "9";
      l.quantitySold = 1;
      l.sales = {sale};
    }
    seller.listings.push_back(l);
    db.execute(QStringLiteral("INSERT INTO Items (KivoID, ShortDescription, ListingType, DateAuctionStarted) "
                              "VALUES (?, ?, ?, ?)"),
               {QString::fromStdString(l.id), QStringLiteral("Listing %1").arg(i), QString::fromStdString(l.type).toInt(),
                QDateTime::currentDateTime().addDays(-2)});
  }
  db.commitTrans();
}

void RefreshAll(benchmark::State& state) {
  lwbtest::FakeMarketplace market;
  market.connectProgram();
  lwbtest::FakeSeller seller;
  MakeSeller(seller);
  seller.serve(market);
  // The longest gap between two turns of the event loop.
  QElapsedTimer sinceTurn;
  qint64 longestPause = 0;
  QTimer turns;
  turns.setInterval(10);
  QObject::connect(&turns, &QTimer::timeout, [&] {
    longestPause = std::max(longestPause, sinceTurn.restart());
  });
  int sellerLists = 0, sellerTransactions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Every run starts from the same marks.
    State().AppDatabase->execute(QStringLiteral("UPDATE Settings SET SettingValue = '2001-01-01 00:00:00' "
                                                "WHERE SettingName = 'DateLastGetSellerList'"));
    State().LastSellerTransactionDate = QDateTime::currentDateTime().addDays(-3);
    const size_t callsBefore = market.calls().size();
    longestPause = 0;
    sinceTurn.start();
    turns.start();
    state.ResumeTiming();
    qint32 pastDays = 7;
    lwb::RefreshAll(pastDays, false);
    state.PauseTiming();
    turns.stop();
    const std::vector<lwbtest::FakeMarketplace::Call> calls = market.calls();
    sellerLists = sellerTransactions = 0;
    for (size_t i = callsBefore; i < calls.size(); ++i) {
      sellerLists += calls[i].name == "GetSellerList";
      sellerTransactions += calls[i].name == "GetSellerTransactions";
    }
    state.ResumeTiming();
  }
  const int sold = State().AppDatabase->scalar(QStringLiteral("SELECT COUNT(*) FROM Items WHERE TransactionID LIKE 'S%'")).toInt();
  if (sellerLists != kListings / 200 || sold != kStoreItems + kOtherSales || !seller.refusals().empty())
    state.SkipWithError("the refresh did not read every page and sale");
  state.counters["seller_list_pages"] = sellerLists;
  state.counters["checkout_pages"] = sellerTransactions;
  state.counters["longest_pause_ms"] = double(longestPause);
}

}  // namespace

BENCHMARK(RefreshAll)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
  return lwbbench::RunBenchmarks(argc, argv, [] {
    lwb::SharedState& s = State();
    s.CurrentSiteId = QStringLiteral("0");
    s.ApiUserId = s.SellerUserId = QStringLiteral("seller-one");
    s.ApiPassword = QStringLiteral("secret");
    for (const char* key : {"SubscribedUserid", "SubscribedPassword"})
      lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QString::fromLatin1(key),
                       QByteArrayView(key) == "SubscribedUserid" ? s.ApiUserId : s.ApiPassword);
    lwbbench::MakeProgramDatabase();
  });
}
