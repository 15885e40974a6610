/*
 * Fetches one listing by its item number and copies the answer into its row. The account is
 * checked first, then the listing is requested, its answer matched against the item number and the
 * row looked up; only after that are a store or fixed-price listing's sales asked for. The values
 * are gathered in one ItemsUpdate and written by a single run at the end, so an earlier exit
 * writes nothing to the row. A failed sales request is reported but does not stop the update. The
 * editor is read again on each way out.
 */
#include "followup/refreshlisting.h"

#include "core/helpers.h"
#include "core/kivotime.h"
#include "core/sharedsecrets.h"
#include "core/state.h"
#include "core/strings.h"
#include "followup/followupbase.h"
#include "followup/requests.h"
#include "marketplace/answerchecks.h"
#include "marketplace/apierror.h"
#include "marketplace/apitexts.h"
#include "marketplace/officialtime.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace lwb {

namespace {

using apitexts::kCrLf;

const QString kArea = QStringLiteral("Items3");
// Closes the log entry of a failure, whether logFailure writes it or ApiResult::report does.
const QString kNotUpdated = QStringLiteral("Result: Listing not updated.");

QString headline(const QString& itemId) {
  return QStringLiteral("The following error occurred while attempting to get the listing info for item: ") + itemId;
}

// Builds the entry line by line: headline, summary, solution, result. An empty solution leaves its
// line out, as for an unknown item number or a database error.
void logFailure(const QString& itemId, const QString& summary, const QString& solution) {
  QString text = headline(itemId) + kCrLf + QStringLiteral("Summary: ") + summary + kCrLf;
  if (!solution.isEmpty()) text += QStringLiteral("Solution: ") + solution + kCrLf;
  LogError(text + kNotUpdated + kCrLf, QString());
}

// True, with the log entry that says what is missing, when the account lacks its user ID
// or its password.
bool accountMissing(const QString& itemId) {
  const QString tab = QStringLiteral(" on the \"Automated Entry\" tab under File/Options.");
  if (TrimBlanks(State().ApiUserId).isEmpty()) {
    logFailure(itemId, QStringLiteral("The Kivo Userid has not been specified."),
               QStringLiteral("Enter an Kivo Userid") + tab);
    return true;
  }
  // A password the keyring could not give when it was copied is not a missing one: it is
  // read again now.
  if (const SecretStatus status = RereadSharedSecret(QStringLiteral("KivoPassword")); status != SecretStatus::Ok) {
    // A failed read is logged with its own summary and solution, apart from the entry for an empty
    // password below. The order matters: the empty test has to come after the reread, or a locked
    // keyring would be logged as a password never entered.
    logFailure(itemId,
               QStringLiteral("The Kivo password could not be read: %1.")
                   .arg(SecretStatusText(status, SecretCount::One)),
               QStringLiteral("Unlock the keyring when it asks, then refresh the listing again."));
    return true;
  }
  if (TrimBlanks(State().ApiPassword).isEmpty()) {
    logFailure(itemId, QStringLiteral("The Kivo Password has not been specified."),
               QStringLiteral("Enter an Kivo Password") + tab);
    return true;
  }
  return false;
}

// The row of the item number: the first of the editor's recordset, which then stands on
// it, else the first of the table.
std::optional<qint64> findListing(const QString& itemId) {
  Recordset* items = State().ItemsRecordset.get();
  // One try covers both lookups, so a database error in the recordset search also skips the table
  // query. The caller cannot tell an error from an absent row: both give no value and are logged
  // as an unknown item number.
  try {
    if (items && items->FindFirst(QStringLiteral("KivoID = ?"), {itemId})) return items->Bookmark();
    const QVariant id = AppDb().scalar(QStringLiteral("SELECT ID FROM Items WHERE KivoID = ? ORDER BY ID"), {itemId});
    if (!id.isNull()) return id.toLongLong();
  } catch (const DbError&) {
  }
  return std::nullopt;
}

// Turns a numeric code into the name at that position, so the order of the list is the meaning of
// the codes and must not change. With four names "2" gives the third, while "4", "-1" and "02"
// give nothing; "02" fails because the text must equal the number written back.
std::optional<QString> mapped(const std::optional<QString>& code, const QStringList& names) {
  if (!code) return std::nullopt;
  bool ok = false;
  const int index = code->toInt(&ok);
  if (!ok || *code != QString::number(index) || index < 0 || index >= names.size()) return std::nullopt;
  return names[index];
}

}  // namespace

void RefreshListing(const QString& itemId, bool& errorOccurred, QDateTime& gmtRefreshed) {
  errorOccurred = false;
  // Each return below goes through this, also after a failure, so the editor does not keep showing
  // values from before the refresh.
  const auto finish = [] { ReadEditorRecord(); };
  if (accountMissing(itemId)) {
    errorOccurred = true;
    return finish();
  }
  // Read once, so that all requests of this refresh name the same site.
  const QString site = State().CurrentSiteId;
  const ApiResult got = SendRequest(ListingRequest(SellerAccount(), site, itemId));
  if (got.failed()) {
    errorOccurred = true;
    got.report(kArea, headline(itemId), kNotUpdated, true);
    return finish();
  }
  // An answer about another listing is written nowhere.
  if (const std::optional<QString> other = OtherListingIn(*got.answer, QStringLiteral("Kivo/Item/Id"), itemId)) {
    errorOccurred = true;
    UnusableAnswer(*other).report(kArea, headline(itemId), kNotUpdated, true);
    return finish();
  }
  const XmlDocument& answer = *got.answer;
  // Takes a path below Kivo/Item, so "EndTime" reads Kivo/Item/EndTime. An absent element gives no
  // value rather than an empty text, and that difference is what leaves a column untouched.
  const auto item = [&](const char* path) { return ElementText(answer, QStringLiteral("Kivo/Item/") + QLatin1String(path)); };
  const QDateTime answerTime = ParseKivoTime(ElementText(answer, QStringLiteral("Kivo/KivoTime")).value_or(QString()));
  // Set before the row is looked up, so a listing that answers but has no row here still moves the
  // caller's time forward. An unreadable time keeps the one from an earlier listing.
  if (answerTime.isValid()) gmtRefreshed = answerTime;
  const std::optional<QDateTime> start = AnswerLocalTime(item("StartTime"));
  const std::optional<QDateTime> end = AnswerLocalTime(item("EndTime"));

  const std::optional<qint64> id = findListing(itemId);
  if (!id) {
    errorOccurred = true;
    logFailure(itemId, QStringLiteral("No listing here has this item number."), QString());
    return finish();
  }

  // The buyer: the first sale of a store or fixed-price listing, the high bidder of an
  // auction.  bidderBox is what the current bidder becomes (nothing: it stays).
  const std::optional<QString> type = item("ItemProperties/Type");
  // These two type codes steer the rest of the method: where the buyer comes from, which column
  // takes the start price, and whether the listing counts as sold without any test of its end.
  const bool storeOrFixed = type && (*type == u"7" || *type == u"9");
  const std::optional<QString> bidCount = item("BidCount");
  const QDateTime now = FollowupNow();
  QString buyerEmail, buyerUserId, insuranceTotal, shippingFee;
  std::optional<QString> bidderBox;
  bool severalSold = false;
  if (storeOrFixed) {
    severalSold = AnswerShortNumber(item("QuantitySold")) >= 2;
    if (severalSold) MsgBox(SeveralSoldText(itemId), vbOKOnly | vbExclamation);
    // Sales are asked for from the listing's start, but from no more than 27 days back. On 30 June
    // a listing started on 20 June is asked from 20 June, one started on 1 May from 3 June; a
    // missing start also gives 3 June. The window ends two days ahead of now.
    const QDateTime earliest = now.addDays(-27);
    const QString from = ToKivoTime(start && *start >= earliest ? *start : earliest);
    ApiResult sales = SendRequest(ListingSalesRequest(SellerAccount(), site, from, ToKivoTime(now.addDays(2)), itemId));
    const auto salesFailed = [&](const ApiResult& result) {
      // Without a positive error number there is nothing to report. A reported failure only marks
      // the refresh as failed; the code goes on and still writes what the listing's own answer
      // said.
      if (result.errNumber <= 0) return;
      errorOccurred = true;
      result.report(kArea, LoadResString(1514) + u' ' + itemId, kNotUpdated, true);
    };
    // Sales of another listing are no buyer of this one.
    if (sales.answer)
      if (const std::optional<QString> other = OtherListingNamed(*sales.answer, itemId)) sales = UnusableAnswer(*other);
    salesFailed(sales);
    const std::optional<QString> count =
        sales.answer ? ElementText(*sales.answer, QStringLiteral("Kivo/GetItemTransactionsResult/ReturnedTransactionCountActual"))
                     : std::nullopt;
    // A count of 0 or a missing count means no sale. A count that is no readable number is taken
    // as 1, so the answer is still searched for a sale. Only the first Transaction is used.
    const XmlNode sale = count && AnswerNumber(*count).value_or(1) != 0
                             ? sales.answer->selectSingleNode(QStringLiteral("//Transaction"))
                             : XmlNode();
    if (!sale.isNull()) {
      const QString transactionId = ElementText(sale, QStringLiteral("TransactionId")).value_or(QString());
      // The second request asks for this one sale at another detail level, for its insurance and
      // shipping charges. The buyer still comes from the first answer, so a failure here loses
      // only the charges.
      ApiResult details = SendRequest(SaleDetailsRequest(SellerAccount(), site, transactionId, itemId));
      // The details must name both this listing and this sale. The first mismatch found is the one
      // reported, since the loop does not replace a text already set.
      if (details.answer) {
        std::optional<QString> other = OtherListingNamed(*details.answer, itemId);
        for (const XmlNode& named : details.answer->selectNodes(QStringLiteral("//Transaction/TransactionId")))
          if (!other && TrimBlanks(named.text()) != TrimBlanks(transactionId))
            other = QStringLiteral("The answer about the sale %1 is about the sale %2.").arg(transactionId, TrimBlanks(named.text()));
        if (other) details = UnusableAnswer(*other);
      }
      salesFailed(details);
      if (details.answer) {
        const QString checkout = QStringLiteral("Kivo/GetItemTransactionsResult/Transactions/Transaction/Checkout/Details/");
        insuranceTotal = ElementText(*details.answer, checkout + QStringLiteral("InsuranceTotal")).value_or(QString());
        shippingFee = ElementText(*details.answer, checkout + QStringLiteral("ShippingFee")).value_or(QString());
      }
      buyerEmail = ElementText(sale, QStringLiteral("Buyer//User//Email")).value_or(QString());
      buyerUserId = ElementText(sale, QStringLiteral("Buyer//User//UserId")).value_or(QString());
      // The user ID stands in for a missing e-mail address. If both are empty the current bidder
      // is left as it was, because an empty bidderBox is not written further down.
      if (buyerEmail.isEmpty()) buyerEmail = buyerUserId;
      bidderBox = buyerEmail;
    }
  } else if (bidCount && *bidCount != u"0") {
    // High bidder of an auction with bids. Without an e-mail element bidderBox stays unset and the
    // recorded bidder is kept.
    if (const std::optional<QString> email = item("HighBidder/User/Email")) {
      buyerEmail = *email;
      bidderBox = *email;
    }
  } else if (bidCount) {
    // An auction known to have no bids shows dashes as its bidder. They reach only CurrentBidder:
    // with a bid count of "0" the sold block below does not run for an auction. A missing bid
    // count enters neither branch.
    buyerEmail = QStringLiteral("---");
    bidderBox = buyerEmail;
  }

  // From here on columns are only collected; nothing reaches the database until run() at the end.
  ItemsUpdate row;
  row.setTime(QStringLiteral("DateAuctionStarted"), start)
      .setTime(QStringLiteral("DateAuctionEnds"), end)
      .setText(QStringLiteral("LastPrice"), item("CurrentPrice"))
      .set(QStringLiteral("LastChecked"), QVariant(now));
  if (bidderBox && !bidderBox->isEmpty()) row.setText(QStringLiteral("CurrentBidder"), bidderBox);
  // Sold: an ended listing with bids, and any store or fixed-price listing.
  const bool endedWithBids =
      bidCount && *bidCount != u"0" && ListingHasEnded(answer.selectSingleNode(QStringLiteral("Kivo/Item/TimeLeft")));
  if (endedWithBids || storeOrFixed) {
    row.setText(QStringLiteral("SalePrice"), item("CurrentPrice"))
        .setText(QStringLiteral("BuyerEmail"), buyerEmail)
        .setExpression(RaiseToEndedNoContact());
  }
  // The start price means different things: for a store or fixed-price listing it is the price to
  // buy at, for an auction the lowest bid. MinBid is therefore not touched for the former.
  if (storeOrFixed) {
    row.setText(QStringLiteral("SnapbuyPrice"), item("StartPrice"));
  } else {
    row.setText(QStringLiteral("SnapbuyPrice"), item("SnapbuyPrice")).setText(QStringLiteral("MinBid"), item("StartPrice"));
  }
  row.setText(QStringLiteral("CategoryNumber"), item("Category/CategoryId"))
      .setText(QStringLiteral("Category"), item("Category/CategoryFullName"))
      .setText(QStringLiteral("CategoryNumber2"), item("Category2/Category2Id"))
      .setText(QStringLiteral("Category2"), item("Category2/Category2FullName"));
  Database& db = AppDb();
  bool statesTerms = false;
  // A listing whose PayCondition is not true, or cannot be read, keeps its own shipping and
  // insurance columns.
  try {
    statesTerms = AnswerTruth(db.scalar(QStringLiteral("SELECT PayCondition FROM Items WHERE ID = ?"), {*id}).toString())
                      .value_or(false);
  } catch (const DbError&) {
  }
  if (statesTerms) {
    // The first sale's charges, when it had any, else the listing's own terms.
    const auto charged = [&](const QString& sale, const char* listed) {
      return sale.isEmpty() ? item(listed) : std::optional<QString>(sale);
    };
    row.setText(QStringLiteral("IPShippingXFee"), item("Checkout/Details/AdditionalShippingCosts"))
        .setText(QStringLiteral("InsuranceCost"), charged(insuranceTotal, "Checkout/Details/InsuranceFee"))
        .setText(QStringLiteral("InsuranceOption"),
                 mapped(item("Checkout/Details/InsuranceOption"),
                        {QStringLiteral("Not Offered"), QStringLiteral("Optional"), QStringLiteral("Required"),
                         QStringLiteral("Included")}))
        .setText(QStringLiteral("ShippingCost"), charged(shippingFee, "Checkout/Details/ShippingHandlingCosts"));
  }
  row.setText(QStringLiteral("CounterStyle"),
              mapped(item("Counter"), {QStringLiteral("No Hit Counter"), QStringLiteral("Tallyhit Style"),
                                       QStringLiteral("Green LED on Black"), QStringLiteral("Hidden")}))
      .setText(QStringLiteral("BuyerKivoID"),
               storeOrFixed && severalSold ? std::optional<QString>(buyerUserId) : item("HighBidder/User/UserId"));
  // Column on the left, path on the right. The names cross over in places: FeaturedCategory takes
  // Featured, Featured takes SuperFeatured, and GiftServices takes GiftIcon. The first entry
  // spells out std::pair because the element type of the list is deduced from it.
  for (const auto& [column, path] : {std::pair{"ShippingDiscount", "ItemProperties/ApplyShippingDiscount"},
                                     {"Hilite", "ItemProperties/Highlight"},
                                     {"Bold", "ItemProperties/BoldTitle"},
                                     {"FeaturedCategory", "ItemProperties/Featured"},
                                     {"IncludeGallery", "ItemProperties/Gallery"},
                                     {"FeaturedGallery", "ItemProperties/GalleryFeatured"},
                                     {"Private", "ItemProperties/Private"},
                                     {"Featured", "ItemProperties/SuperFeatured"},
                                     {"GiftServices", "GiftIcon"},
                                     {"GiftWrap", "GiftServices/GiftWrap"},
                                     {"ExpressShip", "GiftServices/GiftExpressShipping"},
                                     {"ShipToRecipient", "GiftServices/GiftShipToRecipient"},
                                     {"FundraAccepted", "PaymentTerms/FundraAccepted"},
                                     {"FundraEmail", "PaymentTerms/FundraEmailAddress"},
                                     {"ImmediatePay", "AutoPay"},
                                     {"Quantity", "Quantity"},
                                     {"Reserve", "ReservePrice"},
                                     {"ShortDescription", "Title"}})
    row.setText(QString::fromLatin1(column), item(path));
  // Types other than 7 and 9 are stored as 1, so "9" gives 9 and "5" gives 1. Without a type in
  // the answer the column is left alone.
  if (type) {
    const QString trimmed = TrimBlanks(*type);
    row.set(QStringLiteral("ListingType"), QVariant(trimmed == u"7" || trimmed == u"9" ? trimmed.toInt() : 1));
  }
  try {
    // Addressed by the row's ID, not the item number, so other rows with the same number stay
    // unchanged.
    row.run(db, QStringLiteral("ID = ?"), {*id});
  } catch (const DbError& e) {
    errorOccurred = true;
    logFailure(itemId, e.message(), QString());
  }
  finish();
}

}  // namespace lwb
