#include "core/money.h"

#include <QLocale>
#include <cmath>
#include <optional>

#include "core/state.h"

namespace lwb {

namespace {

int decimals() { return State().WholeCurrencyUnits ? 0 : 2; }

}  // namespace

std::optional<double> ReadMoney(const QString& amount) {
  bool ok = false;
  const double value = QLocale().toDouble(amount.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString CurrencyText(double amount) {
  const QString number = QLocale().toString(std::abs(amount), 'f', decimals());
  return (amount < 0 ? QStringLiteral("-") : QString()) + State().CurrencySymbol + number;
}

QString MoneyText(double amount) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(amount, 'f', decimals());
}

QString FormatMoney(const QString& amount) {
  const std::optional<double> value = ReadMoney(amount);
  if (!value) return amount;
  return MoneyText(*value);
}

QString FormatMoneyForApi(const QString& amount) {
  const std::optional<double> value = ReadMoney(amount);
  if (!value) return amount;
  return QString::number(*value, 'f', decimals());
}

QString LocaleDateFormat() {
  const QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
  return pattern.isEmpty() ? QStringLiteral("MM/DD/YYYY") : pattern;
}

}  // namespace lwb
