#pragma once
// One running copy of the program per data folder, however its path is written (through a
// link, under another runtime folder): a lock held on the data folder itself and on the
// file lwbasic.lock in it, for as long as the program runs; the lock file deleted while the
// program runs lets nothing go.  The system lets the lock go when the program ends, however
// it ends; a program this one starts does not hold it.
#include <QString>

namespace lwb {

enum class DataFolderLock { Taken, HeldByAnotherCopy, Refused, Failed };

// The lock file of the data folder.
QString DataFolderLockPath(const QString& folder);

// Takes the lock of the data folder and keeps it until the program ends (or takes the lock
// of another folder).  Taken also when this copy holds it already; HeldByAnotherCopy while
// another running copy holds it; Refused, with the system's reason in *why, when the file
// system of the folder refuses locks (some network folders do); Failed, with the reason in
// *why, when the folder cannot be opened or the lock file cannot be made or opened (a link
// in its place is not followed).
DataFolderLock TakeDataFolderLock(const QString& folder, QString* why);

}  // namespace lwb
