#pragma once
// Numbers as the item-specifics page reads them: what the seller typed, by the rules of the
// seller's locale, and the bounds of the marketplace's rules, written with a "." always.
#include <QLocale>
#include <QString>
#include <optional>

namespace htmlqzv {

// A typed text as a number by the locale: blanks around it, an optional sign, digits with
// the locale's group and decimal separators, an optional exponent.  Nothing when it is no
// number (the empty text included).
std::optional<double> LocaleNumber(const QString& text, const QLocale& locale);
// A number written by the marketplace: "." as the decimal point, no group separators.
std::optional<double> PlainNumber(const QString& text);
// The whole number the value rounds to, half to even (2.5 gives 2, 3.5 gives 4), as the
// marketplace's whole-number rules read it: 16 bits, -32768 to 32767; nothing when it
// does not fit.
std::optional<qint16> WholeNumber(double value);
// The number at the start of a text: a sign, digits, a fraction after ".", an exponent;
// blanks are passed over and reading stops at any other character.  0 when there is none.
double LeadingNumber(const QString& text);

}  // namespace htmlqzv
