#include "editor/listingeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/helpers.h"
#include "core/hunspellchecker.h"
#include "core/state.h"
#include "core/strings.h"
#include "core/twocolumncombo.h"
#include "platform/db.h"
#include "platform/settings.h"

namespace lwb {

// How a field of the listing is shown in its control and written back.
struct ListingEditor::Binding {
  enum Kind { Text, Memo, Number, Money, Date, ListingType, Status, Check, ComboIndex, ComboText };
  QString field;
  QWidget* control;
  Kind kind;
  bool saved = true;   // false: the control only shows the field
};

namespace {

QLocale plainNumbers() {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

QString numberText(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QString) return v.toString();
  return plainNumbers().toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}

QString moneyText(const QVariant& v) {
  if (v.isNull()) return {};
  bool ok = false;
  const double amount = v.toDouble(&ok);
  if (!ok) return v.toString();
  return plainNumbers().toString(amount, 'f', State().WholeCurrencyUnits ? 0 : 2);
}

bool truth(const QVariant& v) {
  if (v.isNull()) return false;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  return v.toDouble() != 0;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent = nullptr) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

template <class W>
W* named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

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

void fill(QComboBox* combo, const QStringList& entries) {
  combo->clear();
  combo->addItems(entries);
}

// A money box with its currency sign before it.
QWidget* withSymbol(QLabel* symbol, QLineEdit* box) {
  auto* pair = new QWidget;
  auto* row = new QHBoxLayout(pair);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(symbol);
  row->addWidget(box, 1);
  return pair;
}

// A row of a form grid: a caption label and the controls after it.
void formRow(QGridLayout* grid, QLabel* caption, std::initializer_list<QWidget*> controls) {
  const int row = grid->rowCount();
  if (caption) grid->addWidget(caption, row, 0);
  int column = 1;
  for (QWidget* w : controls) grid->addWidget(w, row, column++);
}

}  // namespace

ListingEditor::ListingEditor(QObject* parent) : QObject(parent) {
  for (int i = 0; i < int(txtLabels.size()); ++i)
    txtLabels[size_t(i)] = label(QStringLiteral("txtLabels_%1").arg(i), QString());
  for (int i = 0; i < int(lblCurrSymbol.size()); ++i)
    lblCurrSymbol[size_t(i)] = label(QStringLiteral("lblCurrSymbol_%1").arg(i), QStringLiteral("$"));
  buildDetails();
  buildOtherPages();

  bindings_ = {
      {QStringLiteral("ID"), txtID, Binding::Number, false},
      {QStringLiteral("ShortDescription"), txtShortDescription, Binding::Text},
      {QStringLiteral("Description"), txtDescription, Binding::Memo},
      {QStringLiteral("Category"), txtCategory, Binding::Text},
      {QStringLiteral("CategoryNumber"), txtCategoryNumber, Binding::Number},
      {QStringLiteral("Category2"), txtCategory2, Binding::Text},
      {QStringLiteral("CategoryNumber2"), txtCategoryNumber2, Binding::Number},
      {QStringLiteral("CounterStyle"), cboCounterStyle, Binding::ComboText},
      {QStringLiteral("ListingType"), SSDBListingType, Binding::ListingType},
      {QStringLiteral("Quantity"), txtQuantity, Binding::Number},
      {QStringLiteral("MinBid"), txtMinBid, Binding::Money},
      {QStringLiteral("Reserve"), txtReserve, Binding::Money},
      {QStringLiteral("SnapbuyPrice"), txtSnapbuyPrice, Binding::Money},
      {QStringLiteral("StoreCategory"), txtStoreCat, Binding::Number},
      {QStringLiteral("Private"), chkPrivate, Binding::Check},
      {QStringLiteral("PayCondition"), chkPayCondition, Binding::Check},
      {QStringLiteral("InsuranceOption"), cboInsOpt, Binding::ComboText},
      {QStringLiteral("SubTitle"), txtSubtitle, Binding::Text},
      {QStringLiteral("Bold"), chkBold, Binding::Check},
      {QStringLiteral("Hilite"), chkHilite, Binding::Check},
      {QStringLiteral("FeaturedCategory"), chkFeaturedCategory, Binding::Check},
      {QStringLiteral("Featured"), chkFeatured, Binding::Check},
      {QStringLiteral("IncludeGallery"), chkIncludeGallery, Binding::Check},
      {QStringLiteral("FeaturedGallery"), chkFeaturedGallery, Binding::Check},
      {QStringLiteral("GiftServices"), chkGiftServices, Binding::Check},
      {QStringLiteral("GiftWrap"), chkGiftWrap, Binding::Check},
      {QStringLiteral("ExpressShip"), chkExpressShip, Binding::Check},
      {QStringLiteral("ShipToRecipient"), chkShipToRecipient, Binding::Check},
      {QStringLiteral("GiftIcon"), cboGiftIcon, Binding::ComboIndex},
      {QStringLiteral("ImageLocation"), cboImageLocation, Binding::ComboText},
      {QStringLiteral("IpixOptions"), cboIpixOptions, Binding::ComboIndex},
      {QStringLiteral("KivoID"), txtKivoID, Binding::Text},
      {QStringLiteral("LastPrice"), txtLastPrice, Binding::Money, false},
      {QStringLiteral("DateAuctionStarted"), txtDateAuctionStarted, Binding::Date, false},
      {QStringLiteral("DateAuctionEnds"), txtDateAuctionEnds, Binding::Date, false},
      {QStringLiteral("LastChecked"), txtLastChecked, Binding::Date, false},
      {QStringLiteral("CurrentBidder"), txtCurrentBidder, Binding::Text, false},
      {QStringLiteral("Group"), txtGroup, Binding::Text},
      {QStringLiteral("Active"), cboStatus, Binding::Status},
      {QStringLiteral("Cost"), txtCost, Binding::Money},
      {QStringLiteral("KPStatusID"), txtKPStatus, Binding::Number},
  };
  for (int i = 0; i < 6; ++i)
    bindings_.push_back({QStringLiteral("Picture%1Path").arg(i + 1), txtPicturePath[size_t(i)], Binding::Text});

  connect(txtKivoID, &QLineEdit::textChanged, this, &ListingEditor::txtKivoID_Change);
  connect(txtShortDescription, &QLineEdit::textChanged, this, &ListingEditor::UpdatePreviewCommands);
  connect(txtDescription, &QPlainTextEdit::textChanged, this, &ListingEditor::UpdatePreviewCommands);
  connect(SSDBComboSFCategories, &QComboBox::activated, this, [this] {
    txtStoreCat->setText(SSDBComboSFCategories->columnValue(QStringLiteral("SFCatID")));
  });
  connect(SSDBComboKPStatus, &QComboBox::activated, this, [this] {
    txtKPStatus->setText(SSDBComboKPStatus->columnValue(QStringLiteral("KPStatusID")));
  });
}

ListingEditor::~ListingEditor() {
  // Labels and pages that no window took (some currency signs are never placed) are the
  // editor's own; the labels first, as a page deletes the labels it holds.
  for (QLabel* label : txtLabels)
    if (!label->parent()) delete label;
  for (QLabel* label : lblCurrSymbol)
    if (!label->parent()) delete label;
  for (QWidget* w : {detailsPage, ipixPage, imagesPage, shippingCostsPage, charitiesPage})
    if (!w->parent()) delete w;
}

void ListingEditor::buildDetails() {
  detailsPage = named(new QWidget, QStringLiteral("detailsPage"));
  auto* page = new QGridLayout(detailsPage);

  Frame3 = named(new QGroupBox, QStringLiteral("Frame3"));
  auto* f3 = new QGridLayout(Frame3);
  txtID = lineEdit(QStringLiteral("txtID"), true);
  txtID->hide();
  txtShortDescription = lineEdit(QStringLiteral("txtShortDescription"));
  txtShortDescription->setToolTip(QStringLiteral("Enter the title of the item here."));
  txtDescription = named(new QPlainTextEdit, QStringLiteral("txtDescription"));
  txtDescription->setToolTip(QStringLiteral("Double click this field to edit it full screen."));
  cboThemes = comboBox(QStringLiteral("cboThemes"));
  cboThemes->setToolTip(QStringLiteral("Select the listing template"));
  cmdEditTemplate = button(QStringLiteral("cmdEditTemplate"), QString());
  txtCategory = lineEdit(QStringLiteral("txtCategory"));
  txtCategoryNumber = lineEdit(QStringLiteral("txtCategoryNumber"));
  txtCategory2 = lineEdit(QStringLiteral("txtCategory2"));
  txtCategoryNumber2 = lineEdit(QStringLiteral("txtCategoryNumber2"));
  for (int i = 0; i < 2; ++i) {
    cmdCategory[size_t(i)] = button(QStringLiteral("cmdCategory_%1").arg(i), QString());
    cmdMore[size_t(i)] = button(QStringLiteral("cmdMore_%1").arg(i), QString());
  }
  cboCounterStyle = comboBox(QStringLiteral("cboCounterStyle"));
  cboCounterStyle->setToolTip(QStringLiteral("Select an Tallyhit counter style here."));
  cmdViewCounters = button(QStringLiteral("cmdViewCounters"), QString());
  txtLabels[20]->setText(QStringLiteral("Counter Style:"));
  formRow(f3, txtLabels[0], {txtShortDescription});
  f3->addWidget(txtShortDescription, f3->rowCount() - 1, 1, 1, 4);
  formRow(f3, txtLabels[1], {});
  f3->addWidget(txtDescription, f3->rowCount() - 1, 1, 1, 4);
  formRow(f3, txtLabels[25], {cboThemes, cmdEditTemplate});
  formRow(f3, txtLabels[2], {txtCategory, txtCategoryNumber, cmdCategory[0], cmdMore[0]});
  formRow(f3, txtLabels[24], {txtCategory2, txtCategoryNumber2, cmdCategory[1], cmdMore[1]});
  formRow(f3, txtLabels[20], {cboCounterStyle, cmdViewCounters});
  f3->addWidget(txtID, f3->rowCount(), 1);
  f3->setColumnStretch(1, 1);

  Frame11 = named(new QGroupBox, QStringLiteral("Frame11"));
  auto* f11 = new QGridLayout(Frame11);
  SSDBListingType = comboBox(QStringLiteral("SSDBListingType"));
  SSDBListingType->addItem(QStringLiteral("Auction"), 1);
  SSDBListingType->addItem(QStringLiteral("Fixed Price"), 9);
  SSDBListingType->addItem(QStringLiteral("Store Item"), 7);
  Label22 = label(QStringLiteral("Label22"), QString());
  txtQuantity = lineEdit(QStringLiteral("txtQuantity"));
  txtQuantity->setToolTip(QStringLiteral("Enter the quantity to sell here."));
  cboAuctionLength = comboBox(QStringLiteral("cboAuctionLength"));
  cboAuctionLength->setToolTip(QStringLiteral("Select the length of the auction."));
  txtLabels[12]->setText(QStringLiteral("Duration:"));
  txtMinBid = lineEdit(QStringLiteral("txtMinBid"));
  txtMinBid->setToolTip(QStringLiteral("Enter the minimum bid here."));
  txtReserve = lineEdit(QStringLiteral("txtReserve"));
  txtReserve->setToolTip(QStringLiteral("Enter the reserve bid here."));
  lblSnapbuy = label(QStringLiteral("lblSnapbuy"), QString());
  txtSnapbuyPrice = lineEdit(QStringLiteral("txtSnapbuyPrice"));
  SSDBComboSFCategories = named(new TwoColumnCombo, QStringLiteral("SSDBComboSFCategories"));
  SSDBComboSFCategories->setColumnNames(QStringLiteral("SFCatID"), QStringLiteral("SFCatName"));
  cmdSFCategories = button(QStringLiteral("cmdSFCategories"), QString());
  txtStoreCat = lineEdit(QStringLiteral("txtStoreCat"));
  txtStoreCat->hide();
  chkPrivate = checkBox(QStringLiteral("chkPrivate"), QString());
  f11->addWidget(SSDBListingType, 0, 0, 1, 3);
  formRow(f11, Label22, {txtQuantity});
  formRow(f11, txtLabels[12], {cboAuctionLength});
  formRow(f11, txtLabels[11], {withSymbol(lblCurrSymbol[4], txtMinBid)});
  formRow(f11, txtLabels[10], {withSymbol(lblCurrSymbol[3], txtReserve)});
  formRow(f11, lblSnapbuy, {withSymbol(lblCurrSymbol[7], txtSnapbuyPrice)});
  formRow(f11, txtLabels[27], {SSDBComboSFCategories, cmdSFCategories});
  formRow(f11, nullptr, {chkPrivate, txtStoreCat});

  SSTab2 = named(new QTabWidget, QStringLiteral("SSTab2"));
  auto* shipping = new QWidget;
  auto* sh = new QGridLayout(shipping);
  chkPayCondition = checkBox(QStringLiteral("chkPayCondition"),
                             QStringLiteral("Yes, I am including US shipping rates"));
  cboInsOpt = comboBox(QStringLiteral("cboInsOpt"));
  fill(cboInsOpt, {QStringLiteral(" "), LoadResString(1408), LoadResString(1409),
                   LoadResString(1410), QStringLiteral("Included")});
  sh->addWidget(chkPayCondition, 0, 0, 1, 2);
  sh->addWidget(cboInsOpt, 1, 1);
  sh->setRowStretch(2, 1);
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
  lblGiftIcon = label(QStringLiteral("lblGiftIcon"), QStringLiteral("Gift Icon:"));
  cboGiftIcon = comboBox(QStringLiteral("cboGiftIcon"));

  Frame7 = named(new QGroupBox, QStringLiteral("Frame7"));
  auto* f7 = new QGridLayout(Frame7);
  cboImageLocation = comboBox(QStringLiteral("cboImageLocation"));
  cboImageLocation->setToolTip(QStringLiteral("Select the location of the images here."));
  fill(cboImageLocation, {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Bottom"),
                          QStringLiteral("Right"), QStringLiteral("Top Center"),
                          QStringLiteral("Bottom Center")});
  lblIpixOptions = label(QStringLiteral("lblIpixOptions"), QString());
  cboIpixOptions = comboBox(QStringLiteral("cboIpixOptions"));
  fill(cboIpixOptions, {LoadResString(1433), LoadResString(1434), LoadResString(1435), LoadResString(1436)});
  lblGalleryImage = label(QStringLiteral("lblGalleryImage"), QString());
  lblView = label(QStringLiteral("lblView"), QString());
  formRow(f7, txtLabels[8], {cboImageLocation});
  formRow(f7, lblIpixOptions, {cboIpixOptions});
  formRow(f7, nullptr, {});
  f7->addWidget(lblGalleryImage, f7->rowCount() - 1, 3);
  f7->addWidget(lblView, f7->rowCount() - 1, 4);
  static const char* const ordinals[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
  static const int slotLabels[] = {5, 6, 7, 18, 22, 23};
  for (int i = 0; i < 6; ++i) {
    QLineEdit*& path = txtPicturePath[size_t(i)];
    path = lineEdit(QStringLiteral("txtPicturePath_%1").arg(i));
    path->setToolTip(QStringLiteral("Enter the full path on the hard drive of your %1 image.  ")
                         .arg(QString::fromLatin1(ordinals[i])));
    cmdFind[size_t(i)] = button(QStringLiteral("cmdFind_%1").arg(i), QString());
    QLabel* slot = txtLabels[size_t(slotLabels[i])];
    slot->setText(QStringLiteral("%1:").arg(i + 1));
    formRow(f7, slot, {path, cmdFind[size_t(i)]});
  }
  f7->setColumnStretch(1, 1);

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
  txtGroup = lineEdit(QStringLiteral("txtGroup"));
  txtGroup->setToolTip(QStringLiteral("To group your listings, enter a common group name here."));
  cboStatus = comboBox(QStringLiteral("cboStatus"));
  fill(cboStatus, {LoadResString(1441), LoadResString(1442)});
  txtCost = lineEdit(QStringLiteral("txtCost"));
  txtCost->setToolTip(QStringLiteral("Enter your cost here."));
  formRow(f9, txtLabels[13], {txtKivoID});
  formRow(f9, txtLabels[17], {withSymbol(lblCurrSymbol[2], txtLastPrice)});
  formRow(f9, txtLabels[15], {txtDateAuctionStarted});
  formRow(f9, txtLabels[16], {txtDateAuctionEnds});
  formRow(f9, txtLabels[19], {txtLastChecked});
  formRow(f9, txtLabels[26], {txtCurrentBidder});
  formRow(f9, txtLabels[21], {txtGroup});
  formRow(f9, txtLabels[14], {cboStatus});
  formRow(f9, txtLabels[9], {withSymbol(lblCurrSymbol[5], txtCost)});

  Frame12 = named(new QGroupBox, QStringLiteral("Frame12"));
  auto* f12 = new QGridLayout(Frame12);
  Label3 = label(QStringLiteral("Label3"), QStringLiteral("Checkout Status:"));
  SSDBComboKPStatus = named(new TwoColumnCombo, QStringLiteral("SSDBComboKPStatus"));
  SSDBComboKPStatus->setColumnNames(QStringLiteral("KPStatusID"), QStringLiteral("KPStatusName"));
  txtKPStatus = lineEdit(QStringLiteral("txtKPStatus"));
  txtKPStatus->hide();
  formRow(f12, Label3, {SSDBComboKPStatus, txtKPStatus});
  f12->setColumnStretch(1, 1);

  auto* left = new QVBoxLayout;
  left->addWidget(Frame3, 3);
  left->addWidget(SSTab2, 2);
  auto* gift = new QHBoxLayout;
  gift->addWidget(lblGiftIcon);
  gift->addWidget(cboGiftIcon, 1);
  left->addLayout(gift);
  auto* right = new QVBoxLayout;
  right->addWidget(Frame11);
  right->addWidget(Frame9);
  right->addWidget(Frame12);
  right->addStretch();
  page->addLayout(left, 0, 0);
  page->addWidget(Frame7, 1, 0);
  page->addLayout(right, 0, 1, 2, 1);
  page->setColumnStretch(0, 3);
  page->setColumnStretch(1, 2);
}

void ListingEditor::buildOtherPages() {
  ipixPage = named(new QWidget, QStringLiteral("ipixPage"));

  imagesPage = named(new QWidget, QStringLiteral("imagesPage"));
  auto* images = new QVBoxLayout(imagesPage);
  fraKPS = named(new QGroupBox, QStringLiteral("fraKPS"));
  auto* kps = new QGridLayout(fraKPS);
  for (int i = 0; i < 6; ++i) {
    lblPictNum[size_t(i)] = label(QStringLiteral("lblPictNum_%1").arg(i),
                                  QStringLiteral("Picture %1").arg(i + 1) + (i < 2 ? QStringLiteral(" ") : QString()));
    cmdProcess[size_t(i)] = button(QStringLiteral("cmdProcess_%1").arg(i), QStringLiteral("Process"));
    cmdDeletePic[size_t(i)] = button(QStringLiteral("cmdDeletePic_%1").arg(i), QStringLiteral("X"));
    cmdDeletePic[size_t(i)]->setToolTip(QStringLiteral("Remove this Picture"));
    kps->addWidget(lblPictNum[size_t(i)], i, 0);
    kps->addWidget(cmdProcess[size_t(i)], i, 1);
    kps->addWidget(cmdDeletePic[size_t(i)], i, 2);
  }
  Label6 = label(QStringLiteral("Label6"),
                 QStringLiteral("Please check the Kivo site for current pricing of Kivo Picture Services."));
  Label6->setWordWrap(true);
  kps->addWidget(Label6, 6, 0, 1, 3);
  images->addWidget(fraKPS);
  images->addStretch();

  shippingCostsPage = named(new QWidget, QStringLiteral("shippingCostsPage"));
  auto* costs = new QVBoxLayout(shippingCostsPage);
  fraActualRate = named(new QGroupBox(QStringLiteral("Calculated Rate Information")),
                        QStringLiteral("fraActualRate"));
  auto* rate = new QGridLayout(fraActualRate);
  txtOrigZipCode = lineEdit(QStringLiteral("txtOrigZipCode"));
  formRow(rate, new QLabel(QStringLiteral("Seller zip code")), {txtOrigZipCode});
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
  charities->setAlignment(Qt::AlignTop);
}

namespace {

// The state of a control as a text, to tell whether the seller changed it.
QString stateOf(QWidget* control) {
  if (auto* e = qobject_cast<QLineEdit*>(control)) return e->text();
  if (auto* t = qobject_cast<QPlainTextEdit*>(control)) return t->toPlainText();
  if (auto* c = qobject_cast<QCheckBox*>(control)) return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  if (auto* c = qobject_cast<QComboBox*>(control))
    return QString::number(c->currentIndex()) + u'\t' + c->currentText();
  return {};
}

}  // namespace

void ListingEditor::ReadRecord() {
  Recordset* rs = State().ItemsRecordset.get();
  if (!rs) return;
  for (const Binding& b : bindings_) {
    QVariant v;
    try {
      v = rs->value(b.field);
    } catch (const DbError& e) {
      if (e.kind() == DbErrorKind::NoCurrentRecord || e.kind() == DbErrorKind::ObjectInvalid) return;
      continue;   // a field this table does not have
    }
    switch (b.kind) {
      case Binding::Text:
      case Binding::Number:
        static_cast<QLineEdit*>(b.control)->setText(b.kind == Binding::Text ? v.toString() : numberText(v));
        break;
      case Binding::Money:
        static_cast<QLineEdit*>(b.control)->setText(moneyText(v));
        break;
      case Binding::Date:
        static_cast<QLineEdit*>(b.control)->setText(
            v.isNull() ? QString() : QLocale().toString(v.toDateTime(), QLocale::ShortFormat));
        break;
      case Binding::Memo:
        static_cast<QPlainTextEdit*>(b.control)->setPlainText(v.toString());
        break;
      case Binding::ListingType: {
        const int at = SSDBListingType->findData(v.isNull() ? 1 : qRound(v.toDouble()));
        SSDBListingType->setCurrentIndex(at < 0 ? 0 : at);
        break;
      }
      case Binding::Status:
        cboStatus->setCurrentIndex(truth(v) ? 0 : 1);
        break;
      case Binding::Check:
        static_cast<QCheckBox*>(b.control)->setChecked(truth(v));
        break;
      case Binding::ComboIndex: {
        auto* combo = static_cast<QComboBox*>(b.control);
        const int index = v.isNull() ? -1 : qRound(v.toDouble());
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        break;
      }
      case Binding::ComboText: {
        // A list takes only its own entries; another value leaves it as it was.
        auto* combo = static_cast<QComboBox*>(b.control);
        const int at = combo->findText(v.toString());
        if (at >= 0) combo->setCurrentIndex(at);
        break;
      }
    }
    shown_.insert(b.field, stateOf(b.control));
  }
  ShowStoreCategory();
  ShowCheckoutStatus();
  txtKivoID_Change();
  UpdatePreviewCommands();
  LockFieldsByListingState();
}

void ListingEditor::SaveRecord() {
  Recordset* rs = State().ItemsRecordset.get();
  if (!rs || rs->BOF() || rs->EOF() || rs->AbsolutePosition() < 0) return;
  const QString id = QString::number(rs->Bookmark());
  if (txtID->text() != id) return;   // the controls show another listing
  bool editing = false;
  try {
    for (const Binding& b : bindings_) {
      if (!b.saved || !shown_.contains(b.field) || stateOf(b.control) == shown_.value(b.field)) continue;
      QVariant value;
      switch (b.kind) {
        case Binding::Text: value = static_cast<QLineEdit*>(b.control)->text(); break;
        case Binding::Memo: value = static_cast<QPlainTextEdit*>(b.control)->toPlainText(); break;
        case Binding::Number:
        case Binding::Money: value = ToNumber(static_cast<QLineEdit*>(b.control)->text()); break;
        case Binding::ListingType: value = SSDBListingType->currentData(); break;
        case Binding::Status: value = cboStatus->currentIndex() != 1; break;
        case Binding::Check: value = static_cast<QCheckBox*>(b.control)->isChecked(); break;
        case Binding::ComboIndex: value = static_cast<QComboBox*>(b.control)->currentIndex(); break;
        case Binding::ComboText: value = static_cast<QComboBox*>(b.control)->currentText(); break;
        case Binding::Date: continue;
      }
      if (!editing) {
        rs->Edit();
        editing = true;
      }
      rs->setValue(b.field, value);
    }
    if (!editing) return;
    rs->Update();
  } catch (const DbError&) {
    if (editing && rs->editing()) rs->CancelUpdate();
    throw;
  }
  for (const Binding& b : bindings_)
    if (shown_.contains(b.field)) shown_.insert(b.field, stateOf(b.control));
}

void ListingEditor::LockFieldsByListingState() {
  const bool onMarketplace = !txtKivoID->text().trimmed().isEmpty() ||
                             !txtDateAuctionEnds->text().trimmed().isEmpty() ||
                             !txtCurrentBidder->text().trimmed().isEmpty();
  for (QWidget* w : std::initializer_list<QWidget*>{
           txtShortDescription, txtSubtitle, txtCategoryNumber, txtCategoryNumber2, cmdCategory[0],
           cmdCategory[1], SSDBListingType, txtQuantity, cboAuctionLength, txtMinBid, txtReserve,
           txtSnapbuyPrice})
    w->setEnabled(!onMarketplace);
  ApplyListingTypeRules();
}

void ListingEditor::ApplyListingTypeRules() {
  // The durations, price labels and upgrades of each listing type come with the editor's
  // duration and upgrade rules; until then every type offers the same fields.
}

void ListingEditor::SetUpSpeller() {
  State().SpellChecker = std::make_shared<HunspellChecker>(
      QStringLiteral("/usr/share/hunspell/en_US"), State().ProgramFolder + QStringLiteral("/userdict.txt"));
}

void ListingEditor::ShowStoreCategory() {
  bool ok = false;
  const double n = txtStoreCat->text().trimmed().toDouble(&ok);
  if (!ok) return;
  const int row = int(std::nearbyint(n)) - 1;
  if (row >= 0 && row < SSDBComboSFCategories->count()) SSDBComboSFCategories->setCurrentIndex(row);
}

void ListingEditor::ShowCheckoutStatus() {
  bool ok = false;
  const double n = txtKPStatus->text().trimmed().toDouble(&ok);
  if (!ok) return;
  // Halves go to the even row, as 15 -> row 0 and 25 -> row 2.
  const int row = int(std::nearbyint(n / 10 - 1));
  if (row >= 0 && row < SSDBComboKPStatus->count()) SSDBComboKPStatus->setCurrentIndex(row);
}

void ListingEditor::txtKivoID_Change() {
  const bool listed = !txtKivoID->text().isEmpty();
  enableCommand(QStringLiteral("Ended"), listed);
  enableCommand(QStringLiteral("KList"), listed);
}

void ListingEditor::UpdatePreviewCommands() {
  const bool filled = !txtShortDescription->text().isEmpty() && !txtDescription->toPlainText().isEmpty();
  enableCommand(QStringLiteral("Locally"), filled);
  enableCommand(QStringLiteral("Remotely"), filled);
}

void ListingEditor::enableCommand(const QString& key, bool enabled) {
  if (setCommandEnabled) setCommandEnabled(key, enabled);
}

}  // namespace lwb
