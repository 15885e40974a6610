#include "controls/htmlqzv/logic/urlcheck.h"

#include <QStringList>

#include "controls/htmlqzv/logic/numbers.h"
#include "platform/topleveldomains.h"

namespace htmlqzv {

bool IsValidUrl(const QString& text, const QLocale& locale) {
  if (!text.contains(u'.')) return false;
  const QStringList parts = text.split(u'.');   // empty parts count
  bool numeric = parts.size() == 4;
  for (int i = 0; numeric && i < 4; ++i) numeric = LocaleNumber(parts[i], locale).has_value();
  if (numeric) {
    // Each part's value is its leading number: a group separator ends it.
    for (int i = 0; i < 4; ++i)
      if (LeadingNumber(parts[i]) > (i == 0 ? 239 : 255)) return false;
    return true;
  }
  return lwb::IsKnownTopLevelDomain(parts.last().toUpper());
}

}  // namespace htmlqzv
