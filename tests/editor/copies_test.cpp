// Copies of listings and the scheduler of start times.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/forms.h"
#include "core/reminder.h"
#include "core/state.h"
#include "editor/frmscheduler.h"
#include "editor/listingcopies.h"
#include "editor_fixture.h"
#include "platform/db.h"
#include "platform/settings.h"

namespace lwbtest {
namespace {

using lwb::State;

// Supplies a listing whose sale columns are filled in, and a reader for whole rows, so that a copy
// can be compared with its original column by column.
class CopiesTest : public EditorFixture {
 protected:
  // The fault hook captures a local counter of the test body by reference, and that counter is
  // gone by now. It is removed before the base teardown so that nothing done there can call it.
  void TearDown() override {
    lwb::Database::setFaultHook({});
    EditorFixture::TearDown();
  }
  // A listing that ran on the marketplace and was sold, with item specifics and catalogue
  // data.
  qint64 addSoldListing(const QString& title) {
    // The values differ from what a copy should hold, for instance status 70 against 10 and last
    // price 40 against 0, so a column that is not reset shows up. Each listing made here has the
    // same UUID.
    return addListing({{QStringLiteral("ShortDescription"), title},
                       {QStringLiteral("Description"), QStringLiteral("Described")},
                       {QStringLiteral("MinBid"), 2.5},
                       {QStringLiteral("ListingType"), 9},
                       {QStringLiteral("Active"), false},
                       {QStringLiteral("ScheduleDate"), QStringLiteral("2025-05-01 08:00:00")},
                       {QStringLiteral("XMLBlob"), QStringLiteral("<SelectedAttributes><A/></SelectedAttributes>")},
                       {QStringLiteral("XMLData"), QStringLiteral("<HVSW><ProdID>12</ProdID></HVSW>")},
                       {QStringLiteral("StockPhoto"), true},
                       {QStringLiteral("PreWrittenSummary"), true},
                       {QStringLiteral("Aux1Text20"), QStringLiteral("Mustang")},
                       {QStringLiteral("Picture4Path"), QStringLiteral("/p/four.jpg")},
                       {QStringLiteral("Picture1IPIXPath"), QStringLiteral("https://pics.example/1")},
                       {QStringLiteral("UUID"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF")},
                       {QStringLiteral("KivoID"), QStringLiteral("3000000001")},
                       {QStringLiteral("DateAuctionStarted"), QStringLiteral("2025-05-01 08:00:00")},
                       {QStringLiteral("DateAuctionEnds"), QStringLiteral("2025-05-08 08:00:00")},
                       {QStringLiteral("LastChecked"), QStringLiteral("2025-05-08 09:00:00")},
                       {QStringLiteral("CurrentBidder"), QStringLiteral("winner1")},
                       {QStringLiteral("LastPrice"), 40.0},
                       {QStringLiteral("SalePrice"), 40.0},
                       {QStringLiteral("BuyerEmail"), QStringLiteral("winner@buyer.example")},
                       {QStringLiteral("BuyerName"), QStringLiteral("W. Inner")},
                       {QStringLiteral("DatePaymentRecd"), QStringLiteral("2025-05-09 10:00:00")},
                       {QStringLiteral("TrackingNumber"), QStringLiteral("1Z999")},
                       {QStringLiteral("TransNotes"), QStringLiteral("Paid")},
                       {QStringLiteral("FeedbackReceived"), 1},
                       {QStringLiteral("TransactionID"), QStringLiteral("T1")},
                       {QStringLiteral("KPStatusID"), 70}});
  }
  // Columns are found at run time, so a column added to the table takes part in the comparison
  // without a change here.
  QVariantHash row(qint64 id) {
    const auto rs = State().AppDatabase->openRecordset(QStringLiteral("SELECT * FROM Items WHERE ID = ?"), {id});
    QVariantHash values;
    const QStringList names = rs->fieldNames();
    for (int i = 0; i < names.size(); ++i) values.insert(names[i], rs->value(i));
    return values;
  }
};

TEST_F(CopiesTest, ACopyIsTheSameListingNewAndUnsent) {
  const QList<qint64> originals = {addSoldListing("First"), addSoldListing("Second"), addSoldListing("Third")};
  // The ids are out of order, with an unknown one in the middle. Copies come back in the order
  // asked for and the unknown id leaves no gap, so positions in the result need not match
  // positions in the request.
  const QList<qint64> copies = lwb::DuplicateListings({originals[2], originals[0], 99999, originals[1]});
  ASSERT_EQ(copies.size(), 3);   // no listing 99999: no copy
  // A listing added without values of its own shows what the marketplace columns hold in an unsent
  // listing; copies are measured against it.
  const qint64 newRow = addListing();
  const QVariantHash fresh = row(newRow);
  const QStringList marketplace = lwb::MarketplaceColumns();
  const QList<qint64> order = {originals[2], originals[0], originals[1]};
  QStringList uuids;
  for (int i = 0; i < 3; ++i) {
    const QVariantHash original = row(order[i]);
    const QVariantHash copy = row(copies[i]);
    EXPECT_GT(copies[i], order[i]);
    // A column that is neither named below nor in MarketplaceColumns must be carried over
    // unchanged, so a new sale column has to join that list.
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
      const QString& column = it.key();
      if (column == u"ID") continue;
      // Columns with a fixed expected value are tested ahead of the marketplace list, so the
      // stated value decides even if the list names them too.
      if (column == u"KivoID") EXPECT_EQ(copy[column], QString());
      else if (column == u"LastPrice") EXPECT_EQ(copy[column], 0.0);
      else if (column == u"Active") EXPECT_EQ(copy[column], true);
      else if (column == u"KPStatusID") EXPECT_EQ(copy[column], 10);
      else if (column == u"UUID") uuids << copy[column].toString();
      else if (marketplace.contains(column)) EXPECT_EQ(copy[column], fresh[column]) << column.toStdString();
      else EXPECT_EQ(copy[column], it.value()) << column.toStdString();
    }
    // These checks do not rely on MarketplaceColumns. If XMLData were listed there by mistake, the
    // loop would accept its loss but this part would fail.
    EXPECT_EQ(copy[QStringLiteral("ShortDescription")], original[QStringLiteral("ShortDescription")]);
    EXPECT_EQ(copy[QStringLiteral("XMLData")], QStringLiteral("<HVSW><ProdID>12</ProdID></HVSW>"));
    EXPECT_TRUE(copy[QStringLiteral("CurrentBidder")].isNull());
    EXPECT_TRUE(copy[QStringLiteral("DateAuctionEnds")].isNull());
  }
  // Three copies plus the UUID shared by the originals make four entries; four left after removing
  // duplicates means each copy got its own.
  uuids << QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
  uuids.removeDuplicates();
  EXPECT_EQ(uuids.size(), 4);
  for (const QString& uuid : uuids) EXPECT_EQ(uuid.size(), 32);
}

// The fault strikes the second write, when the first has already succeeded, so the checks show
// that the first one is undone.
TEST_F(CopiesTest, AFailedCopyOrScheduleChangesNothing) {
  const qint64 a = addSoldListing("A"), b = addSoldListing("B");
  int statements = 0;
  lwb::Database::setFaultHook([&](const QString& sql) -> std::optional<lwb::DbError> {
    // The counter moves only when the text matches, so other statements do not shift it. The match
    // needs these exact openings: if the SQL is reworded, no fault fires and the expected throw is
    // missed.
    if ((sql.startsWith(u"INSERT INTO Items") || sql.startsWith(u"UPDATE Items SET ScheduleDate")) && ++statements == 2)
      return lwb::DbError(lwb::DbErrorKind::DiskError, QStringLiteral("injected"));
    return std::nullopt;
  });
  EXPECT_THROW(lwb::DuplicateListings({a, b}), lwb::DbError);
  EXPECT_EQ(State().AppDatabase->scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt(), 2);
  // The counter has already reached 2; without the reset it would never equal 2 again and the
  // second half would see no fault.
  statements = 0;
  // An empty date clears the schedule. Had the first update stayed, the date of a would now be
  // null.
  EXPECT_THROW(lwb::SetScheduleDate({a, b}, QDateTime()), lwb::DbError);
  EXPECT_FALSE(field(a, QStringLiteral("ScheduleDate")).isNull());
}

TEST_F(CopiesTest, TheSchedulerRemindsOfTheFeeThenSetsOrClearsTheStartTimes) {
  // Only a and c are handed to the scheduler; b shows that other listings keep their date.
  const qint64 a = addListing(), b = addListing(), c = addListing();
  // Counted from today, so the start time lies ahead whenever the test runs.
  const QDateTime start(QDate::currentDate().addDays(3), QTime(18, 30));
  enum Answer { Ok, Cancel, NoReminder };
  struct Case {
    Answer reminder;
    bool set;          // Set, else Clear
    // Both the expected result of Schedule() and whether the dates move. In the Cancel case the
    // Set choice plays no part, since the scheduler is never operated.
    bool changed;
  } cases[] = {
      {Cancel, true, false},
      {Ok, true, true},
      {Ok, false, true},
      {NoReminder, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.reminder));
    // Earlier passes alter the dates, so each pass starts from a value that is neither the new
    // start time nor null, and all three outcomes can be told apart.
    setField(a, QStringLiteral("ScheduleDate"), QStringLiteral("2025-01-01 00:00:00"));
    setField(b, QStringLiteral("ScheduleDate"), QStringLiteral("2025-01-01 00:00:00"));
    setField(c, QStringLiteral("ScheduleDate"), QStringLiteral("2025-01-01 00:00:00"));
    lwb::SaveSetting(State().SettingsAppName, QStringLiteral("Options"), QStringLiteral("RemindScheduleFees"),
                     k.reminder == NoReminder ? QStringLiteral("0") : QStringLiteral("1"));
    bool reminded = false;
    // Schedule() returns only after the user has answered, so the clicks are queued beforehand and
    // run from the event loop while it waits.
    QTimer::singleShot(0, [&] {
      if (lwb::IsLoaded<lwb::frmReminder>()) {
        reminded = true;
        lwb::frmReminder& note = lwb::Form<lwb::frmReminder>();
        // The scheduler can be answered only once the reminder is accepted, so its clicks are
        // queued before OK is pressed.
        if (k.reminder == Ok)
          QTimer::singleShot(0, [&] {
            lwb::frmScheduler& s = lwb::Form<lwb::frmScheduler>();
            s.dtpStartTime->setDateTime(start);
            (k.set ? s.cmdSet : s.cmdClear)->click();
          });
        (k.reminder == Ok ? note.cmdOK : note.cmdCancel)->click();
        // Stops here so that the scheduler clicks below are not made while the reminder is being
        // answered.
        return;
      }
      lwb::frmScheduler& s = lwb::Form<lwb::frmScheduler>();
      s.dtpStartTime->setDateTime(start);
      (k.set ? s.cmdSet : s.cmdClear)->click();
    });
    lwb::frmScheduler& scheduler = lwb::Form<lwb::frmScheduler>();
    scheduler.Listings = {a, c};
    EXPECT_EQ(scheduler.Schedule(), k.changed);
    EXPECT_EQ(reminded, k.reminder != NoReminder);
    // Cancelled keeps the old date, Set gives the chosen time and Clear gives a null value.
    const QVariant expected = !k.changed ? QVariant(QDateTime(QDate(2025, 1, 1), QTime(0, 0)))
                              : k.set    ? QVariant(start)
                                         : QVariant();
    EXPECT_EQ(field(a, QStringLiteral("ScheduleDate")), expected);
    EXPECT_EQ(field(c, QStringLiteral("ScheduleDate")), expected);
    EXPECT_EQ(field(b, QStringLiteral("ScheduleDate")).toDateTime(), QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    // Carries out pending deleteLater calls at once, so a form awaiting deletion is not still
    // found by IsLoaded in the next pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace lwbtest
