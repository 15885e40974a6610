#pragma once
// A combo box whose list shows two columns (a code and its text) and whose box shows the
// text of the chosen row.  Rows are added as "code<TAB>text"; the columns have names by
// which the chosen row's values are read.  The code is also each row's item data, so
// currentData() and findData(code) work on it.
#include <QComboBox>
#include <QString>

class QStandardItemModel;

namespace lwb {

class TwoColumnCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit TwoColumnCombo(QWidget* parent = nullptr);

  // Names the two columns (column 0 the code, column 1 the text).
  void setColumnNames(const QString& codeColumn, const QString& textColumn);
  QString columnName(int column) const;

  // Appends one row: the part before the first tab goes into column 0, the rest into
  // column 1 (empty when there is no tab).  Existing rows stay.
  void AddItem(const QString& row);

  // The value of the named column in the chosen row; empty when no row is chosen or no
  // column has that name.
  QString columnValue(const QString& column) const;

  void showPopup() override;

 private:
  QStandardItemModel* model_;
};

}  // namespace lwb
