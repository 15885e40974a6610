// The editor's commands in the main window: duplicating listings, the scheduler on the
// grid's toolbar, the "Shipping Costs" tab that follows the listing's shipping.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "core/forms.h"
#include "core/reminder.h"
#include "core/state.h"
#include "editor/frmscheduler.h"
#include "editor/listingeditor.h"
#include "followup/frmcleanup.h"
#include "imports/frmbwimport.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/standins.h"
#include "options/frmoptions.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "support/program_database.h"

namespace lwbtest {
namespace {

class ListingCommandsTest : public MainWindowTest {
 protected:
  int listingCount() { return lwb::State().AppDatabase->scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt(); }
};

TEST_F(ListingCommandsTest, DuplicatingCopiesTheSelectedListingsOrTheOneInTheEditor) {
  const QList<qint64> ids = addListings(5);
  lwb::frmItems& w = loadWindow();
  // The grid's selection: three listings.
  w.SSDBGridMV->clearRowSelection();
  for (int i : {1, 2, 4}) w.SSDBGridMV->selectBookmark(ids[i]);
  w.editor->txtShortDescription->setText(QStringLiteral("Edited first"));   // saved before copying
  w.mnuDupAuc->trigger();
  ASSERT_EQ(listingCount(), 8);
  EXPECT_EQ(field(ids[0], QStringLiteral("ShortDescription")), QStringLiteral("Edited first"));
  const QList<qint64> copies = {ids[4] + 1, ids[4] + 2, ids[4] + 3};
  const QStringList titles = {"Listing 2", "Listing 3", "Listing 5"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(field(copies[i], QStringLiteral("ShortDescription")), titles[i]);
  // The editor shows the last copy; the grid selects the copies.
  EXPECT_EQ(editorId(), copies[2]);
  EXPECT_EQ(w.txtTotItem->text(), QStringLiteral("8"));
  EXPECT_EQ(w.txtCurItem->text(), QStringLiteral("8"));
  EXPECT_EQ(w.SSDBGridMV->selectedBookmarks(), copies);

  // Nothing selected: the listing in the editor.
  w.SSDBGridMV->clearRowSelection();
  w.mnuDupAuc_Click();
  EXPECT_EQ(listingCount(), 9);
  EXPECT_EQ(field(copies[2] + 1, QStringLiteral("ShortDescription")), QStringLiteral("Listing 5"));
  EXPECT_EQ(editorId(), copies[2] + 1);
  EXPECT_TRUE(lwb::DialogService::instance().shown().isEmpty());
}

// A listing that cannot be saved (a price its locale cannot read) keeps the editor, with
// what the seller typed, whatever command would leave it: the command stops with the
// message Next gives, and nothing is made, deleted or read over the typed values.  (The
// program's close never stops: CloseTest.)
TEST_F(ListingCommandsTest, ACommandThatWouldLeaveAListingThatCannotBeSavedStopsWithItsMessage) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QList<qint64> ids = addListings(3);
  lwb::frmItems& w = loadWindow();
  w.SSTab1->setCurrentIndex(0);
  // A window that a command opens before it saves is closed again at once.
  QTimer closer;
  closer.callOnTimeout([] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    if (lwb::IsLoaded<lwb::frmBWImport>()) lwb::Form<lwb::frmBWImport>().hide();
    if (lwb::IsLoaded<lwb::frmCleanup>()) lwb::Form<lwb::frmCleanup>().hide();
  });
  closer.start(10);
  const struct {
    const char* command;
    std::function<void()> run;
  } cases[] = {
      {"new", [&] { w.mnuAdd->trigger(); }},
      {"duplicate", [&] { w.mnuDupAuc->trigger(); }},
      {"delete of another row",
       [&] {
         w.SSDBGridMV->clearRowSelection();
         w.SSDBGridMV->selectBookmark(ids[2]);
         w.mnuDelete->trigger();
       }},
      {"view change", [&] { w.mnuClosed->trigger(); }},
      {"find", [&] { w.mnuFind->trigger(); }},
      {"find again", [&] { w.mnuFindAgain->trigger(); }},
      {"Fleetlot import", [&] { w.mnuFileImportQL->trigger(); }},
      {"marketplace import", [&] { w.mnuFileImportKivo->trigger(); }},
      {"Batchwell import", [&] { w.mnuFileBWImport->trigger(); }},
      {"cleanup", [&] { w.mnuCleanup->trigger(); }},
  };
  auto viewTicks = [&w] {
    return QList<bool>{w.mnuOpen->isChecked(), w.mnuClosed->isChecked(), w.mnuAll->isChecked()};
  };
  const QList<bool> ticksBefore = viewTicks();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    lwb::DialogService::instance().clear();
    w.editor->txtShortDescription->setText(QStringLiteral("Edited"));
    w.editor->txtSnapbuyPrice->setText(QStringLiteral("12.50"));
    c.run();
    settle();
    QStringList errors;
    for (const lwb::ShownDialog& shown : lwb::DialogService::instance().shown())
      if (shown.title == u"Error") errors << shown.text;
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    const QString error = errors.value(0);
    EXPECT_TRUE(error.startsWith(u"Error #  3464 ")) << error.toStdString();
    EXPECT_TRUE(error.contains(u"Snapbuy: \"12.50\" is not an amount.")) << error.toStdString();
    EXPECT_TRUE(error.contains(u"  The listing was not saved.")) << error.toStdString();
    EXPECT_EQ(editorId(), ids[0]);
    EXPECT_EQ(w.editor->txtShortDescription->text(), QStringLiteral("Edited"));
    EXPECT_EQ(w.editor->txtSnapbuyPrice->text(), QStringLiteral("12.50"));
    EXPECT_EQ(field(ids[0], QStringLiteral("ShortDescription")), QStringLiteral("Listing 1"));
    EXPECT_EQ(listingCount(), 3);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(lwb::State().AppDatabase);
    // The view menu's ticks stay on the view shown.
    EXPECT_EQ(viewTicks(), ticksBefore);
  }
}

// A database that does not take a new listing (a read-only database file): New says so
// and makes nothing, and the editor keeps the listing it shows, with nothing of a new
// listing's defaults over it.
TEST_F(ListingCommandsTest, ANewListingTheDatabaseRefusesIsToldAndTheEditorKeepsItsListing) {
  const QList<qint64> ids = addListings(2);
  lwb::frmItems& w = loadWindow();
  w.SSTab1->setCurrentIndex(1);
  const QString title = w.editor->txtShortDescription->text();
  lwb::DialogService::instance().clear();
  {
    const ReadOnlyDatabase readOnly;
    w.mnuAdd->trigger();
    settle();
  }
  const QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].title, QStringLiteral("Error"));
  EXPECT_TRUE(shown[0].text.startsWith(u"Error #  3043 was generated by Database\n")) << shown[0].text.toStdString();
  EXPECT_TRUE(shown[0].text.endsWith(u"\n\nThe new listing could not be added.")) << shown[0].text.toStdString();
  EXPECT_EQ(listingCount(), 2);
  EXPECT_EQ(editorId(), ids[0]);
  EXPECT_EQ(w.editor->txtShortDescription->text(), title);
  // Nothing was typed over the listing: a save changes none of its fields.
  const auto row = [&] {
    return lwb::State().AppDatabase->query(QStringLiteral("SELECT * FROM Items WHERE ID = ?"), {ids[0]});
  };
  const QList<QVariantList> before = row();
  w.SaveRecord();
  EXPECT_EQ(row(), before);
}

// New makes a listing whole or not at all.  A default the listing cannot take (a packaging
// fee stored in sl_SI's form of -1.25) is left out and named, the listing is made with the
// others as stored, and the table holds the listings it held and the new one.  Should the
// database refuse the new listing all the same, the seller is told, its row goes and the
// editor shows the listing it showed before.
TEST_F(ListingCommandsTest, ANewListingIsMadeWholeOrNotAtAll) {
  const QList<qint64> ids = addListings(2);
  saveSetting(QStringLiteral("Options"), QStringLiteral("HandlingFee"), QStringLiteral("\u22121,25"));
  saveSetting(QStringLiteral("Options"), QStringLiteral("DefShipCost"), QStringLiteral("0.125"));
  lwb::frmItems& w = loadWindow();
  const auto rows = [] {
    QStringList found;
    for (const QVariantList& row : lwb::State().AppDatabase->query(
             QStringLiteral("SELECT ID, ShortDescription, ShippingCost, HandlingFee FROM Items ORDER BY ID")))
      found << QStringLiteral("%1 %2 %3 %4").arg(row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString());
    return found;
  };
  lwb::DialogService::instance().clear();
  w.mnuAdd->trigger();
  settle();
  const qint64 made = editorId();
  const QStringList whole{QStringLiteral("%1 Listing 1  0").arg(ids[0]), QStringLiteral("%1 Listing 2  0").arg(ids[1]),
                          QStringLiteral("%1 Untitled listing - 3 0.125 0").arg(made)};
  EXPECT_EQ(rows(), whole);
  QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].title, QStringLiteral("Defaults Left Out"));
  EXPECT_TRUE(shown[0].text.contains(u"The setting Options/HandlingFee: \"-1.25\" is a negative amount")) << shown[0].text.toStdString();
  EXPECT_TRUE(shown[0].text.contains(u"on the \"Shipping Defaults\" tab of the Options window")) << shown[0].text.toStdString();

  lwb::State().AppDatabase->execute(QStringLiteral(
      "CREATE TRIGGER refuseNew BEFORE UPDATE OF ShortDescription ON Items WHEN NEW.ShortDescription LIKE 'Untitled%' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  lwb::DialogService::instance().clear();
  w.mnuAdd->trigger();
  settle();
  EXPECT_EQ(rows(), whole);
  EXPECT_EQ(editorId(), made);
  shown = lwb::DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 2);   // the default left out, and the refusal
  EXPECT_TRUE(shown[1].text.contains(u"refused")) << shown[1].text.toStdString();
  EXPECT_TRUE(shown[1].text.endsWith(u"The new listing could not be saved, and was not made.")) << shown[1].text.toStdString();
}

// The grid's page is not shown over a listing that cannot be saved: a click on another
// row there would read that row over what the seller typed.  Once the listing can be
// saved, the grid's page opens with it stored.
TEST_F(ListingCommandsTest, TheGridsPageWaitsForAListingThatCanBeSaved) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QList<qint64> ids = addListings(2);
  lwb::frmItems& w = loadWindow();
  w.SSTab1->setCurrentIndex(1);
  settle();
  lwb::DialogService::instance().clear();
  w.editor->txtShortDescription->setText(QStringLiteral("Edited"));
  w.editor->txtSnapbuyPrice->setText(QStringLiteral("12.50"));
  w.SSTab1->setCurrentIndex(0);
  settle();
  ASSERT_EQ(lwb::DialogService::instance().shown().size(), 1);
  EXPECT_TRUE(lwb::DialogService::instance().shown()[0].text.contains(u"\"12.50\" is not an amount."));
  EXPECT_EQ(w.SSTab1->currentIndex(), 1);
  EXPECT_EQ(w.editor->txtShortDescription->text(), QStringLiteral("Edited"));

  w.editor->txtSnapbuyPrice->setText(QStringLiteral("12,50"));
  w.SSTab1->setCurrentIndex(0);
  settle();
  EXPECT_EQ(w.SSTab1->currentIndex(), 0);
  EXPECT_EQ(field(ids[0], QStringLiteral("ShortDescription")), QStringLiteral("Edited"));
  EXPECT_EQ(lwb::DialogService::instance().shown().size(), 1);
}

TEST_F(ListingCommandsTest, TheSchedulerSetsTheStartOfTheSelectedListings) {
  const QList<qint64> ids = addListings(3);
  lwb::frmItems& w = loadWindow();
  QAction* scheduler = w.Toolbar3Button(QStringLiteral("Scheduler"));

  // Nothing selected: the seller is told to choose listings first.
  w.SSDBGridMV->clearRowSelection();
  scheduler->trigger();
  ASSERT_EQ(lwb::DialogService::instance().shown().size(), 1);
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmScheduler>());

  const QDateTime start(QDate::currentDate().addDays(2), QTime(20, 0));
  w.SSDBGridMV->selectBookmark(ids[0]);
  w.SSDBGridMV->selectBookmark(ids[2]);
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {
      lwb::frmScheduler& s = lwb::Form<lwb::frmScheduler>();
      EXPECT_EQ(s.Listings, (QList<qint64>{ids[0], ids[2]}));
      s.dtpStartTime->setDateTime(start);
      s.cmdSet->click();
    });
    lwb::Form<lwb::frmReminder>().cmdOK->click();
  });
  scheduler->trigger();
  EXPECT_EQ(field(ids[0], QStringLiteral("ScheduleDate")).toDateTime(), start);
  EXPECT_TRUE(field(ids[1], QStringLiteral("ScheduleDate")).isNull());
  EXPECT_EQ(field(ids[2], QStringLiteral("ScheduleDate")).toDateTime(), start);
  // The editor shows the listing's new start.
  EXPECT_EQ(w.editor->txtScheduleDate->text(), start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  EXPECT_FALSE(lwb::StandInRequests().contains(QStringLiteral("Toolbar3_ButtonClick(Scheduler)")));
}

TEST_F(ListingCommandsTest, TheShippingCostsTabFollowsTheListingsShipping) {
  const qint64 calculated = addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Calculated")},
                                        {QStringLiteral("PayCondition"), true},
                                        {QStringLiteral("FlatRate"), false}});
  const qint64 flat = addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Flat")},
                                  {QStringLiteral("PayCondition"), true},
                                  {QStringLiteral("FlatRate"), true},
                                  {QStringLiteral("MinBid"), 1.005}});
  lwb::frmItems& w = loadWindow();
  EXPECT_TRUE(w.SSTab1->isTabVisible(4));
  // "View Calculated Rate Information" turns to the tab.
  w.SSTab1->setCurrentIndex(1);
  w.editor->cmdCalcRate->click();
  EXPECT_EQ(w.SSTab1->currentIndex(), 4);
  w.editor->txtWeightLbs->setText(QStringLiteral("3"));
  // Moving on from that tab to a flat-rate listing hides it; the move saves the listing it
  // leaves and nothing of the one it reads while the tab goes.
  w.mnuNext_Click();
  EXPECT_EQ(editorId(), flat);
  EXPECT_FALSE(w.SSTab1->isTabVisible(4));
  EXPECT_EQ(field(calculated, QStringLiteral("WeightLbs")), 3);
  EXPECT_EQ(field(flat, QStringLiteral("ShortDescription")), QStringLiteral("Flat"));
  EXPECT_EQ(field(flat, QStringLiteral("MinBid")), 1.005);   // not the "1.00" the box shows
  // The seller picks the calculated rate: the tab comes back.
  w.editor->optProvideNow->click();
  EXPECT_TRUE(w.SSTab1->isTabVisible(4));
  EXPECT_TRUE(lwb::DialogService::instance().shown().isEmpty());
}

TEST_F(ListingCommandsTest, TheStartChecksTheCarrierOfTheListingShown) {
  addListing({{QStringLiteral("ShippingMethod"), 7}, {QStringLiteral("WeightLbs"), 71}, {QStringLiteral("PackageSize"), 4}});
  loadWindow();
  const auto& shown = lwb::DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].title, QStringLiteral("Invalid Weight"));
}

TEST_F(ListingCommandsTest, EditorWindowsOfOtherPartsAreRecordedAsStandIns) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  w.editor->cmdDeposit->click();
  EXPECT_TRUE(lwb::StandInRequests().contains(QStringLiteral("cmdDeposit_Click")));
  // The zip-code button opens the settings dialog on its shipping page, for the editor.
  w.editor->Command1->click();
  ASSERT_TRUE(lwb::IsLoaded<lwb::frmOptions>());
  lwb::frmOptions& options = lwb::Form<lwb::frmOptions>();
  EXPECT_TRUE(options.isVisible());
  EXPECT_EQ(options.strCaller, QStringLiteral("ZipEdit"));
  EXPECT_EQ(options.SSTab1->currentIndex(), 16);
}

}  // namespace
}  // namespace lwbtest
