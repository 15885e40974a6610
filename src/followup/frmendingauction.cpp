/*
 * Shows and stores the after-sale details of one listing: buyer, price, dates, tracking and notes.
 * The kBoxes table ties each text box to its column and drives building, change tracking, reading
 * and writing. readRow fills the boxes with loading_ set; later edits reach mark(), which collects
 * their columns in changed_, and only columns listed there are written. CloseSequence validates,
 * nulls emptied dates and writes the rest, in that order, both when the window closes and before
 * it moves to another listing. Each activation reads the current listing again without overwriting
 * unsaved edits.
 */
#include "followup/frmendingauction.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/fitwindow.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/programend.h"
#include "core/state.h"
#include "core/strings.h"
#include "followup/aftersalerow.h"
#include "marketplace/apierror.h"
#include "marketplace/notsaved.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/typedinput.h"

namespace lwb {

namespace {

using Kind = AfterSaleColumn::Kind;

// The boxes, their columns, the most characters each takes (0: any length) and the box's
// name in the refusal of a paste that does not fit.
struct BoxBinding {
  // An index into txtFields, except for kNotes, whose text lives in txtNotes.
  int box;
  const char* column;
  Kind kind;
  int limit;
  const char* name = nullptr;
};
// A row added here gets its line edit, change tracking, loading and saving from the loops over
// this table; only its place in the layout and its tip need code of their own.
constexpr BoxBinding kBoxes[] = {
    {frmEndingAuction::kBuyer, "BuyerKivoID", Kind::Text, 80, "Buyer's KivoId"},
    {frmEndingAuction::kEmail, "BuyerEmail", Kind::Text, 80, "Buyer's Email"},
    {frmEndingAuction::kName, "BuyerName", Kind::Text, 50, "Buyer's Name"},
    {frmEndingAuction::kStreet1, "BuyerStreet1", Kind::Text, 50, "Address, line 1"},
    {frmEndingAuction::kStreet2, "BuyerStreet2", Kind::Text, 50, "Address, line 2"},
    {frmEndingAuction::kStreet3, "BuyerStreet3", Kind::Text, 50, "Address, line 3"},
    {frmEndingAuction::kCity, "BuyerCity", Kind::Text, 50, "City"},
    {frmEndingAuction::kZip, "BuyerZip", Kind::Text, 10, "Zip"},
    {frmEndingAuction::kPhone, "BuyerPhone", Kind::Text, 14, "Phone"},
    {frmEndingAuction::kPrice, "SalePrice", Kind::Money, 0},
    {frmEndingAuction::kContacted, "DateBuyerContacted", Kind::Date, 0},
    {frmEndingAuction::kResponded, "DateBuyerResponded", Kind::Date, 0},
    {frmEndingAuction::kPaymentRecd, "DatePaymentRecd", Kind::Date, 0},
    {frmEndingAuction::kPaymentClrd, "DatePaymentClrd", Kind::Date, 0},
    {frmEndingAuction::kShipped, "DateItemShipped", Kind::Date, 0},
    {frmEndingAuction::kTracking, "TrackingNumber", Kind::Text, 50, "Tracking Number"},
    {frmEndingAuction::kNotes, "TransNotes", Kind::Text, 0},
};
// Each box named here needs a row in kBoxes as well, since columnOf throws for a box it cannot
// find.
constexpr int kDateBoxes[] = {frmEndingAuction::kContacted, frmEndingAuction::kResponded,
                              frmEndingAuction::kPaymentRecd, frmEndingAuction::kPaymentClrd,
                              frmEndingAuction::kShipped};
// The state list and the feedback tick are not text boxes, so they stand outside kBoxes, and
// connectEvents, readRow and WriteRow each handle these two columns separately.
const QString kState = QStringLiteral("BuyerState");
const QString kFeedback = QStringLiteral("FeedbackComplete");

// An unknown box is a programming error and throws, rather than letting a value reach the wrong
// column.
const BoxBinding& bindingOf(int box) {
  for (const BoxBinding& b : kBoxes)
    if (b.box == box) return b;
  throw std::out_of_range("no such box");
}

QString columnOf(int box) { return QString::fromLatin1(bindingOf(box).column); }

bool isDateBox(int box) { return std::find(std::begin(kDateBoxes), std::end(kDateBoxes), box) != std::end(kDateBoxes); }

bool blank(const QString& text) { return TrimBlanks(text).isEmpty(); }

// Toolbar buttons: key, caption, picture, tip (string-table text).
struct ToolbarButton {
  // The key becomes the action's object name, by which Toolbar1Button finds it and
  // Toolbar1_ButtonClick chooses the command. A row with a null key is a separator.
  const char* key;
  const char* caption;
  QStyle::StandardPixmap picture;
  int tip;
};
constexpr ToolbarButton kToolbar[] = {
    {"NotifyWinner", "Notify Winner", QStyle::SP_MessageBoxInformation, 739},
    {"DidntMakeReserve", "Didn't Make Reserve", QStyle::SP_MessageBoxWarning, 740},
    {"PaymentReceived", "Payment Received", QStyle::SP_DialogApplyButton, 741},
    {"ItemShipped", "Item Shipped", QStyle::SP_ArrowRight, 742},
    {nullptr, nullptr, QStyle::SP_CustomBase, 0},
    {"FeedbackLeave", "FeedbackLeave", QStyle::SP_FileDialogNewFolder, 743},
    {"FeedbackView", "FeedbackView", QStyle::SP_FileDialogContentsView, 744},
    {nullptr, nullptr, QStyle::SP_CustomBase, 0},
    {"Close", "Close", QStyle::SP_DialogCloseButton, 746},
};

}  // namespace

// The order counts: the texts go onto widgets and toolbar buttons that must already exist, and the
// signals are connected last, so that nothing done while building is taken for an edit.
frmEndingAuction::frmEndingAuction(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmEndingAuction"));
  buildMenus();
  buildToolbar();
  buildBoxes();
  ApplyPostSaleTexts();
  connectEvents();
}

frmEndingAuction::~frmEndingAuction() = default;

void frmEndingAuction::buildMenus() {
  menuBar = new QMenuBar(this);
  mnuFile = menuBar->addMenu(QString());
  mnuFileCopyShipping = mnuFile->addAction(QStringLiteral("Copy Shipping Address to Clip&board"));
  mnuFileCopyShipping->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
  mnuFile->addSeparator();
  mnuExit = mnuFile->addAction(QString());
  mnuEmail = menuBar->addMenu(QString());
  mnuNotifyWinner = mnuEmail->addAction(QString());
  mnuPaymentReceived = mnuEmail->addAction(QString());
  mnuItemShipped = mnuEmail->addAction(QString());
  mnuDidntMakeReserve = mnuEmail->addAction(QString());
  mnuDidntMakeReserve->setVisible(false);
  mnuFeedback = menuBar->addMenu(QString());
  mnuFeedbackLeave = mnuFeedback->addAction(QString());
  mnuFeedbackView = mnuFeedback->addAction(QString());
}

void frmEndingAuction::buildToolbar() {
  Toolbar1 = new QToolBar(this);
  Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (const ToolbarButton& b : kToolbar) {
    if (!b.key) {
      Toolbar1->addSeparator();
      continue;
    }
    QAction* button = Toolbar1->addAction(style()->standardIcon(b.picture), QString::fromLatin1(b.caption));
    button->setObjectName(QString::fromLatin1(b.key));
    connect(button, &QAction::triggered, this, [this, button] { Toolbar1_ButtonClick(button); });
  }
  Toolbar1Button(QStringLiteral("DidntMakeReserve"))->setVisible(false);
}

// Gives null for a key that no button has. The callers use the result unchecked, so the keys they
// pass must stay in kToolbar.
QAction* frmEndingAuction::Toolbar1Button(const QString& key) const {
  for (QAction* action : Toolbar1->actions())
    if (action->objectName() == key) return action;
  return nullptr;
}

void frmEndingAuction::buildBoxes() {
  fraMain = new QGroupBox(this);
  for (const BoxBinding& b : kBoxes) {
    // The notes run over several lines and get a QPlainTextEdit below; code that goes through
    // txtFields by box number has to leave kNotes out or use boxText and setBoxText.
    if (b.box == kNotes) continue;
    auto* box = new QLineEdit(fraMain);
    box->setObjectName(QStringLiteral("txtFields_%1").arg(b.box));
    SetTextLimit(box, b.limit, QString::fromLatin1(b.name));
    txtFields[size_t(b.box)] = box;
  }
  // A date box is wide enough for the widest date and time the locale writes.
  for (int box : kDateBoxes) txtFields[size_t(box)]->setMinimumWidth(GeneralDateBoxWidth(*txtFields[size_t(box)]));
  txtNotes = new QPlainTextEdit(fraMain);
  txtNotes->setObjectName(QStringLiteral("txtFields_0"));
  // The boxes the seller does not type the buyer's address into stand out.
  for (int box : {int(kBuyer), int(kEmail), int(kPrice)}) {
    // Only the colour changes; the boxes still take typing.
    QPalette grey = txtFields[size_t(box)]->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    txtFields[size_t(box)]->setPalette(grey);
  }
  dbcomboStates = new QComboBox(fraMain);
  dbcomboStates->setObjectName(QStringLiteral("dbcomboStates"));
  chkFeedbackComplete = new QCheckBox(fraMain);
  chkFeedbackComplete->setObjectName(QStringLiteral("chkFeedbackComplete"));
  cmdNow1 = new QPushButton(fraMain);
  cmdNow2 = new QPushButton(fraMain);
  cmdNow3 = new QPushButton(fraMain);
  const auto label = [this](const QString& text = QString()) { return new QLabel(text, fraMain); };
  lblBuyerKivoId = label(QStringLiteral("Buyer's KivoId:"));
  lblSellPrice = label();
  lblDollar = label(QStringLiteral("$"));
  FollowCurrencySign(lblDollar);   // the sell price is in the current currency
  lblDateContacted = label();
  lblDateResponded = label();
  lblPaymentReceived = label();
  lblPaymentCleared = label();
  lblItemShipped = label();
  lblTrackingNumber = label();
  lblNotes = label();
  lblBuyersEmail = label();
  lblBuyersName = label();
  lblAddress = label();
  lblCity = label();
  lblState = label();
  lblZip = label();
  lblPhone = label();
  lblNA = label();

  // Left: the price, the five dates (three with "Now") and the tracking number.
  auto* left = new QGridLayout;
  auto* price = new QHBoxLayout;
  price->addWidget(lblDollar);
  price->addWidget(txtFields[kPrice]);
  left->addWidget(lblSellPrice, 0, 0);
  left->addLayout(price, 0, 1);
  const std::tuple<QLabel*, int, QPushButton*> dates[] = {
      {lblDateContacted, kContacted, nullptr}, {lblDateResponded, kResponded, cmdNow1},
      {lblPaymentReceived, kPaymentRecd, cmdNow2}, {lblPaymentCleared, kPaymentClrd, cmdNow3},
      {lblItemShipped, kShipped, nullptr}};
  for (const auto& [caption, box, now] : dates) {
    // Read before the caption is added, rowCount is the next free row: the price took row 0, so
    // the five dates get rows 1 to 5.
    const int row = left->rowCount();
    left->addWidget(caption, row, 0);
    left->addWidget(txtFields[size_t(box)], row, 1);
    if (now) left->addWidget(now, row, 2);
  }
  left->addWidget(lblTrackingNumber, left->rowCount(), 0);
  // Adding the caption has already raised the count, hence the minus one: the caption went to row
  // 6, rowCount is now 7, and the box lands in row 6 beside it.
  left->addWidget(txtFields[kTracking], left->rowCount() - 1, 1, 1, 2);
  // An empty row below the last one takes the spare height and keeps the rows above together at
  // the top.
  left->setRowStretch(left->rowCount(), 1);

  // Right: the buyer.
  auto* right = new QGridLayout;
  const std::pair<QLabel*, int> buyer[] = {{lblBuyerKivoId, kBuyer}, {lblBuyersEmail, kEmail}, {lblBuyersName, kName},
                                           {lblAddress, kStreet1},   {nullptr, kStreet2},      {nullptr, kStreet3}};
  for (const auto& [caption, box] : buyer) {
    // An empty QGridLayout already counts one row, so the first box goes to row 1. The six boxes
    // fill rows 1 to 6 and the city follows in row 7. The second and third address lines have no
    // caption.
    const int row = right->rowCount();
    if (caption) right->addWidget(caption, row, 0);
    right->addWidget(txtFields[size_t(box)], row, 1, 1, 3);
  }
  int row = right->rowCount();
  right->addWidget(lblCity, row, 0);
  right->addWidget(txtFields[kCity], row, 1);
  right->addWidget(lblState, row, 2);
  right->addWidget(dbcomboStates, row, 3);
  right->addWidget(lblNA, ++row, 2, 1, 2);
  const std::pair<QLabel*, int> last[] = {{lblZip, kZip}, {lblPhone, kPhone}};
  for (const auto& [caption, box] : last) {
    right->addWidget(caption, ++row, 0);
    right->addWidget(txtFields[size_t(box)], row, 1);
  }
  right->addWidget(chkFeedbackComplete, ++row, 1, 1, 3);

  auto* frame = new QGridLayout(fraMain);
  frame->addLayout(left, 0, 0);
  frame->addLayout(right, 0, 1);
  frame->addWidget(lblNotes, 1, 0, 1, 2);
  frame->addWidget(txtNotes, 2, 0, 1, 2);
  frame->setRowStretch(2, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(Toolbar1);
  layout->addWidget(fraMain, 1);
  resize(760, 560);
}

// Sets captions and tips from the string table on widgets that exist already, so it changes no box
// and can be applied again.
void frmEndingAuction::ApplyPostSaleTexts() {
  setWindowIcon(ProgramIcon());
  setWindowTitle(LoadResString(412));
  const std::pair<QLabel*, int> labels[] = {
      {lblSellPrice, 413},   {lblDateContacted, 414},   {lblDateResponded, 415}, {lblPaymentReceived, 416},
      {lblPaymentCleared, 430}, {lblItemShipped, 417},  {lblTrackingNumber, 418}, {lblNotes, 419},
      {lblBuyersEmail, 421}, {lblBuyersName, 422},      {lblAddress, 423},       {lblCity, 424},
      {lblZip, 426},         {lblPhone, 427},           {lblState, 425},         {lblNA, 429}};
  for (const auto& [label, text] : labels) label->setText(LoadResString(text));
  for (QPushButton* now : {cmdNow1, cmdNow2, cmdNow3}) now->setText(LoadResString(420));
  chkFeedbackComplete->setText(LoadResString(428));
  mnuFile->setTitle(LoadResString(470));
  mnuExit->setText(LoadResString(501));
  mnuEmail->setTitle(LoadResString(502));
  mnuNotifyWinner->setText(LoadResString(503));
  mnuPaymentReceived->setText(LoadResString(504));
  mnuItemShipped->setText(LoadResString(505));
  mnuDidntMakeReserve->setText(LoadResString(506));
  mnuFeedback->setTitle(LoadResString(507));
  mnuFeedbackLeave->setText(LoadResString(508));
  mnuFeedbackView->setText(LoadResString(509));
  for (const ToolbarButton& b : kToolbar)
    if (b.key) Toolbar1Button(QString::fromLatin1(b.key))->setToolTip(LoadResString(b.tip));
  const std::pair<int, int> tips[] = {{kPrice, 747}, {kContacted, 748}, {kResponded, 749}, {kPaymentRecd, 750},
                                      {kPaymentClrd, 751}, {kShipped, 752}, {kTracking, 753}, {kEmail, 754},
                                      {kName, 755}, {kStreet1, 756}, {kStreet2, 756}, {kStreet3, 756},
                                      {kCity, 757}, {kZip, 758}, {kPhone, 759}};
  for (const auto& [box, text] : tips) txtFields[size_t(box)]->setToolTip(LoadResString(text));
  txtFields[kBuyer]->setToolTip(QStringLiteral("Enter the buyer's Kivo Userid Here"));
  cmdNow1->setToolTip(QStringLiteral("Click here to set the Date Responded to the current date/time."));
  cmdNow2->setToolTip(QStringLiteral("Click here to set the Payment Received Date to the current date/time."));
  cmdNow3->setToolTip(QStringLiteral("Click here to set the Date Payment Cleared to the current date/time."));
}

void frmEndingAuction::connectEvents() {
  for (const BoxBinding& b : kBoxes) {
    // The box and its column are captured by value, as the loop variable is gone when the signal
    // comes. textChanged also fires for setText, so a value that code puts into a box, as the
    // "Now" buttons do, is marked just like typing unless loading_ is set.
    const int box = b.box;
    const QString column = QString::fromLatin1(b.column);
    if (box == kNotes) {
      connect(txtNotes, &QPlainTextEdit::textChanged, this, [this, column] { mark(column); });
      continue;
    }
    connect(txtFields[size_t(box)], &QLineEdit::textChanged, this, [this, box, column] {
      mark(column);
      txtFields_Change(box);
    });
  }
  // Only the price and the dates are checked when the seller leaves them, so only these need the
  // filter that watches for lost focus.
  txtFields[kPrice]->installEventFilter(this);
  for (int box : kDateBoxes) txtFields[size_t(box)]->installEventFilter(this);
  connect(dbcomboStates, &QComboBox::currentTextChanged, this, [this] { mark(kState); });
  connect(chkFeedbackComplete, &QCheckBox::toggled, this, [this] { mark(kFeedback); });
  connect(cmdNow1, &QPushButton::clicked, this, &frmEndingAuction::cmdNow1_Click);
  connect(cmdNow2, &QPushButton::clicked, this, &frmEndingAuction::cmdNow2_Click);
  connect(cmdNow3, &QPushButton::clicked, this, &frmEndingAuction::cmdNow3_Click);
  const std::pair<QAction*, void (frmEndingAuction::*)()> commands[] = {
      {mnuFileCopyShipping, &frmEndingAuction::mnuFileCopyShipping_Click},
      {mnuExit, &frmEndingAuction::mnuExit_Click},
      {mnuNotifyWinner, &frmEndingAuction::mnuNotifyWinner_Click},
      {mnuPaymentReceived, &frmEndingAuction::mnuPaymentReceived_Click},
      {mnuItemShipped, &frmEndingAuction::mnuItemShipped_Click},
      {mnuDidntMakeReserve, &frmEndingAuction::mnuDidntMakeReserve_Click},
      {mnuFeedbackView, &frmEndingAuction::mnuFeedbackView_Click}};
  for (const auto& [action, command] : commands) connect(action, &QAction::triggered, this, command);
  // The lambda drops the checked flag that triggered carries, so it is not passed on as an
  // argument.
  connect(mnuFeedbackLeave, &QAction::triggered, this, [this] { mnuFeedbackLeave_Click(); });
}

// ---- the row ------------------------------------------------------------------------------

void frmEndingAuction::mark(const QString& column) {
  // Filling the boxes from the row sends the same signals as typing; without this test a freshly
  // read listing would count as edited.
  if (loading_) return;
  // A new edit makes a failed save worth telling again, also on a mere activation.
  unsavedTold_ = false;
  if (!changed_.contains(column)) changed_ << column;
}

QString frmEndingAuction::boxText(int box) const {
  return box == kNotes ? txtNotes->toPlainText() : txtFields[size_t(box)]->text();
}

void frmEndingAuction::setBoxText(int box, const QString& text) {
  if (box == kNotes) txtNotes->setPlainText(text);
  else txtFields[size_t(box)]->setText(text);
}

QString frmEndingAuction::stateText() const { return dbcomboStates->currentText(); }

// With keepEdits, boxes whose columns are in changed_ keep what the seller typed and the others
// take the row's present values; without it everything is replaced and changed_ starts empty. A
// missing row and a failed read both give false before any box is touched.
bool frmEndingAuction::readRow(qint32 id, bool keepEdits) {
  std::optional<AfterSaleRow> row;
  try {
    row = ReadAfterSaleRow(id);
  } catch (const DbError&) {
  }
  if (!row) return false;
  loading_ = true;
  for (const BoxBinding& b : kBoxes) {
    const QString column = QString::fromLatin1(b.column);
    if (keepEdits && changed_.contains(column)) continue;
    // A price the reader refuses leaves the box empty, and the row keeps it until the
    // seller types one there.
    if (b.kind == Kind::Money) {
      ShowListingNumber(txtFields[size_t(b.box)], id, column, row->value(column));
      continue;
    }
    const QString text = ColumnText(b.kind, *row, column);
    // A box that shows its value already is left as it is (cursor and scrolling kept).
    if (boxText(b.box) != text) setBoxText(b.box, text);
  }
  if (!keepEdits || !changed_.contains(kState)) {
    // The list of states, with the row's own value added when the list lacks it.
    const QString state = row->value(kState).toString();
    // The empty first entry matches a row without a state, which therefore selects index 0.
    // Clearing and refilling the list sends change signals, which loading_ keeps out of changed_.
    dbcomboStates->clear();
    dbcomboStates->addItem(QString());
    dbcomboStates->addItems(StateCodes());
    if (dbcomboStates->findText(state, Qt::MatchExactly) < 0) dbcomboStates->addItem(state);
    dbcomboStates->setCurrentIndex(dbcomboStates->findText(state, Qt::MatchExactly));
  }
  if (!keepEdits || !changed_.contains(kFeedback)) chkFeedbackComplete->setChecked(row->value(kFeedback).toBool());
  loading_ = false;
  if (!keepEdits) changed_.clear();
  // Called directly because a box whose text did not change sends no signal: in a new window, a
  // listing without a buyer would otherwise leave the buttons enabled.
  txtFields_Change(kBuyer);
  txtFields_Change(kEmail);
  return true;
}

// Emptying the boxes is not an edit: loading_ holds the signals back and changed_ is cleared, so
// blanks are not written to a listing.
void frmEndingAuction::clearBoxes() {
  loading_ = true;
  for (const BoxBinding& b : kBoxes) setBoxText(b.box, QString());
  dbcomboStates->clear();
  chkFeedbackComplete->setChecked(false);
  loading_ = false;
  changed_.clear();
  txtFields_Change(kBuyer);
  txtFields_Change(kEmail);
}

// Brings the window to State().CurrentItemID. If it holds listing 12 and the current one is 15,
// the edits of 12 are saved first and 15 is then read afresh. If the current one is still 12, the
// row is read again around the unsaved edits. False means that the window is not on the current
// listing.
bool frmEndingAuction::PositionOnCurrentListing() {
  const qint32 id = State().CurrentItemID;
  if (listingId_ != 0 && id != listingId_) {
    // The boxes of a listing the database does not take stay, on their listing.  Each
    // command is told; the window's activations, which follow each box shown, once.
    if (const std::optional<QString> failure = CloseSequence()) {
      if (!unsavedTold_ || !activating_) reportNotSaved(*failure);
      return false;
    }
  }
  // An id of 0 or less does not reach the database. The second argument keeps edits only when the
  // listing is the one already shown.
  if (id > 0 && readRow(id, id == listingId_)) {
    listingId_ = id;
    return true;
  }
  // With the id at 0, CloseSequence and WriteRow have no row to write to, so a later move or close
  // stores nothing.
  listingId_ = 0;
  clearBoxes();
  hide();
  MsgBox(QStringLiteral("There is no listing with the ID %1 in the database, so there is nothing to show in the "
                        "after-sale window.")
             .arg(id),
         vbExclamation);
  return false;
}

void frmEndingAuction::ShowWindow() {
  // Comes before the window is shown, so a listing that cannot be opened does not bring up an
  // empty window.
  if (!PositionOnCurrentListing()) return;
  // The window keeps no place of its own: its first showing puts it in the middle of the
  // screen, whole on it, rather than where a window manager puts a window that names no
  // place (some at the top left, its title bar above the screen).
  if (!placed_) {
    placed_ = true;
    FitCentred(*this, nullptr);
  }
  show();
  raise();
  activateWindow();
  // A window that is already active gets no new activation event, so the refresh is called here as
  // well; activating_ keeps a nested call out.
  Form_Activate();
}

void frmEndingAuction::Form_Activate() {
  // The message boxes that can appear below take the activation away and give it back, which would
  // start this method again from within itself.
  if (activating_) return;
  activating_ = true;
  const auto done = qScopeGuard([this] { activating_ = false; });
  if (PositionOnCurrentListing()) showPrice();
}

// Rewrites the price in the program's money format. Text that cannot be read as an amount is left
// as it stands.
void frmEndingAuction::showPrice() {
  if (const std::optional<double> price = ReadTypedAmount(boxText(kPrice)).value) setBoxText(kPrice, MoneyText(*price));
}

QStringList frmEndingAuction::PicturePaths() const {
  try {
    return ListingPicturePaths(listingId_);
  } catch (const DbError&) {
    return {};
  }
}

// Settles what cannot be stored before anything is written. A changed date that does not read as
// one is emptied, and SaveClearedDates then stores it as Null: "soon" in the shipping date ends as
// no date. Dates that were not changed are left alone.
void frmEndingAuction::ValidateEntries() {
  for (int box : kDateBoxes)
    if (changed_.contains(columnOf(box)) && !BoxDate(boxText(box))) setBoxText(box, QString());
  if (const std::optional<NumberRead> price = refusedPrice()) {
    // With the column out of changed_, WriteRow leaves the stored price as it is although the box
    // still shows the refused text.
    changed_.removeAll(columnOf(kPrice));
    MsgBox(price->refusal(QStringLiteral("Sell Price")) + QStringLiteral("\r\n\r\nThe price stored before, %1, was kept.")
                                                          .arg(storedPriceText()),
           vbExclamation, QStringLiteral("Invalid Amount"), this);
  }
}

// Gives the failed reading, with its reason, only for a price that was changed, is not blank and
// is no amount. An empty price is no refusal, since SaveClearedDates turns it into 0.
std::optional<NumberRead> frmEndingAuction::refusedPrice() const {
  if (listingId_ == 0 || !changed_.contains(columnOf(kPrice)) || TrimBlanks(boxText(kPrice)).isEmpty())
    return std::nullopt;
  NumberRead price = ReadTypedAmount(boxText(kPrice));
  if (price.value) return std::nullopt;
  return price;
}

// Read from the database, because the box holds the refused text by now. Empty when the row is
// gone or cannot be read, and the messages then name no price.
QString frmEndingAuction::storedPriceText() const {
  try {
    if (const std::optional<AfterSaleRow> row = ReadAfterSaleRow(listingId_))
      return ColumnText(AfterSaleColumn::Kind::Money, *row, QStringLiteral("SalePrice"));
  } catch (const DbError&) {
  }
  return {};
}

// Asks about a refused price while the window can still stay open, so it has to run before
// CloseSequence. Each path that returns true has the price either acceptable or taken out of
// changed_, and ValidateEntries does not complain a second time.
bool frmEndingAuction::PriceLetsClose() {
  const std::optional<NumberRead> price = refusedPrice();
  if (!price) return true;
  if (EndingProgram() == ProgramEnd::Unattended) {
    // Nobody to ask: the price stored before stays, and the log says so.
    LogError(QStringLiteral("Lotwise Basic closed without saving the Sell Price of listing %1: %2  The price stored "
                            "before, %3, was kept.")
                 .arg(listingId_)
                 .arg(price->refusal(QStringLiteral("Sell Price")), storedPriceText()),
             QString());
    changed_.removeAll(columnOf(kPrice));
    return true;
  }
  const int answer =
      MsgBox(price->refusal(QStringLiteral("Sell Price")) +
                 QStringLiteral("\r\n\r\nGo back to the Sell Price to mend it?  No closes the window and keeps the "
                                "price stored before, %1.")
                     .arg(storedPriceText()),
             vbYesNo | vbExclamation, QStringLiteral("Invalid Amount"), this);
  // Yes means going back to the box, so it stops the closing; the whole text is selected for
  // typing over. The other answer goes on with the stored price.
  if (answer == vbYes) {
    txtFields[kPrice]->setFocus();
    txtFields[kPrice]->selectAll();
    return false;
  }
  changed_.removeAll(columnOf(kPrice));
  return true;
}

// True while the price box is empty because the row's own price could not be read, as opposed to
// the seller having emptied it.
bool frmEndingAuction::keepsStoredPrice() const { return KeptNumberSetting(txtFields[kPrice]).has_value(); }

// Prepares the empty boxes for writing: an empty price becomes "0", and emptied dates are set to
// Null here, one column at a time, so that WriteRow no longer has to deal with them.
void frmEndingAuction::SaveClearedDates() {
  // Putting "0" in the box marks the price through its change signal, and WriteRow then stores it.
  // A price kept because it could not be read is not overwritten with 0.
  if (boxText(kPrice).isEmpty() && !keepsStoredPrice()) setBoxText(kPrice, QStringLiteral("0"));
  bool cleared[std::size(kDateBoxes)];
  for (size_t i = 0; i < std::size(kDateBoxes); ++i) cleared[i] = IsDateCleared(kDateBoxes[i]);
  // A date whose Null could not be written goes back into changed_, and WriteRow takes it up with
  // the other columns, where a failure is reported.
  for (size_t i = 0; i < std::size(kDateBoxes); ++i)
    if (cleared[i] && !SetItemFieldNull(columnOf(kDateBoxes[i]))) changed_ << columnOf(kDateBoxes[i]);
}

// More than a question: on a yes it also takes the column out of changed_, so the caller must then
// write the Null or put the column back. A date that was empty from the start and not touched
// gives false.
bool frmEndingAuction::IsDateCleared(int box) {
  const QString column = columnOf(box);
  if (!changed_.contains(column) || !boxText(box).isEmpty()) return false;
  changed_.removeAll(column);
  return true;
}

bool frmEndingAuction::SetItemFieldNull(const QString& column) { return setItemField(column, QVariant()); }

// Turns a database error into false, so that one failed column does not stop the rest of
// CloseSequence.
bool frmEndingAuction::setItemField(const QString& column, const QVariant& value) {
  try {
    SetListingColumn(listingId_, column, value);
    return true;
  } catch (const DbError&) {
    return false;
  }
}

// Writes only the columns in changed_, so that values changed elsewhere in the same row are not
// overwritten with what this window read earlier. Lets a DbError through to CloseSequence.
void frmEndingAuction::WriteRow() {
  if (listingId_ == 0 || changed_.isEmpty()) {
    changed_.clear();
    return;
  }
  // Gathered first and handed over in one call, rather than column by column as the cleared dates
  // are.
  QList<std::pair<QString, QVariant>> values;
  for (const BoxBinding& b : kBoxes) {
    const QString column = QString::fromLatin1(b.column);
    // A box that keeps the row's text the reader refused leaves the column as it is, whatever
    // the window put there, until the seller types into it.
    const bool kept = b.box != kNotes && KeptNumberSetting(txtFields[size_t(b.box)]);
    if (changed_.contains(column) && !kept) values.append({column, ColumnValue(b.kind, boxText(b.box))});
  }
  if (changed_.contains(kState)) values.append({kState, stateText()});
  if (changed_.contains(kFeedback)) values.append({kFeedback, chkFeedbackComplete->isChecked()});
  WriteListingColumns(listingId_, values);
  // Reached only when the write did not throw; after a failure the edits stay marked and the next
  // attempt includes them.
  changed_.clear();
}

// Returns nothing when the window may let go of its listing, also when it holds none, and
// otherwise the reason for the failure. Validating comes first because it may empty a date, which
// the second step must see in order to store it as Null; the third writes what is then left in
// changed_.
std::optional<QString> frmEndingAuction::CloseSequence() {
  if (listingId_ == 0) return std::nullopt;
  ValidateEntries();
  SaveClearedDates();
  try {
    WriteRow();
  } catch (const DbError& e) {
    // The listing deleted meanwhile has nowhere to keep the boxes: they go, as a box's
    // text that its column cannot hold goes.
    if (e.kind() != DbErrorKind::TypeMismatch && e.kind() != DbErrorKind::NoCurrentRecord)
      return GeneralErrorTextOf(e);
    changed_.clear();
  }
  // The edits are settled, so a failure with a later listing is told anew.
  unsavedTold_ = false;
  return std::nullopt;
}

QString frmEndingAuction::unsavedName() const {
  return QStringLiteral("the after-sale details of listing %1").arg(listingId_);
}

void frmEndingAuction::reportNotSaved(const QString& why) {
  ReportNotSaved(QStringLiteral("The after-sale details of listing %1 could not be saved.  They stay in the "
                                "after-sale window as you typed them.")
                     .arg(listingId_),
                 why, this);
  // From here on activations stay quiet about the failure, until mark() sees another edit or a
  // save goes through.
  unsavedTold_ = true;
}

// ---- events -------------------------------------------------------------------------------

bool frmEndingAuction::event(QEvent* event) {
  // Returning to the window may find another current listing or a row changed elsewhere, so each
  // activation brings it up to date.
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QWidget::event(event);
}

// Two things can keep the window open: a refused price the seller wants to mend, and edits the
// database did not take. The price is asked about first, since CloseSequence would simply drop it.
void frmEndingAuction::closeEvent(QCloseEvent* event) {
  if (!PriceLetsClose()) {
    event->ignore();
    return;
  }
  // Boxes the database does not take keep the window open, unless the seller lets them go
  // (or the program ends with nobody to ask: the activity log names them).
  const std::optional<QString> failure = CloseSequence();
  if (failure && !CloseWithoutSaving(unsavedName(), *failure, this)) {
    event->ignore();
    return;
  }
  event->accept();
  // Unloaded: the next use makes a new window.
  if (IsLoaded<frmEndingAuction>() && &Form<frmEndingAuction>() == this) Unload<frmEndingAuction>();
  else deleteLater();
}

bool frmEndingAuction::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Leaving the box for another control, not the window losing its turn.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another program gives the first reason, and opening the box's context menu the
    // second. A check then would interrupt the seller with a message about a half-typed value.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == txtFields[kPrice]) txtFields_LostFocus(kPrice);
      for (int box : kDateBoxes)
        if (watched == txtFields[size_t(box)]) txtFields_LostFocus(box);
    }
  }
  // The event is passed on, so the box still handles its own loss of focus.
  return QWidget::eventFilter(watched, event);
}

void frmEndingAuction::txtFields_LostFocus(int box) {
  // The message box and the setFocus calls below move the focus themselves and could bring the
  // filter back here before the first message is dealt with.
  if (leavingBox_) return;
  leavingBox_ = true;
  const auto done = qScopeGuard([this] { leavingBox_ = false; });
  if (box == kPrice) {
    if (boxText(kPrice).isEmpty()) {
      if (keepsStoredPrice()) return;   // the row's price, which the seller was told to enter again
      setBoxText(kPrice, QStringLiteral("0"));
    }
    // An amount that can be read is shown in the money format; one that cannot keeps its text, and
    // the focus goes back to the box.
    const NumberRead price = ReadTypedAmount(boxText(kPrice));
    if (price.value) {
      setBoxText(kPrice, MoneyText(*price.value));
    } else {
      // The text stays for the seller to mend.
      MsgBox(price.refusal(QStringLiteral("Sell Price")), vbExclamation, QStringLiteral("Invalid Amount"), this);
      txtFields[kPrice]->setFocus();
    }
  } else if (isDateBox(box)) {
    const QString text = boxText(box);
    // An empty date is allowed, since that is how the seller removes one, and a date that can be
    // read stays as typed.
    if (text.isEmpty() || BoxDate(text)) return;
    MsgBox(text + u' ' + LoadResString(466), vbExclamation, LoadResString(467), this);
    // Unlike a refused price, a refused date is emptied at once; the message above has already
    // quoted the text. If the seller leaves it so, the date is stored as Null.
    setBoxText(box, QString());
    txtFields[size_t(box)]->setFocus();
  }
}

// Greys out the commands that lack what they need. A box holding only blanks counts as empty. Runs
// on each change of text, and from readRow and clearBoxes even when the text stayed the same.
void frmEndingAuction::txtFields_Change(int box) {
  if (box == kBuyer) {
    const bool buyer = !blank(boxText(kBuyer));
    for (const char* key : {"FeedbackLeave", "FeedbackView"}) Toolbar1Button(QString::fromLatin1(key))->setEnabled(buyer);
  } else if (box == kEmail) {
    const bool email = !blank(boxText(kEmail));
    for (QAction* item : {mnuFeedbackLeave, mnuFeedbackView, mnuNotifyWinner, mnuPaymentReceived, mnuItemShipped,
                          mnuDidntMakeReserve})
      item->setEnabled(email);
    for (const char* key : {"NotifyWinner", "PaymentReceived", "ItemShipped", "DidntMakeReserve"})
      Toolbar1Button(QString::fromLatin1(key))->setEnabled(email);
  }
}

// No saving or marking is needed here: the text put into the box sends the change signal, which
// adds the column to changed_, and the date is stored with the other edits.
void frmEndingAuction::cmdNow1_Click() { setBoxText(kResponded, GeneralDateText(QDateTime::currentDateTime())); }
void frmEndingAuction::cmdNow2_Click() { setBoxText(kPaymentRecd, GeneralDateText(QDateTime::currentDateTime())); }
void frmEndingAuction::cmdNow3_Click() { setBoxText(kPaymentClrd, GeneralDateText(QDateTime::currentDateTime())); }

// The key is the object name that buildToolbar took from kToolbar. Each button runs the same
// method as its menu command, and a key not listed here does nothing.
void frmEndingAuction::Toolbar1_ButtonClick(QAction* button) {
  const QString key = button->objectName();
  if (key == u"NotifyWinner") mnuNotifyWinner_Click();
  else if (key == u"PaymentReceived") mnuPaymentReceived_Click();
  else if (key == u"ItemShipped") mnuItemShipped_Click();
  else if (key == u"DidntMakeReserve") mnuDidntMakeReserve_Click();
  else if (key == u"FeedbackLeave") mnuFeedbackLeave_Click();
  else if (key == u"FeedbackView") mnuFeedbackView_Click();
  else if (key == u"Close") mnuExit_Click();
}

// Goes through closeEvent, so the menu and the toolbar's Close check and save exactly as the
// window's own close button does.
void frmEndingAuction::mnuExit_Click() { close(); }

}  // namespace lwb
