#include "support/amount_cases.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <algorithm>

#include "core/numbers.h"
#include "support/fixture.h"

namespace lwbtest {

namespace {

constexpr char kNoAmount[] = "is not an amount.";
constexpr char kDecimals[] = "has more than 2 decimals.";
constexpr char kTooLarge[] = "is larger than the program keeps exactly";
constexpr char kNegative[] = "is a negative amount";
constexpr char kNoWholeNumber[] = "is not a whole number.";
constexpr char kNegativeNumber[] = "is a negative number.";

}  // namespace

QString TypedAmountCase::refusalIn(const QString& box) const {
  return box + QStringLiteral(": \"") + text.trimmed() + QStringLiteral("\" ") + QString::fromLatin1(refusal);
}

const std::vector<TypedAmountCase>& TypedAmountCases() {
  static const std::vector<TypedAmountCase> cases = {
      // The locale's own forms, with and without group separators.
      {"de_DE", "1.234,56", 1234.56},
      {"de_DE", "1.250", 1250},
      {"de_DE", "1250", 1250},
      {"de_DE", " 12,5 ", 12.5},
      {"de_DE", ",5", 0.5},
      {"de_DE", "3,450", 3.45},   // zeros past the cent change nothing
      {"de_DE", "9.999.999.999.999,99", 9999999999999.99},
      {"fr_FR", "1 234,56", 1234.56},                  // a plain space
      {"fr_FR", QStringLiteral("1\u00A0234,56"), 1234.56},   // a no-break space
      {"fr_FR", QStringLiteral("1\u202F234,56"), 1234.56},   // a narrow no-break space
      {"fr_FR", "12,50", 12.5},
      {"en_US", "1,234.56", 1234.56},
      {"en_US", "1,250", 1250},
      {"en_US", "12.50", 12.5},
      {"en_US", "-0", 0},
      {"en_US", ".99", 0.99},
      {"en_GB", "1,234.56", 1234.56},
      {"en_IN", "1,23,456.50", 123456.5},   // the locale's own grouping
      {"de_CH", QStringLiteral("12\u2019345.67"), 12345.67},
      {"de_CH", "12'345.67", 12345.67},   // the apostrophe of the keyboard stands for U+2019
      // The locale's own digits and signs.
      {"ar_EG", QStringLiteral("\u0661\u0662\u066B\u0665\u0660"), 12.5},
      {"ar_EG", QStringLiteral("\u0661\u066C\u0662\u0663\u0664\u066B\u0665\u0666"), 1234.56},
      {"fa_IR", QStringLiteral("\u06F1\u06F2\u066B\u06F5"), 12.5},
      {"bn_BD", QStringLiteral("\u09E6.\u09EB\u09E6"), 0.5},
      // A point where the locale writes a decimal comma: where the locale groups digits with
      // a blank (or writes its own signs) it has no other meaning and separates the
      // decimals, as numeric keypads type it; where it is the locale's group separator it
      // groups digits.
      {"fr_FR", "12.50", 12.5},
      {"fr_FR", "0.99", 0.99},
      {"fr_FR", "3.75", 3.75},
      {"fr_FR", ".5", 0.5},
      {"fr_FR", "1 234.5", 1234.5},
      {"de_AT", "12.50", 12.5},
      {"pt_PT", "0.99", 0.99},
      {"ar_EG", "12.50", 12.5},   // Latin digits and the point of many keyboards there
      {"fa_IR", "3.5", 3.5},
      // Followed by exactly three digits, a point may stand for thousands where it is no
      // separator of the locale: refused, not 1,25 or 10,00.
      {"de_AT", "1.250", std::nullopt, kNoAmount},
      {"pt_PT", "10.000", std::nullopt, kNoAmount},
      {"fr_FR", "1.250", std::nullopt, kNoAmount},
      {"fr_FR", "0.500", std::nullopt, kNoAmount},
      {"ar_EG", "1.250", std::nullopt, kNoAmount},
      {"de_DE", "12.50", std::nullopt, kNoAmount},
      {"de_DE", "7.5", std::nullopt, kNoAmount},
      {"de_DE", "1.25", std::nullopt, kNoAmount},
      {"en_US", "12,50", std::nullopt, kNoAmount},
      {"fr_FR", "1.234,5", std::nullopt, kNoAmount},   // two decimal separators
      // A first group of zeros, or one that starts with a zero, is no grouping.
      {"de_DE", "0.500", std::nullopt, kNoAmount},
      {"de_DE", "0.050", std::nullopt, kNoAmount},
      {"de_DE", "000.001", std::nullopt, kNoAmount},
      {"de_DE", "01.000", std::nullopt, kNoAmount},
      {"en_US", "0,500", std::nullopt, kNoAmount},
      {"en_GB", "0,500", std::nullopt, kNoAmount},
      {"fr_FR", "0 500", std::nullopt, kNoAmount},
      // Not amounts at all.
      {"de_DE", "abc", std::nullopt, kNoAmount},
      {"de_DE", "12abc", std::nullopt, kNoAmount},
      {"en_US", "1e5", std::nullopt, kNoAmount},
      {"en_US", "$5", std::nullopt, kNoAmount},
      {"de_DE", "1,2,3", std::nullopt, kNoAmount},
      {"fr_FR", "1,2,3", std::nullopt, kNoAmount},
      {"en_US", "1.2.3", std::nullopt, kNoAmount},
      {"fr_FR", "1 2", std::nullopt, kNoAmount},
      {"en_US", "1 000", std::nullopt, kNoAmount},
      // Decimals beyond the cent, amounts a stored number cannot keep to the cent, and
      // negative amounts.
      {"de_DE", "3,456", std::nullopt, kDecimals},
      {"en_US", "0.001", std::nullopt, kDecimals},
      {"fr_FR", "0,001", std::nullopt, kDecimals},
      {"de_DE", "10000000000000000000000000", std::nullopt, kTooLarge},
      {"en_US", "99999999999999999999", std::nullopt, kTooLarge},
      {"de_DE", "10.000.000.000.000", std::nullopt, kTooLarge},
      {"de_DE", "-5", std::nullopt, kNegative},
      {"en_US", "-3", std::nullopt, kNegative},
      {"fr_FR", "-0,01", std::nullopt, kNegative},
  };
  return cases;
}

const std::vector<StoredNumberProbe>& StoredNumberProbes() {
  const std::optional<double> no;
  static const std::vector<StoredNumberProbe> probes = {
      // Two locales read these as two numbers (1.25 or 1250, 8.875 or 8875): none, but a
      // percentage, which has no thousands, in the program's own point form.
      {"en_US", "1,250", no, no, no},  {"en_IN", "1,250", no, no, no},   {"de_DE", "1,250", no, no, no},
      {"de_CH", "1,250", no, no, no},  {"en_US", "1.250", no, 1.25, no}, {"de_DE", "1.250", no, 1.25, no},
      {"fr_FR", "1.250", no, 1.25, no}, {"en_US", "8,875", no, no, no},
      // A million as es_ES writes it (or 1000), and as ee_GH does.
      {"es_ES", "1000.000", no, 1000, no}, {"ee_GH", "1000,000", no, no, no},
      // One reading only, wherever it is read.
      {"en_US", "12,50", 12.5, 12.5, no},        {"de_CH", "4,95", 4.95, 4.95, no},
      {"de_DE", "1,234.50", 1234.5, no, no},     {"en_US", "12 345", 12345, no, 12345},
      {"fr_FR", "1'250", 1250, no, 1250},
  };
  return probes;
}

namespace {

// The number the probe gives for the kind of the box's reader.
std::optional<double> probeNumber(const lwb::NumberBox& b, const StoredNumberProbe& probe) {
  if (b.read == lwb::ReadTypedAmount) return probe.amount;
  if (b.read == lwb::ReadTypedPercent) return probe.percent;
  if (b.read == lwb::ReadTypedWholeNumber) return probe.whole;
  ADD_FAILURE() << b.name.toStdString() << ": a new kind of number box; give the probes its numbers";
  return std::nullopt;
}

}  // namespace

void ExpectNumberBoxesShow(const QList<lwb::NumberBox>& boxes, const StoredNumberProbe& probe,
                           const QList<std::pair<const QLineEdit*, QString>>& ownTexts) {
  ASSERT_FALSE(boxes.isEmpty());
  for (const lwb::NumberBox& b : boxes) {
    const QString shown = b.box->text().trimmed();
    const std::optional<double> meant = probeNumber(b, probe);
    if (meant) {
      EXPECT_EQ(b.read(shown).value, meant) << b.name.toStdString() << " shows \"" << shown.toStdString() << '"';
      continue;
    }
    QString own;
    for (const auto& [box, text] : ownTexts)
      if (box == b.box) own = text;
    EXPECT_EQ(shown, own) << b.name.toStdString();
  }
}

qsizetype RefusedNumberBoxes(const QList<lwb::NumberBox>& boxes, const StoredNumberProbe& probe) {
  return std::count_if(boxes.cbegin(), boxes.cend(), [&](const lwb::NumberBox& b) { return !probeNumber(b, probe); });
}

QStringList OptionsKeys() {
  QStringList keys;
  const QString table = QString::fromUtf8(fileBytes(sourceTreePath(QStringLiteral("tests/fixtures/options/full-store.tsv"))));
  for (const QString& line : table.split(u'\n')) {
    const QStringList f = line.split(u'\t');
    if (f.size() >= 4 && f[1] == u"Options" && !f.contains(QStringLiteral("secret"))) keys << f[2];
  }
  return keys;
}

QString TypedWholeNumberCase::refusalIn(const QString& box) const {
  return box + QStringLiteral(": \"") + shown.trimmed() + QStringLiteral("\" ") + QString::fromLatin1(refusal);
}

const std::vector<TypedWholeNumberCase>& TypedWholeNumberCases() {
  static const std::vector<TypedWholeNumberCase> cases = {
      {"en_US", "12", "12", 12},
      {"de_DE", " 7 ", " 7 ", 7},
      {"fr_FR", "015", "015", 15},
      {"ar_EG", QStringLiteral("\u0661\u0662"), QStringLiteral("\u0661\u0662"), 12},   // the locale's own digits
      {"ar_EG", "9", "9", 9},
      // A decimal separator of any locale, or a separator that groups no thousands: no
      // whole number, never the digits without it (15, 500) nor the number rounded (2, 0).
      {"en_US", "1.5", "1.5", std::nullopt, kNoWholeNumber},
      {"de_DE", "1,5", "1,5", std::nullopt, kNoWholeNumber},
      {"fr_FR", "10.5", "10.5", std::nullopt, kNoWholeNumber},
      {"fr_FR", "1,5", "1,5", std::nullopt, kNoWholeNumber},
      {"de_DE", "0.500", "0.500", std::nullopt, kNoWholeNumber},
      {"en_US", "0,015", "0,015", std::nullopt, kNoWholeNumber},
      {"ar_EG", QStringLiteral("\u0661\u066B\u0665"), QStringLiteral("\u0661\u066B\u0665"), std::nullopt, kNoWholeNumber},
      {"en_US", "1.2.3", "1.2.3", std::nullopt, kNoWholeNumber},
      // Letters are no keys of a number: the box leaves them out and the reader refuses
      // what the other keys make.
      {"de_DE", "1a-2.", "1-2.", std::nullopt, kNoWholeNumber},
      {"en_US", "-3", "-3", std::nullopt, kNegativeNumber},
  };
  return cases;
}

const std::vector<TypedWholeNumberCase>& GroupedWholeNumberCases() {
  static const std::vector<TypedWholeNumberCase> cases = {
      {"en_US", "1,250", "1,250", 1250},
      {"en_IN", "12,345", "12,345", 12345},
      {"de_DE", "12.345", "12.345", 12345},
      {"fr_FR", QStringLiteral("12\u202F345"), QStringLiteral("12\u202F345"), 12345},   // a narrow no-break space
      {"fr_FR", QStringLiteral("12\u00A0345"), QStringLiteral("12\u00A0345"), 12345},   // a no-break space
      {"fr_FR", "12 345", "12 345", 12345},                                            // a plain space
      {"de_CH", QStringLiteral("12\u2019345"), QStringLiteral("12\u2019345"), 12345},
      {"ar_EG", QStringLiteral("\u0661\u0662\u066C\u0663\u0664\u0665"), QStringLiteral("\u0661\u0662\u066C\u0663\u0664\u0665"), 12345},
      // Groups that are no thousands, a decimal separator after them, and a point that may
      // be the decimals where the locale gives it no other meaning.
      {"en_US", "12,34", "12,34", std::nullopt, kNoWholeNumber},
      {"en_IN", "1,2345", "1,2345", std::nullopt, kNoWholeNumber},
      {"de_DE", "12.345,0", "12.345,0", std::nullopt, kNoWholeNumber},
      {"fr_FR", "12.345", "12.345", std::nullopt, kNoWholeNumber},
  };
  return cases;
}

void TypeInto(QLineEdit* box, const QString& text) {
  box->selectAll();
  if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].unicode() < 0x80) {
      QTest::keyClick(box, text[i].toLatin1());
      continue;
    }
    // A key of another script (a keyboard layout of its own types it): its character as
    // the key's text, a pair of surrogates as one character.
    const QString key = text.mid(i, text[i].isHighSurrogate() ? 2 : 1);
    i += key.size() - 1;
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, key, Qt::NoModifier);
  }
}

}  // namespace lwbtest
