/*
 * Prepares the state that an upgrade test runs against and gives the tests short ways to write
 * listings and settings, read them back and make chosen statements fail. Set-up points the shared
 * state at a file in the test's home folder and installs category routines that record into calls,
 * but opens no database. openShipped does that, so db() and the helpers that go through it need
 * that call first. start then upgrades the shared connection, and tear-down clears the fault hook
 * and the shared state, which outlive the fixture object.
 */
#include "upgrade_fixture.h"

#include "core/state.h"
#include "database/category_services.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "recording_category_services.h"

namespace lwbtest {

using namespace lwb;

FieldDef Field(const QString& name, JetType type, int size, const QString& defaultValue, bool zeroLength) {
  FieldDef def;
  def.name = name;
  def.type = type;
  def.size = size;
  def.defaultValue = defaultValue;
  def.allowZeroLength = zeroLength;
  return def;
}

void UpgradeTest::SetUp() {
  LwbTest::SetUp();
  SharedState& s = State();
  s.ProgramFolder = homePath();
  s.SettingsAppName = QStringLiteral("Lotwise Basic");
  s.DatabasePath = databasePath();
  // The recorder writes into calls, a member of this fixture, so TearDown has to take it out again
  // before the fixture is destroyed.
  SetCategoryServices(std::make_unique<RecordingCategoryServices>(calls));
}

void UpgradeTest::TearDown() {
  // The hook is set through a static function and would otherwise go on failing statements in the
  // next test.
  Database::setFaultHook({});
  SetCategoryServices(nullptr);
  ResetSharedState();
  LwbTest::TearDown();
}

// Dereferences without a check: a test that resets AppDatabase must call openShipped again before
// using this.
Database& UpgradeTest::db() { return *State().AppDatabase; }

QString UpgradeTest::databasePath() const { return homePath() + QStringLiteral("/lwbasic.db"); }

void UpgradeTest::openShipped() {
  CreateShippedDatabase(databasePath());
  State().AppDatabase = Database::open(databasePath());
}

void UpgradeTest::start() {
  UpgradeDatabase();
}

void UpgradeTest::storeAccount() {
  setSetting(QStringLiteral("Options"), QStringLiteral("SubscribedUserid"), QStringLiteral("seller1"));
  setSetting(QStringLiteral("Options"), QStringLiteral("SubscribedPassword"), QStringLiteral("secret"));
}

QString UpgradeTest::setting(const QString& section, const QString& key) {
  return lwb::ReadSetting(State().SettingsAppName, section, key).value;
}

void UpgradeTest::setSetting(const QString& section, const QString& key, const QString& value) {
  SaveSetting(State().SettingsAppName, section, key, value);
}

qint64 UpgradeTest::addListing(const QVariantMap& values) {
  QStringList names, marks;
  QVariantList params;
  // One pass fills all three lists, so column, mark and parameter stay aligned. The map runs in
  // key order: ImageLocation and Active give ("Active","ImageLocation") VALUES (?,?).
  for (auto it = values.begin(); it != values.end(); ++it) {
    names << QLatin1Char('"') + it.key() + QLatin1Char('"');
    marks << QStringLiteral("?");
    params << it.value();
  }
  // SQLite takes no empty column list, so a listing without values needs its own form of INSERT.
  if (names.isEmpty()) {
    db().execute(QStringLiteral("INSERT INTO Items DEFAULT VALUES"));
  } else {
    db().execute(QStringLiteral("INSERT INTO Items (%1) VALUES (%2)")
                     .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 params);
  }
  return db().lastInsertId();
}

QVariant UpgradeTest::value(qint64 id, const QString& field) {
  auto rs = db().openRecordset(QStringLiteral("SELECT * FROM Items WHERE ID = ?"), {id});
  return rs->value(field);
}

QStringList UpgradeTest::messages() {
  QStringList out;
  for (const ShownDialog& d : DialogService::instance().shown())
    if (d.kind == ShownDialog::Message) out << d.title + QStringLiteral(" | ") + d.text;
  return out;
}

QString UpgradeTest::dump() {
  QString out;
  for (const QString& table : db().tableNames()) {
    out += QStringLiteral("table ") + table + QLatin1Char('\n');
    for (const FieldInfo& f : db().fields(table))
      out += QStringLiteral("  %1 %2 %3 %4 %5 %6 %7\n")
                 .arg(f.name)
                 .arg(int(f.type))
                 .arg(f.size)
                 .arg(f.defaultValue.isNull() ? QStringLiteral("-") : f.defaultValue.toString())
                 .arg(f.required)
                 .arg(f.allowZeroLength)
                 .arg(f.primaryKey);
    for (const IndexDef& i : db().indexes(table))
      out += QStringLiteral("  index %1 (%2)%3\n").arg(i.name, i.fields.join(QLatin1Char(',')),
                                                      i.unique ? QStringLiteral(" unique") : QString());
    // The fixed row order makes dumps of equal content equal as text, so that two of them can be
    // compared.
    for (const QVariantList& row : db().query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table))) {
      QStringList cells;
      // NULL is spelled out to tell it from an empty string.
      for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
      out += QStringLiteral("  row ") + cells.join(QStringLiteral(" | ")) + QLatin1Char('\n');
    }
  }
  return out;
}

void UpgradeTest::failStatements(const QString& pattern) {
  // The pattern is captured by value because the hook outlives this call. The match is a
  // case-sensitive substring: "COMMIT" makes the commit fail, and other statements run.
  Database::setFaultHook([pattern](const QString& sql) -> std::optional<DbError> {
    if (!sql.contains(pattern)) return std::nullopt;
    return DbError(DbErrorKind::DiskError, QStringLiteral("Disk error (injected)."));
  });
}

void UpgradeTest::failAddingField(const QString& name) {
  // A field is defined by ALTER TABLE ... ADD COLUMN, or by a column definition of its
  // own that is then written into the table's definition.
  const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
  Database::setFaultHook([quoted](const QString& sql) -> std::optional<DbError> {
    // For SubTitle this matches ADD COLUMN "SubTitle" and ("SubTitle" followed by a space. The
    // space keeps out column lists such as ("SubTitle") or ("SubTitle","Title").
    if (!sql.contains(QStringLiteral("ADD COLUMN ") + quoted) && !sql.contains(QLatin1Char('(') + quoted + QLatin1Char(' ')))
      return std::nullopt;
    return DbError(DbErrorKind::DiskError, QStringLiteral("Disk error (injected)."));
  });
}

}  // namespace lwbtest
