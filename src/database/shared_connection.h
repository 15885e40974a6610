#pragma once
// Closing and reopening the program's shared database connection around work that
// replaces the database file (archive, restore, conversion).

namespace lwb {

// Closes the listings recordsets and the shared connection State().AppDatabase, so the
// file can be replaced.  Nothing happens when the connection is not open.
void CloseAppDatabase();

// Opens the shared connection again on State().DatabasePath, with the listings
// recordsets that CloseAppDatabase closed; their current rows stay current when they
// still exist.  Throws DbError when the file cannot be opened.
void ReopenAppDatabase();

}  // namespace lwb
