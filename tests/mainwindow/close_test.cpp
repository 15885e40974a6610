// Closing the main window: the listing saved, the backup reminder, the placement and
// the database closed.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "core/state.h"
#include "editor/listingeditor.h"
#include "mainwindow/backupreminder.h"
#include "mainwindow/mainwindow_fixture.h"
#include "maintenance/maintenance.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace lwbtest {
namespace {

using lwb::State;

TEST(BackupReminderTest, IsDueWhenThePeriodHasPassed) {
  const QDateTime now(QDate(2024, 6, 20), QTime(9, 30));
  struct Case {
    QString lastBackedUp, days;
    bool due;
    QDateTime counted;
  } cases[] = {
      {now.toString(Qt::ISODate), "7", false, now},   // nothing stored: read as now
      {"2024-06-10T18:00:00", "7", true, QDateTime(QDate(2024, 6, 10), QTime(18, 0))},
      {"2024-06-13T23:59:00", "7", true, QDateTime(QDate(2024, 6, 13), QTime(23, 59))},   // seven calendar days
      {"2024-06-14T00:01:00", "7", false, QDateTime(QDate(2024, 6, 14), QTime(0, 1))},
      {"2024-01-01T00:00:00", "0", false, QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
      {"2024-01-01T00:00:00", "-3", false, QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
      {"not a date", "7", true, now.addDays(-8)},
      {"", "7", true, now.addDays(-8)},
      {"6/1/24 3:15:00 PM", "7", true, QDateTime(QDate(2024, 6, 1), QTime(15, 15))},   // older US text
  };
  for (const auto& c : cases) {
    const lwb::BackupCheck check = lwb::CheckBackupReminder(c.lastBackedUp, c.days, now);
    EXPECT_EQ(check.due, c.due) << c.lastBackedUp.toStdString() << " / " << c.days.toStdString();
    EXPECT_EQ(check.lastBackup, c.counted) << c.lastBackedUp.toStdString();
  }
}

TEST(BackupReminderTest, ReadsSettingDates) {
  EXPECT_EQ(lwb::ParseSettingDate(QStringLiteral("2024-03-05T14:30:00")), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
  EXPECT_EQ(lwb::ParseSettingDate(QStringLiteral("3/5/24")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
  EXPECT_EQ(lwb::ParseSettingDate(QStringLiteral("12/31/99 11:00:00 PM")), QDateTime(QDate(1999, 12, 31), QTime(23, 0)));
  EXPECT_EQ(lwb::ParseSettingDate(QStringLiteral("3/5/2004 1:02:03 AM")), QDateTime(QDate(2004, 3, 5), QTime(1, 2, 3)));
  EXPECT_FALSE(lwb::ParseSettingDate(QStringLiteral("31/12/2024")));
  EXPECT_FALSE(lwb::ParseSettingDate(QStringLiteral("yesterday")));
}

class CloseTest : public MainWindowTest {
 protected:
  QList<lwb::ShownDialog> reminders() {
    QList<lwb::ShownDialog> found;
    for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown())
      if (d.title == u"Backup?") found << d;
    return found;
  }
  void setLastBackup(const QDateTime& when) {
    saveSetting(QStringLiteral("Maint"), QStringLiteral("LastBackedUp"), when.toString(Qt::ISODate));
  }
};

TEST_F(CloseTest, DecliningTheReminderMovesTheBackupDateThreeDaysOn) {
  addListings(1);
  const QDateTime tenDaysAgo = QDateTime::currentDateTime().addDays(-10);
  setLastBackup(tenDaysAgo);
  lwb::frmItems& w = loadWindow();
  lwb::DialogService::instance().queueAnswer(lwb::vbCancel);
  w.close();
  const auto shown = reminders();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].text, QStringLiteral("You have not backed up your database recently.  Click OK to go to the "
                                          "backup screen, or Cancel to abort."));
  EXPECT_EQ(shown[0].style, lwb::vbOKCancel | lwb::vbInformation);
  // Seven days ago now: the next close reminds again.
  EXPECT_EQ(setting(QStringLiteral("Maint"), QStringLiteral("LastBackedUp")),
            tenDaysAgo.addDays(3).toString(Qt::ISODate));
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmMaint>());
}

TEST_F(CloseTest, AcceptingTheReminderOpensTheMaintenanceWindow) {
  addListings(1);
  const QString old = QDateTime::currentDateTime().addDays(-30).toString(Qt::ISODate);
  saveSetting(QStringLiteral("Maint"), QStringLiteral("LastBackedUp"), old);
  lwb::frmItems& w = loadWindow();
  lwb::DialogService::instance().queueAnswer(lwb::vbOK);
  // The maintenance window opens modally; the seller closes it without a backup.
  bool shownModally = false;
  bool closed = false;
  QTimer::singleShot(0, [&] {
    lwb::frmMaint& maint = lwb::Form<lwb::frmMaint>();
    shownModally = maint.isVisible() && maint.isModal();
    maint.cmdCancel->click();
    closed = !maint.isVisible();
  });
  w.close();
  EXPECT_EQ(reminders().size(), 1);
  EXPECT_TRUE(shownModally);
  EXPECT_TRUE(closed);
  EXPECT_EQ(setting(QStringLiteral("Maint"), QStringLiteral("LastBackedUp")), old);
}

TEST_F(CloseTest, NoReminderWhenSwitchedOffForThisCloseOrNothingIsStored) {
  addListings(1);
  setLastBackup(QDateTime::currentDateTime().addYears(-2));
  lwb::frmItems& w = loadWindow();
  w.mblnSkipBackupCheck = true;
  w.close();
  EXPECT_TRUE(reminders().isEmpty());
}

TEST_F(CloseTest, NothingStoredMeansNoReminderAndNothingWritten) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  w.close();
  EXPECT_TRUE(reminders().isEmpty());
  EXPECT_TRUE(setting(QStringLiteral("Maint"), QStringLiteral("LastBackedUp")).isEmpty());
}

TEST_F(CloseTest, SavesTheListingAndThePlacementThenClosesTheDatabase) {
  const QList<qint64> ids = addListings(2);
  lwb::frmItems& w = loadWindow();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.setGeometry(50, 60, 1000, 700);
  w.editor->txtShortDescription->setText(QStringLiteral("Saved at close"));
  const QPoint corner = w.frameGeometry().topLeft();
  w.close();
  // The window's own size and its frame's corner, as the next start restores them.
  EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("MainFormHeight")), QStringLiteral("700"));
  EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("MainFormWidth")), QStringLiteral("1000"));
  EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("MainFormLeft")), QString::number(corner.x()));
  EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("MainFormTop")), QString::number(corner.y()));
  EXPECT_FALSE(State().ItemsRecordset);
  EXPECT_FALSE(State().ViewRecordset);
  EXPECT_FALSE(State().AppDatabase);
  auto db = lwb::Database::open(homePath() + QStringLiteral("/lwbasic.db"));
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT ShortDescription FROM Items WHERE ID = ?"), {ids[0]}),
            QStringLiteral("Saved at close"));
}

TEST_F(CloseTest, AMinimisedWindowKeepsThePlacementStoredBefore) {
  addListings(1);
  saveSetting(QStringLiteral("Options"), QStringLiteral("MainFormWidth"), QStringLiteral("777"));
  lwb::frmItems& w = loadWindow();
  w.show();
  w.showMinimized();
  w.close();
  EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("MainFormWidth")), QStringLiteral("777"));
}

}  // namespace
}  // namespace lwbtest
