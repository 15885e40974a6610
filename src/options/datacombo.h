#pragma once
// A list over the rows of a table (code and name) whose box shows a text of its own: the
// name of the chosen row, or any text the program puts there, also one that no row
// holds.  Choosing a row shows its name; setting a text that names a row chooses it.
#include "core/twocolumncombo.h"

namespace lwb {

class DataCombo : public TwoColumnCombo {
  Q_OBJECT
 public:
  explicit DataCombo(QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  // Empties the list; the shown text stays.
  void clearRows();
  // The row whose code (column 0) is the text; -1 when none.
  int findCode(const QString& code) const;
  QString codeAt(int row) const;
  QString nameAt(int row) const;
};

}  // namespace lwb
