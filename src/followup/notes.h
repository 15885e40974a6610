#pragma once
// The four e-mail notes to a buyer: their kinds, subjects and texts, and the check of the
// mail-server settings that comes before one is composed.
//
// A note's text has CR LF after every line, the last included.  A text counts as blank
// when nothing but spaces is left of it; one that is not blank goes in unchanged.
// Amounts are written with the currency's sign as every amount with its sign is
// (CurrencyText: "$42.50", "CDN 42,50").  The seller's own texts (tax, payment, return
// address, closing, signature) come from the shared state, as the settings loader left
// them.
#include <QString>
#include <optional>

namespace lwb {

// Kinds of note (State().NoteType).
QString WinningConfirmationNote();   // "WinningConfirmation"
QString DidntMakeReserveNote();      // "DidntMakeReserve"
QString PaymentReceivedNote();       // "PaymentReceived"
QString ItemShippedNote();           // "ItemShipped"

// True when the note checks look at the mail server: the setting Options/UseMAPI read
// as a number is 0 (sending by SMTP).
bool NotesUseMailServer();
// The string-table text of a mail-server setting that a note misses: 245 when
// State().SmtpHost is blank, 247 when State().SmtpPort is blank or "0"; 0 when both are set.
int MissingMailServerSetting();

// What every note says of the listing: its item number and title.
struct NoteListing {
  QString itemNumber;
  QString title;
};

// The winner note's figures: the price box's text and the listing row's money columns
// and insurance choice.  An empty column is no amount, never 0: its line shows the
// currency's sign alone, and so does the total that would add it.
struct WinnerFigures {
  QString priceText;
  std::optional<double> salePrice;
  std::optional<double> shippingCost;
  std::optional<double> insuranceCost;
  QString insuranceOption;   // "Not Offered", "Optional", "Required", "Included"
};
QString WinnerNoteSubject(const QString& itemNumber);
QString WinnerNoteBody(const NoteListing& listing, const QString& buyerEmail, const WinnerFigures& figures);

QString ReserveNoteSubject(const QString& itemNumber);
QString ReserveNoteBody(const NoteListing& listing, const QString& buyerEmail);

QString PaymentNoteSubject(const QString& itemNumber);
// receivedText: the setting Options/RecdMsg.
QString PaymentNoteBody(const NoteListing& listing, const QString& receivedText);

// The buyer's address as the after-sale window's boxes hold it.
struct ShippingAddress {
  QString email, name, street1, street2, street3, city, state, zip;
};
QString ShippedNoteSubject(const QString& itemNumber);
QString ShippedNoteBody(const NoteListing& listing, const ShippingAddress& address);

}  // namespace lwb
