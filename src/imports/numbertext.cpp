/*
 * Turns number texts into scaled 64-bit integers, bounded whole numbers or doubles. One parser
 * splits the text into sign, whole digits and fraction, and the conversions build on it, giving no
 * value for text outside its syntax. The integer way works on the digits themselves, so no double
 * rounding enters.
 */
#include "imports/numbertext.h"

#include <limits>

namespace lwb {

namespace {

// The views point into the caller's text, which must outlive them.
struct Parsed {
  bool negative = false;
  QStringView whole;      // digits before the point
  QStringView fraction;   // digits after it
};

std::optional<Parsed> parse(QStringView text) {
  qsizetype from = 0, to = text.size();
  while (from < to && text[from] == u' ') ++from;
  while (to > from && text[to - 1] == u' ') --to;
  Parsed p;
  if (from < to && (text[from] == u'+' || text[from] == u'-')) {
    p.negative = text[from] == u'-';
    ++from;
  }
  // QChar::isDigit also accepts digits of other scripts, hence the limit to ASCII.
  qsizetype i = from;
  while (i < to && text[i].isDigit() && text[i].unicode() < 0x80) ++i;
  p.whole = text.mid(from, i - from);
  if (i < to && text[i] == u'.') {
    const qsizetype start = ++i;
    while (i < to && text[i].isDigit() && text[i].unicode() < 0x80) ++i;
    p.fraction = text.mid(start, i - start);
  }
  // "7." and ".5" pass; a lone "." or a sign without digits does not.
  if (i != to || (p.whole.isEmpty() && p.fraction.isEmpty())) return std::nullopt;
  return p;
}

}  // namespace

std::optional<qint64> ScaledNumberOf(QStringView text, int decimals) {
  const auto p = parse(text);
  if (!p) return std::nullopt;
  // A magnitude past 2^63 never fits; __int128 holds every value on the way there.
  constexpr __int128 kLimit = static_cast<__int128>(std::numeric_limits<qint64>::max()) + 1;
  __int128 value = 0;
  // Stopping at the first value past the limit keeps the 128-bit product from overflowing, however
  // long the text.
  auto push = [&](QChar digit) {
    value = value * 10 + (digit.unicode() - u'0');
    return value <= kLimit;
  };
  for (const QChar c : p->whole)
    if (!push(c)) return std::nullopt;
  for (int d = 0; d < decimals; ++d)
    if (!push(d < p->fraction.size() ? p->fraction[d] : QChar(u'0'))) return std::nullopt;
  // Round on the digits left over: above one half up, exactly one half to even.
  const QStringView rest = p->fraction.size() > decimals ? p->fraction.mid(decimals) : QStringView();
  if (!rest.isEmpty()) {
    const int first = rest[0].unicode() - u'0';
    bool beyondHalf = false;
    for (qsizetype k = 1; k < rest.size(); ++k) beyondHalf = beyondHalf || rest[k] != u'0';
    // With 0 decimals "2.5" gives 2, "3.5" gives 4 and "2.51" gives 3.
    if (first > 5 || (first == 5 && (beyondHalf || value % 2 != 0))) ++value;
  }
  if (p->negative) value = -value;
  // Checked after the sign, because 2^63 fits only as a negative number.
  if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
    return std::nullopt;
  return static_cast<qint64>(value);
}

std::optional<qint64> WholeNumberOf(QStringView text, qint64 min, qint64 max) {
  const auto value = ScaledNumberOf(text, 0);
  if (!value || *value < min || *value > max) return std::nullopt;
  return value;
}

std::optional<double> NumberOf(QStringView text) {
  const auto p = parse(text);
  if (!p) return std::nullopt;
  QString plain = p->negative ? QStringLiteral("-") : QString();
  plain += p->whole.isEmpty() ? QStringLiteral("0") : p->whole.toString();
  if (!p->fraction.isEmpty()) plain += u'.' + p->fraction.toString();
  bool ok = false;
  const double value = plain.toDouble(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace lwb
