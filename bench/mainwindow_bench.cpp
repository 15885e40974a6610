// The main window over LWB_BENCH_LISTINGS listings (100,000 unless set; titles, a
// description of about 500 characters, categories, item numbers, prices, dates, flags),
// on the offscreen platform:
//   OpenAllListings   the all-listings view opened and its first screen of the grid
//                     painted (target under 300 ms);
//   FirstSortedView   the first sort by title: the title's index made (once for a
//                     database) and the sorted listings shown as below;
//   OpenSortedView    the listings sorted by title, descending and ascending in turn,
//                     through the sort box and its Sort button, and the first screen
//                     painted (target under 300 ms at 1,000,000 listings);
//   ScrollPages       the grid scrolled from top to bottom a page at a time, each page
//                     painted: the slowest page (target under 20 ms), the mean, the
//                     median and the 99th percentile; in this thread's CPU time too (what
//                     the page cost without waits; target under 20 ms for every page): the
//                     slowest, the first row of the slowest, the 99th and 99.9th
//                     percentiles and how many pages took over 20 ms.  On a busy machine
//                     a page's CPU time also grows by what the processor lost to others
//                     (a shared core, a virtual machine's stolen time): a page that cost
//                     more by its own work does so again in every run, at the same row;
//   peak_rss_mb       the process's peak memory with the listings open (target under
//                     200 MB), reported with ScrollPages;
//   FindText          Find of a title text that only a listing near the end holds, from
//                     the first listing (target under 100 ms);
//   FindAgain         Find Again to the next listing of a text many listings hold, the
//                     next match near (target under 20 ms);
//   FindAgainFar      Find Again from the first listing to the one listing near the end
//                     that holds the text (target: no worse than FindScanYardstick);
//   FindScanYardstick one pass of the text's LIKE over the whole table through the
//                     SQLite C API: what one scan costs;
//   ExportAll         all rows with every column written to a CSV file (target at least
//                     100,000 rows/s, peak memory unchanged by the export);
//   ExportYardstick   every row of the table (every field, in key order) read through the
//                     SQLite C API and written as quoted texts to a CSV file: the floor of
//                     an export;
//   Reselect/0        a layout change with every row selected: the selection made again
//                     (target under 200 ms at 100,000 rows);
//   Reselect/1        the same with every other row selected (one range per row);
//   ReselectYardstick the same layout change without a selection;
//   Delete10000       10,000 listings selected (as the seller selects them, a range) and
//                     deleted and the listings reopened (target under 2 s); it runs last,
//                     once.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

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
#include <string>
#include <string_view>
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

const int kListings = lwbbench::BenchListings();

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

// Sorts by title, ascending or not, and paints the first screen: the time it took.
double sortByTitle(bool ascending) {
  window->cmbSortOrder->setCurrentIndex(window->cmbSortOrder->findText(lwb::LoadResString(1002)));
  window->ctPushAscDes->setChecked(ascending);
  QElapsedTimer timer;
  timer.start();
  window->cmdSort_Click();
  window->SSDBGridMV->viewport()->repaint();
  return double(timer.nsecsElapsed()) / 1e9;
}

// Back to the order the other benchmarks expect.
void sortById() {
  window->cmbSortOrder->setCurrentIndex(window->cmbSortOrder->findText(QStringLiteral("ID")));
  window->ctPushAscDes->setChecked(true);
  window->cmdSort_Click();
}

void FirstSortedView(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(sortByTitle(true));
  state.counters["rows"] = window->SSDBGridMV->Rows();
  sortById();
}
BENCHMARK(FirstSortedView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void OpenSortedView(benchmark::State& state) {
  bool ascending = false;
  for (auto _ : state) {
    state.SetIterationTime(sortByTitle(ascending));
    ascending = !ascending;
  }
  state.counters["rows"] = window->SSDBGridMV->Rows();
  sortById();
}
BENCHMARK(OpenSortedView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// The CPU time this thread has used: on a busy machine a page's wall time also holds the
// time other processes had the processor.
qint64 threadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void ScrollPages(benchmark::State& state) {
  lwb::ListingsGrid* grid = window->SSDBGridMV;
  QScrollBar* bar = grid->verticalScrollBar();
  for (auto _ : state) {
    qint64 total = 0;
    std::vector<qint64> times, cpuTimes;
    int slowestCpuAt = 0;   // the first row of the page that took the most CPU time
    qint64 slowestCpu = -1;
    for (int value = 0;; value += bar->pageStep()) {
      QElapsedTimer timer;
      const qint64 cpuBefore = threadCpuNs();
      timer.start();
      bar->setValue(value);
      grid->viewport()->repaint();
      const qint64 elapsed = timer.nsecsElapsed();
      cpuTimes.push_back(threadCpuNs() - cpuBefore);
      if (cpuTimes.back() > slowestCpu) {
        slowestCpu = cpuTimes.back();
        slowestCpuAt = value;
      }
      times.push_back(elapsed);
      total += elapsed;
      if (value >= bar->maximum()) break;
    }
    const qint64 over20 = std::count_if(cpuTimes.begin(), cpuTimes.end(), [](qint64 ns) { return ns > 20000000; });
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    const auto share = [&](double q) { return double(times[size_t(q * double(times.size() - 1))]) / 1e6; };
    const auto cpuShare = [&](double q) { return double(cpuTimes[size_t(q * double(cpuTimes.size() - 1))]) / 1e6; };
    state.counters["slowest_page_cpu_ms"] = double(cpuTimes.back()) / 1e6;
    state.counters["slowest_page_cpu_row"] = slowestCpuAt;
    state.counters["p99_page_cpu_ms"] = cpuShare(0.99);
    state.counters["p999_page_cpu_ms"] = cpuShare(0.999);
    state.counters["pages_over_20ms_cpu"] = double(over20);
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
    findDescription(QStringLiteral("lot number %1,").arg(kListings - 10));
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

// The request of a search for this text in the titles and descriptions.
lwb::FindCriteria findingText(const QString& text) { return lwb::TextCriteria({}, text, {}, {}); }

void FindAgainFar(benchmark::State& state) {
  const QString text = QStringLiteral("lot number %1,").arg(kListings - 10);
  for (auto _ : state) {
    window->mnuFirst_Click();
    findDescription(QStringLiteral("lot number 0,"));   // the first listing: Find Again goes on from it
    lwb::Form<lwb::frmFind>().Criteria = findingText(text);
    QElapsedTimer timer;
    timer.start();
    window->mnuFindAgain_Click();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["position"] = window->txtCurItem->text().toDouble();
}
BENCHMARK(FindAgainFar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void FindScanYardstick(benchmark::State& state) {
  const lwb::FindCondition condition = lwb::ConditionOf(findingText(QStringLiteral("lot number %1,").arg(kListings - 10)));
  const QByteArray sql = QStringLiteral("SELECT rowid FROM Items WHERE (%1)").arg(condition.sql).toUtf8();
  sqlite3* db = lwb::State().AppDatabase->handle();
  sqlite3_stmt* scan = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &scan, nullptr);
  QList<QByteArray> params;
  for (const QVariant& p : condition.params) params << p.toString().toUtf8();
  int found = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < params.size(); ++i)
      sqlite3_bind_text(scan, i + 1, params[i].constData(), int(params[i].size()), SQLITE_TRANSIENT);
    while (sqlite3_step(scan) == SQLITE_ROW) ++found;
    sqlite3_reset(scan);
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  sqlite3_finalize(scan);
  state.counters["found"] = found;
}
BENCHMARK(FindScanYardstick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void ExportAll(benchmark::State& state) {
  const QString path = lwbbench::PathOf(QStringLiteral("export.csv"));
  const double peakBefore = lwbbench::MemoryMb("VmHWM:");
  for (auto _ : state) {
    QElapsedTimer timer;
    QTimer::singleShot(0, [&] {
      lwb::frmExportMultiview& e = lwb::Form<lwb::frmExportMultiview>();
      e.optExportAll->setChecked(true);
      e.chkColHeaders->setChecked(true);
      e.chkIncludeHidden->setChecked(true);
      e.txtExportFile->setText(path);
      // The file of the iteration before is there: the export asks, and the seller wants it
      // written.
      if (QFileInfo::exists(path)) lwb::DialogService::instance().queueAnswer(lwb::vbYes);
      timer.start();
      e.cmdExport->click();
      state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
      // An export that wrote nothing leaves its window open: no figure, and no wait.
      if (e.isVisible()) {
        state.SkipWithError("the export wrote no file");
        e.cmdCancel->click();
      }
    });
    window->Toolbar3_ButtonClick(window->Toolbar3Button(QStringLiteral("ExportMultiview")));
  }
  state.counters["rows/s"] = benchmark::Counter(double(kListings) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["file_mb"] = double(QFileInfo(path).size()) / 1e6;
  state.counters["peak_rss_mb_before"] = peakBefore;
  state.counters["peak_rss_mb_after"] = lwbbench::MemoryMb("VmHWM:");
  QFile::remove(path);
}
BENCHMARK(ExportAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void ExportYardstick(benchmark::State& state) {
  const QString path = lwbbench::PathOf(QStringLiteral("yardstick.csv"));
  sqlite3* db = lwb::State().AppDatabase->handle();
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Items ORDER BY ID", -1, &rows, nullptr);
    const int columns = sqlite3_column_count(rows);
    std::string text;
    for (int n = 1; sqlite3_step(rows) == SQLITE_ROW; ++n) {
      for (int c = 0; c < columns; ++c) {
        if (c) text += ',';
        text += '"';
        std::string_view cell(reinterpret_cast<const char*>(sqlite3_column_text(rows, c)),
                              size_t(sqlite3_column_bytes(rows, c)));
        for (size_t quote; (quote = cell.find('"')) != std::string_view::npos; cell.remove_prefix(quote + 1)) {
          text.append(cell.substr(0, quote + 1));
          text += '"';
        }
        text.append(cell);
        text += '"';
      }
      text += "\r\n";
      if (n % 256 == 0) {
        file.write(text.data(), qint64(text.size()));
        text.clear();
      }
    }
    file.write(text.data(), qint64(text.size()));
    sqlite3_finalize(rows);
    file.close();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["rows/s"] = benchmark::Counter(double(kListings) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["file_mb"] = double(QFileInfo(path).size()) / 1e6;
  QFile::remove(path);
}
BENCHMARK(ExportYardstick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A layout change with the rows of `select` selected: the grid makes the selection again.
void layoutChange(benchmark::State& state, const std::function<void(lwb::ListingsGrid&)>& select) {
  lwb::ListingsGrid* grid = window->SSDBGridMV;
  window->mnuAll_Click();
  const lwb::GridLayout layout = grid->currentLayout();
  for (auto _ : state) {
    grid->clearRowSelection();
    select(*grid);
    QElapsedTimer timer;
    timer.start();
    grid->applyLayout(layout);
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["selected"] = double(grid->selectedBookmarks().size());
  grid->clearRowSelection();
}

void Reselect(benchmark::State& state) {
  const bool everyOther = state.range(0);
  layoutChange(state, [everyOther](lwb::ListingsGrid& grid) {
    if (!everyOther) return grid.selectAllRows();
    QList<qint64> keys;
    for (int row = 0; row < grid.Rows(); row += 2) keys << grid.bookmarkAt(row);
    grid.selectBookmarks(keys);
  });
}
BENCHMARK(Reselect)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void ReselectYardstick(benchmark::State& state) {
  layoutChange(state, [](lwb::ListingsGrid&) {});
}
BENCHMARK(ReselectYardstick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void Delete10000(benchmark::State& state) {
  for (auto _ : state) {
    lwb::ListingsGrid* grid = window->SSDBGridMV;
    window->mnuAll_Click();
    grid->clearRowSelection();
    QList<qint64> keys;
    for (int row = 1000; row < 11000; ++row) keys << grid->bookmarkAt(row);
    lwb::DialogService::instance().queueAnswer(lwb::vbOK);
    QElapsedTimer timer;
    timer.start();
    grid->selectBookmarks(keys);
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
    lwbbench::FillListings(*s.AppDatabase, kListings);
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
