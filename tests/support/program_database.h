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

// Another program with a transaction open on the program's open database while this
// lives, holding the lock its statements took; the program's connection no longer waits
// for a lock, so what the lock refuses fails at once.
class OtherProgramsLock {
 public:
  ~OtherProgramsLock();   // the lock ends with the other connection's transaction
  OtherProgramsLock(const OtherProgramsLock&) = delete;
  OtherProgramsLock& operator=(const OtherProgramsLock&) = delete;

 protected:
  explicit OtherProgramsLock(const char* statements);

 private:
  sqlite3* other_ = nullptr;
};

// The other program holding the write lock: every write of the program fails; reading
// goes on.
class DatabaseWriteLock : public OtherProgramsLock {
 public:
  DatabaseWriteLock() : OtherProgramsLock("BEGIN IMMEDIATE") {}
};

// The other program reading (a read keeps its shared lock until its transaction ends):
// the program's writes are made, but no commit can end them.
class DatabaseReadLock : public OtherProgramsLock {
 public:
  DatabaseReadLock() : OtherProgramsLock("BEGIN; SELECT COUNT(*) FROM Items") {}
};

}  // namespace lwbtest
