#pragma once
// A listing's item specifics in their two forms.  The stored form is a SelectedAttributes
// document per category (Items.XMLBlob, XMLBlob2), as the entry page writes it and as a
// fetched listing gives it; the request form, which the listing requests carry, is kept
// beside it (AddItemXMLBlob, AddItemXMLBlob2):
//   <AttributeSet id="S"><Attribute id="A"><ValueList><Value id="V"/></ValueList></Attribute>
//   ... <Value><ValueLiteral><![CDATA[text]]></ValueLiteral></Value> ...</AttributeSet>
#include <QString>
#include <optional>

namespace lwb {

class Recordset;
class XmlDocument;

// The request form of a SelectedAttributes document.  Each Attribute element of it, in
// order, becomes
//   - a literal of its Name text (an entered text, or a chosen value with its own text;
//     the value's id is kept when it has one),
//   - a date: a Month element joins the Year and Day elements of its id (the last of
//     each) into one literal year+month+day, and those year and day elements add nothing,
//     wherever they stand; a part without its partners is a literal of its own,
//   - otherwise a chosen value, added first to the value list of an Attribute of the same
//     id when there is one.
// Nothing (with the reason) when the document lacks a piece: the AttributeSet or its id,
// an Attribute's id or its Value, a chosen Value's id, or a date part's id is no whole
// number.
std::optional<QString> BuildAttributeSetXml(const XmlDocument& selectedAttributes, QString* error = nullptr);

// Converts the row the recordset stands on: XMLBlob into AddItemXMLBlob (which 1) or
// XMLBlob2 into AddItemXMLBlob2 (which 2); the recordset holds both fields and stays on
// the row.  False, writing nothing, when the stored text is not XML or cannot be
// converted (with the reason) or which is neither 1 nor 2.  Throws DbError when the row
// cannot be written.
bool ConvertItemSpecifics(Recordset& row, int which, QString* error = nullptr);

// Empties item specifics of the earliest format (an XMLBlob beginning "<Doma"), then
// converts every category whose stored form has content and whose request form is empty,
// in one transaction.  A listing that cannot be converted keeps its texts and is logged;
// the pass goes on.  Throws DbError when the table cannot be read or written.
void ConvertAllItemSpecifics(bool unused);

// The SelectedAttributes text of a fetched listing's attribute set (a document
// <Kivo><Attributes><AttributeSet id="S"><Attribute id="A"><ValueList><Value id="V">
// [<ValueLiteral>text</ValueLiteral>]...).  Only the first value of each attribute is
// carried over.  Whether an attribute is a date, and of which layout ("y" or "m_d_y"), is
// read in the stored definitions (Domains, GetAttributesCSMaster); an attribute they
// lack, or a date of another layout, is carried as an ordinary attribute, and one
// without a value is left out.  An attribute whose id is no whole number is left out and
// logged.  The empty text (with the reason) when no definitions are stored, a text is
// not XML, or the attribute set or its whole-number id is missing.
QString SelectedAttributesFromItem(const QString& answerXml, QString* error = nullptr);

}  // namespace lwb
