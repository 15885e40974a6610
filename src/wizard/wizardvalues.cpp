#include "wizard/wizardvalues.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/helpers.h"
#include "core/money.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// The amount with two decimals and a decimal point; nothing for a text that is no number.
std::optional<QString> money00(const QString& text) {
  const std::optional<double> value = ReadStoredMoney(text);
  if (!value) return std::nullopt;
  // Twelve written decimals carry the amount as typed (2.675 is stored a little below
  // 2.675); the rounding then works on those decimals.
  const QString exact = QString::number(std::abs(*value), 'f', 12);
  const qsizetype point = exact.indexOf(u'.');
  bool ok = false;
  qint64 cents = exact.left(point).toLongLong(&ok);
  if (!ok || cents > 1'000'000'000'000LL) return QString::number(*value, 'f', 2);
  cents = cents * 100 + exact.mid(point + 1, 2).toInt();
  if (exact[point + 3] >= u'5') ++cents;
  const QString sign = *value < 0 && cents != 0 ? QStringLiteral("-") : QString();
  return sign + QString::number(cents / 100) + u'.' + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

WizardError TypeMismatch() { return {13, QStringLiteral("Type mismatch")}; }

bool ReadBoolean(const QString& text) {
  // SettingToBool falls back to its default only for a text that is no Boolean.
  const bool value = SettingToBool(text, true);
  if (value != SettingToBool(text, false)) throw TypeMismatch();
  return value;
}

int ReadWholeNumber(const QString& text) {
  // Stored numbers read in either form, as stored amounts do.
  const std::optional<double> value = ReadStoredMoney(text);
  if (!value || std::abs(*value) > 2147483647.0) throw TypeMismatch();
  return static_cast<int>(std::nearbyint(*value));
}

double ReadCode(const QString& text) { return SettingToNumber(text, 0); }

QString FormatMoney00(const QString& text) { return money00(text).value_or(text); }

QString ShownMoney00(const QString& text) {
  const std::optional<QString> amount = money00(text);
  return amount ? QString(*amount).replace(u'.', QLocale().decimalPoint()) : text;
}

QString EscapeQuotes(const QString& text) {
  return ReplaceAll(text, QStringLiteral("\""), QStringLiteral("\"\""));
}

bool KeyAccepted(KeyFilter filter, const QString& boxText, QChar key) {
  if (!key.isPrint() || (key >= u'0' && key <= u'9')) return true;
  switch (filter) {
    case KeyFilter::Digits: return false;
    case KeyFilter::DigitsAndPoints: return key == u'.';
    case KeyFilter::Decimal: return key == u'.' && !boxText.contains(u'.');
    case KeyFilter::Money: return IsDecimalSeparator(key) && std::none_of(boxText.cbegin(), boxText.cend(), IsDecimalSeparator);
  }
  return false;
}

bool IsPlainAmount(const QString& text) {
  static const QRegularExpression amount(QStringLiteral("^(?=\\.?[0-9])[0-9]*(\\.[0-9]{0,2}0*)?$"));
  // The locale's decimal separator counts as the point (only "." and it are typed).
  return amount.match(text.trimmed().replace(QLocale().decimalPoint(), QStringLiteral("."))).hasMatch();
}

std::optional<std::pair<QString, QString>> SplitProxyServer(const QString& server) {
  const qsizetype colon = server.indexOf(u':');
  if (colon < 0) return std::nullopt;
  return std::pair{server.left(colon), server.mid(colon + 1)};
}

}  // namespace lwb
