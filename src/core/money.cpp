#include "core/money.h"

#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <cmath>
#include <optional>

#include "core/state.h"
#include "platform/db.h"

namespace lwb {

namespace {

int decimals() { return State().WholeCurrencyUnits ? 0 : 2; }

// Signs better known than the Currencies table's text, by CurrencyID.
QString knownSign(int currencyId) {
  switch (currencyId) {
    case 1: return QStringLiteral("$");
    case 3: return QStringLiteral("\u00A3");
    case 6: return QStringLiteral("\u00A5");
    case 7: return QStringLiteral("\u20AC");
    default: return {};
  }
}

// The labels that show the currency's sign, each with its own text ("$" where the sign
// goes) in a property.
constexpr char kSignText[] = "CurrencySignText";

QList<QPointer<QLabel>>& signLabels() {
  static QList<QPointer<QLabel>> labels;
  return labels;
}

void showSign(QLabel* label) {
  const QString text = label->property(kSignText).toString();
  const SharedState& s = State();
  label->setText(s.CurrentCurrencyId.isEmpty() ? text : QString(text).replace(u'$', s.CurrencySymbol));
}

QString currencySign(const QString& currencyId, Database* currencies) {
  bool ok = false;
  const int id = currencyId.trimmed().toInt(&ok);
  if (!ok) return {};
  if (const QString sign = knownSign(id); !sign.isEmpty() || !currencies) return sign;
  try {
    return currencies->scalar(QStringLiteral("SELECT CurrencySymbol FROM Currencies WHERE CurrencyID = ?"), {id})
        .toString();
  } catch (const DbError&) {
    return {};   // no Currencies table to ask: the amounts go without a sign
  }
}

}  // namespace

void UseCurrency(const QString& currencyId) { UseCurrency(currencyId, State().AppDatabase.get()); }

void UseCurrency(const QString& currencyId, Database* currencies) {
  SharedState& s = State();
  s.CurrentCurrencyId = currencyId;
  s.CurrencySymbol = currencySign(currencyId, currencies);
  QList<QPointer<QLabel>>& labels = signLabels();
  labels.removeIf([](const QPointer<QLabel>& label) { return label.isNull(); });
  for (QLabel* label : std::as_const(labels)) showSign(label);
}

std::optional<QString> CurrencyForSite(int site) {
  switch (site) {
    case 0: return QStringLiteral("1");
    case 3: return QStringLiteral("3");
    case 15: return QStringLiteral("5");
    default: return std::nullopt;
  }
}

void FollowCurrencySign(QLabel* label) {
  label->setProperty(kSignText, label->text());
  signLabels().append(label);
  showSign(label);
}

std::optional<double> ReadMoney(const QString& amount) {
  const QLocale locale;
  QString text = amount.trimmed();
  if (const QString group = locale.groupSeparator(); group.size() == 1 && group[0].isSpace())
    for (QChar& c : text)
      if (c.isSpace()) c = group[0];
  bool ok = false;
  const double value = locale.toDouble(text, &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> ReadStoredMoney(const QString& amount) {
  QLocale stored = QLocale::c();
  stored.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = stored.toDouble(amount.trimmed(), &ok);
  if (ok && std::isfinite(value)) return value;
  return ReadMoney(amount);
}

QString StoredMoneyShown(const QString& amount) {
  const std::optional<double> value = ReadStoredMoney(amount);
  return value ? MoneyText(*value) : amount;
}

bool IsDecimalSeparator(QChar c) { return c == u'.' || QLocale().decimalPoint() == c; }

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
  return PlainMoneyText(*value);
}

QString PlainMoneyText(double amount) { return QString::number(amount, 'f', decimals()); }

QString LocaleDateFormat() {
  const QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
  return pattern.isEmpty() ? QStringLiteral("MM/DD/YYYY") : pattern;
}

}  // namespace lwb
