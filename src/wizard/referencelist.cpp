/*
 * Holds query rows in memory next to a combo that shows two of their fields. Loading fills both in
 * the same order, so a combo row number serves as the current row here. Callers then move that row
 * with find or setCurrent and read its fields through value.
 */
#include "wizard/referencelist.h"

#include "core/twocolumncombo.h"
#include "platform/db.h"

namespace lwb {

ReferenceList::ReferenceList(QString codeField, QString textField)
    : codeField_(std::move(codeField)), textField_(std::move(textField)) {}

void ReferenceList::clear(TwoColumnCombo& combo) {
  rows_.clear();
  current_ = -1;
  combo.RemoveAll();
}

void ReferenceList::load(Database& db, const QString& sql, const QVariantList& params,
                         TwoColumnCombo& combo) {
  clear(combo);
  const std::unique_ptr<Recordset> rs = db.openRecordset(sql, params);
  fields_ = rs->fieldNames();
  // Rows gather in a local list first, so a read that throws midway leaves rows_ and the combo as
  // clear left them, empty.
  QList<QVariantList> rows;
  for (; !rs->EOF(); rs->MoveNext()) {
    QVariantList row;
    for (int i = 0; i < fields_.size(); ++i) row.append(rs->value(i));
    rows.append(row);
  }
  rows_ = rows;
  for (const QVariantList& row : rows_) {
    const int code = fields_.indexOf(codeField_);
    const int text = fields_.indexOf(textField_);
    combo.AddItem(row.value(code).toString() + u'\t' + row.value(text).toString());
  }
  current_ = rows_.isEmpty() ? -1 : 0;
}

bool ReferenceList::find(const QString& field, const QVariant& value) {
  const int column = fields_.indexOf(field);
  if (column < 0) throw DbError(DbErrorKind::NotInCollection, QStringLiteral("Item not found in this collection."));
  const bool number = value.typeId() != QMetaType::QString;
  for (int row = 0; row < rows_.size(); ++row) {
    const QVariant& cell = rows_[row][column];
    bool ok = false;
    // A cell that is no number converts to 0; ok keeps it from matching a search for 0.
    const bool same = number ? cell.toDouble(&ok) == value.toDouble() && ok
                             : cell.toString() == value.toString();
    if (same) {
      current_ = row;
      return true;
    }
  }
  return false;
}

QVariant ReferenceList::value(const QString& field) const {
  const int column = fields_.indexOf(field);
  // Checked before the column, so an empty list reports no current record even for an unknown
  // field.
  if (current_ < 0 || current_ >= rows_.size())
    throw DbError(DbErrorKind::NoCurrentRecord, QStringLiteral("No current record."));
  if (column < 0) throw DbError(DbErrorKind::NotInCollection, QStringLiteral("Item not found in this collection."));
  return rows_[current_][column];
}

}  // namespace lwb
