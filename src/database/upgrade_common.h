#pragma once
// Pieces shared by the two upgrade passes.
#include <functional>

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include "database/damage.h"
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
  Fill fill = Fill::None;   // None: they stay Null (No in a Yes/No field, which cannot
                            // hold Null); Default: they read the default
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
//
// Inside a run of steps (InOneTransaction) the fills of Items are made at the end of the
// run, all in one pass over the listings: until then a filled field reads its fill
// value (it is appended with that value as its default) and gets its own default only
// once every row holds its value.  A first upgrade then rewrites the listings a few
// times, not once per step.
void AddFields(const QString& table, const QList<NewField>& fields);

// Sets a field of the listings that meet the condition to the value of an SQL
// expression.  Inside a run of steps it is made at the end of the run: in the fills' one
// pass over the listings when the run has fills, else on its own, touching only those
// listings (through an index that serves the condition, where there is one).
void UpdateListings(const QString& field, const QString& value, const QString& condition);

// The deferred fills of a run: opened and closed by InOneTransaction.
void OpenDeferredFills();
// Stores every deferred fill in one pass over the listings and gives the fields their
// own defaults.  Throws DbError.
void MakeDeferredFills();
void CloseDeferredFills();
bool DeferredFillsOpen();

// Work that must wait for the commit of the run of steps it is part of (converting files
// whose contents the run stores, building indexes the run's fills would otherwise keep up
// to date, reading what the fills store): it runs after the outermost run is committed, in
// the order given, or at once outside a run.
void AfterRun(std::function<void()> work);
// Takes the work waiting for the run's end.
QList<std::function<void()>> TakeAfterRun();

// Runs one piece of work, passing a database failure over; false when it failed.  A
// damaged database is never passed over (PassOnDamage).
template <class Work>
bool Try(Work&& work) {
  try {
    work();
    return true;
  } catch (const DbError& e) {
    PassOnDamage(e);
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
// steps left is committed at the end, with their deferred fills (AddFields), and then the
// work waiting for the run (AfterRun) is done.  When the fills cannot be made, nothing of
// the run is kept, its waiting work is not done either: all of it runs again at the next
// start.  A failure that the steps pass
// on (a damaged database) rolls all of it back and is passed on.  A run inside a run is
// part of the outer one: its fills and waiting work are the outer run's.
template <class Work>
void InOneTransaction(Work&& work) {
  if (DeferredFillsOpen()) {
    work();
    return;
  }
  Database& db = Db();
  const bool began = Try([&] { db.beginTrans(); });
  OpenDeferredFills();
  const auto undo = [&] {
    CloseDeferredFills();
    if (began) Try([&] { db.rollback(); });
  };
  try {
    work();
  } catch (const DbError&) {
    undo();
    throw;
  }
  const QList<std::function<void()>> afterRun = TakeAfterRun();
  bool kept = true;
  try {
    MakeDeferredFills();
    CloseDeferredFills();
    if (began && !Try([&] { db.commitTrans(); })) {
      Try([&] { db.rollback(); });
      kept = false;
    }
  } catch (const DbError& e) {
    undo();
    PassOnDamage(e);
    kept = false;
  }
  if (kept)
    for (const auto& waiting : afterRun) waiting();
}

// Yes/No fields never hold Null: whoever writes the file, a Null written to one stores
// its default, which is No unless the field has its own (a listing's Active defaults to
// Yes: a listing is open unless it was archived).  A file written before its Yes/No fields
// refused Null holds Nulls where a row was written without them: every Null of such a
// field becomes its default (Active's Yes), and the field refuses Null from then on, in
// one transaction.  Nothing but the tables' definitions is read when every Yes/No field
// refuses Null and Active defaults to Yes.  Throws DbError.
void MakeYesNoFieldsRefuseNull();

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
