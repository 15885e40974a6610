// The call transport: request shape, the outcome table, the session token, the wait and
// the answers that must never hurt.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/sharedsecrets.h"
#include "core/state.h"
#include "core/statusmessage.h"
#include "marketplace/apierror.h"
#include "marketplace/callapi.h"
#include "marketplace/marketplace_fixture.h"
#include "marketplace/officialtime.h"
#include "platform/dialogs.h"
#include "platform/http.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "support/keyring.h"
#include "support/raw_tls_server.h"
#include "support/test_server.h"

using lwb::ApiRequest;
using lwb::CallApi;
using lwb::State;
using lwbtest::FakeMarketplace;
using Answer = lwbtest::FakeMarketplace::Answer;

namespace {

// Drives CallApi from request text to parsed answer, mostly against a fake marketplace, and checks
// headers, bodies, error values and message boxes. A call first needs a session token: GetToken
// sends the account, the token is kept in State(), and the request then goes out with the token in
// place of the account. Tests that look at the call itself often fetch a token beforehand, while
// those that look at GetToken clear State().ApiToken. An answer queued with failNext comes before
// the standing one set with answer. Token, settings and recorded boxes outlive a call, so loops
// reset what they count.
const QString kCrLf = QStringLiteral("\r\n");
// Expected as the summary when nothing readable came back: an empty body, a 503 without an answer
// or a dropped connection.
const QString kNoResponse = QStringLiteral(
    "No response from Kivo.  Please try again later.\r\n\r\n If you were submitting a listing, then "
    "you will want to verify that that the listing did not start before trying to submit it again.");
// Expected as the details when a body did arrive but could not be parsed. The summary is then a
// short sentence of its own.
const QString kNoDataDetails = QStringLiteral(
    "The call to the API failed to return data.\r\n\r\n If you were submitting a listing, then you "
    "will want to verify that that the listing did not start before trying to submit it again.\r\n");

// Later tests compare the text of this request literally, so the order of the fields matters. The
// site 3 and detail level 10 differ from 0, the value used when a field is absent, which shows
// that the headers really come from the request.
ApiRequest itemRequest(const QString& user = QStringLiteral("seller-one"),
                       ApiRequest::Layout layout = ApiRequest::Layout::LinePerItem) {
  ApiRequest request(layout);
  request.addCData(QStringLiteral("RequestUserId"), user)
      .addCData(QStringLiteral("RequestPassword"), QStringLiteral("Pw-7d41-secret"))
      .add(QStringLiteral("ErrorLevel"), QStringLiteral("1"))
      .add(QStringLiteral("DetailLevel"), QStringLiteral("10"))
      .add(QStringLiteral("SiteId"), QStringLiteral("3"))
      .add(QStringLiteral("Verb"), QStringLiteral("GetItem"))
      .add(QStringLiteral("Id"), QStringLiteral("42"));
  return request;
}

struct Result {
  std::optional<lwb::XmlDocument> document;
  // No test expects -1, so a CallApi that left the number untouched would fail even where 0 is
  // expected.
  int errNumber = -1;
  QString summary, details;
};

// The document and the error number are independent results: a warning such as 319 gives both, a
// plain error gives a number without a document, and a clean answer gives a document with 0.
Result call(const ApiRequest& request = itemRequest()) {
  Result r;
  r.document = CallApi(request, r.errNumber, r.summary, r.details);
  return r;
}

class CallApiTest : public lwbtest::MarketplaceTest {};

// ---- request shape ---------------------------------------------------------------------

TEST(ApiRequestTest, ValuesAreEscapedAndSplitNeverChangingTheStructure) {
  // A plain value loses its leading blanks and has its markup escaped, while a CDATA value keeps
  // its blanks. A "]]>" inside CDATA would end the section early, so it is split: "]]" closes the
  // first section and ">" opens the next.
  ApiRequest request(ApiRequest::Layout::OneLine);
  request.add(QStringLiteral("Title"), QStringLiteral("  <b>Tom & Jerry</b> ]]> \x01 "))
      .addCData(QStringLiteral("Description"), QStringLiteral(" a ]]> b </Description><Verb>X</Verb> "))
      .add(QStringLiteral("Verb"), QStringLiteral("AddItem"));
  EXPECT_EQ(request.text(),
            QStringLiteral("<?xml version='1.0' encoding='utf-8'?><request>"
                           "<Title>&lt;b&gt;Tom &amp; Jerry&lt;/b&gt; ]]&gt;  </Title>"
                           "<Description><![CDATA[ a ]]]]><![CDATA[> b </Description><Verb>X</Verb> ]]></Description>"
                           "<Verb>AddItem</Verb></request>"));
  lwb::XmlDocument parsed;
  ASSERT_TRUE(parsed.loadXml(request.text()));
  // Read back, the two sections join to the original text, so the receiver does not notice the
  // split.
  EXPECT_EQ(parsed.selectSingleNode(QStringLiteral("request/Description")).text(),
            QStringLiteral(" a ]]> b </Description><Verb>X</Verb> "));
  // The <Verb>X</Verb> inside the description stayed text. Had it become an element, the count
  // would be 2 and the receiver could take the wrong call name.
  EXPECT_EQ(parsed.selectNodes(QStringLiteral("request/Verb")).length(), 1);
  EXPECT_EQ(request.verb(), QStringLiteral("AddItem"));
}

TEST(ApiRequestTest, NumbersOfTheHeadersAndTheTextAsSent) {
  const ApiRequest request = itemRequest();
  EXPECT_EQ(request.siteId(), 3);
  EXPECT_EQ(request.detailLevel(), 10);
  EXPECT_EQ(ApiRequest().add(QStringLiteral("SiteId"), QStringLiteral("abc")).siteId(), 0);
  // A number too large for a site counts as 0, just like a text that is no number or a missing
  // field.
  EXPECT_EQ(ApiRequest().add(QStringLiteral("SiteId"), QStringLiteral("70000")).siteId(), 0);
  EXPECT_EQ(ApiRequest().detailLevel(), 0);
  // The account goes, its line ends stay, the token comes first.
  EXPECT_EQ(request.textToSend(QStringLiteral("T<1>")),
            QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\r\n<request><RequestToken>T&lt;1&gt;</RequestToken>\r\n"
                           "\r\n\r\n<ErrorLevel>1</ErrorLevel>\r\n<DetailLevel>10</DetailLevel>\r\n<SiteId>3</SiteId>\r\n"
                           "<Verb>GetItem</Verb>\r\n<Id>42</Id>\r\n</request>\r\n"));
}

TEST(ApiRequestTest, LinesAsTheSenderEndsThemInIso88591) {
  // In this layout a line ends only where endLine is called, so the user ID and the error level
  // share one line.
  ApiRequest request(ApiRequest::Layout::Lines, ApiRequest::Encoding::Latin1);
  // The euro sign is U+20AC, which is 8364 in decimal. Inside CDATA a reference would be read as
  // plain characters, so the section is closed before it and opened again after it, which leaves
  // an empty section at the end. The emoji U+1F600 becomes the single reference 128512, not one
  // for each half of its surrogate pair.
  request.addCData(QStringLiteral("RequestUserId"), QStringLiteral("s\u00e9ller \u20ac"))
      .add(QStringLiteral("ErrorLevel"), QStringLiteral("1"))
      .endLine()
      .add(QStringLiteral("Version"), QStringLiteral("\u00e9\u20ac\U0001F600"))
      .endLine()
      .add(QStringLiteral("Verb"), QStringLiteral("GetAttributesCS"));
  // A character beyond ISO-8859-1 becomes a reference, outside its CDATA section.
  EXPECT_EQ(request.text(),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><request>\r\n"
                           "<RequestUserId><![CDATA[s\u00e9ller ]]>&#8364;<![CDATA[]]></RequestUserId>"
                           "<ErrorLevel>1</ErrorLevel>\r\n<Version>\u00e9&#8364;&#128512;</Version>\r\n"
                           "<Verb>GetAttributesCS</Verb></request>\r\n"));
  // The bytes follow the declared encoding: the accented e is the single byte E9, where UTF-8
  // would need two. The token replaces the user ID here as well.
  EXPECT_EQ(request.bytesToSend(QStringLiteral("T")),
            QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><request><RequestToken>T</RequestToken>\r\n"
                       "<ErrorLevel>1</ErrorLevel>\r\n<Version>\xe9&#8364;&#128512;</Version>\r\n"
                       "<Verb>GetAttributesCS</Verb></request>\r\n"));
  lwb::XmlDocument parsed;
  ASSERT_TRUE(parsed.loadXml(request.bytesToSend(QStringLiteral("T"))));
  EXPECT_EQ(parsed.selectSingleNode(QStringLiteral("request/Version")).text(), QStringLiteral("\u00e9\u20ac\U0001F600"));
  // Converting to Latin-1 loses nothing at this point, because the characters beyond it are
  // already references.
  ASSERT_TRUE(parsed.loadXml(request.text().toLatin1()));
  EXPECT_EQ(parsed.selectSingleNode(QStringLiteral("request/RequestUserId")).text(), QStringLiteral("s\u00e9ller \u20ac"));
}

TEST_F(CallApiTest, BothLayoutsSendTheSameCallApartFromLineEnds) {
  market->answer("GetItem", "<Kivo><Ack>Success</Ack></Kivo>");
  call(itemRequest(QStringLiteral("seller-one"), ApiRequest::Layout::LinePerItem));
  call(itemRequest(QStringLiteral("seller-one"), ApiRequest::Layout::OneLine));
  const auto calls = market->calls("GetItem");
  ASSERT_EQ(calls.size(), 2u);
  QString lines = QString::fromStdString(calls[0].body);
  // With the line ends removed, the two bodies must agree to the last character. That also
  // requires both calls to carry the same token.
  EXPECT_EQ(lines.remove(kCrLf), QString::fromStdString(calls[1].body));
  for (const char* header : {"X-KIVO-API-COMPATIBILITY-LEVEL", "X-KIVO-API-CALL-NAME", "X-KIVO-API-SITEID",
                             "X-KIVO-API-DETAIL-LEVEL"})
    EXPECT_EQ(calls[0].header(header), calls[1].header(header)) << header;
  EXPECT_EQ(calls[1].header("X-KIVO-API-SITEID"), "3");
  EXPECT_EQ(calls[1].header("X-KIVO-API-DETAIL-LEVEL"), "10");
  EXPECT_EQ(calls[1].header("X-KIVO-API-COMPATIBILITY-LEVEL"), "309");
  EXPECT_FALSE(calls[1].hasElement(QStringLiteral("RequestUserId")));
  EXPECT_FALSE(calls[1].hasElement(QStringLiteral("RequestPassword")));
  EXPECT_EQ(calls[1].element(QStringLiteral("RequestToken")), QStringLiteral("TOKEN-1"));
  // The second call has the same user ID text as the first, so it reuses the token instead of
  // fetching another.
  EXPECT_EQ(market->calls("GetToken").size(), 1u);   // one token for one user
}

TEST_F(CallApiTest, HeadersGoInTheirOrder) {
  const QByteArray token = "<Kivo><GetTokenResult><Token>T1</Token></GetTokenResult></Kivo>";
  // The raw server keeps the bytes as they arrived, which shows the order of the headers. It gives
  // the same token reply to both requests: GetToken finds its token there, and for GetCategories
  // it is simply well-formed XML without errors, hence the error number 0.
  lwbtest::RawTlsServer wire(lwbtest::RawTlsServer::xmlReply(token));
  State().ApiServerUrl = wire.url(QStringLiteral("/ws/api.dll"));
  State().UseApiCompression = true;
  // The saved level must appear in both requests, in the one for the token as well as in the call
  // itself.
  lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"),
                   QStringLiteral("APICompatibilityLevel"), QStringLiteral("455"));
  ApiRequest request;
  request.addCData(QStringLiteral("RequestUserId"), QStringLiteral("u"))
      .addCData(QStringLiteral("RequestPassword"), QStringLiteral("p"))
      .add(QStringLiteral("Verb"), QStringLiteral("GetCategories"));
  const Result r = call(request);
  EXPECT_EQ(r.errNumber, 0);

  // Looks only at the part before the empty line and keeps the X-KIVO headers and Accept-Encoding.
  // Headers added by the HTTP layer may therefore come and go without upsetting the comparison.
  auto headerNames = [](const QByteArray& request) {
    QStringList names;
    for (const QByteArray& line : request.left(request.indexOf("\r\n\r\n")).split('\n')) {
      const QString text = QString::fromUtf8(line.trimmed());
      if (text.startsWith(QLatin1String("X-KIVO-")) || text.startsWith(QLatin1String("Accept-Encoding")))
        names << text;
    }
    return names;
  };
  const QList<QByteArray> requests = wire.requests();
  ASSERT_EQ(requests.size(), 2);
  // The developer, application and certificate names go with the token request alone. The call
  // after it identifies itself by its token and must not repeat them.
  EXPECT_EQ(headerNames(requests[0]),
            (QStringList{"X-KIVO-API-COMPATIBILITY-LEVEL: 455", "X-KIVO-API-DEV-NAME: fkdev",
                         "X-KIVO-API-APP-NAME: fakeapplicationidabcd", "X-KIVO-API-CERT-NAME: fkcrt1234",
                         "X-KIVO-API-CALL-NAME: GetToken", "X-KIVO-API-SITEID: 0",
                         "X-KIVO-API-DETAIL-LEVEL: 0", "Accept-Encoding: gzip"}));
  EXPECT_EQ(headerNames(requests[1]),
            (QStringList{"X-KIVO-API-COMPATIBILITY-LEVEL: 455", "X-KIVO-API-CALL-NAME: GetCategories",
                         "X-KIVO-API-SITEID: 0", "X-KIVO-API-DETAIL-LEVEL: 0", "Accept-Encoding: gzip"}));
  // The token request carries the account as the call wrote it.
  EXPECT_TRUE(requests[0].contains("<RequestUserId><![CDATA[u]]></RequestUserId>\r\n<RequestPassword><![CDATA[p]]></RequestPassword>\r\n"));
}

TEST_F(CallApiTest, GzipAnswersAreAskedForAndDecoded) {
  market->answer("GetItem", "<Kivo><Item><Title>" + std::string(5000, 'a') + "</Title></Item></Kivo>");
  for (bool compression : {false, true}) {
    // The flag is read anew for each call: the same test sees a request without gzip and then one
    // with it, and the title has its 5000 characters both times.
    State().UseApiCompression = compression;
    const Result r = call();
    ASSERT_TRUE(r.document);
    EXPECT_EQ(r.document->selectSingleNode(QStringLiteral("Kivo/Item/Title")).text().size(), 5000);
    EXPECT_EQ(lwbtest::Last(market->calls("GetItem")).acceptsGzip, compression);
  }
}

// ---- the outcome table -----------------------------------------------------------------

TEST_F(CallApiTest, OutcomeTable) {
  // The answer for error 84 carries no details of its own, so this whole text, followed by a line
  // end, has to come from the program.
  const QString gallery = QStringLiteral(
      "The image provided for the Gallery URL was not valid.\r\nPossible causes for this error are:\r\n\r\n"
      "1) A missing Web Images URL setting (on the FTP (Listing Images) tab of the User Profile screen.)\r\n"
      "2) A space in the filename for the gallery image.\r\n"
      "3) A special character like '<' or '>' appears in the filename for the gallery image.\r\n"
      "4) Your image is a .gif image. You cannot use .gif images in the gallery.\r\n"
      "5) If you are listing to Kivo Motors and have not specified a gallery image, then your Picture URL "
      "will be used for the gallery.  It must follow the rules of a gallery image.  It cannot be a .gif file.");
  // The box count comes last and defaults to 0, so only the row for an answer that is no XML has
  // to give it.
  struct Row {
    const char* name;
    Answer answer;
    bool document;
    int errNumber;
    QString summary;
    QString details;   // "*" : only checked to be non-empty
    int boxes = 0;
  };
  // Severity 1 fails the call and its details gain a line end, but 488 still returns the document
  // and leaves its details as sent. With severity 2, the codes 319, 471 and 474 are passed on
  // beside the document, whereas 999 counts as success with number 0. An unreadable code becomes
  // 1. The HTTP status does not decide: a 500 whose body holds an error is reported as that error,
  // here 123.
  const std::vector<Row> rows = {
      {"clean answer", Answer::xml("<Kivo><Ack>Success</Ack></Kivo>"), true, 0, "", ""},
      {"error", Answer::error(123, 1, "Bad thing.", "It went wrong."), false, 123, "Bad thing.", "It went wrong.\r\n"},
      {"error without details", Answer::error(123, 1, "Bad thing.", ""), false, 123, "Bad thing.", ""},
      {"gallery error 84", Answer::error(84, 1, "Gallery."), false, 84, "Gallery.", gallery + kCrLf},
      {"logo error 85", Answer::error(85, 1, "Logo."), false, 85, "Logo.", "*"},
      {"difficulties 250", Answer::error(250, 1, "Busy.", "Call Customer Support."), false, 250, "Busy.",
       "\r\nThis is usually caused when Kivo is having difficulties.  Please try again later.\r\n"},
      {"duplicate 488", Answer::error(488, 1, "Duplicate.", "Listed already."), true, 488, "Duplicate.", "Listed already."},
      {"warning 319", Answer::error(319, 2, "Warned.", "Partly done."), true, 319, "Warned.", "Partly done."},
      {"warning 471", Answer::error(471, 2, "Specifics."), true, 471, "Specifics.",
       "Item Specifics, a feature that allows you to enter additional item details used for search, is temporarily unavailable."},
      {"warning 474", Answer::error(474, 2, "Specifics."), true, 474, "Specifics.",
       "One or more of the Item Specifics available for this item have either changed or are no longer supported."},
      {"other warning", Answer::error(999, 2), true, 0, "", ""},
      {"code that is no number", Answer::xml("<Kivo><Errors><Error><Code>x</Code><SeverityCode>1</SeverityCode></Error></Errors></Kivo>"),
       false, 1, "", ""},
      {"empty body", Answer::empty(), false, 1, kNoResponse, ""},
      {"not XML", Answer::notXml(), false, 1, "No data returned from API.", kNoDataDetails, 1},
      {"control characters", Answer::xml("<Kivo>\x01<Ack>Success\x02</Ack>\x1f</Kivo>"), true, 0, "", ""},
      {"status 500 with an answer", Answer{500, FakeMarketplace::errorXml(123, 1, "Bad thing.", "")}, false, 123, "Bad thing.", ""},
      {"status 503 without one", Answer::httpStatus(503), false, 1, kNoResponse, "*"},
      {"dropped connection", Answer::dropped(), false, 1, kNoResponse, "*"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    lwb::DialogService::instance().clear();
    // Serves the row to the next GetItem only. The token from the first row is reused, so the
    // later rows test the call alone.
    market->failNext("GetItem", row.answer);
    const Result r = call();
    EXPECT_EQ(r.document.has_value(), row.document);
    EXPECT_EQ(r.errNumber, row.errNumber);
    EXPECT_EQ(r.summary, row.summary);
    if (row.details == QLatin1String("*"))
      EXPECT_FALSE(r.details.isEmpty());
    else
      EXPECT_EQ(r.details, row.details);
    EXPECT_EQ(boxes().size(), row.boxes);
  }
  lwb::DialogService::instance().clear();
  // The table only counts this box; here its wording, error position and quoted source are
  // checked.
  market->failNext("GetItem", Answer::notXml());
  call();
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral(
      "A value was returned from Kivo but could not be loaded into the XML Document.\nPlease contact Kivo "
      "customer support with the details of this message.\n\nError: ")));
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("File Position: line 1, column")));
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Source Text: <Kivo><Item>not closed")));
  EXPECT_EQ(boxes()[0].style, lwb::vbExclamation);
}

TEST_F(CallApiTest, ListingAnswersLoseControlCharactersButKeepTheirText) {
  // The literal is split after \xac because a hex escape would swallow the following 5. The title
  // ends with a blank, a reference to U+0085 and the same character as raw bytes. The two control
  // characters turn into blanks, so three blanks follow the "€5".
  market->failNext("GetItem", Answer::xml("<?xml version=\"1.0\"?><Kivo><Item><Title>Is it rare? \xe2\x82\xac" "5 &#x85;"
                                          "\xc2\x85</Title></Item></Kivo>"));
  const Result listing = call();
  ASSERT_TRUE(listing.document);
  EXPECT_EQ(listing.document->selectSingleNode(QStringLiteral("//Title")).text(), QStringLiteral("Is it rare? €5   "));
  // Other calls get the answer as it came.
  ApiRequest other;
  other.addCData(QStringLiteral("RequestUserId"), QStringLiteral("seller-one"))
      .add(QStringLiteral("Verb"), QStringLiteral("GetCategories"));
  // GetCategories is no listing call, so the referenced U+0085 must survive in its text.
  market->failNext("GetCategories", Answer::xml("<Kivo><Name>a&#x85;</Name></Kivo>"));
  const Result categories = call(other);
  ASSERT_TRUE(categories.document);
  EXPECT_EQ(categories.document->selectSingleNode(QStringLiteral("//Name")).text(),
            QString::fromUtf16(u"a\u0085"));
}

TEST(SanitizeInputTest, BlanksControlCharactersOnly) {
  // Tab, line feed and carriage return stay, and each other control character becomes one blank,
  // so the length is kept: six of them before the bar give six blanks. U+007F to U+009F count as
  // control characters, but the no-break space U+00A0 does not. The third input starts with a null
  // character, which is why its length of 7 is given explicitly.
  const struct {
    QString in, out;
  } cases[] = {
      {QStringLiteral("plain text? <?xml?> a?b ?"), QStringLiteral("plain text? <?xml?> a?b ?")},
      {QStringLiteral("tab\tline\ncr\r"), QStringLiteral("tab\tline\ncr\r")},
      {QStringView(u"\u0000\u0001\u0008\u000b\u000c\u001f|", 7).toString(), QStringLiteral("      |")},
      {QString::fromUtf16(u"\u007f\u0080\u009f\u00a0"), QString::fromUtf16(u"   \u00a0")},
      {QString::fromUtf16(u"€ “quotes” — ™ Ωμέγα 日本"), QString::fromUtf16(u"€ “quotes” — ™ Ωμέγα 日本")},
  };
  for (const auto& c : cases) {
    QString text = c.in;
    // The text is changed in place and also returned, and both must agree.
    EXPECT_EQ(lwb::SanitizeInput(text), c.out);
    EXPECT_EQ(text, c.out);
  }
}

// ---- the session token -----------------------------------------------------------------

TEST_F(CallApiTest, OneTokenPerUserIdAsWritten) {
  market->answer("GetItem", "<Kivo/>");
  call();
  call();
  ApiRequest plain;
  plain.add(QStringLiteral("RequestUserId"), QStringLiteral("seller-one"))
      .add(QStringLiteral("RequestPassword"), QStringLiteral("Pw-7d41-secret"))
      .add(QStringLiteral("Verb"), QStringLiteral("GetItem"));
  call(plain);   // the same user without CDATA counts as another user
  const auto tokens = market->calls("GetToken");
  // Three calls need two tokens: the first two share one, and the third writes its user ID without
  // CDATA, which no longer matches the remembered text.
  ASSERT_EQ(tokens.size(), 2u);
  // The account elements go into the token request exactly as the call wrote them, with or without
  // CDATA.
  EXPECT_TRUE(tokens[0].body.find("<RequestUserId><![CDATA[seller-one]]></RequestUserId>") != std::string::npos);
  EXPECT_TRUE(tokens[0].body.find("<RequestPassword><![CDATA[Pw-7d41-secret]]></RequestPassword>") != std::string::npos);
  EXPECT_TRUE(tokens[1].body.find("<RequestUserId>seller-one</RequestUserId>") != std::string::npos);
  EXPECT_EQ(State().ApiTokenUserId, QStringLiteral("seller-one"));
  EXPECT_EQ(lwbtest::Last(market->calls("GetItem")).element(QStringLiteral("RequestToken")), QStringLiteral("TOKEN-2"));
}

TEST_F(CallApiTest, RefusedTokensAreReplacedAtMostTwice) {
  market->answer("GetItem", "<Kivo><Ack>Success</Ack></Kivo>");
  call();
  market->expireTokens();   // the next call meets 932, fetches a new token and goes through
  const Result renewed = call();
  EXPECT_EQ(renewed.errNumber, 0);
  ASSERT_TRUE(renewed.document);
  std::vector<std::string> order;
  for (const auto& c : market->calls()) order.push_back(c.name);
  // The first pair fetches the token and uses it. The second call then sends GetItem with the
  // expired token, fetches a new one and repeats GetItem, all within one CallApi.
  EXPECT_EQ(order, (std::vector<std::string>{"GetToken", "GetItem", "GetItem", "GetToken", "GetItem"}));

  // Ten refusals are queued, more than the call uses up, so it is the limit in CallApi that ends
  // the attempts and not a good answer.
  market->failNext("GetItem", Answer::error(931, 1, "Auth token is invalid.", "Bad token."), 10);
  const Result refused = call();
  EXPECT_FALSE(refused.document);
  EXPECT_EQ(refused.errNumber, 931);
  EXPECT_EQ(refused.details, QStringLiteral("Bad token.\r\n"));
  EXPECT_EQ(market->calls("GetItem").size(), 3u + 3u);   // the call and two retries
  // The call starts with the token still held and fetches a new one before each of its two
  // retries, hence two more than before.
  EXPECT_EQ(market->calls("GetToken").size(), 2u + 2u);
  EXPECT_TRUE(State().ApiToken.isEmpty());   // the next call starts with a new token
}

TEST_F(CallApiTest, TestEndpointsTakeTheTestKeys) {
  market->answer("GetItem", "<Kivo/>");
  // The fake refuses a key set that does not belong to the endpoint.
  for (const QString& endpoint : {market->testUrl(), market->url() + QStringLiteral("?QA.")}) {
    State().ApiServerUrl = endpoint;
    // Without this the token of the first endpoint would be reused, and no second GetToken would
    // show which keys were chosen.
    State().ApiToken.clear();
    EXPECT_EQ(call().errNumber, 0) << endpoint.toStdString();
  }
  const auto tokens = market->calls("GetToken");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].header("X-KIVO-API-DEV-NAME"), "fkdevq");
  EXPECT_EQ(tokens[1].header("X-KIVO-API-DEV-NAME"), "fkdev");
}

TEST_F(CallApiTest, TokenWithAWarningStillServes) {
  // A warning on the token answer must not discard the token that came with it; only an answer
  // without a usable token stops the call.
  market->failNext("GetToken", Answer::xml("<Kivo><Errors><Error><Code>319</Code><SeverityCode>2</SeverityCode>"
                                           "<ShortMessage>W</ShortMessage></Error></Errors>"
                                           "<GetTokenResult><Token>WARNED</Token></GetTokenResult></Kivo>"));
  market->answer("GetItem", "<Kivo/>");
  const Result r = call();
  EXPECT_EQ(r.errNumber, 0);
  EXPECT_TRUE(r.document);
  EXPECT_EQ(lwbtest::Last(market->calls("GetItem")).element(QStringLiteral("RequestToken")), QStringLiteral("WARNED"));
}

TEST_F(CallApiTest, WithoutATokenTheSellerIsToldAndNothingIsSent) {
  struct Row {
    const char* name;
    Answer answer;
    int errNumber;
    QString summary, details;
  };
  // For 248 the sentence about customer support is cut out and the hint about difficulties is
  // appended, so "Down. Call Customer Support." leaves "Down. " before the hint. Unlike GetItem,
  // the token request gives an empty answer the short summary without the advice on submitted
  // listings.
  const std::vector<Row> rows = {
      {"error 20", Answer::error(20, 1, "No password.", "Enter it."), 20, "No password.", "Enter it.\r\n"},
      {"error 248 drops the support sentence", Answer::error(248, 1, "Busy.", "Down. Call Customer Support."), 248, "Busy.",
       "Down. \r\n\r\nThis is usually caused when Kivo is having difficulties.  Please try again later."},
      {"empty answer", Answer::empty(), 1, "No response from Kivo.  Please try again later.", ""},
      {"no token element", Answer::xml("<Kivo><GetTokenResult/></Kivo>"), 1,
       "The answer to the token request holds no token.", ""},
      {"raw junk", Answer::xml("<Kivo>\x01</Kivo>"), 1, "No response from Kivo.  Please try again later.", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    lwb::DialogService::instance().clear();
    // Forces a token request in each row, whatever the row before left behind.
    State().ApiToken.clear();
    market->failNext("GetToken", row.answer);
    // The record of calls grows over the whole test, so the number before the call is compared
    // with the number after it.
    const size_t sent = market->calls("GetItem").size();
    const Result r = call();
    EXPECT_FALSE(r.document);
    EXPECT_EQ(r.errNumber, row.errNumber);
    EXPECT_EQ(r.summary, row.summary);
    EXPECT_EQ(r.details, row.details);
    EXPECT_EQ(market->calls("GetItem").size(), sent);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("Could not retrieve token"));
    EXPECT_EQ(boxes()[0].style, lwb::vbExclamation);
  }
  // The boxes were cleared at the start of the last row, so this is the message for the "raw junk"
  // answer. It has no Details line because that row has no details.
  EXPECT_EQ(boxes()[0].text,
            QStringLiteral("The following error occurred while attempting to retrieve a token.\nError #: 1\n"
                           "Summary: No response from Kivo.  Please try again later.\n"
                           "Result: Token not retrieved. You will not be able to use any call that\n"
                           "interacts with Kivo until a token has been successfully retrieved.\n"));
}

TEST_F(CallApiTest, TokenAnswerWithCharacter26IsReadWithABlank) {
  // Character 26 turns into a blank in a token answer, while the character 1 in the "raw junk" row
  // above still makes the answer unreadable. The literal is split because the B would otherwise be
  // taken as part of the hex escape.
  market->failNext("GetToken", Answer::xml("<Kivo><GetTokenResult><Token>A\x1a" "B</Token></GetTokenResult></Kivo>"));
  market->answer("GetItem", "<Kivo/>");
  EXPECT_EQ(call().errNumber, 0);
  EXPECT_EQ(market->calls("GetItem").front().element(QStringLiteral("RequestToken")), QStringLiteral("A B"));
}

TEST_F(CallApiTest, WithoutDeveloperKeysNoTokenIsAskedFor) {
  lwb::DeleteSetting(lwb::MachineSettingsName(), QStringLiteral("DeveloperKeys"));
  const Result r = call();
  EXPECT_EQ(r.errNumber, 1);
  EXPECT_EQ(r.summary, QStringLiteral("The developer keys for the Kivo interface are not set up."));
  // The missing keys are noticed before anything is sent, so not even GetToken reaches the
  // marketplace. The one box reports the failure.
  EXPECT_TRUE(market->calls().empty());
  EXPECT_EQ(boxes().size(), 1);
}

// An account never leaves without its user ID or its password: not in the token request
// (the account's user ID or password not set), nor in the request itself (the seller's
// own, with feedback).  The call says which is not set, and sends nothing, not even a
// token request.
TEST_F(CallApiTest, AnAccountWithoutItsUserIdOrPasswordIsNeverSent) {
  market->answer("GetItem", "<Kivo/>");
  market->answer("LeaveFeedback", "<Kivo/>");
  const auto request = [](const QString& user, const QString& password, const QString& verb, const QString& ownUser,
                          const QString& ownPassword) {
    ApiRequest r(ApiRequest::Layout::Listing);
    r.addCData(QStringLiteral("RequestUserId"), user)
        .addCData(QStringLiteral("RequestPassword"), password)
        .add(QStringLiteral("Verb"), verb);
    // A null password means that the request has no second account. An empty or blank one is not
    // null, so its elements are added and the check in CallApi has to find them.
    if (!ownPassword.isNull()) r.add(QStringLiteral("UserId"), ownUser).add(QStringLiteral("UserPassword"), ownPassword);
    return r;
  };
  const QString user = QStringLiteral("seller-one"), password = QStringLiteral("Pw-7d41-secret");
  const QString getItem = QStringLiteral("GetItem"), feedback = QStringLiteral("LeaveFeedback");
  const struct {
    const char* name;
    ApiRequest request;
    QString summary;
    bool tokenBox;
  } cases[] = {
      {"no account user ID", request(QString(), password, getItem, {}, {}),
       QStringLiteral("The Kivo user ID is not set: the token request was not sent."), true},
      {"an account user ID of blanks", request(QStringLiteral("  "), password, getItem, {}, {}),
       QStringLiteral("The Kivo user ID is not set: the token request was not sent."), true},
      {"no account password", request(user, QString(), getItem, {}, {}),
       QStringLiteral("The Kivo password of the user ID \"seller-one\" is not set: the token request was not sent."),
       true},
      {"no user ID of the seller's own", request(user, password, feedback, QString(), QStringLiteral("own")),
       QStringLiteral("The Kivo user ID is not set: the LeaveFeedback request was not sent."), false},
      {"no password of the seller's own", request(user, password, feedback, user, QStringLiteral("  ")),
       QStringLiteral("The Kivo password is not set: the LeaveFeedback request was not sent."), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lwb::DialogService::instance().clear();
    // Keeps a token from an earlier call out of the case, so a missing account user ID or password
    // cannot pass unnoticed.
    State().ApiToken.clear();
    const Result r = call(c.request);
    EXPECT_FALSE(r.document);
    EXPECT_EQ(r.errNumber, 1);
    EXPECT_EQ(r.summary, c.summary);
    // Nothing clears the record inside the loop, so it must stay empty through all the cases. For
    // the seller's own account this shows that the check runs before the token is fetched,
    // although the account for the token is complete.
    EXPECT_TRUE(market->calls().empty());
    // Only a failed token request brings up a box. A gap in the seller's own account is returned
    // to the caller without one.
    EXPECT_EQ(boxes().size(), c.tokenBox ? 1 : 0);
  }
  // With the whole accounts the same requests go.
  EXPECT_TRUE(call(request(user, password, feedback, user, QStringLiteral("own"))).document);
  EXPECT_EQ(market->calls("LeaveFeedback").size(), 1u);
  EXPECT_EQ(market->calls("GetToken")[0].element(QStringLiteral("RequestUserId")), user);
  EXPECT_EQ(market->calls("GetToken")[0].element(QStringLiteral("RequestPassword")), password);
}

// ---- transport and bad input -----------------------------------------------------------

TEST_F(CallApiTest, OnlyHttpsEndpointsThatVerify) {
  lwbtest::TestHttpServer plain(lwbtest::TestHttpServer::Mode::Http);
  lwbtest::TestHttpServer untrusted(lwbtest::TestHttpServer::Mode::HttpsUntrusted);
  for (const QString& endpoint : {plain.url(QStringLiteral("/ws/api.dll")), untrusted.url(QStringLiteral("/ws/api.dll"))}) {
    SCOPED_TRACE(endpoint.toStdString());
    lwb::DialogService::instance().clear();
    // No token is held yet, so the first thing either endpoint would receive is the token request
    // with the password in it.
    State().ApiServerUrl = endpoint;
    const Result r = call();
    EXPECT_FALSE(r.document);
    EXPECT_EQ(r.errNumber, 1);
    EXPECT_FALSE(r.details.isEmpty());
    EXPECT_EQ(boxes().size(), 1);   // the token failure
  }
  EXPECT_TRUE(plain.requests().empty());   // nothing, the password least of all, went out in the clear
  // The certificate is refused during the TLS handshake, before a request is written, so this
  // server records none either.
  EXPECT_TRUE(untrusted.requests().empty());
}

TEST_F(CallApiTest, TheWaitHasATimeLimit) {
  lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("APITimeLimit"),
                   QStringLiteral("1"));
  market->answer("GetItem", "<Kivo/>");
  ASSERT_EQ(call().errNumber, 0);   // a token to begin with

  // The answer takes 5000 ms and the call must be back before 4000 ms, so it can only pass if the
  // limit ends the wait. The summary is the same as for a dropped connection.
  market->failNext("GetItem", Answer::xml("<Kivo/>").slow(5000));
  QElapsedTimer clock;
  clock.start();
  Result r = call();
  EXPECT_EQ(r.errNumber, 1);
  EXPECT_EQ(r.summary, kNoResponse);
  EXPECT_LT(clock.elapsed(), 4000);

  // This server never answers, so the limit also has to cover a connection that gets no further
  // than the TLS handshake.
  lwbtest::RawTcpServer silent(lwbtest::RawTcpServer::Behaviour::NeverAnswer);
  State().ApiServerUrl = QStringLiteral("https://127.0.0.1:%1/ws/api.dll").arg(silent.port());
  clock.restart();
  r = call();
  EXPECT_EQ(r.errNumber, 1);
  EXPECT_FALSE(r.document);
  EXPECT_LT(clock.elapsed(), 4000);
}

TEST_F(CallApiTest, ASecondCallWhileOneWaitsIsRefused) {
  market->answer("GetItem", "<Kivo><Ack>Success</Ack></Kivo>");
  // Fetches the token first, so that the nested call meets a waiting GetItem and not a waiting
  // GetToken.
  ASSERT_EQ(call().errNumber, 0);
  market->failNext("GetItem", Answer::xml("<Kivo><Ack>Slow</Ack></Kivo>").slow(800));
  Result nested;
  // CallApi keeps the event loop running while it waits, so a timer can start a second call on the
  // same thread. At 200 ms the outer call is still waiting for its answer, which takes 800 ms.
  QTimer::singleShot(200, [&] { nested = call(); });
  const Result outer = call();
  ASSERT_TRUE(outer.document);
  EXPECT_EQ(outer.document->selectSingleNode(QStringLiteral("Kivo/Ack")).text(), QStringLiteral("Slow"));
  EXPECT_FALSE(nested.document);
  EXPECT_EQ(nested.errNumber, 1);
  EXPECT_EQ(nested.summary, QStringLiteral("Another request to Kivo is still waiting for its answer."));
  // The first call and the slow one make two; the refused call never reached the marketplace.
  EXPECT_EQ(market->calls("GetItem").size(), 2u);
  EXPECT_EQ(call().errNumber, 0);   // and the next call goes through again
}

TEST_F(CallApiTest, HugeAndHostileAnswersDoNoHarm) {
  // 50 MB: a text of that size is read; as much that is no XML is reported quoting little.
  market->failNext("GetItem", Answer::xml("<Kivo><Item><Title>" + std::string(50 << 20, 'a') + "</Title></Item></Kivo>"));
  Result r = call();
  ASSERT_TRUE(r.document);
  EXPECT_EQ(r.document->selectSingleNode(QStringLiteral("Kivo/Item/Title")).text().size(), 50 << 20);
  // The open elements are not closed, so the text cannot be parsed, and the box may quote only a
  // small part of it.
  market->failNext("GetItem", Answer::xml("<Kivo><Item>" + std::string(50 << 20, 'x')));
  r = call();
  EXPECT_FALSE(r.document);
  EXPECT_EQ(r.errNumber, 1);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_LT(boxes()[0].text.size(), 5000);

  // An answer whose document type declaration nests entities is refused before any entity
  // in it is read.
  lwb::DialogService::instance().clear();
  // Each entity repeats the one before it many times, so expanding the title would multiply the
  // text at every level. The last entity names a local file, whose content would appear in the
  // description if it were read.
  market->failNext("GetItem", Answer::xml(
      "<?xml version=\"1.0\"?><!DOCTYPE Kivo [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "<!ENTITY file SYSTEM \"file:///etc/passwd\">]>"
      "<Kivo><Item><Title>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</Title><Description>&file;</Description></Item></Kivo>"));
  QElapsedTimer clock;
  clock.start();
  r = call();
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_FALSE(r.document);
  EXPECT_EQ(r.errNumber, 1);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("document type declaration"))) << boxes()[0].text.toStdString();
  // Lines of /etc/passwd contain "root:", so finding it would mean that the file had been read
  // into the message.
  EXPECT_FALSE(boxes()[0].text.contains(QStringLiteral("root:")));
}

// The fake marketplace serving a folder reads only files named by plain call names.
TEST_F(CallApiTest, TheFakeMarketplaceRefusesCallNamesThatAreNoPlainNames) {
  // The secret lies beside the served folder, exactly where "../secret" would lead if the call
  // name were joined to the folder as a path.
  QDir(homePath()).mkpath("answers");
  QFile secret(homePath() + "/secret.xml");
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("<Kivo>secret</Kivo>");
  secret.close();
  market->serveFolder(homePath() + "/answers");
  for (const char* name : {"../secret", "Get Item", "", "..%2Fsecret"}) {
    SCOPED_TRACE(name);
    // Sends the request directly, which allows any text in the call name header and shows the raw
    // status and body.
    lwb::HttpRequestSpec request;
    request.method = lwb::HttpRequestSpec::Method::Post;
    request.url = market->url();
    request.headers = {{"X-KIVO-API-CALL-NAME", QString::fromLatin1(name)}};
    request.body = "<request/>";
    lwb::HttpRequest http;
    const lwb::HttpResponse response = http.send(request);
    EXPECT_EQ(response.status, 400);
    EXPECT_FALSE(response.body.contains("secret</Kivo>"));
  }
}

TEST_F(CallApiTest, PasswordsNeverComeBackInTexts) {
  // The answer repeats the password sent with the token request, in both of its texts. CallApi
  // must mask it before handing them out, as callers log and show them.
  market->failNext("GetItem", Answer::error(20, 1, "Password Pw-7d41-secret is wrong.", "You sent Pw-7d41-secret."));
  Result r = call();
  EXPECT_EQ(r.errNumber, 20);
  EXPECT_FALSE(r.summary.contains(QStringLiteral("Pw-7d41-secret")));
  EXPECT_FALSE(r.details.contains(QStringLiteral("Pw-7d41-secret")));
  // The silent flag keeps this report out of the boxes, so the count of 2 further down covers the
  // token failure alone.
  lwb::ShowApiError(QStringLiteral("Items"), QStringLiteral("Failed."), QStringLiteral("Result: none."), r.errNumber,
                    r.summary, r.details, true);
  EXPECT_TRUE(logText().contains(QStringLiteral("Password ******** is wrong.")));

  State().ApiToken.clear();
  // Character 26 is blanked as in other token answers, but the unclosed element still makes the
  // parse fail. The message quotes the answer, so the quotation has to be masked as well.
  market->failNext("GetToken", Answer::xml("<Kivo>Pw-7d41-secret\x1a<unclosed></Kivo>"));
  r = call();
  ASSERT_EQ(boxes().size(), 2);   // the parse message and the token failure
  for (const lwb::ShownDialog& box : boxes()) EXPECT_FALSE(box.text.contains(QStringLiteral("Pw-7d41-secret")));
  EXPECT_FALSE(logText().contains(QStringLiteral("Pw-7d41-secret")));
  EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("Value returned: <Kivo>******** <unclosed></Kivo>")));
}

// ---- progress while waiting --------------------------------------------------------------

TEST_F(CallApiTest, ProgressDotsWhileACallWaits) {
  market->answer("GetItem", "<Kivo/>");
  call();   // the token first
  lwb::frmStatusMessage& window = lwb::ShowStatusMessage(QStringLiteral("Getting Item Specific information."));
  // The wait of 1700 ms has to be long enough for at least two dots, since the label is expected
  // to start a new line with "..".
  market->failNext("GetItem", Answer::xml("<Kivo/>").slow(1700));
  call();
  EXPECT_TRUE(window.lblMessage->text().startsWith(QStringLiteral("Getting Item Specific information.\r\n..")))
      << window.lblMessage->text().toStdString();

  // A category download while the status window is hidden grows the start-up list.
  window.hide();
  window.lblMessage->setText(QStringLiteral("Getting category information."));
  startupList.lines = QStringList{QStringLiteral("Checking for updates"), QStringLiteral("Categories")};
  market->failNext("GetCategories", Answer::xml("<Kivo/>").slow(1700));
  // The request has no password and needs none: the user ID is written as in the first call, so
  // the token fetched there still serves.
  call(ApiRequest().addCData(QStringLiteral("RequestUserId"), QStringLiteral("seller-one"))
           .add(QStringLiteral("Verb"), QStringLiteral("GetCategories")));
  EXPECT_EQ(window.lblMessage->text(), QStringLiteral("Getting category information."));
  EXPECT_EQ(startupList.lines.first(), QStringLiteral("Checking for updates"));
  EXPECT_TRUE(lwbtest::Last(startupList.lines).startsWith(QStringLiteral("Getting Category information...")))
      << lwbtest::Last(startupList.lines).toStdString();
  lwb::CloseStatusMessage();
}

}  // namespace

// The seller's password that a keyring locked since its daemon started kept from the start
// is asked for when a token needs it, once per need; while the keyring stays locked it is
// not sent blank.
TEST_F(CallApiTest, APasswordALockedKeyringKeptFromTheStartIsAskedForWhenATokenNeedsIt) {
  using Answer = lwbtest::DesktopKeyring::Answer;
  lwbtest::DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  // Any other account is refused, so a blank or wrong password could not get a token unnoticed.
  market->acceptOnlyAccount(QString::fromLatin1(kUser), QString::fromLatin1(kPassword));
  market->answerFile("GetItem", QStringLiteral("marketplace/getitem-auction.xml"));
  ASSERT_TRUE(lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("KivoPassword"),
                               QString::fromLatin1(kPassword)));
  // The password was saved while the keyring was open. After the restart it is still stored but
  // cannot be read without an unlock prompt.
  ASSERT_TRUE(keyring.restartLocked());

  // The start notes the password as not read yet while the keyring is locked.
  lwb::SharedState& s = State();
  s.ApiUserId = s.SellerUserId = QString::fromLatin1(kUser);
  // Deferring leaves the password empty and must not bring up a prompt; the prompt waits until a
  // token is needed.
  lwb::DeferSharedSecret(QStringLiteral("KivoPassword"));
  EXPECT_EQ(s.ApiPassword, QString());
  EXPECT_EQ(keyring.prompts(), 0);
  // Builds a new request for each attempt from the shared state. While the password is deferred
  // its element is empty, and CallApi has to tell this apart from a password that was never set.
  const auto request = [&s] {
    ApiRequest r(ApiRequest::Layout::LinePerItem);
    r.addCData(QStringLiteral("RequestUserId"), s.ApiUserId)
        .addCData(QStringLiteral("RequestPassword"), s.ApiPassword)
        .add(QStringLiteral("DetailLevel"), QStringLiteral("0"))
        .add(QStringLiteral("SiteId"), QStringLiteral("0"))
        .add(QStringLiteral("Verb"), QStringLiteral("GetItem"));
    return r;
  };

  // The reply has to be arranged before the call, because the prompt appears while the call is
  // running.
  keyring.answerNextPrompt(Answer::Dismiss);
  lwbtest::GoIdle();
  Result r = call(request());
  EXPECT_FALSE(r.document);
  EXPECT_EQ(r.summary, QStringLiteral("The Kivo password could not be read: the keyring is locked: its unlock prompt "
                                      "was dismissed or could not be shown."));
  // A dismissed prompt ends the call before the token request, so no blank password goes out.
  EXPECT_TRUE(market->calls("GetToken").empty());
  EXPECT_EQ(keyring.prompts(), 1);

  keyring.answerNextPrompt(Answer::Unlock);
  lwbtest::GoIdle();
  r = call(request());
  // The dismissal is not remembered: the next call asks again, and this time it gets its token and
  // its answer.
  EXPECT_TRUE(r.document);
  const auto tokens = market->calls("GetToken");
  ASSERT_EQ(tokens.size(), 1u);
  // The request was built while the password was still unread, so the value here was filled in by
  // the call after the keyring opened.
  EXPECT_EQ(tokens[0].element(QStringLiteral("RequestPassword")), QString::fromLatin1(kPassword));
  EXPECT_EQ(keyring.prompts(), 2);
  // The password is now in the shared state too, where later requests can take it from.
  EXPECT_EQ(s.ApiPassword, QString::fromLatin1(kPassword));
}

// The account stored for the subscribed calls (the official time, the import of a listing)
// whose password a locked keyring keeps: the call is not sent under the seller's account in
// its place, nor with an empty password; the keyring is asked when the token needs it, and
// once unlocked the call goes under the stored account.
TEST_F(CallApiTest, ASubscribedAccountTheKeyringKeepsIsNeitherReplacedNorSentBlank) {
  using Answer = lwbtest::DesktopKeyring::Answer;
  lwbtest::DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  // Only the stored account is accepted, so a call made under the seller's account would be
  // refused.
  market->acceptOnlyAccount(QStringLiteral("subscriber"), QStringLiteral("sub-pw"));
  market->answer("GetKivoOfficialTime", "<Kivo><KivoTime>2026-12-15 10:00:00</KivoTime></Kivo>");
  const QString app = QStringLiteral("Lotwise Basic"), options = QStringLiteral("Options");
  ASSERT_TRUE(lwb::SaveSetting(app, options, QStringLiteral("SubscribedUserid"), QStringLiteral("subscriber")));
  ASSERT_TRUE(lwb::SaveSetting(app, options, QStringLiteral("SubscribedPassword"), QStringLiteral("sub-pw")));
  lwb::SharedState& s = State();
  // The seller's account is complete and readable, which makes it the obvious wrong substitute
  // while the stored password is locked.
  s.ApiUserId = s.SellerUserId = QString::fromLatin1(kUser);
  s.ApiPassword = QString::fromLatin1(kPassword);
  ASSERT_TRUE(keyring.restartLocked());

  keyring.answerNextPrompt(Answer::Dismiss);
  lwbtest::GoIdle();
  // The caller learns of the failure through an empty text. The two checks after it show that
  // neither the token request nor the call itself was sent.
  EXPECT_EQ(lwb::GetOfficialTime(), QString());
  EXPECT_TRUE(market->calls("GetToken").empty());
  EXPECT_TRUE(market->calls("GetKivoOfficialTime").empty());

  lwb::DialogService::instance().clear();
  keyring.answerNextPrompt(Answer::Unlock);
  lwbtest::GoIdle();
  EXPECT_EQ(lwb::GetOfficialTime(), QStringLiteral("2026-12-15 10:00:00"));
  const auto tokens = market->calls("GetToken");
  // A single token request over both attempts, carrying the stored user ID and password, shows
  // that the first attempt sent nothing under either account.
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].element(QStringLiteral("RequestUserId")), QStringLiteral("subscriber"));
  EXPECT_EQ(tokens[0].element(QStringLiteral("RequestPassword")), QStringLiteral("sub-pw"));
}
