#pragma once
// Money texts for display and for the marketplace, and the user's short date pattern.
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
// What a seller typed into an amount box (or another number box: a percentage, a whole
// number), read: the number, or why the text is none that the program takes.
struct TypedAmount {
  std::optional<double> value;
  QString why;   // when there is no value: the text quoted and what is wrong with it
  // The message that refuses the text, naming the box ("Reserve Price: "-5" is ...").
  QString refusal(const QString& box) const;
};
// The one reading of a typed amount, the same in every box that takes one (the listing
// editor, the settings dialog, the set-up wizard, the after-sale and Afterbid windows, the
// amounts of a Fleetlot file), by the user's locale.  The whole text is read, or refused:
//  - blanks around the text and invisible format marks are ignored; an optional "-" or the
//    locale's minus sign leads;
//  - digits (0-9, or the locale's own: "١٢٫٥٠" in ar_EG) with at most one decimal
//    separator, the locale's own ("," in de_DE and fr_FR, "." in en_US), and group
//    separators before it in groups of three ("1.234,56", "1.250" = 1250 in de_DE;
//    "1,250" = 1250 in en_US).  Where the locale groups with a blank (fr_FR), a plain,
//    no-break or narrow no-break space counts as its separator.  A first group that starts
//    with a zero is no grouping ("0.500" in de_DE is refused, not 500);
//  - a point where the locale writes a decimal comma: where the locale groups digits with
//    a blank (fr_FR), it has no other meaning and separates the decimals ("12.50" is
//    12,50); where it is the locale's group separator (de_DE) it groups digits, in groups
//    of three, and "12.50" is refused, so that one text never stands for two amounts a
//    thousand apart;
//  - refused as well: anything else (letters, signs of currencies, exponents, an empty
//    text), decimals beyond the cent that are not zeros ("3,456"), an amount whose whole
//    number has more digits than a stored number keeps exactly to the cent (amounts from
//    10 000 000 000 000 on), and a negative amount, which no amount box takes (the
//    marketplace takes none).
// Every amount box takes every key typed into it: nothing typed is dropped, so the text
// read is the text the seller sees, and this reader refuses what is no amount, naming the
// box.
// Amounts stored by the program (settings, database) are read by ReadStoredAmount.
TypedAmount ReadTypedAmount(const QString& text);
// A typed percentage (the sales tax rate), read as ReadTypedAmount reads an amount, with
// these differences: up to three decimals (rates such as 8,875 % exist), and no group
// separators, which no percentage needs: under de_DE "8.875" is refused, not 8875 %, and
// under en_US "7,5" is refused, not 75 %.  The refusals speak of a percentage.
TypedAmount ReadTypedPercent(const QString& text);
// A typed percentage in the stored form: "." as decimal separator, no zeros at the end
// ("7.5", "8.875", "7"), as the settings and the marketplace requests read it; a text
// that is no percentage comes back unchanged (the callers have refused every text but
// the empty one before).
QString StoredPercentText(const QString& typed);
// A stored percentage (the stored form, "7.5") as the boxes show it, in the locale's form
// ("7,5" in de_DE), so that it reads back as typed; any other text comes back unchanged
// (trimmed), for the box's reader to read or refuse.
QString StoredPercentShown(const QString& stored);
// A typed whole number that is never negative (a weight, a count of days), read as
// ReadTypedAmount reads an amount but without a decimal separator and without group
// separators: "1.5" and "1,5" are refused in every locale (not 15, not 1), as is "-1".
TypedAmount ReadTypedWholeNumber(const QString& text);
// A typed whole number in the stored form ("15" for "015"); a text that is no whole
// number comes back unchanged, as StoredPercentText does.
QString StoredWholeNumberText(const QString& typed);
// A typed amount in the stored form (PlainMoneyText), for a box's default stored in the
// settings; a text that is no amount comes back unchanged (the callers have refused every
// text but the empty one before).
QString StoredAmountText(const QString& typed);
// The amount of a stored amount setting: the stored form ("1.00", no group separators)
// first, else the locale's text that older settings files hold ("1,00" where the locale
// writes a decimal comma).  std::nullopt for a text that is neither.  Never for what a
// seller types: ReadTypedAmount reads that.
std::optional<double> ReadStoredAmount(const QString& stored);
// A stored amount setting as the boxes show it (MoneyText); a text that is no amount
// comes back unchanged.
QString StoredMoneyShown(const QString& amount);

// The short date pattern of the user's locale; "MM/DD/YYYY" when it has none.
// Callers look at its first character: "d" or "D" means the day comes first.
QString LocaleDateFormat();

}  // namespace lwb
