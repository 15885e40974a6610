// Retyping and lengthening a column in place: its definition is rewritten and only the
// values that the new type stores differently are converted (copying every listing into
// a temporary column and back would rewrite the whole table twice per column).  All of
// it runs in one transaction: a failure leaves the table, its definitions and its values
// as they were.
#include "core/state.h"
#include "core/strings.h"
#include "database/schema_procedures.h"
#include "database/schema_steps.h"
#include "database/table_definition.h"
#include "platform/dialogs.h"

namespace lwb {

namespace {

QString quoted(QString name) {
  name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + name + QLatin1Char('"');
}

bool isNumber(JetType type) {
  return type == JetType::Boolean || type == JetType::Integer || type == JetType::Long ||
         type == JetType::Double;
}
bool isWhole(JetType type) { return type == JetType::Integer || type == JetType::Long; }
bool isText(JetType type) { return type == JetType::Text || type == JetType::Memo; }

// Stores the values of a column whose type changed from old to def.type as the new
// type stores them, and makes sure they all fit it.
void convertValues(Database& db, const QString& table, const FieldInfo& old, const FieldDef& def) {
  const QString t = quoted(table);
  const QString c = quoted(def.name);
  auto run = [&](const QString& set, const QString& where) {
    db.execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4").arg(t, c, set, where));
  };
  auto any = [&](const QString& where) {
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(t, where)).toBool();
  };
  // Storing a value again applies the new type: numbers from text, text from numbers.
  if (isNumber(def.type) && !isNumber(old.type)) run(c, QStringLiteral("typeof(%1) = 'text'").arg(c));
  if (isText(def.type) && isNumber(old.type))
    run(c, QStringLiteral("typeof(%1) IN ('integer', 'real')").arg(c));
  // Whole numbers are rounded (half away from zero), flags are -1 or 0.
  const bool wholeFromOther = isWhole(def.type) && !isWhole(old.type) && old.type != JetType::Boolean;
  if (wholeFromOther) run(QStringLiteral("round(%1)").arg(c), QStringLiteral("typeof(%1) = 'real'").arg(c));
  if (def.type == JetType::Boolean && old.type != JetType::Boolean) {
    run(QStringLiteral("-(%1 <> 0)").arg(c),
        QStringLiteral("typeof(%1) IN ('integer', 'real') AND %1 NOT IN (0, -1)").arg(c));
  }

  if (isNumber(def.type) && !isNumber(old.type) && any(QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(c)))
    throw DbError(DbErrorKind::TypeMismatch,
                  QStringLiteral("Data type conversion error: the field '%1' holds texts that are no numbers.")
                      .arg(def.name));
  const bool narrower = (def.type == JetType::Integer && old.type != JetType::Integer &&
                         old.type != JetType::Boolean) || wholeFromOther;
  if (narrower) {
    const bool small = def.type == JetType::Integer;
    if (any(QStringLiteral("%1 NOT BETWEEN %2 AND %3")
                .arg(c, small ? QStringLiteral("-32768") : QStringLiteral("-2147483648"),
                     small ? QStringLiteral("32767") : QStringLiteral("2147483647"))))
      throw DbError(DbErrorKind::FieldTooSmall,
                    QStringLiteral("A value of the field '%1' is too large for its new type.").arg(def.name));
  }
  const int size = def.size > 0 ? def.size : 255;
  if (def.type == JetType::Text && (old.type != JetType::Text || size < old.size) &&
      any(QStringLiteral("length(%1) > %2").arg(c).arg(size)))
    throw DbError(DbErrorKind::FieldTooSmall,
                  QStringLiteral("A text of the field '%1' is longer than %2 characters.").arg(def.name).arg(size));
}

// Gives the column the definition that makeDef makes from its present one.  A column
// that an index uses is refused, as the caller deletes such an index first.
std::optional<DbError> ChangeColumn(const QString& column, const QString& table,
                                    const std::function<FieldDef(const FieldInfo&)>& makeDef) {
  Database& db = *State().AppDatabase;
  return RunInTransaction(db, [&] {
    const std::optional<FieldInfo> old = db.field(table, column);
    if (!old)
      throw DbError(DbErrorKind::NotInCollection,
                    QStringLiteral("Item not found in this collection: there is no field '%1' in '%2'.")
                        .arg(column, table));
    for (const IndexDef& index : db.indexes(table))
      for (const QString& field : index.fields)
        if (field.compare(old->name, Qt::CaseInsensitive) == 0)
          throw DbError(DbErrorKind::FieldInIndex,
                        QStringLiteral("Cannot change the field '%1': it is part of the index '%2'.")
                            .arg(old->name, index.name));
    FieldDef def = makeDef(*old);
    def.name = old->name;
    def.required = false;
    // A Yes/No field cannot hold Null: its Nulls read No before its definition refuses
    // Null (the engine then takes it to hold none).
    if (def.type == JetType::Boolean && old->type != JetType::Boolean)
      db.execute(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 IS NULL").arg(quoted(table), quoted(old->name)));
    ReplaceColumnDefinition(db, table, def);
    convertValues(db, table, *old, def);
  });
}

}  // namespace

void ChangeFieldType(const QString& column, const QString& newTypeCode, const QString& table) {
  const int code = newTypeCode.toInt();
  const bool known = code == 1 || code == 3 || code == 4 || code == 7 || code == 10 || code == 12;
  // The column keeps its size and default value; afterwards it accepts Null and no
  // longer allows empty texts.
  const auto failure = ChangeColumn(column, table, [&](const FieldInfo& old) {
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
  // The column keeps its type, default value and permission of empty texts; afterwards
  // it accepts Null.
  const auto failure = ChangeColumn(column, table, [&](const FieldInfo& old) {
    FieldDef def = old.def();
    def.size = newSize;
    return def;
  });
  if (failure)
    MsgBox(QStringLiteral("There was a problem lengthening the ") + column + QStringLiteral(" field."),
           vbExclamation);
}

}  // namespace lwb
