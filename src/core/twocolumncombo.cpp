#include "core/twocolumncombo.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

namespace lwb {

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
}

void TwoColumnCombo::setColumnNames(const QString& codeColumn, const QString& textColumn) {
  model_->setHorizontalHeaderLabels({codeColumn, textColumn});
}

QString TwoColumnCombo::columnName(int column) const {
  return model_->headerData(column, Qt::Horizontal).toString();
}

void TwoColumnCombo::AddItem(const QString& row) {
  const qsizetype tab = row.indexOf(u'\t');
  const QString code = tab < 0 ? row : row.left(tab);
  auto* codeItem = new QStandardItem(code);
  auto* textItem = new QStandardItem(tab < 0 ? QString() : row.mid(tab + 1));
  textItem->setData(code, Qt::UserRole);
  model_->appendRow({codeItem, textItem});
}

QString TwoColumnCombo::columnValue(const QString& column) const {
  const int row = currentIndex();
  if (row < 0) return {};
  for (int c = 0; c < 2; ++c)
    if (columnName(c) == column) return model_->item(row, c)->text();
  return {};
}

void TwoColumnCombo::showPopup() {
  // Both columns fully visible, however narrow the box is.
  auto* tree = static_cast<QTreeView*>(view());
  tree->resizeColumnToContents(0);
  tree->resizeColumnToContents(1);
  tree->setMinimumWidth(tree->header()->length() + tree->frameWidth() * 2);
  QComboBox::showPopup();
}

}  // namespace lwb
