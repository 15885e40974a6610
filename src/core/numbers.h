#pragma once
// Every number the program reads from a text: what the seller types into a number box
// (an amount, a percentage, a whole number), what a setting, an older file or a listing's
// number field holds, and what a number box lets the seller type.  No other code reads a number from a box's
// text or a setting; a number box takes every key of a number, and its reader reads the
// whole text or refuses it, naming the box.
//
// The reading itself, which keeps no state, is core/numberreader.h; here is what depends
// on the program's state: amounts by the currency in use, and the number boxes of a window.
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "core/numberreader.h"

class QLineEdit;
class QWidget;

namespace lwb {

// An amount as the seller types it: two decimals (none with the shared
// WholeCurrencyUnits), group separators taken.
NumberRead ReadTypedAmount(const QString& text);
// A typed amount in the stored form, as the settings and the marketplace requests read
// it: PlainMoneyText, "." as decimal separator, two decimals (none with whole currency
// units); a text that is no amount comes back unchanged (the callers have refused every
// text but the empty one before).
QString StoredAmountText(const QString& typed);

// A number box of a window's one table: the box, its name in refusals, its reader and the
// title of the message that refuses its text.
struct NumberBox {
  QLineEdit* box = nullptr;
  QString name;
  NumberRead (*read)(const QString& text) = nullptr;
  QString title;
};

// Makes the box a number box: it takes every key of a number (NumberCharacter) wherever
// it is typed.  A paste that holds any other character is refused whole, with the word its
// reader gives the text the box would hold (the box named, titled as its refusals are).
// No length cuts a number: the box's reader, not its length, refuses what is no number
// of its kind.
void TakeNumberKeys(const NumberBox& box);
// The first box of the table whose text its reader refuses (an empty or blank box
// passes): the seller is told, naming the box, in a message box of this style and the
// box's title, and the box comes back for its window to show it; nullptr when every box
// reads.
QLineEdit* RefuseUnreadBox(const QList<NumberBox>& boxes, int style, QWidget* parent);

// The kinds of number a setting or a field of a listing holds, each read as its box reads
// it: an amount (ReadStoredAmount), a percentage (ReadStoredPercent), a whole number
// (ReadStoredWholeNumber), any other number (ReadStoredNumber).
enum class SettingNumber { Amount, Percent, WholeNumber, Number };
// The stored text of a number setting (section Options) as the program reads it: the
// number, or a refusal that names the setting and, for a key of SettingBoxes(), the tab of
// the Options window where the seller enters it again.
NumberRead ReadNumberSetting(const char* key, const QString& stored, SettingNumber kind);
// Why a setting (section Options) is refused, naming it and, for a key of SettingBoxes(),
// the Options tab where the seller enters it again.
QString SettingRefusal(const char* key, const QString& why);
// The stored text of a number setting as its box shows it: the number it reads in the
// locale's form (an amount as MoneyText, a percentage as NumberShown, a whole number in
// its digits), which the box's reader reads back as the same number; empty for an
// empty text.  A text that ReadNumberSetting refuses never reaches the box, for no reader
// to take it for another number: the box is left empty, and the seller is told why, once
// for the setting and its text while the program runs, whichever window shows it first.
QString ShownNumberSetting(const char* key, const QString& stored, SettingNumber kind);
// Fills a number setting's box with ShownNumberSetting of its stored text.  A box left
// empty for a text ReadNumberSetting refuses keeps that text for KeptNumberSetting, until
// the seller types into the box.
void ShowNumberSetting(QLineEdit* box, const char* key, const QString& stored, SettingNumber kind);
// The stored text the box keeps: the refused text ShowNumberSetting or ShowListingNumber
// left out of it, while the seller has typed nothing into the box since (keys, a paste, an
// undo), whatever the window has put there; nothing otherwise.  A window that writes the
// box back to its setting writes this text where there is one, so that the setting stays
// as it was until the seller types a value (typing, then clearing the box, stores an empty
// text); one that writes it back to the listing leaves the column as it is.
std::optional<QString> KeptNumberSetting(const QLineEdit* box);
// The setting's number as stored, for a box filled by ShowNumberSetting that shows it
// (maybe rounded: an amount stored as 0.125 shows as 0.13), while the box shows what it
// was filled with and the seller has typed nothing into it; nothing otherwise.  A window
// that writes the box's number elsewhere (a new listing) writes this one.
std::optional<double> KeptSettingNumber(const QLineEdit* box);
// What a number setting's box stores: the text it keeps (KeptNumberSetting), else its text
// in the stored form of its kind (StoredAmountText, StoredPercentText,
// StoredWholeNumberText).
QString StoredNumberSetting(const QLineEdit* box, SettingNumber kind);
// Forgets what ShownNumberSetting and ListingNumberToShow told, as a new run of the
// program starts with nothing told (ResetSharedState calls it).
void ForgetToldSettings();

// ---- A listing's number fields -----------------------------------------------------------
//
// The number fields of a listing (the number columns of Items) that the seller enters,
// each with the name of the box where the seller enters it, as its window names it beside
// the box, and the kind of number it holds.  The listing editor names its boxes by this
// table too.
struct ListingNumberField {
  const char* column;
  const char* box;
  SettingNumber kind;
};
const std::vector<ListingNumberField>& ListingNumberFields();
// The field of that column (in any case); nullptr for a column that is none of them.
const ListingNumberField* FindListingNumberField(QStringView column);

// A number field of a listing as every reader of a listing reads it, wherever the number
// goes (a request, a mail, a box, a list):
//  - Null, or a text of blanks: no value, which the seller's empty box leaves; never 0;
//  - a number: that number (a flag -1 or 0);
//  - a text, which a number column holds from an older file or a database edited by
//    hand: read as a stored text of the field's kind (ReadStoredAmount, ...), the same in
//    every locale; one that the stored reader refuses is no value either, and says why.
struct ListingNumber {
  std::optional<double> value;
  QString why;   // a refused text: its quote and what is wrong with it
  QString box;   // the box where the seller enters the field (its column for one of none)
  SettingNumber kind = SettingNumber::Number;
  bool empty() const { return !value && why.isEmpty(); }
  bool refused() const { return !why.isEmpty(); }
  // The refusal, naming the listing by its number and the box: "Listing 12, Additional
  // Shipping: "1,250" is not an amount.  ..."
  QString refusal(qint64 listing) const;
};
ListingNumber ReadListingNumber(const QString& column, const QVariant& stored);

// A number field of a listing for a box or a list to show: its number; nothing for Null.
// A text that ReadListingNumber refuses gives nothing either, for no box's reader to take
// it for another number, and the seller is told why, once for the listing, the field and
// its text while the program runs, whichever window shows it first.  A window that writes
// the field back keeps that text until the seller types into its box: it writes back only
// the boxes the seller changed, or fills the box with ShowListingNumber.
std::optional<double> ListingNumberToShow(qint64 listing, const QString& column, const QVariant& stored);
// The same as the box's text: the number in the locale's form, as ShownNumberSetting
// writes one of its kind, which the box's reader reads back as the same number; empty for
// no number.
QString ShownListingNumber(qint64 listing, const QString& column, const QVariant& stored);
// Fills a box with ShownListingNumber of the field.  A box left empty for a text
// ReadListingNumber refuses keeps that text for KeptNumberSetting, until the seller types
// into the box; a box that shows the number already stays as it is.
void ShowListingNumber(QLineEdit* box, qint64 listing, const QString& column, const QVariant& stored);

// The whole number the program put into a box the seller does not type into (a listing's
// ID, a count of listings, a position): read as a stored number; 0 for a box that holds
// none.
qint64 ShownWholeNumber(const QLineEdit* box);

}  // namespace lwb
