#pragma once
// Money texts for display and for the marketplace, and the user's short date pattern.
#include <QString>
#include <optional>

class QLabel;

namespace lwb {

class Database;

// An amount text read by the user's locale and written with its decimal separator,
// two decimals (none with the shared WholeCurrencyUnits) and no group separators.
// A text that is no number comes back unchanged (an empty text stays empty).
QString FormatMoney(const QString& amount);
// The same amount for the marketplace: always "." as decimal separator, no group
// separators.  A text that is no number comes back unchanged.  Amount settings (the
// defaults of new listings) are stored in this form too, whatever the locale.
QString FormatMoneyForApi(const QString& amount);
// An amount in that form: "." as decimal separator, no group separators, two decimals
// (none with the shared WholeCurrencyUnits).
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
// current currency's sign (State().CurrencySymbol) right before the number, "-" before both
// for a negative amount; the number in the locale's digits and separators, two decimals
// (none with the shared WholeCurrencyUnits).  Whatever the locale's own currency format:
// the C locale's has no sign at all.
QString CurrencyText(double amount);
// The amount a text stands for by the user's locale (blanks around it ignored; where the
// locale groups digits with a blank, any blank inside, a plain space among them, counts
// as its group separator); std::nullopt for a text that is no finite number (an empty
// text included).
std::optional<double> ReadMoney(const QString& amount);
// The amount of a stored amount setting: the stored form ("1.00", no group separators)
// first, else the locale's text that older settings files hold ("1,00" where the locale
// writes a decimal comma).  std::nullopt for a text that is neither.
std::optional<double> ReadStoredMoney(const QString& amount);
// A stored amount setting as the boxes show it (MoneyText); a text that is no amount
// comes back unchanged.
QString StoredMoneyShown(const QString& amount);
// True for "." and for the locale's decimal separator: the characters that the number
// boxes of the wizard and the settings take before an amount's decimals.
bool IsDecimalSeparator(QChar c);

// The short date pattern of the user's locale; "MM/DD/YYYY" when it has none.
// Callers look at its first character: "d" or "D" means the day comes first.
QString LocaleDateFormat();

}  // namespace lwb
