#include "platform/localtime.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <ctime>

namespace {

// Offsets from UTC of local times in winter and in summer, as the C library gives them.
QList<int> localOffsets() {
  QList<int> offsets;
  for (const QDate& d : {QDate(2026, 1, 15), QDate(2026, 7, 15)})
    offsets << QDateTime(d, QTime(12, 0)).offsetFromUtc();
  return offsets;
}

TEST(LocalTimeTest, PinningTheZoneKeepsLocalTimesAndLeavesASetZoneAlone) {
  const QByteArray before = qgetenv("TZ");
  qunsetenv("TZ");
  tzset();
  const QList<int> system = localOffsets();
  lwb::PinLocalTimeZone();
  if (QTimeZone(QTimeZone::systemTimeZoneId()).isValid()) {
    EXPECT_EQ(qgetenv("TZ"), QTimeZone::systemTimeZoneId());
  }
  EXPECT_EQ(localOffsets(), system);

  qputenv("TZ", "Asia/Tokyo");
  lwb::PinLocalTimeZone();
  EXPECT_EQ(qgetenv("TZ"), QByteArray("Asia/Tokyo"));

  if (before.isNull()) qunsetenv("TZ");
  else qputenv("TZ", before);
  tzset();
}

}  // namespace
