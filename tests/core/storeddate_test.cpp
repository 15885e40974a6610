/*
 * Checks that ReadStoredDate gives the same QDateTime for a stored text under three default
 * locales, and an invalid one for texts that are no date.
 */
#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

#include "core/storeddate.h"
#include "support/fixture.h"

namespace {

TEST(StoredDateTest, ReadsIsoAndOlderUsTextsTheSameInEveryLocale) {
  struct Case {
    const char* text;
    QDateTime expected;   // invalid: not a date
  };
  // Default-constructed, so invalid; two invalid values compare equal, which lets rejected texts
  // share the check of the accepted ones.
  const QDateTime none;
  // Two-digit years turn over between 29 and 30: 1/1/29 is 2029, 1/1/30 is 1930. A date without a
  // time reads as midnight.
  const Case cases[] = {
      {"2001-01-01 00:00:00", QDateTime(QDate(2001, 1, 1), QTime(0, 0))},
      {"2024-03-05 10:11:12", QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12))},
      {"2024-03-05T10:11", QDateTime(QDate(2024, 3, 5), QTime(10, 11))},
      {" 2024-03-05 ", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      // Older texts are month first, whatever the locale says.
      {"01/01/01", QDateTime(QDate(2001, 1, 1), QTime(0, 0))},
      {"3/5/24", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"12/31/99", QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
      {"1/1/29", QDateTime(QDate(2029, 1, 1), QTime(0, 0))},
      {"1/1/30", QDateTime(QDate(1930, 1, 1), QTime(0, 0))},
      {"1/1/1900", QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
      {"1/5/2004 3:04:05 PM", QDateTime(QDate(2004, 1, 5), QTime(15, 4, 5))},
      {"1/5/2004 12:30 am", QDateTime(QDate(2004, 1, 5), QTime(0, 30))},
      {"1/5/2004 13:30", QDateTime(QDate(2004, 1, 5), QTime(13, 30))},
      {"13/1/2004", none},           // no thirteenth month: not read day first
      {"2/30/2001", none},
      {"2024-02-30", none},
      {"1/5/2004 13:30 PM", none},
      {"", none},
      {"abc", none},
      {"05.03.2024", none},
  };
  // German and British dates put the day first: a reader following the locale would take 3/5/24
  // for 3 May.
  for (const char* localeName : {"en_US", "de_DE", "en_GB"}) {
    QLocale::setDefault(QLocale(QString::fromLatin1(localeName)));
    for (const Case& c : cases)
      EXPECT_EQ(lwb::ReadStoredDate(QString::fromLatin1(c.text)), c.expected)
          << c.text << " in " << localeName;
  }
  // The default locale is process-wide; without this, en_GB would stay set for later tests.
  QLocale::setDefault(QLocale::c());
}

}  // namespace
