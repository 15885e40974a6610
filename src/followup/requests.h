#pragma once
// The requests of the follow-up work, each in the element order and line layout that its
// call has always had.  They take every value as an argument, so they render the same
// for the same inputs.
#include <QString>
#include <optional>

#include "marketplace/account.h"
#include "marketplace/request.h"

namespace lwb {

// The account of most calls: the shared ApiUserId and ApiPassword.  (The resend and a
// store listing's sales in a refresh of all listings go with SubscribedAccount().)
ApiAccount SellerAccount();

// GetItem of one listing (detail level 8).
ApiRequest ListingRequest(const ApiAccount& account, const QString& siteId, const QString& itemId);
// GetItemTransactions: the sales of a listing modified in the window (detail level 4).
ApiRequest ListingSalesRequest(const ApiAccount& account, const QString& siteId, const QString& modifiedFrom,
                               const QString& modifiedTo, const QString& itemId);
// GetItemTransactions: the details of one sale (detail level 2).
ApiRequest SaleDetailsRequest(const ApiAccount& account, const QString& siteId, const QString& transactionId,
                              const QString& itemId);
// GetSellerTransactions: one page of 200 of the seller's sales modified in the window.
ApiRequest SellerTransactionsRequest(const ApiAccount& account, const QString& siteId, const QString& modifiedFrom,
                                     const QString& modifiedTo, int page);
// GetSellerList: one page of 200 of the seller's listings ending in the window.
ApiRequest SellerListRequest(const ApiAccount& account, const QString& siteId, const QString& sellerId,
                             const QString& endFrom, const QString& endTo, int page);
// GetFeedback: the totals, and one page of 200 entries.
ApiRequest FeedbackTotalsRequest(const ApiAccount& account, const QString& sellerId);
ApiRequest FeedbackPageRequest(const ApiAccount& account, const QString& sellerId, int page);

// What a resend of a listing's checkout details says.  A cost the listing leaves empty
// (an empty optional) leaves its element out.
struct CheckoutResend {
  QString itemId;
  QString transactionId;
  std::optional<double> shippingCost;
  std::optional<double> additionalShipping;
  QString insuranceOption;                 // "Optional", "Required", "Included", ...
  std::optional<double> insuranceCost;
  bool fundraAccepted = false;
  QString fundraEmail;
  // The seller's options.
  QString includeShipHand = QStringLiteral("0");
  double salesTaxPercent = 0;
  QString salesTaxState = QStringLiteral("null");
  QString checkoutInstructions;
  bool allowSalesTax = false;
  QString message;                          // empty: no message to the buyer
};
// ReviseCheckoutTransactionDetails.
ApiRequest ReviseCheckoutRequest(const ApiAccount& account, const QString& siteId, const CheckoutResend& resend);

// EndItem with the reason code.
ApiRequest EndItemRequest(const ApiAccount& account, const QString& siteId, const QString& endCode,
                          const QString& itemId);

// The Afterbid calls (none of them names a site): the eligibility of an ended listing
// (GetItem, detail level 0), its bidders, and an offer to one bidder (verb
// "AddAfterbidItem", or "VerifyAddAfterbidItem" for its fees only).
ApiRequest AfterbidEligibilityRequest(const ApiAccount& account, const QString& itemId);
ApiRequest AllBiddersRequest(const ApiAccount& account, const QString& itemId);
ApiRequest AfterbidOfferRequest(const ApiAccount& account, const QString& verb, const QString& itemId,
                                const QString& bidderId, const QString& duration, bool copyToSeller);

// A number as these requests write the seller's numbers: "." as decimal point, no
// blanks, no zero before the point between -1 and 1 (one half is ".5").
QString RequestNumberText(double value);

}  // namespace lwb
