// The seller-list look-back and the dates of the Settings table.
#include <gtest/gtest.h>

#include "marketplace/lookback.h"
#include "marketplace/marketplace_fixture.h"
#include "platform/settings.h"

using lwb::ParseStoredDate;
using lwb::SellerListPastDays;

namespace {

class LookBackTest : public lwbtest::MarketplaceTest {
 protected:
  void SetUp() override {
    MarketplaceTest::SetUp();
    openDatabase();
  }
  // Leaves exactly two rows. The one for DateLastGetSellerTransaction is there so that a statement
  // without the right condition would touch or read the wrong row.
  void store(const QString& value) {
    db().execute(QStringLiteral("DELETE FROM Settings"));
    db().execute(QStringLiteral("INSERT INTO Settings (SettingName, SettingValue) VALUES ('DateLastGetSellerTransaction', 'x')"));
    db().execute(QStringLiteral("INSERT INTO Settings (SettingName, SettingValue) VALUES ('DateLastGetSellerList', ?)"), {value});
  }
  QString stored() {
    return db().scalar(QStringLiteral("SELECT SettingValue FROM Settings WHERE SettingName = 'DateLastGetSellerList'")).toString();
  }
  // "unset" is the fallback, so it shows that PastDays was never saved.
  QString pastDays() {
    return lwb::GetSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("PastDays"), QStringLiteral("unset"));
  }
};

TEST_F(LookBackTest, MovesTheStartBack) {
  const QDateTime now = QDateTime::currentDateTime();
  // A time on the full minute survives the trip through the stored text exactly, so the result can
  // be compared without tolerance.
  const QDateTime lastWeek = QDateTime(now.date().addDays(-7), QTime(9, 15));
  const struct {
    QString stored, days, daysAfter;
    QDateTime start;   // invalid: now minus the days
    int minus;
  } cases[] = {
      {QStringLiteral("01/01/01"), QString(), QStringLiteral("2"), QDateTime(QDate(2000, 12, 30), QTime(0, 0)), 0},
      {QStringLiteral("2001-01-01 00:00:00"), QStringLiteral("5"), QStringLiteral("5"), QDateTime(QDate(2000, 12, 27), QTime(0, 0)), 0},
      {lwb::StoredDateText(lastWeek), QStringLiteral("3"), QStringLiteral("3"), lastWeek.addDays(-3), 0},
      {lwb::StoredDateText(lastWeek), QStringLiteral(" 45 "), QStringLiteral("29"), lastWeek.addDays(-29), 0},
      {lwb::StoredDateText(now.addDays(10)), QStringLiteral("3"), QStringLiteral("3"), QDateTime(), 3},
      {QStringLiteral("garbage"), QStringLiteral("0"), QStringLiteral("0"), QDateTime(), 0},
  };
  // The new start is the stored date minus the days: 01/01/01 with an empty text takes 2 days and
  // gives December 30, 2000. " 45 " is trimmed and limited to 29. A stored date in the future or
  // one that cannot be read is replaced by the current time before the days are taken off.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toStdString() + " / " + c.days.toStdString());
    store(c.stored);
    // SellerListPastDays() writes the number it used back into its argument, so each case works on
    // a copy.
    QString days = c.days;
    SellerListPastDays(days);
    EXPECT_EQ(days, c.daysAfter);
    EXPECT_EQ(pastDays(), c.daysAfter);
    const QDateTime start = ParseStoredDate(stored());
    // Starts reckoned from the current time cannot be known exactly, so they get five seconds of
    // tolerance.
    if (c.start.isValid())
      EXPECT_EQ(start, c.start);
    else
      EXPECT_LE(std::abs(start.secsTo(QDateTime::currentDateTime().addDays(-c.minus))), 5);
  }
  EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(LookBackTest, TextsThatAreNoDaysChangeNothing) {
  // 99999 is refused like a text that is no number, whereas 45 in the test above is only cut to
  // 29. On refusal the argument, the stored date and PastDays all keep their old values.
  for (const QString& text : {QStringLiteral("abc"), QStringLiteral("-5"), QStringLiteral("3.5"), QStringLiteral("99999")}) {
    SCOPED_TRACE(text.toStdString());
    lwb::DialogService::instance().clear();
    store(QStringLiteral("01/01/01"));
    QString days = text;
    SellerListPastDays(days);
    EXPECT_EQ(days, text);
    EXPECT_EQ(stored(), QStringLiteral("01/01/01"));
    EXPECT_EQ(pastDays(), QStringLiteral("unset"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("An error occurred while resetting the dates."));
    EXPECT_EQ(boxes()[0].style, lwb::vbOKOnly);
  }
}

// The days still get their default of 2, but neither the missing row nor the PastDays setting is
// created. The one row left is another setting of the new database.
TEST_F(LookBackTest, WithoutTheRowNothingIsWritten) {
  db().execute(QStringLiteral("DELETE FROM Settings WHERE SettingName = 'DateLastGetSellerList'"));
  QString days;
  SellerListPastDays(days);
  EXPECT_EQ(days, QStringLiteral("2"));
  EXPECT_EQ(pastDays(), QStringLiteral("unset"));
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM Settings")).size(), 1);
}

// Slashed dates are read month first, so 13/1/2024 is invalid. Two-digit years fall in either
// century: 01 is 2001 and 99 is 1999. A date without a time means midnight.
TEST(StoredDateTest, ReadsIsoAndOlderUsTexts) {
  const struct {
    QString text;
    QDateTime value;
  } cases[] = {
      {QStringLiteral("2024-05-01 18:30:00"), QDateTime(QDate(2024, 5, 1), QTime(18, 30))},
      {QStringLiteral("2024-05-01T18:30:00"), QDateTime(QDate(2024, 5, 1), QTime(18, 30))},
      {QStringLiteral("2024-05-01"), QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
      {QStringLiteral("01/01/01"), QDateTime(QDate(2001, 1, 1), QTime(0, 0))},
      {QStringLiteral("12/31/99"), QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
      {QStringLiteral("5/1/2024 6:30:00 PM"), QDateTime(QDate(2024, 5, 1), QTime(18, 30))},
      {QStringLiteral("5/1/24 18:30"), QDateTime(QDate(2024, 5, 1), QTime(18, 30))},
      {QStringLiteral("13/1/2024"), QDateTime()},
      {QStringLiteral("garbage"), QDateTime()},
      {QString(), QDateTime()},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseStoredDate(c.text), c.value) << c.text.toStdString();
}

}  // namespace
