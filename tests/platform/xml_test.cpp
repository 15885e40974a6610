#include "platform/xml.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <sys/resource.h>

#include "support/fixture.h"

namespace {

using lwb::XmlDocument;
using lwb::XmlNode;

class XmlTest : public lwbtest::LwbTest {};

const char* const kAnswer = R"(<?xml version="1.0" encoding="UTF-8"?>
<Kivo>
  <Ack>Failure</Ack>
  <Errors>
    <Error><SeverityCode>1</SeverityCode><Code>931</Code>
      <ShortMessage>Auth token is invalid.</ShortMessage><LongMessage>Validate it.</LongMessage></Error>
    <Error><SeverityCode>2</SeverityCode><Code>319</Code></Error>
  </Errors>
  <Items>
    <Item id="10"><ItemID>111</ItemID><Title>Tea &amp; cups</Title></Item>
    <Item id="20"><ItemID>222</ItemID><Title>Caf&#233;</Title></Item>
  </Items>
</Kivo>)";

TEST_F(XmlTest, XPathOnAnAnswer) {
  XmlDocument doc;
  ASSERT_TRUE(doc.loadXml(QByteArray(kAnswer))) << doc.parseError().toStdString();
  EXPECT_TRUE(doc.parseError().isEmpty());
  EXPECT_EQ(doc.documentElement().name(), "Kivo");

  EXPECT_EQ(doc.selectNodes("Kivo/Errors").length(), 1);
  // The first match in document order.
  EXPECT_EQ(doc.selectSingleNode("Kivo/Errors/Error/Code").text(), "931");
  EXPECT_EQ(doc.selectSingleNode("Kivo/Errors/Error/ShortMessage").text(), "Auth token is invalid.");
  EXPECT_TRUE(doc.selectSingleNode("Kivo/Errors/Error/Missing").isNull());
  EXPECT_TRUE(doc.selectNodes("Kivo/Nothing").isEmpty());

  // Relative paths from each node of a list, attributes, entities and character references.
  QStringList seen;
  for (const XmlNode& item : doc.selectNodes("//Item"))
    seen << item.attribute("id") + "=" + item.selectSingleNode("ItemID").text() + ":" +
                item.selectSingleNode("Title").text();
  EXPECT_EQ(seen, QStringList({"10=111:Tea & cups", "20=222:Café"}));
  EXPECT_EQ(doc.selectSingleNode("//Item[@id='20']/ItemID").text(), "222");
  EXPECT_EQ(doc.selectSingleNode("//Item/@id").text(), "10");
  EXPECT_TRUE(doc.selectSingleNode("//Item").attribute("missing").isEmpty());

  const XmlNode items = doc.selectSingleNode("Kivo/Items");
  EXPECT_EQ(items.children().length(), 2);
  EXPECT_GT(items.childNodes().length(), 2);   // the blanks between items are text nodes
  EXPECT_EQ(items.childNodes().item(0).name(), "#text");
  EXPECT_TRUE(items.children().item(5).isNull());
  EXPECT_EQ(items.children().item(1).parentNode(), items);
  EXPECT_EQ(items.parentNode().parentNode().name(), "#document");
  EXPECT_EQ(items.selectSingleNode("Item/Title").xml(), "<Title>Tea &amp; cups</Title>");
}

TEST_F(XmlTest, BadExpressionsGiveEmptyResults) {
  XmlDocument doc;
  ASSERT_TRUE(doc.loadXml(QByteArray(kAnswer)));
  for (const char* xpath : {"", "Kivo/[", "///", "count(", "Kivo/Items)", "undeclared:Item",
                            "count(//Item)", "1 div 0", "'text'", "Kivo/Items/Item[", "namespace::*"}) {
    SCOPED_TRACE(xpath);
    EXPECT_TRUE(doc.selectNodes(xpath).isEmpty());
    EXPECT_TRUE(doc.selectSingleNode(xpath).isNull());
    EXPECT_TRUE(doc.documentElement().selectNodes(xpath).isEmpty());
  }
  EXPECT_TRUE(XmlNode().selectSingleNode("a").isNull());
  EXPECT_TRUE(XmlDocument().selectSingleNode("a").isNull());
}

TEST_F(XmlTest, TextOfMixedContent) {
  XmlDocument doc;
  ASSERT_TRUE(doc.loadXml(QStringLiteral(
      "<p>Hello <b>big <i>bold</i></b> world<![CDATA[ <raw> & ]]><!-- note --><?pi x?>!</p>")));
  EXPECT_EQ(doc.documentElement().text(), "Hello big bold world <raw> & !");
  EXPECT_EQ(doc.selectSingleNode("//b").text(), "big bold");
  EXPECT_EQ(doc.selectSingleNode("//comment()").text(), " note ");
}

TEST_F(XmlTest, Iso88591Input) {
  // Bytes as declared.
  const QByteArray latin1 =
      "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r><t>Caf\xe9 \xa3" "5</t></r>";
  XmlDocument doc;
  ASSERT_TRUE(doc.loadXml(latin1)) << doc.parseError().toStdString();
  EXPECT_EQ(doc.selectSingleNode("r/t").text(), QStringLiteral("Café £5"));

  // A text is already decoded: its declaration is not applied a second time, so the
  // serialised document loads back to the same content.
  XmlDocument again;
  ASSERT_TRUE(again.loadXml(doc.xml())) << again.parseError().toStdString();
  EXPECT_EQ(again.selectSingleNode("r/t").text(), QStringLiteral("Café £5"));
  ASSERT_TRUE(again.loadXml(QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r>€ ü</r>")));
  EXPECT_EQ(again.documentElement().text(), QStringLiteral("€ ü"));
}

TEST_F(XmlTest, ControlCharactersAreFoundWhereverTheyStand) {
  struct Case {
    QByteArray xml;
    bool holds;
  } cases[] = {
      {"<a b=\"x\">tab\tline\ncr\r&#160;&#x9F;</a>", true},   // U+009F, the last C1 control
      {"<a b=\"x\">tab\tline\ncr\r&#160;&#xA0;&#x7E;</a>", false},
      {"<a>\xc2\x80</a>", true},                              // raw UTF-8, U+0080
      {"<a><b/><c>deep<d>er &#127;</d></c></a>", true},       // DEL, past empty elements
      {"<a b=\"&#x85;\"/>", true},
      {"<a><![CDATA[x\xc2\x85]]></a>", true},
      {"<a><!-- &#x86; stays as typed --><!-- \xc2\x86 --></a>", true},
      {"<?pi \xc2\x87?><a/>", true},
      {"<a/><!-- after \xc2\x88 -->", true},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\x85</a>", true},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xa0\xe9</a>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml.toStdString());
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXml(c.xml)) << doc.parseError().toStdString();
    EXPECT_EQ(doc.hasControlCharacters(), c.holds);
    // What xml() holds agrees.
    const QString text = doc.xml();
    const bool written = std::any_of(text.cbegin(), text.cend(), [](QChar ch) {
      const char16_t u = ch.unicode();
      return (u < 32 && u != 9 && u != 10 && u != 13) || (u >= 127 && u <= 159);
    });
    EXPECT_EQ(written, c.holds);
  }
  EXPECT_FALSE(XmlDocument().hasControlCharacters());
}

TEST_F(XmlTest, MalformedInputGivesAParseErrorAndAnEmptyDocument) {
  for (const char* text : {"", "   ", "not xml", "<a><b></a>", "<a>", "<a></a><b/>",
                           "<a x='1' x='2'/>", "<a>&undefined;</a>", "<a>\x01</a>",
                           // a prefix without its namespace stops the parser: nothing is kept
                           "<x:a/>", "<r><x:a/><b/></r>", "<xsl:stylesheet"}) {
    SCOPED_TRACE(text);
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXml(QByteArray("<ok/>")));
    EXPECT_EQ(doc.parseErrorInfo().code, 0);
    EXPECT_FALSE(doc.loadXml(QByteArray(text)));
    EXPECT_TRUE(doc.parseError().startsWith("line ")) << doc.parseError().toStdString();
    EXPECT_NE(doc.parseErrorInfo().code, 0);
    EXPECT_GE(doc.parseErrorInfo().line, 1);
    EXPECT_FALSE(doc.parseErrorInfo().reason.isEmpty());
    EXPECT_TRUE(doc.documentElement().isNull());
    EXPECT_TRUE(doc.xml().isEmpty());
    EXPECT_TRUE(doc.selectNodes("//*").isEmpty());
  }
}

// A document type declaration is taken with an internal subset whose entities stand for
// text and character references; the entities are replaced by their text.  Whatever
// could be read from outside, or costs more than the document's size, is refused where
// its declaration stands: ten entities nested seven deep (436 bytes) took libxml2
// seconds, each level ten times the last; 200 KB of attribute defaults or of references
// in attribute values took gigabytes.
TEST_F(XmlTest, OnlyEntitiesOfPlainTextAreTakenFromADocumentTypeDeclaration) {
  const struct {
    QByteArray xml;
    QString text, attribute;
  } taken[] = {
      {"<!DOCTYPE r [<!ENTITY nbsp \"&#160;\"> <!ENTITY copy '&#xA9;'>]><r a=\"&copy;1\">x&nbsp;y</r>",
       QStringLiteral("x\u00A0y"), QStringLiteral("\u00A9" "1")},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"EXPANDED\">]><r a=\"&e;\">x&e;y</r>", "xEXPANDEDy", "EXPANDED"},
      // An "&" written as a reference stands for itself; comments, element declarations.
      {"<!DOCTYPE r [<!-- note --><!ELEMENT r ANY><!ENTITY amp2 \"&#38;#38;\">]><r a=\"\">&amp2;&amp;</r>", "&&", ""},
      // In an attribute value an entity's tabs and line ends read as spaces; a character
      // reference stands as written.
      {"<!DOCTYPE r [<!ENTITY t \"&#9;x&#10;\">]><r a=\"&amp;&t;&#10;&lt;\">&t;&amp;&#10;</r>", "\tx\n&\n",
       "& x \n<"},
      {"<!DOCTYPE r><r a=\"1\">x&amp;y</r>", "x&y", "1"},
      {"<?xml version=\"1.0\"?>\n<r a=\"1\">x&amp;y</r>", "x&y", "1"},
  };
  for (const auto& c : taken) {
    SCOPED_TRACE(c.xml.toStdString());
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXml(c.xml)) << doc.parseError().toStdString();
    EXPECT_EQ(doc.documentElement().text(), c.text);
    EXPECT_EQ(doc.documentElement().attribute("a"), c.attribute);
    EXPECT_EQ(doc.selectNodes("r/text()").length(), 1) << "one text node, no entity reference";
    ASSERT_TRUE(doc.loadXml(QString::fromUtf8(c.xml))) << doc.parseError().toStdString();
    EXPECT_EQ(doc.documentElement().text(), c.text);
  }
  // A namespace name is an attribute value too.
  XmlDocument named;
  ASSERT_TRUE(named.loadXml(QByteArray("<!DOCTYPE r [<!ENTITY n \"names\">]><r xmlns:k=\"urn:&n;&amp;more\"><k:a/></r>")))
      << named.parseError().toStdString();
  EXPECT_TRUE(named.xml().contains("<r xmlns:k=\"urn:names&more\"><k:a/></r>")) << named.xml().toStdString();

  QByteArray nested = "<!DOCTYPE Kivo [<!ENTITY e0 \"x\">";
  for (int i = 1; i <= 7; ++i) {
    const QByteArray reference = "&e" + QByteArray::number(i - 1) + ";";
    nested += "<!ENTITY e" + QByteArray::number(i) + " \"" + reference.repeated(10) + "\">";
  }
  nested += "]><Kivo>&e7;</Kivo>";
  const QByteArray big(100'000, 'a');
  const struct {
    QByteArray xml;
    const char* reason;
  } refused[] = {
      {nested, "the entity e1, whose text refers to another entity"},
      {"<!DOCTYPE r [<!ENTITY a \"x\"><!ENTITY b \"&#38;a;\">]><r>&b;</r>", "the entity b, whose text refers"},
      {"<!DOCTYPE r [<!ENTITY b \"&#60;b>bold&#60;/b>\">]><r>&b;</r>", "the entity b, whose text refers to another entity or holds markup"},
      {"<!DOCTYPE r SYSTEM \"answer.dtd\"><r/>", "an external subset"},
      {"<!DOCTYPE r PUBLIC \"-//Kivo//Answer//EN\" \"answer.dtd\"><r/>", "an external subset"},
      {"<!DOCTYPE r [<!ENTITY x SYSTEM \"answer.txt\">]><r/>", "the external or parameter entity x"},
      {"<!DOCTYPE r [<!NOTATION gif SYSTEM \"gif\"><!ENTITY x SYSTEM \"a.gif\" NDATA gif>]><r/>",
       "the external or parameter entity x"},
      {"<!DOCTYPE r [<!ENTITY % p \"x\">]><r/>", "the external or parameter entity p"},
      {"<!DOCTYPE r [<!ATTLIST x xmlns:p CDATA \"" + big + "\">]><r>" + QByteArray("<x/>").repeated(25'000) + "</r>",
       "an attribute-list declaration of x"},
      {"<!DOCTYPE r [<!ENTITY e \"" + big + "\">]><r>" +
           QByteArray("<x a=\"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"/>").repeated(1000) + "</r>",
       "entities whose references stand for more text than the document may hold"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.xml.left(100).toStdString());
    for (const bool asString : {false, true}) {
      QElapsedTimer timer;
      timer.start();
      XmlDocument doc;
      EXPECT_FALSE(asString ? doc.loadXml(QString::fromUtf8(c.xml)) : doc.loadXml(c.xml));
      EXPECT_LT(timer.elapsed(), 500);
      EXPECT_TRUE(doc.parseError().contains("document type declaration")) << doc.parseError().toStdString();
      EXPECT_TRUE(doc.parseError().contains(c.reason)) << doc.parseError().toStdString();
      EXPECT_NE(doc.parseErrorInfo().code, 0);
      EXPECT_GE(doc.parseErrorInfo().line, 1);
      EXPECT_TRUE(doc.documentElement().isNull());
      EXPECT_TRUE(doc.xml().isEmpty());
    }
  }
}

// Each reference is charged its entity's text once against the document's size and 1 MiB
// more; the first use of an entity was charged twice (a 1.1 MB entity used once refused).
TEST_F(XmlTest, EachEntityReferenceIsChargedOnce) {
  const struct {
    int entityBytes, uses;
    bool taken;
  } cases[] = {
      {1'500'000, 1, true},
      {900'000, 2, true},
      {1'100'000, 2, false},   // 2.2 MB of text for 1.1 MB of document and 1 MiB
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entityBytes << " bytes, used " << c.uses << " times");
    XmlDocument doc;
    const QByteArray xml = "<!DOCTYPE r [<!ENTITY e \"" + QByteArray(c.entityBytes, 'x') + "\">]><r>" +
                           QByteArray("&e;").repeated(c.uses) + "</r>";
    EXPECT_EQ(doc.loadXml(xml), c.taken) << doc.parseError().toStdString();
    if (c.taken)
      EXPECT_EQ(doc.documentElement().text().size(), qsizetype(c.entityBytes) * c.uses);
    else
      EXPECT_TRUE(doc.parseError().contains("stand for more text than the document may hold"))
          << doc.parseError().toStdString();
  }
}

// An element of many entity references takes about the time of the same text written with
// character references: libxml2 copied the whole text again at each reference (400,000
// took 15 s against 56 ms, and gigabytes under the sanitizer).  Measured in processor time
// of this thread, which a loaded machine does not stretch; the bound leaves room for the
// sanitizer's cost of each entity's allocations (about nine times), far below the copying's.
TEST_F(XmlTest, ManyEntityReferencesInOneTextCostWhatCharacterReferencesCost) {
  constexpr int kReferences = 400'000;
  const auto parse = [](const QByteArray& reference, std::chrono::nanoseconds* spent) {
    const QByteArray xml = "<!DOCTYPE Kivo [<!ENTITY nbsp \"&#160;\">]><Kivo><Description>" +
                           ("a" + reference).repeated(kReferences) + "</Description></Kivo>";
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXml(xml)) << doc.parseError().toStdString();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    *spent = std::chrono::seconds(end.tv_sec - start.tv_sec) + std::chrono::nanoseconds(end.tv_nsec - start.tv_nsec);
    EXPECT_EQ(doc.selectNodes("Kivo/Description/text()").length(), 1);
    return doc.selectSingleNode("Kivo/Description").text();
  };
  std::chrono::nanoseconds characters{}, entities{};
  const QString text = QStringLiteral("a\u00A0").repeated(kReferences);
  EXPECT_EQ(parse("&#160;", &characters), text);
  EXPECT_EQ(parse("&nbsp;", &entities), text);
  EXPECT_LT(entities, 20 * characters + std::chrono::milliseconds(200))
      << "entity references " << entities.count() / 1'000'000 << " ms, character references "
      << characters.count() / 1'000'000 << " ms";
}

TEST_F(XmlTest, OutsideFilesAreNeverRead) {
  QTemporaryDir dir;
  QFile secret(dir.filePath("secret.txt"));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("SECRET-CONTENT");
  secret.close();
  QFile dtd(dir.filePath("evil.dtd"));
  ASSERT_TRUE(dtd.open(QIODevice::WriteOnly));
  dtd.write("<!ENTITY leak \"SECRET-CONTENT\">");
  dtd.close();
  const QByteArray secretUrl = "file://" + secret.fileName().toUtf8();
  const QByteArray dtdUrl = "file://" + dtd.fileName().toUtf8();

  const QList<QByteArray> documents = {
      "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secretUrl + "\">]><r>&x;</r>",
      "<!DOCTYPE r SYSTEM \"" + dtdUrl + "\"><r>&leak;</r>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtdUrl + "\"> %p;]><r>&leak;</r>",
      "<r xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + secretUrl +
          "\" parse=\"text\"/></r>",
  };
  for (const QByteArray& text : documents) {
    SCOPED_TRACE(text.toStdString());
    XmlDocument doc;
    doc.loadXml(text);
    EXPECT_FALSE(doc.documentElement().text().contains("SECRET"));
    EXPECT_FALSE(doc.xml().contains("SECRET"));
  }
}

const char* const kItemsToText = R"(<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="iso-8859-1"/>
  <xsl:template match="/">
    <xsl:for-each select="Kivo/Items/Item"><xsl:value-of select="Title"/>;</xsl:for-each>
  </xsl:template>
</xsl:stylesheet>)";

TEST_F(XmlTest, Transform) {
  XmlDocument doc, style;
  ASSERT_TRUE(doc.loadXml(QByteArray(kAnswer)));
  ASSERT_TRUE(style.loadXml(QByteArray(kItemsToText)));
  QString error = "stale";
  EXPECT_EQ(XmlDocument::transform(doc, style, &error), QStringLiteral("Tea & cups;Café;"));
  EXPECT_TRUE(error.isEmpty());

  // XML output: the stylesheet document is left as it was and can be used again.
  XmlDocument toXml;
  ASSERT_TRUE(toXml.loadXml(QByteArray(R"(<xsl:stylesheet version="1.0"
      xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
    <xsl:template match="/"><ids><xsl:for-each select="//ItemID"><id><xsl:value-of select="."/></id></xsl:for-each></ids></xsl:template>
  </xsl:stylesheet>)")));
  const QString out = XmlDocument::transform(doc, toXml, nullptr);
  XmlDocument result;
  ASSERT_TRUE(result.loadXml(out)) << out.toStdString();
  EXPECT_EQ(result.selectNodes("ids/id").length(), 2);
  EXPECT_EQ(XmlDocument::transform(doc, toXml, nullptr), out);

  // A document that is no stylesheet, and a stylesheet that fails while running.
  XmlDocument notStyle;
  ASSERT_TRUE(notStyle.loadXml(QByteArray("<html/>")));
  EXPECT_TRUE(XmlDocument::transform(doc, notStyle, &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
  XmlDocument terminating;
  ASSERT_TRUE(terminating.loadXml(QByteArray(R"(<xsl:stylesheet version="1.0"
      xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
    <xsl:template match="/"><xsl:message terminate="yes">stop here</xsl:message></xsl:template>
  </xsl:stylesheet>)")));
  EXPECT_TRUE(XmlDocument::transform(doc, terminating, &error).isEmpty());
  EXPECT_TRUE(error.contains("stop here")) << error.toStdString();
  EXPECT_TRUE(XmlDocument::transform(doc, XmlDocument(), &error).isEmpty());
}

// Style sheets whose work grows as a power of the document's size are stopped, on 40
// elements: for-each over //* nested five deep (10^8 steps, minutes before), and an XPath
// expression nested the same way.  So are those whose steps are few but each copies a large
// text: a loop of 64,000 steps that reads or copies a 64 KiB text at each (with 1 MiB
// texts such a loop would run for half an hour within the step bound).
TEST_F(XmlTest, AStylesheetThatAsksForTooMuchWorkIsStopped) {
  XmlDocument doc;
  ASSERT_TRUE(doc.loadXml("<Kivo><t>" + QByteArray(1 << 16, 'x') + "</t>" + QByteArray("<a/>").repeated(38) + "</Kivo>"));
  const QByteArray head =
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      "<xsl:template match=\"/\"><html>";
  const QByteArray tail = "</html></xsl:template></xsl:stylesheet>";
  const auto nested = [](int depth, const QByteArray& body) {
    return QByteArray("<xsl:for-each select=\"//*\">").repeated(depth) + body + QByteArray("</xsl:for-each>").repeated(depth);
  };
  const QByteArray expression = "<xsl:value-of select=\"count(//*[count(//*[count(//*[count(//*[count(//*) "
                                "&gt; 0]) &gt; 0]) &gt; 0]) &gt; 0])\"/>";
  for (const QByteArray& body : {nested(5, "<xsl:if test=\"false()\"/>"), expression,
                                 nested(3, "<xsl:if test=\"contains(/Kivo/t, 'y')\">y</xsl:if>"),
                                 nested(3, "<xsl:variable name=\"v\"><xsl:value-of select=\"/Kivo/t\"/></xsl:variable>"
                                           "<xsl:if test=\"string-length($v) = 0\">y</xsl:if>")}) {
    SCOPED_TRACE(body.toStdString());
    XmlDocument style;
    ASSERT_TRUE(style.loadXml(head + body + tail));
    QString error;
    XmlDocument::TransformStop stop = XmlDocument::TransformStop::None;
    EXPECT_TRUE(XmlDocument::transform(doc, style, &error, &stop).isEmpty());
    EXPECT_EQ(stop, XmlDocument::TransformStop::Work);
    EXPECT_TRUE(error.contains("more work than a transformation may take")) << error.toStdString();
  }
  // The next transform has its whole allowance again; a few copies are no work.
  XmlDocument light;
  ASSERT_TRUE(light.loadXml(head + "<xsl:value-of select=\"count(//*)\"/>" +
                            nested(1, "<xsl:if test=\"contains(/Kivo/t, 'y')\">y</xsl:if>") + tail));
  QString error;
  XmlDocument::TransformStop stop = XmlDocument::TransformStop::Work;
  EXPECT_EQ(XmlDocument::transform(doc, light, &error, &stop), "<html>40</html>\n");
  EXPECT_EQ(stop, XmlDocument::TransformStop::None);
  EXPECT_TRUE(error.isEmpty());
}

// Style sheets that double a tree fragment or a text at each step grow as a power of
// their steps: 22 doublings of a tree took 4.1 GB in 9 s, and the chain of variables 2.7
// GB in 40 s when only instructions were stopped.  Each is stopped once it holds more than
// a transform may, and the process stays well under 1 GB; with a few doublings each gives
// its result.  What the written page holds counts too: escapes make a page several times
// its tree (eleven attributes of 8 MiB of quotes, six times as much written, took 37 s and
// 1.2 GB for a 554 MB page).
TEST_F(XmlTest, AStylesheetThatAsksForTooMuchMemoryIsStopped) {
  XmlDocument doc;
  ASSERT_TRUE(doc.loadXml(QByteArray("<Kivo/>")));
  const QByteArray head =
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">";
  const QByteArray tail = "</xsl:stylesheet>";
  // A template that calls itself with its parameter t doubled, times times.
  const auto recursion = [&](const QByteArray& first, const QByteArray& doubled, int times) {
    return head +
           "<xsl:template match=\"/\"><html><xsl:call-template name=\"grow\"><xsl:with-param name=\"t\"" + first +
           "<xsl:with-param name=\"n\" select=\"" + QByteArray::number(times) +
           "\"/></xsl:call-template></html></xsl:template>"
           "<xsl:template name=\"grow\"><xsl:param name=\"t\"/><xsl:param name=\"n\"/><xsl:choose>"
           "<xsl:when test=\"$n &gt; 0\"><xsl:call-template name=\"grow\"><xsl:with-param name=\"t\"" + doubled +
           "<xsl:with-param name=\"n\" select=\"$n - 1\"/></xsl:call-template></xsl:when>"
           "<xsl:otherwise><xsl:value-of select=\"string-length($t)\"/></xsl:otherwise></xsl:choose>"
           "</xsl:template>" + tail;
  };
  const auto tree = [&](int times) {
    return recursion("><b>x</b></xsl:with-param>",
                     "><xsl:copy-of select=\"$t\"/><xsl:copy-of select=\"$t\"/></xsl:with-param>", times);
  };
  const auto text = [&](int times) { return recursion(" select=\"'x'\"/>", " select=\"concat($t, $t)\"/>", times); };
  // Top-level variables, each twice the one before (no step between them), and a page
  // that shows the last, $v.
  const auto chain = [&](int times, const QByteArray& first, const QByteArray& page) {
    QByteArray variables = "<xsl:variable name=\"v0\" select=\"" + first + "\"/>";
    for (int i = 1; i <= times; ++i)
      variables += "<xsl:variable name=\"v" + QByteArray::number(i) + "\" select=\"concat($v" +
                   QByteArray::number(i - 1) + ", $v" + QByteArray::number(i - 1) + ")\"/>";
    return head + variables + "<xsl:template match=\"/\">" +
           QByteArray(page).replace("$v", "$v" + QByteArray::number(times)) + "</xsl:template>" + tail;
  };
  const QByteArray length = "<html><xsl:value-of select=\"string-length($v)\"/></html>";
  const auto five = [](const QByteArray& pattern) {   // its $N numbered
    QByteArray copies;
    for (int n = 1; n <= 5; ++n) copies += QByteArray(pattern).replace("$N", QByteArray::number(n));
    return copies;
  };
  const QByteArray quotes = "<page><p" + five(" a$N=\"{$v}\"") + "/></page>";
  const QByteArray lessThans = "<page>" + five("<p><xsl:value-of select=\"$v\"/></p>") + "</page>";
  const QByteArray ampersands = "<html><p" + five(" a$N=\"{$v}\"") + "/></html>";   // written as HTML
  const struct {
    const char* what;
    QByteArray few, many;
    QString fewPage;
  } cases[] = {
      {"a tree fragment copied twice", tree(4), tree(22), "<html>16</html>\n"},
      {"a text joined to itself", text(4), text(30), "<html>16</html>\n"},
      {"a chain of variables", chain(4, "'x'", length), chain(30, "'x'", length), "<html>16</html>\n"},
      // Five copies of 8 MiB: the tree holds 40 MiB, the page 160 to 240 MiB.
      {"attributes of quotes", chain(1, "'&quot;'", quotes), chain(23, "'&quot;'", quotes),
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page><p" + five(" a$N=\"&quot;&quot;\"") + "/></page>\n"},
      {"texts of less-than signs", chain(1, "'&lt;'", lessThans), chain(23, "'&lt;'", lessThans),
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page>" + QByteArray("<p>&lt;&lt;</p>").repeated(5) + "</page>\n"},
      {"attributes of ampersands", chain(1, "'&amp;'", ampersands), chain(23, "'&amp;'", ampersands),
       "<html><p" + five(" a$N=\"&amp;&amp;\"") + "></p></html>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    XmlDocument few, many;
    ASSERT_TRUE(few.loadXml(c.few));
    ASSERT_TRUE(many.loadXml(c.many));
    QString error;
    XmlDocument::TransformStop stop = XmlDocument::TransformStop::Work;
    EXPECT_EQ(XmlDocument::transform(doc, few, &error, &stop), c.fewPage) << error.toStdString();
    EXPECT_EQ(stop, XmlDocument::TransformStop::None);
    EXPECT_TRUE(XmlDocument::transform(doc, many, &error, &stop).isEmpty());
    EXPECT_EQ(stop, XmlDocument::TransformStop::Memory);
    EXPECT_TRUE(error.contains("more memory than a transformation may take")) << error.toStdString();
  }
#ifndef __SANITIZE_ADDRESS__   // the sanitizer's own bookkeeping would be measured too
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss, 512 * 1024) << "kilobytes at the peak";
#endif
}

TEST_F(XmlTest, TransformToBytesKeepsTheEncodingTheStylesheetNames) {
  XmlDocument doc, latin1, unnamed;
  ASSERT_TRUE(doc.loadXml(QByteArray(kAnswer)));
  ASSERT_TRUE(latin1.loadXml(QByteArray(kItemsToText)));
  QByteArray noEncoding = kItemsToText;
  noEncoding.replace(" encoding=\"iso-8859-1\"", "");
  ASSERT_TRUE(unnamed.loadXml(noEncoding));
  QString encoding, error;
  EXPECT_EQ(XmlDocument::transformToBytes(doc, latin1, &encoding, &error),
            QByteArray("Tea & cups;Caf\xE9;"));
  EXPECT_EQ(encoding.toLower(), "iso-8859-1");
  EXPECT_EQ(XmlDocument::transformToBytes(doc, unnamed, &encoding, &error),
            QByteArray("Tea & cups;Caf\xC3\xA9;"));
  EXPECT_EQ(encoding, "UTF-8");
  // The text form is UTF-8 inside whatever the stylesheet names, and the stylesheet is
  // left as it was.
  EXPECT_EQ(XmlDocument::transform(doc, latin1, &error), QStringLiteral("Tea & cups;Café;"));
  EXPECT_EQ(XmlDocument::transformToBytes(doc, latin1, &encoding, &error).size(), 16);
  XmlDocument notStyle;
  ASSERT_TRUE(notStyle.loadXml(QByteArray("<html/>")));
  EXPECT_TRUE(XmlDocument::transformToBytes(doc, notStyle, &encoding, &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(XmlTest, StylesheetsGetNoFileAccess) {
  QTemporaryDir dir;
  QFile secret(dir.filePath("secret.xml"));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("<s>SECRET-CONTENT</s>");
  secret.close();
  const QByteArray url = "file://" + secret.fileName().toUtf8();
  const QByteArray head =
      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">";
  const QList<QByteArray> styles = {
      head + "<xsl:template match=\"/\">[<xsl:value-of select=\"document('" + url +
          "')\"/>]</xsl:template></xsl:stylesheet>",
      head + "<xsl:template match=\"/\">[<xsl:value-of select=\"document('/etc/passwd')\"/>]"
             "</xsl:template></xsl:stylesheet>",
      head + "<xsl:include href=\"" + url + "\"/><xsl:template match=\"/\">x</xsl:template>"
             "</xsl:stylesheet>",
      head + "<xsl:template match=\"/\"><xsl:document href=\"" +
          dir.filePath("written.txt").toUtf8() + "\">w</xsl:document></xsl:template>"
                                                 "</xsl:stylesheet>",
  };
  XmlDocument doc;
  ASSERT_TRUE(doc.loadXml(QByteArray("<r/>")));
  for (const QByteArray& text : styles) {
    SCOPED_TRACE(text.toStdString());
    XmlDocument style;
    ASSERT_TRUE(style.loadXml(text));
    QString error;
    const QString out = XmlDocument::transform(doc, style, &error);
    EXPECT_FALSE(out.contains("SECRET"));
    EXPECT_FALSE(out.contains("root:"));
    EXPECT_FALSE(QFile::exists(dir.filePath("written.txt")));
  }
}

TEST_F(XmlTest, BuildingAndEditing) {
  XmlDocument doc;
  ASSERT_TRUE(doc.loadXml(QByteArray("<r><a>1</a><b>2</b></r>")));
  XmlNode root = doc.documentElement();

  // New nodes; texts and attribute values are escaped on output.
  XmlNode c = doc.createElement("c");
  c.setAttribute("k", "x\"<&>");
  c.setText("a < b & c");
  EXPECT_EQ(root.appendChild(c), c);
  root.appendChild(doc.createCDATASection("x ]]> y"));
  root.appendChild(doc.createTextNode("t"));
  EXPECT_TRUE(doc.createElement("bad name").isNull());

  XmlDocument reread;
  ASSERT_TRUE(reread.loadXml(doc.xml())) << doc.xml().toStdString();
  EXPECT_EQ(reread.selectSingleNode("r/c").text(), "a < b & c");
  EXPECT_EQ(reread.selectSingleNode("r/c").attribute("k"), "x\"<&>");
  EXPECT_EQ(reread.documentElement().text(), "12a < b & cx ]]> yt");

  // Replacing an attribute value and an element's text keeps removed nodes usable.
  XmlNode oldText = root.selectSingleNode("a/text()");
  root.selectSingleNode("a").setText("one");
  EXPECT_EQ(oldText.text(), "1");
  EXPECT_TRUE(oldText.parentNode().isNull());
  c.setAttribute("k", "v2");
  EXPECT_EQ(c.attribute("k"), "v2");

  // Remove, replace, move; impossible moves are refused.
  XmlNode b = root.selectSingleNode("b");
  EXPECT_EQ(root.removeChild(b), b);
  EXPECT_TRUE(root.removeChild(b).isNull());
  EXPECT_EQ(b.xml(), "<b>2</b>");
  XmlNode a = root.selectSingleNode("a");
  EXPECT_EQ(root.replaceChild(b, a), a);
  EXPECT_EQ(root.children().item(0).name(), "b");
  EXPECT_TRUE(b.appendChild(root).isNull());
  EXPECT_TRUE(b.appendChild(b).isNull());
  EXPECT_TRUE(doc.selectSingleNode("/").appendChild(doc.createElement("second")).isNull());
  c.appendChild(a);
  EXPECT_EQ(doc.selectSingleNode("r/c/a").text(), "one");

  // Clones are detached copies; shallow ones keep the attributes only.
  XmlNode deep = c.clone();
  XmlNode shallow = c.clone(false);
  EXPECT_TRUE(deep.parentNode().isNull());
  EXPECT_EQ(deep.xml(), c.xml());
  EXPECT_EQ(shallow.xml(), "<c k=\"v2\"/>");

  // A node of another document is copied in; the other document keeps its own.
  XmlDocument other;
  ASSERT_TRUE(other.loadXml(QByteArray("<o><item n='1'>x</item></o>")));
  XmlNode imported = root.appendChild(other.selectSingleNode("o/item"));
  ASSERT_FALSE(imported.isNull());
  EXPECT_EQ(doc.selectSingleNode("r/item[@n='1']").text(), "x");
  EXPECT_EQ(other.selectNodes("o/item").length(), 1);
  imported.setText("changed");
  EXPECT_EQ(other.selectSingleNode("o/item").text(), "x");
}

TEST_F(XmlTest, NodesKeepTheirDocumentAlive) {
  XmlNode kept, removed;
  {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXml(QByteArray("<r><a><b>x</b></a><c>y</c></r>")));
    kept = doc.selectSingleNode("r/a/b");
    removed = doc.documentElement().removeChild(doc.selectSingleNode("r/c"));
    XmlDocument copy = doc;
    ASSERT_TRUE(doc.loadXml(QByteArray("<other/>")));   // the copy still holds the first
    EXPECT_EQ(copy.selectSingleNode("r/a/b").text(), "x");
  }
  EXPECT_EQ(kept.text(), "x");
  EXPECT_EQ(kept.parentNode().parentNode().name(), "r");
  EXPECT_EQ(kept.selectSingleNode("..").name(), "a");
  EXPECT_EQ(removed.xml(), "<c>y</c>");
}

}  // namespace
