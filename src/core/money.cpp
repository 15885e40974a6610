#include "core/money.h"

#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <algorithm>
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

namespace {

// The most digits a stored number (a double) keeps exactly, the cents included.
constexpr int kExactDigits = 15;

// The locale's separators as a typed amount uses them.
struct AmountSeparators {
  QChar decimal;
  QString group;   // one character, or empty for a locale without one
  bool blankGroups;
  bool isGroup(QChar c) const { return blankGroups ? c.isSpace() : group.size() == 1 && c == group[0]; }
};

AmountSeparators separators(const QLocale& locale) {
  const QString decimal = locale.decimalPoint();
  QString group = locale.groupSeparator();
  if (group.size() != 1 || group == decimal) group.clear();
  return {decimal.size() == 1 ? decimal[0] : QChar(u'.'), group, group.size() == 1 && group[0].isSpace()};
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The example every refusal of a text that is no amount shows: the locale's own form.
QString amountExample() { return QLocale().toString(1234.56, 'f', 2); }

}  // namespace

QString TypedAmount::refusal(const QString& box) const { return box + QStringLiteral(": ") + why; }

TypedAmount ReadTypedAmount(const QString& typed) {
  const QLocale locale;
  const AmountSeparators sep = separators(locale);
  const QString text = typed.trimmed();
  const QString quoted = u'"' + text + u'"';
  const auto refuse = [](const QString& why) { return TypedAmount{std::nullopt, why}; };
  const auto noAmount = [&] {
    return refuse(QStringLiteral("%1 is not an amount.  Amounts are written like %2.").arg(quoted, amountExample()));
  };

  qsizetype i = 0;
  const qsizetype n = text.size();
  bool negative = false;
  if (i < n && (text[i] == u'-' || locale.negativeSign() == QString(text[i]))) {
    negative = true;
    ++i;
  }
  // The whole number: digits, in groups of three after the first where separators part them.
  QString whole;
  int run = 0;          // digits since the last group separator
  bool grouped = false;
  for (; i < n && text[i] != sep.decimal; ++i) {
    const QChar c = text[i];
    if (isAsciiDigit(c)) {
      whole += c;
      ++run;
    } else if (sep.isGroup(c)) {
      if (run == 0 || (grouped ? run != 3 : run > 3)) return noAmount();
      grouped = true;
      run = 0;
    } else {
      return noAmount();
    }
  }
  if (grouped && run != 3) return noAmount();
  QString fraction;
  if (i < n) {
    for (++i; i < n; ++i) {
      if (!isAsciiDigit(text[i])) return noAmount();
      fraction += text[i];
    }
  }
  if (whole.isEmpty() && fraction.isEmpty()) return noAmount();

  const int kept = decimals();
  if (fraction.size() > kept) {
    if (std::any_of(fraction.cbegin() + kept, fraction.cend(), [](QChar c) { return c != u'0'; }))
      return refuse(QStringLiteral("%1 has more than %2 decimals.").arg(quoted, QString::number(kept)));
    fraction.truncate(kept);
  }
  while (whole.size() > 1 && whole[0] == u'0') whole.remove(0, 1);
  if (whole.size() + kept > kExactDigits)
    return refuse(QStringLiteral("%1 is larger than the program keeps exactly (%2 at most).")
                      .arg(quoted, MoneyText(std::pow(10.0, kExactDigits - kept) - std::pow(10.0, -kept))));
  const double value = QString(whole.isEmpty() ? QStringLiteral("0") : whole).append(u'.').append(fraction).toDouble();
  if (negative && value != 0)
    return refuse(quoted + QStringLiteral(" is a negative amount, which the marketplace does not take."));
  return {value + 0.0, {}};   // + 0.0: "-0" is 0
}

QString StoredAmountText(const QString& typed) {
  const std::optional<double> amount = ReadTypedAmount(typed).value;
  return amount ? PlainMoneyText(*amount) : typed;
}

bool AmountKeyAccepted(const QString& boxText, QChar key) {
  const AmountSeparators sep = separators(QLocale());
  if (isAsciiDigit(key) || sep.isGroup(key)) return true;
  return key == sep.decimal && !boxText.contains(sep.decimal);
}

std::optional<double> ReadStoredAmount(const QString& stored) {
  bool ok = false;
  QLocale form = QLocale::c();
  form.setNumberOptions(QLocale::RejectGroupSeparator);
  QString text = stored.trimmed();
  double value = form.toDouble(text, &ok);
  if (!ok) {
    // Older settings files hold the locale's text; where it groups digits with a blank,
    // any blank among them is its separator.
    const QLocale locale;
    if (const AmountSeparators sep = separators(locale); sep.blankGroups)
      for (QChar& c : text)
        if (c.isSpace()) c = sep.group[0];
    value = locale.toDouble(text, &ok);
  }
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString StoredMoneyShown(const QString& amount) {
  const std::optional<double> value = ReadStoredAmount(amount);
  return value ? MoneyText(*value) : amount;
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

QString PlainMoneyText(double amount) { return QString::number(amount, 'f', decimals()); }

QString LocaleDateFormat() {
  const QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
  return pattern.isEmpty() ? QStringLiteral("MM/DD/YYYY") : pattern;
}

}  // namespace lwb
