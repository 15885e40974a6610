#pragma once
// The marketplace's category tree, kept in the table Categories: its download and two
// small services on it.
//
// Categories: CatName (text of 255), CatNumber, Parent (0 for a top category),
// AttributeIndex (written by the attribute steps and the parts data), Children (unused),
// AutoPayEnabled.  Rows stand in the order of the answers (readers list them by rowid);
// CatNumber and Parent are indexed.  A number is not unique: one that both sites send is
// stored twice.
#include <QString>

namespace lwb {

class Database;

// Downloads the tree: the current site's categories, then, where the seller's country has
// it, those of the vehicles site (100).  The requests carry the account of
// CategoryRequestAccount (specifics/account.h); without useStoredAccount the account
// stored for these requests is passed over.  With no account at all nothing is sent and
// a line is logged.
//
// Only when every pass succeeded is Categories replaced, in one transaction, by the new
// tree without the ten categories that are never offered, and the current site's
// CategoryDate stamped with the answer's UpdateGMTTime.  A failed pass is reported and
// keeps the old tree and stamp.  Progress shows in the status window, which stays open
// for the attribute steps; a second start while one runs is refused.
//
// Returns why the tree was not replaced; empty when it was.
QString DownloadCategories(bool useStoredAccount);

// Removes every row of that category number; failures are ignored.
void DeleteCategory(double categoryNumber);

// Whether the category allows immediate payment: the AutoPayEnabled of its first row.
// False for a number without a row, a Null value and a text that is no number.
// Throws DbError when the table cannot be read.
bool CategoryAutoPayEnabled(const QString& categoryNumber);

// Creates the empty table Categories with its indexes.
void CreateCategoriesTable(Database& db);

}  // namespace lwb
