#include "core/kivotime.h"
#include "core/state.h"
#include "support/fixture.h"

namespace {

using TimeTest = lwbtest::LwbTest;

QDateTime gmt(int y, int mo, int d, int h, int mi = 0, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

QDateTime wall(int y, int mo, int d, int h, int mi = 0, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s));   // local time, read in the given zone
}

const QTimeZone kLosAngeles("America/Los_Angeles");
const QTimeZone kBerlin("Europe/Berlin");
const QTimeZone kKolkata("Asia/Kolkata");
const QTimeZone kFixedMinus5(-5 * 3600);
const QTimeZone kFixedMinus7(-7 * 3600);

TEST_F(TimeTest, FromKivoTimeUsesTheRulesOfTheConvertedInstant) {
  ASSERT_TRUE(kLosAngeles.isValid() && kBerlin.isValid() && kKolkata.isValid());
  struct Case { QDateTime gmt; QTimeZone zone; QDateTime local; };
  const Case cases[] = {
      {gmt(2004, 7, 15, 12), kLosAngeles, wall(2004, 7, 15, 5)},
      {gmt(2004, 7, 15, 12), kFixedMinus5, wall(2004, 7, 15, 7)},
      {gmt(2004, 1, 15, 12), kBerlin, wall(2004, 1, 15, 13)},
      {gmt(2004, 1, 15, 12), kLosAngeles, wall(2004, 1, 15, 4)},   // January keeps -8
      {gmt(2004, 7, 15, 12), kKolkata, wall(2004, 7, 15, 17, 30)},
      {gmt(2004, 1, 1, 3, 30), kLosAngeles, wall(2003, 12, 31, 19, 30)},
  };
  for (const Case& c : cases) {
    const QDateTime local = lwb::FromKivoTime(c.gmt, c.zone);
    EXPECT_EQ(local.date(), c.local.date()) << c.gmt.toString().toStdString();
    EXPECT_EQ(local.time(), c.local.time()) << c.gmt.toString().toStdString();
  }
  // A value without zone is read as GMT.
  EXPECT_EQ(lwb::FromKivoTime(wall(2004, 7, 15, 12), kLosAngeles).time(), QTime(5, 0));
  EXPECT_FALSE(lwb::FromKivoTime(QDateTime(), kLosAngeles).isValid());
  EXPECT_TRUE(lwb::State().TimeZoneInfo.isValid());
}

TEST_F(TimeTest, ToKivoTimeGivesGmtText) {
  struct Case { QDateTime local; QTimeZone zone; const char* text; };
  const Case cases[] = {
      {wall(2004, 4, 5, 9, 30), kFixedMinus7, "2004-04-05 16:30:00"},
      {wall(2004, 4, 5, 9, 30), kLosAngeles, "2004-04-05 16:30:00"},
      {wall(2004, 1, 5, 9, 30), kLosAngeles, "2004-01-05 17:30:00"},   // January's offset
      {wall(2004, 1, 2, 3, 4, 5), QTimeZone(0), "2004-01-02 03:04:05"},
      {wall(2004, 7, 1, 1, 0), kKolkata, "2004-06-30 19:30:00"},
      {wall(2004, 12, 31, 20, 0), kLosAngeles, "2005-01-01 04:00:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lwb::ToKivoTime(c.local, c.zone), c.text) << c.text;
  // A value that carries its own zone is converted from that zone.
  EXPECT_EQ(lwb::ToKivoTime(QDateTime(QDate(2004, 7, 1), QTime(12, 0), kBerlin), kLosAngeles),
            "2004-07-01 10:00:00");
  EXPECT_EQ(lwb::ToKivoTime(QDateTime(), kLosAngeles), "");
}

TEST_F(TimeTest, RoundTrip) {
  for (const QTimeZone& zone : {kLosAngeles, kBerlin, kKolkata}) {
    const QDateTime local = lwb::FromKivoTime(gmt(2010, 3, 14, 9, 59, 30), zone);
    EXPECT_EQ(lwb::ToKivoTime(local, zone), "2010-03-14 09:59:30");
  }
}

TEST_F(TimeTest, MarketplaceDaylightWindow) {
  // 2004: first Sunday of April is the 4th, last Sunday of October the 31st.
  // 2005: first Sunday of April is the 3rd, last Sunday of October the 30th.
  struct Case { QDateTime now; bool on; };
  const Case cases[] = {
      {wall(2004, 4, 1, 12), false},
      {wall(2004, 4, 4, 2, 0), false},    // 02:00 exactly: still off
      {wall(2004, 4, 4, 2, 1), true},
      {wall(2004, 4, 30, 23), true},
      {wall(2004, 7, 1, 0), true},
      {wall(2004, 10, 31, 1, 59), true},
      {wall(2004, 10, 31, 2, 0), false},
      {wall(2005, 10, 29, 23), true},
      {wall(2005, 10, 30, 3), false},
      {wall(2005, 10, 31, 12), false},
      {wall(2004, 11, 15, 12), false},
      {wall(2004, 3, 31, 23), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lwb::IsDaylightSavingTime(c.now, kFixedMinus5), c.on)
        << c.now.toString(Qt::ISODate).toStdString();
  // A zone that has daylight time of its own never answers true.
  EXPECT_FALSE(lwb::IsDaylightSavingTime(wall(2004, 7, 1, 12), kLosAngeles));
  EXPECT_FALSE(lwb::IsDaylightSavingTime(wall(2004, 1, 15, 12), kLosAngeles));
  // A zone without daylight time in that year.
  EXPECT_TRUE(lwb::IsDaylightSavingTime(wall(2004, 7, 1, 12), QTimeZone("America/Phoenix")));
}

}  // namespace
