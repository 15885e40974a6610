// The after-sale window's commands: the buyer notes, feedback, the shipping address on
// the clipboard, and the stamps of a sent note.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>
#include <algorithm>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/optionspages.h"
#include "core/sharedsecrets.h"
#include "core/state.h"
#include "core/strings.h"
#include "followup/aftersaleneighbours.h"
#include "followup/aftersalerow.h"
#include "followup/leavefeedback.h"
#include "followup/frmcleanup.h"
#include "followup/frmendingauction.h"
#include "followup/frmnote.h"
#include "followup/notes.h"
#include "marketplace/answerchecks.h"
#include "marketplace/apierror.h"
#include "marketplace/callapi.h"
#include "marketplace/notsaved.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// Asks for the setting at each call; nothing is kept here between commands.
QString option(const char* key, const QString& def = QString()) {
  return GetSetting(State().SettingsAppName, QStringLiteral("Options"), QString::fromLatin1(key), def);
}

bool blank(const QString& text) { return TrimBlanks(text).isEmpty(); }

// Number and description come from the shared state, not from the held row, so the notes depend on
// the window being positioned on the current listing.
NoteListing noteListing() { return {State().CurrentKivoID, State().CurrentShortDescription}; }

// The listing's status once paid.
constexpr int kEndedPaid = 70;

}  // namespace

// ---- clipboard and feedback page ----------------------------------------------------------

void frmEndingAuction::mnuFileCopyShipping_Click() {
  const QString crLf = QStringLiteral("\r\n");
  // The name and city lines are written even when empty; only blank street lines are dropped. Name
  // "A. Buyer", street 1 "1 Main St", streets 2 and 3 blank, city "Springfield", state "IL" and
  // zip "62701" give three lines, the last "Springfield, IL 62701", each ending in CR LF.
  QString address = boxText(kName) + crLf;
  for (int box : {int(kStreet1), int(kStreet2), int(kStreet3)})
    if (!blank(boxText(box))) address += boxText(box) + crLf;
  address += boxText(kCity) + QStringLiteral(", ") + stateText() + u' ' + boxText(kZip) + crLf;
  QApplication::clipboard()->setText(address);
}

void frmEndingAuction::mnuFeedbackView_Click() {
  // Encoding keeps a buyer name from breaking the address: "a b&c" becomes "a%20b%26c". The
  // encoded bytes are plain ASCII, so the Latin-1 conversion loses nothing.
  const QString address = State().KivoViewFeedbackUrl +
                          QString::fromLatin1(QUrl::toPercentEncoding(TrimBlanks(boxText(kBuyer))));
  // The base address is a setting and may hold anything. Strict parsing, the scheme test and the
  // host test together keep a file path or a bare word from being handed to the browser.
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) {
    OpenInBrowser(address);
    return;
  }
  MsgBox(QStringLiteral("The address of the feedback page, \"%1\", is not a web address.  Please correct it in the "
                        "Options window (File/Options).")
             .arg(State().KivoViewFeedbackUrl),
         vbExclamation, QString(), this);
}

// ---- feedback -----------------------------------------------------------------------------

bool frmEndingAuction::mnuFeedbackLeave_Click() {
  SharedState& s = State();
  // Taken once, because the dialogs below run their own event loops and the window may hold
  // another listing afterwards. The row read and the feedback mark both use this id.
  const qint32 id = listingId_;
  if (id == 0) return false;
  const QString buyer = boxText(kBuyer);
  if (buyer == u"No Bids" || blank(buyer) || TrimBlanks(buyer) == u"---") {
    MsgBox(LoadResString(439), vbOKOnly, LoadResString(440), this);
    return false;
  }
  // The window can be destroyed while a dialog runs; self then turns null, and members must not be
  // touched any more.
  QPointer<frmEndingAuction> self(this);
  // With the preview, the comment type and the cancel flag are read from the shared state after
  // the dialog closes. Without it, the type is always "positive" and the default text goes as it
  // stands.
  if (SettingToBool(option("PreviewFeedback", QStringLiteral("True")), true)) {
    frmFeedbackInfo preview(this);
    preview.exec();
    if (!self) return false;
    repaint();
    if (s.FeedbackCancelled) return false;
  } else {
    s.FeedbackCommentType = QStringLiteral("positive");
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Override cursors stack in Qt, so each set needs one restore; the guard does it on every return
  // below.
  const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  if (s.DefaultFeedbackText.isEmpty()) {
    MsgBox(WithSettingPlace(LoadResString(441), "Feedback"), vbOKOnly, LoadResString(442), this);
    return false;
  }
  if (blank(s.DefaultFeedbackText)) {
    MsgBox(WithSettingPlace(LoadResString(483), "Feedback"), vbOKOnly, LoadResString(484), this);
    return false;
  }
  // The request carries the seller's password itself, as it is stored now: one the keyring
  // cannot give stops it.
  if (!SharedSecretReadAgain(QStringLiteral("KivoPassword"), QStringLiteral("Kivo password"), this)) return false;
  // The prepared text replaces the one in the shared state as well as going into the request.
  s.DefaultFeedbackText = FeedbackComment(s.DefaultFeedbackText);

  FeedbackValues values;
  try {
    // Item and transaction numbers are read from the stored row of this listing, not from the
    // shared state, which may name another by now.
    if (const std::optional<AfterSaleRow> row = ReadAfterSaleRow(id)) {
      values.itemId = row->value(QStringLiteral("KivoID")).toString();
      values.transactionId = row->value(QStringLiteral("TransactionID")).toString();
    }
  } catch (const DbError&) {
  }
  values.userId = s.SellerUserId;
  values.userPassword = s.SellerPassword;
  values.targetUser = buyer;
  values.commentType = s.FeedbackCommentType;
  values.comment = s.DefaultFeedbackText;
  int errNumber = 0;
  QString summary, details;
  const std::optional<XmlDocument> answer = CallApi(LeaveFeedbackRequest(values), errNumber, summary, details);
  // An answer about another listing says nothing of this one; otherwise the error number
  // alone decides.
  if (answer && errNumber < 1)
    if (const std::optional<QString> other = OtherListingNamed(*answer, values.itemId)) {
      // Turning the mismatch into an error number sends it through the failure branch below, so
      // the listing is not marked as complete.
      errNumber = 1;
      summary = UnusableAnswerSummary();
      details = *other;
    }
  if (errNumber >= 1) {
    ShowApiError(QStringLiteral("Feedback"), LoadResString(1254), LoadResString(1255), errNumber, summary, details,
                 false);
    return false;
  }
  // Without an answer the call has said why already.
  if (!answer) return false;
  // The marketplace has the feedback by now, so a failed store is only reported at the end and the
  // result is still true.
  std::optional<QString> unstored;
  try {
    SetListingColumn(id, QStringLiteral("FeedbackComplete"), true);
  } catch (const DbError& e) {
    unstored = GeneralErrorTextOf(e);
  }
  // The row was written by id, but the box may be touched only if the window still exists and
  // still holds that listing.
  if (self && listingId_ == id) {
    // A mark the database did not take stays a change of the box: the window's next
    // write stores it.
    loading_ = !unstored;
    chkFeedbackComplete->setChecked(true);
    loading_ = false;
    // The column now holds the value, so a mark left by an earlier change of the box has nothing
    // more to write.
    if (!unstored) changed_.removeAll(QStringLiteral("FeedbackComplete"));
  }
  QApplication::beep();
  // The parent is self and not this: if the window has gone it is null, and the message simply has
  // no parent.
  MsgBox(LoadResString(1256), vbInformation, QString(), self);
  if (unstored)
    ReportNotSaved(QStringLiteral("Kivo took the feedback, but the mark \"Feedback complete\" of listing %1 could "
                                  "not be saved.")
                       .arg(id),
                   *unstored, self);
  return true;
}

// ---- notes --------------------------------------------------------------------------------

void frmEndingAuction::showNote(int title, const QString& subject, const QString& body) {
  frmNote& note = Form<frmNote>();
  // A false here ends the command with no note shown.
  if (!note.Form_Load()) return;
  note.txtFrom->setText(option("FromAddress"));
  note.txtReplyTo->setText(option("SendFrom"));
  note.setWindowTitle(LoadResString(title));
  note.txtTo->setText(boxText(kEmail));
  note.txtCarbon->setText(State().NoteCcAddress);
  note.txtDate->setText(GeneralDateText(QDateTime::currentDateTime()));
  note.txtSubject->setText(subject);
  note.rtbNote->setPlainText(body);
  // Modal: callers go on only after the note window has closed.
  note.exec();
}

void frmEndingAuction::mnuNotifyWinner_Click() {
  SharedState& s = State();
  if (blank(boxText(kEmail))) {
    MsgBox(LoadResString(451), vbExclamation, LoadResString(163), this);
    txtFields[kEmail]->setFocus();
    return;
  }
  // An empty price reads as 0 and a text that is no amount gives no value; both stop here, before
  // the note type is set or anything is written.
  const std::optional<double> price = ReadTypedAmount(boxText(kPrice)).value;
  if (!price || *price == 0) {
    MsgBox(LoadResString(452), vbExclamation, LoadResString(163), this);
    txtFields[kPrice]->setFocus();
    return;
  }
  // StampSentNote later reads this type to choose the date box, so it must be set before the note
  // window opens.
  s.NoteType = WinningConfirmationNote();
  if (NotesUseMailServer() && !MailServerSettingsPresent(163)) return;
  // The entries are stored now, whether or not the note goes; entries the database does
  // not take stay in their boxes, and the seller is told.
  ValidateEntries();
  // Must follow ValidateEntries, which empties a date box holding no date: this step then stores
  // Null for it. The other way round, WriteRow would meet that box as a marked empty text.
  SaveClearedDates();
  try {
    WriteRow();
  } catch (const DbError& e) {
    // The command goes on after this; the amounts below then come from the row as it was stored
    // before.
    reportNotSaved(GeneralErrorTextOf(e));
  }
  // Puts the price into its money form before the note takes the box's text.
  showPrice();

  WinnerFigures figures;
  figures.priceText = boxText(kPrice);
  try {
    if (const std::optional<AfterSaleRow> row = ReadAfterSaleRow(listingId_)) {
      // The buyer is never told an amount the listing does not hold.
      const ListingNumber amounts[] = {ReadListingNumber(QStringLiteral("SalePrice"), row->value(QStringLiteral("SalePrice"))),
                                       ReadListingNumber(QStringLiteral("ShippingCost"), row->value(QStringLiteral("ShippingCost"))),
                                       ReadListingNumber(QStringLiteral("InsuranceCost"), row->value(QStringLiteral("InsuranceCost")))};
      // The search stops at the first refused amount, so with shipping and insurance both refused
      // the message names shipping only.
      if (const auto refused = std::ranges::find_if(amounts, &ListingNumber::refused); refused != std::end(amounts)) {
        MsgBox(refused->refusal(listingId_) + QStringLiteral("  Please enter it again before writing the note."),
               vbExclamation, QStringLiteral("Invalid Amount"), this);
        return;
      }
      // The indexes follow the order of the array above: sale price, shipping, insurance. Change
      // them together.
      figures.salePrice = amounts[0].value;
      figures.shippingCost = amounts[1].value;
      figures.insuranceCost = amounts[2].value;
      figures.insuranceOption = row->value(QStringLiteral("InsuranceOption")).toString();
    }
  } catch (const DbError&) {
  }
  showNote(453, WinnerNoteSubject(s.CurrentKivoID), WinnerNoteBody(noteListing(), boxText(kEmail), figures));
}

void frmEndingAuction::mnuDidntMakeReserve_Click() {
  SharedState& s = State();
  s.NoteType = DidntMakeReserveNote();
  if (!MailServerSettingsPresent(163)) return;
  showNote(431, ReserveNoteSubject(s.CurrentKivoID), ReserveNoteBody(noteListing(), boxText(kEmail)));
}

void frmEndingAuction::mnuPaymentReceived_Click() {
  SharedState& s = State();
  s.NoteType = PaymentReceivedNote();
  if (NotesUseMailServer() && !MailServerSettingsPresent(163)) return;
  // Neither date nor status is set here; StampSentNote does that once the note has gone out.
  showNote(462, PaymentNoteSubject(s.CurrentKivoID), PaymentNoteBody(noteListing(), option("RecdMsg")));
}

void frmEndingAuction::mnuItemShipped_Click() {
  SharedState& s = State();
  // Tests only that the box has some text, not that the text is a date.
  if (blank(boxText(kPaymentClrd))) {
    MsgBox(LoadResString(443), vbExclamation, LoadResString(163), this);
    txtFields[kPaymentClrd]->setFocus();
    return;
  }
  s.NoteType = ItemShippedNote();
  if (NotesUseMailServer() && !MailServerSettingsPresent(163, 2)) return;
  const ShippingAddress address{boxText(kEmail),   boxText(kName), boxText(kStreet1), boxText(kStreet2),
                                boxText(kStreet3), boxText(kCity), stateText(),       boxText(kZip)};
  // Kept from before the note window opens, so that archiving reaches the listing the command
  // began with.
  const qint32 id = listingId_;
  // showNote gives no result, so the cleanup below follows however the note window was left.
  showNote(444, ShippedNoteSubject(s.CurrentKivoID), ShippedNoteBody(noteListing(), address));
  // The cleanup; the listing leaves the open listings when the seller asked for that.
  if (RunCleanup(PicturePaths()) && s.ArchiveListing) {
    try {
      // Reached only when the cleanup returned true and the archive flag, read after it, is set.
      SetListingColumn(id, QStringLiteral("Active"), false);
    } catch (const DbError& e) {
      ReportNotSaved(QStringLiteral("Listing %1 could not be archived: it stays with the open listings.").arg(id),
                     GeneralErrorTextOf(e), this);
    }
  }
  // The archive mark goes straight to the table, past the editor's recordset, so the editor has to
  // read its listing again.
  ReadEditorRecord();
}

void frmEndingAuction::StampSentNote() {
  const QString kind = State().NoteType;
  const QString now = GeneralDateText(QDateTime::currentDateTime());
  std::optional<QString> failure;
  if (kind == WinningConfirmationNote() || kind == DidntMakeReserveNote()) {
    // Setting the text marks the box as changed, and that mark is what makes WriteRow below store
    // the date.
    setBoxText(kContacted, now);
  } else if (kind == PaymentReceivedNote() || kind == ItemShippedNote()) {
    setBoxText(kind == PaymentReceivedNote() ? kPaymentRecd : kShipped, now);
    try {
      // Stored before ReadEditorRecord, so that the editor's fresh reading shows the new status.
      SetListingColumn(listingId_, QStringLiteral("KPStatusID"), kEndedPaid);
    } catch (const DbError& e) {
      failure = GeneralErrorTextOf(e);
    }
    ReadEditorRecord();
  }
  try {
    // Runs even when the status was refused, and writes every marked box, not just the new date.
    WriteRow();
  } catch (const DbError& e) {
    // The first failure is kept: if both writes fail, the seller sees the text of the status
    // write.
    if (!failure) failure = GeneralErrorTextOf(e);
  }
  // One box for both writes: the database that refused one refuses the other.
  if (failure) reportNotSaved(*failure);
}

}  // namespace lwb
