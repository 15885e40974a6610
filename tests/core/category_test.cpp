/*
 * Tests the walk from a category up through its Parent values, against a small table built anew
 * for each test. The functions under test take only category numbers and reach the table through
 * the shared lwb::State().AppDatabase, so SetUp must put an open database there before any of them
 * is called. One test covers walks that end with an answer, the other those that hit a missing row
 * and throw.
 */
#include "core/helpers.h"
#include "core/state.h"
#include "platform/db.h"
#include "support/fixture.h"

namespace {

class CategoryTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    lwbtest::LwbTest::SetUp();
    // A reference, so the assignment below replaces the shared handle itself and not a local copy.
    auto& db = lwb::State().AppDatabase;
    db = lwb::Database::open(homePath() + "/lwbasic.db", true);
    db->execute("CREATE TABLE Categories (CatName VARCHAR(50), CatNumber DOUBLE, Parent DOUBLE)");
    // 6001 > 6002 > 6003 and 6001 > 63850; 9000 on top; 7001 and 7002 each other's parent;
    // 8000 without a parent value.
    const double rows[][2] = {{6001, 0},    {6002, 6001}, {6003, 6002}, {63850, 6001},
                              {9000, 0},    {7001, 7002}, {7002, 7001}};
    for (const auto& row : rows)
      db->execute("INSERT INTO Categories (CatName, CatNumber, Parent) VALUES ('c', ?, ?)",
                  {row[0], row[1]});
    db->execute("INSERT INTO Categories (CatName, CatNumber, Parent) VALUES ('c', 8000, NULL)");
  }
};

TEST_F(CategoryTest, AncestryFollowsParents) {
  struct Case { double parent, category; bool under; };
  // For 6001 over 6003 the walk reads 6003's parent, 6002, then 6002's parent, 6001, and matches.
  // For 6001 over 9000 it reads 0 and stops with false, without looking for a row numbered 0; a
  // NULL parent, as for 8000, also gives false.
  const Case cases[] = {
      {6001, 6003, true},  {6002, 6003, true},  {6001, 6002, true},
      {6001, 63850, true},                        // a number above 16 bits
      {6001, 6001, false},                        // never below itself
      {6003, 6001, false}, {6001, 9000, false}, {9000, 6003, false},
      {6001, 7001, false},                        // a loop in the data ends the walk
      {7002, 7001, true},
      {6001, 8000, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lwb::IsCategoryUnder(c.parent, c.category), c.under)
        << c.parent << " over " << c.category;
  EXPECT_TRUE(lwb::IsUnderCategory6001(63850));
  EXPECT_FALSE(lwb::IsUnderCategory6001(6001));
  EXPECT_FALSE(lwb::IsUnderCategory6024(6003));
  EXPECT_FALSE(lwb::IsUnderCategory6038(6003));
}

TEST_F(CategoryTest, AMissingCategoryIsAnErrorForTheCaller) {
  try {
    lwb::IsCategoryUnder(6001, 12345);
    FAIL() << "no error";
  } catch (const lwb::DbError& e) {
    EXPECT_EQ(e.kind(), lwb::DbErrorKind::NoCurrentRecord);
  }
  // Also when the chain leads to a missing parent.
  lwb::State().AppDatabase->execute("UPDATE Categories SET Parent = 5555 WHERE CatNumber = 9000");
  // The row for 9000 exists, so the first step succeeds; its new parent 5555 has no row, and the
  // error comes from the second.
  EXPECT_THROW(lwb::IsCategoryUnder(6001, 9000), lwb::DbError);
}

}  // namespace
