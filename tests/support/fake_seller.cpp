/*
 * Plays a seller's account on the fake marketplace, answering from listings, sales, bids and
 * feedback held in one object. Every call enters through handle(), which has readRequest() check
 * it against a table of permitted elements and then picks the branch for the call's name. Ending a
 * listing or making an Afterbid offer changes the listings, so later calls see the result.
 * Malformed requests get error 37 and leave a reason in refusals_, while ordinary failures such as
 * an unknown item get their own error and leave none. Most item and sale data becomes XML through
 * nested(), where a test's edits can replace or drop single elements. One mutex guards the calls
 * and the records they leave.
 */
#include "support/fake_seller.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>

#include "platform/xml.h"

namespace lwbtest {

namespace {

using Answer = FakeMarketplace::Answer;
using Fields = std::vector<std::pair<std::string, std::string>>;

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// The result has at least one part, even for an empty path, which nested() relies on when it takes
// parts.back(). "Buyer/User/Email" gives three parts, "Title" one.
std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t slash; (slash = path.find('/', from)) != std::string::npos; from = slash + 1)
    parts.push_back(path.substr(from, slash - from));
  parts.push_back(path.substr(from));
  return parts;
}

// The fields as nested elements: "A/B" and "A/C" in a row share one A.
std::string nested(const Fields& fields, const FakeAnswerEdits& edits = {}) {
  // The stack open holds the parent elements begun and not yet closed. Only neighbouring rows
  // share a parent, so rows with the same parent must stand together in fields, or the parent is
  // written twice.
  std::string xml;
  std::vector<std::string> open;
  for (const auto& [path, built] : fields) {
    // Edits are keyed by the full path. A parent whose rows are all omitted is not written at all,
    // and an edit for a path that is not among the fields has no effect.
    if (edits.omit.count(path)) continue;
    const auto replaced = edits.texts.find(path);
    const std::string& text = replaced == edits.texts.end() ? built : replaced->second;
    const std::vector<std::string> parts = split(path);
    // Counts the open parents this row shares with the one before. The last part is left out of
    // the comparison because it is the element itself, not a parent. From "Buyer/User/Email" to
    // "Buyer/User/ShippingAddress/Name" common is 2, so only ShippingAddress is opened.
    size_t common = 0;
    while (common < open.size() && common + 1 < parts.size() && open[common] == parts[common]) ++common;
    // Parents the row does not share are closed innermost first: going from
    // "Checkout/Status/LastTimeModified" to "Buyer/User/UserId" closes Status, then Checkout.
    while (open.size() > common) {
      xml += "</" + open.back() + ">";
      open.pop_back();
    }
    for (size_t i = common; i + 1 < parts.size(); ++i) {
      xml += "<" + parts[i] + ">";
      open.push_back(parts[i]);
    }
    xml += "<" + parts.back() + ">" + FakeMarketplace::escaped(text) + "</" + parts.back() + ">";
  }
  while (!open.empty()) {
    xml += "</" + open.back() + ">";
    open.pop_back();
  }
  return xml;
}

// Only builds the answer; the caller has to add the reason to refusals_.
Answer refused(const std::string& why) { return Answer::error(37, 1, "Input data is invalid.", why); }

// The limit of nine digits keeps the value within an int, since 999999999 is below 2147483647, so
// std::stoi can read what passed without throwing. An empty text is not a number.
bool isNumber(const std::string& text) {
  static const QRegularExpression whole(QStringLiteral("^-?\\d{1,9}$"));
  return whole.match(QString::fromStdString(text)).hasMatch();
}

// Setting the zone keeps the clock reading, so "2026-03-01 17:00:00" means 17:00 UTC whatever the
// machine's own zone is. Text in another form gives an invalid time, which readRequest() turns
// into a refusal.
QDateTime readTime(const std::string& text) {
  QDateTime when = QDateTime::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (when.isValid()) when.setTimeZone(QTimeZone::utc());
  return when;
}

// The elements each call takes: those it needs, then those it may have.  Every request
// also carries the session token.
struct CallElements {
  std::set<std::string> needed;
  std::set<std::string> optional;
};

// The table serves twice: serve() registers its names and readRequest() checks requests against
// its rows. A new call needs a row here and a branch in handle(), whose last part treats any name
// left over as an Afterbid offer. Each row must need Verb and DetailLevel, because the code reads
// both without asking whether they are there.
const std::map<std::string, CallElements>& callElements() {
  static const std::set<std::string> offer = {"ErrorLevel", "DetailLevel", "Verb", "OriginalItemId",
                                              "RecipientBidderUserId", "Duration", "CopyEmailToSeller"};
  static const std::map<std::string, CallElements> calls = {
      {"GetItem", {{"ErrorLevel", "DetailLevel", "Verb", "Id"}, {"SiteId"}}},
      {"GetItemTransactions",
       {{"ErrorLevel", "DetailLevel", "SiteId", "Verb", "ItemId"}, {"LastModifiedFrom", "LastModifiedTo", "TransactionId"}}},
      {"GetSellerTransactions",
       {{"ErrorLevel", "DetailLevel", "SiteId", "Verb", "LastModifiedFrom", "LastModifiedTo", "TransactionsPerPage",
         "PageNumber"},
        {}}},
      {"GetSellerList",
       {{"ErrorLevel", "DetailLevel", "SiteId", "Verb", "UserId", "EndTimeFrom", "EndTimeTo", "ItemsPerPage",
         "PageNumber", "Sort"},
        {}}},
      {"GetFeedback", {{"ErrorLevel", "DetailLevel", "SiteId", "Verb", "UserId"}, {"ItemsPerPage", "StartingPage"}}},
      {"ReviseCheckoutTransactionDetails",
       {{"ErrorLevel", "DetailLevel", "SiteId", "ItemId", "TransactionId", "Verb", "CheckoutDetailsSpecified",
         "ShippingInTax", "InsuranceOption", "ChangeCheckoutInstructions", "CheckoutInstructions", "FundraAccepted",
         "FundraEmailAddress"},
        {"ShippingHandlingCosts", "AdditionalShippingCosts", "SalesTaxState", "SalesTaxPercent", "InsuranceFee",
         "SendEmailToBuyer", "MessageToBuyer"}}},
      {"EndItem", {{"ErrorLevel", "DetailLevel", "Verb", "SiteId", "EndCode", "ItemId"}, {}}},
      {"GetAllBidders",
       {{"ErrorLevel", "DetailLevel", "Verb", "ItemId", "ViewAllBidders", "AfterbidEnabledOnly"}, {}}},
      {"AddAfterbidItem", {offer, {}}},
      {"VerifyAddAfterbidItem", {offer, {}}},
      {"GetKivoOfficialTime", {{"ErrorLevel", "DetailLevel", "Verb"}, {"SiteId"}}},
  };
  return calls;
}

// The request's elements by name; a reason when it is not one the call takes.
std::string readRequest(const FakeMarketplace::Call& call, std::map<std::string, std::string>& elements) {
  // An empty result means the request is accepted. The elements are filled in along the way, so
  // after a refusal they may be incomplete.
  lwb::XmlDocument doc;
  if (!doc.loadXml(QByteArray::fromStdString(call.body))) return "the request is not XML";
  const lwb::XmlNode root = doc.documentElement();
  if (root.name() != QLatin1String("request")) return "the root is not request";
  const auto known = callElements().find(call.name);
  if (known == callElements().end()) return "the call " + call.name + " is not one of the seller's";
  for (const lwb::XmlNode& child : root.children()) {
    const std::string name = child.name().toStdString();
    // Checked before the assignment below, which would otherwise let the second element silently
    // overwrite the first.
    if (elements.count(name)) return "the element " + name + " is there twice";
    // RequestToken is let through but not demanded here, because the marketplace checks the token
    // itself.
    if (name != "RequestToken" && !known->second.needed.count(name) && !known->second.optional.count(name))
      return "the element " + name + " does not belong to " + call.name;
    elements[name] = child.text().toStdString();
  }
  // Only presence counts here: a needed element with empty text passes, unless one of the checks
  // below wants a number or a time.
  for (const std::string& name : known->second.needed)
    if (!elements.count(name)) return "the element " + name + " is missing";
  if (elements["Verb"] != call.name) return "the Verb is not the call's name";
  // Optional elements are checked only when they are there. The conversions in handle() rest on
  // this and on the time check below.
  for (const char* number : {"ErrorLevel", "DetailLevel", "SiteId", "PageNumber", "StartingPage", "ItemsPerPage",
                             "TransactionsPerPage", "Sort"})
    if (elements.count(number) && !isNumber(elements[number])) return std::string("the ") + number + " is no number";
  for (const char* time : {"LastModifiedFrom", "LastModifiedTo", "EndTimeFrom", "EndTimeTo"})
    if (elements.count(time) && !readTime(elements[time]).isValid()) return std::string("the ") + time + " is no time";
  return {};
}

// One page of `all`, and whether more follow.
template <class T>
std::vector<const T*> page(const std::vector<const T*>& all, int size, int number, bool& more) {
  // Pages count from 1: with a size of 50, page 2 starts at index 50. A number of 0 or less is
  // raised to the first page. The result points at the caller's entries, which must stay in place
  // while it is used.
  std::vector<const T*> out;
  const size_t first = size_t(std::max(0, (number - 1) * size));
  for (size_t i = first; i < all.size() && i < first + size_t(size); ++i) out.push_back(all[i]);
  // With 120 entries and a size of 50, page 2 ends at 100 and more is true; page 3 shows the last
  // 20 and 150 is past the end, so it is false.
  more = all.size() > first + size_t(size);
  return out;
}

}  // namespace

// Writes the form readTime() reads; fractions of a second are dropped.
std::string FakeSeller::timeText(const QDateTime& utc) {
  return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// The handlers keep a pointer to this object, not a copy, so it must outlive the market's last
// call. In return, changes to the data show in the next answer.
void FakeSeller::serve(FakeMarketplace& market) {
  for (const auto& [name, elements] : callElements())
    market.on(name, [this](const FakeMarketplace::Call& call) { return handle(call); });
}

// Keeps one fault for each call name and page; a second one for the same page replaces the first.
// Only calls that ask pageFault() in handle() heed it: GetSellerTransactions, GetSellerList and
// the entries of GetFeedback.
void FakeSeller::failPage(const std::string& callName, int page, FakeMarketplace::Answer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  pageFaults_[{callName, page}] = std::move(answer);
}

// Takes no lock, because handle() calls it while holding mutex_, which cannot be locked twice by
// one thread. The result is null for an unknown id and otherwise points into listings, so EndItem
// can change the listing through it.
FakeListing* FakeSeller::listing(const std::string& id) {
  for (FakeListing& l : listings)
    if (l.id == id) return &l;
  return nullptr;
}

// Returns a copy made under the lock, as offers() and revisions() do, so a test can read it while
// calls are still being answered.
std::vector<std::string> FakeSeller::refusals() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return refusals_;
}

std::vector<FakeOffer> FakeSeller::offers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return offers_;
}

std::vector<std::map<std::string, std::string>> FakeSeller::revisions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return revisions_;
}

FakeMarketplace::Answer FakeSeller::handle(const FakeMarketplace::Call& call) {
  // Held for the whole call, so calls are answered one at a time and none sees a listing half
  // changed. Nothing called from here may lock mutex_ again.
  std::lock_guard<std::mutex> lock(mutex_);
  std::map<std::string, std::string> e;
  const std::string wrong = readRequest(call, e);
  if (!wrong.empty()) {
    refusals_.push_back(call.name + ": " + wrong);
    return refused(wrong);
  }
  // For requests that are well formed but ask for something the fake does not accept; they are
  // recorded like those readRequest() turns down.
  const auto refuse = [&](const std::string& why) {
    refusals_.push_back(call.name + ": " + why);
    return refused(why);
  };
  // A fault is used up by the first request for its page, so a retry gets the real answer. It is
  // copied out before the erase destroys it.
  const auto pageFault = [&](int number) -> std::optional<Answer> {
    const auto fault = pageFaults_.find({call.name, number});
    if (fault == pageFaults_.end()) return std::nullopt;
    Answer answer = fault->second;
    pageFaults_.erase(fault);
    return answer;
  };
  // Time comes from the member now, not from the machine's clock, so answers can be repeated
  // exactly and a test decides which listings have ended.
  const std::string kivoTime = "<KivoTime>" + timeText(now) + "</KivoTime>";
  // Cannot throw: every row of the table needs DetailLevel, and readRequest() has checked that it
  // is a number.
  const int level = std::stoi(e["DetailLevel"]);
  const auto notFound = [](const std::string& id) {
    return Answer::error(35, 1, "Item not found.", "The item " + id + " was not found.");
  };

  // The high bidder of an auction is its last bidder, the buyer of another listing its
  // first buyer.
  const auto bidCount = [](const FakeListing& l) {
    // Type "1" is an auction and counts bids; any other type counts its sales.
    return std::to_string(l.type == "1" ? l.bids.size() : l.sales.size());
  };
  // Without a bidder or buyer the result is empty: GetItem then leaves HighBidder out, while
  // GetSellerList sends its two bidder elements with empty text.
  const auto highBidder = [](const FakeListing& l) -> std::optional<std::pair<std::string, std::string>> {
    if (l.type == "1" && !l.bids.empty()) return std::pair{l.bids.back().email, l.bids.back().userId};
    if (l.type != "1" && !l.sales.empty()) return std::pair{l.sales.front().buyerEmail, l.sales.front().buyerId};
    return std::nullopt;
  };
  const auto timeLeft = [&](const FakeListing& l) {
    // A listing that has ended has 0 left, never a negative time. 93784 seconds become 1 day, 2
    // hours, 3 minutes and 4 seconds.
    const qint64 left = std::max<qint64>(0, now.secsTo(l.end));
    return Fields{{"TimeLeft/Days", std::to_string(left / 86400)},
                  {"TimeLeft/Hours", std::to_string(left % 86400 / 3600)},
                  {"TimeLeft/Minutes", std::to_string(left % 3600 / 60)},
                  {"TimeLeft/Seconds", std::to_string(left % 60)}};
  };
  // A quantitySold set by the test wins over the number of sales, so the two can be made to
  // differ.
  const auto sold = [](const FakeListing& l) { return std::to_string(l.quantitySold.value_or(int(l.sales.size()))); };

  if (call.name == "GetKivoOfficialTime") return Answer::xml(kDeclaration + "<Kivo>" + kivoTime + "</Kivo>");

  if (call.name == "GetItem") {
    const FakeListing* l = listing(e["Id"]);
    if (!l) return notFound(e["Id"]);
    if (level == 16) return Answer::error(470, 1, "No item specifics.", "The item has no item specifics.");
    // Level 0 is the short answer with just these two fields. The edits in item apply to it and to
    // the full answer below, which is given for the remaining levels.
    if (level == 0)
      return Answer::xml(kDeclaration + "<Kivo>" + kivoTime + "<Item>" +
                         nested({{"Id", l->id}, {"AfterbidEligible", l->afterbidEligible ? "true" : "false"}}, l->item) +
                         "</Item></Kivo>");
    Fields f = {{"Id", l->id},
                {"Title", l->title},
                {"Description", "A fine " + l->title + "."},
                {"StartTime", timeText(l->start)},
                {"EndTime", timeText(l->end)},
                {"CurrentPrice", l->currentPrice},
                {"StartPrice", l->startPrice},
                {"SnapbuyPrice", l->snapbuyPrice},
                {"ReservePrice", l->reservePrice},
                {"Quantity", l->quantity},
                {"QuantitySold", sold(*l)},
                {"BidCount", bidCount(*l)}};
    // The rows are added at this point only when there is somebody to name, so a listing without
    // bids or sales has no HighBidder element at all.
    if (const auto bidder = highBidder(*l)) {
      f.emplace_back("HighBidder/User/Email", bidder->first);
      f.emplace_back("HighBidder/User/UserId", bidder->second);
    }
    const Fields left = timeLeft(*l);
    f.insert(f.end(), left.begin(), left.end());
    const Fields rest = {{"Category/CategoryId", l->categoryId},
                         {"Category/CategoryFullName", l->categoryName},
                         {"Category2/Category2Id", l->category2Id},
                         {"Category2/Category2FullName", l->category2Name},
                         {"Checkout/Details/ShippingType", "1"},
                         {"Checkout/Details/ShippingHandlingCosts", l->shippingCosts},
                         {"Checkout/Details/AdditionalShippingCosts", l->additionalShipping},
                         {"Checkout/Details/InsuranceFee", l->insuranceFee},
                         {"Checkout/Details/InsuranceOption", l->insuranceOption},
                         {"Counter", l->counter},
                         {"ItemProperties/Type", l->type},
                         {"ItemProperties/ApplyShippingDiscount", "false"},
                         {"ItemProperties/Highlight", "false"},
                         {"ItemProperties/BoldTitle", "false"},
                         {"ItemProperties/CheckoutEnabled", "true"},
                         {"ItemProperties/Featured", "false"},
                         {"ItemProperties/Gallery", "false"},
                         {"ItemProperties/GalleryFeatured", "false"},
                         {"ItemProperties/Private", "false"},
                         {"ItemProperties/SuperFeatured", "false"},
                         {"GiftIcon", l->giftIcon},
                         {"GiftServices/GiftWrap", "false"},
                         {"GiftServices/GiftExpressShipping", "false"},
                         {"GiftServices/GiftShipToRecipient", "false"},
                         {"PaymentTerms/FundraAccepted", l->fundraAccepted},
                         {"PaymentTerms/FundraEmailAddress", l->fundraEmail},
                         {"AutoPay", l->autoPay},
                         {"UUID", ""},
                         {"SubtitleText", ""},
                         {"AfterbidEligible", l->afterbidEligible ? "true" : "false"}};
    f.insert(f.end(), rest.begin(), rest.end());
    return Answer::xml(kDeclaration + "<Kivo>" + kivoTime + "<Item>" + nested(f, l->item) + "</Item></Kivo>");
  }

  if (call.name == "GetItemTransactions") {
    const FakeListing* l = listing(e["ItemId"]);
    if (!l) return notFound(e["ItemId"]);
    // Level 2 asks for a single sale by its id and needs no window. The two totals are sent only
    // when the sale has them, so an empty text means no element, not an empty one.
    if (level == 2) {
      for (const FakeSale& sale : l->sales) {
        if (sale.id != e["TransactionId"]) continue;
        Fields f = {{"TransactionId", sale.id}};
        if (!sale.insuranceTotal.empty()) f.emplace_back("Checkout/Details/InsuranceTotal", sale.insuranceTotal);
        if (!sale.shippingFee.empty()) f.emplace_back("Checkout/Details/ShippingFee", sale.shippingFee);
        return Answer::xml(kDeclaration + "<Kivo><GetItemTransactionsResult><Transactions><Transaction>" +
                           nested(f, sale.edits) + "</Transaction></Transactions></GetItemTransactionsResult></Kivo>");
      }
      return refuse("no sale " + e["TransactionId"] + " of " + l->id);
    }
    // The table lists the window as optional because level 2 does without it; for the list of
    // sales both ends are required here.
    if (level != 4 || !e.count("LastModifiedFrom") || !e.count("LastModifiedTo"))
      return refuse("the sales of a listing are asked for at level 4 with a window");
    const QDateTime from = readTime(e["LastModifiedFrom"]), to = readTime(e["LastModifiedTo"]);
    std::string sales;
    int count = 0;
    for (const FakeSale& sale : l->sales) {
      // Both ends belong to the window: a sale modified exactly at from or to is included.
      if (sale.modified < from || sale.modified > to) continue;
      ++count;
      sales += "<Transaction>" +
               nested({{"TransactionId", sale.id}, {"Buyer/User/Email", sale.buyerEmail}, {"Buyer/User/UserId", sale.buyerId}},
                      sale.edits) +
               "</Transaction>";
    }
    // The count is of the sales in the window. These edits reach only this head, so a test can
    // send a wrong count or none and leave the sales as they are.
    FakeAnswerEdits edits = l->salesList;
    const std::string head = nested({{"ReturnedTransactionCountActual", std::to_string(count)}}, edits);
    return Answer::xml(kDeclaration + "<Kivo>" + kivoTime + "<GetItemTransactionsResult>" + head + "<Transactions>" +
                       sales + "</Transactions></GetItemTransactionsResult></Kivo>");
  }

  if (call.name == "GetSellerTransactions") {
    const int number = std::stoi(e["PageNumber"]);
    // Asked before the answer is built, so a test can let page 1 succeed and page 2 fail.
    if (const auto fault = pageFault(number)) return *fault;
    const QDateTime from = readTime(e["LastModifiedFrom"]), to = readTime(e["LastModifiedTo"]);
    std::vector<std::pair<const FakeListing*, const FakeSale*>> found;
    for (const FakeListing& l : listings)
      for (const FakeSale& sale : l.sales)
        if (sale.modified >= from && sale.modified <= to) found.emplace_back(&l, &sale);
    // Sales of all listings are merged by the time they were modified. The stable sort keeps equal
    // times in listing order, so successive pages neither repeat nor skip a sale while the data
    // stays the same.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.second->modified < b.second->modified; });
    // page() works on pointers, and these point into found, which must be complete and sorted
    // before this and must not change after it.
    std::vector<const std::pair<const FakeListing*, const FakeSale*>*> all;
    for (const auto& f : found) all.push_back(&f);
    bool more = false;
    std::string xml;
    for (const auto* entry : page(all, std::stoi(e["TransactionsPerPage"]), number, more)) {
      const FakeSale& s = *entry->second;
      xml += "<Transaction>" +
             nested({{"TransactionId", s.id},
                     {"ItemId", entry->first->id},
                     {"TransactionPrice", s.price},
                     {"Checkout/Status/StatusIs", s.statusIs},
                     {"Checkout/Status/IncompleteState", s.incompleteState},
                     {"Checkout/Status/PaymentMethodUsed", s.paymentMethod},
                     {"Checkout/Status/KivoPaymentStatus", s.kivoPaymentStatus},
                     {"Checkout/Status/LastTimeModified", timeText(s.modified)},
                     {"Buyer/User/UserId", s.buyerId},
                     {"Buyer/User/Email", s.buyerEmail},
                     {"Buyer/User/ShippingAddress/Name", s.name},
                     {"Buyer/User/ShippingAddress/Street1", s.street1},
                     {"Buyer/User/ShippingAddress/Street2", s.street2},
                     {"Buyer/User/ShippingAddress/City", s.city},
                     {"Buyer/User/ShippingAddress/StateorProvince", s.state},
                     {"Buyer/User/ShippingAddress/Zip", s.zip},
                     {"Buyer/User/ShippingAddress/Phone", s.phone}},
                    s.edits) +
             "</Transaction>";
    }
    return Answer::xml(kDeclaration + "<Kivo>" + kivoTime + "<GetSellerTransactionsResult><HasMoreTransactions>" +
                       (more ? "1" : "0") + "</HasMoreTransactions><Transactions>" + xml +
                       "</Transactions></GetSellerTransactionsResult></Kivo>");
  }

  if (call.name == "GetSellerList") {
    if (e["UserId"] != userId) return refuse("the seller list of another seller");
    const int number = std::stoi(e["PageNumber"]);
    if (const auto fault = pageFault(number)) return *fault;
    const QDateTime from = readTime(e["EndTimeFrom"]), to = readTime(e["EndTimeTo"]);
    // A window whose ends are equal is accepted and finds listings that end at exactly that
    // second.
    if (from > to) return refuse("the window ends before it starts");
    std::vector<const FakeListing*> all;
    for (const FakeListing& l : listings)
      if (l.end >= from && l.end <= to) all.push_back(&l);
    // Sorted by end time before paging, with equal times left in listing order, so each listing
    // falls on one page.
    std::stable_sort(all.begin(), all.end(), [](const FakeListing* a, const FakeListing* b) { return a->end < b->end; });
    bool more = false;
    const std::vector<const FakeListing*> shown = page(all, std::stoi(e["ItemsPerPage"]), number, more);
    std::string items;
    for (const FakeListing* l : shown) {
      const auto bidder = highBidder(*l);
      // These rows take their edits from listed, not from item, so a test can change a listing
      // here without changing its GetItem answer.
      Fields f = {{"Id", l->id},
                  {"Type", l->type},
                  {"BidCount", bidCount(*l)},
                  {"HighBidderEmail", bidder ? bidder->first : ""},
                  {"HighBidderUserId", bidder ? bidder->second : ""},
                  {"EndTime", timeText(l->end)},
                  {"CurrentPrice", l->currentPrice}};
      const Fields left = timeLeft(*l);
      f.insert(f.end(), left.begin(), left.end());
      f.emplace_back("QuantitySold", sold(*l));
      items += "<Item>" + nested(f, l->listed) + "</Item>";
    }
    // Count is the number of items on this page, not of all found: 120 listings at 50 a page give
    // 20 on page 3.
    return Answer::xml(kDeclaration + "<Kivo>" + kivoTime + "<SellerList><Count>" + std::to_string(shown.size()) +
                       "</Count><HasMoreItems>" + (more ? "1" : "0") + "</HasMoreItems><Items>" + items +
                       "</Items></SellerList></Kivo>");
  }

  if (call.name == "GetFeedback") {
    if (e["UserId"] != userId) return refuse("the feedback of another seller");
    if (level == 0) {
      int positive = 0, neutral = 0, negative = 0;
      // The conditional picks the counter that is incremented. Any comment type other than
      // "Neutral" and "Complaint" counts as positive.
      for (const FakeFeedback& f : feedback)
        ++(f.commentType == "Neutral" ? neutral : f.commentType == "Complaint" ? negative : positive);
      return Answer::xml(kDeclaration + "<Kivo><Feedback><FeedbackScoreSummary><PositiveFeedbackCount>" +
                         std::to_string(positive) + "</PositiveFeedbackCount><NeutralCommentCount>" +
                         std::to_string(neutral) + "</NeutralCommentCount><NegativeFeedbackCount>" +
                         std::to_string(negative) + "</NegativeFeedbackCount></FeedbackScoreSummary></Feedback></Kivo>");
    }
    // Both page elements are optional in the table because the summary at level 0 does without
    // them.
    if (level != 1 || !e.count("ItemsPerPage") || !e.count("StartingPage"))
      return refuse("feedback entries are asked for at level 1 by pages");
    const int number = std::stoi(e["StartingPage"]);
    if (const auto fault = pageFault(number)) return *fault;
    std::vector<const FakeFeedback*> all;
    for (const FakeFeedback& f : feedback) all.push_back(&f);
    // Filled in because page() requires it; this answer carries no sign of whether more entries
    // follow. A page past the end has an empty FeedbackDetail.
    bool more = false;
    std::string entries;
    for (const FakeFeedback* f : page(all, std::stoi(e["ItemsPerPage"]), number, more))
      entries += "<FeedbackDetailItem>" +
                 nested({{"TransactionId", f->transactionId},
                         {"ItemNumber", f->itemNumber},
                         {"CommentingUser", f->commentingUser},
                         {"CommentType", f->commentType}},
                        f->edits) +
                 "</FeedbackDetailItem>";
    return Answer::xml(kDeclaration + "<Kivo><Feedback><FeedbackDetail>" + entries + "</FeedbackDetail></Feedback></Kivo>");
  }

  if (call.name == "ReviseCheckoutTransactionDetails") {
    const FakeListing* l = listing(e["ItemId"]);
    if (!l) return notFound(e["ItemId"]);
    // The sale must belong to the listing named; the id of another listing's sale is refused.
    if (std::none_of(l->sales.begin(), l->sales.end(), [&](const FakeSale& s) { return s.id == e["TransactionId"]; }))
      return refuse("no sale " + e["TransactionId"] + " of " + l->id);
    // The request is kept exactly as sent, so a test can tell an absent element from an empty one.
    // The sale itself is not changed, and later calls still show its old values.
    revisions_.push_back(e);
    return Answer::xml(kDeclaration + "<Kivo><ReviseCheckoutTransactionDetailsResult>Success"
                                      "</ReviseCheckoutTransactionDetailsResult></Kivo>");
  }

  if (call.name == "EndItem") {
    FakeListing* l = listing(e["ItemId"]);
    if (!l) return notFound(e["ItemId"]);
    // The length is tested first, so the index is never used on an empty text and "12" does not
    // pass as "1".
    if (e["EndCode"].size() != 1 || e["EndCode"][0] < '1' || e["EndCode"][0] > '4') return refuse("no such EndCode");
    // A listing that ends at exactly now has ended already. Since the lines below set the end to
    // now, ending the same listing twice gives this error the second time.
    if (l->end <= now) return Answer::error(1047, 1, "Auction already closed.", "The listing " + l->id + " has ended.");
    l->end = now;
    l->endCode = e["EndCode"];
    return Answer::xml(kDeclaration + "<Kivo><EndItemResult><EndTime>" + timeText(now) + "</EndTime></EndItemResult></Kivo>");
  }

  if (call.name == "GetAllBidders") {
    const FakeListing* l = listing(e["ItemId"]);
    if (!l) return notFound(e["ItemId"]);
    // Bids are sent in their stored order, and somebody who bid twice appears twice.
    std::string bids;
    for (const FakeBid& bid : l->bids)
      bids += "<Bid>" + nested({{"User/UserId", bid.userId}, {"MaxBid", bid.maxBid}}) + "</Bid>";
    return Answer::xml(kDeclaration + "<Kivo><GetAllBiddersResult><Count>" + std::to_string(l->bids.size()) +
                       "</Count><Bids>" + bids + "</Bids></GetAllBiddersResult></Kivo>");
  }

  // AddAfterbidItem and VerifyAddAfterbidItem.
  const FakeListing* original = listing(e["OriginalItemId"]);
  if (!original) return notFound(e["OriginalItemId"]);
  // Compared as text, so "03" is refused. The check also ensures that the std::stoi on Duration
  // further down gets a number.
  const std::set<std::string> durations = {"1", "3", "5", "7"};
  if (!durations.count(e["Duration"])) return refuse("no such Duration");
  if (e["CopyEmailToSeller"] != "0" && e["CopyEmailToSeller"] != "1") return refuse("CopyEmailToSeller is not 0 or 1");
  // Being ineligible is a normal marketplace answer and is not recorded as a refusal. It is tested
  // before the bidder, so an ineligible item gives this error even for a recipient who never bid.
  if (!original->afterbidEligible) return Answer::error(21915, 1, "Not eligible.", "No Afterbid offer for this item.");
  // An offer can go only to somebody who has bid on the original listing.
  if (std::none_of(original->bids.begin(), original->bids.end(),
                   [&](const FakeBid& b) { return b.userId == e["RecipientBidderUserId"]; }))
    return refuse("no bidder " + e["RecipientBidderUserId"] + " on " + original->id);
  if (refuseOffersTo.count(e["RecipientBidderUserId"]))
    return Answer::error(21916, 1, "The bidder cannot be offered the item.", "The bidder does not take Afterbid offers.");
  FakeOffer offer{call.name, original->id, e["RecipientBidderUserId"], e["Duration"], e["CopyEmailToSeller"], {}};
  // A verification passes the same checks as a real offer and is recorded too, but it adds no
  // listing and uses up no item number.
  if (call.name == "VerifyAddAfterbidItem") {
    offers_.push_back(offer);
    std::string fees;
    // this-> is needed because the local string fees hides the member of the same name.
    for (const auto& [name, amount] : this->fees) fees += "<" + name + ">" + FakeMarketplace::escaped(amount) + "</" + name + ">";
    return Answer::xml(kDeclaration + "<Kivo><Item><Fees>" + fees + "</Fees></Item></Kivo>");
  }
  // The new listing is a copy, so title, prices and edits carry over while the original keeps its
  // bids and sales. What must not carry over is reset below, including the eligibility, so an
  // offered listing cannot be offered again.
  FakeListing added = *original;
  // The listing and the recorded offer get the same number, so a test can find one from the other.
  added.id = offer.newItemId = nextItemId;
  added.start = now;
  // A Duration of "3" ends the listing exactly three days after now.
  added.end = now.addDays(std::stoi(e["Duration"]));
  added.bids.clear();
  added.sales.clear();
  added.afterbidEligible = false;
  // nextItemId is text but must hold a decimal number, or the conversion throws; "100" is followed
  // by "101".
  nextItemId = std::to_string(std::stoll(nextItemId) + 1);
  // Recorded only now, because push_back copies the offer and newItemId had to be filled in first.
  offers_.push_back(offer);
  listings.push_back(added);
  return Answer::xml(kDeclaration + "<Kivo><Item><Id>" + offer.newItemId + "</Id><StartTime>" + timeText(now) +
                     "</StartTime><EndTime>" + timeText(added.end) + "</EndTime></Item></Kivo>");
}

}  // namespace lwbtest
