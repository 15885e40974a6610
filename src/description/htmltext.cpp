/*
 * Escapes text for HTML and maps point sizes to font tag sizes; neither function keeps any state.
 */
#include "description/htmltext.h"

#include <cmath>

namespace lwb {

QString HtmlEncodeEntities(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 8);
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += QLatin1String("&gt;"); break;
      case u'"': out += QLatin1String("&quot;"); break;
      case u'\'': out += QLatin1String("&#39;"); break;
      default: out += c;
    }
  }
  return out;
}

int ConvertAbsFontToRel(int fontSize) {
  // Halves go to the even number: 9 gives 1.5 and so 2, and 11 gives 2.5 and so 2 as well.
  if (fontSize < 12) return int(std::rint((fontSize - 12) / 2.0 + 3));
  if (fontSize == 12) return 3;
  if (fontSize == 13) return 4;
  if (fontSize <= 17) return 5;
  if (fontSize <= 23) return 6;
  return 7;
}

}  // namespace lwb
