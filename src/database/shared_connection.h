#pragma once
// The program's shared database connection on its live database: opened at the start,
// closed and reopened around work that replaces the database file (archive, restore,
// conversion).
#include <QtGlobal>

namespace lwb {

// Every archive the program writes carries this in its header, as SQLite's application id
// ("LWBA"); the live database never does.  Backup Now writes over a file without asking
// only when it carries it: a file whose tables look like the program's may be another
// seller's database or another program's file.
inline constexpr quint32 kArchiveMark = 0x4C574241;

// Opens the shared connection State().AppDatabase on State().DatabasePath.  A live
// database that carries the archive mark (an archive copied into the data folder as the
// database, as when a seller moves a shop) loses it here, so that no Backup Now of another
// shop replaces it unasked; one the program cannot write keeps it, and the start ends on
// it.  Throws DbError when the file cannot be opened.
void OpenAppDatabase();

// Closes the listings recordsets and the shared connection State().AppDatabase, so the
// file can be replaced.  Nothing happens when the connection is not open.
void CloseAppDatabase();

// Opens the shared connection again (OpenAppDatabase), with the listings
// recordsets that CloseAppDatabase closed; their current rows stay current when they
// still exist.  Throws DbError when the file cannot be opened.
void ReopenAppDatabase();

}  // namespace lwb
