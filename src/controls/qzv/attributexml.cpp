/*
 * Finds, reads and changes nodes of the attribute-definition document. Domains yields the domains
 * and AttributesOf the attributes of one; the searches below them keep document order. ChoiceById
 * and ChoicesUnder compare ids as numbers through XPathNumber, while AttributesUnderChoice and
 * AttributesDependingOn compare exact text. ReducePIdLists has to run before the PId searches
 * wherever a PId may list several ids, since "3,7" is no number and equals no single id as text.
 */
#include "controls/qzv/attributexml.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace qzv {

Nodes ToVector(const lwb::XmlNodeList& list) { return Nodes(list.begin(), list.end()); }

XmlNode Child(const XmlNode& node, const QString& name) {
  for (const XmlNode& child : node.children())
    if (child.name() == name) return child;
  return {};
}

QString ChildText(const XmlNode& node, const QString& name) { return Child(node, name).text(); }

bool HasChild(const XmlNode& node, const QString& name) { return !Child(node, name).isNull(); }

// Looks at each child of that name, so a later "1" counts even when the first holds something
// else; ChildText would see only the first.
bool FlagSet(const XmlNode& node, const QString& name) {
  for (const XmlNode& child : node.children())
    if (child.name() == name && child.text() == QLatin1String("1")) return true;
  return false;
}

// Compared as a number, unlike FlagSet, so "1.0" counts too. Other text reads as NaN, which equals
// nothing.
bool RequiredMark(const XmlNode& attribute) {
  const XmlNode required = Child(attribute, QStringLiteral("Required"));
  return !required.isNull() && XPathNumber(required.text()) == 1.0;
}

bool HasDependentChoices(const XmlNode& attribute) {
  for (const XmlNode& val : attribute.selectNodes(QStringLiteral("Choices/Val")))
    if (!val.selectSingleNode(QStringLiteral("@PId")).isNull()) return true;
  return false;
}

bool HasXmlAttributes(const XmlNode& element) {
  return !element.selectSingleNode(QStringLiteral("@*")).isNull();
}

double XPathNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)\\s*$"));
  if (!number.match(text).hasMatch()) return std::numeric_limits<double>::quiet_NaN();
  return text.trimmed().toDouble();
}

std::optional<int> WholeNumber(const QString& text, int low, int high) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  const double rounded = std::nearbyint(value);   // the default rounding: half to even
  // Tested after rounding and before the cast, because casting a double that does not fit an int
  // is undefined. With high at 10, "10.5" rounds to 10 and passes, while "10.6" gives none.
  if (rounded < low || rounded > high) return std::nullopt;
  return static_cast<int>(rounded);
}

int ChoiceIdOf(const XmlNode& val) {
  if (!HasXmlAttributes(val)) return 0;
  return WholeNumber(val.attribute(QStringLiteral("Id")), std::numeric_limits<int>::min(),
                     std::numeric_limits<int>::max())
      .value_or(0);
}

Nodes Domains(const lwb::XmlDocument& doc) {
  return ToVector(doc.selectNodes(QStringLiteral("Kivo/Domains/Domain")));
}

Nodes AttributesOf(const XmlNode& domain) {
  return ToVector(domain.selectNodes(QStringLiteral("Attributes/Attribute")));
}

bool IsBookDocument(const lwb::XmlDocument& doc) {
  const XmlNode key = doc.selectSingleNode(QStringLiteral("Kivo/Domains/Domain/Key"));
  return !key.isNull() && key.text().toUpper() == QLatin1String("C_BOOKS");
}

// A "D" attribute outside a book document gets nullptr as well, so a caller must test the result
// before calling it.
NumberReader NumberReaderOf(const XmlNode& attribute, const lwb::XmlDocument& doc) {
  const QString type = ChildText(attribute, QStringLiteral("Type"));
  if (type == QLatin1String("N")) return lwb::ReadTypedNumber;
  if (type == QLatin1String("D") && IsBookDocument(doc)) return lwb::ReadTypedWholeNumber;
  return nullptr;
}

XmlNode ChoiceById(const XmlNode& attribute, double id) {
  for (const XmlNode& val : attribute.selectNodes(QStringLiteral("Choices/Val[@Id]")))
    if (XPathNumber(val.attribute(QStringLiteral("Id"))) == id) return val;
  return {};
}

Nodes ChoicesUnder(const XmlNode& attribute, const QString& parentId) {
  // A parentId that is not a number becomes NaN and matches no choice, even one whose PId holds
  // the same text.
  const double wanted = XPathNumber(parentId);
  Nodes found;
  for (const XmlNode& val : attribute.selectNodes(QStringLiteral("Choices/Val[@PId]")))
    if (XPathNumber(val.attribute(QStringLiteral("PId"))) == wanted) found.push_back(val);
  return found;
}

Nodes AttributesUnderChoice(const XmlNode& domain, int id) {
  // The match is on text, so a PId of "07" is not found for id 7.
  const QString wanted = QString::number(id);
  Nodes found;
  for (const XmlNode& attribute : AttributesOf(domain))
    for (const XmlNode& val : attribute.selectNodes(QStringLiteral("Choices/Val[@PId]")))
      if (val.attribute(QStringLiteral("PId")) == wanted) {
        found.push_back(attribute);
        // One matching choice is enough; going on would list the attribute once for each further
        // match.
        break;
      }
  return found;
}

Nodes AttributesDependingOn(const XmlNode& domain, const QString& key) {
  Nodes found;
  for (const XmlNode& attribute : AttributesOf(domain))
    for (const XmlNode& child : attribute.children())
      if (child.name() == QLatin1String("DependsOn") && child.text() == key) {
        found.push_back(attribute);
        break;
      }
  return found;
}

void ReducePIdLists(const lwb::XmlDocument& doc) {
  for (const XmlNode& domain : Domains(doc))
    for (const XmlNode& attribute : AttributesOf(domain))
      for (XmlNode val : attribute.selectNodes(QStringLiteral("Choices/Val[@PId]"))) {
        const QString pid = val.attribute(QStringLiteral("PId"));
        // "3,7,12" becomes "12". A PId without a comma stays as it is, so a second run changes
        // nothing.
        if (pid.contains(QLatin1Char(',')))
          val.setAttribute(QStringLiteral("PId"), pid.mid(pid.lastIndexOf(QLatin1Char(',')) + 1));
      }
}

void WriteValueNode(lwb::XmlDocument& doc, XmlNode attribute, const QString& name,
                    const QString& text, bool append) {
  // Without append only the first child of that name is rewritten; later ones keep their text.
  XmlNode target = append ? XmlNode() : Child(attribute, name);
  if (target.isNull()) target = attribute.appendChild(doc.createElement(name));
  target.setText(text);
}

}  // namespace qzv
