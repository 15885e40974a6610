/*
 * Reads numbers from marketplace text independently of the user's locale, giving an empty optional
 * when the trimmed text as a whole is no number.
 */
#include "specifics/common.h"

#include <cmath>

#include "core/helpers.h"
#include "core/state.h"
#include "platform/db.h"

namespace lwb::specifics {

std::optional<double> NumberOf(const QString& text) {
  bool ok = false;
  const double n = TrimBlanks(text).toDouble(&ok);
  if (!ok || !std::isfinite(n)) return std::nullopt;
  return n;
}

std::optional<qint64> WholeNumberOf(const QString& text) {
  bool ok = false;
  const qint64 n = TrimBlanks(text).toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

}  // namespace lwb::specifics
