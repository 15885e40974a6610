#include "support/amount_cases.h"

namespace lwbtest {

namespace {

constexpr char kNoAmount[] = "is not an amount.";
constexpr char kDecimals[] = "has more than 2 decimals.";
constexpr char kTooLarge[] = "is larger than the program keeps exactly";
constexpr char kNegative[] = "is a negative amount";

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
      // A point where the locale writes a decimal comma is never a decimal separator:
      // only a group separator where it is the locale's, else no amount.
      {"de_DE", "12.50", std::nullopt, kNoAmount},
      {"de_DE", "7.5", std::nullopt, kNoAmount},
      {"de_DE", "1.25", std::nullopt, kNoAmount},
      {"fr_FR", "1.250", std::nullopt, kNoAmount},
      {"fr_FR", "12.50", std::nullopt, kNoAmount},
      {"en_US", "12,50", std::nullopt, kNoAmount},
      // Not amounts at all.
      {"de_DE", "abc", std::nullopt, kNoAmount},
      {"de_DE", "12abc", std::nullopt, kNoAmount},
      {"en_US", "1e5", std::nullopt, kNoAmount},
      {"en_US", "$5", std::nullopt, kNoAmount},
      {"de_DE", "1,2,3", std::nullopt, kNoAmount},
      // Decimals beyond the cent, amounts a stored number cannot keep to the cent, and
      // negative amounts.
      {"de_DE", "3,456", std::nullopt, kDecimals},
      {"en_US", "0.001", std::nullopt, kDecimals},
      {"de_DE", "10000000000000000000000000", std::nullopt, kTooLarge},
      {"en_US", "99999999999999999999", std::nullopt, kTooLarge},
      {"de_DE", "10.000.000.000.000", std::nullopt, kTooLarge},
      {"de_DE", "-5", std::nullopt, kNegative},
      {"fr_FR", "-0,01", std::nullopt, kNegative},
  };
  return cases;
}

}  // namespace lwbtest
