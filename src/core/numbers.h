#pragma once
// Every number the program reads from a text: what the seller types into a number box
// (an amount, a percentage, a whole number), what a setting or an older file holds, and
// what a number box lets the seller type.  No other code reads a number from a box's
// text or a setting; a number box takes every key of a number, and its reader reads the
// whole text or refuses it, naming the box.
//
// The reading itself, which keeps no state, is core/numberreader.h; here is what depends
// on the program's state: amounts by the currency in use, and the number boxes of a window.
#include <QList>
#include <QString>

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

// Makes the box a number box: it takes every key of a number (NumberCharacter) wherever
// it is typed, and a paste puts in what typing it would.  No length cuts a number: the
// box's reader, not its length, refuses what is no number of its kind.
void TakeNumberKeys(QLineEdit* box);

// A number box of a window's one table: the box, its name in refusals, its reader and the
// title of the message that refuses its text.
struct NumberBox {
  QLineEdit* box = nullptr;
  QString name;
  NumberRead (*read)(const QString& text) = nullptr;
  QString title;
};
// The first box of the table whose text its reader refuses (an empty or blank box
// passes): the seller is told, naming the box, in a message box of this style and the
// box's title, and the box comes back for its window to show it; nullptr when every box
// reads.
QLineEdit* RefuseUnreadBox(const QList<NumberBox>& boxes, int style, QWidget* parent);

// The seller's sales tax percentage (the setting Options/SalesTaxPercent), as the
// marketplace requests read it: ReadStoredPercent, and a refusal that names the setting
// and the page of the Options window that holds its box.
NumberRead ReadSalesTaxPercent(const QString& stored);

// A stored amount as the boxes show it (MoneyText), so that it reads back as typed.  A
// text that is no number comes back as it is, for the box's reader to read or refuse.
QString StoredMoneyShown(const QString& stored);
// The whole number the program put into a box the seller does not type into (a listing's
// ID, a count of listings, a position): read as a stored number; 0 for a box that holds
// none.
qint64 ShownWholeNumber(const QLineEdit* box);

}  // namespace lwb
