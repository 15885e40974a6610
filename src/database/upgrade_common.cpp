#include "database/upgrade_common.h"

#include <utility>

#include <QCoreApplication>
#include <QMap>

#include "core/state.h"
#include "core/statusmessage.h"
#include "database/schema_procedures.h"
#include "database/table_definition.h"
#include "database/upgrade.h"

namespace lwb {

void StartupTrace(const QString&) {}

void UpgradeDatabase(const std::function<void()>& pass1, const std::function<void()>& pass2) {
  upgrade::InOneTransaction([&] {
    pass1();
    pass2();
  });
}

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

// A field of Items appended with its fill value as default; it gets its own default
// back once every row holds that value.
struct DeferredFill {
  QString field;
  QString ownDefault;
};

struct DeferredUpdate {
  QString field, value, condition;
};

struct DeferredFills {
  bool open = false;
  QList<DeferredFill> fills;
  QList<DeferredUpdate> updates;
  QList<std::function<void()>> afterRun;
};

DeferredFills& Deferred() {
  static DeferredFills deferred;
  return deferred;
}

// A fill value as a default value text of a field definition.
QString DefaultText(const QVariant& value) {
  if (value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return value.toString();
    default: return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                    QLatin1Char('\'');
  }
}

// A Yes/No field cannot hold Null: the rows already in the table read No, which is their
// default unless the field's own default is Yes.
NewField FlagFill(const NewField& f) {
  if (f.def.type != JetType::Boolean || f.fill != NewField::Fill::None) return f;
  const QString w = f.def.defaultValue.trimmed().toLower();
  bool number = false;
  const double d = w.toDouble(&number);
  const bool yes = w == u"yes" || w == u"true" || w == u"on" || (number && d != 0);
  return yes ? NewField::with(f.def, false) : NewField::withDefault(f.def);
}

}  // namespace

void AddFields(const QString& table, const QList<NewField>& fields) {
  Database& db = Db();
  const bool defer = Deferred().open && table.compare(QStringLiteral("Items"), Qt::CaseInsensitive) == 0;
  QStringList sets;
  QVariantList values;
  QList<DeferredFill> deferred;
  AllOrNothing([&] {
    for (const NewField& given : fields) {
      const NewField f = FlagFill(given);
      if (db.fieldExists(table, f.def.name)) continue;
      const bool none = f.fill == NewField::Fill::None && !f.def.defaultValue.trimmed().isEmpty();
      if (defer && (f.fill == NewField::Fill::Value || none)) {
        FieldDef appended = f.def;
        appended.defaultValue = none ? QString() : DefaultText(f.value);
        AppendColumnDefinition(db, table, appended);
        deferred << DeferredFill{f.def.name, f.def.defaultValue};
        continue;
      }
      // The rows already in the table show the new field's default (without a pass over
      // them); those that are to hold Null or another value get it in the one pass below.
      AppendColumnDefinition(db, table, f.def);
      if (f.fill == NewField::Fill::Value) {
        sets << Quoted(f.def.name) + QStringLiteral(" = ?");
        values << f.value;
      } else if (none) {
        sets << Quoted(f.def.name) + QStringLiteral(" = NULL");
      }
    }
    // One pass over the rows for all the fills of the step.
    if (!sets.isEmpty())
      db.execute(QStringLiteral("UPDATE %1 SET %2").arg(Quoted(table), sets.join(QStringLiteral(", "))),
                 values);
  });
  Deferred().fills << deferred;
}

void UpdateListings(const QString& field, const QString& value, const QString& condition) {
  if (Deferred().open) {
    Deferred().updates << DeferredUpdate{field, value, condition};
    return;
  }
  Db().execute(QStringLiteral("UPDATE Items SET %1 = %2 WHERE %3").arg(Quoted(field), value, condition));
}

void OpenDeferredFills() {
  Deferred() = {};
  Deferred().open = true;
}

void CloseDeferredFills() { Deferred() = {}; }

bool DeferredFillsOpen() { return Deferred().open; }

void AfterRun(std::function<void()> work) {
  if (Deferred().open)
    Deferred().afterRun << std::move(work);
  else
    work();
}

QList<std::function<void()>> TakeAfterRun() { return std::exchange(Deferred().afterRun, {}); }

void MakeDeferredFills() {
  Database& db = Db();
  const QString items = QStringLiteral("Items");
  // A field of a step that was rolled back afterwards is gone; it needs nothing.
  QList<DeferredFill> fills;
  for (const DeferredFill& fill : Deferred().fills)
    if (db.fieldExists(items, fill.field)) fills << fill;
  QList<DeferredUpdate> updates;
  for (const DeferredUpdate& update : Deferred().updates)
    if (db.fieldExists(items, update.field)) updates << update;
  Deferred().updates.clear();
  if (fills.isEmpty()) {
    // No pass over every listing: each update touches only its own listings, and one that
    // fails is passed over, as it would have been on its own.
    for (const DeferredUpdate& u : updates)
      Try([&] {
        db.execute(QStringLiteral("UPDATE Items SET %1 = %2 WHERE %3").arg(Quoted(u.field), u.value, u.condition));
      });
    return;
  }
  AllOrNothing([&] {
    // Storing a row again stores every field it reads, the appended ones with their
    // fill values; the updates of the run are made in the same pass.
    const QString first = Quoted(fills.first().field);
    QString sets = QStringLiteral("%1 = %1").arg(first);
    for (const DeferredUpdate& u : updates)
      sets += QStringLiteral(", %1 = CASE WHEN %2 THEN %3 ELSE %1 END").arg(Quoted(u.field), u.condition, u.value);
    db.execute(QStringLiteral("UPDATE Items SET ") + sets);
    for (const DeferredFill& fill : fills) {
      FieldDef def = db.field(items, fill.field)->def();
      def.defaultValue = fill.ownDefault;
      ReplaceColumnDefinition(db, items, def);
    }
  });
  Deferred().fills.clear();
}

void MakeYesNoFieldsRefuseNull() {
  Database& db = Db();
  // One look at the definitions of every table: the fields declared as flags (BOOLEAN,
  // BOOL, BIT) that may hold Null or have no default, and a listing's Active that does
  // not default to Yes.
  const QList<QVariantList> found = db.query(QStringLiteral(
      "SELECT t.name, c.name FROM sqlite_schema AS t, pragma_table_info(t.name) AS c "
      "WHERE t.type = 'table' AND (upper(c.type) LIKE 'BOOL%' OR upper(c.type) LIKE 'BIT%') "
      "AND (c.\"notnull\" = 0 OR c.dflt_value IS NULL OR (t.name = 'Items' COLLATE NOCASE "
      "AND c.name = 'Active' COLLATE NOCASE AND c.dflt_value IS NOT '-1')) ORDER BY t.name"));
  if (found.isEmpty()) return;
  QMap<QString, QStringList> columns;   // table -> its fields to change
  for (const QVariantList& row : found) columns[row[0].toString()] << row[1].toString();
  AllOrNothing([&] {
    for (auto table = columns.cbegin(); table != columns.cend(); ++table) {
      const bool items = table.key().compare(QStringLiteral("Items"), Qt::CaseInsensitive) == 0;
      QList<FieldDef> defs;
      QStringList sets, nulls;
      for (const QString& name : table.value()) {
        const std::optional<FieldInfo> f = db.field(table.key(), name);
        if (!f || f->type != JetType::Boolean) continue;
        FieldDef def = f->def();
        // A listing is open unless the seller or the program archived it.
        if (items && name.compare(QStringLiteral("Active"), Qt::CaseInsensitive) == 0)
          def.defaultValue = QStringLiteral("Yes");
        const QString given = def.defaultValue == u"Yes" ? QStringLiteral("-1") : QStringLiteral("0");
        defs << def;
        sets << QStringLiteral("%1 = coalesce(%1, %2)").arg(Quoted(f->name), given);
        nulls << Quoted(f->name) + QStringLiteral(" IS NULL");
      }
      if (defs.isEmpty()) continue;
      // The Nulls first, in one pass over the table that writes only the rows holding one:
      // a field that refuses Null holds none.
      db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                     .arg(Quoted(table.key()), sets.join(QStringLiteral(", ")), nulls.join(QStringLiteral(" OR "))));
      ReplaceColumnDefinitions(db, table.key(), defs);
    }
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
