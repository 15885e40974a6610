// Start-up, the three views and the re-sort.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "core/state.h"
#include "editor/listingeditor.h"
#include "followup/frmcleanup.h"
#include "mainwindow/listings.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/mainwindow_fixture.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace lwbtest {
namespace {

using lwb::State;

class ViewsTest : public MainWindowTest {
 protected:
  // Open listings 1, 2, 4 and archived listings 3, 5 (IDs in that order).
  QList<qint64> addOpenAndArchived() {
    QList<qint64> ids;
    for (int i = 1; i <= 5; ++i)
      ids << addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Listing %1").arg(i)},
                         {QStringLiteral("Active"), i == 3 || i == 5 ? 0 : -1}});
    return ids;
  }
  bool shown(const QString& message) {
    for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown())
      if (d.text == message) return true;
    return false;
  }
};

TEST_F(ViewsTest, StartShowsTheSavedViewWithCaptionCountsAndFirstListing) {
  const QList<qint64> ids = addOpenAndArchived();
  saveSetting(QStringLiteral("States"), QStringLiteral("ItemsViewed"), QStringLiteral("Open"));
  lwb::frmItems& w = loadWindow();
  // The texts are applied after the view, so the caption has no view suffix.
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Kivo Lotwise Basic"));
  EXPECT_TRUE(w.mnuOpen->isChecked());
  EXPECT_FALSE(w.mnuAll->isChecked());
  EXPECT_EQ(gridKeys(), (QList<qint64>{ids[0], ids[1], ids[3]}));
  EXPECT_EQ(w.txtTotItem->text(), QStringLiteral("3"));
  EXPECT_EQ(w.txtCurItem->text(), QStringLiteral("1"));
  EXPECT_EQ(editorId(), ids[0]);
  EXPECT_EQ(w.SSDBGridMV->currentBookmark(), ids[0]);
}

TEST_F(ViewsTest, EachViewSetsItsQueryCaptionCheckMarkCountsAndSetting) {
  const QList<qint64> ids = addOpenAndArchived();
  lwb::frmItems& w = loadWindow();
  struct Case {
    void (lwb::frmItems::*command)();
    QAction* lwb::frmItems::*item;
    QString caption, stored;
    QList<qint64> rows;
  } cases[] = {
      {&lwb::frmItems::mnuClosed_Click, &lwb::frmItems::mnuClosed, "Viewing all Archived Listings...", "Closed",
       {ids[2], ids[4]}},
      {&lwb::frmItems::mnuOpen_Click, &lwb::frmItems::mnuOpen, "Viewing all Current Listings...", "Open",
       {ids[0], ids[1], ids[3]}},
      {&lwb::frmItems::mnuAll_Click, &lwb::frmItems::mnuAll, "Viewing All Listings...", "All", ids},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    // A listing in the middle is current before the switch.
    w.mnuLast_Click();
    (w.*c.command)();
    settle();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kivo Lotwise Basic - ") + c.caption);
    for (QAction* view : {w.mnuOpen, w.mnuClosed, w.mnuAll}) EXPECT_EQ(view->isChecked(), view == w.*c.item);
    EXPECT_EQ(gridKeys(), c.rows);
    EXPECT_EQ(w.txtTotItem->text(), QString::number(c.rows.size()));
    EXPECT_EQ(w.txtCurItem->text(), QStringLiteral("1"));
    EXPECT_EQ(editorId(), c.rows.first());
    EXPECT_EQ(w.SSDBGridMV->currentBookmark(), c.rows.first());
    EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("ItemsViewed")), c.stored);
    EXPECT_TRUE(State().ViewSql.contains(QStringLiteral("ORDER BY ID")));
  }
}

TEST_F(ViewsTest, EveryViewSavesTheEditorFirst) {
  const QList<qint64> ids = addOpenAndArchived();
  lwb::frmItems& w = loadWindow();
  struct Case {
    void (lwb::frmItems::*command)();
    qint64 edited;
  } cases[] = {
      {&lwb::frmItems::mnuClosed_Click, ids[0]},   // from all listings, on the first
      {&lwb::frmItems::mnuAll_Click, ids[2]},      // from the closed view
      {&lwb::frmItems::mnuOpen_Click, ids[0]},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(editorId(), c.edited);
    const QString typed = QStringLiteral("Typed before view %1").arg(c.edited);
    w.editor->txtShortDescription->setText(typed);
    (w.*c.command)();
    EXPECT_EQ(field(c.edited, QStringLiteral("ShortDescription")), typed);
  }
  // The shortcut of all listings (Ctrl+F1) runs the same command.
  w.mnuClosed_Click();
  w.editor->txtShortDescription->setText(QStringLiteral("Typed before the shortcut"));
  w.mnuAll->trigger();
  EXPECT_EQ(field(ids[2], QStringLiteral("ShortDescription")), QStringLiteral("Typed before the shortcut"));
}

// A view whose query the table cannot answer is given up for all listings; another
// failure is reported and ends the command.
TEST_F(ViewsTest, AViewThatCannotBeOpenedIsGivenUpOrReported) {
  const QList<qint64> ids = addOpenAndArchived();
  lwb::frmItems& w = loadWindow();
  const QString givenUp = QStringLiteral(
      "The requested view would result in a selection of no records.  The view request is being aborted, and All "
      "listings will be shown.");
  struct Case {
    void (lwb::frmItems::*command)();
    const char* query;   // what the failing statement holds
    lwb::DbErrorKind kind;
    QString text, title;
    int style;
  } cases[] = {
      {&lwb::frmItems::mnuOpen_Click, "Active <> 0", lwb::DbErrorKind::Syntax, givenUp, "Aborting View Request",
       lwb::vbInformation},
      {&lwb::frmItems::mnuClosed_Click, "Active = 0", lwb::DbErrorKind::TableNotFound, givenUp,
       "Aborting View Request", lwb::vbInformation},
      {&lwb::frmItems::mnuClosed_Click, "Active = 0", lwb::DbErrorKind::DiskError,
       "Error #  3043 was generated by Database\nDisk error (injected).", "Error", lwb::vbOKOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString() + " " + c.query);
    w.mnuAll_Click();
    lwb::DialogService::instance().clear();
    const QString query = QString::fromLatin1(c.query);
    lwb::Database::setFaultHook([&](const QString& sql) -> std::optional<lwb::DbError> {
      if (!sql.contains(query)) return std::nullopt;
      return lwb::DbError(c.kind, QStringLiteral("Disk error (injected)."));
    });
    (w.*c.command)();
    lwb::Database::setFaultHook({});
    settle();
    const auto& shownDialogs = lwb::DialogService::instance().shown();
    ASSERT_EQ(shownDialogs.size(), 1);
    EXPECT_EQ(shownDialogs[0].text, c.text);
    EXPECT_EQ(shownDialogs[0].title, c.title);
    EXPECT_EQ(shownDialogs[0].style, c.style);
    // All listings stay shown, or are shown again.
    EXPECT_EQ(gridKeys(), ids);
    if (c.title == u"Aborting View Request") {
      EXPECT_TRUE(w.mnuAll->isChecked());
      EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("ItemsViewed")), QStringLiteral("All"));
    }
  }
}

TEST_F(ViewsTest, AnEmptyClosedViewFallsBackToAllListingsWithItsMessage) {
  const QList<qint64> ids = addListings(2);
  State().AppDatabase->execute(QStringLiteral("UPDATE Items SET Active = -1"));
  lwb::frmItems& w = loadWindow();
  w.mnuClosed_Click();
  EXPECT_EQ(w.txtTotItem->text(), QStringLiteral("0"));
  EXPECT_EQ(w.txtCurItem->text(), QStringLiteral("0"));
  settle();
  EXPECT_TRUE(shown(QStringLiteral("You requested a view that contained 0 records.  All listings will now be shown.")));
  EXPECT_TRUE(w.mnuAll->isChecked());
  EXPECT_EQ(gridKeys(), ids);
  EXPECT_EQ(w.txtTotItem->text(), QStringLiteral("2"));
  EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("ItemsViewed")), QStringLiteral("All"));
  // Nothing was created.
  EXPECT_EQ(State().AppDatabase->scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt(), 2);
}

TEST_F(ViewsTest, AnEmptyTableGetsExactlyOneNewListing) {
  lwb::frmItems& w = loadWindow();
  EXPECT_EQ(State().AppDatabase->scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt(), 1);
  EXPECT_EQ(w.txtTotItem->text(), QStringLiteral("1"));
  EXPECT_EQ(w.txtCurItem->text(), QStringLiteral("1"));
  EXPECT_EQ(gridKeys().size(), 1);
  EXPECT_EQ(w.editor->txtShortDescription->text(), QStringLiteral("Untitled listing - 1"));
  EXPECT_EQ(field(gridKeys().first(), QStringLiteral("ShortDescription")), QStringLiteral("Untitled listing - 1"));
  // The seller's default placement (none set: "Bottom"), so the start-up correction of
  // listings without one leaves it alone.
  EXPECT_EQ(field(gridKeys().first(), QStringLiteral("ImageLocation")).toString(), QStringLiteral("Bottom"));
  EXPECT_TRUE(lwb::DialogService::instance().shown().isEmpty());
}

// A sort caption the list does not offer sorts by ID and stays stored as it is.
TEST_F(ViewsTest, UnknownSavedViewOpensNoViewAndSavedSortCaptionFallsBackToId) {
  addListings(3);
  saveSetting(QStringLiteral("States"), QStringLiteral("ItemsViewed"), QStringLiteral("open"));
  saveSetting(QStringLiteral("Options"), QStringLiteral("SortOrder"), QStringLiteral("No Such Column"));
  saveSetting(QStringLiteral("Options"), QStringLiteral("SortAscDes"), QStringLiteral("False"));
  lwb::frmItems& w = loadWindow();
  EXPECT_TRUE(w.mnuAll->isChecked());   // as designed: no view ran
  EXPECT_EQ(w.cmbSortOrder->currentText(), QStringLiteral("ID"));
  EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("SortOrder")), QStringLiteral("No Such Column"));
  EXPECT_FALSE(w.ctPushAscDes->isChecked());
  EXPECT_EQ(State().ViewSql, QStringLiteral("SELECT * FROM ITEMS ORDER BY ID  DESC;"));
  // Descending: the window opens on the highest ID, the first row of the grid.
  EXPECT_EQ(editorId(), gridKeys().first());
  EXPECT_GT(gridKeys().first(), Last(gridKeys()));
}

TEST_F(ViewsTest, ReSortBuildsTheQueryFromTheStoredViewTheEntryAndTheDirection) {
  addListings(2);
  lwb::frmItems& w = loadWindow();
  struct Case {
    QString view, entry;
    bool ascending;
    QString sql;
  } cases[] = {
      {"Closed", "Buyer Name", false, "SELECT * FROM ITEMS WHERE Active = 0 ORDER BY BuyerName  DESC;"},
      {"Open", "Date Auction Ends", true, "SELECT * FROM ITEMS WHERE Active <> 0 ORDER BY DateAuctionEnds  ASC;"},
      {"All", "Group", true, "SELECT * FROM ITEMS ORDER BY [Group]  ASC;"},
      {"anything", "Kivo Listing #", false, "SELECT * FROM ITEMS ORDER BY KivoID  DESC;"},
  };
  for (const Case& c : cases) {
    saveSetting(QStringLiteral("States"), QStringLiteral("ItemsViewed"), c.view);
    w.cmbSortOrder->setCurrentIndex(w.cmbSortOrder->findText(c.entry));
    w.ctPushAscDes->setChecked(c.ascending);
    w.cmdSort_Click();
    EXPECT_EQ(State().ViewSql, c.sql);
    // The database takes the query.
    EXPECT_NO_THROW(State().AppDatabase->openRecordset(State().ViewSql));
  }
}

// A sorted view reads its order from an index, whatever entry of the sort box is chosen:
// the database never sorts the whole table for it.
TEST_F(ViewsTest, EverySortEntryIsReadInOrderFromAnIndex) {
  lwb::frmItems& w = loadWindow();
  w.ctPushAscDes->setChecked(true);
  for (int i = 0; i < w.cmbSortOrder->count(); ++i) {
    w.cmbSortOrder->setCurrentIndex(i);
    w.cmdSort_Click();
    const QString sql = State().ViewSql;
    const QString field = sql.section(QStringLiteral("ORDER BY "), 1).section(u' ', 0, 0);
    QStringList plan;
    for (const QVariantList& row :
         State().AppDatabase->query(QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM Items ORDER BY %1, rowid").arg(field)))
      plan << Last(row).toString();
    EXPECT_FALSE(plan.join(u'\n').contains(QStringLiteral("TEMP B-TREE"))) << sql.toStdString() << ": " << plan.join(u'\n').toStdString();
  }
}

TEST_F(ViewsTest, ChoosingAnEntryOrDirectionOnlyRecordsIt) {
  addListings(2);
  lwb::frmItems& w = loadWindow();
  const QString sql = State().ViewSql;
  w.cmbSortOrder->setCurrentIndex(w.cmbSortOrder->findText(QStringLiteral("Title")));
  emit w.cmbSortOrder->activated(w.cmbSortOrder->currentIndex());
  w.ctPushAscDes->click();
  EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("SortOrder")), QStringLiteral("Title"));
  EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("SortAscDes")), QStringLiteral("False"));
  EXPECT_EQ(State().ViewSql, sql);
}

TEST_F(ViewsTest, SortListHasNoReserveEntryOnSitesWithoutReservePrices) {
  addListings(1);
  State().AllowReservePrice = false;
  lwb::frmItems& w = loadWindow();
  EXPECT_EQ(w.cmbSortOrder->count(), 48);
  EXPECT_EQ(w.cmbSortOrder->findText(QStringLiteral("Reserve")), -1);
}

// Sorting by a field both ways keeps the editor and the grid on the same listing, in
// its new place, and orders the rows by the field.
TEST_F(ViewsTest, SortByFieldsBothWaysComesBackToTheSameListing) {
  const QVariantList titles{"pear", "Apple", "cherry", QVariant(), "banana"};
  const QVariantList ends{"2024-03-05 10:00:00", "2023-12-31 23:59:59", QVariant(), "2024-01-15 08:00:00",
                          "2024-03-05 09:00:00"};
  const QVariantList minBids{10.5, 2.0, 100.0, 9.99, 0.5};
  const QVariantList groups{"b", "a", "c", "a", QVariant()};
  QList<qint64> ids;
  for (int i = 0; i < 5; ++i)
    ids << addListing({{"ShortDescription", titles[i]},
                       {"DateAuctionEnds", ends[i]},
                       {"MinBid", minBids[i]},
                       {"Group", groups[i]},
                       {"Active", i == 2 ? 0 : -1}});
  lwb::frmItems& w = loadWindow();
  struct Case {
    QString entry;
    QList<int> ascending, descending;   // positions in ids, in the expected order
  } cases[] = {
      {"Title", {3, 1, 4, 2, 0}, {0, 2, 4, 1, 3}},               // Null first; letters without regard to case
      {"Date Auction Ends", {2, 1, 3, 4, 0}, {0, 4, 3, 1, 2}},   // by date and time
      {"Min Bid", {4, 1, 3, 0, 2}, {2, 0, 3, 1, 4}},             // by amount, not as text
      {"Group", {4, 1, 3, 0, 2}, {2, 0, 1, 3, 4}},               // ties in ID order
      {"Active?", {0, 1, 3, 4, 2}, {2, 0, 1, 3, 4}},             // true is -1
  };
  for (const Case& c : cases) {
    for (bool ascending : {true, false}) {
      SCOPED_TRACE((c.entry + (ascending ? " up" : " down")).toStdString());
      // Make the third listing of the current order current, through the grid.
      const qint64 current = gridKeys().at(2);
      w.SSDBGridMV->setCurrentBookmark(current);
      w.SSDBGridMV_SelectionChange();
      ASSERT_EQ(editorId(), current);
      w.cmbSortOrder->setCurrentIndex(w.cmbSortOrder->findText(c.entry));
      w.ctPushAscDes->setChecked(ascending);
      w.cmdSort_Click();
      QList<qint64> expected;
      for (int p : ascending ? c.ascending : c.descending) expected << ids[p];
      EXPECT_EQ(gridKeys(), expected);
      EXPECT_EQ(editorId(), current);
      EXPECT_EQ(w.SSDBGridMV->currentBookmark(), current);
      EXPECT_EQ(w.SSDBGridMV->selectedBookmarks(), QList<qint64>{current});
      EXPECT_EQ(lwb::CurrentListing(*State().ViewRecordset), current);
      EXPECT_EQ(w.txtCurItem->text(), QString::number(expected.indexOf(current) + 1));
    }
  }
}

// The count and position boxes follow the rows of the view after every command that
// reads it again: the last of the current listings archived by the cleanup, or by its
// status and then a re-sort, leaves the view, and the editor shows its first listing.
TEST_F(ViewsTest, TheCountsFollowTheViewWhenAListingLeavesIt) {
  const QList<qint64> ids = addListings(4);
  saveSetting(QStringLiteral("States"), QStringLiteral("ItemsViewed"), QStringLiteral("Open"));
  lwb::frmItems& w = loadWindow();
  // The cleanup dialog, answered with archiving only.
  QTimer cleanup;
  cleanup.callOnTimeout([] {
    if (!lwb::IsLoaded<lwb::frmCleanup>() || !lwb::Form<lwb::frmCleanup>().isVisible()) return;
    lwb::frmCleanup& dialog = lwb::Form<lwb::frmCleanup>();
    for (QCheckBox* box : {dialog.chkEraseHDImgs, dialog.chkEraseWebImgs, dialog.chkLeaveFeedback}) box->setChecked(false);
    dialog.chkArchive->setChecked(true);
    dialog.cmdOK->click();
  });
  cleanup.start(10);
  const struct {
    const char* command;
    std::function<void()> archive;
  } cases[] = {
      {"Edit > Cleanup, archiving", [&w] { w.mnuCleanup->trigger(); }},
      {"the status Archived, then Sort",
       [&w] {
         w.SSTab1->setCurrentIndex(1);
         w.editor->cboStatus->setCurrentIndex(1);
         w.SSTab1->setCurrentIndex(0);   // leaving the page saves the listing
         w.cmdSort->click();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    State().AppDatabase->execute(QStringLiteral("UPDATE Items SET Active = -1"));
    w.mnuOpen->trigger();
    w.mnuLast->trigger();
    ASSERT_EQ(editorId(), ids[3]);
    ASSERT_EQ(w.txtCurItem->text(), QStringLiteral("4"));
    c.archive();
    settle();
    EXPECT_FALSE(field(ids[3], QStringLiteral("Active")).toBool());
    EXPECT_EQ(gridKeys(), ids.mid(0, 3));
    EXPECT_EQ(editorId(), ids[0]);
    EXPECT_EQ(w.txtCurItem->text(), QStringLiteral("1"));
    EXPECT_EQ(w.txtTotItem->text(), QStringLiteral("3"));
    EXPECT_TRUE(w.mnuNext->isEnabled());
    EXPECT_FALSE(w.mnuPrevious->isEnabled());
    // First then Last (F5, F8) move within the three.
    w.mnuFirst->trigger();
    w.mnuLast->trigger();
    EXPECT_EQ(w.txtCurItem->text(), QStringLiteral("3"));
    EXPECT_EQ(editorId(), ids[2]);
  }
}

}  // namespace
}  // namespace lwbtest
