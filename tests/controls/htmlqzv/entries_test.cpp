// Reading the page's form back: the SelectedAttributes text of each kind of input, the
// chosen product of a catalogue list, and the checks run on the way.
#include <QStringList>

#include "controls/htmlqzv/logic/attspage.h"
#include "platform/dialogs.h"
#include "platform/xml.h"
#include "support/fixture.h"

namespace {

using htmlqzv::AttsPage;
using htmlqzv::FormElement;
using htmlqzv::FormOption;
using htmlqzv::FormSnapshot;

// The fields are filled by position: name, tag, type, value, checked, product id and options, the
// last empty for anything but a list.
FormElement Input(const QString& type, const QString& name, const QString& value, bool checked = false,
                  const QString& prodid = {}) {
  return {name, "INPUT", type, value, checked, prodid, {}};
}
FormElement Set(const QString& id) { return Input("hidden", "vcsid", id); }
FormElement Text(const QString& name, const QString& value) { return Input("text", name, value); }
FormElement Radio(const QString& name, const QString& value, bool checked) { return Input("radio", name, value, checked); }
// A list's own value stays empty; what was chosen is told by the selected flags of its options, of
// which several may be set.
FormElement Select(const QString& name, std::vector<FormOption> options) {
  return {name, "SELECT", "select-one", {}, false, {}, std::move(options)};
}
// Without a text of its own the option displays its value. The two differ for placeholders, which
// have a text such as "Pick one" and an empty value.
FormOption Option(const QString& value, bool selected, const QString& text = {}) {
  return {"OPTION", text.isEmpty() ? value : text, value, selected};
}
// Besides being an element that yields no entry, this fills short forms up to four elements: on an
// attribute page, a form with fewer gives its first element's value as the set's id and no
// attributes.
FormElement Submit() { return Input("submit", "go", "Save"); }

// Rules for set 1234: attribute 40 is required, then (conditionally) one character
// long; attribute 41 takes at most one choice.  The product of a selling page has a
// choice, a value with a line break and a date.
const QString kDefinitions = R"x(<Kivo><Characteristics><CharacteristicsSet id="1234"><CharacteristicsList>
<Initial>
 <Attribute id="40"><Label>Colour</Label><ValidationRules><Rule><Name>RequiredRule</Name></Rule></ValidationRules></Attribute>
 <Attribute id="41"><Label>Size</Label><ValidationRules><Rule><Name>MultiSelectMaxNumberValuesRule</Name><Max>1</Max></Rule></ValidationRules></Attribute>
</Initial>
<Conditional>
 <Attribute id="40"><Label>Shade</Label><ValidationRules><Rule><Name>StringLengthRule</Name><Length>1</Length></Rule></ValidationRules></Attribute>
</Conditional>
</CharacteristicsList></CharacteristicsSet></Characteristics>
<Attributes><AttributeSet id="1234">
 <Attribute id="50"><Value id="9"><Name>Sony
Corp</Name></Value></Attribute>
 <Attribute id="51"><Value><Year>2004</Year><Month>01</Month></Value></Attribute>
 <Attribute id="52"><Value/></Attribute>
</AttributeSet></Attributes></Kivo>)x";

// Rendering needs a stylesheet, but these tests never look at the page it produces; the forms are
// built by hand, so an empty page is enough.
const QString kStyle = R"x(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:template match="/"><html/></xsl:template></xsl:stylesheet>)x";

// Results are compared with this as plain strings, so quoting, order and spacing all count.
// Nothing is escaped here: text with markup must be passed in already escaped.
QString Doc(const QString& attributes, const QString& set = "1234") {
  return "<SelectedAttributes><AttributeSet id=\"" + set + "\">" + attributes + "</AttributeSet></SelectedAttributes>";
}
QString Attr(const QString& id, const QString& value) { return "<Attribute id=\"" + id + "\">" + value + "</Attribute>"; }
QString Choice(const QString& id) { return "<Value id=\"" + id + "\"/>"; }
QString Name(const QString& text) { return "<Value><Name>" + text + "</Name></Value>"; }
// A typed date part is written with all three elements and zeros for the other two, so a month of
// 05 is Date("0000", "05", "00"). A part chosen from a list is written alone and is spelled out in
// the cases instead.
QString Date(const QString& y, const QString& m, const QString& d) {
  return "<Value><Year>" + y + "</Year><Month>" + m + "</Month><Day>" + d + "</Day></Value>";
}

class EntriesTest : public lwbtest::LwbTest {
 protected:
  // Loads the definitions as Display does, in the mode the prefix asks for.
  void show(const QString& prefix = {}) {
    // Definitions and stylesheet have to be set before render(), which works from them. An ASSERT
    // that fails in here leaves this helper but not the test that called it.
    page.AttributesXML = kDefinitions;
    page.AttributesXSL = kStyle;
    page.setSelectedNode(prefix + Doc({}));
    QString error;
    ASSERT_TRUE(page.render(&error)) << error.toStdString();
  }
  // Message boxes pile up in the service until clear() is called, so the result covers everything
  // shown since then. Reading them also checks that each box offers just an OK button.
  QStringList messages() const {
    QStringList out;
    for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown()) {
      EXPECT_EQ(d.style, lwb::vbOKOnly);
      out << d.title + " | " + d.text;
    }
    return out;
  }

  // One page serves a whole test, so what an earlier case left in it is still there for the next.
  AttsPage page;
};

TEST_F(EntriesTest, EachKindOfInputGivesItsValue) {
  const struct {
    const char* what;
    FormSnapshot form;
    // True reads the form for storing, false for drawing the page again. In the second reading
    // chosen date parts and an "other" option are written as plain choices, so that the lists can
    // show them selected.
    bool realSave;
    // In the "other" case, choosing -6 in attribute 40 writes nothing for 40 and waits for a free
    // text. The typed year of 41 is a date and does not take it; "Blue" in 42 does and gets the id
    // -6; "Plain" in 43 comes after it is used up and stays an ordinary text.
    QString saved;
  } cases[] = {
      {"radio buttons and check boxes: the checked ones",
       {Set("1234"), Radio("attr1234_10", "5", true), Radio("attr1234_10", "6", false),
        Input("checkbox", "attr1234_11", "7", true), Input("checkbox", "attr1234_11", "8", false)},
       true, Doc(Attr("10", Choice("5")) + Attr("11", Choice("7")))},
      {"text, empty text, markup in text and ids",
       {Set("1234"), Text("attr_t1234_20", ""), Text("attr_t1234_21", "R&B <3>"),
        Radio("attr1234_22", "a\"<&b", true)},
       true, Doc(Attr("20", Name("")) + Attr("21", Name("R&amp;B &lt;3&gt;")) + Attr("22", Choice("a&quot;&lt;&amp;b")))},
      {"typed date parts, in page order",
       {Set("1234"), Text("attr_d1234_30_m", "05"), Text("attr_d1234_30_d", "17"), Text("attr_d1234_30_y", "2004")},
       true, Doc(Attr("30", Date("0000", "05", "00")) + Attr("30", Date("0000", "00", "17")) + Attr("30", Date("2004", "00", "00")))},
      {"chosen date parts",
       {Set("1234"), Select("attr_d1234_30_m", {Option("", false), Option("05", true)}),
        Select("attr_d1234_30_d", {Option("17", true)}), Select("attr_d1234_30_y", {Option("2004", true)})},
       true,
       Doc(Attr("30", "<Value><Month>05</Month></Value>") + Attr("30", "<Value><Day>17</Day></Value>") +
           Attr("30", "<Value><Year>2004</Year></Value>"))},
      {"chosen date parts read for a redraw: plain choices",
       {Set("1234"), Select("attr_d1234_30_m", {Option("05", true)}), Select("attr_d1234_30_y", {Option("2004", true)}),
        Submit()},
       false, Doc(Attr("30", Choice("05")) + Attr("30", Choice("2004")))},
      {"an 'other' option: the next free text is typed in for it",
       {Set("1234"), Select("attr1234_40", {Option("", false), Option("-6", true, "Other")}),
        Text("attr_d1234_41_y", "1999"), Text("attr_t1234_42", "Blue"), Text("attr_t1234_43", "Plain")},
       true, Doc(Attr("41", Date("1999", "00", "00")) + Attr("42", "<Value id=\"-6\"><Name>Blue</Name></Value>") + Attr("43", Name("Plain")))},
      {"an 'other' option read for a redraw",
       {Set("1234"), Select("attr1234_40", {Option("-6", true, "Other")}), Text("attr_t1234_42", "Blue"), Submit()},
       false, Doc(Attr("40", Choice("-6")) + Attr("42", Name("Blue")))},
      {"a list with two chosen options and a placeholder",
       {Set("1234"), Select("attr1234_41", {Option("", true, "Pick one"), Option("3", true), Option("4", false), Option("5", true)}),
        Submit(), Submit()},
       true, Doc(Attr("41", Choice("3")) + Attr("41", Choice("5")))},
      {"fewer than four elements: only the first one's value",
       {Input("hidden", "x", "77"), Radio("attr77_1", "5", true), Submit()}, true, Doc({}, "77")},
      {"no elements at all", {}, true, Doc({}, "")},
      {"other elements, and names that are no attribute's, pass",
       {Set("1234"), Input("hidden", "attr1234_60", "1"), Input("button", "attr1234_61", "x"),
        {"attr1234_62", "TEXTAREA", "textarea", "t", false, {}, {}}, Text("Attr1234_63", "x"), Text("note", "x")},
       true, Doc({})},
      {"line breaks in typed text go",
       {Set("1234"), Text("attr_t1234_20", "two\r\nlines"), Submit(), Submit()}, true, Doc(Attr("20", Name("twolines")))},
      {"a page without the set's id still gives a well-formed text",
       {Text("attr_t1234_20", "a"), Submit(), Submit(), Submit()}, true, Doc(Attr("t1234_20", Name("a")), "")},
  };
  show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Checks are off here, so the cases show the reading alone. Each call must replace the stored
    // text: anything left over from the case before would break the comparison.
    page.saveData(c.form, c.realSave, false, nullptr);
    EXPECT_EQ(page.selectedNode(), c.saved);
    EXPECT_TRUE(lwb::XmlDocument().loadXml(page.selectedNode()));
    EXPECT_FALSE(page.validationError());
  }
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(EntriesTest, ASellingPageKeepsTheProductsOwnValues) {
  // The prefix puts the page into the selling mode, where values from the definitions' own
  // Attributes part, here 50 to 52, are joined with what the form holds.
  show("catalogdet:");
  ASSERT_EQ(page.mode(), htmlqzv::PageMode::CatalogueDetail);
  page.saveData({Set("1234"), Text("attr_t1234_20", "mine"), Submit(), Submit()}, true, false, nullptr);
  // Its choice and text, without the line break; not its date, nor an empty value.
  const QString saved = Doc(Attr("50", "<Value id=\"9\"><Name>SonyCorp</Name></Value>") + Attr("20", Name("mine")));
  EXPECT_EQ(page.selectedNode(), saved);
  // Shown again as stored and saved unchanged: the product's values once, as before.
  const FormSnapshot shown = {Set("1234"), Text("attr_t1234_20", "mine"), Submit(), Submit()};
  // The stored text now holds attribute 50 already, and the form has no input for it. It could
  // thus be kept as a stored element and also added as a product value, but must come out once.
  page.setSelectedNode("catalogdet:" + saved);
  QString error;
  ASSERT_TRUE(page.render(&error)) << error.toStdString();
  page.noteShownForm(shown);
  page.saveData(shown, true, false, nullptr);
  EXPECT_EQ(page.selectedNode(), saved) << "the product's own values are written twice";
}

// Once the page noted how its form first showed the stored values, an attribute whose
// inputs the seller left as shown keeps its stored elements as they were, unchecked: a
// choice the list does not offer (its placeholder shown, which the required rule would
// refuse), a text typed for an "other" choice that its box shows as plain text, a choice
// of an attribute the page has no input for.  What the seller changes is read from the form; without a noted form the
// form decides, as before.
TEST_F(EntriesTest, AttributesLeftAsShownKeepTheirStoredElements) {
  // The four stored attributes differ in how the form can show them: 99 is not among the options
  // of 40, 3 is an option of 41, "Blue" appears in 44 without its id, and 45 has no input at all.
  const QString stored = Doc(Attr("40", Choice("99")) + Attr("41", Choice("3")) +
                             Attr("44", "<Value id=\"-6\"><Name>Blue</Name></Value>") + Attr("45", Choice("7")));
  const FormSnapshot shown = {Set("1234"), Select("attr1234_40", {Option("", true, "Pick one"), Option("r", false)}),
                              Select("attr1234_41", {Option("3", true), Option("4", false)}),
                              Text("attr_t1234_44", "Blue"), Submit()};
  FormSnapshot changed = shown;
  // Index 2 is the list of attribute 41, after the set's id and the list of attribute 40. It is
  // the one difference between the two forms.
  changed[2] = Select("attr1234_41", {Option("3", false), Option("4", true)});
  page.AttributesXML = kDefinitions;
  page.AttributesXSL = kStyle;
  page.setSelectedNode(stored);
  QString error;
  ASSERT_TRUE(page.render(&error)) << error.toStdString();
  // Noting the form belongs after render() and before saveData(): it is what the posted form is
  // compared with to tell changed attributes from untouched ones.
  page.noteShownForm(shown);
  // Checks are on, and attribute 40 is required while its list shows the empty placeholder. The
  // save still passes without a message, because an untouched attribute is not checked.
  page.saveData(shown, true, true, nullptr);
  EXPECT_EQ(page.selectedNode(), stored);
  EXPECT_FALSE(page.validationError());
  // The note outlasts the first save. Attribute 41 goes from 3 to 4 and keeps its place between 40
  // and 44, though the others are copied from the stored text.
  page.saveData(changed, true, true, nullptr);
  EXPECT_EQ(page.selectedNode(), Doc(Attr("40", Choice("99")) + Attr("41", Choice("4")) +
                                     Attr("44", "<Value id=\"-6\"><Name>Blue</Name></Value>") + Attr("45", Choice("7"))));
  EXPECT_TRUE(messages().isEmpty());
  // Drawn again without a noted form: what the form shows.
  page.setSelectedNode(stored);
  // Rendering anew drops the earlier note. The same form now loses 40, whose placeholder has no
  // value, and 45, which has no input, and "Blue" becomes a plain text without the id.
  ASSERT_TRUE(page.render(&error)) << error.toStdString();
  // Checks are off this time, as the placeholder of attribute 40 now counts as the entry and would
  // break the required rule.
  page.saveData(changed, true, false, nullptr);
  EXPECT_EQ(page.selectedNode(), Doc(Attr("41", Choice("4")) + Attr("44", Name("Blue"))));
}

// A page drawn again after a post, from the entries read for it as plain choices: the save
// after it reads what the seller changed in its own form, and keeps what they left as first
// shown as stored.
TEST_F(EntriesTest, ASaveAfterARedrawWritesTheFormsOfTheValuesNotThoseReadForTheRedraw) {
  // The month is stored as a Month element and not as a choice with an id. That difference in form
  // is what the redraw in between could lose.
  const QString stored = Doc(Attr("30", "<Value><Month>04</Month></Value>") + Attr("41", Choice("3")));
  const FormSnapshot shown = {Set("1234"), Select("attr_d1234_30_m", {Option("04", true), Option("05", false)}),
                              Select("attr1234_41", {Option("3", true), Option("4", false)}), Submit()};
  FormSnapshot changed = shown;
  // Index 1 is the month list; attribute 41 at index 2 stays as first shown.
  changed[1] = Select("attr_d1234_30_m", {Option("04", false), Option("05", true)});
  page.AttributesXML = kDefinitions;
  page.AttributesXSL = kStyle;
  page.setSelectedNode(stored);
  QString error;
  ASSERT_TRUE(page.render(&error)) << error.toStdString();
  page.noteShownForm(shown);
  // The post: read for the redraw, drawn again with the month chosen, and that form noted.
  page.saveData(changed, false, false, nullptr);
  // The reading before this stored the month as the plain choice 05, and the page is drawn from
  // that.
  ASSERT_TRUE(page.render(&error, true)) << error.toStdString();
  page.noteShownForm(changed);
  // This form equals the one noted last, so comparing with that note alone would call the month
  // untouched and keep the plain choice. The month has to count as changed since the first
  // showing, while 41, unchanged from the start, keeps its stored element.
  page.saveData(changed, true, true, nullptr);
  EXPECT_EQ(page.selectedNode(), Doc(Attr("30", "<Value><Month>05</Month></Value>") + Attr("41", Choice("3"))))
      << "the month chosen before the post is stored as a plain choice";
}

TEST_F(EntriesTest, ChecksStopAtTheFirstBrokenRuleAndAreClearedAtEachReading) {
  // One choice for each attribute meets all three rules: 40 is filled in and its value "r" is one
  // character long, and 41 has no more than one choice.
  const FormSnapshot allowed = {Set("1234"), Select("attr1234_40", {Option("r", true, "R")}),
                                Select("attr1234_41", {Option("1", true)}), Submit()};
  const struct {
    const char* what;
    FormSnapshot form;
    bool validate;
    // Several forms break two rules, and the first one found decides. With 40 left empty and two
    // choices in 41, the message is about Colour. With "ab" in 40, the required rule passes and
    // the conditional length rule fails, so Shade is named before the form's next element, 41, is
    // reached. With "a", both rules of 40 pass and Size is reported.
    QStringList messages;
  } cases[] = {
      {"allowed entries", allowed, true, {}},
      {"a required list left on '-'",
       {Set("1234"), Select("attr1234_40", {Option("", true, "-")}), Select("attr1234_41", {Option("1", true), Option("2", true)}), Submit()},
       true, {"Error with 'Colour' field. | This Field is Required"}},
      {"the conditional rules after the initial ones",
       {Set("1234"), Text("attr_t1234_40", "ab"), Select("attr1234_41", {Option("1", true), Option("2", true)}), Submit()},
       true, {"Error with 'Shade' field. | Please enter no more than 1 character(s)"}},
      {"a count rule of a list",
       {Set("1234"), Text("attr_t1234_40", "a"), Select("attr1234_41", {Option("1", true), Option("2", true)}), Submit()},
       true, {"Error with 'Size' field. | Please make no more than 1 selections."}},
      {"without checks", {Set("1234"), Text("attr_t1234_40", "-"), Submit(), Submit()}, false, {}},
      {"ids that are no numbers find no rules",
       {Set("1234 or 1=1"), Text("attr_t1234 or 1=1_40", "-"), Text("attr_t1234_40 or 1=1", "-"), Submit()}, true, {}},
  };
  show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the boxes of earlier cases would be counted again.
    lwb::DialogService::instance().clear();
    page.saveData(c.form, true, c.validate, nullptr);
    EXPECT_EQ(messages(), c.messages);
    // The flag must agree with the messages in both directions. The unchecked form follows one
    // that failed, so a flag that outlived its reading would show up there.
    EXPECT_EQ(page.validationError(), !c.messages.isEmpty());
    // The entries are read to the end whatever the checks found.
    EXPECT_TRUE(page.selectedNode().endsWith("</AttributeSet></SelectedAttributes>"));
  }
}

TEST_F(EntriesTest, ACatalogueListGivesTheChosenProduct) {
  show("catalogs:");
  // The buttons share one name, as a group does, and carry the product in their product id as well
  // as in their value.
  auto family = [](const QString& product, bool checked) { return Input("radio", "fam", product, checked, product); };
  const struct {
    const char* what;
    FormSnapshot form;
    bool validate;
    // The product expected on the page afterwards. It carries over: the second and third cases
    // choose nothing and expect the P2 that the first one set, so the order of the cases matters.
    QString product;
    bool error;
  } cases[] = {
      {"one chosen", {family("P1", false), family("P2", true)}, true, "P2", false},
      {"none chosen, unchecked: the product stays", {family("P1", false)}, false, "P2", false},
      {"none chosen, checked", {family("P1", false), Submit()}, true, "P2", true},
      {"two chosen: the last", {family("P3", true), Submit(), family("P4", true)}, true, "P4", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lwb::DialogService::instance().clear();
    // A catalogue list is read whatever its length; the four-element minimum of attribute pages
    // does not apply, as the first case chooses P2 from two buttons.
    page.saveData(c.form, true, c.validate, nullptr);
    EXPECT_EQ(page.ProdID, c.product);
    // The choice is reported through ProdID alone, and the attribute text stays empty in this
    // mode, even when the check fails.
    EXPECT_EQ(page.selectedNode(), "");
    EXPECT_EQ(page.validationError(), c.error);
    // A missing choice is an error when checks are asked for; unchecked, the same form passes
    // without a message.
    EXPECT_EQ(messages(), c.error ? QStringList{"No Catalog Item Chosen | You must choose a catalog item."} : QStringList{});
  }
}

}  // namespace
