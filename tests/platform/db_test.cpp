// The database layer: types and defaults, schema changes, value conversion, errors,
// transactions, opening files and copies.
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "platform/db.h"
#include "platform/paths.h"
#include "support/fixture.h"

namespace {

using lwb::Database;
using lwb::DbError;
using lwb::DbErrorKind;
using lwb::FieldDef;
using lwb::FieldInfo;
using lwb::IndexDef;
using lwb::JetType;

// The do/while (0) makes the macro one statement, so it can stand under an if or else with its own
// semicolon. A DbError of the wrong kind is reported and the test goes on; an exception of another
// type is not caught here and ends the test.
#define EXPECT_DB_ERROR(statement, expectedKind)                                   \
  do {                                                                             \
    try {                                                                          \
      statement;                                                                   \
      ADD_FAILURE() << #statement " did not throw";                                \
    } catch (const DbError& e) {                                                   \
      EXPECT_EQ(e.kind(), expectedKind) << #statement ": " << e.message().toStdString(); \
    }                                                                              \
  } while (0)

class DbTest : public lwbtest::LwbTest {
 protected:
  // The base fixture is set up before path() is used. The second argument of open() lets it make a
  // missing file; without it a missing file is FileNotFound.
  void SetUp() override {
    LwbTest::SetUp();
    db = Database::open(path("test.db"), true);
  }
  // The fault hook belongs to the class, not to one database, so it would outlast the test that
  // set it. It is cleared first because a hook may hold references to that test's locals, and
  // closing the database must not call it. The database then goes before the base fixture cleans
  // up.
  void TearDown() override {
    Database::setFaultHook({});
    db.reset();
    LwbTest::TearDown();
  }
  QString path(const QString& name) const { return homePath() + QLatin1Char('/') + name; }
  // A counter is also the primary key, so a table made with it already has one index, and the
  // index counts below include it.
  static FieldDef counter() {
    FieldDef f = typed("ID", JetType::Long);
    f.counter = f.primaryKey = true;
    return f;
  }
  // A size of 0 asks for the default width: the AuctionLength case below is declared VARCHAR(255).
  static FieldDef text(const QString& name, int size, const QString& dflt = {}) {
    FieldDef f = typed(name, JetType::Text, dflt);
    f.size = size;
    return f;
  }
  // A null dflt means no default at all. An empty text as default has to be written as a quoted
  // literal, "''", and is then reported as an empty, non-null value.
  static FieldDef typed(const QString& name, JetType type, const QString& dflt = {}) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.defaultValue = dflt;
    return f;
  }

  // Held by pointer so that a test can destroy the database early, while objects opened from it
  // are still alive.
  std::unique_ptr<Database> db;
};

// ---- types, sizes, defaults ------------------------------------------------------------

TEST_F(DbTest, FieldTypesAreDeclaredReportedAndRecreated) {
  struct Case {
    FieldDef def;
    QString declared;          // as PRAGMA table_info shows it
    int size;
    // The default after conversion to the field's own type; an invalid QVariant stands for no
    // default.
    QVariant defaultValue;
  };
  // Takes the definition by value, so the flags are set on a copy and the helper can wrap typed()
  // or text() inside the table of cases.
  auto with = [](FieldDef f, bool required, bool zeroLength) {
    f.required = required;
    f.allowZeroLength = zeroLength;
    return f;
  };
  // Defaults come bare (No, 12.5, Not Offered) or as quoted literals, and both end as typed
  // values: "'0'" on a Long gives the number 0, and "'it''s'" gives it's. The counter is declared
  // INTEGER while a plain Long is INT, because SQLite only makes an INTEGER primary key number
  // itself. Memo fields report size 0.
  const QList<Case> cases = {
      {counter(), "INTEGER", 4, {}},
      {typed("Bold", JetType::Boolean, "No"), "BOOLEAN", 1, false},
      {with(typed("FlatRate", JetType::Boolean, "True"), true, false), "BOOLEAN REQUIRED", 1, true},
      {typed("Quantity", JetType::Integer, "1"), "SMALLINT", 2, 1},
      {typed("Charity", JetType::Long, "'0'"), "INT", 4, 0},
      {typed("SnapbuyPrice", JetType::Double, "12.5"), "DOUBLE", 8, 12.5},
      {typed("ScheduleDate", JetType::DateTime), "DATETIME", 8, {}},
      {typed("Listed", JetType::DateTime, "'2024-03-05 14:07:09'"), "DATETIME", 8,
       QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))},
      {with(text("InsuranceOption", 12, "Not Offered"), false, true), "VARCHAR ZEROLENGTH(12)", 12,
       QString("Not Offered")},
      {text("Aux2Text20", 20, "N/A"), "VARCHAR(20)", 20, QString("N/A")},
      {text("AuctionLength", 0, "7"), "VARCHAR(255)", 255, QString("7")},
      {text("Quote", 10, "'it''s'"), "VARCHAR(10)", 10, QString("it's")},
      {text("Empty", 10, "''"), "VARCHAR(10)", 10, QString("")},
      {with(typed("XMLBlob", JetType::Memo, "' '"), true, true), "LONGTEXT ZEROLENGTH REQUIRED", 0,
       QString(" ")},
      {typed("XMLData", JetType::Memo, "'<HVSW></HVSW>'"), "LONGTEXT", 0, QString("<HVSW></HVSW>")},
  };
  QList<FieldDef> defs;
  // The fields are made in the order of the cases, so index i below means the same field in cases,
  // fields and info.
  for (const Case& c : cases) defs << c.def;
  db->createTable("Items", defs);

  // The table was made as Items and is asked for as ITEMS: table names are matched without regard
  // to case.
  const QList<FieldInfo> fields = db->fields("ITEMS");
  ASSERT_EQ(fields.size(), cases.size());
  const QList<QVariantList> info = db->query("SELECT name, type FROM pragma_table_info('Items')");
  for (int i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const FieldInfo& f = fields[i];
    SCOPED_TRACE(c.def.name.toStdString());
    EXPECT_EQ(info[i][1].toString(), c.declared);
    EXPECT_EQ(f.name, c.def.name);
    EXPECT_EQ(f.ordinal, i);
    EXPECT_EQ(f.type, c.def.type);
    EXPECT_EQ(f.size, c.size);
    EXPECT_EQ(f.counter, c.def.counter);
    EXPECT_EQ(f.primaryKey, c.def.primaryKey);
    EXPECT_EQ(f.required, c.def.required);
    EXPECT_EQ(f.allowZeroLength, c.def.allowZeroLength);
    // Null is compared apart from the value, so that a missing default cannot pass for the empty
    // text of the field Empty.
    EXPECT_EQ(f.defaultValue.isNull(), c.defaultValue.isNull());
    EXPECT_EQ(f.defaultValue, c.defaultValue);
    // QVariant finds numbers of different types equal, such as int 1 and double 1.0, so the type
    // has to be checked on its own.
    if (!c.defaultValue.isNull()) {
      EXPECT_EQ(f.defaultValue.typeId(), c.defaultValue.typeId());
    }
  }

  // def() makes the same fields again.
  QList<FieldDef> again;
  // The reported default is a typed value while a definition is given text, so def() has to write
  // it back in a form createTable() reads the same way. The quote in it's and the single space of
  // XMLBlob are the cases that would suffer from careless quoting.
  for (const FieldInfo& f : fields) again << f.def();
  db->createTable("Copy", again);
  const QList<FieldInfo> copied = db->fields("Copy");
  for (int i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(fields[i].name.toStdString());
    EXPECT_EQ(copied[i].type, fields[i].type);
    EXPECT_EQ(copied[i].size, fields[i].size);
    EXPECT_EQ(copied[i].counter, fields[i].counter);
    EXPECT_EQ(copied[i].required, fields[i].required);
    EXPECT_EQ(copied[i].allowZeroLength, fields[i].allowZeroLength);
    EXPECT_EQ(copied[i].defaultValue, fields[i].defaultValue);
  }

  // Defaults and affinity at work: new rows take the defaults, texts stay texts.
  db->execute("INSERT INTO Items (Aux2Text20) VALUES (?)", {"0012"});
  // The insert may leave out the required FlatRate and XMLBlob because both have defaults. The
  // text 0012 would come back as 12 if the column had numeric affinity.
  const QVariantList row = db->query("SELECT Bold, Quantity, SnapbuyPrice, InsuranceOption, "
                                     "Aux2Text20, XMLData FROM Items").value(0);
  EXPECT_EQ(row, (QVariantList{false, 1, 12.5, "Not Offered", "0012", "<HVSW></HVSW>"}));
}

TEST_F(DbTest, KeysAndBadDefinitions) {
  FieldDef key = typed("CatNumber", JetType::Double);
  key.primaryKey = true;
  db->createTable("Categories", {key, text("Name", 80)});
  const FieldInfo f = *db->field("categories", "catnumber");
  EXPECT_EQ(f.name, "CatNumber");
  EXPECT_TRUE(f.primaryKey);
  EXPECT_FALSE(f.counter);
  EXPECT_EQ(f.type, JetType::Double);
  // Only an INTEGER key numbers itself, so leaving out this Double key stores Null. SQLite by
  // itself accepts Null in such a key, so the refusal depends on how the layer declares it.
  EXPECT_DB_ERROR(db->execute("INSERT INTO Categories (Name) VALUES ('x')"), DbErrorKind::RequiredNull);
  db->execute("INSERT INTO Categories VALUES (1.5, 'a')");
  EXPECT_DB_ERROR(db->execute("INSERT INTO Categories VALUES (1.5, 'b')"), DbErrorKind::DuplicateKey);
  // The key alone gives the table an index, though createIndex() was not called.
  ASSERT_EQ(db->indexes("Categories").size(), 1);
  EXPECT_TRUE(db->indexes("Categories")[0].primary);

  // Names are quoted wherever they go, checks included.
  db->createTable("Odd \"T\"", {text("Name %1 \"q\"", 3), typed("N%1", JetType::Integer, "2")});
  // Inside a quoted name each quote is doubled, so Odd "T" becomes "Odd ""T""". The %1 in the
  // field names would be replaced if a name went into a QString::arg() template that is filled
  // again afterwards. The text abc just fits the size of 3.
  db->execute("INSERT INTO \"Odd \"\"T\"\"\" (\"Name %1 \"\"q\"\"\") VALUES ('abc')");
  EXPECT_DB_ERROR(db->execute("UPDATE \"Odd \"\"T\"\"\" SET \"Name %1 \"\"q\"\"\" = 'abcd'"),
                  DbErrorKind::FieldTooSmall);
  EXPECT_DB_ERROR(db->execute("UPDATE \"odd \"\"t\"\"\" SET \"N%1\" = 99999"), DbErrorKind::FieldTooSmall);
  // Both refused updates left the row as it was: the text still abc, the number still its default
  // 2.
  EXPECT_EQ(db->query("SELECT * FROM \"Odd \"\"T\"\"\""), (QList<QVariantList>{{"abc", 2}}));
  // Dropping a field must quote its name the same way, and must cope with the range check that
  // mentions the field.
  db->dropField("Odd \"T\"", "N%1");

  EXPECT_DB_ERROR(db->createTable("CATEGORIES", {text("X", 5)}), DbErrorKind::TableExists);
  // A default is checked against its own field before the table is made: Maybe is no Yes/No value,
  // 40000 is over the 32767 of an Integer, and abcd is longer than 3.
  EXPECT_DB_ERROR(db->createTable("T", {typed("Flag", JetType::Boolean, "Maybe")}),
                  DbErrorKind::InvalidArgument);
  EXPECT_DB_ERROR(db->createTable("T", {typed("N", JetType::Integer, "40000")}),
                  DbErrorKind::FieldTooSmall);
  EXPECT_DB_ERROR(db->createTable("T", {text("S", 3, "abcd")}), DbErrorKind::FieldTooSmall);
  // None of the three refused definitions left a table behind.
  EXPECT_FALSE(db->tableExists("T"));
  EXPECT_DB_ERROR(db->fields("T"), DbErrorKind::NotInCollection);
  // Asking whether a field exists in a missing table is answered with false, whereas listing the
  // fields of that table throws.
  EXPECT_FALSE(db->fieldExists("T", "S"));
  EXPECT_DB_ERROR(db->dropTable("T"), DbErrorKind::NotInCollection);
}

// ---- adding and dropping fields -----------------------------------------------------------

TEST_F(DbTest, AddedFieldIsNullInOldRowsUnlessFilled) {
  db->createTable("Items", {counter(), text("Title", 50)});
  db->execute("INSERT INTO Items (Title) VALUES ('a')");
  db->execute("INSERT INTO Items (Title) VALUES ('b')");

  // The last argument asks for the default to be written into the rows already there, so both old
  // rows get 1. Without it, as for Aux2Text20 next, they hold Null and only later rows take the
  // default.
  db->addField("Items", typed("Quantity", JetType::Integer, "1"), true);
  db->addField("Items", text("Aux2Text20", 20, "N/A"));
  // A Yes/No field never holds Null: the rows already there read No, whatever its
  // default; a new row written without it reads its default, No when it has none.
  db->addField("Items", typed("Bold", JetType::Boolean, "No"));
  // Hilite tells the two rules apart: its default is Yes, yet the old rows must read No and only
  // the new row Yes.
  db->addField("Items", typed("Hilite", JetType::Boolean, "Yes"));
  db->addField("Items", typed("Private", JetType::Boolean));
  db->execute("INSERT INTO Items (Title) VALUES ('new')");

  const QList<QVariantList> rows =
      db->query("SELECT Quantity, Aux2Text20, Bold, Hilite, Private FROM Items ORDER BY ID");
  const QList<QVariantList> expected = {{1, QVariant(), false, false, false},
                                        {1, QVariant(), false, false, false},
                                        {1, "N/A", false, true, false}};
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(rows[0][1].isNull());
  // Asked in SQL, this looks at what is stored. If reading turned a Null flag into false, the
  // comparison of rows above would pass even with Nulls in the table.
  EXPECT_EQ(db->scalar("SELECT count(*) FROM Items WHERE Bold IS NULL OR Hilite IS NULL OR Private IS NULL"), 0);

  // A table without rows needs no clearing; its new rows take the default.
  db->createTable("Empty", {counter()});
  db->addField("Empty", typed("Flag", JetType::Boolean, "Yes"));
  db->execute("INSERT INTO Empty DEFAULT VALUES");
  EXPECT_EQ(db->scalar("SELECT Flag FROM Empty"), QVariant(true));

  // Field names clash without regard to case: TITLE is the Title already there.
  EXPECT_DB_ERROR(db->addField("Items", text("TITLE", 10)), DbErrorKind::DuplicateField);
  EXPECT_DB_ERROR(db->addField("Nowhere", text("X", 10)), DbErrorKind::NotInCollection);
  // The refused field was not added, so the last one that succeeded is still at the end.
  EXPECT_EQ(lwbtest::Last(db->fields("Items")).name, "Private");
}

TEST_F(DbTest, DropFieldRefusesMissingAndIndexedFields) {
  db->createTable("Items", {counter(), text("KivoID", 12), text("Title", 50), typed("MinBid", JetType::Double)});
  db->execute("INSERT INTO Items (KivoID, Title, MinBid) VALUES ('1', 'a', 2)");
  db->createIndex("Items", IndexDef{"KivoID", {"KivoID"}});

  EXPECT_DB_ERROR(db->dropField("Items", "Nope"), DbErrorKind::NotInCollection);
  // The index was made on KivoID, so this also shows that the name is matched without case when
  // looking for indexes that use the field.
  EXPECT_DB_ERROR(db->dropField("Items", "kivoid"), DbErrorKind::FieldInIndex);
  // The primary key counts as an index here, although nobody created one for ID by name.
  EXPECT_DB_ERROR(db->dropField("Items", "ID"), DbErrorKind::FieldInIndex);

  db->dropField("Items", "title");   // a field with its own size check
  // The index has to go first; only then is the field free to be dropped.
  db->dropIndex("Items", "KIVOID");
  db->dropField("Items", "KivoID");
  EXPECT_EQ(db->fields("Items").size(), 2);
  EXPECT_DB_ERROR(db->dropIndex("Items", "KivoID"), DbErrorKind::NotInCollection);
  // The value stayed with its own column while two columns before it were removed, and the 2
  // inserted reads as a double.
  EXPECT_EQ(db->scalar("SELECT MinBid FROM Items"), QVariant(2.0));
}

TEST_F(DbTest, IndexNamesBelongToTheirTable) {
  db->createTable("A", {counter(), text("Code", 10)});
  db->createTable("B", {counter(), text("Code", 10)});
  // In SQLite an index name must be unique in the whole database, not just in its table. Two
  // tables can both have an index Code only if the layer stores distinct names and gives back the
  // caller's name when it lists them.
  db->createIndex("A", IndexDef{"Code", {"Code"}, true});
  db->createIndex("B", IndexDef{"Code", {"Code"}});

  const QList<IndexDef> a = db->indexes("A");
  // The primary key is listed first, under the name PrimaryKey, followed by the index made above.
  ASSERT_EQ(a.size(), 2);
  EXPECT_EQ(a[0].name, "PrimaryKey");
  EXPECT_TRUE(a[0].primary);
  EXPECT_EQ(a[0].fields, QStringList{"ID"});
  EXPECT_EQ(a[1].name, "Code");
  EXPECT_TRUE(a[1].unique);
  EXPECT_FALSE(a[1].primary);
  EXPECT_EQ(a[1].fields, QStringList{"Code"});

  db->execute("INSERT INTO A (Code) VALUES ('x')");
  // The unique index takes x and X for the same text, so comparison ignores case here as well.
  EXPECT_DB_ERROR(db->execute("INSERT INTO A (Code) VALUES ('X')"), DbErrorKind::DuplicateKey);
  db->dropIndex("A", "Code");
  // B still has its primary key and its own Code: dropping by name touched only the index of table
  // A.
  EXPECT_EQ(db->indexes("B").size(), 2);
  // The last flag asks for a primary index. The tests declare keys with FieldDef::primaryKey when
  // the table is made, and createIndex() does not take one.
  EXPECT_DB_ERROR(db->createIndex("A", IndexDef{"PK", {"Code"}, true, true}), DbErrorKind::InvalidArgument);
}

// ---- size and range ----------------------------------------------------------------------

TEST_F(DbTest, SizesAndRangesAreEnforcedOnEveryWrite) {
  db->createTable("T", {counter(), text("Name", 5), typed("Small", JetType::Integer),
                        typed("Big", JetType::Long), typed("Price", JetType::Double)});
  // This row gets ID 1 and stays for the whole test as the target of the updates; rows inserted by
  // the cases are deleted by ID > 1.
  db->execute("INSERT INTO T (Name) VALUES ('seed')");
  struct Case {
    const char* column;
    QVariant value;
    // Empty when the write must succeed.
    std::optional<DbErrorKind> error;
  };
  // The cases sit on both sides of each limit: 32767 fits an Integer, 32768 does not. Text is
  // counted in characters: the emoji with abcd is 5 characters, though it is 6 UTF-16 units and 8
  // bytes of UTF-8. The text 12 becomes a number through the column's affinity, while abc stays
  // text and is refused.
  const QList<Case> cases = {
      {"Name", "abcde", {}},
      {"Name", "abcdef", DbErrorKind::FieldTooSmall},
      {"Name", QString::fromUtf8("\xF0\x9F\x98\x80" "abcd"), {}},   // 5 characters
      {"Small", 32767, {}},
      {"Small", -32768, {}},
      {"Small", 32768, DbErrorKind::FieldTooSmall},
      {"Small", "12", {}},                                          // numeric text: a number
      {"Small", "abc", DbErrorKind::FieldTooSmall},
      {"Big", qint64(2147483647), {}},
      {"Big", qint64(2147483648LL), DbErrorKind::FieldTooSmall},
      {"Big", qint64(-2147483649LL), DbErrorKind::FieldTooSmall},
      {"Price", 1e300, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " = " + c.value.toString().toStdString());
    // The column name goes into the statement and the value is bound, so each value reaches the
    // checks with its own type.
    const QString update = QStringLiteral("UPDATE T SET %1 = ?").arg(c.column);
    const QString insert = QStringLiteral("INSERT INTO T (%1) VALUES (?)").arg(c.column);
    if (c.error) {
      // A bad value must be refused by update and insert alike.
      EXPECT_DB_ERROR(db->execute(update, {c.value}), *c.error);
      EXPECT_DB_ERROR(db->execute(insert, {c.value}), *c.error);
    } else {
      // execute() returns the number of rows changed. It is 1 only because the previous case
      // removed the row it inserted.
      EXPECT_EQ(db->execute(update, {c.value}), 1);
      EXPECT_NO_THROW(db->execute(insert, {c.value}));
      db->execute("DELETE FROM T WHERE ID > 1");
    }
  }
}

// ---- values ------------------------------------------------------------------------------

TEST_F(DbTest, ValuesAreStoredAsTheEngineStoredThemAndReadByDeclaredType) {
  // When is a keyword of SQL, so the statements below write it as [When] or "When"; SQLite accepts
  // both.
  db->createTable("T", {counter(), typed("Flag", JetType::Boolean), typed("When", JetType::DateTime),
                        typed("Price", JetType::Double), typed("Qty", JetType::Integer),
                        typed("Notes", JetType::Memo)});
  const QDateTime when(QDate(2024, 3, 31), QTime(2, 30, 5));
  db->execute("INSERT INTO T (Flag, [When], Price, Qty, Notes) VALUES (?, ?, ?, ?, ?)",
              {true, when, 3, QVariant(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e")});
  db->execute("INSERT INTO T (Flag, [When], Price, Qty, Notes) VALUES (?, ?, ?, ?, ?)",
              {false, QDate(2001, 1, 1), 0.25, 7, ""});
  // These values stand in the SQL itself, so they skip the conversion of parameters: a flag of 5
  // and a date that is only a word.
  db->execute("INSERT INTO T (Flag, [When]) VALUES (5, 'soon')");

  // As stored: flags -1/0, dates as local date text.
  EXPECT_EQ(db->query("SELECT Flag + 0, \"When\" || '', typeof(Price), Qty FROM T ORDER BY ID"),
            (QList<QVariantList>{{qint64(-1), "2024-03-31 02:30:05", "real", QVariant()},
                                 {qint64(0), "2001-01-01 00:00:00", "real", 7},
                                 {qint64(5), "soon", "null", QVariant()}}));

  // As read: by declared type; a date text that is no date stays text; Null is null.
  const QList<QVariantList> rows =
      db->query("SELECT ID, Flag, \"When\", Price, Qty, Notes, count(*) OVER () FROM T ORDER BY ID");
  ASSERT_EQ(rows.size(), 3);
  // ID and Qty read as int from their declared types, while the window count has none and reads as
  // qint64. Qty is Null in this first row, so its value has no type.
  const QList<int> types = {QMetaType::Int, QMetaType::Bool, QMetaType::QDateTime, QMetaType::Double,
                            QMetaType::UnknownType, QMetaType::QString, QMetaType::LongLong};
  for (int i = 0; i < types.size(); ++i) EXPECT_EQ(rows[0][i].typeId(), types[i]) << i;
  EXPECT_EQ(rows[0], (QVariantList{1, true, when, 3.0, QVariant(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e"), qint64(3)}));
  EXPECT_EQ(rows[1], (QVariantList{2, false, QDateTime(QDate(2001, 1, 1), QTime(0, 0)), 0.25, 7, "", qint64(3)}));
  // The stored 5 is not -1, yet it reads as true.
  EXPECT_EQ(rows[2][1], QVariant(true));
  EXPECT_EQ(rows[2][2], QVariant("soon"));
  EXPECT_TRUE(rows[2][3].isNull());
  EXPECT_EQ(rows[1][5].typeId(), QMetaType::QString);
  // The empty text written for Notes comes back as a text and is not confused with Null.
  EXPECT_FALSE(rows[1][5].isNull());

  // Flags compare as the engine's do; dates compare as texts in date order.
  EXPECT_EQ(db->scalar("SELECT count(*) FROM T WHERE Flag = -1"), QVariant(qint64(1)));
  // The bound date is turned into the same text form as the stored ones, one second after the
  // first row's. Both real dates are before it and the ordering puts 2001, row 2, first. The word
  // soon sorts after the digits, so it is left out.
  EXPECT_EQ(db->scalar("SELECT ID FROM T WHERE \"When\" < ? ORDER BY \"When\"",
                       {QDateTime(QDate(2024, 3, 31), QTime(2, 30, 6))}), QVariant(2));
  // A query that yields no row gives a null value, not an error.
  EXPECT_TRUE(db->scalar("SELECT Qty FROM T WHERE ID = 99").isNull());
}

// A row read where it lies says what query() would give, without making the value.
TEST_F(DbTest, RowsReadInPlaceAgreeWithTheirValues) {
  db->createTable("T", {counter(), typed("Flag", JetType::Boolean), typed("When", JetType::DateTime),
                        typed("Price", JetType::Double), typed("Qty", JetType::Integer), text("Name", 20)});
  // The first row holds ordinary values. The next two hold what does not fit the declared type:
  // text in the date, then a fraction in the flag, a number in the date, a word in the price and a
  // fraction in the Integer.
  db->execute("INSERT INTO T (Flag, [When], Price, Qty, Name) VALUES (-1, '2024-03-31 02:30:05', 2.5, 7, 'Tea')");
  db->execute("INSERT INTO T (Flag, [When], Price, Qty, Name) VALUES (0, 'soon', 3, NULL, '12')");
  db->execute("INSERT INTO T (Flag, [When], Price, Qty, Name) VALUES (0.5, 20240101, 'free', 2.5, 12)");
  const QString sql = QStringLiteral("SELECT ID, Flag, \"When\", Price, Qty, Name FROM T WHERE ID > ? ORDER BY ID");
  // The values of query() are the standard against which each accessor is measured, cell by cell.
  const QList<QVariantList> values = db->query(sql, {0});
  int row = 0;
  db->eachRow(sql, {0}, [&](const lwb::RowView& r) {
    // A failed ASSERT inside the lambda only leaves the lambda, so the remaining rows are still
    // visited.
    ASSERT_EQ(r.columns(), 6);
    for (int c = 0; c < r.columns(); ++c) {
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << c);
      const QVariant v = values[row][c];
      EXPECT_EQ(r.value(c), v);
      EXPECT_EQ(r.isNull(c), v.isNull());
      // Each gives something only when the value is of its kind, and then the value.
      if (const auto t = r.text(c)) {
        EXPECT_EQ(QString::fromUtf8(*t), v.toString());
      }
      // Column 2 is the date. The word soon reads as a text through value(), but text() gives
      // nothing there, so a caller cannot mistake it for an ordinary text field.
      EXPECT_EQ(r.text(c).has_value(), v.typeId() == QMetaType::QString && c != 2);   // not of a date field
      if (const auto n = r.integer(c)) {
        EXPECT_EQ(*n, v.toLongLong());
      }
      // A flag is stored as a number but is not offered as an integer; only flag() gives it.
      EXPECT_EQ(r.integer(c).has_value(), v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong);
      if (const auto f = r.flag(c)) {
        EXPECT_EQ(*f, v.toBool());
      }
      EXPECT_EQ(r.flag(c).has_value(), v.typeId() == QMetaType::Bool);
      if (const auto d = r.number(c)) {
        EXPECT_EQ(*d, v.toDouble());
      }
      // number() is the wider accessor: it takes whole numbers as well as doubles, where integer()
      // takes whole numbers only.
      EXPECT_EQ(r.number(c).has_value(), v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                                             v.typeId() == QMetaType::Double);
    }
    ++row;
  });
  // Without this count the checks above would also pass if no row had been visited.
  EXPECT_EQ(row, 3);
  // The stored numbers, whatever the values: the flag 0.5, the date 20240101.
  QList<std::optional<qint64>> integers;
  QList<std::optional<double>> reals;
  // The parameter 2 selects only the third row, so each list must end with exactly one entry.
  db->eachRow(sql, {2}, [&](const lwb::RowView& r) {
    integers << r.storedInteger(2);
    reals << r.storedReal(1);
  });
  EXPECT_EQ(integers, (QList<std::optional<qint64>>{20240101}));
  EXPECT_EQ(reals, (QList<std::optional<double>>{0.5}));

  // A pass that stops with an exception leaves the statement ready for the next.
  EXPECT_THROW(db->eachRow(sql, {0}, [](const lwb::RowView&) { throw std::runtime_error("stop"); }),
               std::runtime_error);
  // The same SQL must begin again at its first row. A statement left in the middle of its pass
  // would give fewer rows or an error.
  EXPECT_EQ(db->query(sql, {0}), values);
}

// ---- errors ------------------------------------------------------------------------------

TEST_F(DbTest, SqlErrorsBecomeTheEngineKinds) {
  db->createTable("T", {counter(), text("Name", 5)});
  struct Case {
    const char* sql;
    QVariantList params;
    DbErrorKind kind;
  };
  // An unknown table has a kind of its own, but an unknown column counts as Syntax. The statement
  // with one placeholder is tried with no value and with two, since the number of values must
  // match exactly.
  const QList<Case> cases = {
      {"SELECT * FROM Missing", {}, DbErrorKind::TableNotFound},
      {"UPDATE T SET Nope = 1", {}, DbErrorKind::Syntax},
      {"SELEKT 1", {}, DbErrorKind::Syntax},
      {"INSERT INTO T (ID) VALUES (1)", {}, DbErrorKind::DuplicateKey},
      {"INSERT INTO T (Name) VALUES (?)", {}, DbErrorKind::InvalidArgument},        // too few
      {"INSERT INTO T (Name) VALUES (?)", {"a", "b"}, DbErrorKind::InvalidArgument},
      {"DELETE FROM T; DROP TABLE T", {}, DbErrorKind::Syntax},                     // one at a time
      {"CREATE TABLE t (X INT)", {}, DbErrorKind::TableExists},
      {"ALTER TABLE T ADD COLUMN name INT", {}, DbErrorKind::DuplicateField},
  };
  // The row with ID 1 is what the DuplicateKey case collides with.
  db->execute("INSERT INTO T (ID, Name) VALUES (1, 'a')");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      db->execute(c.sql, c.params);
      ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
      // The number callers can read is the value of the kind itself.
      EXPECT_EQ(e.number(), int(c.kind));
      EXPECT_FALSE(e.message().isEmpty());
    }
  }
  // The pair DELETE and DROP was refused before its first half ran: the table is still there, and
  // so is its row.
  EXPECT_TRUE(db->tableExists("T"));
  EXPECT_EQ(db->scalar("SELECT count(*) FROM T"), QVariant(qint64(1)));
}

TEST_F(DbTest, ClosedDatabaseRefusesUseAndItsRecordsetsStopWorking) {
  db->createTable("T", {counter()});
  // The recordset is kept on purpose while the database is closed and then destroyed under it.
  auto rs = db->openRecordset("T");
  db->close();
  EXPECT_FALSE(db->isOpen());
  EXPECT_DB_ERROR(db->execute("SELECT 1"), DbErrorKind::ObjectInvalid);
  EXPECT_DB_ERROR(db->tableNames(), DbErrorKind::ObjectInvalid);
  EXPECT_DB_ERROR(rs->EOF(), DbErrorKind::ObjectInvalid);
  EXPECT_DB_ERROR(rs->MoveFirst(), DbErrorKind::ObjectInvalid);
  EXPECT_DB_ERROR(rs->value("ID"), DbErrorKind::ObjectInvalid);
  // Until here the Database object still existed, only closed. From now on the recordset must find
  // out that its database is gone without touching it.
  db.reset();
  EXPECT_DB_ERROR(rs->AddNew(), DbErrorKind::ObjectInvalid);
  // Destroying the recordset after its database must work too. TearDown() later resets a pointer
  // that is already empty, which does nothing.
  rs.reset();
}

// ---- transactions --------------------------------------------------------------------------

TEST_F(DbTest, TransactionsNestAndRollBackSchemaChanges) {
  db->createTable("T", {counter(), text("Name", 10)});
  db->beginTrans();
  db->execute("INSERT INTO T (Name) VALUES ('outer')");
  db->beginTrans();
  EXPECT_EQ(db->transactionDepth(), 2);
  db->execute("INSERT INTO T (Name) VALUES ('inner')");
  db->addField("T", typed("Flag", JetType::Boolean, "No"));
  db->createTable("U", {counter()});
  EXPECT_TRUE(db->fieldExists("T", "Flag"));
  // Takes back everything since the second beginTrans(): the row inner, the field Flag and the
  // table U. The row outer belongs to the first level and stays.
  db->rollback();                      // the inner part only
  EXPECT_FALSE(db->fieldExists("T", "Flag"));
  EXPECT_FALSE(db->tableExists("U"));
  db->beginTrans();
  db->execute("INSERT INTO T (Name) VALUES ('kept')");
  // Ends the inner level only; its row becomes final with the outer commit on the next line.
  db->commitTrans();
  db->commitTrans();
  EXPECT_EQ(db->transactionDepth(), 0);
  // ID order shows the result: outer and kept, without inner.
  EXPECT_EQ(db->query("SELECT Name FROM T ORDER BY ID"), (QList<QVariantList>{{"outer"}, {"kept"}}));

  // With no transaction open, both calls are errors and are not silently ignored.
  EXPECT_DB_ERROR(db->commitTrans(), DbErrorKind::InvalidArgument);
  EXPECT_DB_ERROR(db->rollback(), DbErrorKind::InvalidArgument);

  db->beginTrans();
  db->dropTable("T");
  db->rollback();
  // The dropped table is back with both of its rows.
  EXPECT_EQ(db->scalar("SELECT count(*) FROM T"), QVariant(qint64(2)));
}

TEST_F(DbTest, FaultInTheMiddleOfASchemaTransactionLeavesNothing) {
  db->createTable("Items", {counter(), text("Title", 50)});
  db->execute("INSERT INTO Items (Title) VALUES ('a')");
  QStringList seen;
  // The hook is asked with the text of each statement. Returning an error makes that statement
  // fail with it; returning nullopt lets it run.
  Database::setFaultHook([&](const QString& sql) -> std::optional<DbError> {
    seen << sql;
    // Matches the SQL that the layer writes for addField(), with the name quoted, so the failure
    // comes at the last schema change, after four steps have succeeded.
    if (sql.contains("ADD COLUMN \"HandlingFee\""))
      return DbError(DbErrorKind::DiskError, "injected");
    return std::nullopt;
  });
  db->beginTrans();
  try {
    db->addField("Items", typed("FlatRate", JetType::Boolean, "Yes"));
    db->execute("UPDATE Items SET FlatRate = -1");
    db->createTable("ShippingRates", {counter(), typed("Rate", JetType::Double)});
    db->createIndex("Items", IndexDef{"Title", {"Title"}});
    db->addField("Items", typed("HandlingFee", JetType::Double, "0"));
    db->commitTrans();
    // FAIL() leaves the test at once, with the hook still set; TearDown() is what clears it then.
    FAIL() << "the injected failure did not arrive";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), DbErrorKind::DiskError);
    // The failure does not close the transaction by itself: the caller rolls back. The hook is
    // still in place but lets the rollback through.
    db->rollback();
  }
  Database::setFaultHook({});
  // Everything done before the failure has to be gone as well: the field, its values, the new
  // table and the index. Only the primary key and the original two columns remain.
  EXPECT_EQ(db->transactionDepth(), 0);
  EXPECT_FALSE(db->fieldExists("Items", "FlatRate"));
  EXPECT_FALSE(db->fieldExists("Items", "HandlingFee"));
  EXPECT_FALSE(db->tableExists("ShippingRates"));
  EXPECT_EQ(db->indexes("Items").size(), 1);
  EXPECT_EQ(db->query("SELECT * FROM Items"), (QList<QVariantList>{{1, "a"}}));
  // The hook saw the layer's own statements too.
  EXPECT_TRUE(seen.contains("BEGIN"));
  EXPECT_TRUE(seen.filter("CREATE TABLE \"ShippingRates\"").size() == 1);
  // This is the statement by which addField() sets a new Yes/No field to No in old rows. Its
  // quoted names tell it from the test's own UPDATE, which sets -1.
  EXPECT_TRUE(seen.filter("UPDATE \"Items\" SET \"FlatRate\" = 0").size() == 1);
}

// ---- files ---------------------------------------------------------------------------------

TEST_F(DbTest, OpeningWhatIsNoDatabaseFails) {
  // Two hundred texts of 500 characters make a file of about 100000 bytes or more, so that half of
  // it is still many pages. One transaction around them saves a commit for each row.
  db->createTable("Items", {counter(), typed("Description", JetType::Memo)});
  db->beginTrans();
  for (int i = 0; i < 200; ++i) db->execute("INSERT INTO Items (Description) VALUES (?)", {QString(500, 'x')});
  db->commitTrans();
  // Closed before its bytes are read, so that the content is a complete database and the cut
  // copies are broken only by the cut.
  db->close();
  QFile real(path("test.db"));
  ASSERT_TRUE(real.open(QIODevice::ReadOnly));
  const QByteArray content = real.readAll();
  ASSERT_GT(content.size(), 40000);

  // Uses EXPECT because an ASSERT cannot return from a function that gives back a value. The file
  // is closed when the lambda ends, so its bytes are on their way to the file before open() looks
  // at it.
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path(name);
  };
  struct Case {
    QString path;
    DbErrorKind kind;
  };
  // SQLite itself takes an empty file for a new database, but here it is refused. The 60 bytes end
  // inside SQLite's header of 100 bytes. The half file has a whole, correct header, so a look at
  // the first bytes alone would let it pass.
  const QList<Case> cases = {
      {path("missing.db"), DbErrorKind::FileNotFound},
      {write("garbage.db", QByteArray(8192, '\x5a')), DbErrorKind::NotADatabase},
      {write("text.db", "just some words\n"), DbErrorKind::NotADatabase},
      {write("empty.db", ""), DbErrorKind::NotADatabase},
      {write("half.db", content.left(content.size() / 2)), DbErrorKind::NotADatabase},
      {write("header.db", content.left(60)), DbErrorKind::NotADatabase},
      {homePath(), DbErrorKind::DiskError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_DB_ERROR(Database::open(c.path), c.kind);
  }
  // Leave to make a file does not extend to making the folders above it.
  EXPECT_DB_ERROR(Database::open(homePath() + "/no/such/folder.db", true), DbErrorKind::DiskError);
  // The failed open must not leave an empty file behind.
  EXPECT_FALSE(QFile::exists(path("missing.db")));

  // The real file opens; a new file is a real database at once.
  EXPECT_NO_THROW(Database::open(path("test.db")));
  // Nothing is written to the new database before it is closed. SQLite alone would leave an empty
  // file, which the cases above refuse, so open() must write a real database when it makes one.
  Database::open(path("new.db"), true).reset();
  EXPECT_NO_THROW(Database::open(path("new.db")));
}

TEST_F(DbTest, LockedFileIsReported) {
  db->createTable("T", {counter()});
  // A second connection to the same file, independent of the fixture's.
  auto other = Database::open(path("test.db"));
  other->beginTrans();
  other->execute("INSERT INTO T DEFAULT VALUES");   // holds the write lock
  EXPECT_DB_ERROR(db->execute("INSERT INTO T DEFAULT VALUES"), DbErrorKind::Locked);
  // Frees the lock and discards the other connection's row; the same insert that was refused now
  // works on the first connection.
  other->rollback();
  EXPECT_EQ(db->execute("INSERT INTO T DEFAULT VALUES"), 1);
}

TEST_F(DbTest, CopyIsAnEqualDatabase) {
  db->createTable("Items", {counter(), text("Title", 50, "'x'"), typed("Price", JetType::Double)});
  db->createIndex("Items", IndexDef{"Title", {"Title"}});
  db->execute("INSERT INTO Items (Title, Price) VALUES ('a', 1.5)");
  // Leaves out Title, so the row takes the default x. After the delete below only this row, with
  // ID 2, remains.
  db->execute("INSERT INTO Items (Price) VALUES (2)");
  db->execute("DELETE FROM Items WHERE ID = 1");

  db->copyTo(path("copy.db"));
  auto copy = Database::open(path("copy.db"));
  EXPECT_EQ(copy->tableNames(), db->tableNames());
  EXPECT_EQ(copy->query("SELECT * FROM Items"), db->query("SELECT * FROM Items"));
  const QList<FieldInfo> a = db->fields("Items"), b = copy->fields("Items");
  ASSERT_EQ(a.size(), b.size());
  // Definitions are compared as well as rows, because a copy could hold equal data and still lose
  // a size or a default.
  for (int i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].def().name, b[i].def().name);
    EXPECT_EQ(a[i].def().size, b[i].def().size);
    EXPECT_EQ(a[i].def().defaultValue, b[i].def().defaultValue);
  }
  EXPECT_EQ(copy->indexes("Items").size(), 2);
  // The counter goes on from where it was.
  copy->execute("INSERT INTO Items (Price) VALUES (3)");
  // IDs 1 and 2 have been used. A copy that numbered its remaining row afresh would give 2 here.
  EXPECT_EQ(copy->lastInsertId(), 3);

  // An existing file is not overwritten: the copy made above is still in place.
  EXPECT_DB_ERROR(db->copyTo(path("copy.db")), DbErrorKind::InvalidArgument);
  db->beginTrans();
  // A copy is refused while a transaction is open, and the last check shows that the refusal comes
  // before any file is made.
  EXPECT_DB_ERROR(db->copyTo(path("copy2.db")), DbErrorKind::InvalidArgument);
  db->rollback();
  EXPECT_FALSE(QFile::exists(path("copy2.db")));
}

// The buyers' names and addresses are their owner's alone: the folder the program makes
// for its data, a new database (and its journal), a copy of one; a file an earlier run left
// readable by others becomes its owner's when asked.
TEST_F(DbTest, TheSellersDataIsReadableByItsOwnerOnly) {
  // With this umask new files would usually be 0644 and new folders 0755, so the stricter modes
  // found below must come from the program. The umask belongs to the whole process, so the guard
  // puts it back even when an ASSERT leaves the test early.
  const mode_t umaskBefore = ::umask(022);
  const auto restore = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
  // Gives the permission bits without the file type, or -1 when the file cannot be examined, which
  // equals no expected mode.
  auto mode = [](const QString& file) {
    struct stat st;
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  };
  const QString folder = homePath() + "/made/lotwise-basic";
  qputenv("LWBASIC_HOME", folder.toLocal8Bit());
  // The call also makes the folder, which the next line then examines.
  EXPECT_EQ(lwb::ProgramDataFolder(), folder);
  EXPECT_EQ(mode(folder), 0700);

  auto made = Database::open(folder + "/lwbasic.db", true);
  // In this mode SQLite keeps a separate journal file during a write and deletes it at the commit.
  // Its mode therefore has to be read before commitTrans().
  made->execute("PRAGMA journal_mode = DELETE");
  made->beginTrans();
  made->execute("CREATE TABLE T (A INT)");
  EXPECT_EQ(mode(folder + "/lwbasic.db-journal"), 0600);
  made->commitTrans();
  EXPECT_EQ(mode(folder + "/lwbasic.db"), 0600);
  made->copyTo(folder + "/backup.db");
  EXPECT_EQ(mode(folder + "/backup.db"), 0600);

  const QString earlier = path("earlier.db");
  db->copyTo(earlier);
  // Gives the copy the mode of a file that its group may write and others may read.
  ASSERT_EQ(::chmod(QFile::encodeName(earlier).constData(), 0664), 0);
  QFile opened(earlier);
  // KeepToOwner() works on the open file, and opening it for reading is enough.
  ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
  EXPECT_TRUE(lwb::KeepToOwner(opened));
  EXPECT_EQ(mode(earlier), 0600);
}

// A link in the program's folder, in place of the database or of a folder on its way, is
// not followed: the database it leads to is not opened, and keeps its mode and bytes.  A
// database the seller keeps elsewhere (an archive in a folder of their own) is opened
// through a link there, as any program opens it.
TEST_F(DbTest, ADatabaseIsNotOpenedThroughALinkInTheProgramsFolders) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString sellers = elsewhere.filePath("notes.db");
  db->execute("CREATE TABLE T (A INT)");
  db->copyTo(sellers);
  // Files made by the layer are 0600, so a mode of 0644 makes it visible if opening through a link
  // tightened the file behind it.
  ASSERT_EQ(::chmod(QFile::encodeName(sellers).constData(), 0644), 0);
  const QByteArray bytes = lwbtest::fileBytes(sellers);
  // Three ways to the same database: a link in place of the file, a link in place of a folder on
  // the way, and a link outside the program's folder. Only the last may be followed.
  ASSERT_TRUE(QFile::link(sellers, path("lwbasic.db")));
  ASSERT_TRUE(QFile::link(elsewhere.path(), path("Archives")));
  ASSERT_TRUE(QFile::link(sellers, elsewhere.filePath("archive.db")));
  const struct {
    QString path;
    bool opened;
  } cases[] = {{path("lwbasic.db"), false}, {path("Archives/notes.db"), false}, {elsewhere.filePath("archive.db"), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    try {
      auto opened = Database::open(c.path);
      // Reached only when open() succeeded, so it fails for the first two paths; the catch below
      // does the opposite check for the third.
      EXPECT_TRUE(c.opened) << "the database was opened through the link";
      EXPECT_TRUE(opened->tableExists("T"));
    } catch (const DbError& e) {
      EXPECT_FALSE(c.opened) << e.message().toStdString();
      EXPECT_EQ(e.kind(), DbErrorKind::DiskError);
      EXPECT_EQ(e.message(), "Cannot open '" + c.path + "': a link is in its place or on its way, and Lotwise Basic "
                                                        "follows no link in its own folders");
    }
  }
  // The mode and bytes are read at the real path, after all three attempts.
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(sellers).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(lwbtest::fileBytes(sellers), bytes);
}

// A link beside a sound database in the program's folder, in the name of its journal or of
// its log, stops the open naming the link, not the database; the seller's file it leads to
// keeps its bytes.
TEST_F(DbTest, ALinkInTheNameOfTheJournalIsNamed) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString sellers = elsewhere.filePath("notes.txt");
  {
    // The inner scope closes the file, so its 19 bytes are written out before any link leads to
    // it.
    QFile file(sellers);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("the seller's notes\n") == 19);
  }
  db->execute("CREATE TABLE T (A INT)");
  db->copyTo(path("lwbasic.db"));
  // SQLite's own names beside a database: the rollback journal, the write-ahead log and its shared
  // memory.
  for (const char* beside : {"-journal", "-wal", "-shm"}) {
    SCOPED_TRACE(beside);
    const QString link = path("lwbasic.db") + beside;
    ASSERT_TRUE(QFile::link(sellers, link));
    try {
      Database::open(path("lwbasic.db"));
      ADD_FAILURE() << "the database was opened beside the link";
    } catch (const DbError& e) {
      EXPECT_EQ(e.kind(), DbErrorKind::DiskError);
      // The message has to name the link and not blame the database, which is sound.
      EXPECT_EQ(e.message(), "Cannot open '" + path("lwbasic.db") + "': " + link +
                                 " beside it is a link, and Lotwise Basic follows no link in its own folders");
    }
    // Removes the link, not the file it leads to. Each round thus has just one link, and the
    // message can only mean that one.
    ASSERT_TRUE(QFile::remove(link));
  }
  EXPECT_EQ(lwbtest::fileBytes(sellers), "the seller's notes\n");
  // With the links gone the same database opens, so they alone were the reason for the refusals.
  EXPECT_TRUE(Database::open(path("lwbasic.db"))->tableExists("T"));
}

// The program's folder itself may be a link the seller made (the folder kept elsewhere): a
// copy of the database made through it, as the archive and the restore make theirs, is a
// whole database there.
TEST_F(DbTest, ACopyIsMadeInAProgramFolderReachedThroughALink) {
  // The link stands beside the home folder, not in it, and leads to the whole folder.
  const QString link = homePath() + "-link";
  ASSERT_TRUE(QFile::link(homePath(), link));
  // The old value is read before it is changed, and the guard puts it back however the test ends.
  const QByteArray home = qgetenv("LWBASIC_HOME");
  const auto restore = qScopeGuard([home] { qputenv("LWBASIC_HOME", home); });
  qputenv("LWBASIC_HOME", QFile::encodeName(link));
  db->execute("CREATE TABLE T (A INT)");
  db->execute("INSERT INTO T VALUES (7)");
  db->copyTo(link + "/lwbasic.db");
  auto opened = Database::open(link + "/lwbasic.db");
  // The second copy is made from a database that was itself opened through the link, so both
  // source and target are reached that way.
  opened->copyTo(link + "/LWBasicUnrestore.db");
  EXPECT_EQ(Database::open(link + "/LWBasicUnrestore.db")->scalar("SELECT A FROM T").toInt(), 7);
  // Looked up through the real folder, the copy is an ordinary file there and not another link.
  EXPECT_FALSE(QFileInfo(homePath() + "/LWBasicUnrestore.db").isSymLink());
}

}  // namespace
