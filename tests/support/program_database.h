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

// The program's open database read-only while this lives, as a database file the program
// may not write: every write of the program fails as the engine fails it on such a file
// (a read-only database: the layer's DiskError, 3043); reading goes on.  The tests run as
// root, whom a file's mode does not stop, so the program's connection is told instead.
class ReadOnlyDatabase {
 public:
  ReadOnlyDatabase();
  ~ReadOnlyDatabase();   // writable again, when the program's database is still open
  ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
  ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;
};

// The settings file of that settings name (in the configuration folder) stands aside while
// this lives and a folder takes its place: the program cannot write those settings (each
// write fails, as a settings file that cannot be written fails it), and reads them as
// absent.  The file comes back after.
class UnwritableSettings {
 public:
  UnwritableSettings(const QString& configFolder, const QString& settingsName = QStringLiteral("Lotwise Basic"));
  ~UnwritableSettings();
  UnwritableSettings(const UnwritableSettings&) = delete;
  UnwritableSettings& operator=(const UnwritableSettings&) = delete;

 private:
  QString file_;
};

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
