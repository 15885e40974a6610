/*
 * Offers an ended listing to its other bidders and records the offers made. OfferAfterbid sets the
 * item number on the window and calls CheckAfterbidOffer, which asks the marketplace whether the
 * item is eligible and who bid, fills the grid and only then shows the window. Submit sends one
 * offer per chosen row, copies the ended listing under the new item number and adds a note to the
 * ended one; the fee preview sends a verifying request with the same terms. OfferKivoID and
 * offeredListing_ carry the ended listing from the check to these later steps, so the check has to
 * run first.
 */
#include "followup/frmafterbid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/state.h"
#include "editor/listingeditor.h"
#include "followup/followupbase.h"
#include "followup/followuphost.h"
#include "followup/requests.h"
#include "marketplace/answerchecks.h"
#include "marketplace/apierror.h"
#include "marketplace/apitexts.h"
#include "marketplace/fees.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/settings.h"

namespace lwb {

namespace {

using apitexts::kCrLf;

const QString kArea = QStringLiteral("Auctions");
const QString kStates = QStringLiteral("States");
// The stored text is the index of the chosen option: "0" for a completed purchase, "1" for a
// failed one.
const QString kCompleteOption = QStringLiteral("AfterbidCompleteOpt");

// The new listing of an accepted offer, column by column: a column of the ended listing,
// or the value of the parameter named (duration, price, start, item number, notes).
const char* const kCopy[] = {
    "Category", "ShortDescription", "Description", "Picture1Path", "Picture2Path", "Picture3Path", "Picture4Path",
    "Picture5Path", "Picture6Path", "Reserve", "MinBid", "Cost", "CategoryNumber", "?AuctionLength", "UseCounter",
    "ImageLocation", "CounterStyle", "Bold", "Featured", "FeaturedCategory", "Private", "IncludeGallery",
    "FeaturedGallery", "Group", "ShippingCost", "InsuranceCost", "FundraAccepted", "FundraEmail", "IPShippingXFee",
    "Hilite", "IpixOptions", "GiftIcon", "ListingType", "StoreCategory", "InsuranceOption", "PayCondition",
    "kmGiftIconIndex", "UseTBarImage", "?SnapbuyPrice", "Quantity", "CheckLimitedWarranty", "DepositType",
    "DepositAmount", "CategoryNumber2", "Category2", "XMLBlob", "?UUID", "Aux1Text20", "Aux2Text20", "Aux3Text20",
    "Aux4Text20", "Aux5Text20", "Aux6Text20", "Aux7Text20", "Aux8Text20", "Aux9Text20", "Aux10Text20", "Aux11Text20",
    "Aux12Text20", "Aux1Text100", "Aux2Text100", "Aux3Text100", "Aux1Num", "Aux2Num", "Aux3Num", "Aux1Boolean",
    "Aux2Boolean", "Aux3Boolean", "Aux4Boolean", "Aux5Boolean", "Aux6Boolean", "Aux7Boolean", "Aux8Boolean",
    "Aux9Boolean", "Aux10Boolean", "Aux11Boolean", "Aux12Boolean", "Aux13Boolean", "Aux14Boolean", "Aux15Boolean",
    "Aux16Boolean", "Aux17Boolean", "ThemeName", "ScheduleDate", "GiftServices", "GiftWrap", "ExpressShip",
    "ShipToRecipient", "FlatRate", "ShippingMethod", "WeightLbs", "WeightOz", "PackageSize", "OddShaped",
    "HandlingFee", "ImmediatePay", "ShippingDiscount", "XMLBlob2", "AddItemXMLBlob", "AddItemXMLBlob2", "SubTitle",
    "StockPhoto", "StockPhotoAsGallery", "PreWrittenSummary", "XMLData", "?DateAuctionStarted", "?KivoID",
    "?TransNotes"};

// Builds two lists in step: "Category" puts the quoted column into both, while "?KivoID" puts the
// column into the first and a placeholder into the second. The placeholders follow the order of
// kCopy, with the ID of the source row last, so moving or adding a "?" entry means changing the
// parameters in copyListing as well.
QString copyStatement() {
  QStringList columns, values;
  for (const char* entry : kCopy) {
    const QString name = QString::fromLatin1(entry);
    const bool given = name.startsWith(u'?');
    const QString column = QLatin1Char('"') + (given ? name.mid(1) : name) + QLatin1Char('"');
    columns << column;
    values << (given ? QStringLiteral("?") : column);
  }
  return QStringLiteral("INSERT INTO Items (%1) SELECT %2 FROM Items WHERE ID = ?")
      .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QWidget* mainWindow() {
  MainWindowHost* host = HostWindow();
  return host ? host->mainWindow() : nullptr;
}

}  // namespace

// Builds the window without showing it; CheckAfterbidOffer does that once there is something to
// offer. The widgets belong to the window through their Qt parents. Form_Load comes last because
// it needs the finished widgets.
frmAfterbid::frmAfterbid(QWidget* parent)
    : QWidget(parent, Qt::Window),
      Frame1(new QGroupBox(this)),
      SSDBBidders(new QTableWidget(0, 2, this)),
      cmbDuration(new QComboBox(this)),
      txtSnapbuyPrice(new QLineEdit(this)),
      chkCopy(new QCheckBox(QStringLiteral("Send me a copy of Afterbid email."), this)),
      cmdFeeBreakdown(new QPushButton(QStringLiteral("Fee Preview"), this)),
      Label1(new QLabel(this)),
      cmdSubmit(new QPushButton(QStringLiteral("Submit"), this)),
      cmdCancel(new QPushButton(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("frmAfterbid"));
  // Closing also ends the object: Qt deletes it later from the event loop, so no pointer to the
  // window may be kept past close().
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Afterbid Offer"));
  setWindowIcon(ProgramIcon());
  auto* options = new QVBoxLayout(Frame1);
  const char* captions[] = {"The original buyer completed their purchase. ",
                            "The original buyer FAILED to complete their purchase. "};
  // The index carries meaning elsewhere: 0 is the completed purchase and 1 the failed one, both in
  // the stored setting and in the shipping cost step of Submit.
  for (int i = 0; i < 2; ++i) {
    optComplete[size_t(i)] = new QRadioButton(QString::fromLatin1(captions[i]), Frame1);
    optComplete[size_t(i)]->setObjectName(QStringLiteral("optComplete_%1").arg(i));
    options->addWidget(optComplete[size_t(i)]);
  }
  SSDBBidders->setObjectName(QStringLiteral("SSDBBidders"));
  SSDBBidders->setHorizontalHeaderLabels({QStringLiteral("Bidder"), QStringLiteral("Highest Bid")});
  SSDBBidders->setSelectionBehavior(QAbstractItemView::SelectRows);
  SSDBBidders->setSelectionMode(QAbstractItemView::ExtendedSelection);
  SSDBBidders->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SSDBBidders->verticalHeader()->hide();
  SSDBBidders->horizontalHeader()->setStretchLastSection(true);
  auto* grid = new QGroupBox(QStringLiteral("Eligible Bidders"), this);
  (new QVBoxLayout(grid))->addWidget(SSDBBidders);
  cmbDuration->setObjectName(QStringLiteral("cmbDuration"));
  txtSnapbuyPrice->setObjectName(QStringLiteral("txtSnapbuyPrice"));
  chkCopy->setObjectName(QStringLiteral("chkCopy"));
  cmdFeeBreakdown->setObjectName(QStringLiteral("cmdFeeBreakdown"));
  Label1->setObjectName(QStringLiteral("Label1"));
  cmdSubmit->setObjectName(QStringLiteral("cmdSubmit"));
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  auto* terms = new QHBoxLayout;
  terms->addWidget(new QLabel(QStringLiteral("Duration:"), this));
  terms->addWidget(cmbDuration);
  terms->addWidget(new QLabel(QStringLiteral("days"), this));
  terms->addSpacing(16);
  terms->addWidget(new QLabel(QStringLiteral("Price:"), this));
  terms->addWidget(txtSnapbuyPrice);
  terms->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdFeeBreakdown);
  buttons->addWidget(Label1, 1);
  buttons->addWidget(cmdSubmit);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Frame1);
  layout->addWidget(grid, 1);
  layout->addLayout(terms);
  layout->addWidget(chkCopy);
  layout->addLayout(buttons);
  resize(480, 420);

  // The filter lets this window see the price box gain and lose focus without a QLineEdit class of
  // its own.
  txtSnapbuyPrice->installEventFilter(this);
  // Queued: the box takes its "0" once the change that emptied it is done.
  connect(txtSnapbuyPrice, &QLineEdit::textChanged, this, &frmAfterbid::txtSnapbuyPrice_Change, Qt::QueuedConnection);
  connect(cmdSubmit, &QPushButton::clicked, this, &frmAfterbid::cmdSubmit_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmAfterbid::cmdCancel_Click);
  connect(cmdFeeBreakdown, &QPushButton::clicked, this, &frmAfterbid::cmdFeeBreakdown_Click);
  // Escape does what Cancel does.
  CancelOnEscape(this, [this] { cmdCancel_Click(); });
  Form_Load();
}

// Sets the starting terms. Without a stored choice the default "1" selects the failed purchase, as
// does any stored number other than 0. What was shown is remembered in completedShown_ for
// Form_Unload to compare with.
void frmAfterbid::Form_Load() {
  cmbDuration->addItems({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7")});
  cmbDuration->setCurrentText(QStringLiteral("7"));
  chkCopy->setChecked(true);
  completedShown_ = SettingToNumber(ProgramSetting(kStates, kCompleteOption, QStringLiteral("1")), 1) == 0;
  optComplete[completedShown_ ? 0 : 1]->setChecked(true);
}

// A stored "5" is shown as the failed purchase and remains "5" unless the seller picks the other
// option, which then writes "0".
void frmAfterbid::Form_Unload() {
  // Only the seller's choice is kept: an option left as shown leaves the stored text as it is.
  const bool completed = optComplete[0]->isChecked();
  if (completed != completedShown_)
    SaveProgramSetting(kStates, kCompleteOption, completed ? QStringLiteral("0") : QStringLiteral("1"));
}

// Cancel, Escape, a finished Submit and the window's own close button all come through here, so
// the option is kept whichever way the window goes.
void frmAfterbid::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

// Sends two requests, the second only when the first says the item is eligible. When it returns
// false the seller has been told why, or the client has shown its own message, and the window has
// not been brought up.
bool frmAfterbid::CheckAfterbidOffer() {
  MarketplaceCommandsHold hold;
  const QString headline = QStringLiteral("attempting to get details for item: ") + OfferKivoID;
  const QString result = QStringLiteral("Afterbid offer not created.");
  ApiResult eligibility = SendRequest(AfterbidEligibilityRequest(SellerAccount(), OfferKivoID));
  // An answer about another listing is turned into a failed call, so one check below covers both
  // it and a real error.
  if (eligibility.answer)
    if (const std::optional<QString> other = OtherListingIn(*eligibility.answer, QStringLiteral("Kivo/Item/Id"), OfferKivoID))
      eligibility = UnusableAnswer(*other);
  if (eligibility.failed()) {
    eligibility.report(kArea, headline, result, false);
    return false;
  }
  // A missing or unreadable element counts as not eligible.
  if (!AnswerTruth(ElementText(*eligibility.answer, QStringLiteral("Kivo/Item/AfterbidEligible"))).value_or(false)) {
    // On the first check this window is still hidden, so the message then belongs to the main
    // window.
    MsgBox(QStringLiteral("This item is not eligible for a Afterbid offer."), vbOKOnly | vbInformation,
           QStringLiteral("Not Eligible"), isVisible() ? this : mainWindow());
    return false;
  }
  ApiResult bidders = SendRequest(AllBiddersRequest(SellerAccount(), OfferKivoID));
  if (bidders.answer)
    if (const std::optional<QString> other = OtherListingNamed(*bidders.answer, OfferKivoID)) bidders = UnusableAnswer(*other);
  if (bidders.failed()) {
    bidders.report(kArea, headline, result, false);
    return false;
  }
  // The listing offered: the one in the editor, else the first with the item number.
  offeredListing_ = 0;
  // Blanks around either number are ignored. The editor goes first because several rows may carry
  // the same item number, and the one on screen is the one the seller means to offer.
  if (const ListingEditor* editor = ListingEditor::instance();
      editor && TrimBlanks(editor->txtKivoID->text()) == TrimBlanks(OfferKivoID))
    offeredListing_ = editor->listingId();
  if (offeredListing_ <= 0) {
    try {
      offeredListing_ =
          AppDb().scalar(QStringLiteral("SELECT ID FROM Items WHERE KivoID = ? ORDER BY ID"), {OfferKivoID}).toLongLong();
    } catch (const DbError&) {
    }
  }
  // Emptied first, so that a repeated check does not add its bidders to those of the check before.
  SSDBBidders->setRowCount(0);
  QString previous;
  for (const XmlNode& bid : bidders.answer->selectNodes(QStringLiteral("Kivo/GetAllBiddersResult/Bids/Bid"))) {
    const QString user = ElementText(bid, QStringLiteral("User/UserId")).value_or(QString());
    // Only neighbouring bids are compared: A, A, B gives two rows, and the row for A shows the
    // amount of the first of its bids. A leading bid without a user equals the empty starting
    // value and is passed over.
    if (user == previous) continue;
    previous = user;
    const double amount = AnswerNumber(ElementText(bid, QStringLiteral("MaxBid"))).value_or(0);
    const int row = SSDBBidders->rowCount();
    SSDBBidders->insertRow(row);
    SSDBBidders->setItem(row, 0, new QTableWidgetItem(user));
    auto* highest = new QTableWidgetItem(CurrencyText(amount));
    // The plain number is kept beside the formatted text, so copyListing gets the amount without
    // reading a currency text back.
    highest->setData(Qt::UserRole, amount);
    SSDBBidders->setItem(row, 1, highest);
  }
  // The first bidder is the grid's current row, as a grid has one.
  if (SSDBBidders->rowCount() > 0) SSDBBidders->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
  show();
  raise();
  activateWindow();
  return true;
}

// Adds the new listing as a copy of the offered one and returns the database's message when that
// is refused, or an empty text when it is not. The parameters follow the "?" entries of kCopy:
// duration, price, UUID, start, item number, notes, and last the ID of the row copied. The price
// is the bidder's highest bid rounded to cents, so 12.349 becomes 1234.9, then 1235, then 12.35.
QString frmAfterbid::copyListing(const QString& newItemId, const QVariant& start, double bid) {
  try {
    AppDb().execute(copyStatement(),
                    {cmbDuration->currentText(), std::round(bid * 100) / 100, QString(), start, newItemId,
                     QStringLiteral("This is a Afterbid Listing created from Kivo Listing #:") + OfferKivoID,
                     offeredListing_});
    return {};
  } catch (const DbError& e) {
    return e.message();
  }
}

// Works through the chosen bidders one at a time, each with its own request, copy and note. An
// offer that fails ends the run and leaves the window open; the offers before it stay recorded.
void frmAfterbid::cmdSubmit_Click() {
  MarketplaceCommandsHold hold;
  // The row numbers are collected before any offer is sent, because setCurrentCell in the loop
  // changes the selection they come from.
  QList<int> rows;
  for (const QModelIndex& index : SSDBBidders->selectionModel()->selectedRows()) rows << index.row();
  // The selection model lists rows in no promised order; sorting sends the offers from the top of
  // the grid down.
  std::sort(rows.begin(), rows.end());
  if (rows.isEmpty()) {
    // With nothing selected the current row is taken and selected, so the seller sees whom the
    // offer goes to. An empty grid has no current row and ends the command.
    const int current = SSDBBidders->currentRow();
    if (current < 0) return;
    SSDBBidders->selectRow(current);
    rows << current;
  }
  int offers = 0;
  QString lastItemId;
  // The ended listing's shipping cost goes to 0 once, after its copies took it.
  const auto afterOffers = [&] {
    // Runs at the end and also when an offer fails, and reads the count at that moment: if the
    // second of three offers fails, offers is 1 and the step still applies. It needs the failed
    // purchase option. Done inside the loop, it would give the second copy a shipping cost of 0.
    if (offers == 0 || !optComplete[1]->isChecked()) return;
    try {
      AppDb().execute(QStringLiteral("UPDATE Items SET ShippingCost = 0 WHERE ID = ?"), {offeredListing_});
    } catch (const std::exception& e) {
      ShowStatementError(e);
    }
  };
  for (int row : rows) {
    SSDBBidders->setCurrentCell(row, 0);
    const QString bidder = SSDBBidders->item(row, 0)->text();
    ApiResult offer = SendRequest(AfterbidOfferRequest(SellerAccount(), QStringLiteral("AddAfterbidItem"),
                                                       OfferKivoID, bidder, cmbDuration->currentText(),
                                                       chkCopy->isChecked()));
    // Only the new listing's number proves the offer was made: without it nothing is stored.
    if (offer.answer)
      if (const std::optional<QString> missing =
              MissingProof(*offer.answer, QStringLiteral("Kivo/Item/Id"), QStringLiteral("the new listing's item number")))
        offer = UnusableAnswer(*missing);
    // The remaining bidders get no offer after a failure, but the step for the offers already made
    // still has to run before leaving.
    if (offer.failed()) {
      offer.report(kArea, QStringLiteral("attempting to Add Afterbid offer"), QStringLiteral("Afterbid Error"), false);
      afterOffers();
      return;
    }
    // Counted as soon as the marketplace has confirmed the offer, whether or not the copy below
    // succeeds.
    ++offers;
    lastItemId = ElementText(*offer.answer, QStringLiteral("Kivo/Item/Id")).value_or(QString());
    // The start time is optional: without it the copy gets a null date and the note has nothing
    // after "on".
    const std::optional<QDateTime> start = AnswerLocalTime(ElementText(*offer.answer, QStringLiteral("Kivo/Item/StartTime")));
    const QString failure =
        copyListing(lastItemId, start ? QVariant(*start) : QVariant(), SSDBBidders->item(row, 1)->data(Qt::UserRole).toDouble());
    // The offer already stands at the marketplace, so a failed copy is only reported. The message
    // gives the new item number, and the note and the remaining offers still follow.
    if (!failure.isEmpty())
      MsgBox(QStringLiteral("The Afterbid offer was created with Kivo Listing #: ") + lastItemId +
                 QStringLiteral(", but it could not be added to your listings: ") + failure,
             vbOKOnly | vbExclamation, QStringLiteral("Afterbid"), this);
    const QString note = QStringLiteral("Afterbid Offered to ") + bidder + QStringLiteral(" at ") +
                         TrimBlanks(SSDBBidders->item(row, 1)->text()) + QStringLiteral(" on ") +
                         (start ? GeneralDateText(*start) : QString()) + QStringLiteral(" with Kivo Listing #: ") +
                         lastItemId + u'.' + kCrLf;
    try {
      // The new note goes in front, so the latest offer reads first, and its line break parts it
      // from the older text. COALESCE is needed because joining a text to NULL gives NULL, which
      // would lose the note on a listing that had none.
      AppDb().execute(QStringLiteral("UPDATE Items SET TransNotes = ? || COALESCE(TransNotes, '') WHERE ID = ?"),
                      {note, offeredListing_});
    } catch (const std::exception& e) {
      ShowStatementError(e);
    }
  }
  afterOffers();
  // Only the last new item number is named; those of the other offers are in the notes of the
  // ended listing.
  MsgBox((rows.size() > 1 ? QStringLiteral("Multiple Afterbid Offers created with Listing #: ")
                          : QStringLiteral("Afterbid Offer created with Listing #: ")) +
             lastItemId,
         vbOKOnly | vbInformation, QStringLiteral("Afterbid"), this);
  // Reloading lets the main window pick up the copies and notes written above.
  if (MainWindowHost* host = HostWindow()) host->reloadListings();
  close();
}

void frmAfterbid::cmdCancel_Click() { close(); }

// Asks the marketplace to verify the offer and shows the fees it names; nothing is written to the
// listings. The request has the same form as Submit's except for the call name, and it covers the
// current row only, even when several are selected.
void frmAfterbid::cmdFeeBreakdown_Click() {
  MarketplaceCommandsHold hold;
  const int row = SSDBBidders->currentRow();
  const QString bidder = row >= 0 ? SSDBBidders->item(row, 0)->text() : QString();
  ApiResult fees = SendRequest(AfterbidOfferRequest(SellerAccount(), QStringLiteral("VerifyAddAfterbidItem"),
                                                    OfferKivoID, bidder, cmbDuration->currentText(),
                                                    chkCopy->isChecked()));
  // Checked before the list is used, so an answer without fees is reported as a failure and the
  // code below can count on a list.
  if (fees.answer && FeeList(*fees.answer).isNull())
    fees = UnusableAnswer(QStringLiteral("The answer does not hold the fee list (Kivo/Item/Fees)."));
  if (fees.failed()) {
    fees.report(kArea, QStringLiteral("attempting to Verify Afterbid offer"), QStringLiteral("Afterbid Error"), false);
    return;
  }
  const XmlNode list = FeeList(*fees.answer);
  MsgBox(FeeBreakdownText(list), vbOKOnly, QStringLiteral("Fee Breakdown"), this);
  // The listing fee stays visible beside the button after the box is closed. A failed preview
  // leaves the earlier text in place.
  Label1->setText(CurrencyText(ListingFeeOf(list)));
}

// Writing "0" raises the change signal once more, but the box is then no longer empty and the
// chain ends.
void frmAfterbid::txtSnapbuyPrice_Change() {
  if (txtSnapbuyPrice->text().isEmpty()) txtSnapbuyPrice->setText(QStringLiteral("0"));
}

// Handles what the change handler lets through, such as a box holding only blanks, and rewrites a
// readable amount in the money format. An amount that cannot be read is explained to the seller,
// and the focus returns to the box.
void frmAfterbid::txtSnapbuyPrice_LostFocus() {
  if (TrimBlanks(txtSnapbuyPrice->text()).isEmpty()) txtSnapbuyPrice->setText(QStringLiteral("0"));
  const NumberRead price = ReadTypedAmount(txtSnapbuyPrice->text());
  if (price.value) {
    txtSnapbuyPrice->setText(MoneyText(*price.value));
  } else {
    // The text stays for the seller to mend.
    MsgBox(price.refusal(QStringLiteral("Price")), vbExclamation, QStringLiteral("Invalid Amount"), this);
    txtSnapbuyPrice->setFocus();
  }
}

bool frmAfterbid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtSnapbuyPrice) {
    if (event->type() == QEvent::FocusIn) {
      // Selecting waits for the event loop, because the mouse click that brings the focus would
      // otherwise set the cursor afterwards and undo the selection. With the box as context the
      // call is dropped if the box is gone by then.
      QTimer::singleShot(0, txtSnapbuyPrice, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusOut) {
      txtSnapbuyPrice_LostFocus();
    }
  }
  // The event is passed on in both cases, so the box still does its own focus handling.
  return QWidget::eventFilter(watched, event);
}

// Entry point of the command: takes the item number from the open editor and stops with a message
// when there is none.
void OfferAfterbid() {
  const ListingEditor* editor = ListingEditor::instance();
  const QString itemId = editor ? editor->txtKivoID->text() : QString();
  if (IsEmptyValue(itemId)) {
    MsgBox(QStringLiteral("This listing must have an Kivo Listing number before you can create a Afterbid Offer."),
           vbOKOnly, QString(), mainWindow());
    return;
  }
  frmAfterbid& offer = Form<frmAfterbid>();
  // Must be set before the check, which puts this number into both requests and compares the
  // answers with it.
  offer.OfferKivoID = itemId;
  offer.CheckAfterbidOffer();
}

}  // namespace lwb
