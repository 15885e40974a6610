// Retyping and lengthening a column: the values go into a new column made with the new
// type or size, the old column is deleted and the new one takes its name.  All of it is
// one transaction, so a failure leaves the table as it was.
#include "core/state.h"
#include "core/strings.h"
#include "database/schema_procedures.h"
#include "database/schema_steps.h"
#include "platform/dialogs.h"

namespace lwb {

namespace {

QString quoted(QString name) {
  name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + name + QLatin1Char('"');
}

// The value of column as the type stores it: a number with a fraction rounded for the
// whole-number types, -1/0 for a flag.  Text that is no number stays text.
QString convertedValue(const QString& column, JetType type) {
  switch (type) {
    case JetType::Integer: case JetType::Long:
      return QStringLiteral("CASE WHEN typeof(%1) = 'real' THEN round(%1) ELSE %1 END").arg(column);
    case JetType::Boolean:
      return QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') THEN -(%1 <> 0) ELSE %1 END")
          .arg(column);
    default:
      return column;
  }
}

bool isNumberType(JetType type) {
  return type == JetType::Boolean || type == JetType::Integer || type == JetType::Long ||
         type == JetType::Double;
}

// Replaces the column by one made from its description by makeDef.  The new column
// comes last in the table, as an appended column does; indexes on the column are
// refused (the caller deletes them first).
std::optional<DbError> ReplaceColumn(const QString& column, const QString& table,
                                     const std::function<FieldDef(const FieldInfo&)>& makeDef) {
  Database& db = *State().AppDatabase;
  return RunInTransaction(db, [&] {
    const std::optional<FieldInfo> old = db.field(table, column);
    if (!old)
      throw DbError(DbErrorKind::NotInCollection,
                    QStringLiteral("Item not found in this collection: there is no field '%1' in '%2'.")
                        .arg(column, table));
    FieldDef hold = makeDef(*old);
    hold.name = column + QStringLiteral("Hold");
    hold.required = false;
    // Rows take the default at once; the copy below overwrites them in one pass.
    db.addField(table, hold, true);
    const QString holdName = quoted(hold.name);
    db.execute(QStringLiteral("UPDATE %1 SET %2 = %3")
                   .arg(quoted(table), holdName, convertedValue(quoted(old->name), hold.type)));
    if (isNumberType(hold.type) &&
        db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE typeof(%2) IN ('text', 'blob'))")
                      .arg(quoted(table), holdName)).toBool())
      throw DbError(DbErrorKind::TypeMismatch,
                    QStringLiteral("Data type conversion error: '%1' holds values that are no numbers.")
                        .arg(old->name));
    db.dropField(table, old->name);
    db.execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                   .arg(quoted(table), holdName, quoted(old->name)));
  });
}

}  // namespace

void ChangeFieldType(const QString& column, const QString& newTypeCode, const QString& table) {
  const int code = newTypeCode.toInt();
  const bool known = code == 1 || code == 3 || code == 4 || code == 7 || code == 10 || code == 12;
  const auto failure = ReplaceColumn(column, table, [&](const FieldInfo& old) {
    if (!known)
      throw DbError(DbErrorKind::InvalidArgument,
                    QStringLiteral("Invalid field data type '%1'.").arg(newTypeCode));
    FieldDef def;
    def.type = static_cast<JetType>(code);
    def.size = old.type == JetType::Text ? old.size : 0;
    def.defaultValue = old.def().defaultValue;
    return def;
  });
  if (failure)
    MsgBox(LoadResString(411) + QLatin1Char(' ') + column + QStringLiteral(".\n") + LoadResString(23) +
               QLatin1Char(' ') + QString::number(failure->number()) + QLatin1Char(' ') +
               failure->message(),
           vbOKOnly, LoadResString(12));
}

void LengthenField(const QString& column, qint16 newSize, const QString& table) {
  const auto failure = ReplaceColumn(column, table, [&](const FieldInfo& old) {
    FieldDef def = old.def();
    def.size = newSize;
    return def;
  });
  if (failure)
    MsgBox(QStringLiteral("There was a problem lengthening the ") + column + QStringLiteral(" field."),
           vbExclamation);
}

}  // namespace lwb
