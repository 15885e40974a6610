// The listing editor's controls: its pages, their layout and the events they raise.
#include "editor/listingeditor.h"
#include "editor/listingeditor_binding.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/codetables.h"
#include "core/fitwindow.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/strings.h"
#include "core/twocolumncombo.h"
#include "editor/picturethumbnail.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace lwb {

namespace {

// Hands out a reference to the one static pointer, so the constructor and destructor can assign
// through it while instance() just reads it. It is null until the first editor is built.
ListingEditor*& current() {
  static ListingEditor* editor = nullptr;
  return editor;
}

// The label starts without a parent. Adding it to a layout that sits on a widget gives it one, and
// from then on that widget deletes it; a label that is never placed is left to the destructor.
QLabel* label(const QString& name, const QString& text) {
  auto* l = new QLabel(text);
  l->setObjectName(name);
  return l;
}

// Returns the pointer with its own type W, so a control can be created, named and stored in a
// member of that type in one expression, without a cast.
template <class W>
W* named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// Read-only stops typing by the seller, but code can still call setText, and that still emits
// textChanged to whatever is connected.
QLineEdit* lineEdit(const QString& name, bool readOnly = false) {
  auto* e = named(new QLineEdit, name);
  e->setReadOnly(readOnly);
  return e;
}

QPushButton* button(const QString& name, const QString& text) {
  return named(new QPushButton(text), name);
}

QCheckBox* checkBox(const QString& name, const QString& text) {
  return named(new QCheckBox(text), name);
}

QComboBox* comboBox(const QString& name) { return named(new QComboBox, name); }

// Clearing first means a second call replaces the entries instead of appending to them. The order
// given fixes each entry's index, starting at 0.
void fill(QComboBox* combo, const QStringList& entries) {
  combo->clear();
  combo->addItems(entries);
}

// A box and the controls beside it, as one cell of a form; the box takes the width left.
QWidget* withBox(std::initializer_list<QWidget*> controls, QLineEdit* box) {
  // The pair has no parent until the caller puts it in a grid. Its row layout makes it the parent
  // of the controls, so they are shown, hidden and deleted with it.
  auto* pair = new QWidget;
  auto* row = new QHBoxLayout(pair);
  // Without this the layout's default margins would indent the box against plain controls in the
  // cells above and below.
  row->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : controls) row->addWidget(w, w == box ? 1 : 0);
  return pair;
}

// A money box with its currency sign before it.
QWidget* withSymbol(QLabel* symbol, QLineEdit* box) { return withBox({symbol, box}, box); }

// Controls side by side, as one cell of a form.
QWidget* inRow(std::initializer_list<QWidget*> controls) {
  auto* pair = new QWidget;
  auto* row = new QHBoxLayout(pair);
  row->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : controls) row->addWidget(w);
  // The stretch at the end takes the spare width, so the controls stay together at the left
  // instead of spreading over the cell.
  row->addStretch();
  return pair;
}

// A row of a form grid: a caption label and the controls after it.
void formRow(QGridLayout* grid, QLabel* caption, std::initializer_list<QWidget*> controls) {
  // An empty QGridLayout already reports one row, so the first formRow on a fresh grid fills row
  // 1, not row 0. Each later call reads the count again and lands one row below whatever was
  // placed last.
  const int row = grid->rowCount();
  // A null caption leaves column 0 empty and the controls still start at column 1, so they line up
  // with the captioned rows.
  if (caption) grid->addWidget(caption, row, 0);
  int column = 1;
  for (QWidget* w : controls) grid->addWidget(w, row, column++);
}

}  // namespace

// The order matters. The numbered labels must exist before the build functions place them; the
// pages must be complete before currency signs such as lblDetails[54] are followed and before
// bindFields and connectEvents use the controls. The editor announces itself through current()
// last, when it is ready for use.
ListingEditor::ListingEditor(QObject* parent) : QObject(parent) {
  // Makes a label for every index with empty text. The build functions set some captions by index,
  // such as 12 for the duration and 20 for the counter style.
  for (int i = 0; i < int(txtLabels.size()); ++i)
    txtLabels[size_t(i)] = label(QStringLiteral("txtLabels_%1").arg(i), QString());
  // Indexes 2, 3, 4, 5 and 7 are placed beside price boxes in buildDetails; the other signs keep
  // no parent. The "$" is a starting text that FollowCurrencySign takes over below.
  for (int i = 0; i < int(lblCurrSymbol.size()); ++i)
    lblCurrSymbol[size_t(i)] = label(QStringLiteral("lblCurrSymbol_%1").arg(i), QStringLiteral("$"));
  buildDetails();
  buildOtherPages();
  // The signs beside the price boxes, and the amount of the insurance note, are the
  // current currency's.
  for (QLabel* label : lblCurrSymbol) FollowCurrencySign(label);
  for (QLabel* label : {Label9, Label15, Label17, lblDetails[54], lblDetails[7]}) FollowCurrencySign(label);
  bindFields();
  connectEvents();
  // The editor built last becomes the current one, even if an earlier one still exists.
  current() = this;
}

ListingEditor::~ListingEditor() {
  // Clears the pointer just when it still names this editor. If A is built and then B, deleting A
  // leaves B current; deleting B sets null and does not bring A back.
  if (current() == this) current() = nullptr;
  // Labels and pages that no window took (some currency signs are never placed) are the
  // editor's own; the labels first, as a page deletes the labels it holds.
  for (QLabel* label : txtLabels)
    if (!label->parent()) delete label;
  for (QLabel* label : lblCurrSymbol)
    if (!label->parent()) delete label;
  // A page that a window has adopted is deleted by that window, so deleting it here as well would
  // free it twice. Deleting a page also deletes the frames and controls laid out on it.
  for (QWidget* w : {detailsPage, ipixPage, imagesPage, shippingCostsPage, charitiesPage})
    if (!w->parent()) delete w;
}

// Returns null before the first editor is built and after the current one is destroyed, so callers
// have to test the result.
ListingEditor* ListingEditor::instance() { return current(); }

// Creates each frame's controls first and lays them out afterwards. buildShippingTabs and
// buildPictures must run before the columns are assembled at the end, because those add SSTab2 and
// Frame7. The title, tabs and extras form the left column, the pictures go under it, and the other
// frames stack on the right.
void ListingEditor::buildDetails() {
  detailsPage = named(new QWidget, QStringLiteral("detailsPage"));
  auto* page = new QGridLayout(detailsPage);

  Frame3 = named(new QGroupBox, QStringLiteral("Frame3"));
  auto* f3 = new QGridLayout(Frame3);
  txtID = lineEdit(QStringLiteral("txtID"), true);
  // The box is a hidden carrier of the listing's ID: connectEvents listens to its text and passes
  // the ID to the shared state.
  txtID->hide();
  txtShortDescription = lineEdit(QStringLiteral("txtShortDescription"));
  txtShortDescription->setToolTip(QStringLiteral("Enter the title of the item here."));
  txtDescription = named(new QPlainTextEdit, QStringLiteral("txtDescription"));
  txtDescription->setToolTip(QStringLiteral("Double click this field to edit it full screen."));
  // A text edit receives its mouse events on the viewport, not on the widget itself, so the filter
  // has to be installed there; eventFilter compares against the same viewport.
  txtDescription->viewport()->installEventFilter(this);
  cboThemes = comboBox(QStringLiteral("cboThemes"));
  cboThemes->setToolTip(QStringLiteral("Select the listing template"));
  cmdEditTemplate = button(QStringLiteral("cmdEditTemplate"), QString());
  txtCategory = lineEdit(QStringLiteral("txtCategory"));
  txtCategoryNumber = lineEdit(QStringLiteral("txtCategoryNumber"));
  txtCategory2 = lineEdit(QStringLiteral("txtCategory2"));
  txtCategoryNumber2 = lineEdit(QStringLiteral("txtCategoryNumber2"));
  // Limits the width on screen to about twelve digits in the box's own font, which leaves the rest
  // of the row to the category name. It does not limit how much can be typed.
  for (QLineEdit* number : {txtCategoryNumber, txtCategoryNumber2})
    number->setMaximumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("000000000000")));
  // Index 0 belongs to the first category and index 1 to the second; connectEvents passes the same
  // index to the click handlers.
  for (int i = 0; i < 2; ++i) {
    cmdCategory[size_t(i)] = button(QStringLiteral("cmdCategory_%1").arg(i), QString());
    cmdMore[size_t(i)] = button(QStringLiteral("cmdMore_%1").arg(i), QString());
  }
  cmdCatalogs = button(QStringLiteral("cmdCatalogs"), QStringLiteral("Catalogs"));
  cmdCatalogs->hide();
  cboCounterStyle = comboBox(QStringLiteral("cboCounterStyle"));
  cboCounterStyle->setToolTip(QStringLiteral("Select an Tallyhit counter style here."));
  cmdViewCounters = button(QStringLiteral("cmdViewCounters"), QString());
  txtLabels[20]->setText(QStringLiteral("Counter Style:"));
  formRow(f3, txtLabels[0], {});
  // formRow with no controls just opens the row for its caption, and rowCount() - 1 is that same
  // row. The box spans columns 1 to 5 because the first category row below has five controls after
  // its caption.
  f3->addWidget(txtShortDescription, f3->rowCount() - 1, 1, 1, 5);
  formRow(f3, txtLabels[1], {});
  f3->addWidget(txtDescription, f3->rowCount() - 1, 1, 1, 5);
  formRow(f3, txtLabels[25], {cboThemes, cmdEditTemplate});
  formRow(f3, txtLabels[2], {txtCategory, txtCategoryNumber, cmdCategory[0], cmdMore[0], cmdCatalogs});
  formRow(f3, txtLabels[24], {txtCategory2, txtCategoryNumber2, cmdCategory[1], cmdMore[1]});
  formRow(f3, txtLabels[20], {cboCounterStyle, cmdViewCounters});
  // The hidden box is still placed in the grid so that Frame3 becomes its parent and deletes it.
  f3->addWidget(txtID, f3->rowCount(), 1);
  f3->setColumnStretch(1, 1);
  f3->setRowStretch(1, 1);

  Frame11 = named(new QGroupBox, QStringLiteral("Frame11"));
  auto* f11 = new QGridLayout(Frame11);
  SSDBListingType = comboBox(QStringLiteral("SSDBListingType"));
  // Each entry carries its code as item data, and the code is not its position: "Fixed Price" is
  // at index 1 with code 9, "Store Item" at index 2 with code 7. Read the type through the data,
  // and add new entries with a code of their own.
  SSDBListingType->addItem(QStringLiteral("Auction"), 1);
  SSDBListingType->addItem(QStringLiteral("Fixed Price"), 9);
  SSDBListingType->addItem(QStringLiteral("Store Item"), 7);
  Label22 = label(QStringLiteral("Label22"), QString());
  txtQuantity = lineEdit(QStringLiteral("txtQuantity"));
  txtQuantity->setToolTip(QStringLiteral("Enter the quantity to sell here."));
  cboAuctionLength = comboBox(QStringLiteral("cboAuctionLength"));
  cboAuctionLength->setToolTip(QStringLiteral("Select the length of the auction."));
  txtAuctionLength = lineEdit(QStringLiteral("txtAuctionLength"));
  txtAuctionLength->hide();
  txtLabels[12]->setText(QStringLiteral("Duration:"));
  txtMinBid = lineEdit(QStringLiteral("txtMinBid"));
  txtMinBid->setToolTip(QStringLiteral("Enter the minimum bid here."));
  txtReserve = lineEdit(QStringLiteral("txtReserve"));
  txtReserve->setToolTip(QStringLiteral("Enter the reserve bid here."));
  lblSnapbuy = label(QStringLiteral("lblSnapbuy"), QString());
  txtSnapbuyPrice = lineEdit(QStringLiteral("txtSnapbuyPrice"));
  SSDBComboSFCategories = named(new TwoColumnCombo, QStringLiteral("SSDBComboSFCategories"));
  // connectEvents fetches the chosen category by the column name "SFCatID", so a rename here has
  // to be made there too.
  SSDBComboSFCategories->setColumnNames(QStringLiteral("SFCatID"), QStringLiteral("SFCatName"));
  cmdSFCategories = button(QStringLiteral("cmdSFCategories"), QString());
  txtStoreCat = lineEdit(QStringLiteral("txtStoreCat"));
  // Hidden, but it receives the ID of the store category chosen in the combo beside it.
  txtStoreCat->hide();
  chkPrivate = checkBox(QStringLiteral("chkPrivate"), QString());
  // Placed in row 0 by number; the grid then counts one row, so the first formRow below continues
  // at row 1.
  f11->addWidget(SSDBListingType, 0, 0, 1, 3);
  formRow(f11, Label22, {txtQuantity});
  formRow(f11, txtLabels[12], {cboAuctionLength, txtAuctionLength});
  formRow(f11, txtLabels[11], {withSymbol(lblCurrSymbol[4], txtMinBid)});
  formRow(f11, txtLabels[10], {withSymbol(lblCurrSymbol[3], txtReserve)});
  formRow(f11, lblSnapbuy, {withSymbol(lblCurrSymbol[7], txtSnapbuyPrice)});
  formRow(f11, txtLabels[27], {SSDBComboSFCategories, cmdSFCategories});
  formRow(f11, nullptr, {chkPrivate, txtStoreCat});

  buildShippingTabs();
  lblGiftIcon = label(QStringLiteral("lblGiftIcon"), QStringLiteral("Gift Icon:"));
  cboGiftIcon = comboBox(QStringLiteral("cboGiftIcon"));
  lblFeedback = label(QStringLiteral("lblFeedback"), QStringLiteral("Feedback Received"));
  lblFeedback->hide();
  chkShippingDiscount = checkBox(QStringLiteral("chkShippingDiscount"), QStringLiteral("Shipping Discount"));
  chkShippingDiscount->setToolTip(QStringLiteral("Apply a shipping discount when buyer purchases multiple items."));
  buildPictures();

  Frame9 = named(new QGroupBox, QStringLiteral("Frame9"));
  auto* f9 = new QGridLayout(Frame9);
  const QString filledIn = QStringLiteral("This field will be automatically filled in when you view the listing.");
  txtKivoID = lineEdit(QStringLiteral("txtKivoID"));
  txtKivoID->setToolTip(QStringLiteral("Enter the ID assigned to this auction by Kivo."));
  txtLastPrice = lineEdit(QStringLiteral("txtLastPrice"), true);
  txtDateAuctionStarted = lineEdit(QStringLiteral("txtDateAuctionStarted"), true);
  txtDateAuctionEnds = lineEdit(QStringLiteral("txtDateAuctionEnds"), true);
  txtLastChecked = lineEdit(QStringLiteral("txtLastChecked"), true);
  txtCurrentBidder = lineEdit(QStringLiteral("txtCurrentBidder"), true);
  for (QLineEdit* e : {txtLastPrice, txtDateAuctionStarted, txtDateAuctionEnds, txtLastChecked, txtCurrentBidder})
    e->setToolTip(filledIn);
  // The listing's number and its dates show whole, whatever width the window opens at.
  txtKivoID->setMinimumWidth(BoxWidthFor(*txtKivoID, QStringLiteral("000000000000")));
  txtGroup = lineEdit(QStringLiteral("txtGroup"));
  txtGroup->setToolTip(QStringLiteral("To group your listings, enter a common group name here."));
  cboStatus = comboBox(QStringLiteral("cboStatus"));
  fill(cboStatus, {LoadResString(1441), LoadResString(1442)});
  txtCost = lineEdit(QStringLiteral("txtCost"));
  txtCost->setToolTip(QStringLiteral("Enter your cost here."));
  lblScheduleDate = label(QStringLiteral("lblScheduleDate"), QStringLiteral("Scheduled Date:"));
  txtScheduleDate = lineEdit(QStringLiteral("txtScheduleDate"));
  // The placeholder shows the expected form while the box is empty. It is a hint and does not
  // check what is typed.
  txtScheduleDate->setPlaceholderText(QStringLiteral("yyyy-mm-dd hh:mm:ss"));
  cmdNow = button(QStringLiteral("cmdNow"), QStringLiteral("Set"));
  for (QLineEdit* date : {txtDateAuctionStarted, txtDateAuctionEnds, txtLastChecked, txtScheduleDate})
    date->setMinimumWidth(BoxWidthFor(*date, QStringLiteral("0000-00-00 00:00:00")));
  formRow(f9, txtLabels[13], {txtKivoID});
  formRow(f9, txtLabels[17], {withSymbol(lblCurrSymbol[2], txtLastPrice)});
  formRow(f9, txtLabels[15], {txtDateAuctionStarted});
  formRow(f9, txtLabels[16], {txtDateAuctionEnds});
  formRow(f9, txtLabels[19], {txtLastChecked});
  formRow(f9, txtLabels[26], {txtCurrentBidder});
  // The button beside the scheduled date leaves the boxes above and below it their width.
  formRow(f9, lblScheduleDate, {withBox({txtScheduleDate, cmdNow}, txtScheduleDate)});
  formRow(f9, txtLabels[21], {txtGroup});
  formRow(f9, txtLabels[14], {cboStatus});
  formRow(f9, txtLabels[9], {withSymbol(lblCurrSymbol[5], txtCost)});
  f9->setColumnStretch(1, 1);

  Frame6 = named(new QGroupBox(QStringLiteral("Online Payments - Fundra")), QStringLiteral("Frame6"));
  auto* f6 = new QGridLayout(Frame6);
  chkImmediatePay = checkBox(QStringLiteral("chkImmediatePay"), QStringLiteral("Require Immediate Payment"));
  chkFundraAccepted = checkBox(QStringLiteral("chkFundraAccepted"), QStringLiteral("Fundra Payments"));
  lblFundraEmail = label(QStringLiteral("lblFundraEmail"), QStringLiteral("Fundra Email Address:"));
  txtFundraEmail = lineEdit(QStringLiteral("txtFundraEmail"));
  f6->addWidget(chkFundraAccepted, 0, 0, 1, 2);
  formRow(f6, lblFundraEmail, {txtFundraEmail});
  f6->addWidget(chkImmediatePay, f6->rowCount(), 0, 1, 2);
  f6->setColumnStretch(1, 1);

  Frame12 = named(new QGroupBox, QStringLiteral("Frame12"));
  auto* f12 = new QGridLayout(Frame12);
  Label3 = label(QStringLiteral("Label3"), QStringLiteral("Checkout Status:"));
  SSDBComboKPStatus = named(new TwoColumnCombo, QStringLiteral("SSDBComboKPStatus"));
  // The handler in connectEvents reads "KPStatusID" by this name and writes it to the hidden
  // txtKPStatus.
  SSDBComboKPStatus->setColumnNames(QStringLiteral("KPStatusID"), QStringLiteral("KPStatusName"));
  txtKPStatus = lineEdit(QStringLiteral("txtKPStatus"));
  txtKPStatus->hide();
  formRow(f12, Label3, {SSDBComboKPStatus, txtKPStatus});
  f12->setColumnStretch(1, 1);

  auto* left = new QVBoxLayout;
  // Spare height is shared 3 to 2 between the title and description frame and the tabs; the extras
  // row below gets no share and keeps its own height.
  left->addWidget(Frame3, 3);
  left->addWidget(SSTab2, 2);
  auto* extras = new QHBoxLayout;
  extras->addWidget(lblGiftIcon);
  extras->addWidget(cboGiftIcon, 1);
  extras->addWidget(chkShippingDiscount);
  extras->addWidget(lblFeedback);
  left->addLayout(extras);
  auto* right = new QVBoxLayout;
  right->addWidget(Frame11);
  right->addWidget(Frame9);
  right->addWidget(Frame6);
  right->addWidget(Frame12);
  right->addStretch();
  page->addLayout(left, 0, 0);
  page->addWidget(Frame7, 1, 0);
  // Spanning both rows lets the right column run the full height of the page, while the pictures
  // frame stays under the left column.
  page->addLayout(right, 0, 1, 2, 1);
  page->setColumnStretch(0, 3);
  page->setColumnStretch(1, 2);
}

// Fills SSTab2 with three pages and leaves it without a parent; buildDetails places it afterwards.
// The flat-rate and calculated-rate frames sit in the same column, and the initial choice shows
// the first and hides the second.
void ListingEditor::buildShippingTabs() {
  SSTab2 = named(new QTabWidget, QStringLiteral("SSTab2"));

  auto* shipping = new QWidget;
  auto* sh = new QGridLayout(shipping);
  chkPayCondition = checkBox(QStringLiteral("chkPayCondition"),
                             QStringLiteral("Yes, I am including US shipping rates"));
  // Holding both radio buttons in a widget of their own makes them exclude each other without a
  // button group and keeps them apart from other radio buttons.
  picFlatRate = named(new QWidget, QStringLiteral("picFlatRate"));
  optProvideNow = named(new QRadioButton(QStringLiteral("Calculated Rate")), QStringLiteral("optProvideNow"));
  optFlatRate = named(new QRadioButton(QStringLiteral("Flat rate")), QStringLiteral("optFlatRate"));
  // Has to agree with fraCalcRate being hidden below. setChecked does not emit clicked, so code
  // that changes the rate later does not run the click handlers by itself.
  optFlatRate->setChecked(true);
  auto* rates = new QHBoxLayout(picFlatRate);
  rates->setContentsMargins(0, 0, 0, 0);
  rates->addWidget(optFlatRate);
  rates->addWidget(optProvideNow);
  rates->addStretch();

  fraFlatRate = named(new QGroupBox, QStringLiteral("fraFlatRate"));
  auto* flat = new QGridLayout(fraFlatRate);
  Label14 = label(QStringLiteral("Label14"), QStringLiteral("Shipping, Handling:"));
  lblAdditionalShipping = label(QStringLiteral("lblAdditionalShipping"), QStringLiteral("Additional Shipping (per item)"));
  Label16 = label(QStringLiteral("Label16"), QStringLiteral("Insurance (per item):"));
  Label9 = label(QStringLiteral("Label9"), QStringLiteral("$"));
  Label15 = label(QStringLiteral("Label15"), QStringLiteral("$"));
  Label17 = label(QStringLiteral("Label17"), QStringLiteral("$"));
  txtShippingCost = lineEdit(QStringLiteral("txtShippingCost"));
  txtShippingCost->setToolTip(QStringLiteral("Enter the shipping cost here."));
  txtIPShippingXFee = lineEdit(QStringLiteral("txtIPShippingXFee"));
  txtIPShippingXFee->setToolTip(QStringLiteral("Enter the shipping cost for items after the first."));
  txtInsuranceCost = lineEdit(QStringLiteral("txtInsuranceCost"));
  txtInsuranceCost->setToolTip(QStringLiteral("Enter the insurance cost here."));
  cboInsOpt = comboBox(QStringLiteral("cboInsOpt"));
  // The blank first entry shifts the three resource texts to indexes 1 to 3, with "Included" at 4.
  // cboShipping uses the same texts without the blank, so there they are 0 to 2; an index from one
  // combo does not fit the other.
  fill(cboInsOpt, {QStringLiteral(" "), LoadResString(1408), LoadResString(1409), LoadResString(1410),
                   QStringLiteral("Included")});
  formRow(flat, Label14, {withSymbol(Label9, txtShippingCost)});
  formRow(flat, lblAdditionalShipping, {withSymbol(Label15, txtIPShippingXFee)});
  formRow(flat, Label16, {withSymbol(Label17, txtInsuranceCost), cboInsOpt});
  flat->setColumnStretch(1, 1);

  fraCalcRate = named(new QGroupBox, QStringLiteral("fraCalcRate"));
  auto* calc = new QVBoxLayout(fraCalcRate);
  cmdCalcRate = button(QStringLiteral("cmdCalcRate"), QStringLiteral("View Calculated Rate Information"));
  calc->addWidget(cmdCalcRate);
  calc->addStretch();
  fraCalcRate->hide();

  sh->addWidget(chkPayCondition, 0, 0);
  sh->addWidget(picFlatRate, 1, 0);
  sh->addWidget(fraFlatRate, 2, 0);
  sh->addWidget(fraCalcRate, 3, 0);
  // Rows 0 to 3 are in use, so the empty row 4 takes the spare height and the controls stay at the
  // top whichever rate frame is hidden.
  sh->setRowStretch(4, 1);

  auto* highlighting = new QWidget;
  auto* hi = new QGridLayout(highlighting);
  Label21 = label(QStringLiteral("Label21"), QStringLiteral("Item Subtitle:"));
  txtSubtitle = lineEdit(QStringLiteral("txtSubtitle"));
  chkBold = checkBox(QStringLiteral("chkBold"), QString());
  chkHilite = checkBox(QStringLiteral("chkHilite"), QString());
  chkFeaturedCategory = checkBox(QStringLiteral("chkFeaturedCategory"), QString());
  chkFeatured = checkBox(QStringLiteral("chkFeatured"), QString());
  chkIncludeGallery = checkBox(QStringLiteral("chkIncludeGallery"), QString());
  chkFeaturedGallery = checkBox(QStringLiteral("chkFeaturedGallery"), QString());
  hi->addWidget(Label21, 0, 0);
  hi->addWidget(txtSubtitle, 0, 1, 1, 2);
  hi->addWidget(chkBold, 1, 0);
  hi->addWidget(chkHilite, 1, 1);
  hi->addWidget(chkFeaturedCategory, 1, 2);
  hi->addWidget(chkFeatured, 2, 0);
  hi->addWidget(chkIncludeGallery, 2, 1);
  hi->addWidget(chkFeaturedGallery, 2, 2);
  hi->setRowStretch(3, 1);

  auto* gifts = new QWidget;
  auto* gi = new QVBoxLayout(gifts);
  chkGiftServices = checkBox(QStringLiteral("chkGiftServices"), QStringLiteral("Show as a gift (fee applies)"));
  chkGiftWrap = checkBox(QStringLiteral("chkGiftWrap"), QStringLiteral("Gift Wrap/Gift Card"));
  chkExpressShip = checkBox(QStringLiteral("chkExpressShip"), QStringLiteral("Express Shipping"));
  chkShipToRecipient = checkBox(QStringLiteral("chkShipToRecipient"), QStringLiteral("Ship to Gift Recipient"));
  for (QWidget* w : {chkGiftServices, chkGiftWrap, chkExpressShip, chkShipToRecipient}) gi->addWidget(w);
  gi->addStretch();

  SSTab2->addTab(shipping, QStringLiteral("Shipping"));
  SSTab2->addTab(highlighting, QStringLiteral("Highlighting"));
  SSTab2->addTab(gifts, QStringLiteral("Gift Services"));
}

// Builds Frame7 with columns for the slot number, path, find button, view choice and gallery
// choice, and the preview to the right of them. The slot index 0 to 5 ties together the arrays,
// the button ids and the click handlers.
void ListingEditor::buildPictures() {
  Frame7 = named(new QGroupBox, QStringLiteral("Frame7"));
  auto* f7 = new QGridLayout(Frame7);
  cboImageLocation = comboBox(QStringLiteral("cboImageLocation"));
  cboImageLocation->setToolTip(QStringLiteral("Select the location of the images here."));
  // The order fixes the indexes, from 0 for "Left" to 5 for "Bottom Center".
  fill(cboImageLocation, {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Bottom"),
                          QStringLiteral("Right"), QStringLiteral("Top Center"),
                          QStringLiteral("Bottom Center")});
  lblIpixOptions = label(QStringLiteral("lblIpixOptions"), QString());
  cboIpixOptions = comboBox(QStringLiteral("cboIpixOptions"));
  fill(cboIpixOptions, {LoadResString(1433), LoadResString(1434), LoadResString(1435), LoadResString(1436)});
  lblGalleryImage = label(QStringLiteral("lblGalleryImage"), QString());
  lblView = label(QStringLiteral("lblView"), QString());
  txtGalleryIndex = lineEdit(QStringLiteral("txtGalleryIndex"));
  txtGalleryIndex->hide();
  Image1 = named(new PictureThumbnail, QStringLiteral("Image1"));
  Image1->setToolTip(QStringLiteral("Double click to view full size image."));
  Image1->setFixedSize(160, 160);
  // A double click on the preview reaches the editor through eventFilter, which turns it into a
  // request for a window.
  Image1->installEventFilter(this);

  formRow(f7, txtLabels[8], {cboImageLocation});
  formRow(f7, lblIpixOptions, {cboIpixOptions});
  // The count is read once because placing the first heading makes the grid one row taller;
  // reading it again would put the second heading a row lower. With two form rows before it,
  // header is 3 and the picture slots take rows 4 to 9.
  const int header = f7->rowCount();
  f7->addWidget(lblView, header, 3);
  f7->addWidget(lblGalleryImage, header, 4);
  static const char* const ordinals[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
  // Indexes into txtLabels for the six slots. They are not consecutive: the fourth slot (i = 3)
  // uses txtLabels[18] and shows "4:".
  static const int slotLabels[] = {5, 6, 7, 18, 22, 23};
  // All twelve radio buttons share Frame7 as parent, so without groups choosing a gallery picture
  // would clear the viewed one. Two groups keep the choices independent, and the ids hand the slot
  // index to the handlers.
  auto* views = new QButtonGroup(this);
  auto* galleries = new QButtonGroup(this);
  for (int i = 0; i < 6; ++i) {
    // A reference to the array element, so assigning path below stores the new box in the member
    // itself.
    QLineEdit*& path = txtPicturePath[size_t(i)];
    path = lineEdit(QStringLiteral("txtPicturePath_%1").arg(i));
    path->setToolTip(QStringLiteral("Enter the full path on the hard drive of your %1 image.  ")
                         .arg(QString::fromLatin1(ordinals[i])));
    // Lets eventFilter notice when the seller enters the box and check the picture it names.
    path->installEventFilter(this);
    cmdFind[size_t(i)] = button(QStringLiteral("cmdFind_%1").arg(i), QString());
    optViewImage[size_t(i)] = named(new QRadioButton, QStringLiteral("optViewImage_%1").arg(i));
    optGalleryPicture[size_t(i)] = named(new QRadioButton, QStringLiteral("optGalleryPicture_%1").arg(i));
    views->addButton(optViewImage[size_t(i)], i);
    galleries->addButton(optGalleryPicture[size_t(i)], i);
    QLabel* slot = txtLabels[size_t(slotLabels[i])];
    slot->setText(QStringLiteral("%1:").arg(i + 1));
    formRow(f7, slot, {path, cmdFind[size_t(i)], optViewImage[size_t(i)], optGalleryPicture[size_t(i)]});
  }
  // Column 5 is the first one free to the right of the slot rows. At this point the grid has rows
  // 0 to 9, so the preview spans ten; the hidden index box is added afterwards in row 10.
  f7->addWidget(Image1, 0, 5, f7->rowCount(), 1, Qt::AlignTop);
  f7->addWidget(txtGalleryIndex, f7->rowCount(), 1);
  f7->setColumnStretch(1, 1);
  // The clicks of the seller; choices made by code run the procedures themselves.
  connect(views, &QButtonGroup::idClicked, this, &ListingEditor::optViewImage_Click);
  connect(galleries, &QButtonGroup::idClicked, this, &ListingEditor::optGalleryPicture_Click);
}

// Builds the pages beside the details page, none of them with a parent yet. ipixPage gets no
// controls here. The shipping costs page is the one that cmdCalcRate on the shipping tab opens.
void ListingEditor::buildOtherPages() {
  ipixPage = named(new QWidget, QStringLiteral("ipixPage"));

  imagesPage = named(new QWidget, QStringLiteral("imagesPage"));
  auto* images = new QVBoxLayout(imagesPage);
  fraKPS = named(new QGroupBox, QStringLiteral("fraKPS"));
  auto* kps = new QGridLayout(fraKPS);
  for (int i = 0; i < 6; ++i) {
    ImageMan1[size_t(i)] = named(new PictureThumbnail, QStringLiteral("ImageMan1_%1").arg(i));
    ImageMan1[size_t(i)]->setFixedSize(120, 120);
    // The first two captions end in a space, "Picture 1 " and "Picture 2 ", and the other four do
    // not, which matters to code that compares or parses the text.
    lblPictNum[size_t(i)] = label(QStringLiteral("lblPictNum_%1").arg(i),
                                  QStringLiteral("Picture %1").arg(i + 1) + (i < 2 ? QStringLiteral(" ") : QString()));
    cmdProcess[size_t(i)] = button(QStringLiteral("cmdProcess_%1").arg(i), QStringLiteral("Process"));
    cmdDeletePic[size_t(i)] = button(QStringLiteral("cmdDeletePic_%1").arg(i), QStringLiteral("X"));
    cmdDeletePic[size_t(i)]->setToolTip(QStringLiteral("Remove this Picture"));
    // Three cards a row: slots 1 to 3 above, 4 to 6 below.
    auto* card = new QWidget;
    auto* c = new QGridLayout(card);
    c->addWidget(ImageMan1[size_t(i)], 0, 0, 1, 2, Qt::AlignCenter);
    c->addWidget(lblPictNum[size_t(i)], 1, 0, 1, 2, Qt::AlignCenter);
    c->addWidget(cmdProcess[size_t(i)], 2, 0);
    c->addWidget(cmdDeletePic[size_t(i)], 2, 1);
    kps->addWidget(card, i / 3, i % 3);
  }
  Label6 = label(QStringLiteral("Label6"),
                 QStringLiteral("Please check the Kivo site for current pricing of Kivo Picture Services."));
  Label6->setWordWrap(true);
  // The cards fill rows 0 and 1 in three columns, so the note goes into row 2 across all three.
  kps->addWidget(Label6, 2, 0, 1, 3);
  images->addWidget(fraKPS);
  images->addStretch();

  shippingCostsPage = named(new QWidget, QStringLiteral("shippingCostsPage"));
  auto* costs = new QVBoxLayout(shippingCostsPage);
  fraActualRate = named(new QGroupBox(QStringLiteral("Calculated Rate Information")),
                        QStringLiteral("fraActualRate"));
  auto* rate = new QGridLayout(fraActualRate);
  // The numbers are positions in lblDetails and have gaps, so each text carries its index instead
  // of relying on its place in the table. Entry 50 is not made here. A label used by the layout
  // below or by the constructor needs an entry here first.
  static const struct {
    int index;
    const char* text;
  } details[] = {
      {46, "Package weight:"},
      {47, "lbs."},
      {48, "oz."},
      {49, "Package size:"},
      {51, "Shipping option"},
      {52, "Seller zip code"},
      {53, "Packaging and handling fee"},
      {54, "$"},
      {55, "(This will not be shown to buyers, but will be included in your shipping total.)"},
      {56, "Shipping insurance"},
      {57, "A shipping calculator will be placed at the end of your description."},
      {7, "Calculated based on the final item price. UPS includes free insurance up to $100."},
  };
  for (const auto& d : details)
    lblDetails[size_t(d.index)] = label(QStringLiteral("lblDetails_%1").arg(d.index), QString::fromLatin1(d.text));
  lblDetails[55]->setWordWrap(true);
  txtWeightLbs = lineEdit(QStringLiteral("txtWeightLbs"));
  txtWeightOz = lineEdit(QStringLiteral("txtWeightOz"));
  // Keeps the pounds and ounces boxes narrow, about eight digits wide, so both fit in one cell
  // with their units.
  for (QLineEdit* w : {txtWeightLbs, txtWeightOz})
    w->setMaximumWidth(w->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
  chkOddShaped = checkBox(QStringLiteral("chkOddShaped"), QStringLiteral("The package is irregular or unusual."));
  SSDBComboPackageSize = named(new TwoColumnCombo, QStringLiteral("SSDBComboPackageSize"));
  SSDBComboPackageSize->setColumnNames(QStringLiteral("PackageIndex"), QStringLiteral("Package Size"));
  // The order is the one shown, not the numeric one: code 7 stands fourth, between 3 and 4. Each
  // row is the code, a tab and the name, filling the columns PackageIndex and Package Size, so
  // find a size by its code and not by its row number.
  for (int code : {1, 2, 3, 7, 4, 5, 6})
    SSDBComboPackageSize->AddItem(QString::number(code) + u'\t' + PackageSizeName(code));
  SSDBComboShippingOpt = named(new TwoColumnCombo, QStringLiteral("SSDBComboShippingOpt"));
  SSDBComboShippingOpt->setColumnNames(QStringLiteral("ShippingIndex"), QStringLiteral("ShippingMethod"));
  txtPackHandlingFee = lineEdit(QStringLiteral("txtPackHandlingFee"));
  cboShipping = comboBox(QStringLiteral("cboShipping"));
  fill(cboShipping, {LoadResString(1408), LoadResString(1409), LoadResString(1410)});
  txtOrigZipCode = lineEdit(QStringLiteral("txtOrigZipCode"));
  Command1 = button(QStringLiteral("Command1"), QStringLiteral("Edit"));
  // The four controls are wrapped into one cell. Passed to formRow singly they would take columns
  // 1 to 4 and disturb the widths of the rows below.
  formRow(rate, lblDetails[46], {inRow({txtWeightLbs, lblDetails[47], txtWeightOz, lblDetails[48]})});
  formRow(rate, nullptr, {chkOddShaped});
  formRow(rate, lblDetails[49], {SSDBComboPackageSize});
  formRow(rate, lblDetails[51], {SSDBComboShippingOpt});
  formRow(rate, lblDetails[52], {inRow({txtOrigZipCode, Command1})});
  formRow(rate, lblDetails[53], {withSymbol(lblDetails[54], txtPackHandlingFee)});
  formRow(rate, nullptr, {lblDetails[55]});
  formRow(rate, lblDetails[56], {cboShipping});
  formRow(rate, nullptr, {lblDetails[7]});
  formRow(rate, nullptr, {lblDetails[57]});
  rate->setColumnStretch(1, 1);

  fraDepositDetails = named(new QGroupBox, QStringLiteral("fraDepositDetails"));
  auto* deposit = new QVBoxLayout(fraDepositDetails);
  cmdDeposit = button(QStringLiteral("cmdDeposit"), QStringLiteral("Deposit Details"));
  deposit->addWidget(cmdDeposit);
  costs->addWidget(fraActualRate);
  costs->addWidget(fraDepositDetails);
  costs->addStretch();

  charitiesPage = named(new QWidget, QStringLiteral("charitiesPage"));
  auto* charities = new QHBoxLayout(charitiesPage);
  cboCharities = comboBox(QStringLiteral("cboCharities"));
  cmdCharities = button(QStringLiteral("cmdCharities"), QStringLiteral("Tell Me More"));
  charities->addWidget(cboCharities, 1);
  charities->addWidget(cmdCharities);
  // Keeps the combo and button at the top of the page; otherwise the row would be centred in the
  // page's height.
  charities->setAlignment(Qt::AlignTop);
}

// The choice of signal decides who can trigger a handler. textChanged also fires when code fills a
// box, for example on showing another listing; activated, clicked and textEdited fire just for the
// seller's own actions. Swapping one for the other changes what happens while a listing loads.
void ListingEditor::connectEvents() {
  // The shared state names the listing shown: its ID, item number and title.
  connect(txtID, &QLineEdit::textChanged, this,
          [this] { State().CurrentItemID = qint32(listingId()); });
  connect(txtKivoID, &QLineEdit::textChanged, this, [](const QString& text) { State().CurrentKivoID = text; });
  connect(txtShortDescription, &QLineEdit::textChanged, this,
          [](const QString& text) { State().CurrentShortDescription = text; });
  // Connected after the lambda that stores the number, and Qt runs slots in the order they were
  // connected, so the shared state already holds the new number when this handler runs. The title
  // and UpdatePreviewCommands follow the same order.
  connect(txtKivoID, &QLineEdit::textChanged, this, &ListingEditor::txtKivoID_Change);
  connect(txtShortDescription, &QLineEdit::textChanged, this, &ListingEditor::UpdatePreviewCommands);
  connect(txtDescription, &QPlainTextEdit::textChanged, this, &ListingEditor::UpdatePreviewCommands);
  connect(SSDBComboSFCategories, &QComboBox::activated, this, [this] {
    txtStoreCat->setText(SSDBComboSFCategories->columnValue(QStringLiteral("SFCatID")));
  });
  // The seller's choice of a checkout status: its code goes into the bound box, and the
  // resend of the checkout details is offered from "Ended-No contact" to "Total Sent".
  connect(SSDBComboKPStatus, &QComboBox::activated, this, [this] {
    const QString code = SSDBComboKPStatus->columnValue(QStringLiteral("KPStatusID"));
    txtKPStatus->setText(code);
    // Text that yields no number counts as 0, which falls outside the range below and so disables
    // the command.
    const double status = ReadStoredNumber(code).value.value_or(0);
    // Both limits are excluded: 10, the "Pending" status, and 50 disable the command, while 11 and
    // 49 enable it.
    enableCommand(QStringLiteral("ResendCheckout"), status > 10 && status < 50);
  });
  connect(SSDBListingType, &QComboBox::activated, this, &ListingEditor::SSDBListingType_Click);
  connect(cboAuctionLength, &QComboBox::activated, this, &ListingEditor::cboAuctionLength_Click);
  connect(cboThemes, &QComboBox::activated, this, &ListingEditor::chooseTheme);
  // clicked is not emitted by setChecked, so code that ticks this box, or picks a rate button
  // below, has to run the matching procedure itself.
  connect(chkPayCondition, &QCheckBox::clicked, this, &ListingEditor::chkPayCondition_Click);
  connect(optFlatRate, &QRadioButton::clicked, this, &ListingEditor::optFlatRate_Click);
  connect(optProvideNow, &QRadioButton::clicked, this, &ListingEditor::optProvideNow_Click);
  connect(SSDBComboShippingOpt, &TwoColumnCombo::CloseUp, this, &ListingEditor::SSDBComboShippingOpt_CloseUp);
  connect(SSDBComboPackageSize, &TwoColumnCombo::CloseUp, this, &ListingEditor::SSDBComboPackageSize_CloseUp);
  connect(cmdCalcRate, &QPushButton::clicked, this, [this] {
    // Does nothing when no window has supplied the selectPage function.
    if (selectPage) selectPage(shippingCostsPage);
  });
  // Typing in the first category number: the listing's item specifics and catalogue
  // data belong to the category it had.
  connect(txtCategoryNumber, &QLineEdit::textEdited, this, [this] {
    // The exception is caught here because Qt does not support exceptions passing out of a slot
    // into its event handling. After a failure the seller gets the message and the typed number
    // stays in the box.
    try {
      ClearAdditionalAttFields();
    } catch (const DbError& e) {
      MsgBox(e.message(), vbOKOnly | vbExclamation);
    }
  });
  // Unlike the clearing above, this also runs when code sets the number, so it follows the
  // category of each listing shown.
  connect(txtCategoryNumber, &QLineEdit::textChanged, this, &ListingEditor::UpdateAdditionalAttributes);
  // A typed category number shows its category's path name.
  for (auto [number, name] : {std::pair{txtCategoryNumber, txtCategory}, std::pair{txtCategoryNumber2, txtCategory2}})
    connect(number, &QLineEdit::textEdited, this, [this, name = name](const QString& text) {
      // Without a categoryName function the name box keeps its text. setText does not emit
      // textEdited, so filling the name sets off no further lookup.
      if (categoryName) name->setText(categoryName(text));
    });
  // The lambdas capture i by value, so each button keeps its own slot number after the loop ends.
  for (int i = 0; i < 6; ++i) {
    connect(txtPicturePath[size_t(i)], &QLineEdit::textChanged, this, [this, i] { txtPicturePath_Change(i); });
    connect(cmdDeletePic[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdDeletePic_Click(i); });
    // The request is text made of the handler's name and the slot: the third find button sends
    // "cmdFind_Click(2)". Whatever answers askForWindow depends on this exact form.
    connect(cmdFind[size_t(i)], &QPushButton::clicked, this,
            [this, i] { requestWindow(QStringLiteral("cmdFind_Click(%1)").arg(i)); });
    connect(cmdProcess[size_t(i)], &QPushButton::clicked, this,
            [this, i] { requestWindow(QStringLiteral("cmdProcess_Click(%1)").arg(i)); });
  }
  for (int i = 0; i < 2; ++i) {
    connect(cmdMore[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdMore_Click(i); });
    connect(cmdCategory[size_t(i)], &QPushButton::clicked, this,
            [this, i] { requestWindow(QStringLiteral("cmdCategory_Click(%1)").arg(i)); });
  }
  // Windows and pages that other parts of the program provide.
  const std::pair<QPushButton*, const char*> others[] = {
      {cmdCatalogs, "cmdCatalogs_Click"},   {cmdEditTemplate, "cmdEditTemplate_Click"},
      {cmdViewCounters, "cmdViewCounters_Click"}, {cmdSFCategories, "cmdSFCategories_Click"},
      {cmdDeposit, "cmdDeposit_Click"},     {cmdCharities, "cmdCharities_Click"},
  };
  // The init-capture copies the pointer into the lambda. It points to a string literal, which
  // lives as long as the program, so it stays valid after the local table is gone.
  for (const auto& [b, call] : others)
    connect(b, &QPushButton::clicked, this, [this, call = call] { requestWindow(QString::fromLatin1(call)); });
  connect(Command1, &QPushButton::clicked, this, &ListingEditor::Command1_Click);
  connect(cmdNow, &QPushButton::clicked, this, &ListingEditor::cmdNow_Click);
}

// Receives events of the description's viewport, the preview and the six path boxes, which the
// build functions registered. Returning true swallows an event; anything else continues to the
// watched control.
bool ListingEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == txtDescription->viewport()) {
      txtDescription_DblClick();
      // Stops the double click here, so the text edit does not also select the word under the
      // pointer.
      return true;
    }
    // No return here: the request is made and the event then goes on to the base class below.
    if (watched == Image1) requestWindow(QStringLiteral("Image1_DblClick"));
  } else if (event->type() == QEvent::FocusIn) {
    // The seller entering a path box checks its picture; the window coming back to the
    // front (after another window, a menu) gives the box its focus back but enters
    // nothing: a picture erased meanwhile is not reported missing.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Returning false lets the box handle the focus as usual, just without the picture check and
    // the selection.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    for (int i = 0; i < 6; ++i)
      if (watched == txtPicturePath[size_t(i)]) {
        // The box's index goes along with its path so that CheckImage knows which slot it is
        // checking. Selecting the text afterwards lets typing replace the old path.
        CheckImage(txtPicturePath[size_t(i)]->text(), i);
        txtPicturePath[size_t(i)]->selectAll();
      }
  }
  return QObject::eventFilter(watched, event);
}

// Passes the state on to the window that owns the commands. If setCommandEnabled has not been set
// the call is ignored, so the editor can work without such a window.
void ListingEditor::enableCommand(const QString& key, bool enabled) {
  if (setCommandEnabled) setCommandEnabled(key, enabled);
}

// Runs when the seller picks a template. An empty entry, or no themeChosen function, means nothing
// is reported.
void ListingEditor::chooseTheme() {
  if (themeChosen && !cboThemes->currentText().isEmpty()) themeChosen(cboThemes->currentText());
}

// The single way out for windows the editor does not open itself: call names the handler, with an
// index in brackets where there are several buttons. Without an askForWindow function the click
// has no effect.
void ListingEditor::requestWindow(const QString& call) {
  if (askForWindow) askForWindow(call);
}

}  // namespace lwb
