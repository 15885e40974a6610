#include "core/state.h"
#include "database/shared_connection.h"
#include "platform/db.h"
#include "support/fixture.h"

namespace {

using lwb::Database;
using lwb::State;

class SharedConnectionTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    State().DatabasePath = homePath() + "/lwbasic.db";
    auto db = Database::open(State().DatabasePath, true);
    lwb::FieldDef id, title;
    id.name = "ID";
    id.type = lwb::JetType::Long;
    id.counter = true;
    title.name = "Title";
    db->createTable("Items", {id, title});
    for (const char* t : {"one", "two", "three", "four"})
      db->execute("INSERT INTO Items (Title) VALUES (?)", {QString(t)});
  }
};

// The listings recordsets come back on the reopened connection at the rows they were
// on, so the listing in the editor stays the same listing.
TEST_F(SharedConnectionTest, ReopeningKeepsTheCurrentRows) {
  State().AppDatabase = Database::open(State().DatabasePath);
  State().ItemsRecordset = State().AppDatabase->openRecordset("Items");
  State().ItemsRecordset->setBookmark(3);
  State().ViewSql = "SELECT * FROM Items WHERE ID > 1 ORDER BY ID";
  State().ViewRecordset = State().AppDatabase->openRecordset(State().ViewSql);
  State().ViewRecordset->MoveLast();

  lwb::CloseAppDatabase();
  EXPECT_FALSE(State().AppDatabase);
  EXPECT_FALSE(State().ItemsRecordset);
  EXPECT_FALSE(State().ViewRecordset);
  lwb::ReopenAppDatabase();
  ASSERT_TRUE(State().AppDatabase && State().ItemsRecordset && State().ViewRecordset);
  EXPECT_EQ(State().ItemsRecordset->value("Title"), QVariant("three"));
  EXPECT_EQ(State().ViewRecordset->value("Title"), QVariant("four"));

  // A row that is gone meanwhile: back to the first row.
  lwb::CloseAppDatabase();
  Database::open(State().DatabasePath)->execute("DELETE FROM Items WHERE ID = 3");
  lwb::ReopenAppDatabase();
  EXPECT_EQ(State().ItemsRecordset->value("Title"), QVariant("one"));
}

}  // namespace
