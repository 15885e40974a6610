#include "controls/htmlqzv/logic/numbers.h"

#include <cmath>
#include <limits>

namespace htmlqzv {

namespace {

std::optional<double> finite(double value, bool ok) {
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> LocaleNumber(const QString& text, const QLocale& locale) {
  bool ok = false;
  const double value = locale.toDouble(text.trimmed(), &ok);
  return finite(value, ok);
}

std::optional<double> PlainNumber(const QString& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  return finite(value, ok);
}

std::optional<qint16> WholeNumber(double value) {
  const double rounded = std::nearbyint(value);   // the default rounding: half to even
  if (!(rounded >= std::numeric_limits<qint16>::min() &&
        rounded <= std::numeric_limits<qint16>::max()))
    return std::nullopt;
  return static_cast<qint16>(rounded);
}

double LeadingNumber(const QString& text) {
  QString kept;   // the number's characters, blanks left out
  int i = 0;
  const int n = text.size();
  auto skipBlanks = [&] {
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
  };
  auto digits = [&] {
    bool any = false;
    for (skipBlanks(); i < n && text[i].isDigit() && text[i].unicode() < 128; skipBlanks()) {
      kept += text[i++];
      any = true;
    }
    return any;
  };
  skipBlanks();
  if (i < n && (text[i] == u'+' || text[i] == u'-')) kept += text[i++];
  bool any = digits();
  if (i < n && text[i] == u'.') {
    kept += text[i++];
    any = digits() || any;
  }
  if (!any) return 0;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    const QString mantissa = kept;
    ++i;
    kept += u'e';
    skipBlanks();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) kept += text[i++];
    if (!digits()) kept = mantissa;
  }
  const double value = QLocale::c().toDouble(kept);
  return std::isfinite(value) ? value : 0;
}

}  // namespace htmlqzv
