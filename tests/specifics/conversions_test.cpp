// A listing's item specifics between the stored form and the request form, and from a
// fetched listing.
#include "marketplace/importlisting.h"
#include "platform/xml.h"
#include "specifics/conversions.h"
#include "specifics/definitions.h"
#include "specifics_fixture.h"

namespace lwbtest {
namespace {

// Checks how item specifics are turned from the stored SelectedAttributes text into the
// AttributeSet text of a request, and from a fetched listing into the stored text. The
// table-driven tests call the conversions directly and compare whole strings, so quotes, order and
// CDATA sections count. Later tests reach the conversions through an import, through rows of the
// Items table and through an open recordset. The tests work on the fixture's database; reading a
// fetched listing needs the definitions in its Domains table, so storeDefinitions has to run
// first.
class ConversionsTest : public SpecificsTest {
 protected:
  // The definitions document stored as the last full download left it.
  static void storeDefinitions() {
    // The table has to exist before the insert below.
    lwb::CreateDomainsTable();
    db().execute("INSERT INTO Domains (Key, Name, XMLBlob) VALUES ('GetAttributesCSMaster', 'GetAttributesCSMaster', ?)",
                 {QString::fromStdString(fixtureText("definitions.xml"))});
  }
  // Builds the column list, the placeholders and the parameters in one pass over the map, so the
  // three stay aligned. Two keys give "AddItemXMLBlob,XMLBlob" and "?,?". The names go into the
  // SQL text as they are, while the values are bound. Returns the ID of the new row, by which the
  // tests find it again.
  static qint64 addListing(const QVariantMap& values) {
    QStringList names, marks;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
      names << it.key();
      marks << "?";
      params << it.value();
    }
    db().execute(QStringLiteral("INSERT INTO Items (%1) VALUES (%2)").arg(names.join(','), marks.join(',')), params);
    return db().lastInsertId();
  }
};

const QString kSet = "<SelectedAttributes><AttributeSet id=\"1785\">%1</AttributeSet></SelectedAttributes>";
// A null valueId, the default, leaves the id off the Value element; an empty but non-null one
// would write id="". So literal("5", "Blue", "-6") holds <Value id="-6"> and literal("5", "Blue")
// a bare <Value>. The text goes into the CDATA section unescaped, so it must not contain "]]>";
// the case with such a text spells out its expected form by hand.
QString literal(const QString& id, const QString& text, const QString& valueId = QString()) {
  return QStringLiteral("<Attribute id=\"%1\"><ValueList>%2<ValueLiteral><![CDATA[%3]]></ValueLiteral></Value>"
                        "</ValueList></Attribute>")
      .arg(id, valueId.isNull() ? QStringLiteral("<Value>") : QStringLiteral("<Value id=\"%1\">").arg(valueId), text);
}
// The request form has no SelectedAttributes element around the set, unlike kSet.
QString requestForm(const QString& attributes) { return "<AttributeSet id=\"1785\">" + attributes + "</AttributeSet>"; }

TEST_F(ConversionsTest, StoredFormBecomesTheRequestForm) {
  // A single date part: %1 stands in both tags, so date.arg("Month", "01") gives one Attribute 7
  // with just a Month. The template below puts three parts into one Value.
  const QString date = "<Attribute id=\"7\"><Value><%1>%2</%1></Value></Attribute>";
  const QString full = "<Attribute id=\"7\"><Value><Year>%1</Year><Month>%2</Month><Day>%3</Day></Value></Attribute>";
  // Repeated Attribute elements with one id are joined when they are chosen values, and the later
  // comes first: 3 then 4 gives 4 then 3. Separate Year, Month and Day elements become one literal
  // in year, month, day order, whatever their order in the input: 01, 15, 2004 gives 20040115. If
  // a part is missing they stay apart, as 2004 and 05. Values that already hold three parts are
  // not joined with each other, and their zeros are kept: 0000, 05, 00 gives 00000500.
  const QList<std::tuple<const char*, QString, QString>> cases = {
      {"no attributes", kSet.arg(""), requestForm("")},
      {"two chosen values, last first",
       kSet.arg("<Attribute id=\"10\"><Value id=\"3\"/></Attribute><Attribute id=\"10\"><Value id=\"4\"/></Attribute>"),
       requestForm("<Attribute id=\"10\"><ValueList><Value id=\"4\"/><Value id=\"3\"/></ValueList></Attribute>")},
      {"entered text", kSet.arg("<Attribute id=\"5\"><Value><Name>Blue</Name></Value></Attribute>"),
       requestForm(literal("5", "Blue"))},
      {"chosen value with its own text",
       kSet.arg("<Attribute id=\"5\"><Value id=\"-6\"><Name>Blue</Name></Value></Attribute>"),
       requestForm(literal("5", "Blue", "-6"))},
      {"empty entries, either way written",
       kSet.arg("<Attribute id=\"5\"><Value><Name></Name></Value></Attribute>"
                "<Attribute id=\"6\"><Value><Name/></Value></Attribute>"),
       requestForm(literal("5", "") + literal("6", ""))},
      {"fetched text: the name alone",
       kSet.arg("<Attribute id='50'><Value id='-3'><Name><![CDATA[Red]]></Name>"
                "<DisplayName><![CDATA[Red]]></DisplayName></Value></Attribute>"),
       requestForm(literal("50", "Red", "-3"))},
      {"date parts month, day, year",
       kSet.arg(date.arg("Month", "01") + date.arg("Day", "15") + date.arg("Year", "2004")),
       requestForm(literal("7", "20040115"))},
      {"date parts year first", kSet.arg(date.arg("Year", "2004") + date.arg("Month", "01") + date.arg("Day", "15")),
       requestForm(literal("7", "20040115"))},
      {"a whole date in one value", kSet.arg(full.arg("2004", "00", "00")), requestForm(literal("7", "20040000"))},
      {"a month alone", kSet.arg(date.arg("Month", "05")), requestForm(literal("7", "05"))},
      {"a year and month without a day",
       kSet.arg(date.arg("Year", "2004") + date.arg("Month", "05")),
       requestForm(literal("7", "2004") + literal("7", "05"))},
      {"typed date parts",
       kSet.arg(full.arg("2004", "00", "00") + full.arg("0000", "05", "00") + full.arg("0000", "00", "15")),
       requestForm(literal("7", "20040000") + literal("7", "00000500") + literal("7", "00000015"))},
      {"a literal that holds the end of a section",
       kSet.arg("<Attribute id=\"5\"><Value><Name>a]]&gt;b</Name></Value></Attribute>"),
       requestForm("<Attribute id=\"5\"><ValueList><Value><ValueLiteral><![CDATA[a]]]]><![CDATA[>b]]></ValueLiteral>"
                   "</Value></ValueList></Attribute>")},
  };
  for (const auto& [what, stored, expected] : cases) {
    SCOPED_TRACE(what);
    lwb::XmlDocument doc;
    // The conversion takes a loaded document, so input that does not parse ends the test here
    // instead of looking like a conversion failure.
    ASSERT_TRUE(doc.loadXml(stored));
    QString error;
    // On failure the reason takes the place of the result, so a mismatch prints why nothing came
    // back.
    EXPECT_EQ(lwb::BuildAttributeSetXml(doc, &error).value_or("failed: " + error), expected);
    // The expected text has to be well-formed too. This matters for the split CDATA case: "]]>"
    // would end the section early, so it is cut after "]]" and the ">" opens a second section.
    lwb::XmlDocument form;
    EXPECT_TRUE(form.loadXml(expected));
  }
}

// A failed conversion returns no value, not a partial set, and names the piece that was missing. A
// missing set and a set without an id give the same reason.
TEST_F(ConversionsTest, AMissingPieceFailsTheConversion) {
  const QList<std::pair<QString, const char*>> cases = {
      {"<Other/>", "there is no attribute set with an id"},
      {"<SelectedAttributes><AttributeSet/></SelectedAttributes>", "there is no attribute set with an id"},
      {kSet.arg("<Attribute><Value id=\"1\"/></Attribute>"), "an Attribute element has no id"},
      {kSet.arg("<Attribute id=\"5\"/>"), "the Attribute 5 has no Value"},
      {kSet.arg("<Attribute id=\"5\"><Value/></Attribute>"), "the chosen value of the Attribute 5 has no id"},
      {kSet.arg("<Attribute id=\"x\"><Value><Month>01</Month></Value></Attribute>"),
       "the date Attribute \"x\" has no whole number as its id"},
  };
  for (const auto& [stored, why] : cases) {
    SCOPED_TRACE(stored.toStdString());
    lwb::XmlDocument doc;
    ASSERT_TRUE(doc.loadXml(stored));
    QString error;
    // Tests whether the optional holds a value, so an empty string returned as a result would fail
    // here.
    EXPECT_FALSE(lwb::BuildAttributeSetXml(doc, &error));
    EXPECT_EQ(error, why);
  }
}

// The definitions are stored first because the conversion refuses to work without them. Attributes
// 20 and 30 come with a plain literal such as 20040115 and have to be split into Year, Month and
// Day, while the literal of attribute 50 stays text.
TEST_F(ConversionsTest, FetchedAttributesBecomeTheStoredForm) {
  storeDefinitions();
  const QString fetched = "<Kivo><Attributes><AttributeSet id=\"1785\">%1</AttributeSet></Attributes></Kivo>";
  const QString value = "<Attribute id=\"%1\"><ValueList><Value id=\"%2\">%3</Value></ValueList></Attribute>";
  // Written with single quotes, as the conversion writes its output, so kSet with its double
  // quotes cannot serve here.
  const QString stored = "<SelectedAttributes><AttributeSet id='1785'>%1</AttributeSet></SelectedAttributes>";
  // An entered text is unescaped once and stored twice, as Name and as DisplayName: "Red &amp;
  // &lt;blue&gt;" becomes "Red & <blue>" inside CDATA. Date values lose their id 0. Of several
  // values the first is kept. An attribute without a value, without a value id or with an id such
  // as "1x" is dropped, but the set around it stays, even when it ends up empty.
  const QList<std::tuple<const char*, QString, QString>> cases = {
      {"chosen value", fetched.arg(value.arg("10", "3", "")), stored.arg("<Attribute id='10'><Value id='3'/></Attribute>")},
      {"entered text", fetched.arg(value.arg("50", "-3", "<ValueLiteral>Red &amp; &lt;blue&gt;</ValueLiteral>")),
       stored.arg("<Attribute id='50'><Value id='-3'><Name><![CDATA[Red & <blue>]]></Name>"
                  "<DisplayName><![CDATA[Red & <blue>]]></DisplayName></Value></Attribute>")},
      {"full date", fetched.arg(value.arg("20", "0", "<ValueLiteral>20040115</ValueLiteral>")),
       stored.arg("<Attribute id='20'><Value><Year>2004</Year><Month>01</Month><Day>15</Day></Value></Attribute>")},
      {"year only", fetched.arg(value.arg("30", "0", "<ValueLiteral>20040000</ValueLiteral>")),
       stored.arg("<Attribute id='30'><Value><Year>2004</Year><Month>00</Month><Day>00</Day></Value></Attribute>")},
      {"a date of another layout", fetched.arg(value.arg("40", "5", "")),
       stored.arg("<Attribute id='40'><Value id='5'/></Attribute>")},
      {"an attribute the definitions lack", fetched.arg(value.arg("60", "-3", "<ValueLiteral>x</ValueLiteral>")),
       stored.arg("<Attribute id='60'><Value id='-3'><Name><![CDATA[x]]></Name><DisplayName><![CDATA[x]]>"
                  "</DisplayName></Value></Attribute>")},
      {"only the first value",
       fetched.arg("<Attribute id=\"10\"><ValueList><Value id=\"3\"/><Value id=\"4\"/></ValueList></Attribute>"),
       stored.arg("<Attribute id='10'><Value id='3'/></Attribute>")},
      {"no value, no id", fetched.arg("<Attribute id=\"10\"/><Attribute id=\"11\"><ValueList><Value/></ValueList></Attribute>"
                                      "<Attribute id=\"1x\"><ValueList><Value id=\"1\"/></ValueList></Attribute>"),
       stored.arg("")},
  };
  for (const auto& [what, input, expected] : cases) {
    SCOPED_TRACE(what);
    QString error;
    const QString text = lwb::SelectedAttributesFromItem(input, &error);
    EXPECT_EQ(text, expected) << error.toStdString();
    lwb::XmlDocument doc;
    // The stored text is parsed again before it can be sent, so it has to load.
    EXPECT_TRUE(doc.loadXml(text));
  }
  // A bad attribute id costs that one attribute and leaves a line in the log; it does not fail the
  // listing.
  EXPECT_TRUE(logText().contains("its id \"1x\" is no whole number"));
}

// Unreadable input gives an empty string plus a reason. The same good listing is used before the
// definitions are stored and after they are damaged, so both failures come from the definitions
// and not from the listing.
TEST_F(ConversionsTest, FetchedAttributesThatCannotBeReadGiveNothing) {
  const QString good = "<Kivo><Attributes><AttributeSet id=\"1785\"/></Attributes></Kivo>";
  QString error;
  EXPECT_EQ(lwb::SelectedAttributesFromItem(good, &error), "");
  EXPECT_EQ(error, "no item-specifics definitions are stored");
  storeDefinitions();
  const QList<std::pair<QString, const char*>> cases = {
      {"<Kivo><Attributes>", "the listing's item specifics are not XML"},
      {"<Kivo><Attributes/></Kivo>", "the listing's attribute set has no whole number as its id"},
      {"<Kivo><Attributes><AttributeSet id=\"a\"/></Attributes></Kivo>",
       "the listing's attribute set has no whole number as its id"},
  };
  // Just the start of the reason is compared, so further detail may follow it.
  for (const auto& [input, why] : cases) {
    EXPECT_EQ(lwb::SelectedAttributesFromItem(input, &error), "") << input.toStdString();
    EXPECT_TRUE(error.startsWith(why)) << error.toStdString();
  }
  // There is no WHERE because storeDefinitions left one row. The unclosed element makes the blob
  // unparsable.
  db().execute("UPDATE Domains SET XMLBlob = '<Kivo>'");
  EXPECT_EQ(lwb::SelectedAttributesFromItem(good, &error), "");
  EXPECT_TRUE(error.startsWith("the stored item-specifics definitions are not XML")) << error.toStdString();
}

TEST_F(ConversionsTest, AFetchedListingKeepsItsValuesOnTheWayToTheRequest) {
  storeAccount();
  storeDefinitions();
  db().execute("INSERT INTO DomainMappings (CategoryID, CatEnabled) VALUES ('1234', '0')");
  const std::string listing = fixtureText("../marketplace/getitem-auction.xml");
  const std::string attributes =
      "<Kivo><Attributes><AttributeSet id=\"1785\">"
      "<Attribute id=\"10\"><ValueList><Value id=\"3\"/></ValueList></Attribute>"
      "<Attribute id=\"50\"><ValueList><Value id=\"-3\"><ValueLiteral>Red</ValueLiteral></Value></ValueList></Attribute>"
      "<Attribute id=\"20\"><ValueList><Value id=\"0\"><ValueLiteral>20040115</ValueLiteral></Value></ValueList></Attribute>"
      "<Attribute id=\"30\"><ValueList><Value id=\"0\"><ValueLiteral>20040000</ValueLiteral></Value></ValueList></Attribute>"
      "</AttributeSet></Attributes></Kivo>";
  // The import is answered by detail level: a GetItem call with level 16 gets the attributes,
  // other GetItem calls the listing itself.
  market->on("GetItem", [listing, attributes](const FakeMarketplace::Call& call) {
    return FakeMarketplace::Answer::xml(call.element("DetailLevel") == "16" ? attributes : listing);
  });
  lwb::ImportListing("110000000001");
  // The order of the fetched attributes is kept. The dates return to the literals they came as,
  // but without the value id 0, while Red keeps its id -3.
  EXPECT_EQ(rows("SELECT AddItemXMLBlob FROM Items WHERE KivoID = '110000000001'"),
            QStringList{requestForm("<Attribute id=\"10\"><ValueList><Value id=\"3\"/></ValueList></Attribute>" +
                                    literal("50", "Red", "-3") + literal("20", "20040115") + literal("30", "20040000"))});
  EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ConversionsTest, TheWholeTableIsConvertedOnceAndFailuresAreLogged) {
  const QString set = kSet.arg("<Attribute id=\"10\"><Value id=\"3\"/></Attribute>");
  const QString form = requestForm("<Attribute id=\"10\"><ValueList><Value id=\"3\"/></ValueList></Attribute>");
  // XMLBlob2 has no "after" field, as the test does not read it back.
  struct Row {
    QString xmlBlob, addItem, xmlBlob2, addItem2;   // as stored before
    QString afterAddItem, afterXmlBlob, afterAddItem2;
  };
  // A blank or empty AddItemXMLBlob counts as not yet converted, and a filled one is left as it
  // is. The two categories are handled independently: in the third row the first is skipped and
  // the second still converted.
  const QList<Row> table = {
      {set, " ", " ", " ", form, set, " "},                   // converted
      {" ", " ", set, "", " ", " ", form},                    // second category only
      {set, "<AttributeSet id=\"9\"/>", set, " ", "<AttributeSet id=\"9\"/>", set, form},   // done before
      {"<DomainValues/>", " ", " ", " ", " ", "", " "},        // the earliest format is emptied
      {"", " ", " ", " ", " ", "", " "},                       // nothing to convert
      {"not xml", " ", kSet.arg("<Attribute id=\"5\"/>"), " ", " ", "not xml", " "},   // both fail: kept, logged
  };
  // Filled in table order, so ids[i] is the listing made from table[i].
  QList<qint64> ids;
  for (const Row& r : table)
    ids << addListing({{"XMLBlob", r.xmlBlob}, {"AddItemXMLBlob", r.addItem}, {"XMLBlob2", r.xmlBlob2},
                       {"AddItemXMLBlob2", r.addItem2}});
  lwb::ConvertAllItemSpecifics(true);
  // The three columns come back joined with "|", so the unconverted second category of the first
  // row shows as a single space at the end.
  for (int i = 0; i < table.size(); ++i)
    EXPECT_EQ(rows(QStringLiteral("SELECT AddItemXMLBlob, XMLBlob, AddItemXMLBlob2 FROM Items WHERE ID = %1").arg(ids[i])),
              QStringList{table[i].afterAddItem + "|" + table[i].afterXmlBlob + "|" + table[i].afterAddItem2})
        << "row " << i;
  const QString log = logText();
  // ids[5] is the last row, where both categories fail. Each failure is logged under its own
  // category number, and the reason for category 2 is the one BuildAttributeSetXml gives.
  EXPECT_TRUE(log.contains(QStringLiteral("listing with the ID %1 (category 1) could not be converted").arg(ids[5])));
  EXPECT_TRUE(log.contains(QStringLiteral("listing with the ID %1 (category 2) could not be converted for the listing "
                                          "requests: the Attribute 5 has no Value.").arg(ids[5])));
}

// Category 1 holds an empty but valid set and converts; category 2 holds broken XML and fails; 3
// is no category and is refused as well.
TEST_F(ConversionsTest, OneRowIsConvertedInPlace) {
  const qint64 id = addListing({{"XMLBlob", kSet.arg("")}, {"XMLBlob2", "<broken"}});
  for (int which : {1, 2, 3}) {
    // Opened anew for each number, so a pass starts from the row as it is stored and not from a
    // used recordset.
    std::unique_ptr<lwb::Recordset> row = db().openRecordset(
        "SELECT XMLBlob, AddItemXMLBlob, XMLBlob2, AddItemXMLBlob2 FROM Items WHERE ID = ?", {id});
    QString error;
    EXPECT_EQ(lwb::ConvertItemSpecifics(*row, which, &error), which == 1) << which;
  }
  // The empty set gives an AttributeSet without content, not a blank. The failed second category
  // reads back as a single space.
  EXPECT_EQ(rows(QStringLiteral("SELECT AddItemXMLBlob, AddItemXMLBlob2 FROM Items WHERE ID = %1").arg(id)),
            QStringList{requestForm("") + "| "});
}

}  // namespace
}  // namespace lwbtest
