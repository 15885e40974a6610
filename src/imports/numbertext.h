#pragma once
// Numbers written as text in the imported files.  The one syntax accepted: blanks
// around the number, an optional sign, digits with an optional "." and fraction
// ("12", "-3", " +4.50 ", ".5", "7.").  Anything else (letters, a second sign or point,
// thousands separators, exponents, an empty text) is no number.  Fractions are rounded
// half to even where a whole number or a fixed number of decimals is asked for.
#include <QString>
#include <optional>

namespace lwb {

// The whole number the text rounds to, when it lies within min..max.
std::optional<qint64> WholeNumberOf(QStringView text, qint64 min, qint64 max);
// The number times 10^decimals, rounded, when it fits 64 bits.
std::optional<qint64> ScaledNumberOf(QStringView text, int decimals);
// The number as a double.
std::optional<double> NumberOf(QStringView text);

}  // namespace lwb
