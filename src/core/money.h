#pragma once
// Money texts for display and for the marketplace, and the user's short date pattern.
// Numbers read from texts (typed, stored) are read in core/numbers.h.
#include <QString>
#include <optional>

class QLabel;
class QLocale;

namespace lwb {

class Database;

// An amount for the marketplace and for the amount settings (the defaults of new
// listings): "." as decimal separator, no group separators, two decimals (none with the
// shared WholeCurrencyUnits), whatever the locale.
QString PlainMoneyText(double amount);
// An amount as the user's locale writes it: its decimal separator, two decimals (none
// with the shared WholeCurrencyUnits), no group separators.
QString MoneyText(double amount);
// Makes this currency (its CurrencyID) the current one: State().CurrentCurrencyId, and
// State().CurrencySymbol its sign, which every amount shown is written with.  The sign is
// the one people know the currency by ("$" for US dollars, "£" for pounds, "€" for the
// euro, "¥" for the yen), else its text of the Currencies table ("CDN", "AUS $"); none
// for a currency without either.  The Currencies table is the one of `currencies`: the
// program's database, or the set-up wizard's connection to it.
void UseCurrency(const QString& currencyId);
void UseCurrency(const QString& currencyId, Database* currencies);
// The currency number that choosing a site sets: 0 gives "1", 3 "3", 15 "5"; site 2
// lets the seller choose, and any other site keeps the currency (both: nothing).
std::optional<QString> CurrencyForSite(int site);
// The label's "$" stand for the current currency's sign: it shows its text so now and
// again whenever UseCurrency changes the currency.  Before any currency is in use the
// text stays as it is (US dollars are the program's first currency).
void FollowCurrencySign(QLabel* label);
// An amount in the program's "Currency" format, as the listings grid shows money: the
// current currency's sign (State().CurrencySymbol) before the number, right before it
// ("$5.00", "AUS $5.00") or, for a sign that ends with a letter, apart from it as the
// editor shows it beside its boxes ("CDN 5.00"); "-" before both for a negative amount;
// the number in the locale's digits and separators, two decimals (none with the shared
// WholeCurrencyUnits).  Whatever the locale's own currency format: the C locale's has no
// sign at all.
QString CurrencyText(double amount);
// The same with the locale, the sign and the whole units given (the grid takes them once
// for many cells).
QString CurrencyText(double amount, const QLocale& locale, const QString& sign, bool wholeUnits);
// What CurrencyText writes before the number (after a "-"): the sign, and a blank after
// one that ends with a letter.
QString CurrencyPrefix(const QString& sign);
// The short date pattern of the user's locale; "MM/DD/YYYY" when it has none.
// Callers look at its first character: "d" or "D" means the day comes first.
QString LocaleDateFormat();

}  // namespace lwb
