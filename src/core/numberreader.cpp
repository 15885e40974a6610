#include "core/numberreader.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace lwb {

namespace {

// The most digits a stored number (a double) keeps exactly, the decimals included.
constexpr int kExactDigits = 15;
// The most decimals a typed percentage keeps: sales tax rates such as 8.875 % exist.
constexpr int kPercentDecimals = 3;
// The most decimals of another typed measure (acres).
constexpr int kMeasureDecimals = 3;

// The signs with which the locale writes a number, as a typed number uses them.  Format
// marks (the direction marks of a right-to-left locale's minus sign) are left out, as the
// reader leaves them out of the text.
struct NumberSigns {
  QStringList digits;   // the locale's own digits 0 to 9 (ASCII digits read everywhere)
  QString decimal;
  QString group;        // empty for a locale without one, or that groups with a blank
  bool blankGroups = false;
  // The apostrophe a keyboard types, where the locale groups with the typographic one
  // (de_CH's U+2019), as a plain space stands for a narrow no-break one.
  bool apostropheGroups = false;
  // The point where it is not the locale's decimal separator and the locale gives it no
  // other meaning: it separates the decimals too (numeric keypads and Latin keyboards type
  // it), unless exactly three digits follow it.
  bool pointDecimal = false;
  QString minus;
  // The characters of the locale's decimal point, group separator and minus sign as the
  // locale writes them (format marks too), which a number box takes as keys.
  QString keys;
};

QString withoutFormatMarks(QString text) {
  text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
  return text;
}

NumberSigns signsOf(const QLocale& locale) {
  NumberSigns signs;
  for (int d = 0; d < 10; ++d) signs.digits.append(locale.toString(d));
  signs.decimal = withoutFormatMarks(locale.decimalPoint());
  signs.group = withoutFormatMarks(locale.groupSeparator());
  signs.blankGroups = signs.group.size() == 1 && signs.group[0].isSpace();
  if (signs.blankGroups || signs.group == signs.decimal) signs.group.clear();
  signs.apostropheGroups = signs.group == QStringView(u"\u2019");
  signs.pointDecimal = signs.decimal != u"." && signs.group != u".";
  signs.minus = withoutFormatMarks(locale.negativeSign());
  signs.keys = locale.decimalPoint() + locale.groupSeparator() + locale.negativeSign();
  return signs;
}

// The signs of a locale, worked out once for each of the few locales the readers meet:
// working them out writes ten digits through the locale, which costs more than reading a
// number.  They are kept by the locale they belong to, so a reading after the default
// locale changed (QLocale::setDefault) gets the new locale's.  Valid until the next call.
const NumberSigns& numberSigns(const QLocale& locale) {
  struct Kept {
    QLocale locale;
    NumberSigns signs;
  };
  constexpr size_t kKept = 8;   // the running locale and those that a stored text is tried in
  thread_local std::vector<Kept> kept;
  for (const Kept& k : kept)
    if (k.locale == locale) return k.signs;
  if (kept.size() == kKept) kept.erase(kept.begin());
  kept.push_back({locale, signsOf(locale)});
  return kept.back().signs;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The length of the digit (ASCII or the locale's own) at the start of rest; 0 for none.
qsizetype digitLength(QStringView rest, const NumberSigns& signs) {
  if (!rest.isEmpty() && isAsciiDigit(rest[0])) return 1;
  for (const QString& digit : signs.digits)
    if (rest.startsWith(digit)) return digit.size();
  return 0;
}

// How many digits follow one another at the start of rest.
int digitsAhead(QStringView rest, const NumberSigns& signs) {
  int count = 0;
  for (qsizetype length = 0; (length = digitLength(rest, signs)) > 0; rest = rest.mid(length)) ++count;
  return count;
}

// The typed text in one form whatever the locale: ASCII digits, "." for the decimal
// separator, "," for a group separator, "-" for a leading minus sign.  Nothing when it
// holds a character of none of these kinds, or a point that may stand for the decimals or
// for thousands.
std::optional<QString> plainNumberText(const QString& text, const NumberSigns& signs) {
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
    } else if (at(signs.decimal)) {
      plain += u'.';
      length = signs.decimal.size();
    } else if (signs.pointDecimal && c == u'.') {
      if (digitsAhead(rest.mid(1), signs) == 3) return std::nullopt;
      plain += u'.';
    } else if (signs.blankGroups ? c.isSpace() : at(signs.group)) {
      plain += u',';
      length = signs.blankGroups ? 1 : signs.group.size();
    } else if (signs.apostropheGroups && c == u'\'') {
      plain += u',';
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

// A whole number as the locale writes it, in the one form of plainNumberText: "12,34,567"
// in en_IN, "1234,567" where the locale leaves the first group of a large number whole.
QString localeGrouping(const QString& digits, const QLocale& locale, const NumberSigns& signs) {
  bool ok = false;
  const qulonglong number = digits.toULongLong(&ok);
  return ok ? plainNumberText(locale.toString(number), signs).value_or(QString()) : QString();
}

// How one kind of typed number is read, and the words of its refusals.
struct NumberKind {
  int decimals;      // decimals kept (more are refused unless zeros); kAnyDecimals: any
  bool whole;        // no decimal separator at all
  bool groups;       // group separators taken
  QString noNumber;  // "%1 is not ...  ... are written like %2."
  QString example;   // the locale's own form of such a number
  QString negative;  // "%1 is a negative ..."; empty where a negative number is one of the kind
};

NumberRead readTypedNumber(const QString& typed, const NumberKind& kind, const QLocale& locale = QLocale()) {
  const QString text = withoutFormatMarks(typed).trimmed();
  const QString quoted = QuotedText(text);
  const auto refuse = [](const QString& why) { return NumberRead{std::nullopt, why}; };
  const auto noNumber = [&] { return refuse(kind.noNumber.arg(quoted, kind.example)); };
  const NumberSigns& signs = numberSigns(locale);
  const std::optional<QString> plain = plainNumberText(text, signs);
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
  if (grouped && (!kind.groups || whole.startsWith(u'0') ||
                  (!(threes && run == 3) && written != localeGrouping(whole, locale, signs))))
    return noNumber();
  QString fraction;
  if (i < n) {
    if (kind.whole) return noNumber();
    for (++i; i < n; ++i) {
      if (!isAsciiDigit(plain->at(i))) return noNumber();
      fraction += plain->at(i);
    }
  }
  if (whole.isEmpty() && fraction.isEmpty()) return noNumber();

  while (whole.size() > 1 && whole[0] == u'0') whole.remove(0, 1);
  if (kind.decimals == kAnyDecimals) {
    while (fraction.endsWith(u'0')) fraction.chop(1);
    if (whole.size() + fraction.size() > kExactDigits)
      return refuse(QStringLiteral("%1 has more digits than the program keeps exactly (%2 at most).")
                        .arg(quoted, QString::number(kExactDigits)));
  } else {
    const int kept = kind.decimals;
    if (fraction.size() > kept) {
      if (std::any_of(fraction.cbegin() + kept, fraction.cend(), [](QChar c) { return c != u'0'; }))
        return refuse(QStringLiteral("%1 has more than %2 decimals.").arg(quoted, QString::number(kept)));
      fraction.truncate(kept);
    }
    if (whole.size() + kept > kExactDigits) {
      QLocale shown = locale;
      shown.setNumberOptions(shown.numberOptions() | QLocale::OmitGroupSeparator);
      return refuse(QStringLiteral("%1 is larger than the program keeps exactly (%2 at most).")
                        .arg(quoted, shown.toString(std::pow(10.0, kExactDigits - kept) - std::pow(10.0, -kept), 'f', kept)));
    }
  }
  const double value = QString(whole.isEmpty() ? QStringLiteral("0") : whole).append(u'.').append(fraction).toDouble();
  if (negative && value != 0 && !kind.negative.isEmpty()) return refuse(kind.negative.arg(quoted));
  return {(negative ? -value : value) + 0.0, {}};   // + 0.0: "-0" is 0
}

// How a stored number of one kind is read.
struct StoredKind {
  const char* name;   // "an amount", in the refusals
  bool groups;        // group separators taken in the locale's form (not by a percentage)
  bool whole;         // no decimals
  bool amount;        // the program writes it with two decimals (PlainMoneyText)
  bool pointForm = false;   // its file's own form is any text in the point form
};

// The typed reading of a stored text by a locale's way: with group separators or without,
// a whole number or one with any decimals.
std::optional<double> readStoredIn(const QString& text, const QLocale& locale, bool groups, bool whole) {
  return readTypedNumber(text, {whole ? 0 : kAnyDecimals, whole, groups, QStringLiteral("%1%2"), {}, {}}, locale).value;
}

// The ways of writing a number that a settings folder may come from, besides the running
// locale's: de_DE's decimal comma with point groups, en_US's decimal point with comma
// groups, en_IN's groups of two, fr_FR's blank groups and de_CH's apostrophe groups.
const QList<QLocale>& settingsFolderWays() {
  static const QList<QLocale> ways{QLocale(QLocale::German, QLocale::Germany),
                                   QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::English, QLocale::India), QLocale(QLocale::French, QLocale::France),
                                   QLocale(QLocale::German, QLocale::Switzerland)};
  return ways;
}

NumberRead readStored(const QString& stored, const StoredKind& kind) {
  const QString text = stored.trimmed();
  const double none = std::nan("");
  double value = none;
  QString why;
  bool ok = false;
  QLocale pointForm = QLocale::c();
  pointForm.setNumberOptions(QLocale::RejectGroupSeparator);
  const double plain = pointForm.toDouble(text, &ok);
  // A point or a comma before exactly three digits, the text's one separator: the decimals
  // in one way of writing numbers, thousands in another, however many digits come before
  // it and whichever sign leads ("1.250"; "1000.000", a million as es_ES writes it;
  // "1000,000" as ee_GH does; "−1.251", -1251 as sl_SI writes it).  A first digit 0
  // starts no group ("0.500" is a half in every way).
  static const QRegularExpression thousands(QStringLiteral(R"(^[-+\x{2212}]?[1-9][0-9]*([.,])[0-9]{3}$)"));
  // The point form of a document: a sign, digits with a point, an exponent.
  static const QRegularExpression documentForm(
      QStringLiteral(R"(^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$)"));
  static const QRegularExpression amountForm(QStringLiteral(R"(^-?[0-9]+(\.[0-9]{2})?$)"));
  static const QRegularExpression wholeForm(QStringLiteral(R"(^-?[0-9]+$)"));
  static const QRegularExpression numberForm(QStringLiteral(R"(^-?[0-9]+(\.[0-9]*[1-9])?$)"));
  const QRegularExpression& ownForm =
      kind.pointForm ? documentForm : kind.amount ? amountForm : kind.whole ? wholeForm : numberForm;
  const bool programForm = ownForm.match(text).hasMatch();
  // Such a text is refused unless it is in the kind's own form; a percentage, which takes
  // no group separators, reads its point as the decimal point the program writes.
  const QString bare = withoutFormatMarks(text);
  const QChar fourthFromEnd = bare.size() > 4 ? bare[bare.size() - 4] : QChar();
  const QString separator = programForm || (fourthFromEnd != u'.' && fourthFromEnd != u',')
                                ? QString()
                                : thousands.match(bare).captured(1);
  const auto twoReadings = [&why](QStringView sign) {
    why = QStringLiteral("  Its \"%1\" may separate the decimals or group the digits.").arg(sign);
  };
  if (separator == u"," || (separator == u"." && kind.groups)) {
    twoReadings(separator);
  } else if (ok) {
    value = plain;
  } else {
    // The locale's text of an older settings file, which may have been written under
    // another locale: each way reads it as the number it stands for there.  Where every
    // way that reads it gives the one number, it is that number in every locale; where
    // two give two, it is refused.  The kind's own rules (a percentage takes no group
    // separators, a whole number no decimal separator) then decide whether it is one.
    std::optional<double> number;
    std::optional<double> ofKind;
    bool twoNumbers = false;
    const auto readIn = [&](const QLocale& way) {
      const std::optional<double> there = readStoredIn(text, way, true, false);
      if (!there) return;
      twoNumbers = twoNumbers || (number && *number != *there);
      number = there;
      if (!ofKind) ofKind = kind.groups && !kind.whole ? there : readStoredIn(text, way, kind.groups, kind.whole);
    };
    readIn(QLocale());
    for (const QLocale& way : settingsFolderWays()) readIn(way);
    if (twoNumbers)
      twoReadings(text.contains(u',') ? u"," : u".");
    else
      value = ofKind.value_or(none);
  }
  if (!std::isfinite(value) || (kind.whole && value != std::floor(value)))
    return {std::nullopt, QStringLiteral("%1 is not %2.").arg(QuotedText(text), QLatin1String(kind.name)) + why};
  return {value + 0.0, {}};
}

}  // namespace

QString NumberRead::refusal(const QString& box) const { return box + QStringLiteral(": ") + why; }

QString QuotedText(const QString& text) {
  constexpr qsizetype kQuoted = 40;   // characters quoted whole
  constexpr qsizetype kBeginning = 20;
  if (text.size() <= kQuoted) return u'"' + text + u'"';
  qsizetype cut = kBeginning;
  if (text[cut - 1].isHighSurrogate()) --cut;   // a character is never cut in two
  return QStringLiteral("\"%1\u2026\" (%2 characters)").arg(text.left(cut)).arg(text.size());
}

NumberRead ReadTypedAmountWith(const QString& typed, int decimals) {
  return readTypedNumber(typed, {decimals, false, true,
                                 QStringLiteral("%1 is not an amount.  Amounts are written like %2."),
                                 QLocale().toString(1234.56, 'f', 2),
                                 QStringLiteral("%1 is a negative amount, which the marketplace does not take.")});
}

NumberRead ReadTypedPercent(const QString& typed) {
  return readTypedNumber(typed, {kPercentDecimals, false, false,
                                 QStringLiteral("%1 is not a percentage.  Percentages are written like %2."),
                                 QLocale().toString(8.875, 'f', kPercentDecimals),
                                 QStringLiteral("%1 is a negative percentage.")});
}

NumberRead ReadTypedWholeNumber(const QString& typed) {
  return readTypedNumber(typed, {0, true, true,
                                 QStringLiteral("%1 is not a whole number.  Whole numbers are written like %2."),
                                 QLocale().toString(12), QStringLiteral("%1 is a negative number.")});
}

NumberRead ReadTypedNumber(const QString& typed) {
  return readTypedNumber(typed, {kMeasureDecimals, false, true,
                                 QStringLiteral("%1 is not a number.  Numbers are written like %2."),
                                 QLocale().toString(1234.5, 'f', 1), QStringLiteral("%1 is a negative number.")});
}

NumberRead ReadSignedNumber(const QString& text, int decimals) {
  if (decimals == 0)
    return readTypedNumber(text, {0, true, true,
                                  QStringLiteral("%1 is not a whole number.  Whole numbers are written like %2."),
                                  QLocale().toString(-12), QString()});
  return readTypedNumber(text, {decimals, false, true,
                                QStringLiteral("%1 is not a number.  Numbers are written like %2."),
                                QLocale().toString(-1234.5, 'f', 1), QString()});
}

NumberRead ReadRuleNumber(const QString& typed) {
  const QString text = withoutFormatMarks(typed).trimmed();
  static const QRegularExpression exponent(QStringLiteral("[eE]([+-]?[0-9]+)$"));
  const QRegularExpressionMatch power = exponent.match(text);
  if (!power.hasMatch()) return ReadSignedNumber(text, kAnyDecimals);
  const NumberRead mantissa = ReadSignedNumber(text.left(power.capturedStart()), kAnyDecimals);
  // A refusal quotes the whole text, as the seller typed it.
  if (!mantissa.value) return ReadSignedNumber(text, kAnyDecimals);
  const double value = *mantissa.value * std::pow(10.0, power.captured(1).toDouble());
  if (!std::isfinite(value))
    return {std::nullopt, QStringLiteral("%1 is larger than the program can keep.").arg(QuotedText(text))};
  return {value + 0.0, {}};
}

double LeadingNumber(const QString& text) {
  static const QRegularExpression leading(QStringLiteral(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)"));
  QString kept = text;
  kept.remove(QRegularExpression(QStringLiteral("[ \t\r\n]")));
  const QRegularExpressionMatch number = leading.match(kept);
  if (!number.hasMatch()) return 0;
  const double value = QLocale::c().toDouble(number.captured());
  return std::isfinite(value) ? value : 0;
}

QString StoredPercentText(const QString& typed) {
  const std::optional<double> percent = ReadTypedPercent(typed).value;
  return percent ? NumberText(*percent) : typed;
}

QString NumberText(double number) { return QString::number(number + 0.0, 'f', QLocale::FloatingPointShortest); }

QString WrittenNumberText(const QString& typed, double number) {
  const QString text = typed.trimmed();
  const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
    return c >= u'0' && c <= u'9';
  });
  return digits ? text : NumberText(number);
}

QString StoredWholeNumberText(const QString& typed) {
  const std::optional<double> number = ReadTypedWholeNumber(typed).value;
  return number ? QString::number(qint64(*number)) : typed;
}

std::optional<int> PortNumber(const QString& text) {
  const std::optional<double> port = ReadTypedWholeNumber(text).value;
  if (!port || *port < 1 || *port > 65535) return std::nullopt;
  return int(*port);
}

bool NumberCharacter(QChar c) {
  if (c.isDigit() || c.isSpace() || c == u'-' || c == u'.' || c == u',') return true;
  const NumberSigns& signs = numberSigns(QLocale());
  return signs.keys.contains(c) || (c == u'\'' && signs.apostropheGroups);
}

NumberRead ReadStoredNumber(const QString& stored) { return readStored(stored, {"a number", true, false, false}); }

NumberRead ReadStoredAmount(const QString& stored) { return readStored(stored, {"an amount", true, false, true}); }

NumberRead ReadStoredPercent(const QString& stored) { return readStored(stored, {"a percentage", false, false, false}); }

NumberRead ReadStoredWholeNumber(const QString& stored) {
  return readStored(stored, {"a whole number", true, true, false});
}

NumberRead ReadDocumentNumber(const QString& stored) { return readStored(stored, {"a number", true, false, false, true}); }

QString NumberShown(double number) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(number, 'f', QLocale::FloatingPointShortest);
}

bool SettingToBool(const QString& value, bool def) {
  const QString text = value.trimmed();
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  const std::optional<double> number = ReadStoredNumber(text).value;
  return number ? *number != 0 : def;
}

double SettingToNumber(const QString& value, double def) {
  if (const std::optional<double> whole = ReadStoredNumber(value).value) return *whole;
  // The number the text begins with: blanks, a sign, digits with one point, an exponent.
  const qsizetype n = value.size();
  auto isDigit = [&](qsizetype i) { return i < n && isAsciiDigit(value[i]); };
  qsizetype i = 0;
  while (i < n && (value[i] == u' ' || value[i] == u'\t')) ++i;
  const qsizetype start = i;
  if (i < n && (value[i] == u'+' || value[i] == u'-')) ++i;
  qsizetype digits = 0;
  for (; isDigit(i); ++i) ++digits;
  if (i < n && value[i] == u'.') {
    for (++i; isDigit(i); ++i) ++digits;
  }
  if (digits == 0) return def;
  qsizetype end = i;
  if (i < n && (value[i] == u'e' || value[i] == u'E')) {
    qsizetype j = i + 1;
    if (j < n && (value[j] == u'+' || value[j] == u'-')) ++j;
    if (isDigit(j)) {
      while (isDigit(j)) ++j;
      end = j;
    }
  }
  // A separator with a digit after it (a comma, a blank, an apostrophe, or a sign of the
  // locale): the number goes on in some way of writing numbers ("1 250,00", "1'250.00"),
  // and the part in front of it is not the number.
  const QLocale locale;
  const QStringView rest = QStringView(value).mid(end);
  if (rest.trimmed().isEmpty()) return def;   // the whole text, which the stored reader refused
  if ((rest[0] == u',' || rest[0].isSpace() || rest[0] == u'\'' || rest[0] == QChar(0x2019)) && isDigit(end + 1))
    return def;
  for (const QString& sign : {locale.decimalPoint(), locale.groupSeparator()})
    if (sign != u"." && !sign.isEmpty() && rest.startsWith(sign) && isDigit(end + sign.size())) return def;
  bool ok = false;
  const double number = QStringView(value).mid(start, end - start).toDouble(&ok);
  return ok ? number : def;
}

}  // namespace lwb
