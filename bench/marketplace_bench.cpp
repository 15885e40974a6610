// Reading seller-list answers: one page of 200 listings in the shape GetSellerList
// returns, taken through the client's answer handling (clean-up, parse, outcome) and read
// listing by listing as the refresh of all listings reads it.
// Target: at least 20 pages a second on one core.
// Yardstick: the same page only parsed into a document, the floor of reading it (on this
// shared machine the speed of a core varies from hour to hour; compare within one run).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include "marketplace/callapi.h"
#include "platform/xml.h"

namespace {

QByteArray sellerListPage(int items, bool controlCharacter) {
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Kivo>\n  <KivoTime>2024-07-01 18:30:00</KivoTime>\n"
                   "  <SellerList>\n    <Count>" + QByteArray::number(items) + "</Count>\n"
                   "    <HasMoreItems>1</HasMoreItems>\n    <Items>\n";
  for (int i = 0; i < items; ++i) {
    const QByteArray n = QByteArray::number(i);
    xml += "      <Item>\n        <Id>1100000" + n + "</Id>\n"
           "        <Title>Brass compass number " + n + " &amp; its 1920's case</Title>\n"
           "        <SubtitleText>Works well, points north?</SubtitleText>\n"
           "        <Type>" + QByteArray(i % 3 == 0 ? "7" : "1") + "</Type>\n"
           "        <BidCount>" + QByteArray::number(i % 4) + "</BidCount>\n"
           "        <HighBidderEmail>bidder" + n + "@example.com</HighBidderEmail>\n"
           "        <HighBidderUserId>bidder" + n + "</HighBidderUserId>\n"
           "        <StartTime>2024-06-24 18:30:00</StartTime>\n        <EndTime>2024-07-01 18:30:00</EndTime>\n"
           "        <CurrentPrice>" + QByteArray::number(10 + i) + ".50</CurrentPrice>\n"
           "        <QuantitySold>" + QByteArray::number(i % 2) + "</QuantitySold>\n"
           "        <TimeLeft><Days>0</Days><Hours>" + QByteArray::number(i % 24) +
           "</Hours><Minutes>0</Minutes><Seconds>0</Seconds></TimeLeft>\n"
           "        <Description><![CDATA[<!-- Begin Description -->\n" + QByteArray(900, 'd') +
           (controlCharacter && i == items / 2 ? "\xc2\x85" : "") + "\n<!-- End Description -->]]></Description>\n"
           "      </Item>\n";
  }
  xml += "    </Items>\n  </SellerList>\n</Kivo>\n";
  return xml;
}

// What the refresh of all listings reads of a page and of each of its listings.
qint64 readPage(const lwb::XmlDocument& doc) {
  qint64 total = doc.selectSingleNode(QStringLiteral("Kivo/KivoTime")).text().size() +
                 doc.selectSingleNode(QStringLiteral("Kivo/SellerList/Count")).text().toInt() +
                 doc.selectSingleNode(QStringLiteral("Kivo/SellerList/HasMoreItems")).text().size();
  for (const lwb::XmlNode& item : doc.selectNodes(QStringLiteral("//Item")))
    for (const char* path : {"Id", "Type", "BidCount", "HighBidderEmail", "HighBidderUserId", "EndTime",
                             "CurrentPrice", "TimeLeft/Days", "TimeLeft/Hours", "TimeLeft/Minutes",
                             "TimeLeft/Seconds", "QuantitySold"})
      total += item.selectSingleNode(QLatin1String(path)).text().size();
  return total;
}

void run(benchmark::State& state, bool controlCharacter) {
  lwb::HttpResponse response;
  response.status = 200;
  response.body = sellerListPage(200, controlCharacter);
  for (auto _ : state) {
    const lwb::ApiAnswer answer = lwb::ReadApiAnswer(QStringLiteral("GetSellerList"), response);
    if (!answer.document || answer.errNumber != 0) {
      state.SkipWithError("the page was not read");
      break;
    }
    benchmark::DoNotOptimize(readPage(*answer.document));
  }
  state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["page KB"] = double(response.body.size()) / 1024;
}

void BM_SellerListPage(benchmark::State& state) { run(state, false); }
// A listing text with a control character: the answer is cleaned and parsed a second time.
void BM_SellerListPageWithControlCharacter(benchmark::State& state) { run(state, true); }

void BM_SellerListParseYardstick(benchmark::State& state) {
  const QByteArray page = sellerListPage(200, false);
  for (auto _ : state) {
    lwb::XmlDocument doc;
    if (!doc.loadXml(page)) {
      state.SkipWithError("the page was not parsed");
      break;
    }
  }
  state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SellerListPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SellerListParseYardstick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SellerListPageWithControlCharacter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
