#pragma once
// One row of Items as the submission reads it: every column by name (any case), Null kept,
// with the readings the submission uses.  Writes go straight to the row by its ID.
#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <optional>

#include "core/numbers.h"

namespace lwb {

class ListingRow {
 public:
  ListingRow() = default;
  // The row of that ID in the shared database; an empty row when there is none.  Throws
  // DbError when the table cannot be read.
  static ListingRow read(qint64 id);
  // A row of column values (names in any case).
  static ListingRow fromColumns(const QVariantHash& columns);

  bool isEmpty() const { return columns_.isEmpty(); }
  qint64 id() const;
  bool has(const QString& column) const;
  QVariant value(const QString& column) const;    // Null for a Null or a missing column
  bool isNull(const QString& column) const;
  QString text(const QString& column) const;      // Null: empty
  QString trimmed(const QString& column) const;   // without blanks at both ends
  bool flag(const QString& column) const;         // true for any non-zero number; Null: false
  // The value as a number field of the listing (ReadListingNumber): Null told apart from
  // a text that is no number.
  ListingNumber readNumber(const QString& column) const;
  // The number alone; nothing for Null or a text that is no number.
  std::optional<double> number(const QString& column) const { return readNumber(column).value; }
  // Sets one column in this copy (after the row itself was written).
  void set(const QString& column, const QVariant& value);

 private:
  QVariantHash columns_;   // lower-case names
};

// Writes one column of one listing.  Throws DbError when it cannot be written.
void SetListingColumn(qint64 id, const QString& column, const QVariant& value);

}  // namespace lwb
