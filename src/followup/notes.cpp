/*
 * Builds the subjects and bodies of the four buyer notes and answers two questions about the mail
 * settings. The wording comes mostly from the string table by number, the seller's own texts and
 * currency sign from State(), and the listing, buyer and figures from the caller. Each body
 * function fills a local NoteText through chained calls and returns its text, so the order of the
 * calls is the order of the lines in the note. Nothing is kept here between calls.
 */
#include "followup/notes.h"

#include <QStringList>

#include "core/helpers.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/strings.h"
#include "platform/settings.h"

namespace lwb {

namespace {

const QString kIndent = QStringLiteral("   ");

bool blank(const QString& text) { return TrimBlanks(text).isEmpty(); }

// An amount with the currency's sign, as every amount with its sign is written; the sign
// alone for none.
QString amount(std::optional<double> value) {
  return value ? CurrencyText(*value) : CurrencyPrefix(State().CurrencySymbol);
}

// The price box's text as the bid: the amount it holds with the currency's sign; a text
// that holds none (an empty box) as it stands after the sign.
QString bid(const QString& priceText) {
  // A price that can be read goes through amount(), so the bid line is written like the other
  // amounts of the note; any other text is kept as typed.
  const std::optional<double> price = ReadTypedAmount(priceText).value;
  return price ? amount(*price) : CurrencyPrefix(State().CurrencySymbol) + priceText;
}

// A note's text: its lines, each ended with CR LF.
class NoteText {
 public:
  // Returns the object itself so that calls chain; without an argument it adds an empty line, a
  // bare CR LF.
  NoteText& line(const QString& text = QString()) {
    text_ += text + QStringLiteral("\r\n");
    return *this;
  }
  // The line only when the text is not blank.
  NoteText& lineIfAny(const QString& text) { return blank(text) ? *this : line(text); }
  // An empty line, then the text, when the text is not blank.
  NoteText& paragraphIfAny(const QString& text) { return blank(text) ? *this : line().line(text); }
  // The item number and title lines.
  NoteText& listing(const NoteListing& l) {
    return line(kIndent + LoadResString(435) + u' ' + l.itemNumber).line(kIndent + LoadResString(436) + u' ' + l.title);
  }
  QString text() const { return text_; }

 private:
  QString text_;
};

}  // namespace

QString WinningConfirmationNote() { return QStringLiteral("WinningConfirmation"); }
QString DidntMakeReserveNote() { return QStringLiteral("DidntMakeReserve"); }
QString PaymentReceivedNote() { return QStringLiteral("PaymentReceived"); }
QString ItemShippedNote() { return QStringLiteral("ItemShipped"); }

// A setting that was never stored reads as "-1", so the answer is false until a 0 is stored.
bool NotesUseMailServer() {
  return SettingToNumber(GetSetting(State().SettingsAppName, QStringLiteral("Options"), QStringLiteral("UseMAPI"),
                                    QStringLiteral("-1")),
                         -1) == 0;
}

// The host is checked first, so when both settings are missing the caller learns only of the host
// (245). The port is compared as trimmed text: " 0 " counts as missing.
int MissingMailServerSetting() {
  const SharedState& s = State();
  if (blank(s.SmtpHost)) return 245;
  const QString port = TrimBlanks(s.SmtpPort);
  if (port.isEmpty() || port == u"0") return 247;
  return 0;
}

QString WinnerNoteSubject(const QString& itemNumber) { return LoadResString(454) + u' ' + itemNumber + u'.'; }

QString WinnerNoteBody(const NoteListing& listing, const QString& buyerEmail, const WinnerFigures& f) {
  const SharedState& s = State();
  const bool required = f.insuranceOption == u"Required";
  std::optional<double> total;
  // The total exists only when each part it adds is known, which also makes the dereferences below
  // valid. Sale 40, shipping 5 and required insurance 2.50 give 47.50; with that insurance unknown
  // the total stays empty. The sum starts from salePrice, while the bid line prints priceText.
  if (f.salePrice && f.shippingCost && (!required || f.insuranceCost))
    total = *f.salePrice + *f.shippingCost + (required ? *f.insuranceCost : 0);
  NoteText note;
  note.line(LoadResString(456) + u' ' + buyerEmail + QStringLiteral(", "))
      .line()
      .line(LoadResString(455))
      .line()
      .listing(listing)
      .line(kIndent + LoadResString(457) + u' ' + bid(f.priceText))
      .line(kIndent + LoadResString(458) + u' ' + amount(f.shippingCost));
  if (required) note.line(QStringLiteral("   Insurance: ") + amount(f.insuranceCost));
  note.line(kIndent + LoadResString(459) + u' ' + amount(total)).line();
  // Optional insurance is left out of the total above and offered in a sentence of its own with
  // the raised sum: 45 and 2.50 give 47.50. A cost that is unknown or 0 drops the sentence.
  if (f.insuranceOption == u"Optional" && f.insuranceCost && *f.insuranceCost != 0)
    note.line(LoadResString(460) + u' ' + amount(f.insuranceCost) + u' ' + LoadResString(461) + u' ' +
              amount(total ? std::optional<double>(*total + *f.insuranceCost) : std::nullopt) + u'.')
        .line();
  // These paragraphs bring their empty line after them, while closing and signature bring theirs
  // before; blank address lines are skipped so that the address has no gaps.
  for (const QString* paragraph : {&s.NoteTaxText, &s.NotePayText})
    if (!blank(*paragraph)) note.line(*paragraph).line();
  for (const QString* address : {&s.NoteAddressLine0, &s.NoteAddressLine1, &s.NoteAddressLine2, &s.NoteAddressLine3})
    note.lineIfAny(*address);
  note.paragraphIfAny(s.NoteClosing).paragraphIfAny(s.NoteSignature);
  return note.text();
}

QString ReserveNoteSubject(const QString& itemNumber) { return LoadResString(432) + u' ' + itemNumber + u'.'; }

// The empty line before the signature call stands even when there is no signature; with one, two
// empty lines precede it.
QString ReserveNoteBody(const NoteListing& listing, const QString& buyerEmail) {
  NoteText note;
  note.line(LoadResString(433) + u' ' + buyerEmail + u',')
      .line()
      .line(LoadResString(434) + u' ')
      .line()
      .listing(listing)
      .line()
      .line(LoadResString(437))
      .line()
      .line(LoadResString(438))
      .line()
      .paragraphIfAny(State().NoteSignature);
  return note.text();
}

QString PaymentNoteSubject(const QString& itemNumber) { return LoadResString(463) + u' ' + itemNumber + u'.'; }

QString PaymentNoteBody(const NoteListing& listing, const QString& receivedText) {
  NoteText note;
  note.line(LoadResString(464) + u' ')
      .line()
      .listing(listing)
      .line()
      .line(receivedText)
      .paragraphIfAny(State().NoteSignature);
  return note.text();
}

QString ShippedNoteSubject(const QString& itemNumber) {
  return LoadResString(445) + u' ' + itemNumber + u' ' + LoadResString(446);
}

QString ShippedNoteBody(const NoteListing& listing, const ShippingAddress& a) {
  NoteText note;
  note.line(LoadResString(447) + u' ').line().listing(listing).line().line(LoadResString(448)).line();
  // Blank parts are skipped, so an address without a second street line shows no hole.
  for (const QString* text : {&a.email, &a.name, &a.street1, &a.street2, &a.street3})
    if (!blank(*text)) note.line(kIndent + *text);
  // City, state and zip each only when given; "NA" stands for no state.
  QString place;
  if (!blank(a.city)) place += kIndent + a.city;
  if (!blank(a.state) && a.state != u"NA") place += QStringLiteral(", ") + a.state;
  if (!blank(a.zip)) place += u' ' + a.zip;
  // City "Salem", state "OR" and zip "97301" give "   Salem, OR 97301"; with all three left out,
  // place is empty and an empty line stands here.
  note.line(place).line().line(LoadResString(449)).paragraphIfAny(State().NoteSignature);
  return note.text();
}

}  // namespace lwb
