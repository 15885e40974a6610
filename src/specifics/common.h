#pragma once
// Pieces the item-specifics and category routines share.
#include <QString>
#include <optional>

#include "core/state.h"
#include "platform/db.h"

namespace lwb {

namespace specifics {

// Runs work in one transaction: all of it, or after a DbError nothing of it (the error
// is passed on).
template <class Work>
void AllOrNothing(Database& db, Work&& work) {
  db.beginTrans();
  try {
    work();
    db.commitTrans();
  } catch (const DbError&) {
    db.rollback();
    throw;
  }
}

// A number the marketplace or its data files write ("." as the decimal point, no group
// separators), blanks around it allowed; nothing for any other text.  What the seller
// types is read by the typed readers (core/numberreader.h).
std::optional<double> NumberOf(const QString& text);
// A whole number the marketplace or its data files write (blanks around it allowed);
// nothing for any other text.
std::optional<qint64> WholeNumberOf(const QString& text);

}  // namespace specifics
}  // namespace lwb
