// Speed of the item-specifics page:
//   OpenItemSpecificsPage   the page of one listing made from a definitions document of
//                           10 MB: the document and the style sheet parsed, the listing's
//                           values and the page script added, the transform run and the
//                           page file written.  Target: under 1 s.
#include <QFileInfo>

#include "bench_support.h"
#include "controls/htmlqzv/logic/attspage.h"
#include "controls/htmlqzv/members.h"

namespace {

constexpr int kTargetBytes = 10 * 1024 * 1024;

// Characteristics sets of 20 attributes each (a list of 12 values, a label and two
// rules), and as many attribute sets, until the document holds 10 MB.
QString Definitions() {
  QString characteristics, attributes;
  int set = 1000;
  while (characteristics.size() + attributes.size() < kTargetBytes) {
    characteristics += QStringLiteral("<CharacteristicsSet id=\"%1\"><Name>Set %1</Name><CharacteristicsList><Initial>").arg(set);
    attributes += QStringLiteral("<AttributeSet id=\"%1\"><DomainName>Type %1</DomainName>").arg(set);
    for (int a = 1; a <= 20; ++a) {
      characteristics += QStringLiteral("<Attribute id=\"%1\"><Type>1</Type><Label>Attribute %1</Label>"
                                        "<ValidationRules><Rule><Name>RequiredRule</Name></Rule>"
                                        "<Rule><Name>StringLengthRule</Name><Length>50</Length></Rule></ValidationRules>"
                                        "<ValueList count=\"12\">")
                             .arg(a);
      for (int v = 1; v <= 12; ++v)
        characteristics += QStringLiteral("<Value id=\"%1\"><Name>Value %1 of %2</Name></Value>").arg(v).arg(a);
      characteristics += QStringLiteral("</ValueList></Attribute>");
      attributes += QStringLiteral("<Attribute id=\"%1\"><Value id=\"0\"/></Attribute>").arg(a);
    }
    characteristics += QStringLiteral("</Initial><Conditional/></CharacteristicsList></CharacteristicsSet>");
    attributes += QStringLiteral("</AttributeSet>");
    ++set;
  }
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><Kivo><Version>1</Version><Characteristics>") +
         characteristics + QStringLiteral("</Characteristics><Attributes>") + attributes +
         QStringLiteral("</Attributes></Kivo>");
}

// The page of the listing's set: its attributes as lists, the chosen values selected.
const QString kStyle = QStringLiteral(R"x(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html"/>
<xsl:key name="set" match="CharacteristicsSet" use="@id"/>
<xsl:variable name="values" select="/Kivo/SelectedAttributes/AttributeSet"/>
<xsl:template match="/"><html><head><xsl:copy-of select="Kivo/API.XSL.Overrides/Styles/Head/*"/></head><body>
<form name="attrs" method="post" action="atts.html"><input type="hidden" name="vcsid" value="{$values/@id}"/>
<xsl:for-each select="key('set', $values/@id)/CharacteristicsList/Initial/Attribute">
<xsl:variable name="id" select="@id"/>
<p><xsl:value-of select="Label"/> <select name="attr{$values/@id}_{$id}"><option value="">-</option>
<xsl:for-each select="ValueList/Value"><option value="{@id}">
<xsl:if test="$values/Attribute[@id=$id]/Value/@id = @id"><xsl:attribute name="selected">selected</xsl:attribute></xsl:if>
<xsl:value-of select="Name"/></option></xsl:for-each></select></p>
</xsl:for-each></form></body></html></xsl:template></xsl:stylesheet>)x");

void OpenItemSpecificsPage(benchmark::State& state) {
  static const QString definitions = Definitions();
  htmlqzv::AttsPage page;
  page.AttributesXML = definitions;
  page.AttributesXSL = kStyle;
  page.ProOrBasic = htmlqzv::Basic;
  // A listing of one of the last sets, with three values chosen.
  page.setSelectedNode(QStringLiteral("<SelectedAttributes><AttributeSet id=\"1200\">"
                                      "<Attribute id=\"1\"><Value id=\"3\"/></Attribute><Attribute id=\"2\"><Value id=\"5\"/></Attribute>"
                                      "<Attribute id=\"7\"><Value id=\"12\"/></Attribute></AttributeSet></SelectedAttributes>"));
  QString error;
  for (auto _ : state) {
    const auto rendered = page.render(&error);
    if (!rendered || QFileInfo(rendered->path).size() < 10000) state.SkipWithError("the page was not made");
  }
  state.counters["document_MB"] = double(definitions.toUtf8().size()) / (1024 * 1024);
}
BENCHMARK(OpenItemSpecificsPage)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return lwbbench::RunBenchmarks(argc, argv); }
