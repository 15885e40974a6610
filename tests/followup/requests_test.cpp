// The requests of the follow-up work with fixed inputs, each against the exact text its
// call has always had (element order, line breaks, no SiteId in the Afterbid calls,
// ErrorLevel and SiteId "0" in GetFeedback), and the elements of the resend by its tax,
// insurance and message cases.
#include <QLocale>
#include <gtest/gtest.h>

#include "core/state.h"
#include "followup/requests.h"
#include "platform/xml.h"
#include "support/fixture.h"

namespace lwbtest {
namespace {

using lwb::ApiRequest;

// The password holds the character sequence that ends a CDATA section, so each layout case also
// checks that the credentials survive it.
const lwb::ApiAccount kAccount{QStringLiteral("user-1"), QStringLiteral("pw]]>1")};
const QString kOpen = QStringLiteral("<?xml version='1.0' encoding='utf-8'?>");
const QString kUser = QStringLiteral("<RequestUserId><![CDATA[user-1]]></RequestUserId>");
// XML has no escape inside CDATA, so the terminator is split over two sections: the first carries
// pw]] and the second >1, which a parser joins back to pw]]>1.
const QString kPassword = QStringLiteral("<RequestPassword><![CDATA[pw]]]]><![CDATA[>1]]></RequestPassword>");

// One call paired with its complete expected text. The request is already built when the row is
// made, so the test only has to compare.
struct LayoutCase {
  // It becomes the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores, as googletest demands.
  const char* name;
  ApiRequest request;
  QString text;
};

// Cases show by their names in the test list.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// The expected texts are spelled out row by row because the calls don't share one layout.
// ListingRefresh has no line breaks, SellerTransactions has its first one after the user id,
// SellerList has one right after the opening tag, and FeedbackTotals and both AfterbidOfferRequest
// rows end with one after the closing tag. EndItem puts Verb before SiteId. Folding these into a
// common helper would hide such differences.
std::vector<LayoutCase> LayoutCases() {
  // Three rows share this period, and its two ends must show up in the text exactly as passed,
  // with no conversion of format or time zone.
  const QString from = QStringLiteral("2026-02-11 16:00:00"), to = QStringLiteral("2026-03-12 15:00:00");
  // Values found in a text but not among the arguments, such as the 200 entries per page or the
  // Sort of SellerList, are fixed by the builder. The bidder "bid<der" is expected as bid&lt;der:
  // that field is escaped as plain text, while the user id and password go in CDATA.
  return {
      {"ListingRefresh", lwb::ListingRequest(kAccount, QStringLiteral("0"), QStringLiteral("110")),
       kOpen + "<request>" + kUser + kPassword +
           "<ErrorLevel>1</ErrorLevel><DetailLevel>8</DetailLevel><SiteId>0</SiteId><Verb>GetItem</Verb><Id>110</Id>"
           "</request>"},
      {"ListingSales", lwb::ListingSalesRequest(kAccount, QStringLiteral("77"), from, to, QStringLiteral("110")),
       kOpen + "<request>" + kUser + kPassword +
           "<ErrorLevel>1</ErrorLevel><DetailLevel>4</DetailLevel><SiteId>77</SiteId><Verb>GetItemTransactions</Verb>"
           "<LastModifiedFrom>2026-02-11 16:00:00</LastModifiedFrom>\r\n<LastModifiedTo>2026-03-12 15:00:00"
           "</LastModifiedTo>\r\n<ItemId>110</ItemId></request>"},
      {"SaleDetails", lwb::SaleDetailsRequest(kAccount, QStringLiteral("0"), QStringLiteral("T9"), QStringLiteral("110")),
       kOpen + "<request>" + kUser + kPassword +
           "<ErrorLevel>1</ErrorLevel><DetailLevel>2</DetailLevel><SiteId>0</SiteId><Verb>GetItemTransactions</Verb>"
           "<TransactionId>T9</TransactionId><ItemId>110</ItemId></request>"},
      {"SellerTransactions", lwb::SellerTransactionsRequest(kAccount, QStringLiteral("0"), from, to, 2),
       kOpen + "<request>" + kUser + "\r\n" + kPassword +
           "\r\n<ErrorLevel>1</ErrorLevel>\r\n<DetailLevel>4</DetailLevel>\r\n<SiteId>0</SiteId>\r\n"
           "<Verb>GetSellerTransactions</Verb>\r\n<LastModifiedFrom>2026-02-11 16:00:00</LastModifiedFrom>\r\n"
           "<LastModifiedTo>2026-03-12 15:00:00</LastModifiedTo>\r\n<TransactionsPerPage>200</TransactionsPerPage>\r\n"
           "<PageNumber>2</PageNumber>\r\n</request>"},
      {"SellerList",
       lwb::SellerListRequest(kAccount, QStringLiteral("0"), QStringLiteral("seller-one"), from, to, 3),
       kOpen + "<request>\r\n" + kUser + "\r\n" + kPassword +
           "\r\n<ErrorLevel>1</ErrorLevel>\r\n<DetailLevel>32</DetailLevel>\r\n<SiteId>0</SiteId>\r\n"
           "<Verb>GetSellerList</Verb>\r\n<UserId>seller-one</UserId>\r\n<EndTimeFrom>2026-02-11 16:00:00"
           "</EndTimeFrom>\r\n<EndTimeTo>2026-03-12 15:00:00</EndTimeTo>\r\n<ItemsPerPage>200</ItemsPerPage>\r\n"
           "<PageNumber>3</PageNumber>\r\n<Sort>2</Sort>\r\n</request>"},
      {"FeedbackTotals", lwb::FeedbackTotalsRequest(kAccount, QStringLiteral("seller-one")),
       kOpen + "<request>\r\n" + kUser + "\r\n" + kPassword +
           "\r\n<ErrorLevel>0</ErrorLevel>\r\n<DetailLevel>0</DetailLevel>\r\n<SiteId>0</SiteId>\r\n"
           "<Verb>GetFeedback</Verb>\r\n<UserId>seller-one</UserId>\r\n</request>\r\n"},
      {"FeedbackPage", lwb::FeedbackPageRequest(kAccount, QStringLiteral("seller-one"), 4),
       kOpen + "<request>" + kUser + kPassword +
           "<ErrorLevel>0</ErrorLevel><DetailLevel>1</DetailLevel><SiteId>0</SiteId><Verb>GetFeedback</Verb>"
           "<UserId>seller-one</UserId><ItemsPerPage>200</ItemsPerPage><StartingPage>4</StartingPage></request>"},
      {"EndItem", lwb::EndItemRequest(kAccount, QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("110")),
       kOpen + "<request>" + kUser + "\r\n" + kPassword +
           "\r\n<ErrorLevel>1</ErrorLevel><DetailLevel>0</DetailLevel><Verb>EndItem</Verb><SiteId>0</SiteId>\r\n"
           "<EndCode>3</EndCode><ItemId>110</ItemId></request>"},
      {"AfterbidEligibility", lwb::AfterbidEligibilityRequest(kAccount, QStringLiteral("110")),
       kOpen + "\r\n<request>\r\n" + kUser + "\r\n" + kPassword +
           "\r\n<ErrorLevel>1</ErrorLevel>\r\n<DetailLevel>0</DetailLevel>\r\n<Verb>GetItem</Verb>\r\n<Id>110</Id>\r\n"
           "</request>"},
      {"AllBidders", lwb::AllBiddersRequest(kAccount, QStringLiteral("110")),
       kOpen + "<request>\r\n" + kUser + "\r\n" + kPassword +
           "\r\n<ErrorLevel>1</ErrorLevel>\r\n<DetailLevel>1</DetailLevel>\r\n<Verb>GetAllBidders</Verb>\r\n"
           "<ItemId>110</ItemId>\r\n<ViewAllBidders>0</ViewAllBidders>\r\n<AfterbidEnabledOnly>1</AfterbidEnabledOnly>"
           "\r\n</request>"},
      {"AfterbidOffer",
       lwb::AfterbidOfferRequest(kAccount, QStringLiteral("AddAfterbidItem"), QStringLiteral("110"),
                                 QStringLiteral("bid<der"), QStringLiteral("5"), true),
       kOpen + "<request>\r\n" + kUser + "\r\n" + kPassword +
           "\r\n<ErrorLevel>1</ErrorLevel>\r\n<DetailLevel>1</DetailLevel>\r\n<Verb>AddAfterbidItem</Verb>\r\n"
           "<OriginalItemId>110</OriginalItemId>\r\n<RecipientBidderUserId>bid&lt;der</RecipientBidderUserId>\r\n"
           "<Duration>5</Duration>\r\n<CopyEmailToSeller>1</CopyEmailToSeller>\r\n</request>\r\n"},
      {"AfterbidFees",
       lwb::AfterbidOfferRequest(kAccount, QStringLiteral("VerifyAddAfterbidItem"), QStringLiteral("110"),
                                 QStringLiteral("b2"), QStringLiteral("7"), false),
       kOpen + "<request>\r\n" + kUser + "\r\n" + kPassword +
           "\r\n<ErrorLevel>1</ErrorLevel>\r\n<DetailLevel>1</DetailLevel>\r\n<Verb>VerifyAddAfterbidItem</Verb>\r\n"
           "<OriginalItemId>110</OriginalItemId>\r\n<RecipientBidderUserId>b2</RecipientBidderUserId>\r\n"
           "<Duration>7</Duration>\r\n<CopyEmailToSeller>0</CopyEmailToSeller>\r\n</request>\r\n"},
  };
}

class RequestLayout : public ::testing::TestWithParam<LayoutCase> {};

// Comparing the raw text instead of parsed XML is deliberate: a moved element or a lost line break
// fails here even where the document would mean the same.
TEST_P(RequestLayout, Text) { EXPECT_EQ(GetParam().request.text(), GetParam().text); }

// The table is built while googletest registers its tests, before a fixture or test body runs, so
// the builders called in it can't rely on state that a test sets up. A row shows up as
// Followup/RequestLayout.Text/EndItem, for example.
INSTANTIATE_TEST_SUITE_P(Followup, RequestLayout, ::testing::ValuesIn(LayoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The resend: every element on its own line, in order; the conditional ones by case.
TEST(ResendRequest, LayoutOfAFullRequest) {
  lwb::CheckoutResend r;
  r.itemId = QStringLiteral("110");
  r.transactionId = QStringLiteral("T9");
  // Amounts are sent with two decimals and a point: 5 becomes 5.00, 1.5 becomes 1.50 and the
  // insurance cost 0.4 becomes 0.40.
  r.shippingCost = 5;
  r.additionalShipping = 1.5;
  // Required is sent as code 2, together with its fee, because the cost set below is above zero.
  r.insuranceOption = QStringLiteral("Required");
  r.insuranceCost = 0.4;
  r.fundraAccepted = true;
  r.fundraEmail = QStringLiteral("pay@seller.example");
  r.includeShipHand = QStringLiteral("1");
  // The percentage isn't padded like an amount; ResendCases has 0.5 going out as .5.
  r.salesTaxPercent = 8.25;
  // The blanks around the state must be gone in the request, while those around the checkout
  // instructions must stay.
  r.salesTaxState = QStringLiteral(" CA ");
  // Without this the state element would be left out, even with a taxable percentage and a state
  // given.
  r.allowSalesTax = true;
  r.checkoutInstructions = QStringLiteral(" Pay within 3 days ");
  // A message that isn't empty brings two elements: SendEmailToBuyer with 1 and the message
  // itself.
  r.message = QStringLiteral("Thanks");
  EXPECT_EQ(lwb::ReviseCheckoutRequest(kAccount, QStringLiteral("0"), r).text(),
            kOpen + "<request>\r\n" + kUser + "\r\n" + kPassword +
                "\r\n<ErrorLevel>1</ErrorLevel>\r\n<DetailLevel>0</DetailLevel>\r\n<SiteId>0</SiteId>\r\n"
                "<ItemId>110</ItemId>\r\n<TransactionId>T9</TransactionId>\r\n"
                "<Verb>ReviseCheckoutTransactionDetails</Verb>\r\n<CheckoutDetailsSpecified>1</CheckoutDetailsSpecified>\r\n"
                "<ShippingHandlingCosts>5.00</ShippingHandlingCosts>\r\n"
                "<AdditionalShippingCosts>1.50</AdditionalShippingCosts>\r\n<ShippingInTax>1</ShippingInTax>\r\n"
                "<SalesTaxPercent>8.25</SalesTaxPercent>\r\n<SalesTaxState>CA</SalesTaxState>\r\n"
                "<InsuranceOption>2</InsuranceOption>\r\n<InsuranceFee>0.40</InsuranceFee>\r\n"
                "<ChangeCheckoutInstructions>1</ChangeCheckoutInstructions>\r\n"
                "<CheckoutInstructions><![CDATA[ Pay within 3 days ]]></CheckoutInstructions>\r\n"
                "<FundraAccepted>1</FundraAccepted>\r\n<FundraEmailAddress>pay@seller.example</FundraEmailAddress>\r\n"
                "<SendEmailToBuyer>1</SendEmailToBuyer>\r\n<MessageToBuyer><![CDATA[Thanks]]></MessageToBuyer>\r\n"
                "</request>");
}

struct ResendCase {
  const char* name;
  // Zero means no sales tax: the percentage element is dropped and the state goes as the literal
  // text null.
  double percent;
  // NA counts as no state to tax in, also with blanks around it, and then has the same effect as a
  // zero percentage.
  QString state;
  bool allowTax;
  QString insurance;
  // No value and 0.0 both mean there is no fee to charge, which turns Optional and Required into
  // code 0 without a fee element.
  std::optional<double> cost;
  QString message;
  // Expected: element -> text; "-" for an element that must be absent.
  std::map<QString, QString> elements;
};

// Cases show by their names in the test list.
void PrintTo(const ResendCase& c, std::ostream* os) { *os << c.name; }

// A row names only the elements it is about; the others go unchecked. With a usable cost the
// insurance words map to 0 for Not Offered, 1 for Optional, 2 for Required and 3 for Included. The
// fee is expected only with 1 and 2, so the 2.0 given with Included is not sent.
std::vector<ResendCase> ResendCases() {
  const std::optional<double> none;
  // The last row's message has tags, a CDATA terminator and a bare ampersand. Were the terminator
  // not split, the section would end early and the rest would be read as markup.
  return {
      {"NoTaxAtZeroPercent", 0, "CA", true, "Not Offered", 1.0, "",
       {{"SalesTaxState", "null"}, {"SalesTaxPercent", "-"}, {"InsuranceOption", "0"}, {"InsuranceFee", "-"}}},
      {"NoTaxInStateNA", 8.25, " NA", true, "Included", 2.0, "",
       {{"SalesTaxState", "null"}, {"SalesTaxPercent", "-"}, {"InsuranceOption", "3"}, {"InsuranceFee", "-"}}},
      {"TaxWithoutStateWhereNotAllowed", 8.25, "CA", false, "Optional", 0.0, "",
       {{"SalesTaxPercent", "8.25"}, {"SalesTaxState", "-"}, {"InsuranceOption", "0"}, {"InsuranceFee", "-"}}},
      {"HalfPercentWithoutLeadingZero", 0.5, "CA", true, "Optional", 2.5, "",
       {{"SalesTaxPercent", ".5"}, {"SalesTaxState", "CA"}, {"InsuranceOption", "1"}, {"InsuranceFee", "2.50"}}},
      {"RequiredWithoutCost", 0, "", true, "Required", none, "",
       {{"InsuranceOption", "0"}, {"InsuranceFee", "-"}, {"SendEmailToBuyer", "-"}, {"MessageToBuyer", "-"}}},
      {"HostileMessageStaysOneElement", 0, "", true, "Required", 0.4, "See <b>here</b> ]]> & there",
       {{"InsuranceOption", "2"}, {"SendEmailToBuyer", "1"}, {"MessageToBuyer", "See <b>here</b> ]]> & there"}}},
  };
}

class ResendElements : public ::testing::TestWithParam<ResendCase> {};

// The request is parsed and its elements looked up by name, so order and line breaks play no part
// here; the layout test above covers those.
TEST_P(ResendElements, ByCase) {
  const ResendCase& c = GetParam();
  lwb::CheckoutResend r;
  r.itemId = QStringLiteral("110");
  r.salesTaxPercent = c.percent;
  r.salesTaxState = c.state;
  r.allowSalesTax = c.allowTax;
  r.insuranceOption = c.insurance;
  r.insuranceCost = c.cost;
  r.message = c.message;
  // Markup characters go into the address in every case, so the check at the end covers its
  // escaping whatever the tax, insurance and message are.
  r.fundraEmail = QStringLiteral("a<b>&c");
  lwb::XmlDocument doc;
  // Lookups in a document that failed to load would say nothing, so the case stops here.
  ASSERT_TRUE(doc.loadXml(lwb::ReviseCheckoutRequest(kAccount, QStringLiteral("0"), r).text()));
  for (const auto& [name, text] : c.elements) {
    const lwb::XmlNodeList found = doc.selectNodes(QStringLiteral("request/") + name);
    // The dash is a marker and is never compared as text, so a row can't expect an element whose
    // content is a single dash.
    if (text == u"-") {
      EXPECT_TRUE(found.isEmpty()) << name.toStdString();
    } else {
      // Exactly one match is required: none would leave nothing to read below, and a second would
      // mean the element was sent twice.
      ASSERT_EQ(found.length(), 1) << name.toStdString();
      // This is the text after parsing, with CDATA sections joined and entities decoded, so rows
      // state the value as the seller entered it.
      EXPECT_EQ(found.item(0).text(), text) << name.toStdString();
    }
  }
  EXPECT_EQ(doc.selectSingleNode(QStringLiteral("request/FundraEmailAddress")).text(), QStringLiteral("a<b>&c"));
}

INSTANTIATE_TEST_SUITE_P(Followup, ResendElements, ::testing::ValuesIn(ResendCases()),
                         [](const ::testing::TestParamInfo<ResendCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lwbtest
