/*
 * Turns definition text into finite doubles and doubles into 16-bit integers, giving nullopt where
 * no such number exists.
 */
#include "controls/htmlqzv/logic/numbers.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace htmlqzv {

std::optional<double> PlainNumber(const QString& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<qint16> WholeNumber(double value) {
  const double rounded = std::nearbyint(value);   // the default rounding: half to even
  // Written as a negated conjunction so that NaN, which fails both comparisons, is refused before
  // the cast.
  if (!(rounded >= std::numeric_limits<qint16>::min() &&
        rounded <= std::numeric_limits<qint16>::max()))
    return std::nullopt;
  return static_cast<qint16>(rounded);
}

}  // namespace htmlqzv
