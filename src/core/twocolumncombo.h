#pragma once
// A combo box whose list shows two columns (a code and its text) and whose box shows the
// text of the chosen row.  Rows are added as "code<TAB>text"; the columns have names by
// which the chosen row's values are read.  The code is also each row's item data, so
// currentData() and findData(code) work on it.
//
// The box may also show a text that is no row (setText): the current row then stays
// where it was, and the text stays through rows being added, inserted or removed until
// a row is chosen (by the user or setCurrentRow).  A pick by the user emits CloseUp once
// the box shows the picked row and that row is current.
#include <QComboBox>
#include <QString>

class QStandardItemModel;

namespace lwb {

class TwoColumnCombo : public QComboBox {
  Q_OBJECT
  // The text the box shows, a row's or its own.
  Q_PROPERTY(QString text READ text WRITE setText)
 public:
  explicit TwoColumnCombo(QWidget* parent = nullptr);

  // Names the two columns (column 0 the code, column 1 the text).
  void setColumnNames(const QString& codeColumn, const QString& textColumn);
  QString columnName(int column) const;
  // Where the open list shows the code: before the text (as it starts), after it, or not
  // at all (a list whose codes are its texts).
  enum class CodeColumn { First, Last, Hidden };
  void setCodeColumn(CodeColumn place);

  // Appends one row: the part before the first tab goes into column 0, the rest into
  // column 1 (empty when there is no tab).  Existing rows stay.
  void AddItem(const QString& row);
  // The same row put at a position (0 = first; past the end = last).
  void InsertItem(int position, const QString& row);
  // Removes the row at a position (nothing for a position that holds no row).
  void RemoveItem(int position);
  // Removes every row; the box keeps showing its text.
  void RemoveAll();
  int Rows() const { return count(); }

  // The value of the named column in the chosen row; empty when no row is chosen or no
  // column has that name.
  QString columnValue(const QString& column) const;
  // The value of a column (0 or 1) of a row; empty when there is no such row.
  QString cellText(int row, int column) const;

  // The text the box shows, and a text to show that need not be a row.
  QString text() const;
  void setText(const QString& text);
  // True when the shown text is the text of one of the rows.
  bool IsItemInList() const;

  // The current row (-1 for none); choosing one shows its text.
  int currentRow() const { return currentIndex(); }
  void setCurrentRow(int row);
  // Shows a text: the row of that text becomes the current row; a text that no row holds
  // is shown all the same.
  void showText(const QString& text);

  void showPopup() override;

 signals:
  void CloseUp();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Runs a change of the rows keeping the shown text when it is no row's.
  template <class F>
  void keepingShownText(F change);

  QStandardItemModel* model_;
  bool ownText_ = false;   // the box shows text_ instead of the current row's text
  bool changingRows_ = false;
  QString text_;
};

}  // namespace lwb
