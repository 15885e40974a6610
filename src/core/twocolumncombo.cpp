/*
 * Implements a combo box over a two-column model that can also show a text belonging to no row.
 * ownText_ decides which text counts: while it is set, text() and paintEvent() use text_,
 * otherwise the current row. Row changes run through keepingShownText(), so that Qt's own moves of
 * the current row do not end such a text; choosing a row does.
 */
#include "core/twocolumncombo.h"

#include <QHeaderView>
#include <algorithm>
#include <QStandardItemModel>
#include <QStylePainter>
#include <QTreeView>

namespace lwb {

namespace {

// Only the first tab splits: "7<TAB>A<TAB>B" gives the code "7" and the text "A<TAB>B". The code
// is also stored on the text item because the combo looks up item data in its model column, which
// is column 1.
QList<QStandardItem*> rowItems(const QString& row) {
  const qsizetype tab = row.indexOf(u'\t');
  const QString code = tab < 0 ? row : row.left(tab);
  auto* codeItem = new QStandardItem(code);
  auto* textItem = new QStandardItem(tab < 0 ? QString() : row.mid(tab + 1));
  textItem->setData(code, Qt::UserRole);
  return {codeItem, textItem};
}

}  // namespace

TwoColumnCombo::TwoColumnCombo(QWidget* parent)
    : QComboBox(parent), model_(new QStandardItemModel(0, 2, this)) {
  auto* view = new QTreeView(this);
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setUniformRowHeights(true);
  view->setAllColumnsShowFocus(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->header()->hide();
  setModel(model_);
  setView(view);
  setModelColumn(1);
  // A current row chosen by code or by the user ends a shown text of its own; the
  // automatic moves while rows change do not.
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    if (!changingRows_) ownText_ = false;
  });
  // Picking the row that is already current emits activated but not currentIndexChanged, so the
  // own text has to end here as well.
  connect(this, &QComboBox::activated, this, [this] {
    ownText_ = false;
    update();
    emit CloseUp();
  });
}

void TwoColumnCombo::setColumnNames(const QString& codeColumn, const QString& textColumn) {
  model_->setHorizontalHeaderLabels({codeColumn, textColumn});
}

QString TwoColumnCombo::columnName(int column) const {
  return model_->headerData(column, Qt::Horizontal).toString();
}

void TwoColumnCombo::setCodeColumn(CodeColumn place) {
  auto* tree = static_cast<QTreeView*>(view());
  // moveSection() takes visual positions, so the code's present place is looked up first and
  // repeated calls work. Only the view changes; in the model the code stays column 0.
  tree->header()->moveSection(tree->header()->visualIndex(0), place == CodeColumn::First ? 0 : 1);
  tree->setColumnHidden(0, place == CodeColumn::Hidden);
}

template <class F>
void TwoColumnCombo::keepingShownText(F change) {
  // Set only while an own text is shown. For example, Qt makes the first row added to an empty
  // combo current, which would otherwise clear ownText_.
  changingRows_ = ownText_;
  change();
  changingRows_ = false;
  update();
}

void TwoColumnCombo::AddItem(const QString& row) {
  keepingShownText([&] { model_->appendRow(rowItems(row)); });
}

void TwoColumnCombo::InsertItem(int position, const QString& row) {
  keepingShownText([&] { model_->insertRow(std::clamp(position, 0, count()), rowItems(row)); });
}

void TwoColumnCombo::RemoveItem(int position) {
  if (position < 0 || position >= count()) return;
  // Removing the current row makes Qt move to another one; turning the shown text into an own text
  // first keeps the box unchanged.
  if (!ownText_ && position == currentIndex()) setText(currentText());
  keepingShownText([&] { model_->removeRow(position); });
}

void TwoColumnCombo::RemoveAll() {
  if (!ownText_) setText(currentText());
  keepingShownText([&] { model_->removeRows(0, count()); });
}

QString TwoColumnCombo::columnValue(const QString& column) const {
  // Reads the current row even while the box shows an own text.
  const int row = currentIndex();
  if (row < 0) return {};
  for (int c = 0; c < 2; ++c)
    if (columnName(c) == column) return model_->item(row, c)->text();
  return {};
}

QString TwoColumnCombo::cellText(int row, int column) const {
  const QStandardItem* item = model_->item(row, column);
  return item ? item->text() : QString();
}

QString TwoColumnCombo::text() const { return ownText_ ? text_ : currentText(); }

void TwoColumnCombo::setText(const QString& text) {
  text_ = text;
  ownText_ = true;
  update();
}

bool TwoColumnCombo::IsItemInList() const {
  const QString shown = text();
  for (int row = 0; row < count(); ++row)
    if (itemText(row) == shown) return true;
  return false;
}

void TwoColumnCombo::showText(const QString& text) {
  const int row = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (row >= 0) setCurrentRow(row);
  else setText(text);
}

void TwoColumnCombo::setCurrentRow(int row) {
  setCurrentIndex(row);
  // Needed even after setCurrentIndex(), which emits nothing when the row is already current.
  ownText_ = false;
  update();
}

void TwoColumnCombo::showPopup() {
  // Both columns fully visible, however narrow the box is.
  auto* tree = static_cast<QTreeView*>(view());
  tree->resizeColumnToContents(0);
  tree->resizeColumnToContents(1);
  // The header's length is the sum of the column widths, so both columns must be resized first.
  tree->setMinimumWidth(tree->header()->length() + tree->frameWidth() * 2);
  QComboBox::showPopup();
}

void TwoColumnCombo::paintEvent(QPaintEvent* event) {
  if (!ownText_) {
    QComboBox::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText = text_;
  // The icon would be that of the current row, which is not what the box shows now.
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace lwb
