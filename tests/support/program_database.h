#pragma once
// The program's own database for tests that work on it.
#include <QString>
#include <QVariantMap>

struct sqlite3;

namespace lwbtest {

// Makes the program's database in the program folder `folder` as a first start does and
// brings it to the full schema by both upgrade passes; it is then the program's open
// database (the shared state's ProgramFolder, DatabasePath and AppDatabase).
void OpenUpgradedProgramDatabase(const QString& folder);

// Adds a listing with these field values (none: every field its default); its ID.
qint64 AddListing(const QVariantMap& fields = {});

// Another program holding the write lock of the program's open database while this
// lives: every write of the program fails, at once (its connection no longer waits for
// a lock); reading goes on.
class DatabaseWriteLock {
 public:
  DatabaseWriteLock();
  ~DatabaseWriteLock();
  DatabaseWriteLock(const DatabaseWriteLock&) = delete;
  DatabaseWriteLock& operator=(const DatabaseWriteLock&) = delete;

 private:
  sqlite3* other_ = nullptr;
};

}  // namespace lwbtest
