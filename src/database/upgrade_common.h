#pragma once
// Pieces shared by the two upgrade passes.
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include "platform/db.h"

namespace lwb::upgrade {

Database& Db();   // the shared connection

// Names found by a pass's survey, compared exactly (case-sensitive).
class Markers {
 public:
  // Records the names of all tables and the fields of the tables listed.
  void survey(const QStringList& tablesWithFields);
  bool table(const QString& name) const { return tables_.contains(name); }
  bool field(const QString& table, const QString& name) const {
    return fields_.contains(table + QLatin1Char('.') + name);
  }

 private:
  QSet<QString> tables_;
  QSet<QString> fields_;   // "Table.Field"
};

// A field that a step adds, and what the rows already in the table receive.
struct NewField {
  enum class Fill { None, Default, Value };
  FieldDef def;
  Fill fill = Fill::None;   // None: they stay Null; Default: they read the default
  QVariant value;           // Value: this value

  static NewField none(FieldDef def) { return {std::move(def), Fill::None, {}}; }
  static NewField withDefault(FieldDef def) { return {std::move(def), Fill::Default, {}}; }
  static NewField with(FieldDef def, QVariant value) {
    return {std::move(def), Fill::Value, std::move(value)};
  }
};

// Adds the fields that the table lacks, in order, and fills the rows already in it,
// all in one transaction; fields that exist are left as they are.  On failure rolls
// back, so nothing of the step remains, and passes the DbError on.
void AddFields(const QString& table, const QList<NewField>& fields);

// Runs one piece of work, passing a database failure over; false when it failed.
template <class Work>
bool Try(Work&& work) {
  try {
    work();
    return true;
  } catch (const DbError&) {
    return false;
  }
}

// Runs work in one transaction: all of it, or after a failure nothing of it (the
// DbError is passed on).
template <class Work>
void AllOrNothing(Work&& work) {
  Database& db = Db();
  db.beginTrans();
  try {
    work();
    db.commitTrans();
  } catch (const DbError&) {
    db.rollback();
    throw;
  }
}

// Runs a run of steps inside one transaction, so that the many writes of a first
// upgrade reach the disk once; the steps' own transactions nest inside it.  Whatever the
// steps left is committed at the end.
template <class Work>
void InOneTransaction(Work&& work) {
  Database& db = Db();
  const bool began = Try([&] { db.beginTrans(); });
  work();
  if (began && !Try([&] { db.commitTrans(); })) Try([&] { db.rollback(); });
}

// Field definitions as the steps write them.
FieldDef TextField(const QString& name, int size, bool allowZeroLength,
                   const QString& defaultValue = QString());
FieldDef MemoField(const QString& name, bool allowZeroLength, bool required,
                   const QString& defaultValue);
FieldDef TypedField(const QString& name, JetType type, const QString& defaultValue = QString());

// Creates the table States and fills it with the seeded codes, in one transaction.
void CreateStatesTable();

// Shows the status window of the steps that rewrite every listing, and closes it.
void ShowUpdatingDatabase();
void CloseUpdatingDatabase();

}  // namespace lwb::upgrade
