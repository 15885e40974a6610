// Recordsets: moving, ordering, finding, editing, adding and deleting rows, snapshots.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/db.h"
#include "platform/keypositions.h"
#include "support/fixture.h"

namespace {

using lwb::Database;
using lwb::DbError;
using lwb::DbErrorKind;
using lwb::FieldDef;
using lwb::JetType;
using lwb::Recordset;

// No error at all and an error of another kind both count as failures. Neither stops the test, so
// the checks after it still run.
template <typename F>
void expectError(F&& f, DbErrorKind kind, const char* what) {
  try {
    f();
    ADD_FAILURE() << what << ": no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), kind) << what << ": " << e.message().toStdString();
  }
}
// The statement runs inside a lambda that captures by reference, so it acts on the caller's own
// recordset. A comma in it has to stand inside parentheses, or the preprocessor takes it for the
// next macro argument.
#define EXPECT_DB_ERROR(statement, kind) expectError([&] { statement; }, kind, #statement)

// The default is the text of an SQL expression and not the value itself: "' '" gives a single
// space and "1" the number 1, as the test of AddNew reads them back.
FieldDef field(const QString& name, JetType type, int size = 0, const QString& dflt = {}) {
  FieldDef f;
  f.name = name;
  f.type = type;
  f.size = size;
  f.defaultValue = dflt;
  return f;
}

// Gives each test a database with one empty table, Items. ID is a counter, so the rows a test adds
// get 1, 2, 3 and so on, and the tests name rows by these numbers.
class RecordsetTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    db = Database::open(homePath() + "/test.db", true);
    FieldDef id = field("ID", JetType::Long);
    id.counter = id.primaryKey = true;
    FieldDef blob = field("XMLBlob", JetType::Memo, 0, "' '");
    blob.required = true;
    db->createTable("Items", {id, field("Title", JetType::Text, 10), field("Price", JetType::Double),
                              field("Qty", JetType::Integer, 0, "1"), field("Active", JetType::Boolean),
                              field("Ends", JetType::DateTime), blob});
  }
  // The fault hook belongs to the class Database and not to one object, so a test that stops early
  // would leave it set for the next one. The database goes before the base class's TearDown, in
  // the reverse of the order in SetUp.
  void TearDown() override {
    Database::setFaultHook({});
    db.reset();
    LwbTest::TearDown();
  }
  void add(const QString& title, double price) {
    db->execute("INSERT INTO Items (Title, Price) VALUES (?, ?)", {title, price});
  }
  // IDs of the rows, walking the recordset from its first row.
  static QList<int> walk(Recordset& rs) {
    QList<int> ids;
    // MoveFirst raises an error on a set without rows, so the count is asked first. After a walk
    // the recordset stands at EOF, and a test that reads on has to move to a row.
    if (rs.RecordCount() == 0) return ids;
    for (rs.MoveFirst(); !rs.EOF(); rs.MoveNext()) ids << rs.value("ID").toInt();
    return ids;
  }

  std::unique_ptr<Database> db;
};

TEST_F(RecordsetTest, EmptySetHasBothEndsAndNoRow) {
  add("a", 1);
  // The first source is a plain select of one table, the second a grouped one, which is read-only;
  // HAVING 0 drops its single group. Both kinds have to behave alike when there is no row.
  for (const QString source : {"SELECT * FROM Items WHERE Price > 5", "SELECT Title, count(*) FROM Items GROUP BY Title HAVING 0"}) {
    SCOPED_TRACE(source.toStdString());
    auto rs = db->openRecordset(source);
    EXPECT_TRUE(rs->BOF());
    EXPECT_TRUE(rs->EOF());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_DB_ERROR(rs->MoveFirst(), DbErrorKind::NoCurrentRecord);
    EXPECT_DB_ERROR(rs->MoveLast(), DbErrorKind::NoCurrentRecord);
    EXPECT_DB_ERROR(rs->MoveNext(), DbErrorKind::NoCurrentRecord);
    EXPECT_DB_ERROR(rs->MovePrevious(), DbErrorKind::NoCurrentRecord);
    EXPECT_DB_ERROR(rs->value(0), DbErrorKind::NoCurrentRecord);
    EXPECT_DB_ERROR(rs->Bookmark(), DbErrorKind::NoCurrentRecord);
  }
}

TEST_F(RecordsetTest, MovesStopAtBothEnds) {
  add("a", 1);
  add("b", 2);
  add("c", 3);
  auto rs = db->openRecordset("items");
  EXPECT_EQ(rs->RecordCount(), 3);
  EXPECT_FALSE(rs->BOF());
  EXPECT_EQ(rs->value("ID"), QVariant(1));
  EXPECT_EQ(rs->fieldNames(), (QStringList{"ID", "Title", "Price", "Qty", "Active", "Ends", "XMLBlob"}));

  rs->MoveLast();
  // One step past the last row is allowed and reaches EOF, where there is no row and the position
  // is -1; the next step is the error. MovePrevious from there comes back to the last row. BOF
  // mirrors this at the other end.
  rs->MoveNext();
  EXPECT_TRUE(rs->EOF());
  EXPECT_FALSE(rs->BOF());
  EXPECT_EQ(rs->AbsolutePosition(), -1);
  EXPECT_DB_ERROR(rs->MoveNext(), DbErrorKind::NoCurrentRecord);
  rs->MovePrevious();
  EXPECT_EQ(rs->value("title"), QVariant("c"));
  rs->MoveFirst();
  rs->MovePrevious();
  EXPECT_TRUE(rs->BOF());
  EXPECT_DB_ERROR(rs->value("Title"), DbErrorKind::NoCurrentRecord);
  EXPECT_DB_ERROR(rs->MovePrevious(), DbErrorKind::NoCurrentRecord);
  rs->MoveNext();
  EXPECT_EQ(rs->value("Title"), QVariant("a"));

  // Positions count from 0, while a bookmark is the row's key: position 2 is the third row, whose
  // ID and bookmark are 3. Likewise bookmark 2 leads to position 1.
  rs->setAbsolutePosition(2);
  EXPECT_EQ(rs->value("Title"), QVariant("c"));
  EXPECT_EQ(rs->Bookmark(), 3);
  rs->setBookmark(2);
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  EXPECT_EQ(rs->value(2), QVariant(2.0));
  EXPECT_DB_ERROR(rs->setBookmark(99), DbErrorKind::NotInCollection);
  EXPECT_DB_ERROR(rs->setAbsolutePosition(3), DbErrorKind::InvalidArgument);
  EXPECT_DB_ERROR(rs->value("Nope"), DbErrorKind::NotInCollection);
  EXPECT_DB_ERROR(rs->value(7), DbErrorKind::NotInCollection);
  EXPECT_DB_ERROR(db->openRecordset("Nope"), DbErrorKind::TableNotFound);
}

TEST_F(RecordsetTest, SelectOrdersTiesByKeyAndKeepsItsColumns) {
  // IDs 1..6; titles compare without regard to case.
  for (const auto& [title, price] : QList<QPair<QString, double>>{
           {"b", 5}, {"a", 5}, {"B", 5}, {"a", 1}, {"c", 5}, {"A", 5}})
    add(title, price);
  // ID 4 falls out, its price being 1. Of the rest, titles a and A are IDs 2 and 6, b and B are 1
  // and 3, and c is 5; within equal titles the lower ID comes first, though the statement does not
  // ask for it.
  auto rs = db->openRecordset("SELECT ID, Title AS Name FROM Items WHERE Price > ? ORDER BY Title", {2});
  EXPECT_TRUE(rs->updatable());
  EXPECT_EQ(walk(*rs), (QList<int>{2, 6, 1, 3, 5}));
  EXPECT_EQ(rs->fieldNames(), (QStringList{"ID", "Name"}));
  EXPECT_EQ(rs->fields()[1].type, JetType::Text);
  EXPECT_EQ(rs->fields()[1].size, 10);
  rs->MoveFirst();
  EXPECT_EQ(rs->value("NAME"), QVariant("a"));
  EXPECT_DB_ERROR(rs->value("Price"), DbErrorKind::NotInCollection);

  // Read backwards through an index, ties would come in falling key order.
  db->createIndex("Items", lwb::IndexDef{"Title", {"Title"}});
  auto desc = db->openRecordset("SELECT * FROM Items ORDER BY Title DESC");
  EXPECT_EQ(walk(*desc), (QList<int>{5, 1, 3, 2, 4, 6}));
  desc->MoveLast();
  for (int expected : {4, 2, 3}) {
    desc->MovePrevious();
    EXPECT_EQ(desc->value("ID"), QVariant(expected));
  }

  // Requery sees rows added since, and starts again at the first row.
  add("0", 9);
  rs->MoveLast();
  rs->Requery();
  EXPECT_EQ(rs->value("ID"), QVariant(7));
  EXPECT_EQ(rs->RecordCount(), 6);
}

// Descending on one column, equal values still come in rising key order, read from an
// index or sorted: the engine's own order by the column and then the key is the answer.
TEST_F(RecordsetTest, DescendingOrdersKeepEqualValuesInKeyOrder) {
  // The rows get IDs 1 to 8 and hold what can make or break a tie: letters in either case, 5
  // beside 5.0, Nulls, and a text in a number field. By title, the rows b, B and b are IDs 1, 3
  // and 8 and must keep that order among themselves.
  const QList<QVariantList> rows{
      {"b", 5, "2024-01-02 10:00:00"}, {QVariant(), QVariant(), QVariant()}, {"B", 5.0, "2024-01-02 10:00:00"},
      {"a", 2.5, "2024-01-01 00:00:00"}, {QVariant(), "text", QVariant()}, {"A", 5, "2024-01-02 10:00:00"},
      {"ab", 2.5, "2024-01-01 00:00:01"}, {"b", QVariant(), "2024-01-02 10:00:00"}};
  for (const QVariantList& r : rows) db->execute("INSERT INTO Items (Title, Price, Ends) VALUES (?, ?, ?)", r);
  for (const bool indexed : {false, true}) {
    if (indexed)
      for (const char* column : {"Title", "Price", "Ends"}) db->createIndex("Items", lwb::IndexDef{column, {column}});
    for (const char* column : {"Title", "Price", "Ends"}) {
      QList<int> expected;
      // The expected order is asked of the database directly, with ID named as the second key. The
      // recordset's own statement names the column alone, so the order of its ties is what is
      // tested.
      for (const QVariantList& row : db->query(QString("SELECT ID FROM Items ORDER BY %1 DESC, ID").arg(column)))
        expected << row[0].toInt();
      auto rs = db->openRecordset(QString("SELECT * FROM Items ORDER BY %1 DESC").arg(column));
      EXPECT_EQ(walk(*rs), expected) << column << (indexed ? " with an index" : "");
    }
  }
}

TEST_F(RecordsetTest, AddedRowIsLastAndTheCurrentRowStays) {
  add("a", 1);
  add("b", 2);
  auto rs = db->openRecordset("SELECT * FROM Items ORDER BY Title DESC");
  EXPECT_EQ(rs->value("Title"), QVariant("b"));
  rs->AddNew();
  EXPECT_TRUE(rs->editing());
  EXPECT_EQ(rs->value("Qty"), QVariant(1));            // the buffer holds the defaults
  EXPECT_EQ(rs->value("XMLBlob"), QVariant(" "));
  EXPECT_EQ(rs->value("Active"), QVariant(false));     // a Yes/No field reads No
  EXPECT_TRUE(rs->value("ID").isNull());
  rs->setValue("Title", "z");
  rs->setValue("Active", QVariant());                  // and cannot hold Null
  EXPECT_EQ(rs->value("Active"), QVariant(false));
  rs->Update();
  EXPECT_EQ(db->scalar("SELECT Active FROM Items WHERE Title = 'z'"), QVariant(false));
  EXPECT_FALSE(rs->editing());
  EXPECT_EQ(rs->value("Title"), QVariant("b"));        // as before AddNew
  EXPECT_EQ(rs->RecordCount(), 3);
  // LastModified gives the key of the row just written, which serves as a bookmark. A caller
  // reaches an added row this way, as Update does not move to it.
  EXPECT_EQ(rs->LastModified(), db->lastInsertId());
  rs->setBookmark(rs->LastModified());
  EXPECT_EQ(rs->AbsolutePosition(), 2);                // last, not in title order
  EXPECT_EQ(rs->value("Qty"), QVariant(1));
  EXPECT_EQ(db->scalar("SELECT Qty FROM Items WHERE Title = 'z'"), QVariant(1));

  // At EOF the set stays at EOF; the new row is reached by moving back.
  rs->MoveNext();
  ASSERT_TRUE(rs->EOF());
  rs->AddNew();
  rs->setValue("Title", "y");
  rs->Update();
  EXPECT_TRUE(rs->EOF());
  // EOF means past the end of the set, not past a given row: z was the last row when EOF was
  // reached, but y has been added since, so one step back gives y.
  rs->MovePrevious();
  EXPECT_EQ(rs->value("Title"), QVariant("y"));

  // An empty set gets its first row.
  auto empty = db->openRecordset("SELECT * FROM Items WHERE Price > 100");
  empty->AddNew();
  empty->setValue("Price", 101);
  empty->Update();
  EXPECT_EQ(empty->RecordCount(), 1);
  empty->MoveFirst();
  EXPECT_EQ(empty->value("Price"), QVariant(101.0));
}

TEST_F(RecordsetTest, DeletedRowIsGoneAndMoveNextGoesToTheNextRow) {
  for (int i = 1; i <= 4; ++i) add(QString::number(i), i);
  auto rs = db->openRecordset("Items");
  rs->MoveNext();
  // Deleting ID 2 leaves no current row, but its place is remembered: MoveNext goes on to ID 3
  // instead of passing over it. ID 3 then has position 1, as positions count the rows that remain.
  rs->Delete();
  EXPECT_DB_ERROR(rs->value("ID"), DbErrorKind::NoCurrentRecord);
  EXPECT_DB_ERROR(rs->Edit(), DbErrorKind::NoCurrentRecord);
  EXPECT_EQ(rs->AbsolutePosition(), -1);
  EXPECT_EQ(rs->RecordCount(), 3);
  rs->MoveNext();
  EXPECT_EQ(rs->value("ID"), QVariant(3));
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  rs->MovePrevious();
  EXPECT_EQ(rs->value("ID"), QVariant(1));             // the deleted row is skipped
  EXPECT_DB_ERROR(rs->setBookmark(2), DbErrorKind::NotInCollection);
  rs->setAbsolutePosition(2);
  EXPECT_EQ(rs->value("ID"), QVariant(4));
  rs->Delete();
  rs->MoveNext();
  EXPECT_TRUE(rs->EOF());
  EXPECT_EQ(walk(*rs), (QList<int>{1, 3}));
  EXPECT_EQ(db->scalar("SELECT group_concat(ID) FROM Items"), QVariant("1,3"));

  rs->MoveFirst();
  rs->Delete();
  rs->MoveLast();
  rs->Delete();
  EXPECT_TRUE(rs->BOF());
  EXPECT_TRUE(rs->EOF());
  EXPECT_DB_ERROR(rs->MoveFirst(), DbErrorKind::NoCurrentRecord);
}

TEST_F(RecordsetTest, BookmarksListTheRowsInOrderWithoutMoving) {
  for (const auto& [title, price] : {std::pair{"d", 4.0}, {"b", 2.0}, {"a", 1.0}, {"c", 3.0}, {"b", 5.0}})
    add(title, price);
  // The bookmarks a walk from the first row gives, one by one.
  const auto walked = [](Recordset& rs) {
    std::vector<qint64> keys;
    if (rs.RecordCount() > 0)
      for (rs.MoveFirst(); !rs.EOF(); rs.MoveNext()) keys.push_back(rs.Bookmark());
    return keys;
  };
  for (const QString sql : {"Items", "SELECT * FROM Items ORDER BY Title DESC",
                            "SELECT Title, count(*) AS n FROM Items GROUP BY Title"}) {
    SCOPED_TRACE(sql.toStdString());
    auto rs = db->openRecordset(sql);
    const std::vector<qint64> all = walked(*rs);
    ASSERT_EQ(all.size(), size_t(rs->RecordCount()));
    rs->setAbsolutePosition(1);
    EXPECT_EQ(*rs->Bookmarks(), all);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
  }
  // Rows deleted through the recordset are left out; a row added afterwards does not
  // change the bookmarks taken before.
  auto sorted = db->openRecordset("SELECT * FROM Items ORDER BY Title DESC");
  const std::vector<qint64> all = walked(*sorted);
  ASSERT_EQ(all.size(), 5u);
  // The IDs in falling title order are 1, 4, 2, 5, 3. A list handed out must stay as it is when
  // the set grows, so this one is compared again after the Update, while a new call gives six.
  const auto before = sorted->Bookmarks();
  sorted->AddNew();
  sorted->setValue("Title", "e");
  sorted->Update();
  EXPECT_EQ(*before, all);
  EXPECT_EQ(sorted->Bookmarks()->size(), 6u);
  // Position 1 is all[1], ID 4, and the last row is the one added above. Both drop out, which
  // leaves 1, 2, 5, 3, and a walk must agree.
  sorted->setAbsolutePosition(1);
  sorted->Delete();
  sorted->MoveLast();
  sorted->Delete();
  EXPECT_EQ(*sorted->Bookmarks(), (std::vector<qint64>{all[0], all[2], all[3], all[4]}));
  EXPECT_EQ(walked(*sorted), *sorted->Bookmarks());
  auto empty = db->openRecordset("SELECT * FROM Items WHERE Price > 10");
  EXPECT_TRUE(empty->Bookmarks()->empty());
  empty->Close();
  EXPECT_DB_ERROR(empty->Bookmarks(), DbErrorKind::ObjectInvalid);
}

TEST_F(RecordsetTest, FindFollowsTheRecordsetOrderAndKeepsThePositionOnNoMatch) {
  // IDs 1..5 with titles e d c b a: title order is 5 4 3 2 1.
  for (const char* t : {"e", "d", "c", "b", "a"}) add(t, t[0] == 'a' ? 50 : 10);
  db->execute("UPDATE Items SET Price = 20 WHERE ID IN (2, 4)");
  // In title order the set is 5, 4, 2, 1 with the prices 50, 20, 20, 10. A price of 20 is thus
  // found at 4, then at 2, then no more; below 30, the nearest row before 2 is 4 and the last is
  // 1.
  auto rs = db->openRecordset("SELECT * FROM Items WHERE ID <> 3 ORDER BY Title");
  EXPECT_TRUE(rs->FindFirst("Price = ?", {20}));
  EXPECT_EQ(rs->value("ID"), QVariant(4));
  EXPECT_FALSE(rs->NoMatch());
  EXPECT_TRUE(rs->FindNext("Price = ?", {20}));
  EXPECT_EQ(rs->value("ID"), QVariant(2));
  EXPECT_FALSE(rs->FindNext("Price = ?", {20}));
  EXPECT_TRUE(rs->NoMatch());
  EXPECT_EQ(rs->value("ID"), QVariant(2));               // position kept
  EXPECT_TRUE(rs->FindPrevious("Price < 30"));
  EXPECT_EQ(rs->value("ID"), QVariant(4));
  EXPECT_TRUE(rs->FindLast("Price < 30"));
  EXPECT_EQ(rs->value("ID"), QVariant(1));
  EXPECT_FALSE(rs->FindFirst("ID = 3"));                 // not in the set
  EXPECT_TRUE(rs->FindFirst("title = 'A' AND Price > ?", {40}));
  EXPECT_EQ(rs->value("ID"), QVariant(5));
  EXPECT_DB_ERROR(rs->FindFirst("Nope = 1"), DbErrorKind::Syntax);
}

TEST_F(RecordsetTest, FindOverManyRowsGivesTheNearestMatchFromAnyRow) {
  // 3,000 rows with matches close together, far apart and none for a long stretch; some
  // rows deleted through the recordset.  In an order that is not the keys' (titles count
  // down), and in key order with rows left out.  Each Find must give what walking the
  // recordset row by row gives.
  const int n = 3000;
  db->beginTrans();
  for (int i = 0; i < n; ++i) {
    // Fourteen rows match: i = 0, 997, 1994 and 2991, the nine from 2101 to 2109, and 2999. Titles
    // run from t03000 down to t00001, so in title order the row with i = 2999 is at position 0 and
    // the one with i = 0 at 2999.
    const bool match = i % 997 == 0 || (i > 2100 && i < 2110) || i == 2999;
    add(QStringLiteral("t%1").arg(n - i, 5, 10, QLatin1Char('0')), match ? 20 : 10);
  }
  db->commitTrans();
  for (const char* sql : {"SELECT * FROM Items ORDER BY Title", "SELECT * FROM Items WHERE ID % 7 <> 3 ORDER BY ID"}) {
    SCOPED_TRACE(sql);
    auto rs = db->openRecordset(sql);
    // Reads the price of each row by its ID and notes the positions where it is 20. Find has no
    // part in this, so the result can be the measure for it. It leaves the recordset at EOF.
    const auto matchingOf = [&] {
      const QList<int> ids = walk(*rs);
      QList<int> positions;
      for (int p = 0; p < ids.size(); ++p)
        if (db->scalar("SELECT Price FROM Items WHERE ID = ?", {ids[p]}).toDouble() == 20) positions << p;
      return std::pair(ids, positions);
    };
    const QList<int> matchedFirst = matchingOf().second;
    ASSERT_GT(matchedFirst.size(), 8);
    // Each deletion moves the rows behind it up by one. The sixth match goes before the second, so
    // that the second is still at the position noted; in title order these are 893 and 8.
    for (const int gone : {matchedFirst[5], matchedFirst[1], 1000, 5}) {   // two of them matched
      rs->setAbsolutePosition(gone);
      rs->Delete();
    }
    const auto [ids, matching] = matchingOf();
    for (int start = 0; start < ids.size(); start += 37) {
      SCOPED_TRACE(start);
      // The nearest match strictly behind the start, as a start row that matches must not find
      // itself. In title order row 0 matches, and FindNext from there has to go on to 888: the
      // match at 8 is deleted, and two rows before the one once at 890 are gone.
      const auto after = std::find_if(matching.cbegin(), matching.cend(), [&](int p) { return p > start; });
      rs->setAbsolutePosition(start);
      ASSERT_EQ(rs->FindNext("Price = ?", {20}), after != matching.cend());
      EXPECT_EQ(rs->AbsolutePosition(), after != matching.cend() ? *after : start);
      const auto before = std::find_if(matching.crbegin(), matching.crend(), [&](int p) { return p < start; });
      rs->setAbsolutePosition(start);
      ASSERT_EQ(rs->FindPrevious("Price = ?", {20}), before != matching.crend());
      EXPECT_EQ(rs->AbsolutePosition(), before != matching.crend() ? *before : start);
    }
    EXPECT_TRUE(rs->FindFirst("Price = ?", {20}));
    EXPECT_EQ(rs->AbsolutePosition(), matching.first());
    EXPECT_TRUE(rs->FindLast("Price = ?", {20}));
    EXPECT_EQ(rs->AbsolutePosition(), lwbtest::Last(matching));
    EXPECT_FALSE(rs->FindFirst("Price = ?", {30}));
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_DB_ERROR(rs->FindNext("Nope = 1"), DbErrorKind::Syntax);
  }
}

TEST_F(RecordsetTest, SetValueConvertsToTheFieldType) {
  add("a", 1);
  auto rs = db->openRecordset("Items");
  struct Case {
    const char* field;
    QVariant in;
    QVariant stored;                 // as read back
    std::optional<DbErrorKind> error;
  };
  const QDateTime noon(QDate(2024, 7, 1), QTime(12, 0));
  // Fractions are rounded before the range is checked, halves away from zero: 2.5 gives 3, -2.5
  // gives -3, and 32767.4 becomes 32767 and fits, while 40000 does not. True is -1 in a number
  // field. Spaces around a number in text do no harm, but a comma is no decimal point.
  const QList<Case> cases = {
      {"Qty", 2.5, 3, {}},
      {"Qty", -2.5, -3, {}},
      {"Qty", " 42 ", 42, {}},
      {"Qty", true, -1, {}},
      {"Qty", "abc", {}, DbErrorKind::TypeMismatch},
      {"Qty", 40000, {}, DbErrorKind::FieldTooSmall},
      {"Qty", 32767.4, 32767, {}},
      {"Qty", QVariant(), QVariant(), {}},
      {"Price", "12.25", 12.25, {}},
      {"Price", "12,25", {}, DbErrorKind::TypeMismatch},
      {"Active", "True", true, {}},
      {"Active", 0, false, {}},
      {"Active", "maybe", {}, DbErrorKind::TypeMismatch},
      {"Ends", noon, noon, {}},
      {"Ends", QDate(2024, 7, 1), QDateTime(QDate(2024, 7, 1), QTime(0, 0)), {}},
      {"Ends", "2024-07-01 12:00:00", noon, {}},
      {"Ends", "next week", {}, DbErrorKind::TypeMismatch},
      {"Title", "0123456789", "0123456789", {}},
      {"Title", "0123456789x", {}, DbErrorKind::FieldTooSmall},
      {"Title", 12, "12", {}},
      {"XMLBlob", QString(5000, 'x'), QString(5000, 'x'), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.in.toString().toStdString());
    rs->Edit();
    if (c.error) {
      EXPECT_DB_ERROR(rs->setValue(c.field, c.in), *c.error);
      rs->CancelUpdate();
      continue;
    }
    rs->setValue(c.field, c.in);
    rs->Update();
    EXPECT_EQ(rs->value(c.field), c.stored);
    // QVariant compares numbers by value, so a 3 read back as a double would pass the check above;
    // the type has to be compared for itself.
    EXPECT_EQ(rs->value(c.field).typeId(), c.stored.typeId());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT %1 FROM Items").arg(c.field)), c.stored);
  }
}

TEST_F(RecordsetTest, EditingRulesAndOnlySetFieldsAreWritten) {
  add("a", 1);
  auto rs = db->openRecordset("Items");
  EXPECT_DB_ERROR(rs->setValue("Title", "x"), DbErrorKind::NoEditInProgress);
  EXPECT_DB_ERROR(rs->Update(), DbErrorKind::NoEditInProgress);
  EXPECT_DB_ERROR(rs->CancelUpdate(), DbErrorKind::NoEditInProgress);

  rs->Edit();
  EXPECT_DB_ERROR(rs->setValue("ID", 5), DbErrorKind::NotUpdatable);
  rs->setValue("Title", "b");
  EXPECT_EQ(rs->value("Title"), QVariant("b"));          // the buffer while editing
  db->execute("UPDATE Items SET Price = 7");               // someone else's change
  // Update writes Title alone. Had it written the whole row from the buffer, the price of 7 set in
  // the meantime would have gone back to 1.
  rs->Update();
  EXPECT_EQ(db->query("SELECT Title, Price FROM Items"), (QList<QVariantList>{{"b", 7.0}}));
  EXPECT_EQ(rs->value("Price"), QVariant(7.0));            // rows are read fresh

  rs->Edit();
  rs->setValue("Title", "c");
  rs->CancelUpdate();
  EXPECT_EQ(rs->value("Title"), QVariant("b"));
  rs->Edit();
  rs->setValue("Title", "c");
  rs->MoveFirst();                                          // moving drops the edit
  EXPECT_FALSE(rs->editing());
  EXPECT_EQ(rs->value("Title"), QVariant("b"));

  rs->Edit();
  rs->setValue("XMLBlob", QVariant());
  // setValue accepts the Null and Update refuses it. As the edit stays open, the field can be
  // given a value and Update called once more, without a new Edit.
  EXPECT_DB_ERROR(rs->Update(), DbErrorKind::RequiredNull);
  EXPECT_TRUE(rs->editing());                               // the buffer is kept
  rs->setValue("XMLBlob", "<x/>");
  rs->Update();

  // A required field outside the select list and without a default.
  FieldDef must = field("Must", JetType::Text, 5);
  must.required = true;
  db->addField("Items", must);
  // This recordset shows just Title, so a caller has no way to fill Must through it. Update still
  // has to answer for the whole table's fields, and refuses the row.
  auto part = db->openRecordset("SELECT Title FROM Items");
  part->AddNew();
  part->setValue("Title", "d");
  EXPECT_DB_ERROR(part->Update(), DbErrorKind::RequiredNull);
}

// Rows added and edited in turn with other fields set each write exactly those fields,
// also after the database has dropped its prepared statements (a change of the schema, a
// full cache of statements) between two rows.
TEST_F(RecordsetTest, EachRowWritesTheFieldsSetForIt) {
  enum Then { Nothing, ChangeSchema, FillStatementCache };
  int added = 0;
  // Each added field gets a number, as a name can be used once: Note1, Note2. The hundred selects
  // differ in their text, so each is a statement of its own. The recordset stays open throughout
  // and has to go on working after both steps.
  const auto then = [&](Then step) {
    if (step == ChangeSchema) db->addField("Items", field(QStringLiteral("Note%1").arg(++added), JetType::Text, 5));
    if (step == FillStatementCache)
      for (int i = 0; i < 100; ++i) db->scalar(QStringLiteral("SELECT %1").arg(i));
  };
  const auto setAll = [](Recordset& rs, const QVariantMap& values) {
    for (auto value = values.cbegin(); value != values.cend(); ++value) rs.setValue(value.key(), value.value());
  };
  const QString stored = QStringLiteral("SELECT Title, Price, Qty, Active FROM Items ORDER BY ID");
  auto rs = db->openRecordset("Items");
  // A field not in set must come from the table's defaults and not from the row before: the second
  // row sets Qty alone and reads back Null for title and price, though the first had both. A row
  // with nothing set is still added.
  const struct {
    QVariantMap set;
    QVariantList stored;   // Title, Price, Qty, Active
    Then then;
  } rows[] = {
      {{{"Title", "a"}, {"Price", 1.5}}, {"a", 1.5, 1, false}, Nothing},
      {{{"Qty", 4}}, {QVariant(), QVariant(), 4, false}, Nothing},
      {{{"Title", "b"}, {"Price", 2.5}}, {"b", 2.5, 1, false}, FillStatementCache},
      {{}, {QVariant(), QVariant(), 1, false}, ChangeSchema},
      {{{"Title", "c"}, {"Price", 3.5}, {"Qty", 5}, {"Active", true}}, {"c", 3.5, 5, true}, Nothing},
      {{{"Title", "d"}, {"Price", 4.5}}, {"d", 4.5, 1, false}, Nothing},
  };
  for (const auto& row : rows) {
    rs->AddNew();
    setAll(*rs, row.set);
    rs->Update();
    then(row.then);
  }
  const QList<QVariantList> read = db->query(stored);
  ASSERT_EQ(read.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(read[i], rows[i].stored) << "row " << i;

  // Edits of the first row: each writes its fields, the others keep what the row holds.
  rs->MoveFirst();
  // Each edit is of the same row, so the expected values build on each other: the second sets 9.0
  // and 2 and still finds the x of the first. The last sets nothing and must leave the row as it
  // is.
  const struct {
    QVariantMap set;
    QVariantList stored;
    Then then;
  } edits[] = {{{{"Title", "x"}}, {"x", 1.5, 1, false}, Nothing},
               {{{"Price", 9.0}, {"Qty", 2}}, {"x", 9.0, 2, false}, ChangeSchema},
               {{{"Title", "y"}}, {"y", 9.0, 2, false}, FillStatementCache},
               {{{"Price", 8.0}, {"Qty", 3}}, {"y", 8.0, 3, false}, Nothing},
               {{}, {"y", 8.0, 3, false}, Nothing}};
  for (const auto& edit : edits) {
    rs->Edit();
    setAll(*rs, edit.set);
    rs->Update();
    then(edit.then);
    EXPECT_EQ(db->query(stored).value(0), edit.stored) << "after the edit of " << QStringList(edit.set.keys()).join(u',').toStdString();
  }
}

TEST_F(RecordsetTest, SnapshotsAreReadOnly) {
  add("a", 1);
  add("b", 2);
  add("b", 3);
  // Each of these gives two rows, a and then b, under the names Title and n, so one set of checks
  // fits all. They are read-only for different reasons: grouping, DISTINCT, a join, a subquery
  // with LIMIT, and a computed field.
  for (const QString sql : {"SELECT Title, count(*) AS n FROM Items GROUP BY Title ORDER BY Title",
                            "SELECT DISTINCT Title, 1 AS n FROM Items",
                            "SELECT i.Title, j.ID AS n FROM Items i JOIN Items j ON j.ID = i.ID WHERE i.ID < 3",
                            "SELECT Title, ID AS n FROM Items WHERE ID IN (SELECT ID FROM Items) LIMIT 2",
                            "SELECT Title, Price + 1 AS n FROM Items ORDER BY 2 LIMIT 2"}) {
    SCOPED_TRACE(sql.toStdString());
    auto rs = db->openRecordset(sql);
    EXPECT_FALSE(rs->updatable());
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->fieldNames(), (QStringList{"Title", "n"}));
    EXPECT_EQ(rs->value("title"), QVariant("a"));
    rs->MoveNext();
    EXPECT_EQ(rs->value(0), QVariant("b"));
    EXPECT_EQ(rs->fields()[0].type, JetType::Text);
    EXPECT_DB_ERROR(rs->Edit(), DbErrorKind::NotUpdatable);
    EXPECT_DB_ERROR(rs->AddNew(), DbErrorKind::NotUpdatable);
    EXPECT_DB_ERROR(rs->Delete(), DbErrorKind::NotUpdatable);
    EXPECT_DB_ERROR(rs->FindFirst("Title = 'a'"), DbErrorKind::InvalidArgument);
  }
  EXPECT_DB_ERROR(db->openRecordset("SELECT * FROM Missing"), DbErrorKind::TableNotFound);
}

TEST_F(RecordsetTest, PlainSelectsOfOneTableAreUpdatable) {
  add("JOIN", 1);
  // JOIN inside a comment and GROUP BY inside a string literal must not make a select read-only.
  // What does is a computed or repeated field, a number or a misleading alias in ORDER BY, a
  // second table, a subquery, UNION or LIMIT. Each statement has to let the single row through.
  const QList<QPair<const char*, bool>> cases = {
      {"Items", true},
      {"  [Items] ", true},
      {"SELECT * FROM Items", true},
      {"select i.* from \"Items\" AS i where i.Title <> 'GROUP BY' order by i.Price;", true},
      {"SELECT ID, [Title], Price p FROM Items -- JOIN\n WHERE (Price > ?) OR Title = 'x'", true},
      {"SELECT Title AS Price FROM Items ORDER BY Price", false},   // the alias, not the column
      {"SELECT Title FROM Items ORDER BY 1", false},
      {"SELECT Title, Price * 2 FROM Items", false},
      {"SELECT *, Title FROM Items", false},
      {"SELECT i.Title FROM Items i, Items AS j WHERE j.ID = i.ID", false},
      {"SELECT Title FROM Items WHERE ID IN (SELECT ID FROM Items)", false},
      {"SELECT Title FROM Items UNION SELECT Title FROM Items", false},
      {"SELECT Title FROM Items LIMIT 5", false},
  };
  for (const auto& [sql, updatable] : cases) {
    SCOPED_TRACE(sql);
    // Counting the marks in the text works because none of the statements has one inside a
    // literal. The value 0 lets the row through, as its price is 1.
    const int params = QString(sql).count('?');
    auto rs = db->openRecordset(sql, params ? QVariantList{0} : QVariantList{});
    EXPECT_EQ(rs->updatable(), updatable);
    EXPECT_EQ(rs->RecordCount(), 1);
  }
  EXPECT_DB_ERROR(db->openRecordset("SELECT x.Title FROM Items"), DbErrorKind::Syntax);
}

TEST_F(RecordsetTest, FailedUpdateWritesNothing) {
  add("a", 1);
  auto rs = db->openRecordset("Items");
  // The hook is given a statement's SQL and can answer with an error in its place. It picks out
  // inserts and updates by their first word, so the reads go on working while the writes fail.
  Database::setFaultHook([](const QString& sql) -> std::optional<DbError> {
    if (sql.startsWith("INSERT") || sql.startsWith("UPDATE"))
      return DbError(DbErrorKind::DiskError, "injected");
    return std::nullopt;
  });
  rs->AddNew();
  rs->setValue("Title", "new");
  EXPECT_DB_ERROR(rs->Update(), DbErrorKind::DiskError);
  EXPECT_TRUE(rs->editing());
  EXPECT_EQ(rs->RecordCount(), 1);
  rs->CancelUpdate();
  rs->Edit();
  rs->setValue("Title", "changed");
  EXPECT_DB_ERROR(rs->Update(), DbErrorKind::DiskError);
  Database::setFaultHook({});
  rs->Update();
  EXPECT_EQ(db->query("SELECT Title FROM Items"), (QList<QVariantList>{{"changed"}}));
}

TEST_F(RecordsetTest, RowsReadInBlocksMatchTheTable) {
  db->beginTrans();
  for (int i = 0; i < 300; ++i) add(QString::number(i % 7), i);
  db->commitTrans();
  auto rs = db->openRecordset("SELECT Price, Title FROM Items ORDER BY Title, Price DESC");
  const QList<QVariantList> expected =
      db->query("SELECT Price, Title FROM Items ORDER BY Title, Price DESC");
  ASSERT_EQ(rs->RecordCount(), 300);
  int i = 0;
  for (; !rs->EOF(); rs->MoveNext(), ++i) {
    ASSERT_EQ(rs->value(0), expected[i][0]) << i;
    if (i == 150) {   // a change in the middle of a block is seen at once
      db->execute("UPDATE Items SET Title = Title WHERE 0");
      // A price of -1 would now sort this row last within its title, 3, but the open set keeps its
      // order: the rows after it are still compared with the list read before the change.
      rs->Edit();
      rs->setValue("Price", -1);
      rs->Update();
      ASSERT_EQ(rs->value("Price"), QVariant(-1.0));
    }
  }
  EXPECT_EQ(i, 300);
  for (rs->MoveLast(), i = 299; !rs->BOF(); rs->MovePrevious(), --i) {
    if (i == 150) continue;
    ASSERT_EQ(rs->value("Title"), expected[i][1]) << i;
  }
  EXPECT_EQ(i, -1);
}

// Recordsets opened on the same rows share their keys while the database is unchanged;
// each still sees what it was opened on, its own added rows and every row written
// before it opened, through this connection or another.
TEST_F(RecordsetTest, RecordsetsOnTheSameRowsSeeEveryChangeMadeBeforeTheyOpen) {
  for (int i = 0; i < 5; ++i) add(QString::number(i), i);
  auto table = db->openRecordset("Items");
  // The same rows, spelled in other ways: in key order, by the counter field.
  for (const char* sql : {"SELECT * FROM Items ORDER BY ID", "select * from ITEMS order by id asc;"}) {
    auto same = db->openRecordset(sql);
    EXPECT_EQ(walk(*same), walk(*table)) << sql;
  }
  auto first = db->openRecordset("SELECT * FROM Items ORDER BY ID");
  auto second = db->openRecordset("SELECT * FROM Items ORDER BY ID");
  first->AddNew();
  first->setValue("Title", "new");
  first->Update();
  // first now has IDs 1 to 6 and second 1 to 5; second then deletes its current row, ID 1. Neither
  // set's count follows the other's change, while a recordset opened afterwards reads the table,
  // where 2 to 6 are left.
  EXPECT_EQ(first->RecordCount(), 6);
  EXPECT_EQ(second->RecordCount(), 5);          // not opened with the new row
  second->Delete();                             // nor does a deletion reach the other
  EXPECT_EQ(first->RecordCount(), 6);
  EXPECT_EQ(db->openRecordset("SELECT * FROM Items ORDER BY ID")->RecordCount(), 5);

  // A row another connection adds is there for a recordset opened afterwards, while
  // one opened before it keeps its rows.
  auto held = db->openRecordset("SELECT * FROM Items ORDER BY Title");
  // A second connection to the same file. Its insert does not pass through db, so db has to find
  // out for itself that keys read for held no longer match the table.
  auto other = Database::open(homePath() + "/test.db");
  other->execute("INSERT INTO Items (Title, Price) VALUES ('zz', 9)");
  auto after = db->openRecordset("SELECT * FROM Items ORDER BY Title");
  EXPECT_EQ(held->RecordCount(), 5);
  EXPECT_EQ(after->RecordCount(), 6);
  after->MoveLast();
  EXPECT_EQ(after->value("Title"), QVariant("zz"));
  held->Requery();
  EXPECT_EQ(held->RecordCount(), 6);

  // A row added in a transaction that is rolled back is gone for the next recordset.
  db->beginTrans();
  add("gone", 1);
  // Opened within the transaction, this set counts the row not yet committed. Its keys must not
  // serve the recordset opened after the rollback, which has to find six rows again.
  EXPECT_EQ(db->openRecordset("Items")->RecordCount(), 7);
  db->rollback();
  EXPECT_EQ(db->openRecordset("Items")->RecordCount(), 6);
}

// Positions of keys, dense (a counter with holes) or spread thinly, and keys added.
TEST(KeyPositions, FindsEveryKeyAndNothingElse) {
  // The distance between these two does not fit in a qint64, so working out highest minus lowest
  // key in that type would overflow; the last case has both.
  const qint64 big = std::numeric_limits<qint64>::max(), small = std::numeric_limits<qint64>::min();
  const struct {
    const char* name;
    std::vector<qint64> keys;
    std::vector<qint64> absent;
  } cases[] = {
      {"empty", {}, {0, 1, -1}},
      {"counter in sort order", {7, 3, 5, 4, 6}, {2, 8, 0}},
      {"counter with holes", {1, 10, 100, 1000}, {0, 2, 999, 1001}},
      {"negative keys", {-5, -1, 3}, {-4, 0, 4}},
      {"spread thinly", {1, 1LL << 40, -(1LL << 50)}, {2, (1LL << 40) + 1}},
      {"the ends of the range", {small, big, 0}, {small + 1, big - 1}},
  };
  for (const auto& c : cases) {
    lwb::KeyPositions positions(c.keys);
    for (size_t i = 0; i < c.keys.size(); ++i) EXPECT_EQ(positions.find(c.keys[i]), int(i)) << c.name;
    for (qint64 key : c.absent) EXPECT_EQ(positions.find(key), -1) << c.name << " " << key;
    // Keys added: the next counter value, one far beyond, one before the first.
    const int n = int(c.keys.size());
    // Positions go on from the count, so the new keys get n, n + 1 and n + 2. In the case with
    // holes, 1001 directly follows the last key, 1000.
    positions.set(1001, n);
    positions.set(1LL << 45, n + 1);
    positions.set(-(1LL << 45), n + 2);
    EXPECT_EQ(positions.find(1001), n) << c.name;
    EXPECT_EQ(positions.find(1LL << 45), n + 1) << c.name;
    EXPECT_EQ(positions.find(-(1LL << 45)), n + 2) << c.name;
    // The old keys have to keep their positions through the additions. A 1001 in the list would
    // have been given position n above, so it is passed over.
    for (size_t i = 0; i < c.keys.size(); ++i)
      if (c.keys[i] != 1001) {
        EXPECT_EQ(positions.find(c.keys[i]), int(i)) << c.name << " after adding";
      }
  }
}

}  // namespace
