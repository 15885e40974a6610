/*
 * Checks one entry, or the number of options selected in a list, against the rules in an
 * attribute's XML definition. ApplyValidationRules finds the Rule nodes by XPath, hands them in
 * document order to singleValueRule or countRule, and turns the Verdict that comes back into a
 * message box. Those two only judge: they dispatch on the rule's name, read numeric bounds through
 * bound() and show nothing. A Fail ends the walk, a Warn does not.
 */
#include "controls/htmlqzv/logic/rules.h"

#include <QRegularExpression>
#include <optional>

#include "controls/htmlqzv/logic/numbers.h"
#include "controls/htmlqzv/logic/urlcheck.h"
#include "core/numberreader.h"
#include "platform/dialogs.h"

namespace htmlqzv {

namespace {

// An empty Verdict means Pass, so the rule functions return {} both for a value that is in order
// and for a rule that does not apply.
struct Verdict {
  enum Kind { Pass, Fail, Warn } kind = Pass;
  QString message;
};

Verdict fail(const QString& message) { return {Verdict::Fail, message}; }

// One rule's bound as it is written, and as a number.
struct Bound {
  QString text;
  std::optional<double> number;
  std::optional<qint16> whole() const { return number ? WholeNumber(*number) : std::nullopt; }
};

Bound bound(const lwb::XmlNode& rule, const QString& name) {
  const QString text = rule.selectSingleNode(name).text();
  return {text, PlainNumber(text)};
}

// The patterns follow the syntax of script regular expressions; the engine here is PCRE.
// Two things read differently there: "$" outside a class ends the text only (PCRE would
// also match before a final line break), and \uXXXX names a character.
QRegularExpression scriptPattern(const QString& pattern) {
  QString out;
  bool inClass = false;
  for (int i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'\\' && i + 1 < pattern.size()) {
      const QString hex = pattern.mid(i + 2, 4);
      static const QRegularExpression fourHex(QStringLiteral("^[0-9A-Fa-f]{4}$"));
      if (pattern[i + 1] == u'u' && fourHex.match(hex).hasMatch()) {
        out += QStringLiteral("\\x{") + hex + u'}';
        // Steps over the u and the first digits; the loop's own increment then passes the last of
        // the six characters.
        i += 5;
      } else {
        out += c;
        // An escape is copied as a pair, so \$ is not turned into \z and \] does not end a class.
        out += pattern[++i];
      }
      continue;
    }
    if (inClass) {
      if (c == u']') inClass = false;
    } else if (c == u'[') {
      inClass = true;
    } else if (c == u'$') {
      out += QStringLiteral("\\z");
      continue;
    }
    out += c;
  }
  return QRegularExpression(out);
}

Verdict singleValueRule(const QString& name, const lwb::XmlNode& rule, const QString& value) {
  const std::optional<double> number = lwb::ReadRuleNumber(value).value;
  if (name == u"DoubleRangeValidationRule") {
    const Bound min = bound(rule, QStringLiteral("Min")), max = bound(rule, QStringLiteral("Max"));
    // Both bounds must be readable before the value is judged. A value that is no number then
    // fails, whereas the other rules that compare numbers let it pass.
    if (!min.number || !max.number) return {};
    if (!number || *number < *min.number || *number > *max.number)
      return fail(QStringLiteral("Please enter a value between  ") + min.text +
                  QStringLiteral(" and ") + max.text + u'.');
    return {};
  }
  // The whole-number rules check only a value that is a number; one that does not fit 16
  // bits fails whatever the bounds.  A bound that is missing, or no whole number of 16
  // bits where it is compared as one, leaves the rule out.
  if (name == u"IntRangeValidationRule") {
    const Bound min = bound(rule, QStringLiteral("Min")), max = bound(rule, QStringLiteral("Max"));
    if (!number) return {};
    const std::optional<qint16> whole = WholeNumber(*number);
    // When whole is set, both bounds exist past this line, as the dereferences below need; when it
    // is not, the || stops before them. Max stays unrounded: with Max 10.5 the value 10.5 rounds
    // to 10 and passes, while 10.6 rounds to 11 and fails.
    if (whole && (!min.whole() || !max.number)) return {};
    if (!whole || *whole < *min.whole() || *whole > *max.number)
      return fail(QStringLiteral("Please enter a value between  ") + min.text +
                  QStringLiteral(" and ") + max.text + u'.');
    return {};
  }
  if (name == u"MaxDoubleValidationRule" || name == u"MaxIntValidationRule") {
    const Bound max = bound(rule, QStringLiteral("Max"));
    const QString message = QStringLiteral("Please enter a value less than ") + max.text + u'.';
    if (!number) return {};
    if (name == u"MaxDoubleValidationRule")
      return max.number && *number > *max.number ? fail(message) : Verdict{};
    const std::optional<qint16> whole = WholeNumber(*number);
    // Both sides are rounded here: Max 10.5 counts as 10, so 10.4 passes and 10.6, read as 11,
    // fails.
    if (whole && !max.whole()) return {};
    return !whole || *whole > *max.whole() ? fail(message) : Verdict{};
  }
  if (name == u"MinDoubleValidationRule" || name == u"MinIntValidationRule") {
    const Bound min = bound(rule, QStringLiteral("Min"));
    const QString message = QStringLiteral("Please enter a value greater than ") + min.text + u'.';
    if (!number) return {};
    if (name == u"MinDoubleValidationRule")
      return min.number && *number < *min.number ? fail(message) : Verdict{};
    const std::optional<qint16> whole = WholeNumber(*number);
    if (whole && !min.whole()) return {};
    return !whole || *whole < *min.whole() ? fail(message) : Verdict{};
  }
  if (name == u"NumberSeparatorNotAllowedRule") {
    if (value.contains(u',') || value.contains(u'.'))
      return fail(QStringLiteral("Please enter only numeric digits with no symbols."));
    return {};
  }
  if (name == u"PrecisionRule") {
    const Bound precision = bound(rule, QStringLiteral("Precision"));
    const qsizetype point = value.indexOf(u'.');
    if (!precision.whole() || point < 0) return {};
    // Counts the characters after the first point: "12.345" has size 6 and point 2, giving 3,
    // which fails a Precision of 2.
    if (value.size() - point - 1 > *precision.whole())
      return fail(QStringLiteral("You must enter ") + precision.text +
                  QStringLiteral(" digits after the decimal point."));
    return {};
  }
  if (name == u"RegularExpressionValidationRule") {
    const QRegularExpression pattern = scriptPattern(rule.selectSingleNode(QStringLiteral("Regex")).text());
    // match() searches anywhere in the value, so a pattern must carry its own anchors to cover the
    // whole text. One that does not compile fails every value, unlike an unreadable bound, which
    // drops its rule.
    if (!pattern.isValid() || !pattern.match(value).hasMatch())
      return fail(QStringLiteral("Please enter this value in the format requested."));
    return {};
  }
  if (name == u"RequiredRule")
    return value == u"-" ? fail(QStringLiteral("This Field is Required")) : Verdict{};
  if (name == u"StringLengthRule") {
    // An attribute with a list of values has its length given by the list.
    const lwb::XmlNode attribute = rule.parentNode().parentNode();
    // The attribute is two levels up, past ValidationRules; a ValueList with a count at any depth
    // below it switches this rule off.
    if (!attribute.selectSingleNode(QStringLiteral(".//ValueList[@count]")).isNull()) return {};
    const Bound length = bound(rule, QStringLiteral("Length"));
    if (length.whole() && value.size() > *length.whole())
      return fail(QStringLiteral("Please enter no more than ") + length.text +
                  QStringLiteral(" character(s)"));
    return {};
  }
  if (name == u"UrlValidationRule") {
    if (!IsValidUrl(value)) return {Verdict::Warn, QStringLiteral("Please enter a proper URL.")};
    return {};
  }
  // The date rules, and names no table holds, are not checked.
  return {};
}

// Rules with other names pass, so single-value rules do not affect a list. The combined rule needs
// both bounds: with Min 1 and Max 3, counts 0 and 4 fail.
Verdict countRule(const QString& name, const lwb::XmlNode& rule, int count) {
  const Bound min = bound(rule, QStringLiteral("Min")), max = bound(rule, QStringLiteral("Max"));
  if (name == u"MultiSelectMaxNumberValuesRule") {
    if (max.whole() && count > *max.whole())
      return fail(QStringLiteral("Please make no more than ") + max.text + QStringLiteral(" selections."));
  } else if (name == u"MultiSelectMinNumberValuesRule") {
    if (min.whole() && count < *min.whole())
      return fail(QStringLiteral("Please make no fewer than ") + min.text + QStringLiteral(" selections."));
  } else if (name == u"MultiSelectMinMaxNumberValuesRule") {
    if (min.whole() && max.whole() && (count > *max.whole() || count < *min.whole()))
      return fail(QStringLiteral("Please make between ") + min.text + QStringLiteral(" and ") +
                  max.text + QStringLiteral(" selections."));
  }
  return {};
}

}  // namespace

bool IsNumericId(const QString& id) {
  // The id is pasted unquoted into an XPath predicate, so letters, quotes and brackets must be
  // turned away. An empty id does not match either.
  static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,18}$"));
  return number.match(id).hasMatch();
}

bool ApplyValidationRules(const QString& listName, const QString& value,
                          const lwb::XmlNode& characteristicsList, const QString& attributeId,
                          int selectedCount, QWidget* parent) {
  if (characteristicsList.isNull() || !IsNumericId(attributeId)) return false;
  // With listName "Initial" and id 12 this is Initial/Attribute[@id=12], relative to
  // characteristicsList; the rules and the label are both looked up from it.
  const QString attribute = listName + QStringLiteral("/Attribute[@id=") + attributeId + u']';
  const lwb::XmlNodeList rules =
      characteristicsList.selectNodes(attribute + QStringLiteral("/ValidationRules/Rule"));
  if (rules.isEmpty()) return false;
  const QString title = QStringLiteral("Error with '") +
                        characteristicsList.selectSingleNode(attribute + QStringLiteral("/Label")).text() +
                        QStringLiteral("' field.");
  for (const lwb::XmlNode& rule : rules) {
    const QString name = rule.selectSingleNode(QStringLiteral("Name")).text();
    const Verdict verdict = selectedCount < 0 ? singleValueRule(name, rule, value)
                                              : countRule(name, rule, selectedCount);
    if (verdict.kind == Verdict::Pass) continue;
    lwb::MsgBox(verdict.message, lwb::vbOKOnly, title, parent);
    if (verdict.kind == Verdict::Fail) return true;
  }
  return false;
}

}  // namespace htmlqzv
