// The official time, the two clocks of the window and setting the computer's clock.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "core/state.h"
#include "core/strings.h"
#include "marketplace/apierror.h"
#include "marketplace/officialtime.h"
#include "marketplace/marketplace_fixture.h"
#include "platform/settings.h"

using lwb::ComputeSynchTimes;
using lwb::frmSynchTime;
using lwb::GetOfficialTime;
using Answer = lwbtest::FakeMarketplace::Answer;

namespace {

class OfficialTimeTest : public lwbtest::MarketplaceTest {};

// A clock reading labelled as UTC whatever zone it was read in, so that comparisons depend neither
// on the zone of the machine nor on its daylight time.
QDateTime wall(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); }

TEST_F(OfficialTimeTest, AsksForTheTimeWithAOneLineRequest) {
  market->answerFile("GetKivoOfficialTime", QStringLiteral("marketplace/getkivoofficialtime.xml"));
  EXPECT_EQ(GetOfficialTime(), QStringLiteral("2024-07-01 18:30:00"));
  const auto calls = market->calls("GetKivoOfficialTime");
  ASSERT_EQ(calls.size(), 1u);
  // The whole body is compared, so the order of the elements is fixed too. Unlike the GetItem
  // request, this one names the site in a SiteId element.
  EXPECT_EQ(calls[0].body,
            "<?xml version='1.0' encoding='utf-8'?><request><RequestToken>TOKEN-1</RequestToken>"
            "<ErrorLevel>1</ErrorLevel><DetailLevel>0</DetailLevel><SiteId>0</SiteId>"
            "<Verb>GetKivoOfficialTime</Verb></request>");
  // The token is requested for the account that SetUp stored in the settings, not for the seller's
  // own.
  EXPECT_EQ(market->calls("GetToken")[0].element(QStringLiteral("RequestUserId")), QStringLiteral("seller-one"));
}

// Without an account stored for these calls (nothing stores one), the seller's own goes.
TEST_F(OfficialTimeTest, WithoutAStoredAccountTheSellersOwnGoes) {
  market->answerFile("GetKivoOfficialTime", QStringLiteral("marketplace/getkivoofficialtime.xml"));
  // Emptying the password is enough: the stored user name is still there, but without its password
  // the pair is not used and both values come from the program state.
  lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("SubscribedPassword"), QString());
  lwb::State().ApiUserId = QStringLiteral("own-seller");
  lwb::State().ApiPassword = QStringLiteral("own-password");
  EXPECT_EQ(GetOfficialTime(), QStringLiteral("2024-07-01 18:30:00"));
  const auto tokens = market->calls("GetToken");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].element(QStringLiteral("RequestUserId")), QStringLiteral("own-seller"));
  EXPECT_EQ(tokens[0].element(QStringLiteral("RequestPassword")), QStringLiteral("own-password"));
}

// The caller learns of the failure only by the empty result; no box is shown and the status panel
// stays untouched, so a caller with a window has to tell the user itself.
TEST_F(OfficialTimeTest, AFailureOnlyReachesTheLog) {
  market->failNext("GetKivoOfficialTime", Answer::error(123, 1, "Time is down."));
  EXPECT_EQ(GetOfficialTime(), QString());
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_TRUE(logText().contains(QStringLiteral(" - An error occured while getting Kivo Time.\r\nError #: 123\r\n")));
  EXPECT_TRUE(logText().contains(QStringLiteral("Result: Kivo time not retrieved.")));
  EXPECT_TRUE(mainStatus.texts.isEmpty());
}

// The home clock is GMT minus 7 hours in summer and minus 8 in winter, so 18:30 becomes 11:30 or
// 10:30. The local clock uses the offset of the given zone: Berlin shows 20:30 in summer, and
// Kolkata, at 5 hours 30 minutes ahead, shows 0:00 of the next day.
TEST(SynchTimesTest, HomeAndLocalClocks) {
  const QDateTime summer = wall(2024, 7, 1, 18, 30);   // official times, GMT
  const QDateTime winter = wall(2024, 1, 15, 18, 30);
  const struct {
    const char* zone;
    QDateTime official;
    QDateTime home, local;
  } cases[] = {
      // A zone that follows the home zone's daylight rule shows the same time twice.
      {"America/Los_Angeles", summer, wall(2024, 7, 1, 11, 30), wall(2024, 7, 1, 11, 30)},
      {"America/Los_Angeles", winter, wall(2024, 1, 15, 10, 30), wall(2024, 1, 15, 10, 30)},
      // Standard time all year: GMT minus its bias, in and out of the daylight period.
      {"America/Phoenix", summer, wall(2024, 7, 1, 11, 30), wall(2024, 7, 1, 11, 30)},
      {"America/Phoenix", winter, wall(2024, 1, 15, 10, 30), wall(2024, 1, 15, 11, 30)},
      {"Europe/Berlin", summer, wall(2024, 7, 1, 11, 30), wall(2024, 7, 1, 20, 30)},
      {"Europe/Berlin", winter, wall(2024, 1, 15, 10, 30), wall(2024, 1, 15, 19, 30)},
      // Half-hour zones get their half hour exactly.
      {"Asia/Kolkata", summer, wall(2024, 7, 1, 11, 30), wall(2024, 7, 2, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.official.toString(Qt::ISODate).toStdString());
    const QTimeZone zone(c.zone);
    ASSERT_TRUE(zone.isValid());
    // The same instant as the official time, expressed in the zone under test, so the computer's
    // clock is taken to be right and only the zone rules matter.
    const QDateTime now = c.official.toTimeZone(zone);
    const lwb::SynchTimes times = ComputeSynchTimes(c.official, now, zone);
    EXPECT_EQ(times.home, c.home);
    EXPECT_EQ(times.local, c.local);
  }
  // An official time that could not be read must not turn into a plausible clock reading.
  EXPECT_FALSE(ComputeSynchTimes(QDateTime(), QDateTime::currentDateTime(), QTimeZone("UTC")).home.isValid());
}

// A text without a zone counts as GMT, and one with an offset is converted: 20:30 at +02:00 is
// 18:30 GMT. Anything unreadable gives an invalid time.
TEST(SynchTimesTest, MarketplaceTimeTexts) {
  EXPECT_EQ(lwb::ParseKivoTime(QStringLiteral("2024-07-01 18:30:00")), wall(2024, 7, 1, 18, 30));
  EXPECT_EQ(lwb::ParseKivoTime(QStringLiteral("2024-07-01T18:30:00.000Z")), wall(2024, 7, 1, 18, 30));
  EXPECT_EQ(lwb::ParseKivoTime(QStringLiteral("2024-07-01T20:30:00+02:00")), wall(2024, 7, 1, 18, 30));
  EXPECT_FALSE(lwb::ParseKivoTime(QStringLiteral("soon")).isValid());
  EXPECT_FALSE(lwb::ParseKivoTime(QString()).isValid());
}

TEST_F(OfficialTimeTest, WindowShowsBothClocksRunning) {
  market->answerFile("GetKivoOfficialTime", QStringLiteral("marketplace/getkivoofficialtime.xml"));
  frmSynchTime window;
  // Form_Load() fetches the official time and fills both fields; its result says whether the
  // window is worth showing.
  ASSERT_TRUE(window.Form_Load());
  window.show();
  EXPECT_EQ(window.windowTitle(), lwb::LoadResString(1215));
  EXPECT_EQ(window.cmdSynchTime->text(), QStringLiteral("Synch Time"));
  EXPECT_EQ(window.cmdCancel->text(), QStringLiteral("&Cancel"));
  // Computed with the zone of the machine, as the window does it, so the test passes in any zone.
  const lwb::SynchTimes expected = ComputeSynchTimes(lwb::ParseKivoTime(QStringLiteral("2024-07-01 18:30:00")),
                                                     QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
  EXPECT_EQ(window.txtKivoTime->text(), lwb::GeneralDateText(expected.home));
  EXPECT_EQ(window.txtLocalTime->text(), lwb::GeneralDateText(expected.local));
  EXPECT_TRUE(window.Timer1->isActive());
  EXPECT_EQ(window.Timer1->interval(), 1000);

  // Stands for a user who is typing a time: the tick may move the marketplace clock on, but it
  // must leave an edited local time alone.
  window.txtLocalTime->setText(QStringLiteral("edited"));
  // Called directly, so the test need not wait a second for the timer; one tick adds exactly one
  // second.
  window.Timer1_Timer();
  EXPECT_EQ(window.txtKivoTime->text(), lwb::GeneralDateText(expected.home.addSecs(1)));
  EXPECT_EQ(window.txtLocalTime->text(), QStringLiteral("edited"));
  QTest::mouseClick(window.cmdCancel, Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST_F(OfficialTimeTest, WithoutTheTimeTheWindowSaysSoAndCloses) {
  market->failNext("GetKivoOfficialTime", Answer::error(123, 1));
  frmSynchTime window;
  // The box comes from the window and the log entry from GetOfficialTime(), so the user gets one
  // message and the details are kept.
  EXPECT_FALSE(window.Form_Load());
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].text, QStringLiteral("Could not retrieve time from Kivo.  Please try again later."));
  EXPECT_TRUE(logText().contains(QStringLiteral("An error occured while getting Kivo Time.")));
}

// One window goes through three rounds, each closing it: a text that is no date, a time that is
// accepted and a time that the system refuses. Form_Load() is not called, so the local time field
// holds only what the test puts there.
TEST_F(OfficialTimeTest, SynchTimeSetsTheClockOrSaysWhyNot) {
  frmSynchTime window;
  window.show();
  window.txtLocalTime->setText(QStringLiteral("not a date"));
  QTest::mouseClick(window.cmdSynchTime, Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
  // A text that cannot be read never reaches the clock, and the window closes without a message.
  EXPECT_TRUE(clock.settings.isEmpty());
  EXPECT_TRUE(boxes().isEmpty());

  window.show();
  window.txtLocalTime->setText(QStringLiteral("7/1/2024 11:30:05 AM"));
  QTest::mouseClick(window.cmdSynchTime, Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
  ASSERT_EQ(clock.settings.size(), 1);
  // The text is read month first, so 7/1/2024 is July 1, and the seconds are kept.
  EXPECT_EQ(clock.settings[0], QDateTime(QDate(2024, 7, 1), QTime(11, 30, 5)));
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_EQ(window.result(), QDialog::Accepted);

  clock.refusal = QStringLiteral("Failed to set time: Automatic time synchronization is enabled");
  window.show();
  QTest::mouseClick(window.cmdSynchTime, Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
  ASSERT_EQ(boxes().size(), 1);
  // The reason given by the system is passed on word for word below the program's own sentence.
  EXPECT_EQ(boxes()[0].text, QStringLiteral("The computer's clock was not set.\nFailed to set time: Automatic time "
                                            "synchronization is enabled"));
  EXPECT_EQ(boxes()[0].style, lwb::vbExclamation);
}

// The button only shows a piece of information and closes the window as if it had been cancelled;
// the clock is not touched.
TEST_F(OfficialTimeTest, TheTimeZoneIsSetOnTheDesktop) {
  frmSynchTime window;
  window.show();
  QTest::mouseClick(window.cmdSetTimeZone, Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes()[0].style, lwb::vbInformation);
  EXPECT_EQ(window.result(), QDialog::Rejected);
  EXPECT_TRUE(clock.settings.isEmpty());
}

}  // namespace
