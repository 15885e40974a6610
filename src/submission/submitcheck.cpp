/*
 * Takes the chosen listings from the submit or relist command to the submission queue.
 * SubmitListings saves the editor first, because the check reads the listings back from the
 * database. SubmitSelectedListings then disables the main window, runs RunSubmissionCheck and
 * opens the queue on the IDs that passed. RunSubmissionCheck loads the rows with one query, puts
 * them through CheckListing in the chosen order and keeps the fix-ups of the whole run in one
 * transaction. CheckListing only decides and writes fix-ups; logging and messages are its caller's
 * work.
 */
#include "submission/submitcheck.h"

#include <QLineEdit>
#include <QLocale>
#include <QWidget>
#include <optional>

#include "core/helpers.h"
#include "core/insurance.h"
#include "core/numbers.h"
#include "database/wait_cursor.h"
#include "core/state.h"
#include "core/strings.h"
#include "editor/listingeditor.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "submission/frmpreview.h"
#include "submission/submissionhost.h"

namespace lwb {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The columns the rules read, and the number fields of the listing that its request sends
// besides.
const char* const kCheckColumns =
    "ID, KivoID, ShortDescription, Description, CategoryNumber, MinBid, Reserve, SnapbuyPrice, ListingType, "
    "Quantity, CounterStyle, FlatRate, PayCondition, InsuranceCost, InsuranceOption, ImmediatePay, IpixOptions, UUID, "
    "CategoryNumber2, StoreCategory, ShippingCost, IPShippingXFee, HandlingFee, WeightLbs, WeightOz, PackageSize, "
    "ShippingMethod, GalleryIndex, Aux1Num, Aux2Num, kmGiftIconIndex, DepositType, DepositAmount";

// Comparisons with a Null field are false, as the rules want them.
bool less(std::optional<double> a, std::optional<double> b) { return a && b && *a < *b; }
bool equals(std::optional<double> a, double b) { return a && *a == b; }
// The marketplace's minimum is compared in single precision: a price equal to it passes.
bool lessSingle(std::optional<double> a, std::optional<double> b) { return a && b && float(*a) < float(*b); }

// The minimum start price of multi-quantity listings, and its text for the messages.
struct Minimum {
  // When this holds nothing, lessSingle is false and rules 6 and 7 stop no listing.
  std::optional<double> value;
  QString text;
};
// Without a stored setting the minimum is 0.99, written in the user's locale. A stored one is
// parsed for the comparison, but the messages quote it exactly as stored.
Minimum DutchMinimum() {
  const QString stored =
      GetSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("DutchMinStart"), QString());
  if (stored.isEmpty()) return {0.99, QLocale().toString(0.99)};
  return {ReadStoredAmount(stored).value, stored};
}

// The text follows the ID directly, so each rule's text starts with its own space: "Listing ID:
// 12" and " does not have a Title." join into one sentence.
QString stopMessage(const QString& heading, const QString& id, const QString& text) {
  return heading + kCrLf + kCrLf + QStringLiteral("Listing ID: ") + id + text;
}

}  // namespace

// Returns a reference to one variable for the whole program, false at the start, so callers both
// read and assign through it.
bool& CriticalError() {
  static bool critical = false;
  return critical;
}

// The first test that fails decides the outcome, so their order matters: left-out listings,
// unreadable numbers, rules 1 to 11, the fix-ups, the immediate payment rules 12 to 14, and last
// the blank ID. The fix-ups therefore touch only listings that got past rule 11.
CheckOutcome CheckListing(ListingRow& row, bool relist) {
  const QString id = TrimBlanks(row.text(QStringLiteral("ID")));
  const QString kivoId = row.trimmed(QStringLiteral("KivoID"));
  // The number is trimmed, so a field of blanks counts as not yet listed.
  if (!relist && !kivoId.isEmpty())
    return {CheckOutcome::LeftOut,
            QStringLiteral("Listing with ID: ") + id +
                QStringLiteral(" already has an Kivo Listing number.  It will not be started again."),
            0};
  if (relist && kivoId.isEmpty())
    return {CheckOutcome::LeftOut,
            QStringLiteral("Listing with ID: ") + id + QStringLiteral(" does not have an Kivo ID.  It can not be relisted."),
            0};

  // Reads the row at the moment of the call. The five values below are fetched once, before the
  // fix-ups, which change none of them.
  const auto n = [&](const char* column) { return row.number(QLatin1String(column)); };
  const std::optional<double> minBid = n("MinBid"), reserve = n("Reserve"), snapbuy = n("SnapbuyPrice"),
                              type = n("ListingType"), quantity = n("Quantity");
  // A listing is an auction when its type is neither 9 nor 7. That includes an empty type, since
  // equals is false for Null.
  const bool fixedPrice = equals(type, 9), storeItem = equals(type, 7), auction = !fixedPrice && !storeItem;
  // An empty quantity counts as a single item, so the multi-quantity minimum does not apply to it.
  const bool multiple = quantity && *quantity > 1;
  const Minimum minimum = DutchMinimum();
  const QString again = QStringLiteral("before attempting to submit again.  ");
  const QString fix = QStringLiteral("Please fix ") + again;
  const auto stop = [&](int rule, const QString& text) {
    return CheckOutcome{CheckOutcome::Stopped,
                        stopMessage(rule >= 12 ? QStringLiteral("Submission Aborted.") : QStringLiteral("Submission aborted."),
                                    id, text),
                        rule};
  };

  // A number field holding a text that the stored reader refuses would go out as no
  // number, or another.
  for (const ListingNumberField& field : ListingNumberFields())
    if (const ListingNumber number = row.readNumber(QLatin1String(field.column)); number.refused())
      return {CheckOutcome::Stopped,
              QStringLiteral("Submission aborted.") + kCrLf + kCrLf + number.refusal(row.id()) + kCrLf +
                  QStringLiteral("Please enter it again ") + again,
              kUnreadNumberRule};
  if (row.trimmed(QStringLiteral("ShortDescription")).isEmpty())
    return stop(1, QStringLiteral(" does not have a Title.") + kCrLf + QStringLiteral("Please fill in the Title ") + again);
  if (row.trimmed(QStringLiteral("Description")).isEmpty())
    return stop(2, QStringLiteral(" does not have a Description.") + kCrLf +
                       QStringLiteral("Please fill in the description ") + again);
  if (equals(n("CategoryNumber"), 0))
    return stop(3, QStringLiteral(" does not have a category specified.") + kCrLf +
                       QStringLiteral("Please fill in the category ") + again);
  // A reserve of 0 or Null means there is none to compare. Equality stops too: a minimum bid of 10
  // with a reserve of 10 breaks the rule.
  if (reserve && *reserve != 0 && minBid && *minBid >= *reserve)
    return stop(4, QStringLiteral(" has a minimum bid that is greater than or equal to the reserve price.") + kCrLf + fix);
  // A price left empty is no more a price than 0.
  if (auction && (!minBid || *minBid == 0))
    return stop(5, (minBid ? QStringLiteral(" has a minimum bid of 0.") : QStringLiteral(" does not have a Minimum Bid.")) +
                       kCrLf + QStringLiteral("Please provide a non-zero minimum bid ") + again);
  if (auction && multiple && lessSingle(minBid, minimum.value))
    return stop(6, QStringLiteral(" has a Minimum Bid less than Kivo's minimum of $") + minimum.text +
                       QStringLiteral(" for Dutch auctions.") + kCrLf +
                       QStringLiteral("Please provide a Minimum Bid equal to or greater than this amount ") + again);
  // Fixed price listings are measured by their Snapbuy price, not by MinBid. With a quantity of 2
  // and the default minimum, a price of 0 already stops here, while an empty price goes on to rule
  // 8.
  if (fixedPrice && multiple && lessSingle(snapbuy, minimum.value))
    return stop(7, QStringLiteral(" is a Fixed Price Dutch listing that has a Snapbuy price less than Kivo's minimum of $") +
                       minimum.text + QStringLiteral(" for Fixed Price Dutch listings.") + kCrLf +
                       QStringLiteral("Please provide a Snapbuy price equal to or greater than this amount ") + again);
  if ((storeItem || fixedPrice) && (!snapbuy || *snapbuy == 0))
    return stop(8, (snapbuy ? QStringLiteral(" has a Snapbuy price of 0.") : QStringLiteral(" does not have a Snapbuy price.")) +
                       kCrLf + QStringLiteral("Please provide a non-zero Snapbuy price ") + again);
  // For auctions a Snapbuy price is optional, so 0 or empty skips the rule. With a minimum bid of
  // 10 and a reserve of 25, a Snapbuy price of 20 stops, because it must reach both.
  if (auction && snapbuy && *snapbuy != 0 && (less(snapbuy, minBid) || less(snapbuy, reserve)))
    return stop(9, QStringLiteral(" has a \"Snapbuy Price\" that is less than the Minimum bid or Reserve Price.  "
                                  "It must be greater than or equal to both.") +
                       kCrLf + fix);
  if (ToNumber(State().CurrentSiteId) != 0 && row.trimmed(QStringLiteral("CounterStyle")).toUpper() == u"HIDDEN")
    return stop(10, QStringLiteral(" has a counter style of \"Hidden\".  Hidden counters are not allowed on non-US "
                                   "listings.") +
                        kCrLf + fix);
  const QString insurance = row.text(QStringLiteral("InsuranceOption"));
  // Every condition must hold. A Null InsuranceOption is ruled out before its text is judged, and
  // an empty InsuranceCost does not count as 0.
  if (row.flag(QStringLiteral("FlatRate")) && row.flag(QStringLiteral("PayCondition")) &&
      equals(n("InsuranceCost"), 0) && !row.isNull(QStringLiteral("InsuranceOption")) && InsuranceNeedsCost(insurance))
    return stop(11, InsuranceCostMissingText() + kCrLf + fix);

  // Fix-ups, saved at once whatever follows.
  const qint64 key = row.id();
  // An empty option is not less than 0 and stays empty.
  if (less(n("IpixOptions"), 0.0)) {
    SetListingColumn(key, QStringLiteral("IpixOptions"), 0);
    // The row is updated along with the database, so the caller's copy agrees with what was
    // stored.
    row.set(QStringLiteral("IpixOptions"), 0);
  }
  // A UUID already present is kept, so submitting the listing again does not change it.
  if (!relist && IsEmptyValue(row.value(QStringLiteral("UUID")))) {
    const QString uuid = NewGuidString();
    SetListingColumn(key, QStringLiteral("UUID"), uuid);
    row.set(QStringLiteral("UUID"), uuid);
  }

  if (row.flag(QStringLiteral("ImmediatePay"))) {
    // An auction with a Snapbuy price of 0 gets past rule 9 and is stopped here once immediate
    // payment is on.
    if (snapbuy && *snapbuy <= 0)
      return stop(12, QStringLiteral(" does not specify a Snapbuy price.") + kCrLf + kCrLf +
                          QStringLiteral("Please add a price or turn off the immediate payment requirement before "
                                         "attempting to submit again."));
    // The limit itself is allowed: 2000 passes and 2000.01 stops.
    if (snapbuy && *snapbuy > 2000)
      return stop(13, QStringLiteral(" specifies a Snapbuy price that exceeds the $2000 limit") + kCrLf +
                          QStringLiteral("for listings that require immediate payment from the buyer.") + kCrLf + kCrLf +
                          QStringLiteral("Please change the price or turn off the immediate payment requirement before "
                                         "attempting to submit again."));
    if (equals(n("PayCondition"), 0))
      return stop(14, QStringLiteral(" does not specify shipping costs.") + kCrLf + kCrLf +
                          QStringLiteral("Please specify these costs or turn off the immediate payment requirement "
                                         "before attempting to submit again."));
  }
  if (id.isEmpty())
    return {CheckOutcome::BlankId,
            QStringLiteral("The program encountered a blank ID for item with description of ") + kCrLf + kCrLf +
                row.text(QStringLiteral("Description")) + kCrLf + kCrLf + QStringLiteral(" Please report this to LW Support."),
            15};
  return {};
}

CheckRun RunSubmissionCheck(const QList<qint64>& chosen, bool relist) {
  CheckRun run;
  Database& db = AppDb();
  // The chosen rows in one read.
  QHash<qint64, QVariantList> rows;
  // The names are split from the same text that forms the SELECT, so position i in a row belongs
  // to names[i]. The separator must stay exactly ", ", and ID must stay first because it becomes
  // the key of the hash.
  const QStringList names = QString::fromLatin1(kCheckColumns).split(QStringLiteral(", "));
  for (const QVariantList& row :
       db.query(QStringLiteral("SELECT %1 FROM Items WHERE ID IN (SELECT value FROM json_each(?))")
                    .arg(QLatin1String(kCheckColumns)),
                {IdListParameter(chosen)}))
    rows.insert(row.value(0).toLongLong(), row);

  // The fix-ups of many listings are written together.  A commit the database refuses
  // takes them all back and stops the submission (the caller says why), as a fix-up it
  // refuses does.
  db.beginTrans();
  // Runs when a fix-up or the commit throws. Its own DbError is swallowed, since an exception
  // leaving a destructor during unwinding would end the program and hide the first error.
  auto undo = qScopeGuard([&] {
    try {
      db.rollback();
    } catch (const DbError&) {
    }
  });
  // Dismisses the rollback only after the commit has succeeded, so a refused commit still reaches
  // the guard.
  const auto finished = [&] {
    db.commitTrans();
    undo.dismiss();
    return run;
  };
  for (qint64 id : chosen) {
    // The query promises no order, so the loop follows chosen and looks each row up. The queue
    // thus receives the IDs in the order they were chosen.
    const auto found = rows.constFind(id);
    if (found == rows.cend()) continue;   // no longer there
    QVariantHash columns;
    for (int i = 0; i < names.size(); ++i) columns.insert(names[i], found->value(i));
    ListingRow row = ListingRow::fromColumns(columns);
    const CheckOutcome outcome = CheckListing(row, relist);
    switch (outcome.kind) {
      case CheckOutcome::Accepted:
        run.passed << id;
        break;
      // A left-out listing is only logged, and the run goes on with the next one.
      case CheckOutcome::LeftOut:
        LogError(outcome.text, QString());
        break;
      case CheckOutcome::Stopped:
      case CheckOutcome::BlankId: {
        MainWindowHost* host = HostWindow();
        QWidget* owner = host ? host->mainWindow() : nullptr;
        if (outcome.kind == CheckOutcome::Stopped) {
          LogError(outcome.text, QString());
          MsgBox(outcome.text, vbExclamation, QString(), owner);
          // Rule 1 is the missing title, so when tab 1 is showing the cursor is put where it can
          // be typed.
          if (outcome.rule == 1 && host && host->currentTab() == 1) host->focusTitle();
        } else {
          MsgBox(outcome.text, vbOKOnly, QString(), owner);
        }
        // One stop discards the listings that had already passed. With 5, 7 and 9 chosen and 7
        // breaking a rule, passed ends empty, stoppedAt is 7 and 9 is not checked.
        run.passed.clear();
        run.stopped = true;
        run.stoppedAt = id;
        run.rule = outcome.rule;
        // A stop still commits, so the fix-ups made up to this listing are kept.
        return finished();
      }
    }
  }
  return finished();
}

QString QueueOrderBy(const QString& viewSql) {
  // The search runs on an upper-case copy, but the result is cut from the original: "SELECT ID
  // FROM Items order by MinBid" gives "order by MinBid".
  const qsizetype at = viewSql.toUpper().indexOf(QLatin1String("ORDER BY"));
  return at < 0 ? QStringLiteral("ORDER BY ID") : viewSql.mid(at);
}

bool FindListingByKivoID(const QString& kivoId) {
  // True means that no row carries the number. One match settles the question, hence LIMIT 1.
  return AppDb().query(QStringLiteral("SELECT ID FROM Items WHERE KivoID = ? LIMIT 1"), {kivoId}).isEmpty();
}

namespace {

void SubmitSelectedListings(bool relist) {
  SharedState& s = State();
  MainWindowHost* host = HostWindow();
  QWidget* main = host ? host->mainWindow() : nullptr;
  // Held in an optional so that it can be ended before the queue starts, and not only when the
  // function returns.
  std::optional<WaitCursor> hourglass;
  hourglass.emplace();
  if (host) {
    host->setGridRedraw(false);
    host->setStatusText(relist ? QStringLiteral("Starting to Relist...") : QStringLiteral("Starting to list auction(s)..."));
  }
  if (main) main->setEnabled(false);
  // Runs on every way out, after the queue has returned as well, so the main window gets enabled
  // again even after an early return. CriticalError is read at that moment, which lets a flag
  // raised during the queue suppress "Done.".
  const auto closing = qScopeGuard([&] {
    if (host) {
      if (!CriticalError()) host->setStatusText(QStringLiteral("Done."));
      host->setGridRedraw(true);
    }
    if (main) main->setEnabled(true);
  });

  const QList<qint64> chosen = ChosenListings();

  CheckRun run;
  try {
    run = RunSubmissionCheck(chosen, relist);
  } catch (const DbError& e) {
    // By now the guard in RunSubmissionCheck has attempted the rollback, so only the message is
    // left to do.
    MsgBox(e.message(), vbExclamation, QString(), main);
    return;
  }
  if (run.stopped) {
    // The grid's recordset is left on the listing that stopped the submission.
    if (s.ViewRecordset) {
      try {
        // The bookmark is the listing's ID. Failing to move there is ignored, as the stop has
        // already been reported.
        s.ViewRecordset->setBookmark(run.stoppedAt);
      } catch (const DbError&) {
      }
    }
    return;
  }
  // Cleared before the queue starts, so an earlier run's flag does not affect this one.
  CriticalError() = false;
  if (host) host->setGridRedraw(true);
  // Nothing stopped, but every listing was left out or is gone, so there is no queue to open.
  if (run.passed.isEmpty()) return;
  hourglass.reset();
  RunSubmissionQueue(run.passed, QueueOrderBy(s.ViewSql));
}

}  // namespace

void SubmitListings(bool relist) {
  // Set before saving, so the mode changes even when the save fails and the command ends.
  State().RelistMode = relist;
  MainWindowHost* host = HostWindow();
  ListingEditor* editor = ListingEditor::instance();
  // A listing the database does not take is not submitted as it was stored before: the
  // submission stops, and the editor keeps what the seller typed.
  if (editor) {
    try {
      editor->SaveRecord();
    } catch (const DbError& e) {
      if (e.kind() == DbErrorKind::FieldTooSmall)
        MsgBox(LoadResString(1573), vbExclamation, LoadResString(1574), host ? host->mainWindow() : nullptr);
      else
        ShowErrorBox(e.number(), QStringLiteral("Lotwise Basic"), e.message(), host ? host->mainWindow() : nullptr);
      return;
    }
  }
  // From a page other than the grid only the listing in the editor goes.
  if (host && host->currentTab() != 0) host->clearSelection();
  SubmitSelectedListings(relist);
  // Comes after the queue has closed, because a submission can change the state the locking
  // depends on.
  if (editor) editor->LockFieldsByListingState();
}

}  // namespace lwb
