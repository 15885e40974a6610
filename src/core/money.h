#pragma once
// Money texts for display and for the marketplace, and the user's short date pattern.
#include <QString>

namespace lwb {

// An amount text read by the user's locale and written with its decimal separator,
// two decimals (none with the shared WholeCurrencyUnits) and no group separators.
// A text that is no number comes back unchanged (an empty text stays empty).
QString FormatMoney(const QString& amount);
// The same amount for the marketplace: always "." as decimal separator, no group
// separators.  A text that is no number comes back unchanged.
QString FormatMoneyForApi(const QString& amount);

// The short date pattern of the user's locale; "MM/DD/YYYY" when it has none.
// Callers look at its first character: "d" or "D" means the day comes first.
QString LocaleDateFormat();

}  // namespace lwb
