/*
 * Builds field definitions and applies them to a database, adding what a table lacks and leaving
 * what it has. CreateMissingTable and InsertRows open no transaction themselves. RunInTransaction
 * supplies one and returns a DbError as a value, which ShowEngineError can display.
 */
#include "database/schema_steps.h"

#include "database/table_definition.h"
#include "platform/dialogs.h"

namespace lwb {

FieldDef Field(const QString& name, JetType type, const QString& defaultValue) {
  FieldDef def;
  def.name = name;
  def.type = type;
  def.defaultValue = defaultValue;
  return def;
}

FieldDef TextField(const QString& name, int size, bool allowZeroLength, const QString& defaultValue) {
  FieldDef def = Field(name, JetType::Text, defaultValue);
  def.size = size;
  def.allowZeroLength = allowZeroLength;
  return def;
}

FieldDef MemoField(const QString& name, bool allowZeroLength) {
  FieldDef def = Field(name, JetType::Memo);
  def.allowZeroLength = allowZeroLength;
  return def;
}

FieldDef KeyField(const QString& name, JetType type, const QString& defaultValue) {
  FieldDef def = Field(name, type, defaultValue);
  def.primaryKey = true;
  return def;
}

FieldDef CounterField(const QString& name) {
  FieldDef def = Field(name, JetType::Long);
  def.counter = true;
  return def;
}

// False also covers a table that only gained fields, so true tells the caller that the table is
// new and still empty.
bool CreateMissingTable(Database& db, const QString& table, const QList<FieldDef>& fields) {
  if (!db.tableExists(table)) {
    db.createTable(table, fields);
    return true;
  }
  for (const FieldDef& field : fields) AddMissingField(db, table, field, false);
  return false;
}

// A default of blanks counts as none and takes the first branch even without fill, as there is no
// value to keep out of the stored rows.
bool AddMissingField(Database& db, const QString& table, const FieldDef& field, bool fill) {
  if (db.fieldExists(table, field.name)) return false;
  // Rows that must hold Null although the field has a default are rewritten by the layer.
  if (fill || field.defaultValue.trimmed().isEmpty()) AppendColumnDefinition(db, table, field);
  else db.addField(table, field, false);
  return true;
}

std::optional<DbError> RunInTransaction(Database& db, const std::function<void()>& changes) {
  try {
    db.beginTrans();
  } catch (const DbError& e) {
    PassOnDamage(e);
    return e;
  }
  // The commit stands inside the try, so a failed commit is handled like a failed change. The
  // callback has to report failure by throwing DbError; a plain return commits.
  try {
    changes();
    db.commitTrans();
    return std::nullopt;
  } catch (const DbError& e) {
    try {
      if (db.transactionDepth() > 0) db.rollback();
    } catch (const DbError&) {
      // The connection is unusable; the engine undoes the open transaction when it closes.
    }
    PassOnDamage(e);
    return e;
  }
}

// Stops at the first row that fails; the rows before it stay unless the caller rolls back.
void InsertRows(Database& db, const QString& sql, const QList<QVariantList>& rows) {
  for (const QVariantList& row : rows) db.execute(sql, row);
}

void ShowEngineError(const DbError& error) {
  // The message is put in last, so a %1 inside it stays as text.
  MsgBox(QStringLiteral("Error: %1 %2").arg(error.number()).arg(error.message()), vbOKOnly);
}

}  // namespace lwb
