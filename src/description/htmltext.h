#pragma once
// Two small conversions of the description builder.
#include <QString>

namespace lwb {

// The text with "<", ">", the double quote and the apostrophe replaced by "&lt;",
// "&gt;", "&quot;" and "&#39;"; every other character, "&" included, as it stands.
QString HtmlEncodeEntities(const QString& text);

// The size number of an HTML font tag for a size in points: below 12, (size - 12) / 2 + 3
// rounded half to even (8 gives 1, 7 and 5 give 0, 3 gives -2); 12 gives 3, 13 gives 4,
// 14 to 17 give 5, 18 to 23 give 6, 24 and more give 7.
int ConvertAbsFontToRel(int fontSize);

}  // namespace lwb
