// The main window over LWB_BENCH_LISTINGS listings (100,000 unless set; titles, a
// description of about 500 characters, categories, item numbers, prices, dates, flags),
// on the offscreen platform:
//   OpenAllListings   the all-listings view opened and its first screen of the grid
//                     painted (target under 300 ms);
//   OpenSortedView    the listings sorted by title, descending and ascending in turn,
//                     through the sort box and its Sort button, and the first screen
//                     painted (target under 300 ms at 1,000,000 listings);
//   ScrollPages       the grid scrolled from top to bottom a page at a time, each page
//                     painted: the slowest page (target under 20 ms), the mean, the
//                     median and the 99th percentile;
//   peak_rss_mb       the process's peak memory with the listings open (target under
//                     200 MB), reported with ScrollPages;
//   FindText          Find of a title text that only a listing near the end holds
//                     (target under 100 ms);
//   FindAgain         Find Again to the next listing of a text many listings hold
//                     (target under 100 ms);
//   ExportAll         all rows with every column written to a CSV file (target under
//                     3 s);
//   Delete10000       10,000 selected listings deleted and the listings reopened
//                     (target under 2 s); it runs last, once.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "bench_support.h"
#include "core/forms.h"
#include "core/state.h"
#include "core/strings.h"
#include "mainwindow/frmexportmultiview.h"
#include "mainwindow/frmfind.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/listingsgrid.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace {

lwb::frmItems* window = nullptr;

void OpenAllListings(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    window->mnuAll_Click();
    window->SSDBGridMV->viewport()->repaint();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["rows"] = window->SSDBGridMV->Rows();
}
BENCHMARK(OpenAllListings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void OpenSortedView(benchmark::State& state) {
  const int title = window->cmbSortOrder->findText(lwb::LoadResString(1002));
  bool ascending = false;
  for (auto _ : state) {
    window->cmbSortOrder->setCurrentIndex(title);
    window->ctPushAscDes->setChecked(ascending);
    QElapsedTimer timer;
    timer.start();
    window->cmdSort_Click();
    window->SSDBGridMV->viewport()->repaint();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    ascending = !ascending;
  }
  state.counters["rows"] = window->SSDBGridMV->Rows();
  // Back to the order the other benchmarks expect.
  window->cmbSortOrder->setCurrentIndex(window->cmbSortOrder->findText(QStringLiteral("ID")));
  window->ctPushAscDes->setChecked(true);
  window->cmdSort_Click();
}
BENCHMARK(OpenSortedView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

void ScrollPages(benchmark::State& state) {
  lwb::ListingsGrid* grid = window->SSDBGridMV;
  QScrollBar* bar = grid->verticalScrollBar();
  for (auto _ : state) {
    qint64 total = 0;
    std::vector<qint64> times;
    for (int value = 0;; value += bar->pageStep()) {
      QElapsedTimer timer;
      timer.start();
      bar->setValue(value);
      grid->viewport()->repaint();
      const qint64 elapsed = timer.nsecsElapsed();
      times.push_back(elapsed);
      total += elapsed;
      if (value >= bar->maximum()) break;
    }
    std::sort(times.begin(), times.end());
    const auto share = [&](double q) { return double(times[size_t(q * double(times.size() - 1))]) / 1e6; };
    state.SetIterationTime(double(total) / 1e9);
    state.counters["pages"] = double(times.size());
    state.counters["slowest_page_ms"] = double(times.back()) / 1e6;
    state.counters["mean_page_ms"] = double(total) / 1e6 / double(times.size());
    state.counters["p50_page_ms"] = share(0.5);
    state.counters["p99_page_ms"] = share(0.99);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024;
}
BENCHMARK(ScrollPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Runs Find with the find window's description box filled in.
void findDescription(const QString& text) {
  QTimer::singleShot(0, [text] {
    lwb::frmFind& find = lwb::Form<lwb::frmFind>();
    find.txtDescription->setText(text);
    find.cmdTextFind->click();
  });
  window->mnuFind_Click();
}

void FindText(benchmark::State& state) {
  window->mnuFirst_Click();
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    findDescription(QStringLiteral("lot number 99990,"));
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["position"] = window->txtCurItem->text().toDouble();
}
BENCHMARK(FindText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void FindAgain(benchmark::State& state) {
  findDescription(QStringLiteral("lot number 7"));
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    window->mnuFindAgain_Click();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["position"] = window->txtCurItem->text().toDouble();
}
BENCHMARK(FindAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void ExportAll(benchmark::State& state) {
  const QString path = QDir::tempPath() + QStringLiteral("/lwbasic_export_bench.csv");
  for (auto _ : state) {
    QElapsedTimer timer;
    QTimer::singleShot(0, [&] {
      lwb::frmExportMultiview& e = lwb::Form<lwb::frmExportMultiview>();
      e.optExportAll->setChecked(true);
      e.chkColHeaders->setChecked(true);
      e.chkIncludeHidden->setChecked(true);
      e.txtExportFile->setText(path);
      timer.start();
      e.cmdExport->click();
      state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    });
    window->Toolbar3_ButtonClick(window->Toolbar3Button(QStringLiteral("ExportMultiview")));
  }
  state.counters["file_mb"] = double(QFileInfo(path).size()) / 1e6;
  QFile::remove(path);
}
BENCHMARK(ExportAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void Delete10000(benchmark::State& state) {
  for (auto _ : state) {
    lwb::ListingsGrid* grid = window->SSDBGridMV;
    window->mnuAll_Click();
    grid->clearRowSelection();
    for (int row = 1000; row < 11000; ++row) grid->selectBookmark(grid->bookmarkAt(row));
    lwb::DialogService::instance().queueAnswer(lwb::vbOK);
    QElapsedTimer timer;
    timer.start();
    window->mnuDelete_Click();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["rows_left"] = window->SSDBGridMV->Rows();
}
BENCHMARK(Delete10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return lwbbench::RunBenchmarks(argc, argv, [] {
    lwb::SharedState& s = lwb::State();
    lwbbench::MakeProgramDatabase();
    lwbbench::FillListings(*s.AppDatabase, lwbbench::BenchListings());
    // The program opens its database anew at every start.
    s.AppDatabase = lwb::Database::open(s.DatabasePath);
    s.ItemsRecordset = s.AppDatabase->openRecordset(QStringLiteral("Items"));

    QElapsedTimer load;
    load.start();
    window = &lwb::Form<lwb::frmItems>();
    window->Form_Load();
    window->resize(1200, 800);
    window->show();
    window->SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    std::printf("Start-up of the main window (Form_Load and first showing): %.0f ms\n", double(load.elapsed()));
  });
}
