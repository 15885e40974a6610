// The description of one listing, as the submission queue builds it for every listing it
// shows and for every submission: a designer theme (its template parsed at every build),
// six pictures on the seller's own host, the theme editor's samples and images, and
// listing.htm written each time.  1,000 builds per run; the counters give the median and
// the slowest build (target: median under 5 ms).
//   Build/2   web preview (what the queue shows)
//   Build/3   submission
//   WriteOnly yardstick: the same text written to listing.htm, nothing built
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "core/forms.h"
#include "core/state.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "description/descriptionbuilder.h"
#include "description/frmadstudio.h"
#include "description/themerecord.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace {

// Also fixes the sample count behind the percentiles in report: 1,000 builds give 1,000 timings.
constexpr int kBuilds = 1000;

// The inner markup is entity-escaped, so an XML parser sees it as the element's text and not as
// child elements. `size` counts repeats, not bytes: section("ThemeTop", 40) holds 40 copies of the
// div tag.
QString section(const char* name, int size) {
  return QStringLiteral("<%1>").arg(QLatin1String(name)) +
         QStringLiteral("&lt;div class=\"%1\" style=\"background:#FFE79C\"&gt;").arg(QLatin1String(name)).repeated(size) +
         QStringLiteral("</%1>").arg(QLatin1String(name));
}

// The description is a 54-character line, its CR LF included, repeated 40 times: 2,160 characters.
// The picture paths run from "compass 1.jpg" to "compass 6.jpg", spaces included.
lwb::EditorSnapshot Listing(const QString& folder) {
  lwb::EditorSnapshot s;
  s.title = QStringLiteral("Vintage brass ship's compass with its 1920s case");
  s.description = QString(QStringLiteral("A fine compass in very good condition, points north.\r\n")).repeated(40);
  s.reserve = 0.0;
  s.categoryNumber = 1234;
  s.imageLocation = QStringLiteral("Left");
  for (int i = 0; i < 6; ++i) s.pictures[size_t(i)] = folder + QStringLiteral("/pics/compass %1.jpg").arg(i + 1);
  return s;
}

// Builds the state both benchmarks share, in an order that matters: environment, settings,
// database, theme rows, then the form. The listing's picture paths point into `dir`, so the folder
// has to live as long as the listing.
struct Setup {
  QTemporaryDir dir;
  lwb::EditorSnapshot listing;

  Setup() {
    qputenv("LWBASIC_HOME", dir.path().toLocal8Bit());
    qputenv("LWBASIC_CONFIG", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("LWBASIC_SECRETS", "file");
    lwb::ReloadSettings();
    lwb::DialogService::instance().setScripted(true);
    lwb::SharedState& s = lwb::State();
    s.SettingsAppName = QStringLiteral("Lotwise Basic");
    s.ProgramFolder = dir.path();
    s.DatabasePath = dir.path() + QStringLiteral("/lwbasic.db");
    s.ImageBaseUrl = QStringLiteral("https://host.example/pics");
    s.KivoSellerReportUrl = QStringLiteral("https://cgi.kivo.example/ws/KivoISAPI.dll?ViewListedItems&userid=");
    s.SellerUserId = QStringLiteral("seller");
    lwb::CreateShippedDatabase(s.DatabasePath);
    // UpgradeDatabase takes no argument and works on the shared state, so AppDatabase must be open
    // before the call.
    s.AppDatabase = lwb::Database::open(s.DatabasePath);
    lwb::UpgradeDatabase();
    // Only the first entry spells out std::pair; the list's element type is deduced from it, and
    // the other braces convert to that type.
    for (const auto& [key, text] : {std::pair{"UseQFTemplates", "1"}, {"UseIPIX", "0"},
                                    {"SubHeading", "Free shipping"}, {"PayOptions", "Cash or cheque"},
                                    {"NoReserve", "NO RESERVE!"}, {"SeeOther", "See my other items"},
                                    {"TaxMsg", "PA residents add 6% sales tax."}})
      lwb::SaveSetting(s.SettingsAppName, QStringLiteral("Options"), QLatin1String(key), QLatin1String(text));
    const QString templateXml = QStringLiteral("<TemplateXML>") + section("ThemeTop", 40) +
                                section("ThemeUserCellTop", 10) + section("ThemeUserContent", 5) +
                                section("ThemeUserCellBottom", 10) + section("ThemeBottom", 40) +
                                QStringLiteral("</TemplateXML>");
    // The template is bound as a parameter, so the quotes in its markup need no SQL escaping.
    s.AppDatabase->execute(QStringLiteral("INSERT INTO DesignerTemplates (Id, GroupId, Name, ImageURL, TemplateXML, "
                                          "Type) VALUES (101, 1, 'Harbour', 'u', ?, 'Theme')"),
                           {templateXml});
    // QFThemeId 101 matches the Id of the DesignerTemplates row above, and the name 'Harbour' is
    // what the benchmarks pass to CreateASListing. Change these together.
    s.AppDatabase->execute(
        QStringLiteral("INSERT INTO Themes (Name, ThemeBlob, QFTheme, QFThemeId) VALUES ('Harbour', ?, -1, 101)"),
        {lwb::EncodeThemeRecord(lwb::DesignerThemeRecord(QStringLiteral("Harbour"), 10283007),
                                lwb::ThemeFlagStyle::Fresh)});
    listing = Listing(dir.path());
    lwb::Form<lwb::frmAdStudio>();   // loaded once, as the program loads it at start
  }
};

// Constructed on the first call, which comes from a benchmark and so after main has created the
// QApplication that the form needs. A namespace-scope object would be constructed too early.
Setup& setup() {
  static Setup s;
  return s;
}

// Sorts the caller's vector in place. With 1,000 samples the median is element 500 (the upper of
// the two middle ones) and p95 is element 950; an empty vector returns before any indexing.
void report(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
  state.counters["max_ms"] = ms.back();
}

void BM_Build(benchmark::State& state) {
  Setup& s = setup();
  const int kind = int(state.range(0));
  std::vector<double> ms;
  ms.reserve(kBuilds);
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const QString html = lwb::CreateASListing(s.listing, QStringLiteral("Harbour"), kind, false);
    ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    // An empty result ends the run with an error, so a refused build can't pass for a very fast
    // one.
    if (html.isEmpty()) {
      state.SkipWithError("the build was refused");
      break;
    }
    benchmark::DoNotOptimize(html);
  }
  report(state, ms);
  // Size on disk of the listing file after the last build, in UTF-8 bytes and not QString
  // characters.
  state.counters["html_kb"] = double(QFile(lwb::ListingFilePath()).size()) / 1024;
}

void BM_WriteOnly(benchmark::State& state) {
  Setup& s = setup();
  // Built once outside the timed loop. The timings below cover opening, UTF-8 conversion, writing
  // and closing, which flushes QFile's buffer to the system.
  const QString html = lwb::CreateASListing(s.listing, QStringLiteral("Harbour"), lwb::WebPreview, false);
  std::vector<double> ms;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    QFile file(lwb::ListingFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) break;
    file.write(html.toUtf8());
    file.close();
    ms.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  report(state, ms);
}

BENCHMARK(BM_Build)->Arg(lwb::WebPreview)->Arg(lwb::Submission)->Iterations(kBuilds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOnly)->Iterations(kBuilds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must be set before QApplication is constructed, which is when the platform plugin is chosen; a
  // value already in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The form goes while the QApplication still exists, and before the shared state is reset. The
  // static Setup and its folder outlive both, being destroyed after main returns.
  lwb::Unload<lwb::frmAdStudio>();
  lwb::ResetSharedState();
  return 0;
}
