#include "database/upgrade_common.h"

#include <QCoreApplication>

#include "core/state.h"
#include "core/statusmessage.h"
#include "database/schema_procedures.h"
#include "database/table_definition.h"
#include "database/upgrade.h"

namespace lwb {

void StartupTrace(const QString&) {}

namespace upgrade {

Database& Db() { return *State().AppDatabase; }

void Markers::survey(const QStringList& tablesWithFields) {
  Database& db = Db();
  const QStringList names = db.tableNames();
  tables_ = QSet<QString>(names.begin(), names.end());
  for (const QString& table : tablesWithFields) {
    if (!tables_.contains(table)) continue;
    for (const FieldInfo& f : db.fields(table)) fields_.insert(table + QLatin1Char('.') + f.name);
  }
}

namespace {

QString Quoted(const QString& name) {
  QString out = name;
  out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

}  // namespace

void AddFields(const QString& table, const QList<NewField>& fields) {
  Database& db = Db();
  QStringList sets;
  QVariantList values;
  AllOrNothing([&] {
    for (const NewField& f : fields) {
      if (db.fieldExists(table, f.def.name)) continue;
      // The rows already in the table show the new field's default (without a pass over
      // them); those that are to hold Null or another value get it in the one pass below.
      AppendColumnDefinition(db, table, f.def);
      if (f.fill == NewField::Fill::Value) {
        sets << Quoted(f.def.name) + QStringLiteral(" = ?");
        values << f.value;
      } else if (f.fill == NewField::Fill::None && !f.def.defaultValue.trimmed().isEmpty()) {
        sets << Quoted(f.def.name) + QStringLiteral(" = NULL");
      }
    }
    // One pass over the rows for all the fills of the step.
    if (!sets.isEmpty())
      db.execute(QStringLiteral("UPDATE %1 SET %2").arg(Quoted(table), sets.join(QStringLiteral(", "))),
                 values);
  });
}

FieldDef TextField(const QString& name, int size, bool allowZeroLength, const QString& defaultValue) {
  return FieldDef{.name = name, .type = JetType::Text, .size = size,
                  .allowZeroLength = allowZeroLength, .defaultValue = defaultValue};
}

FieldDef MemoField(const QString& name, bool allowZeroLength, bool required, const QString& defaultValue) {
  return FieldDef{.name = name, .type = JetType::Memo, .required = required,
                  .allowZeroLength = allowZeroLength, .defaultValue = defaultValue};
}

FieldDef TypedField(const QString& name, JetType type, const QString& defaultValue) {
  return FieldDef{.name = name, .type = type, .defaultValue = defaultValue};
}

void CreateStatesTable() {
  AllOrNothing([] {
    Db().createTable(QStringLiteral("States"), {TextField(QStringLiteral("State"), 2, false, QStringLiteral("NA"))});
    FillStatesTable();
  });
}

void ShowUpdatingDatabase() { ShowStatusMessage(QStringLiteral("Updating Database."), 8); }

void CloseUpdatingDatabase() {
  CloseStatusMessage();
  QCoreApplication::processEvents();
}

}  // namespace upgrade
}  // namespace lwb
