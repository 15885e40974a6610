#pragma once
// A seller on the fake marketplace: listings with their bids and sales, and the feedback
// the seller received, held in memory and answered from by the calls of the follow-up
// work (serve() registers them on a FakeMarketplace):
//   GetItem              8 (and any other level): the listing; 0: its Afterbid
//                        eligibility; 16: no item specifics (error 470)
//   GetItemTransactions  4: the listing's sales modified in the window; 2: one sale's
//                        charges
//   GetSellerTransactions  every sale modified in the window, by pages
//   GetSellerList        the listings ending in the window, by pages, ordered by end
//   GetFeedback          0: the totals; 1: a page of entries, newest first
//   ReviseCheckoutTransactionDetails, EndItem (ends the listing now), GetAllBidders,
//   AddAfterbidItem (adds a listing), VerifyAddAfterbidItem (its fees),
//   GetKivoOfficialTime  the seller's clock
// Requests are read strictly: the call name must be the request's Verb, every element
// must be one the call knows (those it needs present), dates, numbers and codes well
// formed.  A request that is not is answered with error 37 and noted in refusals().
//
// Answers are built from the data below; every text is escaped, so a test may put any
// text there.  Each record can leave elements out of its answers (omit, by path below
// the record's element) or send other texts for them (texts, by path).
//
//   FakeSeller seller;
//   seller.now = ...;                          // the marketplace's clock (UTC)
//   seller.listings.push_back(FakeListing{.id = "110000000001", ...});
//   seller.serve(market);
#include <QDateTime>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/fake_marketplace.h"

namespace lwbtest {

// Texts sent in place of the built ones, and elements left out, by path ("A/B/C"), of
// elements the answer has.
struct FakeAnswerEdits {
  std::map<std::string, std::string> texts;
  std::set<std::string> omit;
};

struct FakeBid {
  std::string userId;
  std::string email;
  std::string maxBid;
};

struct FakeSale {
  std::string id;                      // TransactionId
  std::string price = "10.00";         // TransactionPrice
  QDateTime modified;                  // LastTimeModified (UTC)
  std::string statusIs = "1";
  std::string incompleteState = "1";
  std::string paymentMethod = "1";
  std::string kivoPaymentStatus = "0";
  std::string insuranceTotal;          // charges of the sale's details
  std::string shippingFee;
  std::string buyerId = "buyer-one";
  std::string buyerEmail = "buyer@example.com";
  std::string name = "Pat Buyer";
  std::string street1 = "1 Main St";
  std::string street2;
  std::string city = "Springfield";
  std::string state = "IL";
  std::string zip = "62701";
  std::string phone = "217 555 0100";
  FakeAnswerEdits edits;               // paths below Transaction
};

struct FakeListing {
  std::string id;
  std::string type = "1";              // "1" auction, "7" store item, "9" fixed price
  std::string title = "Brass lamp";
  QDateTime start;                     // UTC
  QDateTime end;                       // UTC; ended once it is not after the seller's clock
  std::string currentPrice = "10.00";
  std::string startPrice = "1.00";
  std::string snapbuyPrice = "0.00";
  std::string reservePrice = "0.00";
  std::string quantity = "1";
  std::optional<int> quantitySold;     // unset: the number of sales
  std::vector<FakeBid> bids;           // in the order placed; the last is the high bid
  std::vector<FakeSale> sales;
  std::string categoryId = "1234";
  std::string categoryName = "Home:Lamps";
  std::string category2Id = "0";
  std::string category2Name;
  std::string shippingCosts = "5.00";
  std::string additionalShipping = "1.00";
  std::string insuranceFee = "0.00";
  std::string insuranceOption = "0";
  std::string counter = "2";
  std::string giftIcon = "0";
  std::string fundraAccepted = "true";
  std::string fundraEmail = "pay@seller.example";
  std::string autoPay = "false";
  bool afterbidEligible = true;
  FakeAnswerEdits item;                // GetItem: paths below Item
  FakeAnswerEdits listed;              // GetSellerList: paths below Item
  FakeAnswerEdits salesList;           // GetItemTransactions of its sales: paths below
                                       // GetItemTransactionsResult
  // Set by the marketplace.
  std::string endCode;                 // the reason of an EndItem
};

struct FakeFeedback {
  std::string transactionId = "0";
  std::string itemNumber = "0";
  std::string commentingUser;
  std::string commentType = "Praise";
  FakeAnswerEdits edits;               // paths below FeedbackDetailItem
};

// An offer the marketplace accepted (or, verified only, priced).
struct FakeOffer {
  std::string verb;
  std::string originalItemId;
  std::string bidderId;
  std::string duration;
  std::string copyToSeller;
  std::string newItemId;               // empty for a verification
};

class FakeSeller {
 public:
  std::string userId = "seller-one";   // the seller's marketplace user ID (GetSellerList, GetFeedback)
  QDateTime now;                       // the marketplace's clock (UTC)
  std::vector<FakeListing> listings;
  std::vector<FakeFeedback> feedback;  // newest first
  std::set<std::string> refuseOffersTo;   // bidders whose Afterbid offer is refused
  // The fees of VerifyAddAfterbidItem, in order.
  std::vector<std::pair<std::string, std::string>> fees = {
      {"ListingFee", "0.30"}, {"InsertionFee", "0.30"}, {"BoldFee", "0.00"}, {"CurrencyId", "1"}};
  std::string nextItemId = "3100000001";   // the number of the next listing an offer adds

  void serve(FakeMarketplace& market);
  // The page of that call (GetSellerList, GetSellerTransactions, GetFeedback at detail
  // level 1) is answered with this once, then normally again.
  void failPage(const std::string& callName, int page, FakeMarketplace::Answer answer);

  // The listing with that number; null when there is none.
  FakeListing* listing(const std::string& id);
  // What the seller's calls were refused for, and what they changed.
  std::vector<std::string> refusals() const;
  std::vector<FakeOffer> offers() const;
  // ReviseCheckoutTransactionDetails requests as received: element name -> text.
  std::vector<std::map<std::string, std::string>> revisions() const;

  // A GMT time as the marketplace writes it.
  static std::string timeText(const QDateTime& utc);

 private:
  FakeMarketplace::Answer handle(const FakeMarketplace::Call& call);

  mutable std::mutex mutex_;
  std::vector<std::string> refusals_;
  std::vector<FakeOffer> offers_;
  std::vector<std::map<std::string, std::string>> revisions_;
  std::map<std::pair<std::string, int>, FakeMarketplace::Answer> pageFaults_;
};

}  // namespace lwbtest
