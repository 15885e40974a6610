#include "core/money.h"

#include <QLocale>
#include <cmath>
#include <optional>

#include "core/state.h"

namespace lwb {

namespace {

std::optional<double> readAmount(const QString& amount) {
  bool ok = false;
  const double value = QLocale().toDouble(amount.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

int decimals() { return State().WholeCurrencyUnits ? 0 : 2; }

}  // namespace

QString FormatMoney(const QString& amount) {
  const std::optional<double> value = readAmount(amount);
  if (!value) return amount;
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(*value, 'f', decimals());
}

QString FormatMoneyForApi(const QString& amount) {
  const std::optional<double> value = readAmount(amount);
  if (!value) return amount;
  return QString::number(*value, 'f', decimals());
}

QString LocaleDateFormat() {
  const QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
  return pattern.isEmpty() ? QStringLiteral("MM/DD/YYYY") : pattern;
}

}  // namespace lwb
