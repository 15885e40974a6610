#pragma once
// Whether a text the seller typed passes as a web address.  The text is judged whole, by
// the parts its dots cut it into: a scheme, path, port or query is not taken apart.
#include <QString>

namespace htmlqzv {

// True for a dotted numeric address (four parts that are numbers as the seller types them,
// lwb::ReadRuleNumber, each valued by the number it begins with, lwb::LeadingNumber; the
// first at most 239, the others at most 255, no lower bound)
// or for a text whose last dot-separated part, in any letter case, is a known top-level
// domain.  A text without a dot is no address.
bool IsValidUrl(const QString& text);

}  // namespace htmlqzv
