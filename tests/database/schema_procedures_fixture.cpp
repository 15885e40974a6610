/*
 * Gives each schema procedure test a known database and turns what the test did to it into text
 * that can be compared. SetUp leaves the connection in the shared State, and the other helpers
 * reach it there through db(), so they work only while AppDatabase is set. dump() and messages()
 * render schema, rows and dialogs as strings, while failStatement() plants a fault hook on
 * Database that stays in force until freshDatabase() or TearDown() replaces it with an empty one.
 */
#include "database/schema_procedures_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <memory>

#include "core/state.h"
#include "platform/dialogs.h"

namespace lwbtest {

void SchemaProceduresTest::SetUp() {
  LwbTest::SetUp();
  freshDatabase();
}

void SchemaProceduresTest::freshDatabase() {
  // The hook goes first: when a test calls this halfway, a fault still armed could hit the CREATE
  // TABLE or INSERT below.
  lwb::Database::setFaultHook({});
  lwb::DialogService::instance().clear();
  // Dropped before the file is removed, so the shared state does not hold a connection to a
  // deleted file while the path is opened again.
  lwb::State().AppDatabase.reset();
  lwb::State().DatabasePath = homePath() + QStringLiteral("/lwbasic.db");
  QFile::remove(lwb::State().DatabasePath);
  lwb::State().AppDatabase = lwb::Database::open(lwb::State().DatabasePath, true);
  lwb::FieldDef id;
  id.name = QStringLiteral("ID");
  id.type = lwb::JetType::Long;
  id.counter = true;
  lwb::FieldDef title;
  title.name = QStringLiteral("Title");
  title.size = 80;
  db().createTable(QStringLiteral("Items"), {id, title});
  // ID is left out because it is a counter column, so the database numbers the two rows itself.
  db().execute(QStringLiteral("INSERT INTO Items (Title) VALUES ('Old lamp'), ('Tin toy')"));
}

void SchemaProceduresTest::TearDown() {
  lwb::Database::setFaultHook({});
  LwbTest::TearDown();
}

// The reference must not be kept across freshDatabase(), which replaces the object behind it.
lwb::Database& SchemaProceduresTest::db() { return *lwb::State().AppDatabase; }

const ExpectedSchema& SchemaProceduresTest::reference() {
  // The file is read on the first call only; later calls share the same constant object.
  static const ExpectedSchema schema =
      ReadExpectedSchema(fixturePath(QStringLiteral("database/reference_schema.txt")));
  return schema;
}

void SchemaProceduresTest::createReferenceTable(const QString& name) {
  db().createTable(name, reference().table(name).fieldDefs());
}

QStringList SchemaProceduresTest::messages() {
  QStringList out;
  for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown())
    out << QStringLiteral("%1 | %2 | %3").arg(d.title).arg(d.style).arg(d.text);
  return out;
}

QString SchemaProceduresTest::message(int style, const QString& text, const QString& title) {
  // Same layout as messages(), so the two can be compared directly: style 16 and text "Failed"
  // without a title give the application name, then " | 16 | Failed".
  return QStringLiteral("%1 | %2 | %3")
      .arg(title.isEmpty() ? QCoreApplication::applicationName() : title)
      .arg(style)
      .arg(text);
}

QString SchemaProceduresTest::dump() {
  QString out;
  for (const QString& table : db().tableNames()) {
    out += QStringLiteral("table %1\n").arg(table);
    // The default is written as type name and text, so a text "0" and a number 0 differ; a column
    // without a default shows "none/".
    for (const lwb::FieldInfo& f : db().fields(table))
      out += QStringLiteral("  %1 type=%2 size=%3 default=%4/%5 required=%6 zl=%7 key=%8 counter=%9\n")
                 .arg(f.name)
                 .arg(int(f.type))
                 .arg(f.size)
                 .arg(f.defaultValue.typeName() ? f.defaultValue.typeName() : "none", f.defaultValue.toString())
                 .arg(f.required)
                 .arg(f.allowZeroLength)
                 .arg(f.primaryKey)
                 .arg(f.counter);
    for (const lwb::IndexDef& i : db().indexes(table))
      out += QStringLiteral("  index %1 (%2) unique=%3 primary=%4\n")
                 .arg(i.name, i.fields.join(u','))
                 .arg(i.unique)
                 .arg(i.primary);
    // Ordering by rowid keeps the row order fixed, so two dumps of unchanged data are equal.
    const auto rows = db().query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    for (const QVariantList& row : rows) {
      QStringList values;
      // The type name before each value keeps Null, empty text and equal-looking values of
      // different types apart.
      for (const QVariant& v : row)
        values << (v.isNull() ? QStringLiteral("NULL")
                              : QStringLiteral("%1:%2").arg(v.typeName(), v.toString()));
      out += QStringLiteral("  row %1\n").arg(values.join(QStringLiteral(" | ")));
    }
  }
  return out;
}

void SchemaProceduresTest::failStatement(const QString& pattern, int occurrence) {
  // The counter lives behind a shared pointer, so it outlasts this call and copies of the hook
  // count together.
  auto seen = std::make_shared<int>(0);
  lwb::Database::setFaultHook([=](const QString& sql) -> std::optional<lwb::DbError> {
    // Only matching statements raise the counter. With occurrence 2 the first match makes it 1 and
    // passes, the second makes it 2 and fails, the third makes it 3 and passes.
    if (sql.contains(pattern) && ++*seen == occurrence)
      return lwb::DbError(lwb::DbErrorKind::DiskError, QStringLiteral("Disk I/O error."));
    return std::nullopt;
  });
}

}  // namespace lwbtest
