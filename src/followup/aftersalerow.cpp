/*
 * Carries one listing's row between the database and the text boxes that edit it. Reading copies
 * the whole row out by column name, so the copy does not follow later changes. ColumnText turns
 * its values into box text, and ColumnValue turns edited text back into values fit for
 * WriteListingColumns. Reading and writing find the row with the same SELECT.
 */
#include "followup/aftersalerow.h"

#include "core/helpers.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/storeddate.h"
#include "marketplace/apierror.h"
#include "platform/db.h"

namespace lwb {

namespace {

const QString kRowSql = QStringLiteral("SELECT * FROM Items WHERE ID = ?");

}  // namespace

std::optional<AfterSaleRow> ReadAfterSaleRow(qint32 id) {
  const std::unique_ptr<Recordset> rs = AppDb().openRecordset(kRowSql, {id});
  if (rs->EOF()) return std::nullopt;
  AfterSaleRow row;
  row.id = id;
  for (const QString& name : rs->fieldNames()) row.values.insert(name, rs->value(name));
  return row;
}

QString ColumnText(AfterSaleColumn::Kind kind, const AfterSaleRow& row, const QString& column) {
  const QVariant value = row.value(column);
  if (value.isNull()) return {};
  switch (kind) {
    case AfterSaleColumn::Kind::Money: return ShownListingNumber(row.id, column, value);
    case AfterSaleColumn::Kind::Date: return GeneralDateText(value.toDateTime());
    case AfterSaleColumn::Kind::Text: break;
  }
  return value.toString();
}

QVariant ColumnValue(AfterSaleColumn::Kind kind, const QString& text) {
  // Text returns before the empty test, so a cleared text box gives an empty text, while a cleared
  // amount or date gives Null.
  if (kind == AfterSaleColumn::Kind::Text) return text;
  if (text.isEmpty()) return {};
  if (kind == AfterSaleColumn::Kind::Money) {
    if (const std::optional<double> amount = ReadTypedAmount(text).value) return *amount;
  } else if (const std::optional<QDateTime> date = BoxDate(text)) {
    return *date;
  }
  // Reached by an unreadable amount as well as an unreadable date, so a bad entry does not quietly
  // become Null.
  throw DbError(DbErrorKind::TypeMismatch, QStringLiteral("\"%1\" does not fit its field.").arg(text));
}

std::optional<QDateTime> BoxDate(const QString& text) {
  QDateTime date = ParseGeneralDate(text);
  // The stored forms are tried only after the general form fails, and on the trimmed text.
  if (!date.isValid()) date = ReadStoredDate(TrimBlanks(text));
  if (!date.isValid()) return std::nullopt;
  return date;
}

QStringList StateCodes() {
  QStringList codes;
  for (const QVariantList& row : AppDb().query(QStringLiteral("SELECT State FROM States"))) codes << row.value(0).toString();
  return codes;
}

QStringList ListingPicturePaths(qint32 id) {
  const std::optional<AfterSaleRow> row = ReadAfterSaleRow(id);
  if (!row) return {};
  QStringList paths;
  // Blank slots keep their place: the list of an existing row has six entries, and slot 3 is at
  // index 2.
  for (int slot = 1; slot <= 6; ++slot)
    paths << TrimBlanks(row->value(QStringLiteral("Picture%1Path").arg(slot)).toString());
  return paths;
}

void WriteListingColumns(qint32 id, const QList<std::pair<QString, QVariant>>& values) {
  const std::unique_ptr<Recordset> rs = AppDb().openRecordset(kRowSql, {id});
  if (rs->EOF()) throw DbError(DbErrorKind::NoCurrentRecord, QStringLiteral("The listing is no longer in the database."));
  rs->Edit();
  // All values go into one edit, so an exception from any of them leaves before Update.
  for (const auto& [column, value] : values) rs->setValue(column, value);
  rs->Update();
}

void SetListingColumn(qint32 id, const QString& column, const QVariant& value) {
  WriteListingColumns(id, {{column, value}});
}

}  // namespace lwb
