#pragma once
#include <QString>

namespace lwb {

// Creates the database file of a new program folder: the listings table Items with the
// base fields of the oldest files (and its index KivoID) and the reference tables Sites
// and States, seeded.  The two
// upgrade passes bring it to the full schema at the first start, as they do any older
// file.  The file appears at path only when it is complete.  Throws DbError when it
// cannot be made; an existing file at path is never touched (InvalidArgument).
void CreateShippedDatabase(const QString& path);

}  // namespace lwb
