#include "mainwindow/listingsgrid.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <algorithm>

#include "core/state.h"
#include "mainwindow/listingsmodel.h"
#include "platform/db.h"

namespace lwb {

namespace {

// Layout widths are in twips; a logical pixel is 1/96 inch, 15 twips.
constexpr int kTwipsPerPixel = 15;

// True when a text looks the same laid out without shaping but for the font's optional
// kerning and ligatures: every character is of the Latin, Greek or Cyrillic blocks or of
// the punctuation, super- and subscript and currency blocks, and none is a combining mark
// or an invisible formatting character.  Joining scripts (Arabic), marks placed over
// their letters and scripts whose letters change with their neighbours all need shaping.
bool LaidOutAlikeUnshaped(QStringView text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool plainBlock = u < 0x0530                       // Basic Latin .. Cyrillic Supplement
                            || (u >= 0x1E00 && u < 0x20D0);  // Latin Extended Additional .. Currency Symbols
    if (!plainBlock || c.isMark() || c.category() == QChar::Other_Format) return false;
  }
  return true;
}

// Draws the grid's cells.  The grid lays its cells out without shaping; a text that needs
// it is shaped.  The current cell of a grid that has the focus is framed by a dotted line
// in the colour of its text: the style's own mark hardly shows on a selected row.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem cell = option;
    cell.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, cell, index);
    if (!(option.state & QStyle::State_HasFocus)) return;
    const QPalette::ColorRole text = option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setPen(QPen(option.palette.color(text), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (LaidOutAlikeUnshaped(option->text)) return;
    option->font.setStyleStrategy(QFont::StyleStrategy(option->font.styleStrategy() & ~QFont::PreferNoShaping));
    option->fontMetrics = QFontMetrics(option->font);
  }
};

}  // namespace

ListingsGrid::ListingsGrid(QWidget* parent) : QTableView(parent), model_(new ListingsModel(this)) {
  setModel(model_);
  setItemDelegate(new CellDelegate(this));
  // Tab and Shift+Tab go on to the window's next and previous controls; the arrow keys
  // move in the grid.
  setTabKeyNavigation(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setSortingEnabled(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int index) {
    const bool adding = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    if (!adding)
      for (int c : selectedColumns()) setColumnSelected(c, false);
    setColumnSelected(index, !(adding && model_->columnSelected(index)));
    emit headClicked(index);
  });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int index, int, int size) {
    if (size > 0) model_->setWidth(index, size * kTwipsPerPixel);
  });
  // A row the user selects becomes current (a click, an arrow key); the current row is
  // what the window follows.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (!byCode_) emit rowSelectionChanged();
  });
  applyLayout(InitialGridLayout());
}

// The cells' texts are laid out without the optional features of a font (kerning,
// ligatures); the cell delegate shapes the texts that need it.  Shaping was about half of
// what painting a page of the grid cost.
void ListingsGrid::initViewItemOption(QStyleOptionViewItem* option) const {
  QTableView::initViewItemOption(option);
  option->font.setStyleStrategy(QFont::PreferNoShaping);
  option->fontMetrics = QFontMetrics(option->font);
}

GridLayout ListingsGrid::currentLayout() const {
  GridLayout layout;
  layout.caption = caption_;
  const QHeaderView* header = horizontalHeader();
  for (int visual = 0; visual < model_->columnCount(); ++visual)
    layout.columns << model_->columns().at(header->logicalIndex(visual));
  return layout;
}

void ListingsGrid::applyLayout(const GridLayout& layout) {
  caption_ = layout.caption;
  QHeaderView* header = horizontalHeader();
  // The rows stay: their current row and selection too.
  const auto current = currentBookmark();
  const QList<qint64> selected = selectedBookmarks();
  {
    QScopedValueRollback<bool> byCode(byCode_, true);
    model_->setColumns(layout.columns);
  }
  // A new column set is shown in its own order.
  for (int i = 0; i < model_->columnCount(); ++i)
    if (header->visualIndex(i) != i) header->moveSection(header->visualIndex(i), i);
  showColumns();
  selectBookmarks(selected);
  if (current) setCurrentBookmark(*current);
  emit captionChanged(caption_);
}

void ListingsGrid::showColumns() {
  const QList<GridColumn>& columns = model_->columns();
  for (int i = 0; i < columns.size(); ++i) {
    const int width = columns[i].width;   // kept while hidden
    setColumnHidden(i, !columns[i].visible);
    if (columns[i].visible) setColumnWidth(i, std::max(1, (width + kTwipsPerPixel / 2) / kTwipsPerPixel));
    model_->setWidth(i, width);
  }
}

bool ListingsGrid::loadLayout(const QString& path) {
  const auto layout = ReadGridLayout(path);
  if (!layout) return false;
  applyLayout(*layout);
  return true;
}

bool ListingsGrid::saveLayout(const QString& path, QString* why) const {
  return WriteGridLayout(path, currentLayout(), why);
}

int ListingsGrid::Cols() const { return model_->columnCount(); }

const GridColumn& ListingsGrid::column(int index) const { return model_->columns().at(index); }

int ListingsGrid::columnIndex(const QString& key) const {
  const QList<GridColumn>& columns = model_->columns();
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].name == key) return i;
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].dataField.compare(key, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void ListingsGrid::setColumnCaption(int index, const QString& caption) {
  model_->setCaption(index, caption);
}

void ListingsGrid::setColumnVisible(int index, bool visible) {
  model_->setVisible(index, visible);
  setColumnHidden(index, !visible);
  if (visible) {
    const int width = model_->columns().at(index).width;
    setColumnWidth(index, std::max(1, (width + kTwipsPerPixel / 2) / kTwipsPerPixel));
  }
}

QList<int> ListingsGrid::columnsInOrder() const {
  QList<int> order;
  const QHeaderView* header = horizontalHeader();
  for (int visual = 0; visual < model_->columnCount(); ++visual) order << header->logicalIndex(visual);
  return order;
}

QList<int> ListingsGrid::selectedColumns() const {
  QList<int> chosen;
  for (int c = 0; c < model_->columnCount(); ++c)
    if (model_->columnSelected(c)) chosen << c;
  return chosen;
}

void ListingsGrid::setColumnSelected(int index, bool selected) { model_->setColumnSelected(index, selected); }

void ListingsGrid::reload() {
  std::shared_ptr<const std::vector<qint64>> keys;
  if (Recordset* rs = lwb::State().ViewRecordset.get()) {
    try {
      keys = rs->Bookmarks();
    } catch (const std::exception&) {
      // A closed recordset shows no rows.
    }
  }
  {
    QScopedValueRollback<bool> byCode(byCode_, true);
    model_->setKeys(std::move(keys));
  }
  if (model_->rowCount() == 0) emit emptyViewRead();
}

int ListingsGrid::Rows() const { return model_->rowCount(); }

qint64 ListingsGrid::bookmarkAt(int row) const { return model_->keyAt(row); }

std::optional<qint64> ListingsGrid::currentBookmark() const {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return std::nullopt;
  return model_->keyAt(current.row());
}

bool ListingsGrid::setCurrentBookmark(qint64 key) {
  const int row = model_->rowOf(key);
  if (row < 0) return false;
  int column = currentIndex().isValid() ? currentIndex().column() : 0;
  if (isColumnHidden(column)) {
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
      if (!header->isSectionHidden(header->logicalIndex(visual))) {
        column = header->logicalIndex(visual);
        break;
      }
  }
  QScopedValueRollback<bool> byCode(byCode_, true);
  const QModelIndex index = model_->index(row, column);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  scrollTo(index);
  return true;
}

QList<qint64> ListingsGrid::selectedBookmarks() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  QList<qint64> keys;
  keys.reserve(qsizetype(rows.size()));
  for (int row : rows) keys << model_->keyAt(row);
  return keys;
}

void ListingsGrid::selectBookmark(qint64 key) {
  const int row = model_->rowOf(key);
  if (row < 0) return;
  QScopedValueRollback<bool> byCode(byCode_, true);
  selectionModel()->select(model_->index(row, 0),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ListingsGrid::selectBookmarks(const QList<qint64>& keys) {
  const int lastColumn = model_->columnCount() - 1;
  if (keys.isEmpty() || lastColumn < 0) return;
  std::vector<int> rows;
  rows.reserve(size_t(keys.size()));
  for (const qint64 key : keys)
    if (const int row = model_->rowOf(key); row >= 0) rows.push_back(row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // Whole rows, made here: a selection of rows left to the selection model to widen is
  // merged range by range, which grows with the square of their number.
  QItemSelection ranges;
  for (size_t first = 0; first < rows.size();) {
    size_t last = first;
    while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) ++last;
    ranges.append(QItemSelectionRange(model_->index(rows[first], 0), model_->index(rows[last], lastColumn)));
    first = last + 1;
  }
  QScopedValueRollback<bool> byCode(byCode_, true);
  selectionModel()->select(ranges, QItemSelectionModel::Select);
}

void ListingsGrid::selectAllRows() {
  if (model_->rowCount() == 0) return;
  QScopedValueRollback<bool> byCode(byCode_, true);
  // One range for every row: cheap however many rows the view holds.
  selectionModel()->select(QItemSelection(model_->index(0, 0), model_->index(model_->rowCount() - 1, 0)),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ListingsGrid::clearRowSelection() {
  QScopedValueRollback<bool> byCode(byCode_, true);
  selectionModel()->clearSelection();
}

void ListingsGrid::setRedraw(bool on) {
  setUpdatesEnabled(on);
  if (on) viewport()->update();
}

void ListingsGrid::mousePressEvent(QMouseEvent* event) {
  // The right button neither selects nor moves: the window decides what it does.
  if (event->button() == Qt::LeftButton)
    for (int c : selectedColumns()) setColumnSelected(c, false);
  if (event->button() == Qt::RightButton) {
    emit rightClicked(event->position().toPoint(), event->modifiers());
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

}  // namespace lwb
