#pragma once
// A list of rows read from the wizard's database (sites, regions, countries, states)
// with a current row, shown in a two-column combo in the same order.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lwb {

class Database;
class TwoColumnCombo;

class ReferenceList {
 public:
  // codeField and textField fill the combo's two columns.
  ReferenceList(QString codeField, QString textField);

  // Reads the rows of a query with bound parameters into the list and the combo (the
  // combo keeps its shown text).  Throws DbError; the list is then empty.
  void load(Database& db, const QString& sql, const QVariantList& params,
            TwoColumnCombo& combo);
  void clear(TwoColumnCombo& combo);

  // Moves the current row to the first row whose field equals the value (numbers as
  // numbers, texts exactly); false and the current row unchanged when none does.
  bool find(const QString& field, const QVariant& value);
  // The combo's current row becomes the list's.
  void setCurrent(int row) { current_ = row; }
  int current() const { return current_; }

  // A field of the current row; throws DbError (no current record) without one.
  QVariant value(const QString& field) const;

 private:
  QString codeField_;
  QString textField_;
  QStringList fields_;
  QList<QVariantList> rows_;
  int current_ = -1;
};

}  // namespace lwb
