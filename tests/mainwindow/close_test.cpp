// Closing the main window: the listing saved (or, when it cannot be, the seller's
// choice), every other window asked, the backup reminder, the placement and the database
// closed; the desktop session's end and SIGTERM close it without questions.
#include <QAction>
#include <QFile>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>

#include "core/license.h"
#include "core/state.h"
#include "core/strings.h"
#include "description/frmadstudio.h"
#include "editor/listingeditor.h"
#include "followup/frmendingauction.h"
#include "mainwindow/backupreminder.h"
#include "mainwindow/mainwindow_fixture.h"
#include "maintenance/maintenance.h"
#include "marketplace/apierror.h"
#include "options/frmoptions.h"
#include "platform/db.h"
#include "platform/desktopsession.h"
#include "platform/dialogs.h"
#include "support/amount_cases.h"
#include "support/program_database.h"
#include "support/windowmanager.h"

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
  // The main window of the next case, over the database as the last one left it.
  lwb::frmItems& reload() {
    lwb::Unload<lwb::frmItems>();
    if (!State().AppDatabase) State().AppDatabase = lwb::Database::open(State().DatabasePath);
    lwb::DialogService::instance().clear();
    return loadWindow();
  }
  QVariant storedField(qint64 id, const QString& name) {
    if (!State().AppDatabase) State().AppDatabase = lwb::Database::open(State().DatabasePath);
    return field(id, name);
  }
  QString storedTitle(qint64 id) { return storedField(id, QStringLiteral("ShortDescription")).toString(); }
  static QString logText() {
    QFile log(lwb::LogFilePath());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }
  static const QString kUnsaved;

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

const QString CloseTest::kUnsaved = QStringLiteral(
    "\n\nThe changes to listing 1 (\"Edited\") could not be saved.  Close Lotwise Basic without them?\n\n"
    "Yes: close without these changes.\nNo: go back to the listing, as you typed it.");

// A listing that cannot be saved never keeps the program from ending, however the seller
// closes it: what can be saved is saved, and one box says what could not be, a value its
// field cannot take (the other changes are saved) or every change when the database takes
// none (another program holds its lock).
TEST_F(CloseTest, AListingThatCannotBeSavedNeverKeepsTheProgramFromEnding) {
  const qint64 id = addListings(2)[0];
  const struct {
    const char* way;
    std::function<void(lwb::frmItems&)> close;
  } ways[] = {
      {"the close box", [](lwb::frmItems& w) { w.close(); }},
      {"File > Exit", [](lwb::frmItems& w) { w.mnuExit->trigger(); }},
      {"Help > Licence, Don't Agree",
       [](lwb::frmItems&) {
         lwb::Form<lwb::frmLicense>().show();
         lwb::Form<lwb::frmLicense>().cmdDontAgree->click();
       }},
  };
  const struct {
    const char* what;
    bool locked;
    const char* snapbuy;   // typed into the Snapbuy box
    QString storedTitle;
    QString said;          // the box's text, from its start or (after "...") its end
  } cases[] = {
      {"a value its field cannot take", false, "-5", "Edited",
       "Lotwise Basic saved listing 1 (\"Edited\") without these changes, which its fields cannot take:\n\n"
       "Snapbuy: \"-5\" is a negative amount, which the marketplace does not take."},
      {"a locked database", true, nullptr, "Listing 1",
       "...\n\nThe changes to listing 1 (\"Edited\") could not be saved."},
  };
  for (const auto& way : ways) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(way.way) + ", " + c.what);
      lwb::frmItems& w = reload();
      w.editor->txtShortDescription->setText(QStringLiteral("Edited"));
      if (c.snapbuy) w.editor->txtSnapbuyPrice->setText(QString::fromLatin1(c.snapbuy));
      {
        std::optional<DatabaseWriteLock> lock;
        if (c.locked) lock.emplace();
        way.close(w);
        settle();
      }
      const QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
      ASSERT_EQ(shown.size(), 1);
      EXPECT_EQ(shown[0].title, QStringLiteral("Error"));
      EXPECT_EQ(shown[0].style, lwb::vbOKOnly | lwb::vbExclamation);
      if (c.said.startsWith(u"...")) {
        EXPECT_TRUE(shown[0].text.startsWith(u"Error #  3260 was generated by Database\n")) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.endsWith(c.said.mid(3))) << shown[0].text.toStdString();
      } else {
        EXPECT_EQ(shown[0].text, c.said);
      }
      EXPECT_FALSE(w.isVisible());
      EXPECT_FALSE(State().AppDatabase);
      EXPECT_EQ(storedTitle(id), c.storedTitle);
      EXPECT_EQ(storedField(id, QStringLiteral("SnapbuyPrice")), QVariant(0.0));
      State().AppDatabase->execute(QStringLiteral("UPDATE Items SET ShortDescription = 'Listing 1' WHERE ID = ?"), {id});
    }
  }
}

// The session manager's request to save before the session ends, as the program's own
// session client hands it over.
lwb::SessionSaveAnswer SaveBeforeTheSessionEnds(lwb::frmItems& w, const std::function<bool()>& mayAsk) {
  lwb::SessionSaveRequest request;
  request.shutdown = true;
  request.mayAsk = mayAsk;
  return w.SessionSave(request);
}

// The desktop session's end (or SIGTERM): a listing that cannot be saved is asked about
// at the request to save where the session lets the program ask, and otherwise left
// unsaved with its name in the activity log, which says what ended the program.  The
// close that the end brings shows no box at all, not even a backup reminder that is due.
TEST_F(CloseTest, TheSessionsEndAsksWhereItMayAndOtherwiseClosesNamingTheUnsavedListingInTheLog) {
  const qint64 id = addListings(2)[0];
  setLastBackup(QDateTime::currentDateTime().addDays(-30));
  const struct {
    const char* name;
    bool locked;      // the database does not take the listing
    bool mayAsk;      // the session lets the program ask
    int answer;       // to the question, when asked
    bool ends;        // the program lets the session end
    lwb::SessionEnd how;
    QString stored;   // the title stored at the end
    QString logged;   // the activity log's words, when it names the listing
  } cases[] = {
      {"a listing saved", false, true, 0, true, lwb::SessionEnd::SessionManager, "Edited", ""},
      {"nobody to ask", true, false, 0, true, lwb::SessionEnd::SessionManager, "Listing 1",
       "The desktop session ended: Lotwise Basic closed without saving the changes to listing 1 (\"Edited\")."},
      {"asked, back to the listing", true, true, lwb::vbNo, false, lwb::SessionEnd::SessionManager, "Listing 1", ""},
      {"asked, closed without", true, true, lwb::vbYes, true, lwb::SessionEnd::SessionManager, "Listing 1", ""},
      {"SIGTERM", true, false, 0, true, lwb::SessionEnd::StopSignal, "Listing 1",
       "Lotwise Basic was stopped (SIGTERM) and closed without saving the changes to listing 1 (\"Edited\")."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(lwb::LogFilePath());
    lwb::frmItems& w = reload();
    w.editor->txtShortDescription->setText(QStringLiteral("Edited"));
    bool asked = false;
    {
      std::optional<DatabaseWriteLock> lock;
      if (c.locked) lock.emplace();
      if (c.answer) lwb::DialogService::instance().queueAnswer(c.answer);
      // SIGTERM comes without a request to save.
      if (c.how == lwb::SessionEnd::SessionManager) {
        const lwb::SessionSaveAnswer answer = SaveBeforeTheSessionEnds(w, [&] { return asked = c.mayAsk; });
        EXPECT_EQ(answer.cancelShutdown, !c.ends);
      }
      EXPECT_EQ(asked, c.locked && c.mayAsk);
      const QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
      ASSERT_EQ(shown.size(), asked ? 1 : 0);
      if (asked) {
        EXPECT_TRUE(shown[0].text.endsWith(kUnsaved)) << shown[0].text.toStdString();
      }
      if (c.ends) {
        w.EndWithTheSession(c.how, c.how == lwb::SessionEnd::StopSignal ? SIGTERM : 0);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(State().AppDatabase);
        EXPECT_EQ(lwb::DialogService::instance().shown().size(), shown.size());
      } else {
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.editor->txtShortDescription->text(), QStringLiteral("Edited"));
      }
    }
    EXPECT_EQ(storedTitle(id), c.stored);
    const QString log = logText();
    if (!c.logged.isEmpty()) {
      EXPECT_TRUE(log.contains(" - " + c.logged + "\r\nError #  3260 was generated by Database\r\n")) << log.toStdString();
    } else {
      EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    }
    State().AppDatabase->execute(QStringLiteral("UPDATE Items SET ShortDescription = 'Listing 1' WHERE ID = ?"), {id});
  }
}

// SIGTERM, as the system's shutdown without a session manager or a kill sends it, reaches
// the program through its event loop: the listing is saved and the program closes as at
// the session's end, without a box.
TEST_F(CloseTest, SigtermClosesTheProgramAsTheSessionsEndDoes) {
  const qint64 id = addListings(2)[0];
  setLastBackup(QDateTime::currentDateTime().addDays(-30));
  lwb::frmItems& w = reload();
  lwb::WatchStopSignal();
  const auto restore = qScopeGuard([] {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) std::signal(signal, SIG_DFL);
  });
  QTest::keyClicks(w.editor->txtShortDescription, QStringLiteral(", typed"));
  ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 10000));
  EXPECT_FALSE(State().AppDatabase);
  EXPECT_TRUE(lwb::DialogService::instance().shown().isEmpty());
  EXPECT_EQ(storedTitle(id), QStringLiteral("Listing 1, typed"));
  EXPECT_TRUE(logText().isEmpty()) << logText().toStdString();
}

// A stop that comes while work runs an event loop of its own (an import, a download) with
// its changes in a transaction: the work is never finished, its changes are undone and
// the activity log says so, and the listing typed is saved on its own.
TEST_F(CloseTest, AStopDuringWorkUnderWayUndoesTheWorkAndSavesTheListing) {
  const QList<qint64> ids = addListings(2);
  lwb::frmItems& w = reload();
  QTest::keyClicks(w.editor->txtShortDescription, QStringLiteral(", typed"));
  lwb::Database& db = *State().AppDatabase;
  db.beginTrans();
  db.beginTrans();
  db.execute(QStringLiteral("UPDATE Items SET ShortDescription = 'Half imported' WHERE ID = ?"), {ids[1]});
  w.EndWithTheSession(lwb::SessionEnd::StopSignal, SIGINT);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(State().AppDatabase);
  EXPECT_EQ(storedTitle(ids[0]), QStringLiteral("Listing 1, typed"));
  EXPECT_EQ(storedTitle(ids[1]), QStringLiteral("Listing 2"));
  EXPECT_TRUE(logText().contains(u" - Lotwise Basic was stopped (SIGINT) before the work under way was finished: what "
                                 "it had changed in the database was undone."))
      << logText().toStdString();
}

// A logout that is cancelled: the listing still cannot be saved.  The next close, whether
// by the window's close box at once or by File > Exit after the seller typed on, is as
// any close: it says that the changes could not be saved (nothing is lost without a word),
// the backup reminder that is due shows, the log does not say that the program closed at
// the session's end, and the program ends.
TEST_F(CloseTest, ASessionsEndThatIsCancelledLeavesTheNextCloseAsAnyClose) {
  const qint64 id = addListings(2)[0];
  const struct {
    const char* name;
    bool mayAsk;
    bool typesOn;   // else the close box at once
  } cases[] = {{"nobody to ask, typed on", false, true},
               {"asked, closed without, typed on", true, true},
               {"nobody to ask, the close box", false, false},
               {"asked, closed without, the close box", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(lwb::LogFilePath());
    setLastBackup(QDateTime::currentDateTime().addDays(-30));
    lwb::frmItems& w = reload();
    w.editor->txtShortDescription->setText(QStringLiteral("Edited"));
    const QString title = c.typesOn ? QStringLiteral("Edited again") : QStringLiteral("Edited");
    {
      const DatabaseWriteLock lock;
      if (c.mayAsk) lwb::DialogService::instance().queueAnswer(lwb::vbYes);
      ASSERT_FALSE(SaveBeforeTheSessionEnds(w, [&] { return c.mayAsk; }).cancelShutdown);
      lwb::DialogService::instance().clear();
      lwb::DialogService::instance().queueAnswer(lwb::vbOK);
      lwb::DialogService::instance().queueAnswer(lwb::vbCancel);   // the backup reminder
      if (c.typesOn) {
        QTest::keyClicks(w.editor->txtShortDescription, QStringLiteral(" again"));
        w.mnuExit->trigger();
      } else {
        // The window system's close, as the close box, Alt+F4 or a taskbar give it.
        ASSERT_NE(w.windowHandle(), nullptr);
        w.windowHandle()->close();
      }
      // A close as any close: it says what could not be saved, reminds of the backup, and
      // the program ends.
      const QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
      ASSERT_EQ(shown.size(), 2);
      const QString said = QStringLiteral("The changes to listing 1 (\"%1\") could not be saved.").arg(title);
      EXPECT_TRUE(shown[0].text.endsWith(said)) << shown[0].text.toStdString();
      EXPECT_EQ(reminders().size(), 1);
      EXPECT_FALSE(w.isVisible());
      EXPECT_TRUE(logText().isEmpty()) << logText().toStdString();
    }
    EXPECT_EQ(storedTitle(id), QStringLiteral("Listing 1"));
    State().AppDatabase->execute(QStringLiteral("UPDATE Items SET ShortDescription = 'Listing 1' WHERE ID = ?"), {id});
  }
}

// Closing the main window asks every other window of the program first.  The after-sale
// window of a sold listing holds the buyer's name the seller typed and a Sell Price that
// is no amount: it asks.  Back to the price keeps the whole program open with the
// database under it and everything typed (no window then finds its listing gone); the
// next close, with the price mended, stores both and ends.  Closing keeping the price
// stored before stores the buyer's name and ends the program.  The session's end asks
// nothing: it keeps the stored price, stores the name, and the activity log says so.
TEST_F(CloseTest, AWindowThatRefusesToCloseKeepsTheProgramAndTheDatabaseOpen) {
  const qint64 id = addListing({{"ShortDescription", "Brass desk lamp"}, {"KivoID", "110023456789"}, {"SalePrice", 40.0}});
  using W = lwb::frmEndingAuction;
  enum Way { BackToThePrice, ClosedKeepingTheStoredPrice, TheSessionEnds };
  for (const Way way : {BackToThePrice, ClosedKeepingTheStoredPrice, TheSessionEnds}) {
    SCOPED_TRACE(way);
    QFile::remove(lwb::LogFilePath());
    lwb::frmItems& w = reload();
    w.mnuEnding->trigger();
    ASSERT_TRUE(lwb::IsLoaded<W>());
    const QPointer<W> afterSale(&lwb::Form<W>());
    ASSERT_TRUE(afterSale->isVisible());
    TypeInto(afterSale->txtFields[W::kName], QStringLiteral("Ann Buyer"));
    TypeInto(afterSale->txtFields[W::kPrice], QStringLiteral("12x"));
    lwb::DialogService::instance().clear();
    if (way == TheSessionEnds) {
      w.EndWithTheSession(lwb::SessionEnd::SessionManager);
      EXPECT_TRUE(lwb::DialogService::instance().shown().isEmpty());
      EXPECT_TRUE(logText().contains(u" - Lotwise Basic closed without saving the Sell Price of listing 1: Sell Price: "
                                     "\"12x\" is not an amount."))
          << logText().toStdString();
      EXPECT_TRUE(logText().contains(u"  The price stored before, 40.00, was kept.")) << logText().toStdString();
    } else {
      lwb::DialogService::instance().queueAnswer(way == BackToThePrice ? lwb::vbYes : lwb::vbNo);
      // The main window's close box, through the window system.
      w.windowHandle()->close();
      settle();
      const QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
      ASSERT_EQ(shown.size(), 1);
      EXPECT_EQ(shown[0].title, QStringLiteral("Invalid Amount"));
      EXPECT_TRUE(shown[0].text.startsWith(u"Sell Price: \"12x\"")) << shown[0].text.toStdString();
    }
    if (way == BackToThePrice) {
      EXPECT_TRUE(w.isVisible());
      ASSERT_TRUE(State().AppDatabase);
      ASSERT_TRUE(afterSale && afterSale->isVisible());
      EXPECT_EQ(afterSale->boxText(W::kName), QStringLiteral("Ann Buyer"));
      EXPECT_EQ(afterSale->txtFields[W::kPrice]->text(), QStringLiteral("12x"));
      // The window comes to the front again: it finds its listing.
      afterSale->activateWindow();
      settle();
      EXPECT_EQ(lwb::DialogService::instance().shown().size(), 1);
      afterSale->txtFields[W::kPrice]->selectAll();
      TypeInto(afterSale->txtFields[W::kPrice], QStringLiteral("12"));
      w.mnuExit->trigger();
      settle();
      EXPECT_EQ(lwb::DialogService::instance().shown().size(), 1);
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(afterSale.isNull() || !afterSale->isVisible());
    EXPECT_FALSE(State().AppDatabase);
    EXPECT_EQ(storedField(id, QStringLiteral("BuyerName")).toString(), QStringLiteral("Ann Buyer"));
    EXPECT_EQ(storedField(id, QStringLiteral("SalePrice")).toDouble(), way == BackToThePrice ? 12.0 : 40.0);
    State().AppDatabase->execute(QStringLiteral("UPDATE Items SET BuyerName = NULL, SalePrice = 40 WHERE ID = ?"), {id});
  }
}

// The theme editor, left by its Cancel with a theme changed and not saved (the window
// stays loaded and keeps the changes): the main window's close asks about the theme.
// Cancel goes back to the theme editor, shown again, with the program and its database
// open; Yes saves the theme; No lets the changes go.  Either way the program then ends.
TEST_F(CloseTest, TheThemeEditorAsksAboutAnUnsavedThemeAtTheProgramsEnd) {
  addListings(1);
  for (const int answer : {lwb::vbCancel, lwb::vbYes, lwb::vbNo}) {
    SCOPED_TRACE(answer);
    saveSetting(QStringLiteral("Options"), QStringLiteral("SubHeading"), QStringLiteral("Stored"));
    lwb::frmItems& w = reload();
    w.mnuToolsAdStudio->trigger();
    lwb::frmAdStudio& studio = lwb::Form<lwb::frmAdStudio>();
    ASSERT_TRUE(studio.isVisible());
    QPlainTextEdit* subHeading = studio.txtListText[lwb::SubHeadingPart];
    subHeading->selectAll();
    QTest::keyClicks(subHeading, QStringLiteral("Typed"));
    ASSERT_TRUE(studio.blnThemeChanged);
    studio.cmdCancel_Click();
    lwb::DialogService::instance().queueAnswer(answer);
    w.close();
    ASSERT_EQ(lwb::DialogService::instance().shown().size(), 1);
    EXPECT_EQ(lwb::DialogService::instance().shown()[0].text, lwb::LoadResString(291));
    EXPECT_EQ(lwb::DialogService::instance().shown()[0].style, lwb::vbYesNoCancel | lwb::vbQuestion);
    if (answer == lwb::vbCancel) {
      EXPECT_TRUE(w.isVisible());
      EXPECT_TRUE(State().AppDatabase);
      EXPECT_TRUE(studio.isVisible());
      EXPECT_EQ(subHeading->toPlainText(), QStringLiteral("Typed"));
      lwb::DialogService::instance().queueAnswer(lwb::vbNo);
      w.close();
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(State().AppDatabase);
    EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("SubHeading")),
              answer == lwb::vbYes ? QStringLiteral("Typed") : QStringLiteral("Stored"));
    lwb::Unload<lwb::frmAdStudio>();
  }

  // Yes, with a text the settings cannot hold: the save says why, and the theme editor,
  // the program and the database stay open with the text in its box, also after another
  // theme is chosen.
  lwb::frmItems& w = reload();
  w.mnuToolsAdStudio->trigger();
  lwb::frmAdStudio& studio = lwb::Form<lwb::frmAdStudio>();
  QPlainTextEdit* payment = studio.txtListText[lwb::PaymentOptionsPart];
  QString tooLong = QStringLiteral("Paid by card");
  while (tooLong.size() < 1100 * 1024) tooLong += u'\n' + QString(76, u'x');   // in lines, as pasted pages have them
  payment->setPlainText(tooLong);
  studio.cmdCancel_Click();
  studio.cbothemes_Click();
  lwb::DialogService::instance().queueAnswer(lwb::vbYes);
  w.close();
  const auto shown = lwb::DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].text, lwb::LoadResString(291));
  EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("These texts were not stored: Payment Options."))) << shown[1].text.left(200).toStdString();
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(State().AppDatabase);
  EXPECT_TRUE(studio.isVisible());
  EXPECT_EQ(payment->toPlainText(), tooLong);
  lwb::DialogService::instance().queueAnswer(lwb::vbNo);
  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(setting(QStringLiteral("Options"), QStringLiteral("PayOptions")).isEmpty());
}

// The database does not take what a window holds (a read-only database file) when the
// program ends.  The theme editor, asked to save its theme, says why it could not, and
// stays, with the program and the database, the theme in its boxes.  The after-sale window
// asks whether to close without its boxes: No keeps it, the program and the database open
// with what was typed; Yes ends the program without them.  The session's end asks
// nothing: it ends the program, and the activity log names what was not saved.
TEST_F(CloseTest, AWindowWhoseSaveTheDatabaseRefusesKeepsTheProgramOpenOrIsNamedInTheLog) {
  const qint64 id = addListing({{"ShortDescription", "Brass desk lamp"}, {"KivoID", "110023456789"}});
  using W = lwb::frmEndingAuction;
  const QString refused = QStringLiteral("Error #  3043 was generated by Database\n");

  {
    SCOPED_TRACE("the theme editor");
    lwb::frmItems& w = reload();
    w.mnuToolsAdStudio->trigger();
    lwb::frmAdStudio& studio = lwb::Form<lwb::frmAdStudio>();
    studio.slBorderWidth->setValue(studio.slBorderWidth->value() + 1);
    const int border = studio.slBorderWidth->value();
    ASSERT_TRUE(studio.blnThemeChanged);
    studio.cmdCancel_Click();
    {
      const ReadOnlyDatabase readOnly;
      lwb::DialogService::instance().queueAnswer(lwb::vbYes);
      w.close();
      const QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
      ASSERT_EQ(shown.size(), 2);
      EXPECT_EQ(shown[0].text, lwb::LoadResString(291));
      EXPECT_TRUE(shown[1].text.startsWith(refused)) << shown[1].text.toStdString();
      EXPECT_TRUE(shown[1].text.endsWith(QStringLiteral("The changes to the theme %1 could not be saved.  They stay in "
                                                        "the theme editor as you made them.")
                                             .arg(studio.cboThemes->currentText())))
          << shown[1].text.toStdString();
      EXPECT_TRUE(w.isVisible());
      EXPECT_TRUE(State().AppDatabase);
      EXPECT_TRUE(studio.isVisible());
      EXPECT_EQ(studio.slBorderWidth->value(), border);
      EXPECT_TRUE(studio.blnThemeChanged);
    }
    lwb::DialogService::instance().queueAnswer(lwb::vbNo);
    w.close();
    EXPECT_FALSE(w.isVisible());
    lwb::Unload<lwb::frmAdStudio>();
  }

  enum Way { BackToTheWindow, ClosedWithout, TheSessionEnds };
  for (const Way way : {BackToTheWindow, ClosedWithout, TheSessionEnds}) {
    SCOPED_TRACE(way);
    QFile::remove(lwb::LogFilePath());
    lwb::frmItems& w = reload();
    w.mnuEnding->trigger();
    const QPointer<W> afterSale(&lwb::Form<W>());
    ASSERT_TRUE(afterSale->isVisible());
    TypeInto(afterSale->txtFields[W::kName], QStringLiteral("Ann Buyer"));
    lwb::DialogService::instance().clear();
    {
      const ReadOnlyDatabase readOnly;
      if (way == TheSessionEnds) {
        w.EndWithTheSession(lwb::SessionEnd::SessionManager);
        EXPECT_TRUE(lwb::DialogService::instance().shown().isEmpty());
        const QString logged = QStringLiteral(" - Lotwise Basic closed without saving the after-sale details of "
                                              "listing 1.\r\n") +
                               QString(refused).replace(u'\n', QStringLiteral("\r\n"));
        EXPECT_TRUE(logText().contains(logged))
            << logText().toStdString();
      } else {
        lwb::DialogService::instance().queueAnswer(way == BackToTheWindow ? lwb::vbNo : lwb::vbYes);
        w.close();
        const QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].style, lwb::vbYesNo | lwb::vbExclamation | lwb::vbDefaultButton2);
        EXPECT_TRUE(shown[0].text.startsWith(refused)) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.endsWith(
            "\n\nThe after-sale details of listing 1 could not be saved.  Close the window without them?\n\n"
            "Yes: close without these changes.\nNo: go back to the window, as you typed them."))
            << shown[0].text.toStdString();
        EXPECT_TRUE(logText().isEmpty()) << logText().toStdString();
      }
      if (way == BackToTheWindow) {
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(State().AppDatabase);
        ASSERT_TRUE(afterSale && afterSale->isVisible());
        EXPECT_EQ(afterSale->boxText(W::kName), QStringLiteral("Ann Buyer"));
      }
    }
    // With the database writable again, the next close stores the boxes.
    if (way == BackToTheWindow) w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(State().AppDatabase);
    EXPECT_EQ(storedField(id, QStringLiteral("BuyerName")).toString(),
              way == BackToTheWindow ? QStringLiteral("Ann Buyer") : QString());
    State().AppDatabase->execute(QStringLiteral("UPDATE Items SET BuyerName = NULL WHERE ID = ?"), {id});
  }
}

// The settings dialog, open beside the main window with a setting typed and not applied:
// the main window's close asks about it.  Cancel goes back to the dialog, with the program
// and its database open; Yes applies it; No lets it go.  The session's end asks nothing: it
// lets it go and the activity log says so.
TEST_F(CloseTest, TheSettingsDialogAsksAboutTypedSettingsAtTheProgramsEnd) {
  addListings(1);
  const QString stored = setting(QStringLiteral("Options"), QStringLiteral("Closing"));
  for (const int answer : {int(lwb::vbCancel), int(lwb::vbYes), int(lwb::vbNo), 0}) {
    SCOPED_TRACE(answer);
    QFile::remove(lwb::LogFilePath());
    lwb::frmItems& w = reload();
    w.mnuOptions->trigger();
    const QPointer<lwb::frmOptions> options(&lwb::Form<lwb::frmOptions>());
    ASSERT_TRUE(options->isVisible());
    options->SSTab1->setCurrentIndex(3);
    QTest::keyClick(options->txtClosing, Qt::Key_End);
    QTest::keyClicks(options->txtClosing, QStringLiteral(" typed"));
    const QString typed = options->txtClosing->text();
    if (answer) {
      lwb::DialogService::instance().queueAnswer(answer);
      w.close();
      ASSERT_EQ(lwb::DialogService::instance().shown().size(), 1);
      EXPECT_TRUE(lwb::DialogService::instance().shown()[0].text.startsWith(u"Some settings you changed are not applied yet."));
      EXPECT_EQ(lwb::DialogService::instance().shown()[0].style, lwb::vbYesNoCancel | lwb::vbQuestion);
    } else {
      w.EndWithTheSession(lwb::SessionEnd::SessionManager);
      EXPECT_TRUE(lwb::DialogService::instance().shown().isEmpty());
      EXPECT_TRUE(logText().contains(u" - Lotwise Basic closed without applying the settings changed in the settings dialog."))
          << logText().toStdString();
    }
    if (answer == lwb::vbCancel) {
      EXPECT_TRUE(w.isVisible());
      EXPECT_TRUE(State().AppDatabase);
      ASSERT_TRUE(options && options->isVisible());
      EXPECT_EQ(options->txtClosing->text(), typed);
      lwb::DialogService::instance().queueAnswer(lwb::vbNo);
      w.close();
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(State().AppDatabase);
    EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("Closing")), answer == lwb::vbYes ? typed : stored);
    saveSetting(QStringLiteral("Options"), QStringLiteral("Closing"), stored);
  }
}

// Under a desktop session manager (the X session management protocol) and a window
// manager: the session manager's request to save, then what follows.  Only the session's
// end (die) closes the program without a question and without the backup reminder.  A
// checkpoint offers no close: where the session lets the program ask, it says that the
// listing could not be saved, and the save is reported as failed.  After a checkpoint or
// a cancelled logout the window manager's close (the close box, Alt+F4, a taskbar's
// close) asks and reminds as any close does.
struct SessionCase {
  const char* name;
  const char* request;   // the session manager's request to save, as its control takes it
  bool locked;           // the database does not take the listing
  int answer;            // the seller's answer to the box at the request; 0: none shown
  bool saved;            // the program reports its save done
  const char* then;      // after the save: "die", "cancel", or nothing (a checkpoint)
};

class SessionManagerTest : public CloseTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SessionManagerTest, OnlyTheSessionsEndClosesWithoutAQuestion) {
  const SessionCase& c = GetParam();
  if (!UnderWindowManager()) return RunCurrentTestUnderWindowManager(QStringLiteral("1280x800"), Session::Managed);
  SessionControl session;
  const qint64 id = addListings(2)[0];
  setLastBackup(QDateTime::currentDateTime().addDays(-30));
  lwb::frmItems& w = reload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return FrameOnScreen(w).has_value(); }, 30000));
  w.editor->txtShortDescription->setText(QStringLiteral("Edited"));
  lwb::DialogService& dialogs = lwb::DialogService::instance();
  const bool checkpoint = QByteArray(c.request).startsWith("checkpoint");
  // The close through the window manager, once the window has answered it: a box, or gone.
  const auto closeThroughWindowManager = [&] {
    const qsizetype boxes = dialogs.shown().size();
    CloseThroughWindowManager(w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.shown().size() > boxes || !w.isVisible(); }, 30000));
  };
  {
    std::optional<DatabaseWriteLock> lock;
    if (c.locked) lock.emplace();
    if (c.answer) dialogs.queueAnswer(c.answer);
    session.send(c.request);
    if (c.answer) {
      EXPECT_EQ(session.next(), "interact");
    }
    EXPECT_EQ(session.next(), c.saved ? "save-done 1" : "save-done 0");
    ASSERT_EQ(dialogs.shown().size(), c.answer ? 1 : 0);
    if (c.answer && checkpoint) {
      EXPECT_EQ(dialogs.shown()[0].style, lwb::vbOKOnly | lwb::vbExclamation);
      EXPECT_TRUE(dialogs.shown()[0].text.endsWith(
          "\n\nThe changes to listing 1 (\"Edited\") could not be saved.  They stay in the editor as you typed them."))
          << dialogs.shown()[0].text.toStdString();
      EXPECT_FALSE(dialogs.shown()[0].text.contains("Close")) << dialogs.shown()[0].text.toStdString();
    } else if (c.answer) {
      EXPECT_TRUE(dialogs.shown()[0].text.endsWith(kUnsaved)) << dialogs.shown()[0].text.toStdString();
    }
    dialogs.clear();
    if (*c.then) session.send(c.then);
    if (QByteArray(c.then) == "die") {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 30000));
      EXPECT_EQ(session.next(), "closed");
      EXPECT_TRUE(dialogs.shown().isEmpty());
      EXPECT_FALSE(State().AppDatabase);
      const bool named = c.locked && !c.answer;
      EXPECT_EQ(logText().contains(u"The desktop session ended: Lotwise Basic closed without saving the changes to "
                                   "listing 1 (\"Edited\")."),
                named)
          << logText().toStdString();
      lock.reset();
      EXPECT_EQ(storedTitle(id), c.locked ? QStringLiteral("Listing 1") : QStringLiteral("Edited"));
      return;
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.editor->txtShortDescription->text(), QStringLiteral("Edited"));
    // The close ends the program all the same, saying that the changes could not be saved.
    if (c.locked) {
      dialogs.queueAnswer(lwb::vbOK);
      dialogs.queueAnswer(lwb::vbCancel);   // the backup reminder
      closeThroughWindowManager();
      ASSERT_EQ(dialogs.shown().size(), 2);
      EXPECT_TRUE(dialogs.shown()[0].text.endsWith("\n\nThe changes to listing 1 (\"Edited\") could not be saved."))
          << dialogs.shown()[0].text.toStdString();
      EXPECT_FALSE(w.isVisible());
      EXPECT_TRUE(logText().isEmpty()) << logText().toStdString();
      lock.reset();
      EXPECT_EQ(storedTitle(id), QStringLiteral("Listing 1"));
      return;
    }
    EXPECT_TRUE(logText().isEmpty()) << logText().toStdString();
  }
  // With the database free, the close saves the listing and reminds of the backup.
  dialogs.clear();
  dialogs.queueAnswer(lwb::vbCancel);
  closeThroughWindowManager();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(reminders().size(), 1);
  EXPECT_EQ(storedTitle(id), QStringLiteral("Edited"));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, SessionManagerTest,
    ::testing::Values(SessionCase{"ACheckpointWithNobodyToAsk", "checkpoint none", true, 0, false, ""},
                      SessionCase{"ACheckpointSaysTheListingWasNotSaved", "checkpoint any", true, lwb::vbOK, false, ""},
                      SessionCase{"ACheckpointWithTheListingSaved", "checkpoint any", false, 0, true, ""},
                      SessionCase{"ALogoutCancelledWithNobodyToAsk", "shutdown none", true, 0, true, "cancel"},
                      SessionCase{"ALogoutCancelledAfterClosedWithout", "shutdown any", true, lwb::vbYes, true, "cancel"},
                      SessionCase{"ALogoutRefusedBackToTheListing", "shutdown any", true, lwb::vbNo, false, "cancel"},
                      SessionCase{"ALogoutWithNobodyToAsk", "shutdown none", true, 0, true, "die"},
                      SessionCase{"ALogoutAskedClosedWithout", "shutdown any", true, lwb::vbYes, true, "die"},
                      SessionCase{"ALogoutWithTheListingSaved", "shutdown any", false, 0, true, "die"}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

// The session manager dies (killed, or its own crash) while the seller types a title:
// the program goes on without session management and says so in the activity log; the
// title typed is all there, and the program's own close saves it.
TEST_F(CloseTest, ASessionManagerThatDiesLeavesTheProgramRunning) {
  if (!UnderWindowManager()) return RunCurrentTestUnderWindowManager(QStringLiteral("1280x800"), Session::Managed);
  SessionControl session;
  const qint64 id = addListings(2)[0];
  lwb::frmItems& w = reload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return FrameOnScreen(w).has_value(); }, 30000));
  ASSERT_TRUE(lwb::InDesktopSession());
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.editor->txtShortDescription->setFocus();
  QTest::keyClicks(w.editor->txtShortDescription, QStringLiteral(", brass"));
  session.send("crash");
  EXPECT_TRUE(QTest::qWaitFor([] { return !lwb::InDesktopSession(); }, 30000));
  QTest::keyClicks(w.editor->txtShortDescription, QStringLiteral(" and glass"));
  settle();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.editor->txtShortDescription->text(), QStringLiteral("Listing 1, brass and glass"));
  EXPECT_TRUE(logText().contains(u" - The desktop session manager can no longer be reached (its connection was lost): "
                                 "Lotwise Basic goes on without session management."))
      << logText().toStdString();
  w.mnuExit->trigger();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(storedTitle(id), QStringLiteral("Listing 1, brass and glass"));
}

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
