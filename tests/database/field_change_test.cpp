// Retyping and lengthening a column keeps every value, or changes nothing and says so.
#include "core/state.h"
#include "database/schema_procedures.h"
#include "database/schema_procedures_fixture.h"
#include "database/schema_steps.h"
#include "platform/dialogs.h"

namespace {

using lwb::JetType;

// The helpers read back whole lists in a fixed order, so one comparison catches a lost value or a
// moved column.
class FieldChangeTest : public lwbtest::SchemaProceduresTest {
 protected:
  // Items gets the column (after ID and Title) and a third row; the rows hold values.
  void addColumn(lwb::FieldDef def, const QVariantList& values) {
    // Added before the third row, so that row starts with the column's default. The updates then
    // go by ID, the first value to ID 1, and an empty QVariant writes Null over a default.
    db().addField("Items", def);
    db().execute("INSERT INTO Items (Title) VALUES ('Third')");
    for (int i = 0; i < values.size(); ++i)
      db().execute(QStringLiteral("UPDATE Items SET \"%1\" = ? WHERE ID = ?").arg(def.name), {values[i], i + 1});
  }
  QVariantList values(const QString& column) {
    QVariantList out;
    for (const QVariantList& row : db().query(QStringLiteral("SELECT \"%1\" FROM Items ORDER BY ID").arg(column)))
      out << row[0];
    return out;
  }
  QStringList columnNames() {
    QStringList names;
    for (const lwb::FieldInfo& f : db().fields("Items")) names << f.name;
    return names;
  }
};

// Takes a copy and returns it changed, so it can wrap a definition in place. The tests use it to
// show that a changed column is no longer required.
lwb::FieldDef required(lwb::FieldDef def) {
  def.required = true;
  return def;
}

TEST_F(FieldChangeTest, RetypingKeepsEveryValue) {
  struct Case {
    lwb::FieldDef column;
    QVariantList before;
    const char* newType;
    JetType type;
    QVariantList after;
    QVariant defaultAfter;
  };
  // Each case pairs the type code passed as text with the type to be read back. Defaults are
  // converted too: the text '0' becomes 0.0 and 5 becomes 5.0. Halves round away from zero, 12.5
  // to 13 and -2.5 to -3.
  const Case cases[] = {
      // Money amounts kept as text become numbers.
      {required(lwb::TextField("SalePrice", 20, true, "'0'")), {"12.5", QVariant(), "0"}, "7", JetType::Double,
       {12.5, QVariant(), 0.0}, 0.0},
      {lwb::Field("SalePrice", JetType::Long, "5"), {12, QVariant(), 0}, "7", JetType::Double,
       {12.0, QVariant(), 0.0}, 5.0},
      // Whole-number types round a fraction, as storing a value in them does.
      {lwb::Field("SalePrice", JetType::Double), {12.5, -2.5, QVariant()}, "4", JetType::Long,
       {13, -3, QVariant()}, QVariant()},
      // A Yes/No field holds no Null, and reads No by default.
      {lwb::Field("SalePrice", JetType::Integer), {3, 0, QVariant()}, "1", JetType::Boolean,
       {true, false, false}, false},
      {lwb::Field("SalePrice", JetType::Long), {7, QVariant(), -1}, "10", JetType::Text,
       {"7", QVariant(), "-1"}, QVariant()},
  };
  for (const Case& c : cases) {
    // Each case adds its own SalePrice column, so it needs a database without one.
    freshDatabase();
    addColumn(c.column, c.before);
    lwb::ChangeFieldType("SalePrice", c.newType, "Items");
    // ChangeFieldType reports a failure by a message, so an empty list is the sign of success.
    EXPECT_TRUE(messages().isEmpty()) << c.newType << ": " << messages().join(u'\n').toStdString();
    EXPECT_EQ(columnNames(), QStringList({"ID", "Title", "SalePrice"})) << c.newType;
    const auto f = db().field("Items", "SalePrice");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->type, c.type) << c.newType;
    EXPECT_FALSE(f->required) << c.newType;
    EXPECT_FALSE(f->allowZeroLength) << c.newType;
    EXPECT_EQ(f->defaultValue, c.defaultAfter) << c.newType;
    EXPECT_EQ(values("SalePrice"), c.after) << c.newType;
    EXPECT_EQ(db().transactionDepth(), 0);
  }
}

TEST_F(FieldChangeTest, LengtheningKeepsTextsDefaultAndZeroLengthAndAcceptsNull) {
  addColumn(required(lwb::TextField("Category", 80, true, "'Misc'")), {"Books", "", "Ölgemälde 'alt'"});
  // This row gives no Category and takes the default of the old column, so Misc must survive the
  // change as the fourth stored value.
  db().execute("INSERT INTO Items (Title) VALUES ('Fourth')");
  lwb::LengthenField("Category", 250, "Items");
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
  const auto f = db().field("Items", "Category");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->type, JetType::Text);
  EXPECT_EQ(f->size, 250);
  EXPECT_TRUE(f->allowZeroLength);
  EXPECT_EQ(f->defaultValue, QVariant("Misc"));
  EXPECT_FALSE(f->required);
  EXPECT_EQ(values("Category"), (QVariantList{"Books", "", "Ölgemälde 'alt'", "Misc"}));
  EXPECT_EQ(columnNames(), QStringList({"ID", "Title", "Category"}));
  // These updates are checks themselves, as execute throws on an error and that fails the test.
  // The text fills the new size exactly, and the Null shows that the column is no longer required.
  db().execute("UPDATE Items SET Category = ? WHERE ID = 1", {QString(250, u'x')});
  db().execute("UPDATE Items SET Category = NULL WHERE ID = 2");
}

// The changed definitions are those of the file: a new connection reads them, and the
// file passes SQLite's own check.
TEST_F(FieldChangeTest, ChangesAreStoredInTheFile) {
  addColumn(lwb::TextField("Category", 80, true, "'Misc'"), {"Books", QVariant(), "Toys"});
  db().addField("Items", lwb::Field("Reserve", JetType::Long));
  // The index is on a column that stays as it is, since changing an indexed one is refused.
  db().createIndex("Items", {"Title", {"Title"}});
  lwb::LengthenField("Category", 250, "Items");
  lwb::ChangeFieldType("Reserve", "7", "Items");
  lwb::AddShippingCalculatorFields();
  ASSERT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
  // Taken after the changes and compared again after reopening, so a definition known just to the
  // first connection would show up.
  const QString before = dump();
  lwb::State().AppDatabase = lwb::Database::open(lwb::State().DatabasePath);
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(db().scalar("PRAGMA integrity_check").toString(), "ok");
  EXPECT_EQ(db().field("Items", "Category")->size, 250);
  // Reserve was a whole-number column, which would have rounded 2.5, so reading it back unchanged
  // proves the new type. The first three rows were given no Reserve and stay Null.
  db().execute("INSERT INTO Items (Title, Category, Reserve) VALUES ('Fourth', ?, 2.5)", {QString(250, u'c')});
  EXPECT_EQ(values("Reserve"), (QVariantList{QVariant(), QVariant(), QVariant(), 2.5}));
}

// A table whose definition ends in a table constraint takes a new column before it, and
// the constraint still holds.
TEST_F(FieldChangeTest, AnAppendedColumnGoesBeforeTheTablesConstraints) {
  // The cases cover unique, check, foreign key and named primary key constraints. They share one
  // database and their order counts: Linked points to row 1 of Pairs, which the first case stores.
  struct Case {
    const char* table;
    const char* definition;
    const char* row;       // a row stored before the column is added
    const char* refused;   // a row that the constraint refuses afterwards
  } cases[] = {
      {"Pairs", "(ID INTEGER PRIMARY KEY, A INT, B INT, UNIQUE (A, B))", "(A, B) VALUES (1, 1)",
       "INSERT INTO Pairs (A, B) VALUES (1, 1)"},
      {"Checked", "(ID INTEGER PRIMARY KEY, A INT, CHECK (A > 0))", "(A) VALUES (1)",
       "INSERT INTO Checked (A) VALUES (0)"},
      {"Linked", "(ID INTEGER PRIMARY KEY, P INT, FOREIGN KEY (P) REFERENCES Pairs (ID))", "(P) VALUES (1)",
       nullptr},
      {"Keyed", "(ID INT, A INT, CONSTRAINT Both PRIMARY KEY (ID, A))", "(ID, A) VALUES (1, 1)",
       "INSERT INTO Keyed (ID, A) VALUES (1, 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    db().execute(QStringLiteral("CREATE TABLE %1 %2").arg(c.table, c.definition));
    db().execute(QStringLiteral("INSERT INTO %1 %2").arg(c.table, c.row));
    ASSERT_TRUE(lwb::AddMissingField(db(), c.table, lwb::TextField("Note", 20, true, "'none'"), true));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Note FROM %1").arg(c.table)), "none");
    // Linked has no such statement. The others break their constraint and leave Note to its
    // default, so the refusal does not come from the new column.
    if (c.refused) {
      EXPECT_THROW(db().execute(c.refused), lwb::DbError);
    }
  }
  // Opening the file again makes SQLite parse the stored definitions afresh, so a column written
  // after a constraint would be caught.
  lwb::State().AppDatabase = lwb::Database::open(lwb::State().DatabasePath);
  EXPECT_EQ(db().scalar("PRAGMA integrity_check").toString(), "ok");
  for (const Case& c : cases) EXPECT_TRUE(db().fieldExists(c.table, "Note")) << c.table;
}

TEST_F(FieldChangeTest, ATableWithoutRowsChangesWithoutAMessage) {
  // With no rows there are no values to convert, and that must not count as a failure.
  db().execute("DELETE FROM Items");
  db().addField("Items", lwb::TextField("SubTitle", 45, true));
  db().addField("Items", lwb::Field("Reserve", JetType::Long));
  lwb::LengthenField("SubTitle", 55, "Items");
  lwb::ChangeFieldType("Reserve", "7", "Items");
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(db().field("Items", "SubTitle")->size, 55);
  EXPECT_EQ(db().field("Items", "Reserve")->type, JetType::Double);
}

// A failing change shows its message and leaves the table exactly as it was: columns,
// their properties, indexes and values.
TEST_F(FieldChangeTest, AFailureChangesNothing) {
  // Some cases fill in %2 with just the error number and a space, as the text is compared by its
  // start. The space keeps 3280 from matching a longer number.
  const QString retypeMessage = QStringLiteral("There was a problem changing the type of field %1.\nError: %2");
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> change;
    QString message;       // the start of the message text
    int style;
    QString title;         // empty: the program's title
  };
  // Some changes are ruled out by the data or the arguments; others are broken by failStatement at
  // different steps, so the work done before that step has to be undone. ChangeFieldType reports
  // under the title Error, LengthenField under the program's title.
  const Case cases[] = {
      {"indexed column retyped",
       [] { db().createIndex("Items", {"MinBid", {"MinBid"}}); },
       [] { lwb::ChangeFieldType("MinBid", "7", "Items"); },
       retypeMessage.arg("MinBid", "3280 "), lwb::vbOKOnly, "Error"},
      {"indexed column lengthened",
       [] { db().createIndex("Items", {"KivoID", {"KivoID"}}); },
       [] { lwb::LengthenField("KivoID", 20, "Items"); },
       "There was a problem lengthening the KivoID field.", lwb::vbExclamation, {}},
      {"text that is no number",
       [] {},
       [] { lwb::ChangeFieldType("Title", "7", "Items"); },
       retypeMessage.arg("Title", "3464 "), lwb::vbOKOnly, "Error"},
      {"texts longer than the new size",
       [] {},
       [] { lwb::LengthenField("KivoID", 3, "Items"); },
       "There was a problem lengthening the KivoID field.", lwb::vbExclamation, {}},
      {"failure at the last step",
       [] { failStatement("DROP TABLE"); },
       [] { lwb::ChangeFieldType("MinBid", "7", "Items"); },
       retypeMessage.arg("MinBid", "3043 Disk I/O error."), lwb::vbOKOnly, "Error"},
      {"failure while writing the definition",
       [] { failStatement("UPDATE sqlite_schema"); },
       [] { lwb::LengthenField("KivoID", 20, "Items"); },
       "There was a problem lengthening the KivoID field.", lwb::vbExclamation, {}},
      {"failure while converting the values",
       [] { failStatement("UPDATE \"Items\" SET \"MinBid\""); },
       [] { lwb::ChangeFieldType("MinBid", "10", "Items"); },
       retypeMessage.arg("MinBid", "3043 Disk I/O error."), lwb::vbOKOnly, "Error"},
      {"unknown type code",
       [] {},
       [] { lwb::ChangeFieldType("MinBid", "8", "Items"); },
       retypeMessage.arg("MinBid", "3001 "), lwb::vbOKOnly, "Error"},
      {"no such column",
       [] {},
       [] { lwb::LengthenField("Kivo", 20, "Items"); },
       "There was a problem lengthening the Kivo field.", lwb::vbExclamation, {}},
  };
  for (const Case& c : cases) {
    freshDatabase();
    db().addField("Items", required(lwb::TextField("KivoID", 12, true, "'none'")));
    db().addField("Items", lwb::Field("MinBid", JetType::Integer, "1"));
    // The ten characters fit the size of 12 but not the 3 that one case asks for. Row 2 adds an
    // empty text and a Null, which must stay distinct.
    db().execute("UPDATE Items SET KivoID = ?, MinBid = ? WHERE ID = 1", {"1234567890", 12});
    db().execute("UPDATE Items SET KivoID = '', MinBid = NULL WHERE ID = 2");
    c.prepare();
    // Recorded after prepare, because an index made there belongs to the state that must remain.
    const QString before = dump();
    c.change();
    // Removed right after the change, or it could also fail statements in the setup of the next
    // case.
    lwb::Database::setFaultHook({});
    const QStringList shown = messages();
    // An ASSERT, because shown[0] is read next; a failure here ends the test and skips the
    // remaining cases.
    ASSERT_EQ(shown.size(), 1) << c.name;
    EXPECT_TRUE(shown[0].startsWith(message(c.style, c.message, c.title))) << c.name << ": " << shown[0].toStdString();
    EXPECT_EQ(dump(), before) << c.name;
    EXPECT_EQ(db().transactionDepth(), 0) << c.name;
  }
}

}  // namespace
