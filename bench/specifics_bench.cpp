// Speed of the category data, on a tree of 50,000 categories:
//   CategoryDownload   the download from the (loopback) fake marketplace, storing the
//                      tree and the attribute index, with the status window showing the
//                      progress.  Target: under 3 s.
//   OpenBranch         the category picker, loaded from its library, opening a branch of
//                      1,000 children in that tree.  Target: under 50 ms.
//   ConvertNothing     ConvertAllItemSpecifics on 100,000 listings with nothing to
//                      convert, as every start runs it.  Target: under 200 ms.
//   KeywordSearch      the category dialog's keyword search in that tree, 2,000 hits,
//                      each with its path name from the category picker.  Target: under
//                      300 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <memory>

#include "core/state.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "specifics/attributes.h"
#include "specifics/categories.h"
#include "specifics/categorychoice.h"
#include "specifics/conversions.h"
#include "support/fake_catalogue.h"
#include "support/fake_marketplace.h"

namespace {

using lwb::State;

// Four benchmarks time the category code on databases kept in one temporary folder that lasts for
// the whole process. OpenDatabase puts the wanted file into State().AppDatabase, where the
// benchmarks and the program's own functions find it. Tree makes the categories, which reach the
// database through the fake marketplace or straight from StoreTree. Set-up already done by an
// earlier call is skipped, because the benchmark library may call a function several times.
constexpr int kCategories = 50000;
constexpr int kBranchChildren = 1000;
constexpr int kListings = 100000;
// 37 characters repeated 28 times give 1,036, so the 100,000 listings carry about 104 million
// characters of description.
const QString kDescription = QStringLiteral("<p>A fine item in good condition.</p>").repeated(28);

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// The tree: the vehicle tops and 15 others, each with 50 branches whose leaves fill up
// the rest; the first branch of the first top has exactly 1,000 children.
std::vector<lwbtest::FakeCategory> Tree() {
  std::vector<lwbtest::FakeCategory> out;
  const std::vector<int> tops = {6001, 6024, 6038, 6028, 10368, 1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17};
  int next = 100000;
  std::vector<int> branches;
  for (int top : tops) {
    // A top names itself as its parent, which is how StoreTree recognises it.
    out.push_back({std::to_string(top), std::to_string(top), "Top " + std::to_string(top)});
    for (int b = 0; b < 50; ++b) {
      branches.push_back(next);
      out.push_back({std::to_string(next), std::to_string(top), "Branch " + std::to_string(next)});
      ++next;
    }
  }
  for (int i = 0; i < kBranchChildren; ++i)
    out.push_back({std::to_string(next++), std::to_string(branches.front()), "Leaf " + std::to_string(i)});
  // 47,980 categories are left for the other 999 branches, 48 or 49 each. The index leaves out
  // branch 0, whose child count must stay exact: i = 998 gives branches[999], i = 999 gives
  // branches[1].
  for (size_t i = 1; out.size() < size_t(kCategories); ++i) {
    const int parent = branches[1 + i % (branches.size() - 1)];
    out.push_back({std::to_string(next), std::to_string(parent), "Leaf " + std::to_string(next)});
    ++next;
  }
  return out;
}

// Closes the database in use, so references to it taken earlier are dead after this call. Only a
// new file is created and upgraded; an existing one is opened with what earlier calls stored.
void OpenDatabase(const QString& name) {
  const QString path = Folder().path() + QLatin1Char('/') + name;
  State().AppDatabase.reset();
  if (!QFile::exists(path)) {
    lwb::CreateShippedDatabase(path);
    State().AppDatabase = lwb::Database::open(path);
    lwb::UpgradeDatabase();
  } else {
    State().AppDatabase = lwb::Database::open(path);
  }
}

void CategoryDownload(benchmark::State& state) {
  lwbtest::FakeMarketplace market;
  market.connectProgram();
  lwbtest::FakeCatalogue catalogue;
  catalogue.sites["0"] = Tree();
  catalogue.serve(market);
  OpenDatabase(QStringLiteral("download.db"));
  for (auto _ : state) {
    lwb::Database& db = *State().AppDatabase;
    if (db.tableExists(QStringLiteral("AttributeTypes"))) db.dropTable(QStringLiteral("AttributeTypes"));
    lwb::DownloadCategories(true);
    lwb::FillAttributeTypesTable();
    lwb::FillCategoryAttributes();
    // An exact match, so missing and doubled rows both count as a failure.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Categories")).toInt() != kCategories)
      state.SkipWithError("the tree was not stored");
  }
}

// The tree in Categories, stored here when the download has not stored it.
void StoreTree(lwb::Database& db) {
  if (db.tableExists(QStringLiteral("Categories"))) return;
  db.beginTrans();
  lwb::CreateCategoriesTable(db);
  // A top is stored with Parent 0 and not its own number: 6001 with parent 6001 becomes 0, while
  // branch 100000 keeps 6001. KeywordSearch relies on this to leave the tops out.
  for (const lwbtest::FakeCategory& c : Tree())
    db.execute(QStringLiteral("INSERT INTO Categories (CatName, CatNumber, Parent) VALUES (?, ?, ?)"),
               {QString::fromStdString(c.name), std::stod(c.id), c.id == c.parentId ? 0.0 : std::stod(c.parentId)});
  db.commitTrans();
}

// A category picker on the database, from its library; null when it does not load.
lwb::HostedControl* MakePicker(lwb::Database& db) {
  if (!lwb::RegisterControl(QStringLiteral(LWB_CATEGORY_CONTROL))) return nullptr;
  lwb::HostedControl* control = lwb::CreateControl(QStringLiteral("Category.Categories"), nullptr);
  if (!control) return nullptr;
  // The picker works on the handle of the open database, which therefore has to stay open as long
  // as the picker is used.
  control->invoke(0x68030008, {QVariant::fromValue<void*>(db.handle())});
  control->invoke(0x6803000E, {QStringLiteral(":")});
  control->invoke(0x60030009);
  return control;
}

void OpenBranch(benchmark::State& state) {
  OpenDatabase(QStringLiteral("download.db"));   // the tree the download stored, or the same made here
  lwb::Database& db = *State().AppDatabase;
  StoreTree(db);
  lwb::HostedControl* control = MakePicker(db);
  if (!control) {
    state.SkipWithError("the category control does not load");
    return;
  }
  // The widget is owned here and goes at the end of the function, before another OpenDatabase
  // closes the database under it.
  std::unique_ptr<QWidget> picker(control->widget());
  picker->resize(800, 300);
  picker->show();
  auto* top = picker->findChild<QListWidget*>(QStringLiteral("lstCategory0"));
  auto* branches = picker->findChild<QListWidget*>(QStringLiteral("lstCategory1"));
  auto* leaves = picker->findChild<QListWidget*>(QStringLiteral("lstCategory2"));
  // Done before the timing, to fill the second list. Row 0 must be top 6001 and, in the second
  // list, branch 100000; the other branches have at most 49 leaves, so the count in the loop shows
  // a wrong one.
  top->setCurrentRow(0);
  for (auto _ : state) {
    // QListWidget signals only a change of row. Without clearing the selection first, the second
    // pass would select the row already current and open nothing.
    branches->setCurrentRow(-1);
    branches->setCurrentRow(0);
    if (leaves->count() != kBranchChildren) state.SkipWithError("the branch did not open");
  }
}

void ConvertNothing(benchmark::State& state) {
  OpenDatabase(QStringLiteral("listings.db"));
  lwb::Database& db = *State().AppDatabase;
  if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt() < kListings) {
    db.beginTrans();
    for (int i = 0; i < kListings; ++i)
      db.execute(QStringLiteral("INSERT INTO Items (ShortDescription, Description) VALUES (?, ?)"),
                 {QStringLiteral("Listing %1").arg(i), kDescription});
    db.commitTrans();
  }
  for (auto _ : state) lwb::ConvertAllItemSpecifics(false);
}

void KeywordSearch(benchmark::State& state) {
  OpenDatabase(QStringLiteral("search.db"));
  lwb::Database& db = *State().AppDatabase;
  StoreTree(db);
  constexpr int kHits = 2000;
  // LIKE ignores the case of ASCII letters, so ' Gadget' counts as a hit. The test keeps a
  // repeated call from adding the word twice. The highest rowids belong to the leaves stored last,
  // 147980 to 149979, two or three to a branch.
  if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Categories WHERE CatName LIKE '%gadget%'")).toInt() != kHits)
    db.execute(QStringLiteral("UPDATE Categories SET CatName = CatName || ' Gadget' WHERE rowid IN "
                              "(SELECT rowid FROM Categories WHERE Parent <> 0 ORDER BY rowid DESC LIMIT %1)")
                   .arg(kHits));
  lwb::HostedControl* control = MakePicker(db);
  if (!control) {
    state.SkipWithError("the category control does not load");
    return;
  }
  std::unique_ptr<QWidget> picker(control->widget());
  const auto pathOf = [control](qint64 number) {
    // The picker holds the chosen category between calls: the number has to be set before the path
    // is read.
    control->invoke(0x68030005, {QString::number(number)});
    return control->invoke(0x6003000D).toString();
  };
  for (auto _ : state) {
    const QList<lwb::CategoryEntry> hits = lwb::SearchCategories(db, QStringLiteral("gadget"), pathOf);
    if (hits.size() != kHits || hits.first().text.isEmpty()) state.SkipWithError("the search did not find the hits");
  }
}

}  // namespace

// The benchmarks run in the order registered, so an unfiltered run lets OpenBranch use the
// downloaded tree.
BENCHMARK(CategoryDownload)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OpenBranch)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertNothing)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(KeywordSearch)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Qt reads this when QApplication is constructed, so it has to be set before.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QDir(Folder().path()).mkpath(QStringLiteral("home"));
  QDir(Folder().path()).mkpath(QStringLiteral("config"));
  qputenv("LWBASIC_HOME", (Folder().path() + QStringLiteral("/home")).toLocal8Bit());
  qputenv("LWBASIC_CONFIG", (Folder().path() + QStringLiteral("/config")).toLocal8Bit());
  qputenv("LWBASIC_SECRETS", "file");
  QApplication app(argc, argv);
  lwb::DialogService::instance().setScripted(true);
  State().SettingsAppName = QStringLiteral("Lotwise Basic");
  State().CurrentSiteId = QStringLiteral("0");
  State().ProgramFolder = Folder().path() + QStringLiteral("/home");
  lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("SubscribedUserid"),
                   QStringLiteral("seller-one"));
  lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("SubscribedPassword"),
                   QStringLiteral("secret"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Closed while the application object still exists and before the temporary folder is removed
  // with the other statics.
  State().AppDatabase.reset();
  return 0;
}
