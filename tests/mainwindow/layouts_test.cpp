// Grid layouts: the built-in layouts, the chooser's list, saving and loading, and the
// fallback to Details.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>

#include "core/state.h"
#include "mainwindow/gridlayout.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/mainwindow_fixture.h"
#include "platform/dialogs.h"

namespace lwbtest {
namespace {

using lwb::GridLayoutFolder;
using lwb::GridLayoutPath;

// Checks which grid layouts the main window offers, how choosing one applies its columns to the
// grid, and what happens when one cannot be applied. The tests put layouts into the folder with
// writeFile, saveLayout or WriteGridLayout, refill the chooser with FillInGridLayoutNames, pick a
// name with choose(), then compare the grid, the stored States/GridLayoutAuctions setting and the
// dialogs shown. The refill has to come before choose(), because choose() finds a name among the
// entries the combo box already holds.
class LayoutsTest : public MainWindowTest {
 protected:
  lwb::ListingsGrid* grid() { return window().SSDBGridMV; }
  QStringList chooser() {
    QStringList entries;
    for (int i = 0; i < window().comboGridLayout->count(); ++i) entries << window().comboGridLayout->itemText(i);
    return entries;
  }
  // findText matches the whole text and its case, so "Details" and "details" are two entries. A
  // name that is not listed gives -1, which clears the selection before the click handler runs.
  void choose(const QString& name) {
    lwb::frmItems& w = window();
    w.comboGridLayout->setCurrentIndex(w.comboGridLayout->findText(name));
    w.comboGridLayout_Click();
  }
  // Walks the screen positions and turns each into a logical index, which is what the grid's own
  // calls take. The names therefore come in the order the seller sees: a Title column moved to the
  // front comes first although its logical index is unchanged.
  QStringList visibleColumns() {
    QStringList names;
    const QHeaderView* header = grid()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
      const int logical = header->logicalIndex(visual);
      if (!grid()->isColumnHidden(logical)) names << grid()->column(logical).name;
    }
    return names;
  }
  // The name includes its extension. Opening with WriteOnly empties an existing file, which is how
  // a test damages a built-in layout. A failed ASSERT here leaves only this helper, and the
  // calling test runs on. The file is closed when f goes out of scope, so the contents are written
  // out before the caller goes on.
  void writeFile(const QString& name, const QByteArray& contents) {
    QDir().mkpath(GridLayoutFolder());
    QFile f(GridLayoutFolder() + u'/' + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contents);
  }
  // Joins title and text with a bar so that one comparison checks both, in the form
  // fallbackMessage() builds.
  QStringList messages() {
    QStringList texts;
    for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown()) texts << d.title + u'|' + d.text;
    return texts;
  }
  static QString fallbackMessage(const QString& name) {
    return QStringLiteral("Layout does not exist|The layout file: ") + name +
           QStringLiteral(" no longer exists in the GridLayouts folder. Reverting to Details layout.");
  }
};

TEST_F(LayoutsTest, FirstStartInstallsTheBuiltInLayoutsAndOpensDetails) {
  addListings(2);
  lwb::frmItems& w = loadWindow();
  for (const char* name : {"Details", "Summary", "Before Listing", "After Listing"})
    EXPECT_TRUE(QFile::exists(GridLayoutPath(QString::fromLatin1(name)))) << name;
  EXPECT_EQ(chooser(), (QStringList{"After Listing", "Before Listing", "Details", "Summary"}));
  EXPECT_EQ(w.comboGridLayout->currentText(), QStringLiteral("Details"));
  // Reading back the "unset" default shows that opening Details at a first start stores no choice.
  EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("GridLayoutAuctions"), QStringLiteral("unset")),
            QStringLiteral("unset"));   // shown, not chosen
  EXPECT_EQ(visibleColumns().mid(0, 4), (QStringList{"ID", "Kivo Listing #", "Title", "ListingType"}));
  EXPECT_EQ(w.lblGridCaption->text(), QStringLiteral("Auctions Multiview"));
  // A layout the seller deleted does not come back at the next start.
  QFile::remove(GridLayoutPath(QStringLiteral("After Listing")));
  lwb::InstallBuiltInGridLayouts();
  EXPECT_FALSE(QFile::exists(GridLayoutPath(QStringLiteral("After Listing"))));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(LayoutsTest, TheChooserListsNamesUpToTheirFirstDot) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  writeFile(QStringLiteral("Sellers.grd"), "{}");
  // Needs a file system that tells case apart; elsewhere this would write over Details.grd.
  writeFile(QStringLiteral("details.grd"), "{}");
  writeFile(QStringLiteral("Spring.2003.grd"), "{}");
  writeFile(QStringLiteral("notes.txt"), "{}");
  w.FillInGridLayoutNames();
  // The order ignores case: "details" stands before "Sellers", where a plain character comparison
  // would put it last. notes.txt is left out for its extension.
  EXPECT_EQ(chooser(), (QStringList{"After Listing", "Before Listing", "Details", "details", "Sellers", "Spring",
                                    "Summary"}));
  // Spring.grd does not exist: the message, then Details.
  choose(QStringLiteral("Spring"));
  EXPECT_EQ(messages(), QStringList{fallbackMessage(QStringLiteral("Spring"))});
  EXPECT_EQ(w.comboGridLayout->currentText(), QStringLiteral("Details"));
  // The fallback is stored as the seller's choice, in place of the name that failed.
  EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("GridLayoutAuctions")), QStringLiteral("Details"));
}

TEST_F(LayoutsTest, ASavedLayoutLoadsWithItsColumnsOrderWidthsAndShownStates) {
  addListings(3);
  lwb::frmItems& w = loadWindow();
  // The seller moves, resizes and hides columns, then saves the layout.
  QHeaderView* header = grid()->horizontalHeader();
  // moveSection takes screen positions, so the logical index of Title is converted first.
  header->moveSection(header->visualIndex(grid()->columnIndex(QStringLiteral("Title"))), 0);
  grid()->setColumnWidth(grid()->columnIndex(QStringLiteral("ID")), 200);
  grid()->setColumnVisible(grid()->columnIndex(QStringLiteral("Category")), false);
  const lwb::GridLayout saved = grid()->currentLayout();
  ASSERT_TRUE(grid()->saveLayout(GridLayoutPath(QStringLiteral("Mine"))));
  w.FillInGridLayoutNames();
  EXPECT_TRUE(chooser().contains(QStringLiteral("Mine")));
  // Moves off the first of the three rows, so that a reload which reset the grid to its first row
  // would be noticed.
  w.mnuLast_Click();
  choose(QStringLiteral("Summary"));
  // Makes sure the grid really changed; otherwise the later comparison with the saved layout would
  // prove nothing.
  EXPECT_NE(grid()->currentLayout(), saved);
  choose(QStringLiteral("Mine"));
  // The rows keep their current and selected row.
  EXPECT_EQ(grid()->currentBookmark(), Last(gridKeys()));
  EXPECT_EQ(grid()->selectedBookmarks(), QList<qint64>{Last(gridKeys())});
  EXPECT_EQ(grid()->currentLayout(), saved);
  EXPECT_EQ(visibleColumns().first(), QStringLiteral("Title"));
  EXPECT_EQ(grid()->columnWidth(grid()->columnIndex(QStringLiteral("ID"))), 200);
  EXPECT_TRUE(grid()->isColumnHidden(grid()->columnIndex(QStringLiteral("Category"))));
  EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("GridLayoutAuctions")), QStringLiteral("Mine"));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(LayoutsTest, ALayoutThatCannotBeReadFallsBackToDetails) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  // The built-in Summary file, present once the window has loaded, is the valid text from which
  // three of the cases are made.
  QFile summary(GridLayoutPath(QStringLiteral("Summary")));
  ASSERT_TRUE(summary.open(QIODevice::ReadOnly));
  const QByteArray good = summary.readAll();
  // Each case breaks the file in a different way. The replacements must match the text of
  // Summary.grd exactly, since replace() leaves the contents unchanged when it finds nothing, and
  // the case would then hold a valid layout.
  struct Case {
    QString name;
    QByteArray contents;
  } cases[] = {
      {"Garbage", "\x01\x02 not a layout"},
      {"Truncated", good.left(good.size() / 2)},
      {"NextVersion", QByteArray(good).replace("\"version\": 1", "\"version\": 2")},
      {"BadWidth", QByteArray(good).replace("\"width\": 1058", "\"width\": \"wide\"")},
      {"NoColumns", "{\"format\": \"Lotwise Basic grid layout\", \"version\": 1, \"caption\": \"\", \"columns\": []}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    lwb::DialogService::instance().clear();
    writeFile(c.name + QStringLiteral(".grd"), c.contents);
    w.FillInGridLayoutNames();
    // Leaves the Details layout that the previous case fell back to, so that the checks below see
    // a new fallback and a newly stored setting.
    choose(QStringLiteral("Summary"));
    choose(c.name);
    EXPECT_EQ(messages(), QStringList{fallbackMessage(c.name)});
    EXPECT_EQ(w.comboGridLayout->currentText(), QStringLiteral("Details"));
    EXPECT_EQ(visibleColumns().mid(0, 3), (QStringList{"ID", "Kivo Listing #", "Title"}));
    EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("GridLayoutAuctions")), QStringLiteral("Details"));
  }
}

// A start whose stored layout cannot be shown opens Details, and the stored name stays
// until the seller chooses a layout.
TEST_F(LayoutsTest, AStartWhoseLayoutNameLeadsOutOfTheFolderOpensDetails) {
  addListings(1);
  // The folder's own Summary.grd, reached through "..": not a layout name.
  saveSetting(QStringLiteral("States"), QStringLiteral("GridLayoutAuctions"), QStringLiteral("../GridLayouts/Summary"));
  lwb::frmItems& w = loadWindow();
  // GridLayoutPath gives no path for a name with a slash, so the name is refused even though the
  // file it leads to exists.
  EXPECT_EQ(w.comboGridLayout->currentText(), QStringLiteral("Details"));
  EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("GridLayoutAuctions")), QStringLiteral("../GridLayouts/Summary"));
  EXPECT_TRUE(messages().isEmpty());
  choose(QStringLiteral("Summary"));
  EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("GridLayoutAuctions")), QStringLiteral("Summary"));
}

TEST_F(LayoutsTest, LayoutNamesStayInsideTheLayoutFolder) {
  // An empty path is the sign of a refused name. A dot is refused anywhere, so callers pass the
  // name without ".grd", as the chooser lists it.
  for (const char* name : {"", ".", "..", "a/b", "a\\b", "../x", "Spring.2003", "x.grd"})
    EXPECT_TRUE(GridLayoutPath(QString::fromLatin1(name)).isEmpty()) << name;
  EXPECT_EQ(GridLayoutPath(QStringLiteral("My Layout")), GridLayoutFolder() + QStringLiteral("/My Layout.grd"));
}

TEST_F(LayoutsTest, AMissingBuiltInLayoutOrADamagedDetailsKeepsTheColumnsWithoutAMessage) {
  addListings(1);
  loadWindow();
  choose(QStringLiteral("Before Listing"));
  const lwb::GridLayout before = grid()->currentLayout();
  QFile::remove(GridLayoutPath(QStringLiteral("After Listing")));
  choose(QStringLiteral("After Listing"));   // still listed until the chooser is refilled
  EXPECT_EQ(grid()->currentLayout(), before);
  EXPECT_TRUE(messages().isEmpty());
  // Unlike a missing layout of the seller's own, a missing built-in one is stored as the choice
  // while the grid keeps its columns.
  EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("GridLayoutAuctions")), QStringLiteral("After Listing"));
  // Details itself damaged: it cannot fall back to itself, and the columns stay.
  writeFile(QStringLiteral("Details.grd"), "damaged");
  choose(QStringLiteral("Details"));
  EXPECT_EQ(grid()->currentLayout(), before);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(LayoutsTest, WithoutReservePricesEveryLoadHidesTheReserveColumn) {
  addListings(1);
  lwb::State().AllowReservePrice = false;
  lwb::frmItems& w = loadWindow();
  // A layout that shows the reserve column, and one without any.
  lwb::GridLayout withReserve = grid()->currentLayout();
  // Marks the column as shown in the file, so that finding it hidden after the load can only come
  // from AllowReservePrice.
  for (lwb::GridColumn& c : withReserve.columns)
    if (c.name == u"Reserve") c.visible = true;
  ASSERT_TRUE(lwb::WriteGridLayout(GridLayoutPath(QStringLiteral("Reserve")), withReserve));
  lwb::GridLayout without = withReserve;
  without.columns.removeIf([](const lwb::GridColumn& c) { return c.name == u"Reserve"; });
  ASSERT_TRUE(lwb::WriteGridLayout(GridLayoutPath(QStringLiteral("NoReserve")), without));
  w.FillInGridLayoutNames();
  choose(QStringLiteral("Reserve"));
  EXPECT_TRUE(grid()->isColumnHidden(grid()->columnIndex(QStringLiteral("Reserve"))));
  choose(QStringLiteral("NoReserve"));
  // -1 means the grid has no such column; hiding the reserve column must cope with that.
  EXPECT_EQ(grid()->columnIndex(QStringLiteral("Reserve")), -1);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(LayoutsTest, CaptionsComeFromTheStringTableWhateverTheLayoutSays) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  lwb::GridLayout renamed = grid()->currentLayout();
  // A caption no column would have by itself shows which captions were taken from the file.
  for (lwb::GridColumn& c : renamed.columns) c.caption = QStringLiteral("x");
  ASSERT_TRUE(lwb::WriteGridLayout(GridLayoutPath(QStringLiteral("Renamed")), renamed));
  w.FillInGridLayoutNames();
  choose(QStringLiteral("Renamed"));
  EXPECT_EQ(grid()->column(grid()->columnIndex(QStringLiteral("Kivo Listing #"))).caption, QStringLiteral("Kivo Listing #"));
  // Name and caption differ here, so this also shows that the caption is not simply the column's
  // name.
  EXPECT_EQ(grid()->column(grid()->columnIndex(QStringLiteral("Hilite"))).caption, QStringLiteral("Hilight"));
  // Columns outside the caption list keep the layout's caption.
  EXPECT_EQ(grid()->column(grid()->columnIndex(QStringLiteral("ListingType"))).caption, QStringLiteral("x"));
}

}  // namespace
}  // namespace lwbtest
