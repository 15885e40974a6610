#pragma once
// Building blocks of the schema procedures: create what is missing, run a group of
// changes in one transaction, seed rows with bound values, report an engine failure.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "database/damage.h"
#include "platform/db.h"

namespace lwb {

// Field definitions as the schema steps write them; properties not named keep the
// engine's defaults (not required, zero-length text not allowed, no default).
FieldDef Field(const QString& name, JetType type, const QString& defaultValue = {});
FieldDef TextField(const QString& name, int size, bool allowZeroLength, const QString& defaultValue = {});
FieldDef MemoField(const QString& name, bool allowZeroLength);
FieldDef KeyField(const QString& name, JetType type, const QString& defaultValue = {});
FieldDef CounterField(const QString& name);   // automatic number, the table's key

// Creates the table with these fields when it does not exist and returns true.  A table
// that exists keeps its rows; the fields it lacks are appended (Null in its rows).
bool CreateMissingTable(Database& db, const QString& table, const QList<FieldDef>& fields);

// Appends the field when the table lacks it and returns true; with fill, the rows
// already stored take the field's default, else they hold Null.
bool AddMissingField(Database& db, const QString& table, const FieldDef& field, bool fill);

// Runs the changes in one transaction: committed when they all succeed; at the first
// failure everything is rolled back and the failure returned, except a damaged database
// (PassOnDamage), which is thrown once rolled back.
std::optional<DbError> RunInTransaction(Database& db, const std::function<void()>& changes);

// Runs one statement per row of values.
void InsertRows(Database& db, const QString& sql, const QList<QVariantList>& rows);

// "Error: " + number + " " + description, with an OK button, no icon, the program's title.
void ShowEngineError(const DbError& error);

}  // namespace lwb
