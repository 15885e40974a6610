// The listings grid: cell texts, the editor following the selection, the header sort,
// the right click on the item number, texts of every script and the keyboard.
#include <QComboBox>
#include <QGlyphRun>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QLocale>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTextLayout>
#include <QUrl>
#include <QtTest/QTest>
#include <cmath>

#include "core/state.h"
#include "editor/listingeditor.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/listingsmodel.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/statusbar.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace lwbtest {
namespace {

using lwb::GridColumn;
using lwb::GridLookups;

GridColumn bound(const QString& field, bool currency = false, bool checkBox = false) {
  GridColumn c;
  c.name = field;
  c.dataField = field;
  c.currency = currency;
  c.checkBox = checkBox;
  return c;
}

TEST(GridCellTextTest, ConversionsAndLookups) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  lwb::ResetSharedState();
  lwb::State().CurrencySymbol = QStringLiteral("$");
  GridLookups lookups;
  lookups.storeCategories = {{1, QStringLiteral("Books")}, {2, QStringLiteral("Toys")}};
  lookups.charities = {{4, QStringLiteral("Shelter")}};
  lookups.checkoutStatuses = {{10, QStringLiteral("Pending")}, {70, QStringLiteral("Ended-Paid")}};
  struct Case {
    GridColumn column;
    QVariant value;
    QString shown;
  } cases[] = {
      {bound("ListingType"), 9, "Fixed Price"},
      {bound("ListingType"), 7, "Store Item"},
      {bound("ListingType"), 1, "Auction"},
      {bound("ListingType"), 0, "Auction"},
      {bound("ListingType"), QVariant(), "Auction"},
      {bound("AuctionLength"), "365", "GTC"},
      {bound("AuctionLength"), "7", "7"},
      {bound("IpixOptions"), 2, "Super Size"},
      {bound("IpixOptions"), 0, "None"},
      {bound("IpixOptions"), 5, "5"},
      {bound("FeedbackReceived"), 3, "-"},
      {bound("FeedbackReceived"), 0, "No"},
      {bound("FeedbackReceived"), 5, "5"},
      {bound("StoreCategory"), 2, "Toys"},
      {bound("StoreCategory"), QVariant(), "Books"},   // none: store category 1
      {bound("StoreCategory"), 9, ""},
      {bound("Charity"), 4, "Shelter"},
      {bound("Charity"), QVariant(), ""},
      {bound("KPStatusID"), 70, "Ended-Paid"},
      {bound("kpstatusid"), 10, "Pending"},             // fields match without regard to case
      {bound("MinBid", true), 1234.5, "$1,234.50"},
      {bound("MinBid", true), -2.0, "-$2.00"},
      {bound("MinBid", true), QVariant(), ""},
      {bound("CategoryNumber"), 12345.0, "12345"},
      {bound("Active", false, true), true, ""},        // shown as a check box
      {bound("DateAuctionEnds"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "3/5/24"},
      {bound("ShortDescription"), "A title", "A title"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lwb::GridCellText(c.column, c.value, lookups), c.shown) << c.column.dataField.toStdString();
  QLocale::setDefault(QLocale::c());
}

// Money shows the site's currency sign before the amount whatever the locale's own
// currency format, with the locale's separators.
TEST(GridCellTextTest, MoneyInTheSitesCurrency) {
  lwb::ResetSharedState();
  lwb::State().CurrencySymbol = QStringLiteral("$");
  struct Case {
    QLocale locale;
    bool wholeUnits;
    double amount;
    QString shown;
  } cases[] = {
      {QLocale::c(), false, 0, "$0.00"},
      {QLocale::c(), false, 1234.5, "$1234.50"},
      {QLocale::c(), true, 1234.5, "$1235"},
      {QLocale(QLocale::German, QLocale::Germany), false, 1234.5, "$1.234,50"},
  };
  for (const Case& c : cases) {
    QLocale::setDefault(c.locale);
    lwb::State().WholeCurrencyUnits = c.wholeUnits;
    EXPECT_EQ(lwb::GridCellText(bound("SalePrice", true), c.amount, {}), c.shown) << c.shown.toStdString();
  }
  QLocale::setDefault(QLocale::c());
  lwb::State().WholeCurrencyUnits = false;
  // A sign that is a text stands apart from the number, as beside the editor's boxes.
  lwb::State().CurrencySymbol = QStringLiteral("CDN");
  EXPECT_EQ(lwb::GridCellText(bound("SalePrice", true), 1234.5, {}), "CDN 1234.50");
  EXPECT_EQ(lwb::GridCellText(bound("SalePrice", true), -3, {}), "-CDN 3.00");
}

class GridTest : public MainWindowTest {
 protected:
  lwb::ListingsGrid* grid() { return window().SSDBGridMV; }
  QRect cellRect(int row, const QString& key) {
    return grid()->visualRect(grid()->listings()->index(row, grid()->columnIndex(key)));
  }
  lwb::frmItems& shownWindow() {
    lwb::frmItems& w = loadWindow();
    w.resize(1200, 800);
    w.show();
    w.SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
};

TEST_F(GridTest, ARowOfNullsInEveryColumnShowsEmptyCells) {
  lwb::Database& db = *lwb::State().AppDatabase;
  // A row with Null in every field but its key.
  QStringList sets;
  for (const lwb::FieldInfo& f : db.fields(QStringLiteral("Items")))
    if (!f.counter) sets << u'"' + f.name + QStringLiteral("\" = NULL");
  const qint64 id = addListing();
  db.execute(QStringLiteral("UPDATE Items SET %1 WHERE ID = ?").arg(sets.join(u',')), {id});
  lwb::frmItems& w = loadWindow();
  ASSERT_EQ(gridKeys(), QList<qint64>{id});
  // Every column of every layout shows the row.
  for (const QString& layout : {QStringLiteral("Details"), QStringLiteral("Summary"),
                                QStringLiteral("Before Listing"), QStringLiteral("After Listing")}) {
    w.comboGridLayout->setCurrentIndex(w.comboGridLayout->findText(layout));
    w.comboGridLayout_Click();
    lwb::ListingsModel* model = grid()->listings();
    for (int c = 0; c < model->columnCount(); ++c) {
      const QModelIndex cell = model->index(0, c);
      const QString text = model->data(cell, Qt::DisplayRole).toString();
      const GridColumn& column = model->columns()[c];
      const QString expected = column.dataField == u"ID"            ? QString::number(id)
                               : column.dataField == u"ListingType" ? QStringLiteral("Auction")
                                                                     : QString();
      EXPECT_EQ(text, expected) << column.dataField.toStdString();
      if (column.checkBox) {
        // A Null written to a Yes/No field stores its default.
        const bool yes = db.field(QStringLiteral("Items"), column.dataField)->defaultValue.toBool();
        EXPECT_EQ(model->data(cell, Qt::CheckStateRole), yes ? Qt::Checked : Qt::Unchecked)
            << column.dataField.toStdString();
      }
    }
  }
  EXPECT_EQ(editorId(), id);
  EXPECT_TRUE(lwb::DialogService::instance().shown().isEmpty());
}

// Where a text was drawn in a rectangle of a picture: the first and last column of pixels
// (a margin of the rectangle left out) of which some but not all differ from the colour
// of their line at the rectangle's left edge (a column that differs from top to bottom is
// a separator line, no text).
std::pair<int, int> inkedColumns(const QImage& image, const QRect& rect) {
  const QRect inner = rect.adjusted(3, 3, -3, -3);
  int first = -1, last = -1;
  for (int x = inner.left(); x <= inner.right(); ++x) {
    int inked = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y) inked += image.pixelColor(x, y) != image.pixelColor(inner.left(), y);
    if (inked == 0 || inked == inner.height()) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

// Money lines up at the right, header and cells, in every layout (those stored before say
// "left" for it), and the title at the left: the text as drawn lies at that edge of its
// wide cell.
TEST_F(GridTest, MoneyLinesUpAtTheRight) {
  addListing({{QStringLiteral("SalePrice"), 12.5}, {QStringLiteral("ShortDescription"), QStringLiteral("Lamp")}});
  lwb::frmItems& w = shownWindow();
  for (const QString& layout : {QStringLiteral("Details"), QStringLiteral("After Listing")}) {
    w.comboGridLayout->setCurrentIndex(w.comboGridLayout->findText(layout));
    w.comboGridLayout_Click();
    lwb::ListingsModel* model = grid()->listings();
    QHeaderView* header = grid()->horizontalHeader();
    int money = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
      const GridColumn& column = model->columns()[c];
      const bool title = column.dataField == u"ShortDescription";
      if ((!column.currency && !title) || grid()->isColumnHidden(c) || column.caption.trimmed().isEmpty()) continue;
      SCOPED_TRACE(layout.toStdString() + " " + column.dataField.toStdString());
      money += column.currency;
      grid()->setColumnWidth(c, 260);
      grid()->scrollTo(model->index(0, c));
      QCoreApplication::processEvents();
      const QRect cell = grid()->visualRect(model->index(0, c));
      const QRect caption(header->sectionViewportPosition(c), 0, header->sectionSize(c), header->height());
      const bool filled = !model->data(model->index(0, c), Qt::DisplayRole).toString().isEmpty();
      for (const auto& [image, rect] : {std::pair{header->viewport()->grab().toImage(), caption},
                                        std::pair{grid()->viewport()->grab().toImage(), cell}}) {
        if (rect == cell && !filled) continue;   // an empty cell: its caption alone
        const auto [first, last] = inkedColumns(image, rect);
        ASSERT_GE(first, 0) << "nothing drawn";
        // Nothing in the quarter of the far side (a sort mark may follow a caption).
        const int before = first - rect.left(), after = rect.right() - last, quarter = rect.width() / 4;
        if (column.currency) {
          EXPECT_GT(before, quarter);
          EXPECT_LT(after, quarter);
        } else {
          EXPECT_LT(before, quarter);
        }
      }
    }
    EXPECT_GT(money, 0);
  }
}

TEST_F(GridTest, ClickingARowMovesTheEditorWithoutSavingTheListingBefore) {
  const QList<qint64> ids = addListings(5);
  lwb::frmItems& w = shownWindow();
  w.editor->txtShortDescription->setText(QStringLiteral("Not saved"));
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellRect(3, QStringLiteral("Title")).center());
  EXPECT_EQ(editorId(), ids[3]);
  EXPECT_EQ(w.txtCurItem->text(), QStringLiteral("4"));
  EXPECT_EQ(w.editor->txtShortDescription->text(), QStringLiteral("Listing 4"));
  EXPECT_EQ(field(ids[0], QStringLiteral("ShortDescription")), QStringLiteral("Listing 1"));
  // The down-arrow key moves the current row, selects it, and the editor follows.
  QTest::keyClick(grid(), Qt::Key_Down);
  EXPECT_EQ(editorId(), ids[4]);
  EXPECT_EQ(grid()->selectedBookmarks(), QList<qint64>{ids[4]});
  EXPECT_EQ(w.txtCurItem->text(), QStringLiteral("5"));
}

TEST_F(GridTest, LeavingTheEditorsPageSavesTheListingBeforeTheGridMovesOn) {
  const QList<qint64> ids = addListings(3);
  lwb::frmItems& w = shownWindow();
  lwb::ListingsModel* rows = grid()->listings();
  const QModelIndex title = rows->index(0, grid()->columnIndex(QStringLiteral("Title")));
  EXPECT_EQ(rows->data(title, Qt::DisplayRole), QStringLiteral("Listing 1"));   // shown, so read
  w.SSTab1->setCurrentIndex(1);
  w.editor->txtShortDescription->setText(QStringLiteral("Typed in the editor"));
  w.SSTab1->setCurrentIndex(0);
  EXPECT_EQ(field(ids[0], QStringLiteral("ShortDescription")), QStringLiteral("Typed in the editor"));
  // The grid shows what was stored.
  EXPECT_EQ(rows->data(title, Qt::DisplayRole), QStringLiteral("Typed in the editor"));
  EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("AuctionTab")), QStringLiteral("0"));
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellRect(2, QStringLiteral("Title")).center());
  EXPECT_EQ(editorId(), ids[2]);
  EXPECT_EQ(field(ids[0], QStringLiteral("ShortDescription")), QStringLiteral("Typed in the editor"));
}

TEST_F(GridTest, TwoClicksOnAHeaderSortByItsColumn) {
  addListing({{"ShortDescription", "b"}});
  addListing({{"ShortDescription", "a"}});
  lwb::frmItems& w = loadWindow();
  const int title = grid()->columnIndex(QStringLiteral("Title"));
  const QString sql = lwb::State().ViewSql;
  w.SSDBGridMV_HeadClick(title);   // marks it
  EXPECT_EQ(lwb::State().ViewSql, sql);
  w.SSDBGridMV_HeadClick(title);   // sorts
  EXPECT_EQ(lwb::State().ViewSql, QStringLiteral("SELECT * FROM ITEMS ORDER BY ShortDescription  ASC;"));
  EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("SortOrder")), QStringLiteral("Title"));
  EXPECT_EQ(w.lastHeadClicked, 99);
  const QString sorted = lwb::State().ViewSql;
  w.ctPushAscDes->setChecked(false);
  w.SSDBGridMV_HeadClick(title);   // a third click marks again
  EXPECT_EQ(lwb::State().ViewSql, sorted);
  // A column the sort list does not hold.
  const int notes = grid()->columnIndex(QStringLiteral("Notes"));
  w.SSDBGridMV_HeadClick(notes);
  w.SSDBGridMV_HeadClick(notes);
  const auto& shown = lwb::DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].text, QStringLiteral("You cannot sort on this column."));
  EXPECT_EQ(lwb::State().ViewSql, sorted);
}

TEST_F(GridTest, RightClickOnTheItemNumberOpensTheListingsPage) {
  UrlCatcher opened(QStringLiteral("https"));
  const qint64 listed = addListing({{"KivoID", "4711"}, {"ShortDescription", "On the marketplace"}});
  addListing({{"ShortDescription", "Not yet submitted"}});
  saveSetting(QStringLiteral("Options"), QStringLiteral("KivoListing"), QStringLiteral("https://pages.example/item="));
  lwb::frmItems& w = shownWindow();
  const auto rightClick = [&](int row, const QString& key) {
    const QPoint at = cellRect(row, key).center();
    w.SSDBGridMV_RightClick(Qt::RightButton, {}, at.x(), at.y());
  };
  rightClick(1, QStringLiteral("Kivo Listing #"));   // no item number
  rightClick(0, QStringLiteral("Title"));            // another column
  EXPECT_TRUE(opened.urls.isEmpty());
  EXPECT_EQ(w.sbStatus->Panels(1)->text(), QStringLiteral("Done."));
  // The real button: the row becomes current without being selected.
  QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, cellRect(0, QStringLiteral("Kivo Listing #")).center());
  ASSERT_EQ(opened.urls.size(), 1);
  EXPECT_EQ(opened.urls[0], QUrl(QStringLiteral("https://pages.example/item=4711")));
  EXPECT_EQ(grid()->currentBookmark(), listed);
  EXPECT_EQ(w.sbStatus->Panels(1)->text(), QStringLiteral("Done."));
}

// Records what the style is asked to draw in a grid's cells: each cell's text and the font
// it is laid out with.
class CellRecorder : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (const auto* cell = qstyleoption_cast<const QStyleOptionViewItem*>(option); cell && element == CE_ItemViewItem)
      fonts[cell->text] = cell->font;
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  mutable QHash<QString, QFont> fonts;
};

// A text laid out on one line: each glyph's font, index and position.
QStringList glyphs(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList glyphs;
  for (const QGlyphRun& run : layout.glyphRuns())
    for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i)
      glyphs << QStringLiteral("%1 %2 at %3,%4")
                    .arg(run.rawFont().familyName())
                    .arg(run.glyphIndexes()[i])
                    .arg(run.positions()[i].x())
                    .arg(run.positions()[i].y());
  return glyphs;
}

// Texts that need shaping come out as a shaped layout makes them: Arabic letters joined,
// marks placed over their letters (a pointed Hebrew word, Latin accents that came as
// separate marks), Devanagari clusters formed.  Plain Latin, Greek and Cyrillic keep the
// quicker layout without the font's optional kerning and ligatures.
TEST_F(GridTest, CellsOfEveryScriptAreDrawnAsShaped) {
  struct Case {
    QString title;
    bool plain;
  } cases[] = {
      {QStringLiteral("سلام عليكم"), false},
      {QStringLiteral("שָׁלוֹם עולם"), false},
      {QStringLiteral("नमस्ते दुनिया"), false},
      {QStringLiteral("Vie\u0302\u0323t Nam"), false},
      {QStringLiteral("Crème brûlée – 12,50 € (Ærø)"), true},
      {QStringLiteral("Ωμέγα Привет"), true},
  };
  for (const Case& c : cases) addListing({{"ShortDescription", c.title}});
  shownWindow();
  CellRecorder recorder;
  grid()->setStyle(&recorder);
  const auto restore = qScopeGuard([this] { grid()->setStyle(nullptr); });
  grid()->viewport()->repaint();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    ASSERT_TRUE(recorder.fonts.contains(c.title));
    const QFont drawn = recorder.fonts.value(c.title);
    if (c.plain) {
      EXPECT_TRUE(drawn.styleStrategy() & QFont::PreferNoShaping);
    } else {
      EXPECT_EQ(glyphs(c.title, drawn), glyphs(c.title, grid()->font()));
    }
  }
}

// WCAG's contrast ratio of two colours.
double contrast(QColor a, QColor b) {
  const auto luminance = [](QColor c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Tab and Shift+Tab leave the grid for the window's next and previous controls; the arrow
// keys move in it, and the current cell's mark stands out from its selected row as a
// focus mark must (a contrast of 3:1 at least).
TEST_F(GridTest, TabLeavesTheGridTheArrowsMoveInItAndTheCurrentCellIsMarked) {
  addListings(3);
  lwb::frmItems& w = shownWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  const QPoint secondRow = cellRect(1, QStringLiteral("Title")).center();
  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, secondRow);
    ASSERT_TRUE(grid()->hasFocus());
    const QModelIndex current = grid()->currentIndex();
    QTest::keyClick(grid(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_FALSE(grid()->hasFocus()) << key;
    EXPECT_EQ(grid()->currentIndex(), current) << key;
  }
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, secondRow);
  QTest::keyClick(grid(), Qt::Key_Down);
  EXPECT_EQ(grid()->currentIndex().row(), 2);
  const QHeaderView* header = grid()->horizontalHeader();
  const int column = header->visualIndex(grid()->currentIndex().column());
  QTest::keyClick(grid(), Qt::Key_Right);
  EXPECT_GT(header->visualIndex(grid()->currentIndex().column()), column);
  ASSERT_TRUE(grid()->hasFocus());
  ASSERT_TRUE(grid()->selectionModel()->isSelected(grid()->currentIndex()));

  const QImage shown = grid()->viewport()->grab().toImage();
  const QRect cell = grid()->visualRect(grid()->currentIndex());
  const QColor row = grid()->palette().color(QPalette::Active, QPalette::Highlight);
  double strongest = 1;
  for (int x = cell.left(); x <= cell.right(); ++x)
    for (const int y : {cell.top(), cell.bottom()}) strongest = std::max(strongest, contrast(shown.pixelColor(x, y), row));
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (const int x : {cell.left(), cell.right()}) strongest = std::max(strongest, contrast(shown.pixelColor(x, y), row));
  EXPECT_GE(strongest, 3.0);
}

}  // namespace
}  // namespace lwbtest
