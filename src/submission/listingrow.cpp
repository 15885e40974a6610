/*
 * Reads one Items row into a hash keyed by lower-case column name, so lookups work in any case.
 * The readings rest on value(), which gives Null for a missing column as well as for a stored
 * Null; has() tells the two apart. The copy has no tie to the database: set() changes only the
 * copy and SetListingColumn() only the table, so a caller that needs both in step calls both.
 */
#include "submission/listingrow.h"

#include "core/helpers.h"
#include "core/state.h"
#include "platform/db.h"

namespace lwb {

ListingRow ListingRow::read(qint64 id) {
  const auto rs = AppDb().openRecordset(QStringLiteral("SELECT * FROM Items WHERE ID = ?"), {id});
  if (rs->EOF()) return {};
  QVariantHash columns;
  const QStringList names = rs->fieldNames();
  for (int i = 0; i < names.size(); ++i) columns.insert(names[i].toLower(), rs->value(i));
  ListingRow row;
  row.columns_ = std::move(columns);
  return row;
}

ListingRow ListingRow::fromColumns(const QVariantHash& columns) {
  ListingRow row;
  for (auto it = columns.cbegin(); it != columns.cend(); ++it) row.columns_.insert(it.key().toLower(), it.value());
  return row;
}

qint64 ListingRow::id() const { return value(QStringLiteral("ID")).toLongLong(); }

bool ListingRow::has(const QString& column) const { return columns_.contains(column.toLower()); }

QVariant ListingRow::value(const QString& column) const { return columns_.value(column.toLower()); }

bool ListingRow::isNull(const QString& column) const { return value(column).isNull(); }

QString ListingRow::text(const QString& column) const {
  const QVariant v = value(column);
  return v.isNull() ? QString() : v.toString();
}

QString ListingRow::trimmed(const QString& column) const { return TrimBlanks(text(column)); }

// Text that is no number falls back to 0 here and so gives false, as Null does.
bool ListingRow::flag(const QString& column) const { return number(column).value_or(0) != 0; }

ListingNumber ListingRow::readNumber(const QString& column) const { return ReadListingNumber(column, value(column)); }

void ListingRow::set(const QString& column, const QVariant& value) { columns_.insert(column.toLower(), value); }

// The column name becomes part of the SQL text, since a placeholder can stand only for a value;
// pass fixed column names only.
void SetListingColumn(qint64 id, const QString& column, const QVariant& value) {
  AppDb().execute(QStringLiteral("UPDATE Items SET \"%1\" = ? WHERE ID = ?").arg(column), {value, id});
}

}  // namespace lwb
