// Error reports and the activity log.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "marketplace/apierror.h"
#include "marketplace/marketplace_fixture.h"

using lwb::LogError;
using lwb::ShowApiError;

namespace {

// Checks how a failed call is reported: ShowApiError turns an error code and its texts into a
// message box and a log entry, and LogError writes the log and hands a text to a status display.
// The tests read the outcome through boxes(), logText() and the recorders mainStatus and
// queueStatus. The category, the first argument of ShowApiError and the last of LogError, decides
// which display, if either, receives a text. The date test stands apart and checks the date text
// and its parser under two locales.
class ApiErrorTest : public lwbtest::MarketplaceTest {};

TEST_F(ApiErrorTest, NoErrorNoReport) {
  // Code 0 means no error and outweighs the other arguments: the texts are filled in and the
  // silent flag is false, yet no box, log file or status text may result.
  ShowApiError(QStringLiteral("Items"), QStringLiteral("Headline"), QStringLiteral("Result"), 0,
               QStringLiteral("a summary"), QString(), false);
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_FALSE(QFile::exists(lwb::LogFilePath()));
  EXPECT_TRUE(mainStatus.texts.isEmpty());
}

TEST_F(ApiErrorTest, ReportLayoutHintsAndResultLines) {
  const struct {
    int code;
    QString details;
    QString resultLine;   // as it ends up
    QString hintStart;    // empty: no hint
  } cases[] = {
      {123, QStringLiteral("Long text.\r\n"), QStringLiteral("Result: nothing done."), QString()},
      {470, QString(), QStringLiteral("Your listing was not submitted."),
       QStringLiteral("If you are listing in the Tickets categories")},
      {471, QStringLiteral("d"), QStringLiteral("Your Item Specifics information will be ignored."),
       QStringLiteral("You may add or change these Item Specifics later")},
      {485, QStringLiteral("d"), QStringLiteral("Your Item Specifics information must be selected."),
       QStringLiteral("Item Specific information was not specified, and is now required by Kivo")},
      {5006, QStringLiteral("d"), QStringLiteral("Result: nothing done."),
       QStringLiteral("This error occurs when the attributes in Lotwise Pro and the attributes at Kivo are not in sync.")},
      {19, QStringLiteral("d"), QStringLiteral("Result: nothing done."),
       QStringLiteral("Make sure that you have a User ID entered on the options panel, under the Automated Entry tab.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Only the boxes are emptied between the cases. The log keeps growing, which the count of 6 at
    // the end relies on.
    lwb::DialogService::instance().clear();
    ShowApiError(QStringLiteral("Updates"), QStringLiteral("The call failed."), QStringLiteral("Result: nothing done."),
                 c.code, QStringLiteral("Summary text."), c.details, false);
    ASSERT_EQ(boxes().size(), 1);
    const lwb::ShownDialog box = boxes()[0];
    EXPECT_EQ(box.style, lwb::vbExclamation);
    QString expected = QStringLiteral("The call failed.\nError #: %1\nSummary: Summary text.\n").arg(c.code);
    // The box uses bare line feeds and adds one after the details, so "Long text.\r\n" ends as
    // "Details: Long text.\n\n". Empty details, as with 470, drop the whole line.
    if (!c.details.isEmpty()) expected += QStringLiteral("Details: ") + QString(c.details).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n');
    // For 470, 471 and 485 this line differs from the "Result: nothing done." passed in, so the
    // report replaces the caller's text.
    expected += c.resultLine + QLatin1Char('\n');
    if (c.hintStart.isEmpty()) {
      EXPECT_EQ(box.text, expected);
    } else {
      EXPECT_TRUE(box.text.startsWith(expected + QLatin1Char('\n') + c.hintStart)) << box.text.toStdString();
    }
  }
  EXPECT_TRUE(mainStatus.texts.isEmpty());   // "Updates" only writes the log
  EXPECT_TRUE(queueStatus.texts.isEmpty());
  EXPECT_EQ(logText().count(QStringLiteral("The call failed.")), 6);
}

TEST_F(ApiErrorTest, GalleryCausesShowTwice) {
  ShowApiError(QStringLiteral("Items2"), QStringLiteral("Listing failed."), QStringLiteral("Result: not listed."), 84,
               QStringLiteral("Gallery."), QStringLiteral("1) A missing Web Images URL setting (...)\r\n"), true);
  EXPECT_TRUE(boxes().isEmpty());   // silent
  // One occurrence comes from the details passed in and one from the list of causes that the
  // report adds for 84. Cause 5 is not in the details, so it can only come from that list.
  EXPECT_EQ(logText().count(QStringLiteral("1) A missing Web Images URL setting")), 2);
  EXPECT_TRUE(logText().contains(QStringLiteral("5) If you are listing to Kivo Motors")));
  EXPECT_EQ(queueStatus.texts, QStringList{QStringLiteral("Error # - ")});
}

TEST_F(ApiErrorTest, LogEntriesAndStatusTexts) {
  LogError(QStringLiteral("first line\r\nsecond line\r\nthird line"), QStringLiteral("Items"));
  LogError(QStringLiteral("queue"), QStringLiteral("Preview"));
  LogError(QStringLiteral("refresh"), QStringLiteral("Refresh"));
  LogError(QStringLiteral("checkout"), QStringLiteral("Checkout"));
  LogError(QStringLiteral("other"), QStringLiteral("KivoTime"));

  const QStringList lines = logText().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 8);   // seven lines and the empty text after the last line end
  const QRegularExpression entry(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}:\\d{2} [AP]M - first line$"));
  EXPECT_TRUE(entry.match(lines[0]).hasMatch()) << lines[0].toStdString();
  // Only the first line of an entry carries the time; further lines of the same text follow bare.
  EXPECT_EQ(lines[1], QStringLiteral("second line"));
  EXPECT_EQ(lines[2], QStringLiteral("third line"));
  EXPECT_TRUE(lines[6].endsWith(QStringLiteral(" - other")));

  // "Items", "Refresh" and "Checkout" reach the main status. "Preview" goes to the queue, and
  // "KivoTime" is only logged.
  ASSERT_EQ(mainStatus.texts.size(), 3);
  // The status shows the entry on one line, its line ends turned into blanks. The expected time is
  // cut from the log line, so the clock cannot upset the comparison.
  EXPECT_EQ(mainStatus.texts[0], lines[0].left(lines[0].indexOf(QStringLiteral(" - "))) +
                                     QStringLiteral(" - first line second line third line"));
  EXPECT_EQ(mainStatus.texts[1], QStringLiteral("Error - Attempt to refresh listings from Kivo failed. Try again later."));
  EXPECT_EQ(mainStatus.texts[2], QStringLiteral("Result: The checkout information was not retrieved."));
  EXPECT_EQ(queueStatus.texts, QStringList{QStringLiteral("Error - ")});
}

TEST_F(ApiErrorTest, AnUnwritableLogIsNoFailure) {
  ASSERT_TRUE(QDir().mkpath(lwb::LogFilePath()));   // a folder where the file should be
  LogError(QStringLiteral("lost"), QStringLiteral("Items"));
  // The status text still arrives although the entry could not be written.
  EXPECT_EQ(mainStatus.texts.size(), 1);
}

TEST(GeneralDateTest, RoundTripsInTheLocale) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QDateTime afternoon(QDate(2024, 3, 9), QTime(15, 4, 5));
  EXPECT_EQ(lwb::GeneralDateText(afternoon), QStringLiteral("3/9/2024 3:04:05 PM"));
  // Midnight drops the time from the text, and a text without a time is read back as midnight.
  EXPECT_EQ(lwb::GeneralDateText(QDateTime(QDate(2024, 3, 9), QTime(0, 0))), QStringLiteral("3/9/2024"));
  EXPECT_EQ(lwb::ParseGeneralDate(QStringLiteral("3/9/2024 3:04:05 PM")), afternoon);
  EXPECT_EQ(lwb::ParseGeneralDate(QStringLiteral("3/9/2024")), QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
  EXPECT_FALSE(lwb::ParseGeneralDate(QStringLiteral("tomorrow")).isValid());
  // The default locale governs both directions, so the same moment now has another text.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(lwb::GeneralDateText(afternoon), QStringLiteral("09.03.2024 15:04:05"));
  EXPECT_EQ(lwb::ParseGeneralDate(QStringLiteral("09.03.2024 15:04:05")), afternoon);
}

}  // namespace
