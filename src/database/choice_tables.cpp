// Small choice lists: hit-counter styles, charities and the motors site's gift icons.
#include "core/state.h"
#include "database/schema_procedures.h"
#include "database/schema_steps.h"

namespace lwb {

void FillCountersTable() {
  // The upgrade pass has created and emptied the table; a row that cannot be added is
  // left out, and the pass refills the table at the next start when it does not hold
  // exactly four rows.  Value is the style number a listing request carries.
  static const QList<QVariantList> rows = {
      {QStringLiteral("No hit counter"), QStringLiteral("0")},
      {QStringLiteral("Tallyhit Style"), QStringLiteral("1")},
      {QStringLiteral("Green LED on Black"), QStringLiteral("2")},
      {QStringLiteral("Hidden"), QStringLiteral("3")},
  };
  Database& db = *State().AppDatabase;
  for (const QVariantList& row : rows) {
    try {
      db.execute(QStringLiteral("INSERT INTO Counters (CounterName, Value) VALUES (?, ?)"), row);
    } catch (const DbError& e) {
      PassOnDamage(e);
    }
  }
}

void FillCharitiesTable() {
  static const QList<FieldDef> fields = {
      Field(QStringLiteral("CharityID"), JetType::Long, QStringLiteral("0")),
      TextField(QStringLiteral("CharityName"), 50, false),
  };
  static const QList<QVariantList> rows = {
      {0, QStringLiteral("None")},
      {1, QStringLiteral("The September 11th Fund")},
      {2, QStringLiteral("The Twin Towers Fund")},
      {3, QStringLiteral("New York State WTC Relief Fund")},
      {4, QStringLiteral("The American Red Cross")},
  };
  // No message: the upgrade pass tries again at the next start while the table is missing.
  Database& db = *State().AppDatabase;
  RunInTransaction(db, [&] {
    if (CreateMissingTable(db, QStringLiteral("Charities"), fields))
      InsertRows(db, QStringLiteral("INSERT INTO Charities (CharityID, CharityName) VALUES (?, ?)"), rows);
  });
}

void FillGiftIconTable() {
  static const QList<FieldDef> fields = {
      TextField(QStringLiteral("IconName"), 50, true),
      Field(QStringLiteral("IconNumber"), JetType::Integer, QStringLiteral("0")),
  };
  // The marketplace has no icon 11.
  static const QList<QVariantList> rows = {
      {QStringLiteral("No Gift Icon"), 0},    {QStringLiteral("4 Wheel Drive"), 1},
      {QStringLiteral("Anchor"), 2},          {QStringLiteral("Camera"), 3},
      {QStringLiteral("Cars"), 4},            {QStringLiteral("Checkered Flag"), 5},
      {QStringLiteral("Orange Cone"), 6},     {QStringLiteral("Gift"), 7},
      {QStringLiteral("Graduation"), 8},      {QStringLiteral("Japanese Flag"), 9},
      {QStringLiteral("Cool Item"), 10},      {QStringLiteral("Prize Ribbon"), 12},
      {QStringLiteral("Road Sign"), 13},      {QStringLiteral("US Flag"), 14},
      {QStringLiteral("Tools"), 15},          {QStringLiteral("Tire"), 16},
  };
  Database& db = *State().AppDatabase;
  const auto failure = RunInTransaction(db, [&] {
    if (CreateMissingTable(db, QStringLiteral("KMGiftIcon"), fields))
      InsertRows(db, QStringLiteral("INSERT INTO KMGiftIcon (IconName, IconNumber) VALUES (?, ?)"), rows);
  });
  if (failure) ShowEngineError(*failure);
}

}  // namespace lwb
