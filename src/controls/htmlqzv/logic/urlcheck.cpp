#include "controls/htmlqzv/logic/urlcheck.h"

#include <QStringList>
#include <algorithm>

#include "core/numberreader.h"
#include "platform/topleveldomains.h"

namespace htmlqzv {

bool IsValidUrl(const QString& text) {
  if (!text.contains(u'.')) return false;
  const QStringList parts = text.split(u'.');   // empty parts count
  if (parts.size() == 4 &&
      std::all_of(parts.cbegin(), parts.cend(), [](const QString& part) { return lwb::ReadRuleNumber(part).value.has_value(); })) {
    // Each part's value is the number it begins with: a group separator ends it.
    for (int i = 0; i < 4; ++i)
      if (lwb::LeadingNumber(parts[i]) > (i == 0 ? 239 : 255)) return false;
    return true;
  }
  return lwb::IsKnownTopLevelDomain(parts.last().toUpper());
}

}  // namespace htmlqzv
