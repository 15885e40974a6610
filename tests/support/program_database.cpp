/*
 * Sets up the program's database for a test and makes its writes fail in chosen ways. The helpers
 * share the open connection in lwb::State(), so OpenUpgradedProgramDatabase comes before a
 * listing, a ReadOnlyDatabase or a lock. The guards act in their constructors and undo the
 * obstacle in their destructors, so a scope bounds the failure.
 */
#include "support/program_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/state.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "platform/db.h"
#include "platform/settings.h"

namespace lwbtest {

void OpenUpgradedProgramDatabase(const QString& folder) {
  lwb::SharedState& s = lwb::State();
  s.ProgramFolder = folder;
  s.DatabasePath = folder + QStringLiteral("/lwbasic.db");
  lwb::CreateShippedDatabase(s.DatabasePath);
  s.AppDatabase = lwb::Database::open(s.DatabasePath);
  lwb::UpgradeDatabase();
}

qint64 AddListing(const QVariantMap& fields) {
  lwb::Database& db = *lwb::State().AppDatabase;
  // SQLite takes no empty column list, so a listing without fields needs its own statement.
  if (fields.isEmpty()) {
    db.execute(QStringLiteral("INSERT INTO Items DEFAULT VALUES"));
    return db.lastInsertId();
  }
  QStringList names, marks;
  QVariantList values;
  // One pass fills all three lists, so each value stays in step with its column; names cannot be
  // bound and go into the text quoted.
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
    names << u'"' + it.key() + u'"';
    marks << QStringLiteral("?");
    values << it.value();
  }
  db.execute(QStringLiteral("INSERT INTO Items (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), values);
  return db.lastInsertId();
}

ReadOnlyDatabase::ReadOnlyDatabase() {
  // The engine refuses every change on the connection, as on a file opened read-only.
  lwb::State().AppDatabase->execute(QStringLiteral("PRAGMA query_only = ON"));
}

ReadOnlyDatabase::~ReadOnlyDatabase() {
  if (lwb::State().AppDatabase) lwb::State().AppDatabase->execute(QStringLiteral("PRAGMA query_only = OFF"));
}

UnwritableSettings::UnwritableSettings(const QString& configFolder, const QString& settingsName)
    : file_(configFolder + u'/' + settingsName.toCaseFolded() + QStringLiteral(".ini")) {
  // QFile::rename does not overwrite, so an aside file left by an earlier run would stop the next
  // one.
  QFile::remove(file_ + QStringLiteral(".aside"));
  if (QFileInfo::exists(file_)) {
    EXPECT_TRUE(QFile::rename(file_, file_ + QStringLiteral(".aside")));
  }
  EXPECT_TRUE(QDir().mkpath(file_));
  lwb::ReloadSettings();
}

UnwritableSettings::~UnwritableSettings() {
  // The folder must go first, as it holds the file's name. If no file was set aside, the rename
  // fails harmlessly and the settings stay absent.
  QDir(file_).removeRecursively();
  QFile::rename(file_ + QStringLiteral(".aside"), file_);
  lwb::ReloadSettings();
}

OtherProgramsLock::OtherProgramsLock(const char* statements) {
  const lwb::SharedState& s = lwb::State();
  EXPECT_EQ(sqlite3_open(qPrintable(s.DatabasePath), &other_), SQLITE_OK);
  // The statements leave their transaction open, which is what keeps the lock.
  EXPECT_EQ(sqlite3_exec(other_, statements, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(s.AppDatabase->handle(), 0);
}

OtherProgramsLock::~OtherProgramsLock() { sqlite3_close_v2(other_); }

}  // namespace lwbtest
