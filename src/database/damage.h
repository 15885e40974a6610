#pragma once
#include "platform/db.h"

namespace lwb {

// A failure that shows the database file itself to be damaged, or no database at all.
// Nothing may pass it over and go on writing to the file: this throws it again, and
// returns for any other failure.
inline void PassOnDamage(const DbError& error) {
  if (error.kind() == DbErrorKind::NotADatabase) throw error;
}

}  // namespace lwb
