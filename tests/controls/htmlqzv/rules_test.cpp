// The marketplace's rules of an entry, under a locale that writes numbers as the rules
// do and under one that swaps the separators: a typed value is read as every number the
// seller types; and the web address check.
#include <QLocale>

#include "controls/htmlqzv/logic/rules.h"
#include "controls/htmlqzv/logic/urlcheck.h"
#include "platform/dialogs.h"
#include "support/fixture.h"

namespace {

using lwb::XmlDocument;

// Fixture for the rule tests. apply() empties the dialog service and runs the rules, and
// messages() then reads what that run has shown, so a test calls them in this order.
class RulesTest : public lwbtest::LwbTest {
 protected:
  // Returns the texts of the shown dialogs in the order they appeared, checking on the way that
  // each has only an OK button and the title built from the label "Price". The checks are EXPECT_
  // ones because ASSERT_ cannot leave a function that returns a value.
  QStringList messages() const {
    QStringList out;
    for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown()) {
      EXPECT_EQ(d.style, lwb::vbOKOnly);
      EXPECT_EQ(d.title, "Error with 'Price' field.");
      out << d.text;
    }
    return out;
  }
  // Applies the rules of the attribute "Price" to the value (count: as ApplyValidationRules
  // takes it), with no message shown before.
  static bool apply(const QString& rules, const QString& value, int count = -1) {
    // The rules go into the document as raw XML, not as escaped text. A case can therefore close
    // the ValidationRules element itself and put another element, such as a ValueList, beside it.
    XmlDocument doc;
    EXPECT_TRUE(doc.loadXml("<CharacteristicsList><Initial><Attribute id=\"7\"><Label>Price</Label><ValidationRules>" +
                            rules + "</ValidationRules></Attribute></Initial></CharacteristicsList>"));
    // The dialog service is one shared instance that keeps its list between calls. Without this,
    // messages() would also return the dialogs of the case before.
    lwb::DialogService::instance().clear();
    // The list name "Initial" and the id "7" match the document built above, so the rules are
    // found here. The result is true when a rule is broken.
    return htmlqzv::ApplyValidationRules("Initial", value, doc.documentElement(), "7", count, nullptr);
  }
};

// Builds one rule element. The bounds are ready-made XML placed after the name, so Min and Max can
// simply be joined: Min("1") + Max("10") gives a rule with both. Nothing is escaped, so a text
// with "<" or "&" would break the document.
QString Rule(const QString& name, const QString& bounds = {}) {
  return "<Rule><Name>" + name + "</Name>" + bounds + "</Rule>";
}
QString Min(const QString& v) { return "<Min>" + v + "</Min>"; }
QString Max(const QString& v) { return "<Max>" + v + "</Max>"; }

// A number as the seller types it under the locale: the rules' "." and "," swapped.
QString Typed(const QString& value, const QLocale& locale) {
  // With a decimal point of ".", the value is already in the form the seller types.
  if (locale.decimalPoint() == u'.') return value;
  QString out = value;
  // Both signs are swapped in a single pass: "1,000" becomes "1.000" and "10.5" becomes "10,5".
  // Two replacements one after the other would turn both signs into the same one. The swap suits
  // de_DE but not a locale that groups with a space, which is why the fr_FR cases further down are
  // written out by hand.
  for (QChar& c : out) c = c == u'.' ? u',' : c == u',' ? u'.' : c;
  return out;
}

// Runs one table of rules and values under both locales and expects the same result and the same
// messages from each. The bounds stay written with "." in the XML under either locale; just the
// typed value changes.
TEST_F(RulesTest, EachRuleUnderTwoLocales) {
  // The two blanks after "between" belong to the expected text, as the comparison is exact.
  // Messages quote a bound as the XML writes it, so a maximum of "10.50" is shown as 10.50 and not
  // as 10.5.
  const QString between = "Please enter a value between  1 and 10.";
  // The maximum of 100000 is beyond 16 bits, yet the range rule still applies: 32767.4 rounds to
  // 32767 and passes, while 32767.6 rounds to 32768 and fails although it is below the maximum.
  const QString between32 = "Please enter a value between  1 and 100000.";
  // The whole-number rows round a half to the even neighbour before comparing. Within 1 to 10,
  // "10.5" becomes 10 and passes, "10.6" becomes 11 and fails, and "0.5" becomes 0 and fails. A
  // text that is no number differs by rule: "abc" breaks the range rule for doubles but passes the
  // one for whole numbers.
  const struct {
    QString rules;
    QString value;     // as written under en_US
    bool number;       // written for the locale (separators swapped under de_DE)
    // -1 stands for a single value; 0 and above is the number of selections made. So 0 is a real
    // count, and it breaks a minimum of 1.
    int count;
    // One entry for each broken rule, in the order of the rules in the XML: "-" against the URL
    // rule and then the required rule gives two messages, not just the first.
    QStringList messages;
    // The expected return value, checked apart from the messages.
    bool fails;
  } cases[] = {
      {Rule("RequiredRule"), "-", false, -1, {"This Field is Required"}, true},
      {Rule("RequiredRule"), "", false, -1, {}, false},
      {Rule("RequiredRule"), " -", false, -1, {}, false},
      {Rule("DoubleRangeValidationRule", Min("1") + Max("10")), "1", true, -1, {}, false},
      {Rule("DoubleRangeValidationRule", Min("1") + Max("10")), "10", true, -1, {}, false},
      {Rule("DoubleRangeValidationRule", Min("1") + Max("10")), "10.01", true, -1, {between}, true},
      {Rule("DoubleRangeValidationRule", Min("1") + Max("10")), "abc", true, -1, {between}, true},
      {Rule("DoubleRangeValidationRule", Min("1") + Max("10")), "", true, -1, {between}, true},
      {Rule("DoubleRangeValidationRule", Min("1") + Max("10.5")), "10.5", true, -1, {}, false},
      {Rule("DoubleRangeValidationRule", Min("1") + Max("10.5")), "1,000", true, -1,
       {"Please enter a value between  1 and 10.5."}, true},
      {Rule("IntRangeValidationRule", Min("1") + Max("10")), "abc", true, -1, {}, false},
      {Rule("IntRangeValidationRule", Min("1") + Max("10")), "10.5", true, -1, {}, false},
      {Rule("IntRangeValidationRule", Min("1") + Max("10")), "0.5", true, -1, {between}, true},
      {Rule("IntRangeValidationRule", Min("1") + Max("10")), "10.6", true, -1, {between}, true},
      // Whole numbers are 16 bits: a number outside -32768..32767 fails whatever the bounds.
      {Rule("IntRangeValidationRule", Min("1") + Max("10")), "40000", true, -1, {between}, true},
      {Rule("IntRangeValidationRule", Min("1") + Max("100000")), "32767.4", true, -1, {}, false},
      {Rule("IntRangeValidationRule", Min("1") + Max("100000")), "32767.6", true, -1, {between32}, true},
      {Rule("IntRangeValidationRule", Min("1") + Max("100000")), "40000", true, -1, {between32}, true},
      {Rule("IntRangeValidationRule", Min("1") + Max("100000")), "2147483648", true, -1, {between32}, true},
      {Rule("IntRangeValidationRule", Min("ten") + Max("10")), "40000", true, -1,
       {"Please enter a value between  ten and 10."}, true},
      {Rule("MaxDoubleValidationRule", Max("5")), "5", true, -1, {}, false},
      {Rule("MaxDoubleValidationRule", Max("5")), "5.01", true, -1, {"Please enter a value less than 5."}, true},
      {Rule("MaxDoubleValidationRule", Max("5")), "x", true, -1, {}, false},
      {Rule("MaxDoubleValidationRule", Max("10.50")), "11", true, -1, {"Please enter a value less than 10.50."}, true},
      {Rule("MinDoubleValidationRule", Min("0.5")), "0.4", true, -1, {"Please enter a value greater than 0.5."}, true},
      {Rule("MaxIntValidationRule", Max("30000")), "30000.4", true, -1, {}, false},
      {Rule("MaxIntValidationRule", Max("30000")), "30000.6", true, -1, {"Please enter a value less than 30000."}, true},
      {Rule("MaxIntValidationRule", Max("40000")), "40000", true, -1, {"Please enter a value less than 40000."}, true},
      {Rule("MinIntValidationRule", Min("0")), "-1", true, -1, {"Please enter a value greater than 0."}, true},
      {Rule("MinIntValidationRule", Min("0")), "40000", true, -1, {"Please enter a value greater than 0."}, true},
      {Rule("MinIntValidationRule", Min("-32768")), "-32768", true, -1, {}, false},
      {Rule("MinIntValidationRule", Min("-32768")), "-32769", true, -1, {"Please enter a value greater than -32768."}, true},
      {Rule("MinIntValidationRule", Min("0")), "3e10", true, -1, {"Please enter a value greater than 0."}, true},
      {Rule("NumberSeparatorNotAllowedRule"), "1,000", false, -1, {"Please enter only numeric digits with no symbols."}, true},
      {Rule("NumberSeparatorNotAllowedRule"), "10.5", false, -1, {"Please enter only numeric digits with no symbols."}, true},
      {Rule("NumberSeparatorNotAllowedRule"), "12a", false, -1, {}, false},
      {Rule("PrecisionRule", "<Precision>2</Precision>"), "1.234", false, -1, {"You must enter 2 digits after the decimal point."}, true},
      {Rule("PrecisionRule", "<Precision>2</Precision>"), "1.2.3", false, -1, {"You must enter 2 digits after the decimal point."}, true},
      {Rule("PrecisionRule", "<Precision>2</Precision>"), "1.20", false, -1, {}, false},
      {Rule("PrecisionRule", "<Precision>2</Precision>"), "1,234", false, -1, {}, false},
      {Rule("RegularExpressionValidationRule", "<Regex>^\\d{5}$</Regex>"), "12345", false, -1, {}, false},
      {Rule("RegularExpressionValidationRule", "<Regex>^\\d{5}$</Regex>"), "1234", false, -1,
       {"Please enter this value in the format requested."}, true},
      {Rule("RegularExpressionValidationRule", "<Regex>^\\d{5}$</Regex>"), "12345\n", false, -1,
       {"Please enter this value in the format requested."}, true},
      {Rule("RegularExpressionValidationRule", "<Regex>\\d{5}</Regex>"), "zip 123456", false, -1, {}, false},
      {Rule("RegularExpressionValidationRule", "<Regex>[$]\\u0041+$</Regex>"), "$AA", false, -1, {}, false},
      {Rule("RegularExpressionValidationRule", "<Regex>^[a-z]+$</Regex>"), "ABC", false, -1,
       {"Please enter this value in the format requested."}, true},
      {Rule("RegularExpressionValidationRule", "<Regex>(</Regex>"), "(", false, -1,
       {"Please enter this value in the format requested."}, true},
      {Rule("StringLengthRule", "<Length>5</Length>"), "abcdef", false, -1, {"Please enter no more than 5 character(s)"}, true},
      {Rule("StringLengthRule", "<Length>5</Length>"), "abcde", false, -1, {}, false},
      {Rule("StringLengthRule", "<Length>5</Length>") + "</ValidationRules><ValueList count=\"2\"/><ValidationRules>",
       "abcdef", false, -1, {}, false},
      {Rule("UrlValidationRule") + Rule("RequiredRule"), "-", false, -1,
       {"Please enter a proper URL.", "This Field is Required"}, true},
      {Rule("UrlValidationRule"), "www.example.com", false, -1, {}, false},
      {Rule("MaxDoubleValidationRule", Max("5")) + Rule("RequiredRule"), "-", false, -1, {"This Field is Required"}, true},
      {Rule("RequiredRule") + Rule("NumberSeparatorNotAllowedRule"), "-", false, -1, {"This Field is Required"}, true},
      {Rule("DateValidationRule") + Rule("DateRangeRule") + Rule("DateNullCheckRule") + Rule("requiredrule") + Rule("NoSuchRule"),
       "-", false, -1, {}, false},
      {Rule("MultiSelectMaxNumberValuesRule", Max("3")), "", false, 4, {"Please make no more than 3 selections."}, true},
      {Rule("MultiSelectMaxNumberValuesRule", Max("3")), "", false, 3, {}, false},
      {Rule("MultiSelectMinNumberValuesRule", Min("2")), "", false, 1, {"Please make no fewer than 2 selections."}, true},
      {Rule("MultiSelectMinMaxNumberValuesRule", Min("1") + Max("3")), "", false, 0, {"Please make between 1 and 3 selections."}, true},
      {Rule("MultiSelectMinMaxNumberValuesRule", Min("1") + Max("3")), "", false, 2, {}, false},
      // A single value meets no count rule; a count meets no single-value rule.
      {Rule("MultiSelectMaxNumberValuesRule", Max("0")), "x", false, -1, {}, false},
      {Rule("RequiredRule"), "-", false, 0, {}, false},
      // A bound that is missing or no number (a whole number of 16 bits for the whole-number
      // rules): the rule does not apply.
      {Rule("DoubleRangeValidationRule", Min("1")), "99", true, -1, {}, false},
      {Rule("MaxIntValidationRule", Max("ten")), "99", true, -1, {}, false},
      {Rule("MaxIntValidationRule", Max("40000")), "99", true, -1, {}, false},
      {Rule("StringLengthRule"), "abcdef", false, -1, {}, false},
  };
  // The call takes no locale, so the default locale is the way to choose how typed values are
  // read.
  for (const char* name : {"en_US", "de_DE"}) {
    const QLocale locale(QString::fromLatin1(name));
    QLocale::setDefault(locale);
    for (const auto& c : cases) {
      // Rows that are not marked as numbers keep their signs under both locales. The separator
      // rule refuses "," and "." alike in each, and the precision rule counts the digits after "."
      // even under de_DE: "1.234" has three and fails, while "1,234" passes.
      const QString value = c.number ? Typed(c.value, locale) : c.value;
      // The rows have no names, so the trace gives the locale, the rules and the value as it was
      // really passed.
      SCOPED_TRACE(std::string(name) + ": " + c.rules.toStdString() + " with " + value.toStdString());
      // This has to come before the messages are read, because apply() clears the old ones and
      // causes the new ones.
      EXPECT_EQ(apply(c.rules, value, c.count), c.fails);
      EXPECT_EQ(messages(), c.messages);
    }
  }
  // The default locale holds for the whole process. Left at de_DE, it would change how later tests
  // read and write numbers.
  QLocale::setDefault(QLocale::c());
}

// A typed value is read as every number box reads one: the point of a numeric keypad in
// fr_FR, a plain space for fr_FR's group separator, a negative value.
TEST_F(RulesTest, TypedValuesAreReadAsEveryNumberTheSellerTypes) {
  // Worked values: "1 250" is 1250 with either kind of space and exceeds 1000; "1,23,456" in
  // Indian grouping is 123456, above 30000 and beyond 16 bits; "1,5E-3" is 0.0015 and stays under
  // 1, while "1,5e3" is 1500 and does not. The exponent sign may be of either case.
  const struct {
    const char* locale;
    QString rules;
    QString value;
    QStringList messages;
  } cases[] = {
      {"fr_FR", Rule("DoubleRangeValidationRule", Min("1") + Max("20")), "12.5", {}},
      {"fr_FR", Rule("MaxDoubleValidationRule", Max("1000")), "1 250", {"Please enter a value less than 1000."}},
      {"fr_FR", Rule("MaxDoubleValidationRule", Max("1000")), QStringLiteral("1\u202F250"), {"Please enter a value less than 1000."}},
      {"en_IN", Rule("MaxIntValidationRule", Max("30000")), "1,23,456", {"Please enter a value less than 30000."}},
      {"de_DE", Rule("MinDoubleValidationRule", Min("0")), "-0,5", {"Please enter a value greater than 0."}},
      {"de_DE", Rule("MaxDoubleValidationRule", Max("1")), "1,5E-3", {}},
      {"de_DE", Rule("MaxDoubleValidationRule", Max("1")), "1,5e3", {"Please enter a value less than 1."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + ": " + c.value.toStdString());
    // The values are already written for their locale, so they are passed without Typed().
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    // The table has no column for the result: a rule is broken exactly where a message is
    // expected.
    EXPECT_EQ(apply(c.rules, c.value), !c.messages.isEmpty());
    EXPECT_EQ(messages(), c.messages);
  }
  QLocale::setDefault(QLocale::c());
}

// An attribute is found only if both the list and the id fit. Id 7 is in Initial and has no label,
// id 8 is in Conditional, and both carry the same required rule.
TEST_F(RulesTest, RulesAreFoundByListAndNumericIdOnly) {
  XmlDocument doc;
  // The marker %1 occurs twice and a single arg() call fills both places, so both attributes get
  // the same rule.
  ASSERT_TRUE(doc.loadXml(QString("<CharacteristicsList><Initial>"
                                  "<Attribute id=\"7\"><ValidationRules>%1</ValidationRules></Attribute>"
                                  "</Initial><Conditional><Attribute id=\"8\"><Label>Price</Label><ValidationRules>%1"
                                  "</ValidationRules></Attribute></Conditional></CharacteristicsList>")
                              .arg(Rule("RequiredRule"))));
  const lwb::XmlNode list = doc.documentElement();
  // The value "-" always breaks the required rule, so true means that the attribute was found and
  // false that it was not. The lambda does not clear the dialogs, unlike apply().
  auto fails = [&](const QString& listName, const QString& id) {
    return htmlqzv::ApplyValidationRules(listName, "-", list, id, -1, nullptr);
  };
  // Id 8 exists, but in the other list.
  EXPECT_FALSE(fails("Initial", "8"));
  EXPECT_TRUE(fails("Conditional", "8"));
  // An id that is not a plain number finds nothing. Put into a path expression as it stands, this
  // one would hold for every attribute and the next one would select an attribute of any list.
  EXPECT_FALSE(fails("Conditional", "8 or 1=1"));
  EXPECT_FALSE(fails("Conditional", "8]|//Attribute[1"));
  // A null node in place of the list means there are no rules to break, so the result is false.
  EXPECT_FALSE(htmlqzv::ApplyValidationRules("Initial", "-", lwb::XmlNode(), "7", -1, nullptr));
  // An attribute without a label still shows its message.
  lwb::DialogService::instance().clear();
  // The dialogs were cleared just before because the Conditional call above has already shown one,
  // and exactly one is expected next.
  EXPECT_TRUE(fails("Initial", "7"));
  // Stops the test here if there is no dialog, as first() must not be called on an empty list.
  ASSERT_EQ(lwb::DialogService::instance().shown().size(), 1);
  EXPECT_EQ(lwb::DialogService::instance().shown().first().title, "Error with '' field.");
}

TEST(UrlCheck, JudgesTheWholeTextByItsDottedParts) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"localhost", false},
      {"", false},
      {"239.255.255.255", true},
      {"240.0.0.0", false},
      {"1.256.3.4", false},
      {"1.2.3.256", false},
      {"-1.-2.3.4", true},
      {" 12.3.4.5", true},
      {"1e2.2.3.4", true},
      {"3e2.2.3.4", false},    // 300
      {"1.2.3.4.5", false},    // five parts: "5" is looked up as a domain
      {"1.2.3.de", true},
      {"host.1.2.3", false},
      {"1..2.3", false},
      {".org", true},
      {"x.COM", true},
      {"www.example.Com", true},
      {"a.uk", true},
      {"a.museum", true},
      {"a.tp", true},
      {"a.yu", true},
      {"a.ps", false},
      {"a.tl", false},
      {"x.com/", false},
      {"x.com:80", false},
      {"x.com?q=1", false},
      {"x.com ", false},
      {"x.com.", false},
      {"http://www.example.com/page.html", false},
      {"http://example.com/file.de", true},
  };
  // The rows hold no comma and are passed unchanged, so both locales must judge them alike,
  // including "1e2", which counts as 100.
  for (const char* locale : {"en_US", "de_DE"}) {
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    for (const auto& c : cases) EXPECT_EQ(htmlqzv::IsValidUrl(QString::fromUtf8(c.text)), c.valid) << locale << ": " << c.text;
  }
  // A part that is a number as the seller types it is valued up to its first other
  // character: "1,000" is a number in en_US, valued 1.
  QLocale::setDefault(QLocale(QStringLiteral("en_US")));
  // If the first part were valued 1000, it would exceed the limit and the address would fail. It
  // passes because the value stops at the comma.
  EXPECT_TRUE(htmlqzv::IsValidUrl(QStringLiteral("1,000.2.3.4")));
  // A group of one digit is not valid grouping, so the first part is no number. That leaves the
  // last part to be a domain, and "4" is none.
  EXPECT_FALSE(htmlqzv::IsValidUrl(QStringLiteral("1,0.2.3.4")));   // no number in en_US
  // Puts the process-wide default back for the tests that follow.
  QLocale::setDefault(QLocale::c());
}

}  // namespace
