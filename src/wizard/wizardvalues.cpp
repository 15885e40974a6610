#include "wizard/wizardvalues.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "core/helpers.h"
#include "platform/settings.h"

namespace lwb {

namespace {

std::optional<double> readNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  bool ok = false;
  double value = QLocale::c().toDouble(trimmed, &ok);
  // A stored amount may have been written with the user's decimal separator.
  if (!ok) value = QLocale().toDouble(trimmed, &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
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
  const std::optional<double> value = readNumber(text);
  if (!value || std::abs(*value) > 2147483647.0) throw TypeMismatch();
  return static_cast<int>(std::nearbyint(*value));
}

double ReadCode(const QString& text) { return SettingToNumber(text, 0); }

QString FormatMoney00(const QString& text) {
  const std::optional<double> value = readNumber(text);
  if (!value) return text;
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
  return sign + QString::number(cents / 100) + u'.' +
         QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString EscapeQuotes(const QString& text) {
  return ReplaceAll(text, QStringLiteral("\""), QStringLiteral("\"\""));
}

bool KeyAccepted(KeyFilter filter, const QString& boxText, QChar key) {
  if (!key.isPrint() || (key >= u'0' && key <= u'9')) return true;
  if (key != u'.') return false;
  switch (filter) {
    case KeyFilter::Digits: return false;
    case KeyFilter::DigitsAndPoints: return true;
    case KeyFilter::Money: return !boxText.contains(u'.');
  }
  return false;
}

bool IsPlainAmount(const QString& text) {
  static const QRegularExpression amount(QStringLiteral("^(?=\\.?[0-9])[0-9]*(\\.[0-9]{0,2}0*)?$"));
  return amount.match(text.trimmed()).hasMatch();
}

std::optional<std::pair<QString, QString>> SplitProxyServer(const QString& server) {
  const qsizetype colon = server.indexOf(u':');
  if (colon < 0) return std::nullopt;
  return std::pair{server.left(colon), server.mid(colon + 1)};
}

}  // namespace lwb
