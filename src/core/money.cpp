#include "core/money.h"

#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QStringList>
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

// The signs with which the locale writes an amount, as a typed amount uses them.  Format
// marks (the direction marks of a right-to-left locale's minus sign) are left out, as the
// reader leaves them out of the text.
struct AmountSigns {
  QStringList digits;   // the locale's own digits 0 to 9 (ASCII digits read everywhere)
  QString decimal;
  QString group;        // empty for a locale without one, or that groups with a blank
  bool blankGroups = false;
  // Where the locale writes a decimal comma and groups digits with a blank, the point has
  // no other meaning, and numeric keypads type it: it separates the decimals too.
  bool pointDecimal = false;
  QString minus;
};

QString withoutFormatMarks(QString text) {
  text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
  return text;
}

AmountSigns amountSigns(const QLocale& locale) {
  AmountSigns signs;
  for (int d = 0; d < 10; ++d) signs.digits.append(locale.toString(d));
  signs.decimal = withoutFormatMarks(locale.decimalPoint());
  signs.group = withoutFormatMarks(locale.groupSeparator());
  signs.blankGroups = signs.group.size() == 1 && signs.group[0].isSpace();
  if (signs.blankGroups || signs.group == signs.decimal) signs.group.clear();
  signs.pointDecimal = signs.decimal == u"," && signs.blankGroups;
  signs.minus = withoutFormatMarks(locale.negativeSign());
  return signs;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The typed text in one form whatever the locale: ASCII digits, "." for the decimal
// separator, "," for a group separator, "-" for a leading minus sign.  Nothing when it
// holds a character of none of these kinds.
std::optional<QString> plainAmountText(const QString& text, const AmountSigns& signs) {
  QString plain;
  for (qsizetype i = 0; i < text.size();) {
    const QStringView rest = QStringView(text).mid(i);
    const auto at = [&rest](const QString& sign) { return !sign.isEmpty() && rest.startsWith(sign); };
    const QChar c = text[i];
    qsizetype length = 1;
    if (isAsciiDigit(c)) {
      plain += c;
    } else if (const auto digit = std::find_if(signs.digits.cbegin(), signs.digits.cend(), at);
               digit != signs.digits.cend()) {
      plain += QChar(char16_t(u'0' + (digit - signs.digits.cbegin())));
      length = digit->size();
    } else if (at(signs.decimal) || (signs.pointDecimal && c == u'.')) {
      plain += u'.';
      length = c == u'.' ? 1 : signs.decimal.size();
    } else if (signs.blankGroups ? c.isSpace() : at(signs.group)) {
      plain += u',';
      length = signs.blankGroups ? 1 : signs.group.size();
    } else if (i == 0 && (c == u'-' || c == QChar(0x2212) || at(signs.minus))) {
      plain += u'-';
      length = c == u'-' || c == QChar(0x2212) ? 1 : signs.minus.size();
    } else {
      return std::nullopt;
    }
    i += length;
  }
  return plain;
}

// A whole number as the locale writes it, in the one form of plainAmountText: "12,34,567"
// in en_IN, "1234,567" where the locale leaves the first group of a large number whole.
QString localeGrouping(const QString& digits, const QLocale& locale, const AmountSigns& signs) {
  bool ok = false;
  const qulonglong number = digits.toULongLong(&ok);
  return ok ? plainAmountText(locale.toString(number), signs).value_or(QString()) : QString();
}

// How one kind of typed number is read, and the words of its refusals.
struct NumberReading {
  int decimals;      // decimals kept (more are refused unless zeros)
  bool whole;        // no decimal separator at all
  bool groups;       // group separators taken
  QString noNumber;  // "%1 is not ...  ... are written like %2."
  QString example;   // the locale's own form of such a number
  QString negative;  // "%1 is a negative ..."
};

TypedAmount readTypedNumber(const QString& typed, const NumberReading& reading) {
  const QString text = withoutFormatMarks(typed).trimmed();
  const QString quoted = u'"' + text + u'"';
  const auto refuse = [](const QString& why) { return TypedAmount{std::nullopt, why}; };
  const auto noNumber = [&] { return refuse(reading.noNumber.arg(quoted, reading.example)); };
  const QLocale locale;
  const AmountSigns signs = amountSigns(locale);
  const std::optional<QString> plain = plainAmountText(text, signs);
  if (!plain) return noNumber();

  qsizetype i = 0;
  const qsizetype n = plain->size();
  const bool negative = n > 0 && plain->at(0) == u'-';
  if (negative) ++i;
  // The whole number: digits, which group separators may part.
  QString whole;
  QString written;      // the digits and the group separators
  bool threes = true;   // groups of three after a first of one to three digits
  int run = 0;          // digits since the last group separator
  bool grouped = false;
  for (; i < n && plain->at(i) != u'.'; ++i) {
    const QChar c = plain->at(i);
    written += c;
    if (c == u',') {
      threes = threes && run > 0 && (grouped ? run == 3 : run <= 3);
      grouped = true;
      run = 0;
    } else {
      whole += c;
      ++run;
    }
  }
  // Groups of three, or the locale's own grouping ("12,34,567" in en_IN).  A first group
  // that starts with a zero is no grouping: "0.500" is not five hundred.
  if (grouped && (!reading.groups || whole.startsWith(u'0') ||
                  (!(threes && run == 3) && written != localeGrouping(whole, locale, signs))))
    return noNumber();
  QString fraction;
  if (i < n) {
    if (reading.whole) return noNumber();
    for (++i; i < n; ++i) {
      if (!isAsciiDigit(plain->at(i))) return noNumber();
      fraction += plain->at(i);
    }
  }
  if (whole.isEmpty() && fraction.isEmpty()) return noNumber();

  const int kept = reading.decimals;
  if (fraction.size() > kept) {
    if (std::any_of(fraction.cbegin() + kept, fraction.cend(), [](QChar c) { return c != u'0'; }))
      return refuse(QStringLiteral("%1 has more than %2 decimals.").arg(quoted, QString::number(kept)));
    fraction.truncate(kept);
  }
  while (whole.size() > 1 && whole[0] == u'0') whole.remove(0, 1);
  if (whole.size() + kept > kExactDigits) {
    QLocale shown = locale;
    shown.setNumberOptions(shown.numberOptions() | QLocale::OmitGroupSeparator);
    return refuse(QStringLiteral("%1 is larger than the program keeps exactly (%2 at most).")
                      .arg(quoted, shown.toString(std::pow(10.0, kExactDigits - kept) - std::pow(10.0, -kept), 'f', kept)));
  }
  const double value = QString(whole.isEmpty() ? QStringLiteral("0") : whole).append(u'.').append(fraction).toDouble();
  if (negative && value != 0) return refuse(reading.negative.arg(quoted));
  return {value + 0.0, {}};   // + 0.0: "-0" is 0
}

// The most decimals a typed percentage keeps: sales tax rates such as 8.875 % exist.
constexpr int kPercentDecimals = 3;

}  // namespace

QString TypedAmount::refusal(const QString& box) const { return box + QStringLiteral(": ") + why; }

TypedAmount ReadTypedAmount(const QString& typed) {
  return readTypedNumber(typed, {decimals(), false, true,
                                 QStringLiteral("%1 is not an amount.  Amounts are written like %2."),
                                 QLocale().toString(1234.56, 'f', 2),
                                 QStringLiteral("%1 is a negative amount, which the marketplace does not take.")});
}

TypedAmount ReadTypedPercent(const QString& typed) {
  return readTypedNumber(typed, {kPercentDecimals, false, false,
                                 QStringLiteral("%1 is not a percentage.  Percentages are written like %2."),
                                 QLocale().toString(8.875, 'f', kPercentDecimals),
                                 QStringLiteral("%1 is a negative percentage.")});
}

QString StoredPercentText(const QString& typed) {
  const std::optional<double> percent = ReadTypedPercent(typed).value;
  if (!percent) return typed;
  QString text = QString::number(*percent, 'f', kPercentDecimals);
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
  return text;
}

QString StoredPercentShown(const QString& stored) {
  bool ok = false;
  QLocale form = QLocale::c();
  form.setNumberOptions(QLocale::RejectGroupSeparator);
  const QString text = stored.trimmed();
  const double percent = form.toDouble(text, &ok);
  if (!ok || !std::isfinite(percent)) return text;
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(percent, 'f', QLocale::FloatingPointShortest);
}

TypedAmount ReadTypedWholeNumber(const QString& typed) {
  return readTypedNumber(typed, {0, true, false,
                                 QStringLiteral("%1 is not a whole number.  Whole numbers are written like %2."),
                                 QLocale().toString(12), QStringLiteral("%1 is a negative number.")});
}

QString StoredWholeNumberText(const QString& typed) {
  const std::optional<double> number = ReadTypedWholeNumber(typed).value;
  return number ? QString::number(qint64(*number)) : typed;
}

QString StoredAmountText(const QString& typed) {
  const std::optional<double> amount = ReadTypedAmount(typed).value;
  return amount ? PlainMoneyText(*amount) : typed;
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
    if (amountSigns(locale).blankGroups)
      for (QChar& c : text)
        if (c.isSpace()) c = locale.groupSeparator()[0];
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
  return CurrencyText(amount, QLocale(), State().CurrencySymbol, State().WholeCurrencyUnits);
}

QString CurrencyText(double amount, const QLocale& locale, const QString& sign, bool wholeUnits) {
  const QString number = locale.toString(std::abs(amount), 'f', wholeUnits ? 0 : 2);
  return (amount < 0 ? QStringLiteral("-") : QString()) + CurrencyPrefix(sign) + number;
}

QString CurrencyPrefix(const QString& sign) {
  return !sign.isEmpty() && sign.back().isLetter() ? sign + u' ' : sign;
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
