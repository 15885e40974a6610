// The item-specifics page without its browser: the modes the values choose, and the page
// file made from the definitions, the earlier values and a style sheet.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "controls/htmlqzv/logic/attspage.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "support/fixture.h"

namespace {

using htmlqzv::AttsPage;
using htmlqzv::PageMode;

// Lists the children of the root, and copies the page script added with the values.
const QString kChildrenStyle = R"x(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html"/>
<xsl:template match="/"><html><head><xsl:copy-of select="Kivo/API.XSL.Overrides/Styles/Head/*"/></head>
<body><p id="children"><xsl:for-each select="Kivo/*"><xsl:value-of select="name()"/>;</xsl:for-each></p>
<p id="set"><xsl:value-of select="Kivo/SelectedAttributes/AttributeSet/@id"/></p></body></html>
</xsl:template></xsl:stylesheet>)x";

// The two empty children are there to be listed: kChildrenStyle prints the name of each child of
// Kivo followed by a semicolon, so this gives "Characteristics;Attributes;" and whatever render
// adds under the root shows up in that text.
const QString kDefinitions = "<Kivo><Characteristics/><Attributes/></Kivo>";
// The id 12 comes back in the paragraph "set" of the page, which proves that the style sheet can
// reach the added values by their path and not just see their name.
const QString kValues = R"x(<SelectedAttributes><AttributeSet id="12"></AttributeSet></SelectedAttributes>)x";

// Googletest builds a new fixture object for each test, so every test gets its own AttsPage and no
// mode, values or folder choice carries over from another test. Within one test the page is reused
// on purpose, to show what a second render does.
class PageTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    // Definitions and style sheet that work are the starting point; a test replaces only the input
    // it is about, and one that replaces neither can call render() at once.
    page.AttributesXML = kDefinitions;
    page.AttributesXSL = kChildrenStyle;
  }
  // The place expected while no AppPath setting names another folder. Tests that store such a
  // setting compare with their own folder instead.
  QString pagePath() const { return QDir(lwb::ProgramDataFolder()).filePath("atts.html"); }
  QString pageText() const { return QString::fromUtf8(lwbtest::fileBytes(pagePath())); }
  // Renders and gives the error text (empty when the page was written).
  QString render() {
    QString error;
    const auto rendered = page.render(&error);
    // Every call through this helper also checks that a result and an error text exclude each
    // other: a page comes with an empty error, a refusal with a reason.
    EXPECT_EQ(rendered.has_value(), error.isEmpty());
    if (rendered) {
      // This ties the helper to the program's own folder, so tests that send the page elsewhere
      // must call page.render directly.
      EXPECT_EQ(rendered->path, pagePath());
    }
    return error;
  }

  AttsPage page;
};

TEST_F(PageTest, TheValuesChooseTheMode) {
  EXPECT_EQ(page.selectedNode(), "");
  EXPECT_FALSE(page.validationError());
  EXPECT_EQ(page.mode(), PageMode::Attributes);
  // A prefix counts in upper or lower case and only with its colon, and is cut from what is kept:
  // "CATALOGS:123" keeps "123". "catalog:5" and "catalog" match neither prefix, so they stay whole
  // and count as attributes.
  const struct {
    QString set;
    PageMode mode;
    QString kept;
  } cases[] = {
      {"CATALOGS:123", PageMode::CatalogueList, "123"},
      {"catalogs:", PageMode::CatalogueList, ""},
      {"catalogdet:<SelectedAttributes/>", PageMode::CatalogueDetail, "<SelectedAttributes/>"},
      {"CatalogDet:x", PageMode::CatalogueDetail, "x"},
      {"catalog:5", PageMode::Attributes, "catalog:5"},
      {kValues, PageMode::Attributes, kValues},
      {"catalog", PageMode::Attributes, "catalog"},
  };
  for (const auto& c : cases) {
    page.setSelectedNode("catalogs:1");   // a plain text after a catalogue one clears it
    page.setSelectedNode(c.set);
    EXPECT_EQ(page.mode(), c.mode) << c.set.toStdString();
    EXPECT_EQ(page.selectedNode(), c.kept);
  }
}

TEST_F(PageTest, EarlierValuesAndTheHelpScriptComeLastUnderTheRoot) {
  page.setSelectedNode(kValues);
  ASSERT_EQ(render(), "");
  const QString first = pageText();
  // The names come in document order, so the one string checks both that the two additions are
  // present and that they follow the definitions, values before script.
  EXPECT_TRUE(first.contains("<p id=\"children\">Characteristics;Attributes;SelectedAttributes;API.XSL.Overrides;</p>"))
      << first.toStdString();
  EXPECT_TRUE(first.contains("<p id=\"set\">12</p>"));
  // The help script, entity and line breaks as parsed.
  for (const char* line : {"var hw\nfunction openHelpWindow(path) {\n",
                           "hw = window.open(path, \"helpwin\", \"height=465,width=410,scrollbars=yes,status=no,"
                           "toolbar=no,menubar=no,location=no,resizable=yes,titlebar=no\");\n",
                           "(parseInt(navigator.appVersion) >= 5))\nhw.focus();\nreturn false;\n}\n"
                           "else { document.location.href = path; }\n}\n</script>"})
    EXPECT_TRUE(first.contains(QString::fromLatin1(line))) << line;
  // Each page starts from the definitions as handed in: the same page again.
  ASSERT_EQ(render(), "");
  // Had the first render added its nodes to the definitions that the page object holds, the second
  // would list SelectedAttributes and API.XSL.Overrides twice and the texts would differ.
  EXPECT_EQ(pageText(), first);

  // Without values neither is added; values that are not XML leave only the script.
  page.setSelectedNode("  ");
  ASSERT_EQ(render(), "");
  EXPECT_TRUE(pageText().contains("<p id=\"children\">Characteristics;Attributes;</p>"));
  EXPECT_FALSE(pageText().contains("openHelpWindow"));
  // The element is never closed, so it does not parse; render still succeeds. Values that parse
  // but have another root are treated differently: they are refused with an error, as
  // InputThatCannotBeUsedKeepsThePageShown checks.
  page.setSelectedNode("<SelectedAttributes>");
  ASSERT_EQ(render(), "");
  EXPECT_TRUE(pageText().contains("<p id=\"children\">Characteristics;Attributes;API.XSL.Overrides;</p>"));
}

// Either input being blank is enough, and spaces, tabs and line breaks alone count as blank. This
// is a success, not an error, whatever the values or the mode are.
TEST_F(PageTest, BlankDefinitionsOrStyleSheetGiveAnEmptyPage) {
  const struct {
    QString xml, xsl, values;
  } cases[] = {
      {"", kChildrenStyle, ""},
      {kDefinitions, "", ""},
      {" \r\n ", kChildrenStyle, kValues},
      {kDefinitions, "\t ", "catalogs:"},
  };
  for (const auto& c : cases) {
    page.AttributesXML = c.xml;
    page.AttributesXSL = c.xsl;
    page.setSelectedNode(c.values);
    ASSERT_EQ(render(), "");
    EXPECT_EQ(lwbtest::fileBytes(pagePath()), "<html></html>");
  }
}

TEST_F(PageTest, InputThatCannotBeUsedKeepsThePageShown) {
  ASSERT_EQ(render(), "");
  // Taken once before the loop, since no case may change the file: each refusal is compared with
  // the same good page, so a render that emptied or half wrote the file before failing would show
  // here.
  const QByteArray shown = lwbtest::fileBytes(pagePath());
  // With terminate="yes" the transform stops at the message, and the case below expects the
  // message's own text, "no page", to reach the error.
  const QString failing = R"x(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
    <xsl:template match="/"><xsl:message terminate="yes">no page</xsl:message></xsl:template></xsl:stylesheet>)x";
  // Each reason is only a part of the error text, enough to tell which input was refused; the
  // words around it may change without breaking the test.
  const struct {
    const char* what;
    QString xml, xsl, values;
    const char* reason;
  } cases[] = {
      {"definitions not XML", "<Kivo><Attributes></Kivo>", kChildrenStyle, "", "definitions are not XML"},
      {"style sheet not XML", kDefinitions, "<xsl:stylesheet", "", "style sheet of the page is not XML"},
      {"values without their root", kDefinitions, kChildrenStyle, "<AttributeSet id=\"12\"/>", "SelectedAttributes"},
      {"definitions without Kivo", "<Other/>", kChildrenStyle, kValues, "root element Kivo"},
      {"a transform that fails", kDefinitions, failing, "", "no page"},
      {"a style sheet that is no style sheet", kDefinitions, "<html/>", "", "could not be made"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    page.AttributesXML = c.xml;
    page.AttributesXSL = c.xsl;
    page.setSelectedNode(c.values);
    const QString error = render();
    EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    EXPECT_EQ(lwbtest::fileBytes(pagePath()), shown);
  }
}

// A style sheet with for-each over //* nested five deep held the window for minutes on
// 40 elements, and one that doubles a text thirty times takes gigabytes: each is stopped
// within seconds, and the page says so in its place.
TEST_F(PageTest, AStyleSheetThatAsksForTooMuchWorkOrMemoryGivesAPageThatSaysSo) {
  // The root and its 39 children make 40 elements. Five nested loops over all of them run the
  // innermost body 40^5 = 102,400,000 times, and as that body writes nothing, the cost is work and
  // not output.
  page.AttributesXML = "<Kivo>" + QString("<a/>").repeated(39) + "</Kivo>";
  const QString head = R"x(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
    <xsl:template match="/"><html>)x";
  // The text starts as one character and doubles at each of 30 calls, ending at 2^30 =
  // 1,073,741,824 characters. Only its length would be written, so a limit on the size of the page
  // alone would not catch it.
  const QString doubling = R"x(<xsl:call-template name="grow"><xsl:with-param name="t" select="'x'"/>
    <xsl:with-param name="n" select="30"/></xsl:call-template></html></xsl:template>
    <xsl:template name="grow"><xsl:param name="t"/><xsl:param name="n"/><xsl:choose>
    <xsl:when test="$n &gt; 0"><xsl:call-template name="grow"><xsl:with-param name="t" select="concat($t, $t)"/>
    <xsl:with-param name="n" select="$n - 1"/></xsl:call-template></xsl:when>
    <xsl:otherwise><xsl:value-of select="string-length($t)"/></xsl:otherwise></xsl:choose></xsl:template></xsl:stylesheet>)x";
  const struct {
    QString style, notice;
  } cases[] = {
      {head + QString("<xsl:for-each select=\"//*\">").repeated(5) + "<xsl:if test=\"false()\"/>" +
           QString("</xsl:for-each>").repeated(5) +
           "</html></xsl:template></xsl:stylesheet>",
       "The item specifics page could not be made in time: its style sheet asks for more work than a page may take."},
      {head + doubling,
       "The item specifics page could not be made: its style sheet asks for more memory than a page may take."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice.toStdString());
    page.AttributesXSL = c.style;
    QString error;
    const auto rendered = page.render(&error);
    // Unlike input that cannot be used, an exceeded limit still gives a result: the notice
    // replaces the page on disk and is also handed back to the caller.
    ASSERT_TRUE(rendered) << error.toStdString();
    EXPECT_EQ(rendered->notice, c.notice);
    EXPECT_EQ(pageText(), "<html><body><p>" + rendered->notice + "</p></body></html>");
  }
}

// Style sheets commonly declare the character entities they use; such a sheet gives its
// page, with the characters the entities stand for, in texts and in attribute values.
TEST_F(PageTest, AStyleSheetThatDeclaresCharacterEntitiesGivesItsPage) {
  page.AttributesXSL = R"x(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xsl:stylesheet [<!ENTITY nbsp "&#160;"> <!ENTITY copy "&#169;">]>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8"/>
<xsl:template match="/"><html><body><p title="&copy; Kivo">Sets:&nbsp;<xsl:value-of select="count(Kivo/*)"/></p>
<p>&copy;&nbsp;2026</p></body></html></xsl:template></xsl:stylesheet>)x";
  ASSERT_EQ(render(), "");
  const QString text = pageText();
  // The 2 is the count of the children of Kivo in kDefinitions; no values are set here, so nothing
  // is added to them.
  EXPECT_TRUE(text.contains(QStringLiteral("<p title=\"\u00A9 Kivo\">Sets:\u00A0" "2</p>"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("<p>\u00A9\u00A0" "2026</p>"))) << text.toStdString();
}

TEST_F(PageTest, ThePageFileGoesToTheEditionsProgramFolder) {
  QTemporaryDir basic, pro;
  // The spaces around the path and the slash at its end must not reach the file name: the result
  // is compared with the plain folder joined to atts.html.
  lwb::SaveSetting("Lotwise Basic", "SystemData", "AppPath", "  " + basic.path() + "/  ");
  lwb::SaveSetting("Lotwise Pro", "SystemData", "AppPath", pro.path());
  // Only 1 selects the Pro folder; 0, 2 and even an unknown number such as 7 go to Basic.
  const struct {
    int proOrBasic;
    QString folder;
  } cases[] = {{0, basic.path()}, {2, basic.path()}, {1, pro.path()}, {7, basic.path()}};
  for (const auto& c : cases) {
    page.ProOrBasic = c.proOrBasic;
    QString error;
    const auto rendered = page.render(&error);
    ASSERT_TRUE(rendered) << error.toStdString();
    EXPECT_EQ(rendered->path, QDir(c.folder).filePath("atts.html"));
    EXPECT_TRUE(QFile::exists(rendered->path));
  }
  // Without the key, the program's own folder.
  lwb::DeleteSetting("Lotwise Basic", "SystemData", "AppPath");
  page.ProOrBasic = 2;
  // The helper itself checks the path here. The Pro setting is still stored, so this also shows
  // that Basic does not fall back to it.
  ASSERT_EQ(render(), "");

  // A folder that cannot take the file.
  lwb::SaveSetting("Lotwise Basic", "SystemData", "AppPath", basic.path() + "/missing");
  QString error;
  EXPECT_FALSE(page.render(&error));
  EXPECT_TRUE(error.contains("could not be written")) << error.toStdString();
}

TEST_F(PageTest, ThePageIsWrittenInTheEncodingTheStyleSheetNames) {
  page.AttributesXML = "<Kivo><Name>Café</Name></Kivo>";
  // Text output carries no markup, so the file is exactly the name and can be compared byte by
  // byte. The %1 takes the encoding attribute or nothing.
  const QString style = R"x(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
    <xsl:output method="text"%1/><xsl:template match="/"><xsl:value-of select="Kivo/Name"/></xsl:template></xsl:stylesheet>)x";
  const struct {
    QString output;
    QByteArray bytes;
    // The last letter tells the encodings apart: two bytes, C3 A9, in UTF-8, and one, E9, in
    // ISO-8859-1. With no encoding named, UTF-8 is used and reported.
    QString encoding;
  } cases[] = {{"", "Caf\xC3\xA9", "UTF-8"}, {" encoding=\"ISO-8859-1\"", "Caf\xE9", "ISO-8859-1"}};
  for (const auto& c : cases) {
    page.AttributesXSL = style.arg(c.output);
    QString error;
    const auto rendered = page.render(&error);
    ASSERT_TRUE(rendered) << error.toStdString();
    EXPECT_EQ(lwbtest::fileBytes(rendered->path), c.bytes);
    EXPECT_EQ(rendered->encoding, c.encoding);
  }
}

TEST_F(PageTest, AStyleSheetReadsAndWritesNothingOutsideItsPage) {
  QTemporaryDir outside;
  QFile secret(outside.filePath("secret.xml"));
  ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
  secret.write("<s>SECRET-CONTENT</s>");
  secret.close();
  const QString written = outside.filePath("written.html");
  // Declaring exsl as an extension prefix matters: without it exsl:document would be copied to the
  // page as an ordinary element, and the case would not try to write a file.
  const QString head = R"x(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
      xmlns:exsl="http://exslt.org/common" extension-element-prefixes="exsl"><xsl:template match="/"><html>)x";
  const QString tail = "</html></xsl:template></xsl:stylesheet>";
  // Three sheets read, by plain path, file address and web address, and two write through the two
  // document elements. The brackets would surround any content that came through.
  const QString styles[] = {
      head + "[<xsl:value-of select=\"document('" + secret.fileName() + "')\"/>]" + tail,
      head + "[<xsl:value-of select=\"document('file://" + secret.fileName() + "')\"/>]" + tail,
      head + "[<xsl:value-of select=\"document('http://127.0.0.1:9/secret.xml')\"/>]" + tail,
      head + "<exsl:document href=\"" + written + "\">w</exsl:document>" + tail,
      head + "<xsl:document href=\"" + written + "\">w</xsl:document>" + tail,
  };
  for (const QString& style : styles) {
    SCOPED_TRACE(style.toStdString());
    page.AttributesXSL = style;
    // The transform is refused: no page either.
    QString error;
    EXPECT_FALSE(page.render(&error));
    // The reason given for a refusal must not quote what the file holds either.
    EXPECT_FALSE(error.contains("SECRET"));
    EXPECT_FALSE(QFile::exists(written));
    // No page was made earlier in this test, so the folder must stay empty; a render that wrote a
    // partial page before refusing would leave atts.html here.
    EXPECT_TRUE(QDir(lwb::ProgramDataFolder()).entryList(QDir::Files).isEmpty());
  }
}

}  // namespace
