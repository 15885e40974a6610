#pragma once
// The reading of a number from a text, by the user's locale, and the key rule of the number
// boxes.  It keeps no state and needs nothing of the program but its locale, so the control
// libraries, which link the platform layer alone, compile this very file too
// (src/controls/qzv, src/controls/htmlqzv): every box of the program reads a number the
// one way.  What depends on the program's state (amounts by the currency in use, the
// number boxes of a window) is in core/numbers.h, which includes this.
#include <QString>
#include <optional>

namespace lwb {

// What reading a number from a text gives: the number, or why the text is none.
struct NumberRead {
  std::optional<double> value;
  QString why;   // when there is no value: the text quoted (QuotedText) and what is wrong with it
  // The message that refuses the text, naming the box or the setting it came from
  // ("Reserve Price: "-5" is ...").
  QString refusal(const QString& box) const;
};

// A text quoted in a message: whole when it is short, else its beginning and its length
// ("\"12345678901234567890\u2026\" (40000 characters)"), so that a refusal of a long paste
// stays a line the seller can read.
QString QuotedText(const QString& text);

// ---- Typed numbers ------------------------------------------------------------------------
//
// The one reading of a typed number, the same in every box that takes one (the listing
// editor, the settings dialog, the set-up wizard, the after-sale and Afterbid windows, the
// maintenance, find, import and picture windows, the attribute screen and the
// item-specifics page), by the user's locale.  The whole text is
// read, or refused:
//  - blanks around the text and invisible format marks are ignored; an optional "-" or the
//    locale's minus sign leads;
//  - digits (0-9, or the locale's own: "١٢٫٥٠" in ar_EG) with at most one decimal
//    separator, the locale's own ("," in de_DE and fr_FR, "." in en_US), and, where the
//    kind of number takes them, group separators before it in groups of three
//    ("1.234,56", "1.250" = 1250 in de_DE; "1,250" = 1250 in en_US) or the locale's own
//    grouping ("1,23,456.50" in en_IN).  Where the locale groups with a blank (fr_FR), a
//    plain, no-break or narrow no-break space counts as its separator; where it groups
//    with the typographic apostrophe (de_CH: "1’234.56"), the apostrophe a keyboard
//    types counts as its separator too ("12'345.67").  A first group that starts with a
//    zero is no grouping ("0.500" in de_DE is refused, not 500);
//  - a point that is not the locale's decimal separator: where it is the locale's group
//    separator (de_DE) it groups digits, and "12.50" is refused; where the locale gives it
//    no other meaning (fr_FR, de_AT, pt_PT, ar_EG...) it separates the decimals, as
//    numeric keypads and Latin keyboards type it ("12.50" is 12,50), unless exactly three
//    digits follow it: "1.250" and "10.000" are refused there, as sellers write thousands
//    so.  One text never stands for two amounts a thousand apart;
//  - refused as well: anything else (letters, signs of currencies, exponents, an empty
//    text), decimals beyond those the kind keeps that are not zeros ("3,456" as an
//    amount), a number whose whole part has more digits than a stored number keeps exactly
//    with its decimals, and a negative number, which no number box takes.

// An amount with this many decimals, group separators taken.  The program's amounts keep
// the decimals of the currency in use: ReadTypedAmount (core/numbers.h).
NumberRead ReadTypedAmountWith(const QString& text, int decimals);
// A percentage (the sales tax rate): up to three decimals (rates such as 8,875 % exist),
// no group separators, which no percentage needs: under de_DE "8.875" is refused, not
// 8875 %, and under en_US "7,5" is refused, not 75 %.
NumberRead ReadTypedPercent(const QString& text);
// A whole number (a weight, a count of days, a category number, a quantity, a mileage, a
// port): no decimal separator, group separators taken as an amount takes them ("45,000"
// in en_US and en_IN, "45.000" in de_DE): "1.5" and "1,5" are refused in every locale
// (not 15, not 1, not 2), as is "-1".
NumberRead ReadTypedWholeNumber(const QString& text);

// Any other number the seller measures (a lot size in acres, a living area, a numeric
// attribute of an item): up to three decimals, group separators taken.
NumberRead ReadTypedNumber(const QString& text);

// A number that may lie below zero, where a rule other than the program's bounds it: a
// value typed on the item-specifics page, which the marketplace's rules check (a number
// of a file the seller brings carries no locale: the stored readers read it).  Read as a
// typed number, group separators and a leading minus sign taken, with at most this many
// decimals (more are refused unless zeros, never rounded); 0: a whole number, which takes
// no decimal separator ("1.5" is refused, not 2); kAnyDecimals: as many as a stored
// number keeps exactly.
constexpr int kAnyDecimals = -1;
NumberRead ReadSignedNumber(const QString& text, int decimals);
// A value typed on the item-specifics page, which the marketplace's rules check as a
// number: ReadSignedNumber with any decimals, and an exponent may end it ("3e10", "1,5E-3"
// in de_DE), as the marketplace's forms take one.
NumberRead ReadRuleNumber(const QString& text);
// The number a text begins with, as the parts of a dotted address are valued: blanks
// passed over, a sign, ASCII digits, a fraction after ".", an exponent; reading stops at
// any other character (a group separator ends the number: "1,000" gives 1).  0 where the
// text begins with no number.
double LeadingNumber(const QString& text);

// A typed number in the stored form, as the settings and the marketplace requests read
// it; a text that is no number of its kind comes back unchanged (the callers have refused
// every text but the empty one before).
//  percentage  "." as decimal separator, no zeros at the end ("7.5", "8.875", "7");
//  whole       its digits ("15" for "015").
// (An amount: StoredAmountText, core/numbers.h.)
QString StoredPercentText(const QString& typed);
QString StoredWholeNumberText(const QString& typed);
// A number in the stored form, as the marketplace reads it: "." as decimal separator, no
// group separators, to the last decimal it has ("7.5", "8.875", "1250").
QString NumberText(double number);
// A typed number as a document for the marketplace takes it: the seller's own text where
// it is plain digits (so a face value "00" or a year "0599" stays as typed), else
// NumberText of the number it reads as.
QString WrittenNumberText(const QString& typed, double number);

// Whether c may be part of a number as people write one, by the user's locale or
// another convention: a digit (the locale's own digits too), a blank (a locale that
// groups digits with a space reads a plain one as its group separator), a minus sign,
// "." and ",", the locale's decimal point and group separator, and the keyboard's
// apostrophe where that stands for the group separator.  A number box takes every
// such key, so that the text read is the text the seller typed; the box's reader then
// reads the whole text or refuses it, naming the box.
bool NumberCharacter(QChar c);

// A port as the seller types it (and the settings keep it): a whole number from 1 to
// 65535, read as ReadTypedWholeNumber reads one; nothing otherwise.
std::optional<int> PortNumber(const QString& text);

// ---- Stored numbers ---------------------------------------------------------------------
//
// A number that the program stored (a setting, the value of an older file), read as the
// kind of number it is:
//  - a text in the form the program writes ("." as decimal separator, no group
//    separators: "7.5", "1.00", "12", "-1.251") reads as it is, in every locale.  So does
//    any other text in that form, but for one whose point, its one separator, has exactly
//    three digits after it where the kind takes group separators, whatever digits come
//    before it and whichever sign leads ("1.250" may be a 1250 written under de_DE,
//    "1000.000" a million written under es_ES, "−1.251" a -1251 written under sl_SI):
//    that is the program's own form only for a percentage or another number ("8.875"),
//    never for an amount, which it writes with two decimals, nor for a whole number, which
//    it writes in its digits, and such a text of any other form is refused in every
//    locale, never read as either number.  So is a text whose comma, its one separator,
//    has exactly three digits after it, for every kind ("1,250"; "1000,000", a million
//    written under ee_GH).  A first digit 0 starts no group: "0.500" and "0,500" are a half;
//  - any other text is one that an older settings file holds in the form of the locale it
//    was written under ("7,5" or "1,00" where the locale writes a decimal comma; "1 234,5"
//    where it groups digits with a blank).  A settings folder may come from another
//    locale, so the text is read by the running locale's way and by the ways of de_DE,
//    en_US, en_IN, fr_FR and de_CH (any decimals, a leading minus sign taken): a text that
//    one way reads, or that every way that reads it reads as the same number, is that
//    number in every locale ("12,50" and "1.234,56" under en_US, "1,234.50" under de_DE,
//    "1'250.00" and "45 000" anywhere); a text that two ways read as two numbers is
//    refused in every locale, never read as either ("1,250" is 1.25 under de_DE and 1250
//    under en_US; "8,875", "1.250", "1,000").  The kind's own rules then apply: a
//    percentage takes no group separators, a whole number no decimal separator.
// Never for what a seller types: the typed readers read that.
NumberRead ReadStoredNumber(const QString& stored);
// The same for an amount, a percentage (no group separators) and a whole number (no
// decimals): the refusals speak of an amount, a percentage and a whole number.
NumberRead ReadStoredAmount(const QString& stored);
NumberRead ReadStoredPercent(const QString& stored);
NumberRead ReadStoredWholeNumber(const QString& stored);
// A number value of a document in the marketplace's form (an item specific's Value): any
// text in the point form reads as it is, whatever its decimals ("1.250" is 1.25); any
// other text as ReadStoredNumber reads the locale's text of an older file.
NumberRead ReadDocumentNumber(const QString& stored);
// A number in the locale's form, to its last decimal and without group separators ("7,5"
// in de_DE), as a box shows it so that it reads back as typed.  (A number setting as its
// box shows it: ShownNumberSetting, core/numbers.h.)
QString NumberShown(double number);

// A flag or a number setting, as the program reads one where a text that is none is no
// error: "True"/"False" in any case, "-1"/"0", "1"/"0" (any non-zero number is true);
// def for any other text.
bool SettingToBool(const QString& value, bool def);
// The number of a setting: the whole text as ReadStoredNumber reads it, else the number it
// begins with ("12abc" gives 12, "1.5.3" 1.5); def when there is none.  A number that goes
// on past a comma, a blank, an apostrophe or the locale's own separator ("7,5%", "1 2") is
// not cut there, and a whole text that ReadStoredNumber refuses ("1.250") is not read
// another way: def, never the part in front of it.
double SettingToNumber(const QString& value, double def);

}  // namespace lwb
