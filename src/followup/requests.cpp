/*
 * Builds the marketplace requests used in follow-up work, one function for each kind of call.
 * Nothing is sent here: a builder returns an ApiRequest, which the caller passes on, as
 * RefreshListing does with SendRequest. Each one starts with the account's user and password as
 * CDATA, then adds its level, site, verb and arguments in a fixed order. They differ in the Layout
 * and in where a line end follows an element, so a shared helper fits only the builders with the
 * same pattern. Apart from SellerAccount, which reads the application state, the functions work on
 * their arguments alone.
 */
#include "followup/requests.h"

#include "core/money.h"
#include "core/numbers.h"
#include "core/state.h"
#include "platform/settings.h"

namespace lwb {

namespace {

using Layout = ApiRequest::Layout;

// The account elements that open every request.
ApiRequest opened(Layout layout, const ApiAccount& account) {
  ApiRequest request(layout);
  request.addCData(QStringLiteral("RequestUserId"), account.user)
      .addCData(QStringLiteral("RequestPassword"), account.password);
  return request;
}

// A line end after every element.
ApiRequest& linePerElement(ApiRequest& request, const QList<std::pair<QString, QString>>& elements) {
  // Elements go out in the order of the list. The request is changed in place and returned by
  // reference, so the caller's return statement copies it out.
  for (const auto& [name, value] : elements) request.add(name, value).endLine();
  return request;
}

}  // namespace

// Takes the values as they are at the call. An account kept from before a password was read again
// would still hold the old one, so ask for it anew for each request.
ApiAccount SellerAccount() { return {State().ApiUserId, State().ApiPassword}; }

// Writes a number without trailing zeros and without the zero before the point: 2.5 gives "2.5",
// 10 gives "10", 0.5 gives ".5" and -0.5 gives "-.5".
QString RequestNumberText(double value) {
  // Ten fixed decimals mean there is always a point, and the zeros are cut only as far as that
  // point. So 100 becomes "100." and then "100", never "1".
  QString text = QString::number(value, 'f', 10);
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
  if (text.startsWith(QLatin1String("0."))) text.remove(0, 1);
  else if (text.startsWith(QLatin1String("-0."))) text.remove(1, 1);
  // A negative value too small for ten decimals comes out as "-0.0000000000" and is cut down to
  // "-0"; it is sent as plain "0".
  return text == u"-0" ? QStringLiteral("0") : text;
}

// Detail level 8 is the one RefreshListing reads its whole row from; a change here can make
// elements vanish from the answer, and their columns would then silently keep old values.
ApiRequest ListingRequest(const ApiAccount& account, const QString& siteId, const QString& itemId) {
  ApiRequest request = opened(Layout::OneLine, account);
  request.add(QStringLiteral("ErrorLevel"), QStringLiteral("1"))
      .add(QStringLiteral("DetailLevel"), QStringLiteral("8"))
      .add(QStringLiteral("SiteId"), siteId)
      .add(QStringLiteral("Verb"), QStringLiteral("GetItem"))
      .add(QStringLiteral("Id"), itemId);
  return request;
}

// Asks for the sales of one listing changed within a span of time. Both times must already be in
// the marketplace's own format, as ToKivoTime gives it. Only the two time elements are followed by
// a line end.
ApiRequest ListingSalesRequest(const ApiAccount& account, const QString& siteId, const QString& modifiedFrom,
                               const QString& modifiedTo, const QString& itemId) {
  ApiRequest request = opened(Layout::Joined, account);
  request.add(QStringLiteral("ErrorLevel"), QStringLiteral("1"))
      .add(QStringLiteral("DetailLevel"), QStringLiteral("4"))
      .add(QStringLiteral("SiteId"), siteId)
      .add(QStringLiteral("Verb"), QStringLiteral("GetItemTransactions"))
      .add(QStringLiteral("LastModifiedFrom"), modifiedFrom)
      .endLine()
      .add(QStringLiteral("LastModifiedTo"), modifiedTo)
      .endLine()
      .add(QStringLiteral("ItemId"), itemId);
  return request;
}

// Uses the same verb as ListingSalesRequest, but names one sale instead of a span of time and asks
// for detail level 2, from whose answer RefreshListing takes the charges.
ApiRequest SaleDetailsRequest(const ApiAccount& account, const QString& siteId, const QString& transactionId,
                              const QString& itemId) {
  ApiRequest request = opened(Layout::OneLine, account);
  request.add(QStringLiteral("ErrorLevel"), QStringLiteral("1"))
      .add(QStringLiteral("DetailLevel"), QStringLiteral("2"))
      .add(QStringLiteral("SiteId"), siteId)
      .add(QStringLiteral("Verb"), QStringLiteral("GetItemTransactions"))
      .add(QStringLiteral("TransactionId"), transactionId)
      .add(QStringLiteral("ItemId"), itemId);
  return request;
}

ApiRequest SellerTransactionsRequest(const ApiAccount& account, const QString& siteId, const QString& modifiedFrom,
                                     const QString& modifiedTo, int page) {
  // The account elements are written out here because each needs a line end after it, which
  // opened() does not add.
  ApiRequest request(Layout::Joined);
  request.addCData(QStringLiteral("RequestUserId"), account.user).endLine();
  request.addCData(QStringLiteral("RequestPassword"), account.password).endLine();
  // One request covers one page of up to 200 sales; the caller has to count the pages up and ask
  // again for the next.
  return linePerElement(request, {{QStringLiteral("ErrorLevel"), QStringLiteral("1")},
                                  {QStringLiteral("DetailLevel"), QStringLiteral("4")},
                                  {QStringLiteral("SiteId"), siteId},
                                  {QStringLiteral("Verb"), QStringLiteral("GetSellerTransactions")},
                                  {QStringLiteral("LastModifiedFrom"), modifiedFrom},
                                  {QStringLiteral("LastModifiedTo"), modifiedTo},
                                  {QStringLiteral("TransactionsPerPage"), QStringLiteral("200")},
                                  {QStringLiteral("PageNumber"), QString::number(page)}});
}

// Selects by the time a listing ends, not by when it started or changed. The seller's ID is passed
// apart from the account, since the list is asked for by UserId while the account only signs the
// request.
ApiRequest SellerListRequest(const ApiAccount& account, const QString& siteId, const QString& sellerId,
                             const QString& endFrom, const QString& endTo, int page) {
  ApiRequest request(Layout::LinesOpenEnd);
  request.addCData(QStringLiteral("RequestUserId"), account.user).endLine();
  request.addCData(QStringLiteral("RequestPassword"), account.password).endLine();
  return linePerElement(request, {{QStringLiteral("ErrorLevel"), QStringLiteral("1")},
                                  {QStringLiteral("DetailLevel"), QStringLiteral("32")},
                                  {QStringLiteral("SiteId"), siteId},
                                  {QStringLiteral("Verb"), QStringLiteral("GetSellerList")},
                                  {QStringLiteral("UserId"), sellerId},
                                  {QStringLiteral("EndTimeFrom"), endFrom},
                                  {QStringLiteral("EndTimeTo"), endTo},
                                  {QStringLiteral("ItemsPerPage"), QStringLiteral("200")},
                                  {QStringLiteral("PageNumber"), QString::number(page)},
                                  {QStringLiteral("Sort"), QStringLiteral("2")}});
}

// Asks at detail level 0 and without page elements. Site and error level are fixed at "0" in both
// feedback requests, so the seller's current site plays no part in them.
ApiRequest FeedbackTotalsRequest(const ApiAccount& account, const QString& sellerId) {
  ApiRequest request(Layout::Lines);
  request.addCData(QStringLiteral("RequestUserId"), account.user).endLine();
  request.addCData(QStringLiteral("RequestPassword"), account.password).endLine();
  return linePerElement(request, {{QStringLiteral("ErrorLevel"), QStringLiteral("0")},
                                  {QStringLiteral("DetailLevel"), QStringLiteral("0")},
                                  {QStringLiteral("SiteId"), QStringLiteral("0")},
                                  {QStringLiteral("Verb"), QStringLiteral("GetFeedback")},
                                  {QStringLiteral("UserId"), sellerId}});
}

// Asks for one page of up to 200 entries at detail level 1. The page goes into StartingPage here,
// not into PageNumber as in the seller's list and transactions.
ApiRequest FeedbackPageRequest(const ApiAccount& account, const QString& sellerId, int page) {
  ApiRequest request = opened(Layout::OneLine, account);
  request.add(QStringLiteral("ErrorLevel"), QStringLiteral("0"))
      .add(QStringLiteral("DetailLevel"), QStringLiteral("1"))
      .add(QStringLiteral("SiteId"), QStringLiteral("0"))
      .add(QStringLiteral("Verb"), QStringLiteral("GetFeedback"))
      .add(QStringLiteral("UserId"), sellerId)
      .add(QStringLiteral("ItemsPerPage"), QStringLiteral("200"))
      .add(QStringLiteral("StartingPage"), QString::number(page));
  return request;
}

// Sends changed checkout terms for one sale. Some elements depend on the values in r: a missing
// amount, a tax that does not apply, a fee without insurance or an empty message is left out
// instead of being sent empty.
ApiRequest ReviseCheckoutRequest(const ApiAccount& account, const QString& siteId, const CheckoutResend& r) {
  ApiRequest request(Layout::LinesOpenEnd);
  const auto add = [&](const QString& name, const QString& value) { request.add(name, value).endLine(); };
  // Only a missing amount leaves the element out; an amount of 0 is still sent.
  const auto addMoney = [&](const QString& name, const std::optional<double>& amount) {
    if (amount) add(name, PlainMoneyText(*amount));
  };
  request.addCData(QStringLiteral("RequestUserId"), account.user).endLine();
  request.addCData(QStringLiteral("RequestPassword"), account.password).endLine();
  add(QStringLiteral("ErrorLevel"), QStringLiteral("1"));
  add(QStringLiteral("DetailLevel"), QStringLiteral("0"));
  add(QStringLiteral("SiteId"), siteId);
  add(QStringLiteral("ItemId"), r.itemId);
  add(QStringLiteral("TransactionId"), r.transactionId);
  add(QStringLiteral("Verb"), QStringLiteral("ReviseCheckoutTransactionDetails"));
  add(QStringLiteral("CheckoutDetailsSpecified"), QStringLiteral("1"));
  addMoney(QStringLiteral("ShippingHandlingCosts"), r.shippingCost);
  addMoney(QStringLiteral("AdditionalShippingCosts"), r.additionalShipping);
  // The stored setting is text, so it is turned into a number first; text that holds no number is
  // sent as "0".
  add(QStringLiteral("ShippingInTax"), RequestNumberText(SettingToNumber(r.includeShipHand, 0)));
  // Sales tax: none when the percentage is 0 or the state is "NA".
  const double percent = r.salesTaxPercent;
  const QString state = r.salesTaxState.trimmed();
  // With 8.25 percent and the state "CA" both elements are sent, or the percentage alone when
  // allowSalesTax is false. With 0 percent or "NA" the only element is SalesTaxState, holding the
  // word "null". The state is trimmed first, so " NA " counts as "NA".
  if (percent == 0 || state == u"NA") {
    add(QStringLiteral("SalesTaxState"), QStringLiteral("null"));
  } else {
    add(QStringLiteral("SalesTaxPercent"), RequestNumberText(percent));
    if (r.allowSalesTax) add(QStringLiteral("SalesTaxState"), state);
  }
  // Insurance: a fee only with optional or required insurance that costs something.
  const double cost = r.insuranceCost.value_or(0);
  QString code = QStringLiteral("0");
  // "Optional" at 1.30 gives code 1 and "Required" at 1.30 code 2, each with the fee; "Required"
  // at 0 falls back to code 0 without one. "Included" gives 3 whatever the cost, also without a
  // fee. Any other text gives 0.
  if (r.insuranceOption == u"Included") code = QStringLiteral("3");
  else if (r.insuranceOption == u"Optional" && cost > 0) code = QStringLiteral("1");
  else if (r.insuranceOption == u"Required" && cost > 0) code = QStringLiteral("2");
  add(QStringLiteral("InsuranceOption"), code);
  if (code == u"1" || code == u"2") addMoney(QStringLiteral("InsuranceFee"), r.insuranceCost);
  // The instructions and their change flag are sent even when the text is empty.
  add(QStringLiteral("ChangeCheckoutInstructions"), QStringLiteral("1"));
  request.addCData(QStringLiteral("CheckoutInstructions"), r.checkoutInstructions).endLine();
  add(QStringLiteral("FundraAccepted"), r.fundraAccepted ? QStringLiteral("1") : QStringLiteral("0"));
  add(QStringLiteral("FundraEmailAddress"), r.fundraEmail);
  // The flag and the text go together: without a message neither is sent, so the request asks for
  // no e-mail to the buyer.
  if (!r.message.isEmpty()) {
    add(QStringLiteral("SendEmailToBuyer"), QStringLiteral("1"));
    request.addCData(QStringLiteral("MessageToBuyer"), r.message).endLine();
  }
  return request;
}

// The end code is passed through as the caller gives it. Besides the account elements only SiteId
// is followed by a line end.
ApiRequest EndItemRequest(const ApiAccount& account, const QString& siteId, const QString& endCode,
                          const QString& itemId) {
  ApiRequest request(Layout::Joined);
  request.addCData(QStringLiteral("RequestUserId"), account.user).endLine();
  request.addCData(QStringLiteral("RequestPassword"), account.password).endLine();
  request.add(QStringLiteral("ErrorLevel"), QStringLiteral("1"))
      .add(QStringLiteral("DetailLevel"), QStringLiteral("0"))
      .add(QStringLiteral("Verb"), QStringLiteral("EndItem"))
      .add(QStringLiteral("SiteId"), siteId)
      .endLine()
      .add(QStringLiteral("EndCode"), endCode)
      .add(QStringLiteral("ItemId"), itemId);
  return request;
}

// A GetItem like ListingRequest, but at detail level 0, without a site and with the Listing
// layout, so its answer should not be used to fill a row.
ApiRequest AfterbidEligibilityRequest(const ApiAccount& account, const QString& itemId) {
  ApiRequest request(Layout::Listing);
  request.addCData(QStringLiteral("RequestUserId"), account.user).endLine();
  request.addCData(QStringLiteral("RequestPassword"), account.password).endLine();
  return linePerElement(request, {{QStringLiteral("ErrorLevel"), QStringLiteral("1")},
                                  {QStringLiteral("DetailLevel"), QStringLiteral("0")},
                                  {QStringLiteral("Verb"), QStringLiteral("GetItem")},
                                  {QStringLiteral("Id"), itemId}});
}

// Both filter values are fixed: ViewAllBidders is "0" and AfterbidEnabledOnly is "1", so the
// caller cannot widen the answer to other bidders.
ApiRequest AllBiddersRequest(const ApiAccount& account, const QString& itemId) {
  ApiRequest request(Layout::LinesOpenEnd);
  request.addCData(QStringLiteral("RequestUserId"), account.user).endLine();
  request.addCData(QStringLiteral("RequestPassword"), account.password).endLine();
  return linePerElement(request, {{QStringLiteral("ErrorLevel"), QStringLiteral("1")},
                                  {QStringLiteral("DetailLevel"), QStringLiteral("1")},
                                  {QStringLiteral("Verb"), QStringLiteral("GetAllBidders")},
                                  {QStringLiteral("ItemId"), itemId},
                                  {QStringLiteral("ViewAllBidders"), QStringLiteral("0")},
                                  {QStringLiteral("AfterbidEnabledOnly"), QStringLiteral("1")}});
}

// The verb comes from the caller, so calls that take the same elements share this one builder. The
// listing goes out as OriginalItemId, not ItemId, and the duration is sent as the text given.
ApiRequest AfterbidOfferRequest(const ApiAccount& account, const QString& verb, const QString& itemId,
                                const QString& bidderId, const QString& duration, bool copyToSeller) {
  ApiRequest request(Layout::Lines);
  request.addCData(QStringLiteral("RequestUserId"), account.user).endLine();
  request.addCData(QStringLiteral("RequestPassword"), account.password).endLine();
  return linePerElement(request, {{QStringLiteral("ErrorLevel"), QStringLiteral("1")},
                                  {QStringLiteral("DetailLevel"), QStringLiteral("1")},
                                  {QStringLiteral("Verb"), verb},
                                  {QStringLiteral("OriginalItemId"), itemId},
                                  {QStringLiteral("RecipientBidderUserId"), bidderId},
                                  {QStringLiteral("Duration"), duration},
                                  {QStringLiteral("CopyEmailToSeller"), copyToSeller ? QStringLiteral("1")
                                                                                     : QStringLiteral("0")}});
}

}  // namespace lwb
