/*
 * Brings the Items table up to date with the seller's listings at the marketplace. RefreshAll
 * settles a time window, requests its listings page by page and hands each item to
 * ApplySellerListItem, which updates the matching rows inside the page's transaction and can first
 * import a listing that has no row. A failed request for a store listing's sales is passed back
 * through pageFailed and ends the run after that page. Only a run that got through every page
 * stores a new mark, from which a later run can start. Afterwards the grid, the editor and the
 * checkout information are refreshed.
 */
#include "followup/refreshall.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/kivotime.h"
#include "core/numbers.h"
#include "core/reminder.h"
#include "core/state.h"
#include "core/storeddate.h"
#include "core/strings.h"
#include "database/wait_cursor.h"
#include "followup/checkout.h"
#include "followup/followupbase.h"
#include "followup/followuphost.h"
#include "followup/requests.h"
#include "marketplace/answerchecks.h"
#include "marketplace/apierror.h"
#include "marketplace/apitexts.h"
#include "marketplace/importlisting.h"
#include "marketplace/officialtime.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

namespace {

using apitexts::kCrLf;

// Row of the Settings table that holds the official time of the last complete run; RefreshAll
// reads it at the start and writes it at the end.
const QString kMarkName = QStringLiteral("DateLastGetSellerList");
// The page number is a 16-bit number: no run asks for more pages than that.
constexpr int kLastPage = 32767;

QWidget* mainWindow() {
  MainWindowHost* host = HostWindow();
  return host ? host->mainWindow() : nullptr;
}

// The store listing's reminder that only its first buyer is recorded, while the seller
// has not turned it off.
void remindOfSeveralBuyers(const QString& itemId) {
  if (SettingToNumber(Option(QStringLiteral("RemindDutchAuction"), QStringLiteral("1")), 1) != 1) return;
  frmReminder& reminder = Form<frmReminder>();
  reminder.lblUpdate->setText(SeveralSoldText(itemId));
  reminder.chkRemind->setText(QStringLiteral("Do not show this reminder in the future."));
  reminder.setWindowTitle(QStringLiteral("Dutch Auction Reminder"));
  reminder.cmdCancel->hide();
  reminder.txtReminderReg->setText(QStringLiteral("RemindDutchAuction"));
  // Override cursors stack in Qt: the arrow covers the run's hourglass while the dialog is open,
  // and the restore must follow exec() to bring the hourglass back.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  reminder.exec();
  QApplication::restoreOverrideCursor();
}

// The start of the first row with the item number (Null when it has none); nothing when
// no row has it.
std::optional<QVariant> listingStart(const QString& itemId) {
  const QList<QVariantList> rows =
      AppDb().query(QStringLiteral("SELECT DateAuctionStarted FROM Items WHERE KivoID = ? ORDER BY ID"), {itemId});
  if (rows.isEmpty()) return std::nullopt;
  return rows.first().value(0);
}

// The run stops before its first page: the marketplace's official time is unknown.
void reportNoOfficialTime() {
  const QString text = LoadResString(1507) + kCrLf +
                       QStringLiteral("Summary: The official time of Kivo could not be read.") + kCrLf +
                       LoadResString(1508);
  LogError(text, QStringLiteral("Refresh"));
  MsgBox(text, vbOKOnly | vbExclamation, QString(), mainWindow());
}

}  // namespace

// Works in two steps: make sure that a row exists, then gather the column values in one
// ItemsUpdate and run it on the rows with the item number. pageFailed is only ever set here, never
// cleared, so one failed item marks the page while the items after it still get their turn. Errors
// from the database are shown but do not set it.
void ApplySellerListItem(const XmlNode& item, bool getMissing, bool& pageFailed) {
  const std::optional<QString> id = ElementText(item, QStringLiteral("Id"));
  if (!id || TrimBlanks(*id).isEmpty()) return;
  const QString itemId = *id;
  std::optional<QVariant> started;
  try {
    started = listingStart(itemId);
    if (!started) {
      if (!getMissing) return;
      ImportListing(itemId);
      // Looking again tells whether the import left a row; without one there is nothing to update.
      started = listingStart(itemId);
      if (!started) return;
    }
  } catch (const std::exception& e) {
    ShowStatementError(e);
    return;
  }
  ShowFollowupStatus(QStringLiteral("Refreshing Kivo Listing: ") + itemId);

  const auto text = [&](const char* path) { return ElementText(item, QLatin1String(path)); };
  const std::optional<QString> type = text("Type");
  const std::optional<QString> bidCount = text("BidCount");
  const std::optional<QString> price = text("CurrentPrice");
  const bool ended = ListingHasEnded(item.selectSingleNode(QStringLiteral("TimeLeft")));
  const QDateTime now = FollowupNow();
  // The high bidder: "---" without bids, except for a fixed-price listing, whose buyer
  // elements stand as they are.
  const auto bidder = [&](const char* path) -> std::optional<QString> {
    // With type "1", a count of "3" gives the element's text and a count of "0" gives "---".
    // Without a count there is no value, as neither can be concluded.
    if (type == QStringLiteral("9") || (bidCount && *bidCount != u"0")) return text(path);
    if (bidCount) return QStringLiteral("---");
    return std::nullopt;
  };
  const std::optional<QString> bidderEmail = bidder("HighBidderEmail");

  ItemsUpdate row;
  row.setTime(QStringLiteral("DateAuctionEnds"), AnswerLocalTime(text("EndTime")))
      .setText(QStringLiteral("LastPrice"), price)
      .set(QStringLiteral("LastChecked"), QVariant(now))
      .setText(QStringLiteral("BuyerKivoID"), bidder("HighBidderUserId"));
  // Types 7 and 9 are stored as they are and any other text as 1; an answer without a type sets no
  // listing type.
  if (type) {
    const QString trimmed = TrimBlanks(*type);
    row.set(QStringLiteral("ListingType"), QVariant(trimmed == u"7" || trimmed == u"9" ? trimmed.toInt() : 1));
  }
  if (type == QStringLiteral("7")) {
    // A store listing: its first buyer, asked for separately; its status stays.
    const int sold = AnswerShortNumber(text("QuantitySold"));
    if (sold > 1) remindOfSeveralBuyers(itemId);
    // The sales window runs from the listing's start, but at most 27 days back, to two days ahead.
    // On 30 June a start of 10 June is used as it is, while a start of 1 May, or none, becomes 3
    // June.
    const QDateTime earliest = now.addDays(-27);
    const QDateTime start = started->toDateTime();
    const QString from = ToKivoTime(start.isValid() && start >= earliest ? start : earliest);
    ApiResult sales =
        SendRequest(ListingSalesRequest(SubscribedAccount(), State().CurrentSiteId, from, ToKivoTime(now.addDays(2)), itemId));
    // Sales of another listing are no buyer of this one.
    if (sales.answer)
      if (const std::optional<QString> other = OtherListingNamed(*sales.answer, itemId)) sales = UnusableAnswer(*other);
    XmlNode sale;
    if (sales.failed()) {
      pageFailed = true;
      sales.report(QStringLiteral("Items3"), LoadResString(1514) + u' ' + itemId, LoadResString(1515), true);
    } else {
      sale = sales.answer->selectSingleNode(QStringLiteral("//Transaction"));
    }
    const QString buyerId = ElementText(sale, QStringLiteral("Buyer//User//UserId")).value_or(QString());
    QString buyerEmail = ElementText(sale, QStringLiteral("Buyer//User//Email")).value_or(QString());
    // A buyer without an e-mail address is recorded under the user id instead.
    if (buyerEmail.isEmpty()) buyerEmail = buyerId;
    row.setText(QStringLiteral("CurrentBidder"), IsEmptyValue(buyerId) ? QStringLiteral(" ") : buyerId);
    // The sale columns are set only once something was sold, so an unsold store listing keeps what
    // its row holds there.
    if (sold > 0)
      row.setText(QStringLiteral("SalePrice"), price)
          .setText(QStringLiteral("BuyerEmail"), buyerEmail)
          .setText(QStringLiteral("TransactionID"), ElementText(sale, QStringLiteral("TransactionId")).value_or(QString()));
  } else {
    row.setText(QStringLiteral("CurrentBidder"), bidderEmail);
    // An auction's price is a sale price only after its end; a fixed-price listing gets it at
    // once, but its status is raised before the end only when a real buyer is named.
    if (type == QStringLiteral("9") || ended)
      row.setText(QStringLiteral("SalePrice"), price).setText(QStringLiteral("BuyerEmail"), bidderEmail);
    const bool bought = type == QStringLiteral("9") && bidderEmail && !bidderEmail->isEmpty() && *bidderEmail != u"---";
    if (bought || ended) row.setExpression(RaiseToEndedNoContact());
  }
  try {
    row.run(AppDb(), QStringLiteral("KivoID = ?"), {itemId});
  } catch (const std::exception& e) {
    ShowStatementError(e);
  }
}

// The order matters: the editor's record is saved before its row can be rewritten, the official
// time is fetched before the first page, and the mark is stored after the last. pastDays is the
// caller's own variable and comes back as 30 when it was larger.
void RefreshAll(qint32& pastDays, bool getMissing) {
  SharedState& s = State();
  MainWindowHost* host = HostWindow();
  if (TrimBlanks(s.SellerUserId).isEmpty()) {
    MsgBox(LoadResString(1504), vbOKOnly | vbExclamation, LoadResString(163), mainWindow());
    if (host) host->showAccountSettings();
    return;
  }
  // Lives until the function returns, so it covers each early return and the closing steps too.
  MarketplaceCommandsHold hold;
  if (!SaveEditorRecord()) return;
  QDateTime mark;
  try {
    mark = ReadStoredDate(AppDb()
                              .scalar(QStringLiteral("SELECT SettingValue FROM Settings WHERE SettingName = ? ORDER BY SettingID"),
                                      {kMarkName})
                              .toString());
  } catch (const std::exception& e) {
    ShowStatementError(e);
    return;
  }
  if (pastDays > 30) {
    pastDays = 30;
    SaveSetting(s.SettingsAppName, QStringLiteral("Options"), QStringLiteral("PastDays"), QStringLiteral("30"));
  }
  const QDateTime now = FollowupNow();
  // The mark serves only while it is no more than pastDays old. With 10 days on 20 June, a mark of
  // 15 June is the start; a mark of 1 June, or none, gives 10 June.
  const QDateTime start = mark.isValid() && mark.date().daysTo(now.date()) <= pastDays ? mark : now.addDays(-pastDays);
  QString startGmt = ToKivoTime(start);

  const QDateTime official = ParseKivoTime(GetOfficialTime());
  if (!official.isValid()) return reportNoOfficialTime();
  // Importing missing listings overrides the closed-only option. A closed-only window ends at the
  // official time, any other reaches 365 days ahead.
  const bool closed = SettingToNumber(Option(QStringLiteral("CompletedOnly"), QStringLiteral("0")), 0) == 1 && !getMissing;
  const QString endGmt = ToKivoTime(closed ? FromKivoTime(official) : now.addDays(365));
  const QDateTime endUtc = ParseKivoTime(endGmt);

  // Held in an optional so that it can be ended before the closing message box, ahead of the end
  // of the scope.
  std::optional<WaitCursor> hourglass(std::in_place);
  qint64 listed = 0;            // the listings of every page read
  bool anyListings = false;     // some page held listings
  bool everyPage = false;       // the run read every page there was
  QDateTime answerTime;         // the marketplace's time of the last page read
  PageSeries pages(kLastPage);
  const auto unusable = [](const QString& reason) {
    UnusableAnswer(reason).report(QStringLiteral("Refresh"), LoadResString(1507), LoadResString(1508), false);
  };
  for (int page = 1;; ++page) {
    bool pageFailed = false;
    // Both are texts from ToKivoTime, so this relies on that form sorting in time order. The
    // closing message shows the start as moved here.
    if (endGmt < startGmt) startGmt = endGmt;   // the window never starts after its end
    ShowFollowupStatus(LoadResString(1505));
    const ApiResult got =
        SendRequest(SellerListRequest(SellerAccount(), s.CurrentSiteId, s.SellerUserId, startGmt, endGmt, page));
    ShowFollowupStatus(LoadResString(1506));
    // Leaving the loop here keeps everyPage false, so the old mark stays and the next run does not
    // skip what this one missed.
    if (got.failed()) {
      got.report(QStringLiteral("Refresh"), LoadResString(1507), LoadResString(1508), false);
      break;
    }
    // The listings of a page: no more than a 16-bit number counts.
    const std::optional<QString> countText = ElementText(*got.answer, QStringLiteral("Kivo/SellerList/Count"));
    // A missing count reads as 0, an empty page. Values such as -1, 2.5 or 40000 end the run
    // before an item is touched.
    const double count = AnswerNumber(countText).value_or(0);
    if (count < 0 || count > kLastPage || count != std::floor(count)) {
      unusable(QStringLiteral("Page %1 of the answer counts \"%2\" listings.").arg(page).arg(countText.value_or(QString())));
      break;
    }
    const XmlNodeList items = count != 0 ? got.answer->selectNodes(QStringLiteral("//Item")) : XmlNodeList();
    QStringList keys;
    for (const XmlNode& item : items) keys.append(ElementText(item, QStringLiteral("Id")).value_or(QString()));
    // The series sees the item numbers of each page before anything is written, so a page it
    // objects to changes no row.
    if (const std::optional<QString> fault = pages.take(page, keys)) {
      unusable(*fault);
      break;
    }
    const QDateTime time = ParseKivoTime(ElementText(*got.answer, QStringLiteral("Kivo/KivoTime")).value_or(QString()));
    // Capped at the window's end; a page without a readable time keeps the time of the page
    // before.
    if (time.isValid()) answerTime = std::min(time, endUtc);
    if (count != 0) {
      anyListings = true;
      listed += qint64(count);
      // One transaction for each page: pages already committed stay when a later one fails. A
      // commit that fails ends the run without a new mark.
      PageTransaction batch(AppDb());
      for (const XmlNode& item : items) ApplySellerListItem(item, getMissing, pageFailed);
      if (!batch.commit()) break;
    }
    // No listings so far means that the window is empty, which counts as a complete run. An empty
    // page after a filled one goes on to the checks below.
    if (!anyListings) {
      everyPage = true;
      break;
    }
    // Tested after the commit, so the page's updates are kept, yet the mark does not move and a
    // later run can ask for the failed sales again.
    if (pageFailed) break;
    // Anything but 1, a missing element included, means that this was the last page.
    if (AnswerNumber(ElementText(*got.answer, QStringLiteral("Kivo/SellerList/HasMoreItems"))) != 1.0) {
      everyPage = true;
      break;
    }
    if (const std::optional<QString> fault = pages.next(page)) {
      unusable(*fault);
      break;
    }
  }
  if (everyPage) {
    try {
      // The mark is the official time fetched before the first page, so changes made during the
      // run fall into the next window. Both statements take the value first and the name second;
      // the INSERT runs only when no row was there to update.
      const QVariantList values = {StoredDateText(FromKivoTime(official)), kMarkName};
      if (AppDb().execute(QStringLiteral("UPDATE Settings SET SettingValue = ? WHERE SettingName = ?"), values) == 0)
        AppDb().execute(QStringLiteral("INSERT INTO Settings (SettingValue, SettingName) VALUES (?, ?)"), values);
    } catch (const std::exception& e) {
      ShowStatementError(e);
    }
  }
  hourglass.reset();
  // Shown after a run that broke off as well. The number adds up the counts of the pages read, so
  // it includes listings that have no row here.
  MsgBox(QStringLiteral("Refreshing ") + (closed ? QStringLiteral("closed") : QStringLiteral("all")) +
             QStringLiteral(" listings since ") + GeneralDateText(FromKivoTime(ParseKivoTime(startGmt))) + kCrLf +
             QStringLiteral("Listings Refreshed: ") + QString::number(listed),
         vbOKOnly, QString(), mainWindow());
  if (host) host->rereadGrid();
  // Loads the record again that was saved at the start, since the run may have changed its row.
  ReadEditorRecord();
  // Without a readable time from any page the checkout step is left out.
  if (answerTime.isValid()) RefreshAllCheckoutInfo(answerTime);
  ShowFollowupStatus(LoadResString(1516));
}

}  // namespace lwb
