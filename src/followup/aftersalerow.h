#pragma once
// The after-sale columns of one Items row, read and written by the listing's ID, and the
// text forms the after-sale window shows them in.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <utility>

namespace lwb {

namespace AfterSaleColumn {
enum class Kind {
  Text,    // as it stands
  Money,   // an amount in the money form of the user's locale
  Date,    // the date and time in the general date form
};
}  // namespace AfterSaleColumn

// Every column of one listing's row by name; nothing when the table has no row of that
// ID.  Throws DbError when the database cannot be read.
struct AfterSaleRow {
  qint32 id = 0;
  QVariantMap values;
  QVariant value(const QString& column) const { return values.value(column); }
};
std::optional<AfterSaleRow> ReadAfterSaleRow(qint32 id);

// A column of the row as its box shows it: Null as an empty text, an amount in the money
// form (ShownListingNumber: a text that holds no amount shows nothing, and the seller is
// told), a date in the general date form.
QString ColumnText(AfterSaleColumn::Kind kind, const AfterSaleRow& row, const QString& column);
// A box's text as its column's value: an empty text as Null for amounts and dates.
// Throws DbError (TypeMismatch) for a text that is no amount or no date.
QVariant ColumnValue(AfterSaleColumn::Kind kind, const QString& text);
// The date and time a date box's text stands for: the general date form, or a stored
// form (ISO 8601, or the fixed US form); nothing for any other text.
std::optional<QDateTime> BoxDate(const QString& text);

// The state codes of the table States, in its order.
QStringList StateCodes();
// Picture1Path to Picture6Path of the listing, trimmed; empty when there is no such row.
QStringList ListingPicturePaths(qint32 id);

// Stores columns of the listing's row in one update.  Throws DbError: NoCurrentRecord
// when there is no such row, TypeMismatch or FieldTooSmall for a value the column cannot
// take (nothing is stored then), others.
void WriteListingColumns(qint32 id, const QList<std::pair<QString, QVariant>>& values);
void SetListingColumn(qint32 id, const QString& column, const QVariant& value);

}  // namespace lwb
