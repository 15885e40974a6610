#pragma once
// The marketplace's validation rules of item specifics, applied to one entry of the page.
//
// The rules of an attribute stand in the definitions below the characteristics list of
// its set, in one of two lists ("Initial", "Conditional"):
//   <Attribute id="N"><Label>…</Label>
//     <ValidationRules><Rule><Name>…</Name><Min>…</Min>…</Rule>…</ValidationRules>
//   </Attribute>
// Rules are tried in document order; the first one broken shows its message and ends the
// check.  Typed values are read as every number the seller types (lwb::ReadRuleNumber:
// by the seller's locale, a sign, any decimals and an exponent taken); the bounds of a rule are
// numbers with a "." and are shown in messages as they are written.  A rule whose bound
// is missing or no number does not apply.
#include <QString>

#include "platform/xml.h"

class QWidget;

namespace htmlqzv {

// An id from the page that may enter an XPath query: digits with an optional minus.
bool IsNumericId(const QString& id);

// Checks one entry of attributeId against the rules of the list listName below
// characteristicsList.  selectedCount -1: value is one value and the single-value rules
// apply; 0 or more: the number of options selected in a list, and only the count rules
// apply.  A broken rule shows its message (OK only, no icon, titled "Error with '<label>'
// field.") and gives true.  A value that is no web address under a URL rule only warns:
// its message shows and the check goes on.  No list, no such attribute or an id that is
// no number: nothing is checked.
bool ApplyValidationRules(const QString& listName, const QString& value,
                          const lwb::XmlNode& characteristicsList, const QString& attributeId,
                          int selectedCount, QWidget* parent);

}  // namespace htmlqzv
