#include "controls/htmlqzv/logic/urlcheck.h"

#include <QStringList>
#include <algorithm>
#include <optional>

#include "core/numberreader.h"
#include "platform/topleveldomains.h"

namespace htmlqzv {

bool IsValidUrl(const QString& text) {
  if (!text.contains(u'.')) return false;
  const QStringList parts = text.split(u'.');   // empty parts count
  if (parts.size() == 4) {
    std::optional<double> numbers[4];
    for (int i = 0; i < 4; ++i) numbers[i] = lwb::ReadSignedNumber(parts[i], lwb::kAnyDecimals).value;
    if (std::all_of(std::begin(numbers), std::end(numbers), [](const auto& n) { return n.has_value(); }))
      return *numbers[0] <= 239 && *numbers[1] <= 255 && *numbers[2] <= 255 && *numbers[3] <= 255;
  }
  return lwb::IsKnownTopLevelDomain(parts.last().toUpper());
}

}  // namespace htmlqzv
