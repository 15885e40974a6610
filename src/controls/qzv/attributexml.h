#pragma once
// Reading the attribute-definition document: Kivo/Domains/Domain/Attributes/Attribute,
// each attribute with its Name, Type, DisplayStrategy, flags, Choices/Val (XML attributes
// Id and PId), ValidUnits/Val and stored Value, OtherValue and FunkyDate.
//
// Ids and keys that come from the document are compared here in code, never pasted into
// an XPath expression.  The comparisons keep the kinds the format gives them: a choice is
// found by its Id as a number ("07" is 7), a dependent attribute by the text of its PId.
#include <QString>
#include <optional>
#include <vector>

#include "core/numberreader.h"
#include "platform/xml.h"

namespace qzv {

using lwb::XmlNode;
using Nodes = std::vector<XmlNode>;

Nodes ToVector(const lwb::XmlNodeList& list);

// The first child element called name; null when there is none.
XmlNode Child(const XmlNode& node, const QString& name);
// The text of that child; empty when there is none.
QString ChildText(const XmlNode& node, const QString& name);
bool HasChild(const XmlNode& node, const QString& name);
// A child element called name whose whole text is "1" (Multi, Unlisted, ComputedAttribute).
bool FlagSet(const XmlNode& node, const QString& name);
// The Required child holds a number equal to 1.
bool RequiredMark(const XmlNode& attribute);
// Some choice carries a PId: the attribute depends on another one's choice.
bool HasDependentChoices(const XmlNode& attribute);
// The element carries at least one XML attribute.
bool HasXmlAttributes(const XmlNode& element);

// A text read as a number the way XPath does (blanks around, optional minus, digits
// with an optional point); NaN when it is not one.
double XPathNumber(const QString& text);
// A text as a whole number within [low, high], rounded half to even; none when it is not
// a number or out of range.
std::optional<int> WholeNumber(const QString& text, int low, int high);
// The Id of a choice as an item's data: 0 when the choice has no usable Id.
int ChoiceIdOf(const XmlNode& val);

// The domains of the document and the attributes of a domain, in document order.
Nodes Domains(const lwb::XmlDocument& doc);
Nodes AttributesOf(const XmlNode& domain);
// The first domain's Key is C_BOOKS (any case): dates are typed as digits.
bool IsBookDocument(const lwb::XmlDocument& doc);

// How a box of the attribute reads what the seller types into it: a numeric attribute's
// (Type "N") as a number, a book document's date as a whole number (its year); nullptr
// for a box of free text.
using NumberReader = lwb::NumberRead (*)(const QString& text);
NumberReader NumberReaderOf(const XmlNode& attribute, const lwb::XmlDocument& doc);
// The first choice of the attribute whose Id equals id as a number; null when none.
XmlNode ChoiceById(const XmlNode& attribute, double id);
// The choices of the attribute whose PId equals the number parentId (text); in order.
Nodes ChoicesUnder(const XmlNode& attribute, const QString& parentId);
// The attributes of the domain with a choice whose PId text is the decimal id.
Nodes AttributesUnderChoice(const XmlNode& domain, int id);
// The attributes of the domain whose DependsOn is key, in order.
Nodes AttributesDependingOn(const XmlNode& domain, const QString& key);

// Keeps only the id after the last comma of every PId that lists several.
void ReducePIdLists(const lwb::XmlDocument& doc);

// Sets the first child element called name to text, or appends a new one (always a new
// one when append is true).
void WriteValueNode(lwb::XmlDocument& doc, XmlNode attribute, const QString& name,
                    const QString& text, bool append);

}  // namespace qzv
