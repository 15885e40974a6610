/*
 * Runs real Jet files through the conversion to the program's own database and compares the
 * outcome with known tables, field types, values and row counts. One group of tests calls
 * CopyLegacyDatabase directly and opens the target it wrote; another drives the
 * frmAccessConversion window through its buttons, with clickOK turning the program's end into an
 * exit code. State carries the program folder and database path to the window and to the format
 * test, so SetUp fills it before a test body runs. The failure and cancel tests then look at the
 * files left on disk, since a conversion that does not finish must leave just the old file behind.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <clocale>

#include "core/state.h"
#include "database/jet_file.h"
#include "database/legacy_conversion.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "support/fixture.h"

namespace {

using lwb::Database;
using lwb::DialogService;
using lwb::frmAccessConversion;
using lwb::State;
using lwbtest::fileBytes;

// Digest of the whole file, so equal results before and after a conversion show that the old file
// and its backup match byte for byte.
QByteArray hashOf(const QString& path) {
  return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256);
}

// ASSERT_TRUE needs a void function and on failure leaves just this helper, not the calling test.
// WriteOnly truncates a file that exists, and empty bytes still create a file, which the format
// test and the "empty" case rely on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Works on its own copy, for comparisons where the order of tables or fields does not matter.
QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

class LegacyConversionTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    nwind_ = sharedPath("fixtures/legacy-jet/nwind.mdb");
    dateTest_ = sharedPath("fixtures/legacy-jet/DateTestDatabase.mdb");
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so State is set only
    // when both fixtures are there.
    if (sharedFileMissing(nwind_) || sharedFileMissing(dateTest_))
      GTEST_SKIP() << "the legacy Jet fixtures (../shared/fixtures/legacy-jet) are not available";
    State().ProgramFolder = homePath();
    State().DatabasePath = homePath() + "/lwbasic.db";
    State().SettingsAppName = "Lotwise Basic";
  }

  // Must name the same file as LegacyDatabasePath() does with the ProgramFolder set in SetUp, or
  // the window and the format test would not find it.
  QString legacy() const { return homePath() + "/lwbasic.mdb"; }

  // The program folder as the start finds it: the old file and no database.
  void placeLegacyFile(const QString& fixture) {
    // QFile::copy does not overwrite and returns false when the target exists, so this can be
    // called once in a test.
    ASSERT_TRUE(QFile::copy(fixture, legacy()));
    // The copy takes over the fixture's permissions; a read-only fixture would otherwise give an
    // old file that its owner cannot write.
    ASSERT_TRUE(QFile::setPermissions(legacy(), QFile::ReadOwner | QFile::WriteOwner));
  }

  // Shows the window when it is not shown yet and clicks OK; the code the program ended
  // with, or -1 when it goes on.
  static int clickOK(frmAccessConversion& w) {
    w.show();
    try {
      // The click does its whole work before it returns, so callers can check labels and files
      // straight afterwards. The program's end arrives here as an exception and its code becomes
      // the result.
      w.cmdOK->click();
    } catch (const lwb::TerminateCalled& end) {
      return end.code;
    }
    return -1;
  }

  // Hidden files are listed too, so that a leftover of that kind would show. The sort is
  // case-sensitive and puts capitals first: LWBasic97Backup1.mdb comes before lwbasic.db in the
  // expected lists.
  QStringList programFolderFiles() const {
    return QDir(homePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  lwb::ShownDialog lastMessage() const { return lwbtest::Last(DialogService::instance().shown()); }

  // The larger fixture with nine tables, used for row counts, progress and the window; dateTest_
  // has a single table of six rows.
  QString nwind_;
  QString dateTest_;
};

// What mdbtools' own tools read from the fixtures: the tables with their row counts.
TEST_F(LegacyConversionTest, Jet3FileConvertsEveryTableFieldAndRow) {
  const QString target = homePath() + "/converted.db";
  ASSERT_TRUE(lwb::CopyLegacyDatabase(nwind_, target));
  auto db = Database::open(target);

  const std::pair<const char*, int> tables[] = {
      {"Order Details", 2155}, {"Orders", 830}, {"Products", 77}, {"Shippers", 3},
      {"Categories", 8},       {"Customers", 91}, {"Employees", 9}, {"Suppliers", 29},
      {"Umsätze", 830},
  };
  QStringList names;
  for (const auto& [name, rows] : tables) {
    names << QString::fromUtf8(name);
    EXPECT_EQ(db->scalar(QString("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(name))).toInt(), rows)
        << name;
  }
  // Comparing the names as well catches a table too many, such as a system table copied along,
  // which the row counts alone would let through.
  EXPECT_EQ(sorted(db->tableNames()), sorted(names));

  QStringList employeeFields;
  for (const lwb::FieldInfo& f : db->fields("Employees")) employeeFields << f.name;
  EXPECT_EQ(sorted(employeeFields),
            sorted({"EmployeeID", "LastName", "FirstName", "Title", "TitleOfCourtesy", "BirthDate",
                    "HireDate", "Address", "City", "Region", "PostalCode", "Country", "HomePhone",
                    "Extension", "Photo", "Notes", "ReportsTo"}));

  // Types and keys.
  const auto orderId = db->field("Orders", "OrderID");
  // Ends the test when the field is missing, because the next line dereferences the result.
  ASSERT_TRUE(orderId);
  EXPECT_TRUE(orderId->counter);
  const auto discontinued = db->field("Products", "Discontinued");
  ASSERT_TRUE(discontinued);
  EXPECT_EQ(discontinued->type, lwb::JetType::Boolean);
  const auto productName = db->field("Products", "ProductName");
  ASSERT_TRUE(productName);
  EXPECT_EQ(productName->type, lwb::JetType::Text);
  EXPECT_EQ(productName->size, 40);
  EXPECT_TRUE(productName->required);
  EXPECT_EQ(db->field("Employees", "Notes")->type, lwb::JetType::Memo);
  EXPECT_EQ(db->field("Orders", "OrderDate")->type, lwb::JetType::DateTime);
  EXPECT_EQ(db->field("Order Details", "Quantity")->type, lwb::JetType::Integer);
  EXPECT_EQ(db->field("Order Details", "Quantity")->defaultValue, QVariant(1));
  // The key of this table spans two columns, and each of them must carry the flag.
  EXPECT_TRUE(db->field("Order Details", "OrderID")->primaryKey);
  EXPECT_TRUE(db->field("Order Details", "ProductID")->primaryKey);
  EXPECT_TRUE(db->field("Customers", "CustomerID")->primaryKey);
  bool uniqueCategoryName = false;
  // One matching index is enough, but name and uniqueness must hold for the same index.
  for (const lwb::IndexDef& index : db->indexes("Categories"))
    uniqueCategoryName |= index.name == "CategoryName" && index.unique;
  EXPECT_TRUE(uniqueCategoryName);

  // Values.
  EXPECT_EQ(db->scalar("SELECT count(*) FROM Products WHERE Discontinued = -1").toInt(), 8);
  // The old file holds this as a single. Widened directly, 0.15 would become about 0.150000006 and
  // fail here, so the copy has to store the double nearest to the decimal value.
  EXPECT_EQ(db->scalar("SELECT Discount FROM \"Order Details\" WHERE OrderID = 10250 AND ProductID = 51"),
            QVariant(0.15));
  EXPECT_EQ(db->scalar("SELECT UnitPrice FROM \"Order Details\" WHERE OrderID = 10250 AND ProductID = 51"),
            QVariant(42.4));
  EXPECT_EQ(db->scalar("SELECT OrderDate FROM Orders WHERE OrderID = 10330").toDateTime(),
            QDateTime(QDate(1994, 11, 16), QTime(0, 0)));
  // The accented letters, in the table name as well as in the value, show that text is decoded
  // from the old file's code page and not copied as raw bytes.
  EXPECT_EQ(db->scalar("SELECT ShipAddress FROM \"Umsätze\" WHERE OrderID = 10330").toString(),
            QString::fromUtf8("Carrera 52 con Ave. Bolívar #65-98 Llano Largo"));
  EXPECT_EQ(db->scalar("SELECT City FROM Customers WHERE CustomerID = 'BERGS'").toString(),
            QString::fromUtf8("Luleå"));
  // The line break inside the field must stay a carriage return plus line feed.
  EXPECT_EQ(db->scalar("SELECT Address FROM Employees WHERE EmployeeID = 1").toString(),
            "507 - 20th Ave. E.\r\nApt. 2A");
  const QString notes = db->scalar("SELECT Notes FROM Employees WHERE EmployeeID = 1").toString();
  EXPECT_EQ(notes.size(), 175);
  EXPECT_TRUE(notes.startsWith("Education includes a BA in psychology from Colorado State Un"));
  // At 2048 bytes a page, 21626 bytes need at least eleven pages, so the size shows that a long
  // value is put together from its pieces.
  const QByteArray photo = db->scalar("SELECT Photo FROM Employees WHERE EmployeeID = 1").toByteArray();
  EXPECT_EQ(photo.size(), 21626);
  EXPECT_TRUE(photo.startsWith(QByteArray::fromHex("151c2f00")));
  // A field without a value has to come back as null, not as an empty string.
  EXPECT_EQ(db->scalar("SELECT Region FROM Customers WHERE CustomerID = 'ANATR'"), QVariant());
}

// The C library's numbers as a desktop with a decimal comma gives them: the program's start
// takes the C library's locale from the environment, as every Qt program's does.  The
// locale, which holds only its numbers, is built by localedef into a folder of the test's;
// the locale before comes back at the end.
class DecimalCommaLocale {
 public:
  // With nullptr setlocale only reports the current name. A later call may overwrite the string it
  // points to, so before_ keeps a copy.
  DecimalCommaLocale() : before_(std::setlocale(LC_NUMERIC, nullptr)) {
    QFile source(folder_.filePath(QStringLiteral("comma.def")));
    // Leaves the locale unchanged; the test's check of the decimal point then reports it.
    if (!source.open(QIODevice::WriteOnly)) return;
    // U002C is the comma and U002E the full stop, so 1234.5 would be written 1.234,5.
    source.write("LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\nEND LC_NUMERIC\n");
    source.close();
    // The -c option makes localedef write its output despite warnings, which come up because the
    // other categories are not defined. execute() waits for the tool to end, so the result is on
    // disk before setlocale looks for it.
    QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-c"), QStringLiteral("-i"), source.fileName(),
                                                    QStringLiteral("-f"), QStringLiteral("ANSI_X3.4-1968"),
                                                    folder_.filePath(QStringLiteral("comma"))});
    // The C library searches this folder for locales, so the variable must be set before the
    // setlocale call below.
    qputenv("LOCPATH", QFile::encodeName(folder_.path()));
    std::setlocale(LC_NUMERIC, "comma");
  }
  ~DecimalCommaLocale() {
    // Runs before the members are destroyed, so the temporary folder still exists while the locale
    // is switched back.
    std::setlocale(LC_NUMERIC, before_.constData());
    qunsetenv("LOCPATH");
  }

 private:
  QByteArray before_;
  QTemporaryDir folder_;
};

// The fractions of the old file are the same whatever the desktop's locale.
TEST_F(LegacyConversionTest, TheOldFilesFractionsAreReadTheSameUnderADecimalComma) {
  // Needs a name: an unnamed temporary would be destroyed at the end of this statement and restore
  // the old locale before the copy starts.
  const DecimalCommaLocale comma;
  // Without a comma in force, the rest would pass and prove nothing.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "localedef (package locales) built no locale with a decimal comma";
  const QString target = homePath() + "/converted.db";
  ASSERT_TRUE(lwb::CopyLegacyDatabase(nwind_, target));
  auto db = Database::open(target);
  // Discount is a single, UnitPrice money.
  const struct {
    int order, product;
    double discount, unitPrice;
  } rows[] = {{10250, 51, 0.15, 42.4}, {10260, 41, 0.25, 7.7}, {10263, 16, 0.25, 13.9}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.order);
    const QList<QVariantList> stored = db->query(
        "SELECT Discount, UnitPrice FROM \"Order Details\" WHERE OrderID = ? AND ProductID = ?", {r.order, r.product});
    ASSERT_EQ(stored.size(), 1);
    // Exact equality is meant. Under a decimal comma, strtod stops at the point and reads "0.15"
    // as 0.
    EXPECT_EQ(stored[0][0].toDouble(), r.discount);
    EXPECT_EQ(stored[0][1].toDouble(), r.unitPrice);
  }
}

TEST_F(LegacyConversionTest, Jet4FileConvertsTextsAndDatesOfEveryYear) {
  const QString target = homePath() + "/converted.db";
  ASSERT_TRUE(lwb::CopyLegacyDatabase(dateTest_, target));
  auto db = Database::open(target);
  EXPECT_EQ(db->tableNames(), QStringList{"DateTest"});
  EXPECT_EQ(db->field("DateTest", "ShortTextCol")->size, 255);
  // The casts return the stored form as text instead of a date value, so the zero-padded year 0632
  // can be compared as it stands.
  const QList<QVariantList> rows = db->query(
      "SELECT IDCol, CAST(DateTimeCol AS TEXT), CAST(DateCol AS TEXT), CAST(TimeCol AS TEXT), "
      "LongTextCol, ShortTextCol FROM DateTest ORDER BY IDCol");
  // Row 3 lies around Jet's day zero, 30 December 1899, with dates on both sides of it. Row 5
  // holds backslashes and letters as typed, while row 6 holds a real line break; neither may turn
  // into the other.
  const QList<QVariantList> expected = {
      {1, "2021-12-02 00:00:00", "2021-12-02 00:00:00", "2021-12-02 00:00:00", "Hello", "Hello"},
      {2, "9999-01-01 00:00:00", "9999-01-01 00:00:00", "9999-01-01 00:00:00", "Year 9999", "Year 1999"},
      {3, "1898-01-01 00:00:00", "1899-01-01 00:00:00", "1900-01-01 00:00:00", "Pre-1900 years",
       "Pre-1900 years"},
      {4, "0632-01-01 00:00:00", "0633-01-01 00:00:00", "0634-01-01 00:00:00", "Pre-1000 years",
       "Pre-1000 years"},
      {5, "2021-12-02 00:00:00", "2021-12-02 00:00:00", "2021-12-02 00:00:00",
       "Escaped new line \\r\\n in field", "Escaped new line \\r\\n in field"},
      {6, "2021-12-02 00:00:00", "2021-12-02 00:00:00", "2021-12-02 00:00:00", "New line\r\nin field",
       "No new line"},
  };
  // Must be fatal, as the loops below index both lists by the same row number.
  ASSERT_EQ(rows.size(), expected.size());
  for (qsizetype i = 0; i < rows.size(); ++i)
    for (qsizetype c = 0; c < expected[i].size(); ++c)
      EXPECT_EQ(rows[i][c].toString(), expected[i][c].toString()) << "row " << i << " column " << c;
}

TEST_F(LegacyConversionTest, RowsCanBeReadInKeyOrder) {
  lwb::JetFile jet(nwind_);
  EXPECT_EQ(jet.version(), 3);
  auto table = jet.table(QString::fromUtf8("Umsätze"));
  QList<int> fileOrder, keyOrder;
  // Asks for column 0 alone, so it is v[0] in the callback. The second argument picks the order:
  // -1 reads as the file lies, 0 in the order of the key.
  table->readRows({0}, -1, [&](const QVariantList& v) { fileOrder << v[0].toInt(); return true; });
  table->readRows({0}, 0, [&](const QVariantList& v) { keyOrder << v[0].toInt(); return true; });
  EXPECT_EQ(fileOrder.size(), 830);
  EXPECT_EQ(fileOrder.first(), 10330);   // the file's order is not the key's
  // The same numbers sorted: equality shows that reading by key ascends, loses no row and repeats
  // none.
  QList<int> expected = fileOrder;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keyOrder, expected);
}

TEST_F(LegacyConversionTest, ProgressIsReportedEvery200RowsAndCancelRemovesTheNewFile) {
  const QString target = homePath() + "/converted.db";
  QList<int> creating;
  QStringList copying;
  QList<std::pair<int, int>> counts;
  lwb::LegacyCopyProgress progress;
  progress.creatingTable = [&](int table, int tables) {
    creating << table;
    EXPECT_EQ(tables, 9);
  };
  progress.copyingTable = [&](const QString& name, int, int) { copying << name; };
  // This callback is not told the table, so the last name that copyingTable reported decides
  // whether the count belongs to Order Details.
  progress.rowsCopied = [&](int copied, int total) {
    if (lwbtest::Last(copying) == "Order Details") counts << std::pair{copied, total};
  };
  ASSERT_TRUE(lwb::CopyLegacyDatabase(nwind_, target, progress));
  EXPECT_EQ(creating, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(copying.size(), 9);
  // 2155 rows give ten full steps of 200; the remaining 155 bring no further report.
  ASSERT_EQ(counts.size(), 10);   // 200, 400 ... 2000 of 2155
  EXPECT_EQ(counts.first(), std::pair(200, 2155));
  EXPECT_EQ(counts.last(), std::pair(2000, 2155));

  // Otherwise the first run's file would still be there and spoil the final check that nothing is
  // left.
  QFile::remove(target);
  int rows = 0;
  // Clears the callbacks of the first run, so those not set again below stay empty.
  progress = {};
  progress.rowsCopied = [&](int copied, int) { rows = copied; };
  // Turns true at the second report of a table with at least 400 rows, so the cancel comes when
  // part of the data is already written.
  progress.cancelRequested = [&] { return rows >= 400; };
  EXPECT_FALSE(lwb::CopyLegacyDatabase(nwind_, target, progress));
  EXPECT_FALSE(QFile::exists(target));
}

TEST_F(LegacyConversionTest, FormatTestFiresForAnOldFileWithoutADatabase) {
  // With neither file there is nothing to convert.
  EXPECT_FALSE(lwb::IsOldDatabaseFormat());
  placeLegacyFile(nwind_);
  EXPECT_TRUE(lwb::IsOldDatabaseFormat());
  // Even an empty file counts as a database here, so the old file beside it no longer triggers a
  // conversion.
  writeFile(State().DatabasePath, "");
  EXPECT_FALSE(lwb::IsOldDatabaseFormat());
}

TEST_F(LegacyConversionTest, ConversionMakesTheDatabaseAndKeepsTheOldFile) {
  placeLegacyFile(nwind_);
  // Takes the first backup name, so the conversion has to choose number 2 and leave this file
  // alone.
  writeFile(homePath() + "/LWBasic97Backup1.mdb", "an earlier backup");
  const QByteArray before = hashOf(legacy());

  // The texts name this program, and the edition to start again, here the International one.
  State().SettingsAppName = "Lotwise Basic International";
  frmAccessConversion w;
  EXPECT_TRUE(w.lblStatus->text().startsWith("In this release, Lotwise Basic upgrades your database"));
  EXPECT_TRUE(w.lblStatus->text().contains("restart Lotwise Basic International to use the new database"));
  // The first OK converts and leaves the window open; the second, at the end of the test, ends the
  // program with code 0.
  EXPECT_EQ(clickOK(w), -1);
  const QString backup = homePath() + "/LWBasic97Backup2.mdb";
  EXPECT_TRUE(w.lblStatus->text().contains("successfully converted")) << w.lblStatus->text().toStdString();
  EXPECT_TRUE(w.lblStatus->text().contains(backup));
  EXPECT_TRUE(w.lblStatus->text().contains("When you click OK, Lotwise Basic International will exit."));
  EXPECT_FALSE(w.cmdCancel->isEnabled());
  EXPECT_TRUE(w.cmdOK->isEnabled());
  // clickOK has shown the window, so a false here comes from the bar itself and not from a hidden
  // parent.
  EXPECT_FALSE(w.ProgressBar1->isVisible());
  EXPECT_EQ(hashOf(legacy()), before);
  EXPECT_EQ(hashOf(backup), before);
  EXPECT_EQ(Database::open(State().DatabasePath)->tableNames().size(), 9);
  // The exact list also catches temporary files that were left behind.
  EXPECT_EQ(programFolderFiles(),
            QStringList({"LWBasic97Backup1.mdb", "LWBasic97Backup2.mdb", "lwbasic.db", "lwbasic.mdb"}));
  EXPECT_FALSE(lwb::IsOldDatabaseFormat());
  EXPECT_EQ(clickOK(w), 0);   // the seller restarts the program
}

TEST_F(LegacyConversionTest, AFileThatCannotBeReadChangesNothing) {
  const QByteArray jet = fileBytes(nwind_);
  // The text is 37 bytes repeated 200 times, 7400 in all, so it is longer than a page and not
  // refused just for being short. Integer division rounds the first cut to whole pages: a file of
  // 101 pages would keep 50, or 102400 bytes. The second cut ends at least 100 bytes into a page.
  const std::pair<const char*, QByteArray> cases[] = {
      {"not a Jet file", QByteArray("This is a text file, not a database.\n").repeated(200)},
      {"cut at a page", jet.left(jet.size() / 2048 / 2 * 2048)},
      {"cut inside a page", jet.left(jet.size() / 2 + 100)},
      {"empty", QByteArray()},
  };
  for (const auto& [name, contents] : cases) {
    SCOPED_TRACE(name);
    QFile::remove(legacy());
    writeFile(legacy(), contents);
    // Drops the messages of the previous case, so that lastMessage() speaks for this one.
    DialogService::instance().clear();
    frmAccessConversion w;
    EXPECT_EQ(clickOK(w), -1);
    EXPECT_EQ(lastMessage().title, "Error in Conversion");
    // Only the common beginning is compared, as the reason after the number may differ from case
    // to case.
    EXPECT_TRUE(lastMessage().text.startsWith(
        "An error occurred converting the database to Access 2000. Error: 3343: "))
        << lastMessage().text.toStdString();
    EXPECT_TRUE(w.lblStatus->text().startsWith("Database unable to be converted"));
    EXPECT_FALSE(w.cmdCancel->isEnabled());
    EXPECT_EQ(fileBytes(legacy()), contents);
    // No backup and no partly written database may remain either.
    EXPECT_EQ(programFolderFiles(), QStringList{"lwbasic.mdb"});
    EXPECT_EQ(clickOK(w), 0);
  }
}

// Every row of every table, as text, in a fixed order.
QByteArray contentsDigest(const QString& path) {
  auto db = Database::open(path);
  // The bar ends each value, so "ab", "c" and "a", "bc" give different digests. The raw bytes go
  // in beside the text because turning a picture into a string can lose bytes.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // Sorting by the first two columns makes the digest independent of storage order; Order Details
  // needs both, since several rows share an OrderID.
  for (const QString& table : db->tableNames())
    for (const QVariantList& row : db->query(QString("SELECT * FROM \"%1\" ORDER BY 1, 2").arg(table)))
      for (const QVariant& value : row) hash.addData(value.toString().toUtf8() + value.toByteArray() + "|");
  return hash.result();
}

// A copy cut short at a page boundary passes the file's size test: its reading must
// then fail cleanly or find everything (the cut pages held nothing that is copied).
TEST_F(LegacyConversionTest, AFileCutShortIsNeverConvertedInPart) {
  // Both steps are whole pages. The larger file is cut at every 37th page, 75776 bytes apart, to
  // keep the number of conversions down; the small one at each page.
  const std::pair<QString, int> fixtures[] = {{nwind_, 2048 * 37}, {dateTest_, 4096}};
  for (const auto& [fixture, step] : fixtures) {
    const QString complete = homePath() + "/complete.db";
    ASSERT_TRUE(lwb::CopyLegacyDatabase(fixture, complete));
    const QByteArray expected = contentsDigest(complete);
    const QByteArray jet = fileBytes(fixture);
    int failed = 0;
    for (qsizetype size = step; size < jet.size(); size += step) {
      const QString cut = homePath() + "/cut.mdb", target = homePath() + "/cut.db";
      QFile::remove(cut);
      writeFile(cut, jet.left(size));
      try {
        ASSERT_TRUE(lwb::CopyLegacyDatabase(cut, target));
        EXPECT_EQ(contentsDigest(target), expected) << fixture.toStdString() << " cut at " << size;
        // A later cut that fails must find no target, so the one made here has to go first.
        QFile::remove(target);
      } catch (const lwb::DbError& e) {
        EXPECT_EQ(e.kind(), lwb::DbErrorKind::NotADatabase) << e.message().toStdString();
        EXPECT_FALSE(QFile::exists(target));
        ++failed;
      }
    }
    // Without this the loop could pass even if none of the cuts had ever been refused.
    EXPECT_GT(failed, 0);
    QFile::remove(complete);
  }
}

TEST_F(LegacyConversionTest, CancelBeforeOrDuringTheConversionLeavesNoDatabase) {
  placeLegacyFile(nwind_);
  {
    frmAccessConversion w;
    w.show();
    // The answer has to be queued before the click, because the question is asked and answered
    // inside it.
    DialogService::instance().queueAnswer(lwb::vbNo);
    w.cmdCancel->click();                        // No: nothing changes
    EXPECT_TRUE(w.isVisible());
    DialogService::instance().queueAnswer(lwb::vbNo);
    w.close();                                   // the close box asks the same
    EXPECT_TRUE(w.isVisible());
    // One question for the button and one for the close box.
    EXPECT_EQ(DialogService::instance().shown().size(), 2);
    EXPECT_EQ(lastMessage().title, "Cancel Conversion");
    DialogService::instance().queueAnswer(lwb::vbYes);
    EXPECT_THROW(w.cmdCancel->click(), lwb::TerminateCalled);
  }
  {
    frmAccessConversion w;
    // The seller clicks Cancel and answers Yes while the tables are created.
    QTimer::singleShot(0, &w, [&] {
      // The zero timer fires when events are next processed. The test runs no event loop of its
      // own, so this happens inside the OK click below, while the conversion is at work.
      DialogService::instance().queueAnswer(lwb::vbYes);
      w.cmdCancel->click();
    });
    // Code 0 shows that the cancel ended the program; a conversion that ran through would give -1.
    EXPECT_EQ(clickOK(w), 0);
  }
  EXPECT_EQ(programFolderFiles(), QStringList{"lwbasic.mdb"});
}

TEST_F(LegacyConversionTest, TheBackupFileItselfIsRefused) {
  // Here the folder carries the backup name, in lower case, while the file keeps its usual name;
  // that is enough for the refusal.
  State().ProgramFolder = homePath() + "/lwbasic97backup";
  State().DatabasePath = State().ProgramFolder + "/lwbasic.db";
  QDir().mkpath(State().ProgramFolder);
  ASSERT_TRUE(QFile::copy(nwind_, lwb::LegacyDatabasePath()));
  frmAccessConversion w;
  // The first OK already ends the program, with no conversion in between.
  EXPECT_EQ(clickOK(w), 0);
  EXPECT_EQ(lastMessage().title, "Change Name");
  EXPECT_EQ(QDir(State().ProgramFolder).entryList(QDir::Files), QStringList{"lwbasic.mdb"});
}

}  // namespace
