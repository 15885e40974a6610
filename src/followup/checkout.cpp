/*
 * Copies checkout and payment news of the seller's sales into the listings, page by page.
 * RefreshAllCheckoutInfo settles the time window, requests a page, checks it with PageSeries and
 * hands its sales to applySale inside one PageTransaction. applySale builds ItemsUpdate rows, with
 * setBuyer filling the buyer columns, and run executes them. The start of the window lives in the
 * shared state and is narrowed there before each request.
 */
#include "followup/checkout.h"

#include "core/helpers.h"
#include "core/kivotime.h"
#include "core/state.h"
#include "core/storeddate.h"
#include "core/strings.h"
#include "followup/followupbase.h"
#include "followup/followuphost.h"
#include "followup/requests.h"
#include "platform/db.h"

namespace lwb {

namespace {

const QString kSettingName = QStringLiteral("DateLastGetSellerTransaction");
// The page number is a 16-bit number: no run asks for more pages than that.
constexpr int kLastPage = 32767;

// The buyer's e-mail, name, address and phone of a sale (a phone without blanks).
void setBuyer(ItemsUpdate& row, const XmlNode& sale) {
  const auto buyer = [&](const QString& path) { return ElementText(sale, QStringLiteral("Buyer//User//") + path); };
  row.setText(QStringLiteral("BuyerEmail"), buyer(QStringLiteral("Email")));
  for (const auto& [column, path] : {std::pair{"BuyerName", "Name"},
                                     {"BuyerStreet1", "Street1"},
                                     {"BuyerStreet2", "Street2"},
                                     {"BuyerCity", "City"},
                                     {"BuyerState", "StateorProvince"},
                                     {"BuyerZip", "Zip"}})
    row.setText(QString::fromLatin1(column), buyer(QStringLiteral("ShippingAddress//") + QLatin1String(path)));
  std::optional<QString> phone = buyer(QStringLiteral("ShippingAddress//Phone"));
  // "555 123 4567" is stored as "5551234567"; a missing phone stays missing.
  if (phone) phone->remove(u' ');
  row.setText(QStringLiteral("BuyerPhone"), phone);
}

void run(const ItemsUpdate& row, const QString& condition, const QVariantList& params) {
  // Errors are caught per statement, so that one failed update does not keep the sale's later
  // statements or the page's other sales from running.
  try {
    row.run(AppDb(), condition, params);
  } catch (const std::exception& e) {
    ShowStatementError(e);
  }
}

// The statements of one sale.
void applySale(const XmlNode& sale) {
  const std::optional<QString> itemId = ElementText(sale, QStringLiteral("ItemId"));
  // The item number is the only key to the listing, so a sale without one has nothing to update.
  if (!itemId || TrimBlanks(*itemId).isEmpty()) return;
  const QString where = QStringLiteral("KivoID = ?");
  // Written before the checkout state is looked at, so sales that return early below still get
  // their transaction number.
  run(ItemsUpdate().setText(QStringLiteral("TransactionID"),
                            ElementText(sale, QStringLiteral("TransactionId")).value_or(QString())),
      where, {*itemId});
  const auto status = [&](const char* name) {
    return ElementText(sale, QStringLiteral("Checkout//Status//") + QLatin1String(name)).value_or(QString());
  };
  const QString statusIs = status("StatusIs");
  if (statusIs == u"1") {
    if (status("IncompleteState") != u"2") return;
    ItemsUpdate requested;
    requested.set(QStringLiteral("KPStatusID"), QVariant(30));
    // With this text in place of an e-mail address, none of the buyer columns is touched, but the
    // status still becomes 30.
    if (ElementText(sale, QStringLiteral("Buyer//User//Email")) != QStringLiteral("Invalid Request"))
      setBuyer(requested, sale);
    run(requested, where, {*itemId});
    return;
  }
  if (statusIs != u"2") return;

  // Completed checkout: the dates of the buyer's response and of the payment.
  const QString method = status("PaymentMethodUsed");
  // Read for method 12 only; for other methods it stays empty and matches none of the payment
  // states below.
  const QString paymentStatus = method == u"12" ? status("KivoPaymentStatus") : QString();
  const std::optional<QDateTime> modified = AnswerLocalTime(ElementText(sale, QStringLiteral("Checkout//Status//LastTimeModified")));
  // For method 12 the payment clears one second after it is received: 10:00:00 gives 10:00:01. For
  // method 1 both dates are equal.
  const std::optional<QDateTime> cleared =
      modified && method == u"12" ? std::optional<QDateTime>(modified->addSecs(1)) : modified;
  ItemsUpdate completed;
  // Methods 1 and 2, and 12 with payment status 0 or 7, count as received. Of these, method 2 and
  // status 7 are not yet cleared, so they get no cleared date and end at 60 instead of 70.
  if (method == u"1" || method == u"2" || (method == u"12" && (paymentStatus == u"0" || paymentStatus == u"7")))
    completed.setTime(QStringLiteral("DatePaymentRecd"), modified);
  if (method == u"1" || (method == u"12" && paymentStatus == u"0"))
    completed.setTime(QStringLiteral("DatePaymentClrd"), cleared);
  completed.setTime(QStringLiteral("DateBuyerResponded"), modified)
      .setText(QStringLiteral("SalePrice"), ElementText(sale, QStringLiteral("TransactionPrice")));
  setBuyer(completed, sale);
  run(completed, where, {*itemId});

  // Paid (70), paid by the marketplace's own service or by a method not yet cleared (60),
  // not paid (50, only over a lower status).
  int paid = 0;
  if (method == u"1" || (method == u"12" && paymentStatus == u"0")) paid = 70;
  else if (method == u"2" || (method == u"12" && paymentStatus == u"7")) paid = 60;
  // The status goes in a statement of its own because its condition can differ from that of the
  // other columns. Method 12 with a payment status other than 0 or 7 leaves the status alone. For
  // another unpaid method, a listing at 30 rises to 50 and one at 60 stays.
  if (paid > 0) run(ItemsUpdate().set(QStringLiteral("KPStatusID"), QVariant(paid)), where, {*itemId});
  else if (method != u"12")
    run(ItemsUpdate().set(QStringLiteral("KPStatusID"), QVariant(50)), where + QStringLiteral(" AND KPStatusID < 50"),
        {*itemId});
}

}  // namespace

void RefreshAllCheckoutInfo(const QDateTime& gmtRefreshTo) {
  SharedState& s = State();
  const QDateTime windowEnd = FromKivoTime(gmtRefreshTo);
  const QString to = gmtRefreshTo.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // Without a valid mark the start is a date far in the past, which the 29-day limit below then
  // pulls forward.
  QDateTime mark = s.LastSellerTransactionDate.isValid() ? s.LastSellerTransactionDate : ReadStoredDate(QStringLiteral("1/1/01"));
  bool everyPage = false;
  PageSeries pages(kLastPage);
  const QString headline = QStringLiteral("The following error occured when refreshing the buyer checkout information...");
  const QString resultLine = QStringLiteral("Result: The checkout information was not retrieved.");
  for (int page = 1;; ++page) {
    // Never more than 29 days back (by the calendar), never after the window's end.
    const QDateTime now = FollowupNow();
    const QDate markGmtDate = QDate::fromString(ToKivoTime(mark).left(10), QStringLiteral("yyyy-MM-dd"));
    // Whole calendar days are compared: on 31 March a mark of 2 March is 29 days back and stays,
    // while 1 March is 30 days back and becomes 2 March.
    if (markGmtDate.daysTo(now.date()) > 29) mark = now.addDays(-29);
    if (mark > windowEnd) mark = windowEnd;
    // The narrowed mark is kept in the shared state even if the request then fails; the Settings
    // row changes only after a complete run.
    s.LastSellerTransactionDate = mark;

    ShowFollowupStatus(QStringLiteral("Retrieving latest checkout information..."));
    const ApiResult got =
        SendRequest(SellerTransactionsRequest(SellerAccount(), s.CurrentSiteId, ToKivoTime(mark), to, page));
    ShowFollowupStatus(LoadResString(1506));
    if (got.failed()) {
      got.report(QStringLiteral("Checkout"), headline, resultLine, false);
      break;
    }
    const XmlNodeList sales = got.answer->selectNodes(QStringLiteral("//Transaction"));
    // Item and transaction number together identify a sale, so two sales of one item get different
    // keys. PageSeries checks the page by these keys before anything of it is stored.
    QStringList keys;
    for (const XmlNode& sale : sales)
      keys.append(ElementText(sale, QStringLiteral("ItemId")).value_or(QString()) + u' ' +
                  ElementText(sale, QStringLiteral("TransactionId")).value_or(QString()));
    if (const std::optional<QString> fault = pages.take(page, keys)) {
      UnusableAnswer(*fault).report(QStringLiteral("Checkout"), headline, resultLine, false);
      break;
    }
    PageTransaction batch(AppDb());
    for (const XmlNode& sale : sales) applySale(sale);
    const bool stored = batch.commit();
    // Runs after the commit whether or not it succeeded, so the editor rereads what the database
    // really holds.
    ReadEditorRecord();
    if (!stored) break;
    // Only the number 1 asks for another page; any other answer, a missing element included, ends
    // the run as complete.
    if (AnswerNumber(ElementText(*got.answer, QStringLiteral("Kivo/GetSellerTransactionsResult/HasMoreTransactions"))) != 1.0) {
      everyPage = true;
      break;
    }
    // A fault here means more sales were announced but cannot be asked for, so everyPage stays
    // false and the mark is not advanced.
    if (const std::optional<QString> fault = pages.next(page)) {
      UnusableAnswer(*fault).report(QStringLiteral("Checkout"), headline, resultLine, false);
      break;
    }
  }
  if (!everyPage) return;
  s.LastSellerTransactionDate = windowEnd;
  // The shared state already has the new mark, so if this update fails only the stored mark stays
  // behind.
  try {
    AppDb().execute(QStringLiteral("UPDATE Settings SET SettingValue = ? WHERE SettingName = ?"),
                    {StoredDateText(windowEnd), kSettingName});
  } catch (const std::exception& e) {
    ShowStatementError(e);
  }
}

}  // namespace lwb
