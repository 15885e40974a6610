/*
 * Keeps the shown text in the read-only line edit of an editable combo box, apart from the chosen
 * row, so a text can stand without a row or outlive its list.
 */
#include "options/datacombo.h"

#include <QAbstractItemModel>
#include <QLineEdit>

namespace lwb {

DataCombo::DataCombo(QWidget* parent) : TwoColumnCombo(parent) {
  setEditable(true);
  lineEdit()->setReadOnly(true);
  setInsertPolicy(QComboBox::NoInsert);
}

QString DataCombo::text() const { return lineEdit()->text(); }

void DataCombo::setText(const QString& text) {
  const int row = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // With no matching row this chooses -1, which empties the box, so the text is written
  // afterwards.
  if (row != currentIndex()) setCurrentIndex(row);
  if (lineEdit()->text() != text) setEditText(text);
}

void DataCombo::clearRows() {
  const QString shown = text();
  clear();
  setEditText(shown);
}

int DataCombo::findCode(const QString& code) const {
  for (int row = 0; row < count(); ++row)
    if (codeAt(row) == code) return row;
  return -1;
}

QString DataCombo::codeAt(int row) const { return model()->index(row, 0).data().toString(); }
QString DataCombo::nameAt(int row) const { return model()->index(row, 1).data().toString(); }

}  // namespace lwb
