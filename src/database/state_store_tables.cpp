// State and province codes, and the categories of the seller's own store.
#include "core/state.h"
#include "database/schema_procedures.h"
#include "database/schema_steps.h"

namespace lwb {

void FillStatesTable() {
  // The 50 states of the United States and DC, twelve Canadian provinces and
  // territories, and NA (also the column's default).  The upgrade pass has just created
  // the table; a code that cannot be added is left out, without a message.
  static const QStringList codes = {
      "AB", "AK", "AL", "AR", "AZ", "BC", "CA", "CO", "CT", "DC", "DE", "FL", "GA",
      "HI", "IA", "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MB", "MD", "ME", "MI",
      "MN", "MO", "MS", "MT", "NA", "NB", "NC", "ND", "NE", "NF", "NH", "NJ", "NM",
      "NS", "NT", "NV", "NY", "OH", "OK", "ON", "OR", "PA", "PE", "QC", "RI", "SC",
      "SD", "SK", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY", "YT"};
  Database& db = *State().AppDatabase;
  // One transaction only to write the file once; each code succeeds or fails alone.
  RunInTransaction(db, [&] {
    for (const QString& code : codes) {
      try {
        db.execute(QStringLiteral("INSERT INTO States (State) VALUES (?)"), {code});
      } catch (const DbError& e) {
        PassOnDamage(e);
      }
    }
  });
}

void CreateStoreCategoriesTable() {
  // Six unnamed categories until the first download of the seller's store categories
  // replaces them; a listing's store category 1 is the first of them.
  static const QList<FieldDef> fields = {
      KeyField(QStringLiteral("SFCatID"), JetType::Double),
      TextField(QStringLiteral("SFCatName"), 250, true),
  };
  Database& db = *State().AppDatabase;
  const auto failure = RunInTransaction(db, [&] {
    if (CreateMissingTable(db, QStringLiteral("SFCategories"), fields))
      for (int n = 1; n <= 6; ++n)
        db.execute(QStringLiteral("INSERT INTO SFCategories (SFCatID, SFCatName) VALUES (?, '')"), {n});
  });
  if (failure) ShowEngineError(*failure);
}

}  // namespace lwb
