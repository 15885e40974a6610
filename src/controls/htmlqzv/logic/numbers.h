#pragma once
// The numbers the marketplace writes into the item-specifics definitions: the bounds of
// its rules and the ids of its values, with a "." always.  What the seller types on the
// page is read as every typed number is (lwb::ReadRuleNumber).
#include <QString>
#include <optional>

namespace htmlqzv {

// A number written by the marketplace: "." as the decimal point, no group separators.
std::optional<double> PlainNumber(const QString& text);
// The whole number the value rounds to, half to even (2.5 gives 2, 3.5 gives 4), as the
// marketplace's whole-number rules read it: 16 bits, -32768 to 32767; nothing when it
// does not fit.
std::optional<qint16> WholeNumber(double value);

}  // namespace htmlqzv
