/*
 * Edits the category-dependent fields of one listing in a modal dialog. The constructor builds the
 * panels once; Form_Activate then finds the category's attribute index, shows the panels for it,
 * fills their lists and loads the listing's Items row. The table from bindings() ties each control
 * to its column and kind, and both loading and saving walk it, so a field added there takes part
 * in both. After loading, shown_ notes the state of the bound controls, and cmdSave_Click writes
 * only the columns whose control has changed since. The parts lists depend on each other: choosing
 * a year, make or model refills the lists below it.
 */
#include "specifics/frmadditionalattributes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/helpers.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "editor/listingeditor.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/opening.h"
#include "platform/typedinput.h"
#include "specifics/common.h"

namespace lwb {

namespace {

// Form_Activate divides the two widths by this: 8595 / 15 gives 573 pixels and 12750 / 15 gives
// 850.
constexpr int kTwipsPerPixel = 15;
constexpr int kNarrowWidth = 8595;   // twips
constexpr int kWideWidth = 12750;    // twips

// showStored compares these entries exactly, including case, and the chosen text itself is what
// gets stored. Changing an entry's spelling makes listings with the old spelling show it as an
// extra entry at the end of the list.
const QStringList kColours = {"Beige/Tan", "Black", "Blue",   "Blue - Metallic", "Brown",  "Burgundy/Maroon",
                              "Gold",      "Gray",  "Green",  "Green Metallic",  "Purple", "Red",
                              "Red - Metallic", "Silver", "Teal", "White", "Yellow", "Other Color"};
const QStringList kTitleTypes = {"Clear", "Duplicate", "Flood", "Salvage", "Other"};
const QStringList kConditions = {"New", "Used", "Reconditioned"};

// The model years offered: the next year (whose models are sold in this one) down to 1903.
QStringList modelYears() {
  // The newest year stands first: in 2024 the list runs from "2025" down to "1903". The years are
  // plain texts, which showStored matches against the stored number written as text.
  QStringList years;
  for (int year = QDate::currentDate().year() + 1; year >= 1903; --year) years << QString::number(year);
  return years;
}

QString partsDataNotice() {
  return QStringLiteral("This category will allow you to specify Year/Make/Model/Engine for your part. \r\n\r\n"
                        "To take advantage of this feature, you must tell Lotwise Basic to download YMME data when "
                        "it gets new category data.\r\n\r\n"
                        "To get the YMME data now, please close this window, and then click on the \"File\" Menu in "
                        "the Listings Panel.  Select \"Maintenance\", click on the \"Category Refresh\" tab, make sure "
                        "the YMME item specifics box is checked, and then click on the \"Refresh Item Specifics\" "
                        "button.");
}

QComboBox* pickList(QWidget* parent, const char* name, const QStringList& entries = {}) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  // Qt makes the first entry current when entries are added to an empty list. The list therefore
  // shows a choice until showStored sets the stored one, or none.
  combo->addItems(entries);
  return combo;
}

// A box of one line; a limit of so many characters names the box in its refusals (0: any
// length).
QLineEdit* textBox(QWidget* parent, const QString& name, int limit = 0, const char* caption = nullptr) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  SetTextLimit(box, limit, QString::fromLatin1(caption));
  return box;
}

// Gives the text of a line box or the chosen text of a list, and an empty text for other controls.
// cmdSave_Click handles the check boxes and the radio button by their state, so the empty text is
// not what gets stored for them.
QString controlText(const QWidget* control) {
  if (auto* box = qobject_cast<const QLineEdit*>(control)) return box->text();
  if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
  return {};
}

// Shows a stored value in a list: its entry, or an entry added for a value the list does
// not offer, so that it shows as it is stored (and stays so unless the seller chooses
// another).  Nothing stored chooses no entry.
void showStored(QComboBox* combo, const QString& text, const QVariant& data = {}) {
  int at = -1;
  if (!text.isEmpty()) {
    // With data given, the entry is found by its data and the text serves only as the caption of
    // an added entry. A stored icon number 7 that no entry carries is added as "7" with the data
    // 7.
    at = data.isValid() ? combo->findData(data) : combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at < 0) {
      combo->addItem(text, data);
      at = combo->count() - 1;
    }
  }
  combo->setCurrentIndex(at);
}

// A label's text as the name of its field in messages: without the closing colon.
QString fieldName(QString label) {
  // "Mileage: " becomes "Mileage". Trimming comes first, since a blank after the colon would
  // otherwise keep the colon from being found at the end.
  label = label.trimmed();
  if (label.endsWith(u':')) label.chop(1);
  return label;
}

}  // namespace

frmAdditionalAttributes::frmAdditionalAttributes(ListingEditor& editor, QWidget* parent)
    : QDialog(parent), editor_(editor) {
  setObjectName(QStringLiteral("frmAdditionalAttributes"));
  setWindowIcon(ProgramIcon());
  lblAdditionalTitle = new QLabel(this);
  lblAdditionalTitle->setObjectName(QStringLiteral("lblAdditionalTitle"));
  lblAdditionalTitle->setWordWrap(true);
  // The panels must exist before buildFrames, which puts them into the window's layout, and the
  // labels before ApplyAttributesTexts, which sets their texts. The number boxes come after that
  // because their field names are taken from those texts.
  buildCars();
  buildMotorcycles();
  buildRealEstate();
  buildParts();
  buildFrames();
  ApplyAttributesTexts();
  // The mileages are numbers, named in a refused paste as their labels name them.
  for (const auto& [box, label] : {std::pair{txtCars[3], lblCars[4]}, std::pair{txtMotorcycle[2], lblMotorcycle[3]}})
    TakeNumberKeys({box, fieldName(label->text()), ReadTypedWholeNumber, QString()});
  ReadOnOpening(*this, [this] { Form_Activate(); });
}

void frmAdditionalAttributes::buildCars() {
  fraCars = new QGroupBox(this);
  fraCars->setObjectName(QStringLiteral("fraCars"));
  auto* grid = new QGridLayout(fraCars);
  // The limits go by the index in txtCars, not by the row in the grid: entry 1 is the sub model
  // with 12 characters, entry 2 the VIN with 17. A limit of 0 leaves the length open.
  const struct {
    int limit;
    const char* caption;
  } boxes[5] = {{0, nullptr}, {12, "Sub Model"}, {17, "VIN"}, {0, nullptr}, {0, nullptr}};
  for (int i = 0; i < 5; ++i)
    txtCars[size_t(i)] = textBox(fraCars, QStringLiteral("txtCars_%1").arg(i), boxes[i].limit, boxes[i].caption);
  cboYear = pickList(fraCars, "cboYear");
  cboExteriorColor = pickList(fraCars, "cboExteriorColor", kColours);
  cboInteriorColor = pickList(fraCars, "cboInteriorColor",
                              {"Beige/Tan", "Black", "Blue", "Brown", "Burgundy/Maroon", "Gold", "Gray", "Gray-Light",
                               "Gray-Dark", "Green", "Red", "Silver", "White", "Other Color"});
  cboCarEngineType = pickList(fraCars, "cboCarEngineType",
                              {"2 - Cyl.", "3 - Cyl.", "4 - Cyl.", "5 - Cyl.", "6 - Cyl.", "8 - Cyl.", "10 - Cyl.",
                               "12 - Cyl.", "Rotary", "Don't Know"});
  cboCarCondition = pickList(fraCars, "cboCarCondition", kConditions);
  cboTransmission = pickList(fraCars, "cboTransmission", {"Automatic", "Manual"});
  cboDoors = pickList(fraCars, "cboDoors", {"2 doors", "3 doors", "4 doors", "5 doors or more"});
  cboCertification = pickList(fraCars, "cboCertification", {"None", "Inspected Vehicle"});
  cboCarTitleType = pickList(fraCars, "cboCarTitleType", kTitleTypes);
  // The order here is the row order, and label i belongs to input i. The box index and the row
  // drift apart after the year: txtCars[3] stands in row 4 and so goes with lblCars[4], and
  // txtCars[4] in row 13 goes with lblCars[13]. ApplyAttributesTexts and bindings() count the
  // labels the same way, so a row moved here has to be moved there too.
  QWidget* inputs[14] = {txtCars[0],       txtCars[1],       txtCars[2],      cboYear,          txtCars[3],
                         cboExteriorColor, cboInteriorColor, cboCarEngineType, cboCarCondition, cboTransmission,
                         cboDoors,         cboCertification, cboCarTitleType, txtCars[4]};
  for (int i = 0; i < 14; ++i) {
    lblCars[size_t(i)] = new QLabel(fraCars);
    lblCars[size_t(i)]->setObjectName(QStringLiteral("lblCars_%1").arg(i));
    grid->addWidget(lblCars[size_t(i)], i, 0);
    grid->addWidget(inputs[i], i, 1);
  }
  // The model is kept but never shown.
  lblCars[0]->hide();
  txtCars[0]->hide();
  // Box i takes its caption from resource 849 + i and its column from entry i of the flags in
  // bindings(): box 0 goes with Aux1Boolean, box 15 with Aux16Boolean. All three have to keep the
  // same order.
  for (int i = 0; i < 16; ++i) {
    chkCars[size_t(i)] = new QCheckBox(fraCars);
    chkCars[size_t(i)]->setObjectName(QStringLiteral("chkCars_%1").arg(i));
    grid->addWidget(chkCars[size_t(i)], i, 2);
  }
}

void frmAdditionalAttributes::buildMotorcycles() {
  fraMotorcycles = new QGroupBox(QStringLiteral("Additional Attributes"), this);
  fraMotorcycles->setObjectName(QStringLiteral("fraMotorcycles"));
  auto* grid = new QGridLayout(fraMotorcycles);
  // The mileage (2) is a number: its reader, not a length, refuses what is none.
  const struct {
    int limit;
    const char* caption;
  } boxes[4] = {{20, "Model"}, {17, "VIN"}, {0, nullptr}, {45, "Sub Title"}};
  for (int i = 0; i < 4; ++i)
    txtMotorcycle[size_t(i)] =
        textBox(fraMotorcycles, QStringLiteral("txtMotorcycle_%1").arg(i), boxes[i].limit, boxes[i].caption);
  cboMotorcycleYear = pickList(fraMotorcycles, "cboMotorcycleYear");
  cboColor = pickList(fraMotorcycles, "cboColor", kColours);
  // The blanks at the end of the second and third entry are part of the value. showStored matches
  // exactly, so with the blanks trimmed here a listing stored with them would get an extra entry.
  cboEngineType = pickList(fraMotorcycles, "cboEngineType",
                           {"Non Regulation (under 200 cc)", "Light (200-499 cc) ", "Medium (500-699 cc) ",
                            "Heavy (700 cc and up)"});
  cboCondition = pickList(fraMotorcycles, "cboCondition", kConditions);
  cboTitleType = pickList(fraMotorcycles, "cboTitleType", kTitleTypes);
  // As with the cars, the position here is the grid row and the number of the label:
  // txtMotorcycle[2] stands in row 3 with lblMotorcycle[3], and txtMotorcycle[3] in row 8 with
  // lblMotorcycle[8].
  QWidget* inputs[9] = {txtMotorcycle[0], txtMotorcycle[1], cboMotorcycleYear, txtMotorcycle[2], cboColor,
                        cboEngineType,    cboCondition,     cboTitleType,      txtMotorcycle[3]};
  for (int i = 0; i < 9; ++i) {
    lblMotorcycle[size_t(i)] = new QLabel(fraMotorcycles);
    lblMotorcycle[size_t(i)]->setObjectName(QStringLiteral("lblMotorcycle_%1").arg(i));
    grid->addWidget(lblMotorcycle[size_t(i)], i, 0);
    grid->addWidget(inputs[i], i, 1);
  }
  // The first row is hidden together with its label, yet it remains bound to Aux1Text20, so its
  // stored text is loaded and stays as it is when the dialog is saved.
  lblMotorcycle[0]->hide();
  txtMotorcycle[0]->hide();
  chkExistingWarranty = new QCheckBox(fraMotorcycles);
  chkExistingWarranty->setObjectName(QStringLiteral("chkExistingWarranty"));
  // Row 9 follows the nine labelled rows 0 to 8. The box spans both columns because it carries its
  // own caption.
  grid->addWidget(chkExistingWarranty, 9, 0, 1, 2);
}

void frmAdditionalAttributes::buildRealEstate() {
  fraRealEstate = new QGroupBox(this);
  fraRealEstate->setObjectName(QStringLiteral("fraRealEstate"));
  auto* grid = new QGridLayout(fraRealEstate);
  cboBedrooms = pickList(fraRealEstate, "cboBedrooms", {"1", "2", "3", "4", "5", "5+", "N/A"});
  cboBathrooms = pickList(fraRealEstate, "cboBathrooms", {"1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5", "5+", "N/A"});
  txtLotSize = textBox(fraRealEstate, QStringLiteral("txtLotSize"));
  // The zeros stand until the listing is loaded. They remain when its row cannot be read, and
  // count as the unchanged state then.
  txtLotSize->setText(QStringLiteral("0"));
  txtSqFootage = textBox(fraRealEstate, QStringLiteral("txtSqFootage"));
  txtSqFootage->setText(QStringLiteral("0"));
  txtStreet = textBox(fraRealEstate, QStringLiteral("txtStreet"));
  txtCity = textBox(fraRealEstate, QStringLiteral("txtCity"));
  dbcomboStates = pickList(fraRealEstate, "dbcomboStates");
  // Editable, so that a state missing from the States table can still be typed, and so that
  // loading can put any stored text into the box without adding an entry.
  dbcomboStates->setEditable(true);
  txtZip = textBox(fraRealEstate, QStringLiteral("txtZip"));
  cboForSaleBy = pickList(fraRealEstate, "cboForSaleBy", {"Owner", "Agent", "N/A"});
  txtTitleEscrowAgent = textBox(fraRealEstate, QStringLiteral("txtTitleEscrowAgent"));
  const char* names[9] = {"lblNumberOfBedrooms", "lblNumberOfBathrooms", "lblLotSize",     "lblLivingArea",
                          "lblPropertyAddress",  "lblStreet",            "lblCityStateZip", "lblForSaleBy",
                          "lblTitleEscrowAgent"};
  auto* cityRow = new QHBoxLayout;
  cityRow->addWidget(txtCity);
  cityRow->addWidget(dbcomboStates);
  cityRow->addWidget(txtZip);
  for (int i = 0; i < 9; ++i) {
    auto* label = new QLabel(fraRealEstate);
    label->setObjectName(QLatin1String(names[i]));
    // Label i takes resource 821 + i, which gives 821 to 829 for the nine rows. bindings() uses
    // the same resources as field names, for instance 823 for the lot size in row 2.
    label->setText(LoadResString(821 + i));
    grid->addWidget(label, i, 0);
  }
  grid->addWidget(cboBedrooms, 0, 1);
  grid->addWidget(cboBathrooms, 1, 1);
  grid->addWidget(txtLotSize, 2, 1);
  grid->addWidget(txtSqFootage, 3, 1);
  // Row 4 holds only the label lblPropertyAddress, a heading for the rows that follow, so the
  // inputs go on in row 5. City, state and zip share row 6 and its one label, which is why
  // bindings() gives these three their own field names.
  grid->addWidget(txtStreet, 5, 1);
  grid->addLayout(cityRow, 6, 1);
  grid->addWidget(cboForSaleBy, 7, 1);
  grid->addWidget(txtTitleEscrowAgent, 8, 1);
  auto* notice = new QLabel(
      QStringLiteral("Attention Sellers:  If listing in one of the 50 US States or the District of Columbia, your "
                     "property will be listed as a binding auction.  Both you and the winning bidder are expected to "
                     "follow through the transaction in good faith."),
      fraRealEstate);
  notice->setObjectName(QStringLiteral("Label16"));
  notice->setWordWrap(true);
  // The notice lies beside the first four rows in a third column, so it does not push the input
  // rows apart.
  grid->addWidget(notice, 0, 2, 4, 1);
}

// Builds the year, make, model and engine lists, which stay hidden until the check box is ticked,
// and connects each of the first three to the handler that refills the lists below it. The engine
// list is the last of the chain and needs no handler.
void frmAdditionalAttributes::buildParts() {
  fraParts = new QGroupBox(QStringLiteral("Parts and Accessories"), this);
  fraParts->setObjectName(QStringLiteral("fraParts"));
  auto* grid = new QGridLayout(fraParts);
  chkPartsFinder = new QCheckBox(QStringLiteral("I know which vehicle my part fits"), fraParts);
  chkPartsFinder->setObjectName(QStringLiteral("chkPartsFinder"));
  grid->addWidget(chkPartsFinder, 0, 0, 1, 2);
  cboPFYear = pickList(fraParts, "cboPFYear");
  cboPFMake = pickList(fraParts, "cboPFMake");
  cboPFModel = pickList(fraParts, "cboPFModel");
  cboPFEngine = pickList(fraParts, "cboPFEngine");
  const char* captions[4] = {"Year", "Make", "Model", "Engine"};
  QComboBox* lists[4] = {cboPFYear, cboPFMake, cboPFModel, cboPFEngine};
  for (int i = 0; i < 4; ++i) {
    lblPartFinder[size_t(i)] = new QLabel(QLatin1String(captions[i]), fraParts);
    lblPartFinder[size_t(i)]->setObjectName(QStringLiteral("lblPartFinder_%1").arg(i));
    grid->addWidget(lblPartFinder[size_t(i)], i + 1, 0);
    grid->addWidget(lists[i], i + 1, 1);
    lblPartFinder[size_t(i)]->hide();
    lists[i]->hide();
  }
  // These signals come from changes made by code as well as by the seller. Loading a listing
  // relies on that: ticking the box from the stored flag shows the lists, and setting the stored
  // year fills the makes before the stored make is looked up.
  connect(chkPartsFinder, &QCheckBox::toggled, this, &frmAdditionalAttributes::chkPartsFinder_Click);
  connect(cboPFYear, &QComboBox::currentIndexChanged, this, &frmAdditionalAttributes::cboPFYear_Click);
  connect(cboPFMake, &QComboBox::currentIndexChanged, this, &frmAdditionalAttributes::cboPFMake_Click);
  connect(cboPFModel, &QComboBox::currentIndexChanged, this, &frmAdditionalAttributes::cboPFModel_Click);
}

// Builds the remaining panels and the buttons, then lays out the whole window. It must run after
// the other build functions, because the left column takes the panels they made.
void frmAdditionalAttributes::buildFrames() {
  fraOtherMotors = new QGroupBox(this);
  fraOtherMotors->setObjectName(QStringLiteral("fraOtherMotors"));
  lblNoAttribs = new QLabel(fraOtherMotors);
  lblNoAttribs->setObjectName(QStringLiteral("lblNoAttribs"));
  lblNoAttribs->setWordWrap(true);
  (new QVBoxLayout(fraOtherMotors))->addWidget(lblNoAttribs);

  fraKMGiftIcon = new QGroupBox(this);
  fraKMGiftIcon->setObjectName(QStringLiteral("fraKMGiftIcon"));
  auto* giftRow = new QHBoxLayout(fraKMGiftIcon);
  auto* lblGiftIcon = new QLabel(fraKMGiftIcon);
  lblGiftIcon->setObjectName(QStringLiteral("lblGiftIcon"));
  lblGiftIcon->setText(LoadResString(831));
  ssdbcboGiftIcon = pickList(fraKMGiftIcon, "ssdbcboGiftIcon");
  giftRow->addWidget(lblGiftIcon);
  giftRow->addWidget(ssdbcboGiftIcon);

  fraLimWarranty = new QGroupBox(QStringLiteral("Free 1 Month/1,000 Mile Service Agreement"), this);
  fraLimWarranty->setObjectName(QStringLiteral("fraLimWarranty"));
  auto* terms = new QVBoxLayout(fraLimWarranty);
  const char* texts[] = {
      "Qualify for free 1 Month/1,000 Mile Service Agreement",
      "To get the added benefit of our 1 month/1,000 mile Service Agreement, you need to qualify first. You must "
      "verify(for legal purposes) that your vehicle has not been mechanically modified in any of the following ways, "
      "and is not a special vehicle of some type:",
      "Modifications that VOID 1 Month/1,000 Mile Service Agreement Coverage:",
      "- Installation of suspension and body lift kits or lowering kit",
      "- Oversized wheels or tires or undersize wheels or tires",
      "- Non-factory equipped performance parts",
      "- Installation of a snow plow (except in Alaska)",
      "- Installation of a high stall torque converter",
      "- Any other aftermarket part or kit that is a modification to factory-installed parts that does not meet "
      "factory specs for that vehicle or part.",
      "SPECIAL VEHICLE TYPES THAT ARE DISQUALIFIED FROM COVERAGE:",
      "- Corvette ZR1 or Corvette Z06 models",
      "1 Month/1,000 Mile Service Agreement Redemption Process - for the buyer of your vehicle.",
      "Your vehicle is automatically covered. The buyer of the vehicle (auction winner on Kivo) can redeem the service "
      "agreement coverage directly from the Closed Item page. Learn more about the 1 month/1,000 mile Service "
      "Agreement process.",
      "Please select one of the following:"};
  for (const char* text : texts) {
    auto* label = new QLabel(QString::fromUtf8(text), fraLimWarranty);
    label->setWordWrap(true);
    terms->addWidget(label);
  }
  optNoMods = new QRadioButton(
      QStringLiteral("The vehicle listed has no modifications and is not a special vehicle type."), fraLimWarranty);
  optNoMods->setObjectName(QStringLiteral("optNoMods"));
  // The two radio buttons share a parent, so Qt lets just one of them be checked. Only optNoMods
  // is bound to a column; optMods stands for its opposite.
  optNoMods->setChecked(true);
  optMods = new QRadioButton(
      QStringLiteral("The vehicle listed has been modified and/or is a special vehicle type. (see above)"), fraLimWarranty);
  optMods->setObjectName(QStringLiteral("optMods"));
  terms->addWidget(optNoMods);
  terms->addWidget(optMods);

  cmdSave = new QPushButton(this);
  cmdSave->setObjectName(QStringLiteral("cmdSave"));
  cmdCancel = new QPushButton(this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  connect(cmdSave, &QPushButton::clicked, this, &frmAdditionalAttributes::cmdSave_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* left = new QVBoxLayout;
  for (QWidget* panel : std::initializer_list<QWidget*>{fraCars, fraMotorcycles, fraRealEstate, fraOtherMotors, fraParts})
    left->addWidget(panel);
  left->addStretch();
  left->addWidget(fraKMGiftIcon);
  auto* columns = new QHBoxLayout;
  // The service agreement gets a column of its own at the right, which is why the window is given
  // the wide width when that panel is shown.
  columns->addLayout(left);
  columns->addWidget(fraLimWarranty);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdSave);
  buttons->addWidget(cmdCancel);
  buttons->addStretch();
  auto* main = new QVBoxLayout(this);
  main->addWidget(lblAdditionalTitle);
  main->addLayout(columns);
  main->addLayout(buttons);
  fraOtherMotors->hide();
  fraKMGiftIcon->hide();
  fraLimWarranty->hide();
}

// Takes the captions from the string resources. The numbers run on with the array index: 834 to
// 847 for the car labels, 849 to 864 for the car check boxes and 867 to 875 for the motorcycle
// labels. The label texts also name the fields in messages, by way of fieldName, so a changed text
// changes the messages too.
void frmAdditionalAttributes::ApplyAttributesTexts() {
  setWindowTitle(LoadResString(820));
  lblAdditionalTitle->setText(LoadResString(819));
  for (QGroupBox* frame : {fraRealEstate, fraCars, fraOtherMotors}) frame->setTitle(LoadResString(820));
  fraKMGiftIcon->setTitle(LoadResString(830));
  cmdSave->setText(LoadResString(832));
  cmdCancel->setText(LoadResString(833));
  for (int i = 0; i < 14; ++i) lblCars[size_t(i)]->setText(LoadResString(834 + i));
  for (int i = 0; i < 16; ++i) chkCars[size_t(i)]->setText(LoadResString(849 + i));
  lblNoAttribs->setText(LoadResString(866));
  for (int i = 0; i < 9; ++i) lblMotorcycle[size_t(i)]->setText(LoadResString(867 + i));
  chkExistingWarranty->setText(LoadResString(876));
}

// Looks up the attribute index of the category typed in the editor and, when there is none, tells
// the seller why. ShowAdditionalAttributes uses it only as a gate: an index of 0 is a result like
// any other and lets the dialog open.
std::optional<int> frmAdditionalAttributes::CategoryKind(const ListingEditor& editor) {
  const QString number = editor.txtCategoryNumber->text();
  const std::optional<qint64> category = ListingEditor::categoryNumber(editor.txtCategoryNumber);
  if (category) {
    try {
      const QList<QVariantList> rows =
          AppDb().query(QStringLiteral("SELECT AttributeIndex FROM Categories WHERE CatNumber = ? LIMIT 1"), {*category});
      if (!rows.isEmpty()) return rows.first().value(0).toInt();
    } catch (const DbError&) {
    }
  }
  // A blank text or one that reads as 0 means that no category has been chosen. Any other text is
  // named in the second message: "12345" without a row in Categories is reported as not in the
  // category list.
  MsgBox(TrimBlanks(number).isEmpty() || ReadTypedWholeNumber(number).value == 0.0
             ? QStringLiteral("Choose the listing's category first.")
             : QStringLiteral("The category %1 is not in the category list.  Choose the listing's category again, or "
                              "refresh the categories (File, Maintenance).")
                   .arg(TrimBlanks(number)),
         vbOKOnly | vbExclamation);
  return std::nullopt;
}

// Prepares the window for the listing's category. It starts by hiding all seven panels and showing
// only those of the index found, so it gives the same result whichever panels were visible before.
// Failed queries leave their list empty or the index at 0, and the window opens all the same.
void frmAdditionalAttributes::Form_Activate() {
  for (QWidget* panel : std::initializer_list<QWidget*>{fraRealEstate, fraMotorcycles, fraParts, fraCars, fraOtherMotors,
                                                        fraKMGiftIcon, fraLimWarranty})
    panel->hide();
  // The index stays 0 when the category has no row or cannot be read. No panel is shown then,
  // bindings() is empty, and saving just closes the window.
  iAttributeIndex = 0;
  try {
    if (const std::optional<qint64> category = ListingEditor::categoryNumber(editor_.txtCategoryNumber)) {
      const QList<QVariantList> rows =
          AppDb().query(QStringLiteral("SELECT AttributeIndex FROM Categories WHERE CatNumber = ? LIMIT 1"), {*category});
      if (!rows.isEmpty()) iAttributeIndex = rows.first().value(0).toInt();
    }
  } catch (const DbError&) {
  }
  // Tells whether the category table has any parts category (index 4). It matters only for index
  // -1, where it decides between the plain text and the advice to download the parts data.
  bool partsData = false;
  try {
    partsData = !AppDb().query(QStringLiteral("SELECT 1 FROM Categories WHERE AttributeIndex = 4 LIMIT 1")).isEmpty();
  } catch (const DbError&) {
  }
  int width = kNarrowWidth;
  // The gift icons, by name with their number.
  {
    const QSignalBlocker quiet(ssdbcboGiftIcon);
    ssdbcboGiftIcon->clear();
    try {
      for (const QVariantList& row : AppDb().query(QStringLiteral("SELECT IconName, IconNumber FROM KMGiftIcon ORDER BY rowid")))
        ssdbcboGiftIcon->addItem(row.value(0).toString(), row.value(1).toDouble());
    } catch (const DbError&) {
    }
  }
  switch (iAttributeIndex) {
    case -1:
      fraOtherMotors->show();
      lblNoAttribs->setText(partsData ? LoadResString(866) : partsDataNotice());
      fraKMGiftIcon->show();
      break;
    case 1: {
      fraRealEstate->show();
      // Nothing is chosen here on purpose; LoadAttributeControls sets the text once the list is
      // filled.
      const QSignalBlocker quiet(dbcomboStates);
      dbcomboStates->clear();
      try {
        for (const QVariantList& row : AppDb().query(QStringLiteral("SELECT State FROM States ORDER BY State")))
          dbcomboStates->addItem(row.value(0).toString());
      } catch (const DbError&) {
      }
      break;
    }
    case 2:
      fraMotorcycles->show();
      fraKMGiftIcon->show();
      // Cleared before filling, so that a second activation does not list the years twice. The
      // stored year is chosen later by showStored.
      cboMotorcycleYear->clear();
      cboMotorcycleYear->addItems(modelYears());
      break;
    case 3:
      fraCars->show();
      fraKMGiftIcon->show();
      fraLimWarranty->show();
      width = kWideWidth;
      cboYear->clear();
      cboYear->addItems(modelYears());
      break;
    case 4: {
      fraParts->show();
      fraKMGiftIcon->show();
      // Held to the end of this case, so neither clearing nor filling the list runs
      // cboPFYear_Click for a half-filled list.
      const QSignalBlocker quiet(cboPFYear);
      cboPFYear->clear();
      try {
        for (const QVariantList& row : AppDb().query(QStringLiteral("SELECT DISTINCT Year FROM MotorMakes ORDER BY Year")))
          cboPFYear->addItem(QString::number(row.value(0).toLongLong()));
      } catch (const DbError&) {
      }
      cboPFYear->setCurrentIndex(-1);
      if (cboPFYear->count() > 0) {
        cboPFYear->setCurrentIndex(0);
        // The signals are still blocked when the first year is chosen, so the handler has to be
        // called by hand. It fills the makes, and through them the models and engines, before the
        // listing's own values are loaded.
        cboPFYear_Click();
      }
      break;
    }
    default:
      break;
  }
  // The width follows the panels shown but never goes below what the layout needs. The height is
  // left as it is.
  resize(std::max(width / kTwipsPerPixel, minimumSizeHint().width()), height());
  // A listing whose Kivo ID box holds text can be looked at but not saved.
  LockAttributePanels(!TrimBlanks(editor_.txtKivoID->text()).isEmpty());
  LoadAttributeControls();
  // This has to come after loading. Noted earlier, the loaded values themselves would count as
  // changes and be written back on each save.
  shown_.clear();
  for (const Binding& b : bindings()) shown_.note(b.control);
}

// With cmdSave disabled nothing reaches the database, also not from panels that are left out of
// this list. cmdCancel is not in the list either, so the window can still be closed by it.
void frmAdditionalAttributes::LockAttributePanels(bool locked) {
  for (QWidget* w : std::initializer_list<QWidget*>{fraCars, fraMotorcycles, fraRealEstate, fraOtherMotors,
                                                    fraKMGiftIcon, cmdSave})
    w->setEnabled(!locked);
}

// Lists the controls of the current attribute index with the Items column, the kind and the field
// name used in messages. The columns are shared between the indexes: Aux1Num holds the lot size
// for 1, the mileage for 2, and the year for 3 and 4. Which meaning holds follows from
// iAttributeIndex alone, so that must be set before this is called.
std::vector<frmAdditionalAttributes::Binding> frmAdditionalAttributes::bindings() const {
  const auto name = [](const QLabel* label) { return fieldName(label->text()); };
  // The kind given here is not used for the gift icon: loading and saving both test for this
  // control before they look at the kind, since its value is the number kept as the entry's data.
  const Binding gift{ssdbcboGiftIcon, "kmGiftIconIndex", Kind::Check, QStringLiteral("Gift icon")};
  switch (iAttributeIndex) {
    case -1:
      return {gift};
    case 1:
      return {{cboBedrooms, "Aux1Text20", Kind::List, fieldName(LoadResString(821))},
              {cboBathrooms, "Aux2Text20", Kind::List, fieldName(LoadResString(822))},
              {txtLotSize, "Aux1Num", Kind::Number, fieldName(LoadResString(823))},
              {txtSqFootage, "Aux2Num", Kind::Number, fieldName(LoadResString(824))},
              {txtStreet, "Aux1Text100", Kind::Text, fieldName(LoadResString(826))},
              {txtCity, "Aux2Text100", Kind::Text, QStringLiteral("City")},
              {dbcomboStates, "Aux3Text20", Kind::States, QStringLiteral("State")},
              {txtZip, "Aux4Text20", Kind::Text, QStringLiteral("Zip")},
              {cboForSaleBy, "Aux5Text20", Kind::List, fieldName(LoadResString(828))},
              {txtTitleEscrowAgent, "Aux3Text100", Kind::Text, fieldName(LoadResString(829))}};
    case 2:
      return {gift,
              {txtMotorcycle[0], "Aux1Text20", Kind::TextUnlessNA, name(lblMotorcycle[0])},
              {txtMotorcycle[1], "Aux2Text20", Kind::TextUnlessNA, name(lblMotorcycle[1])},
              {txtMotorcycle[2], "Aux1Num", Kind::WholeNumber, name(lblMotorcycle[3])},
              {txtMotorcycle[3], "Aux1Text100", Kind::Text, name(lblMotorcycle[8])},
              {cboMotorcycleYear, "Aux2Num", Kind::Year, name(lblMotorcycle[2])},
              {cboColor, "Aux3Text20", Kind::List, name(lblMotorcycle[4])},
              {cboEngineType, "Aux2Text100", Kind::List, name(lblMotorcycle[5])},
              {cboCondition, "Aux4Text20", Kind::List, name(lblMotorcycle[6])},
              {cboTitleType, "Aux5Text20", Kind::List, name(lblMotorcycle[7])},
              {chkExistingWarranty, "Aux1Boolean", Kind::Check, chkExistingWarranty->text()}};
    case 3: {
      std::vector<Binding> out = {
          gift,
          {txtCars[0], "Aux1Text20", Kind::TextUnlessNA, name(lblCars[0])},
          {txtCars[1], "Aux2Text20", Kind::TextUnlessNA, name(lblCars[1])},
          {txtCars[2], "Aux3Text20", Kind::VinUnlessNA, name(lblCars[2])},
          {cboYear, "Aux1Num", Kind::Year, name(lblCars[3])},
          {txtCars[3], "Aux2Num", Kind::WholeNumber, name(lblCars[4])},
          {cboExteriorColor, "Aux4Text20", Kind::List, name(lblCars[5])},
          {cboInteriorColor, "Aux5Text20", Kind::List, name(lblCars[6])},
          {cboCarEngineType, "Aux6Text20", Kind::List, name(lblCars[7])},
          {cboCarCondition, "Aux7Text20", Kind::List, name(lblCars[8])},
          {cboTransmission, "Aux8Text20", Kind::List, name(lblCars[9])},
          {cboDoors, "Aux9Text20", Kind::List, name(lblCars[10])},
          {cboCertification, "Aux10Text20", Kind::List, name(lblCars[11])},
          {cboCarTitleType, "Aux11Text20", Kind::List, name(lblCars[12])},
          {txtCars[4], "Aux1Text100", Kind::Text, name(lblCars[13])},
          {optNoMods, "CheckLimitedWarranty", Kind::Check, QStringLiteral("Service agreement")}};
      // The position gives the check box: flags[4] is the column of chkCars[4].
      static const char* const flags[16] = {"Aux1Boolean",  "Aux2Boolean",  "Aux3Boolean",  "Aux4Boolean",
                                            "Aux5Boolean",  "Aux6Boolean",  "Aux7Boolean",  "Aux8Boolean",
                                            "Aux9Boolean",  "Aux10Boolean", "Aux11Boolean", "Aux12Boolean",
                                            "Aux13Boolean", "Aux14Boolean", "Aux15Boolean", "Aux16Boolean"};
      for (int i = 0; i < 16; ++i) out.push_back({chkCars[size_t(i)], flags[i], Kind::Check, chkCars[size_t(i)]->text()});
      return out;
    }
    case 4:
      // The order matters here. Setting the year refills the makes, setting the make refills the
      // models, and setting the model refills the engines, so each stored value must be set after
      // the one it depends on.
      return {{chkPartsFinder, "Aux1Boolean", Kind::Check, chkPartsFinder->text()},
              {cboPFYear, "Aux1Num", Kind::PartsYear, QStringLiteral("Year")},
              {cboPFMake, "Aux1Text100", Kind::Text, QStringLiteral("Make")},
              {cboPFModel, "Aux2Text100", Kind::Text, QStringLiteral("Model")},
              {cboPFEngine, "Aux3Text100", Kind::Text, QStringLiteral("Engine")}};
    default:
      return {};
  }
}

// Reads the bound columns of the listing in one query and puts each value into its control. With
// no bindings, no row or a failed query it returns early, and the controls keep what building and
// filling them gave.
void frmAdditionalAttributes::LoadAttributeControls() {
  const std::vector<Binding> all = bindings();
  if (all.empty()) return;
  QStringList columns;
  // The columns are selected in the order of the bindings, so value i of the row belongs to
  // binding i.
  for (const Binding& b : all) columns << u'"' + QLatin1String(b.column) + u'"';
  QVariantList row;
  try {
    const QList<QVariantList> rows = AppDb().query(
        QStringLiteral("SELECT %1 FROM Items WHERE ID = ?").arg(columns.join(u',')), {editor_.listingId()});
    if (rows.isEmpty()) return;
    row = rows.first();
  } catch (const DbError&) {
    return;
  }
  const qint64 listing = editor_.listingId();
  for (size_t i = 0; i < all.size(); ++i) {
    const Binding& b = all[i];
    const QString column = QLatin1String(b.column);
    const QVariant value = row.value(qsizetype(i));
    const QString text = value.toString();
    // A number field's number; a text that holds none is told, and shows none.
    const auto number = [&] { return ListingNumberToShow(listing, column, value); };
    if (b.control == ssdbcboGiftIcon) {
      const std::optional<double> icon = number();
      showStored(ssdbcboGiftIcon, icon ? QString::number(*icon) : QString(), icon ? QVariant(*icon) : QVariant());
      continue;
    }
    if (b.control == optNoMods) {
      // Both are set because Qt does not let the checked button of such a pair be unchecked on its
      // own. For a stored False the first call has no effect while optNoMods is checked, and it is
      // checking optMods that clears it.
      optNoMods->setChecked(value.toBool());
      optMods->setChecked(!value.toBool());
      continue;
    }
    auto* box = qobject_cast<QLineEdit*>(b.control);
    auto* combo = qobject_cast<QComboBox*>(b.control);
    auto* check = qobject_cast<QCheckBox*>(b.control);
    switch (b.kind) {
      case Kind::Text:
        if (box) box->setText(text);
        else if (combo) showStored(combo, text);   // parts finder
        break;
      case Kind::Number:
      case Kind::WholeNumber:
        box->setText(ShownListingNumber(listing, column, value));
        break;
      case Kind::TextUnlessNA:
        // The stored "N/A" shows as an empty box. If the seller leaves the box alone it counts as
        // unchanged, so "N/A" stays in the column.
        box->setText(text == u"N/A" ? QString() : text);
        break;
      case Kind::VinUnlessNA:
        // The VIN has its own spelling of the marker, "NA" without a slash; "N/A" would be shown
        // as it is.
        box->setText(text == u"NA" ? QString() : text);
        break;
      case Kind::List:
        showStored(combo, text);
        break;
      case Kind::Year:
      case Kind::PartsYear: {
        // A year of 0 is none chosen.
        const std::optional<double> year = number();
        // A stored 2005 looks for the entry "2005", and a stored 0 clears the choice. For the
        // parts year, clearing a chosen year also empties the make, model and engine lists, and
        // stored values are then added to them as entries.
        showStored(combo, year && *year != 0 ? QString::number(*year) : QString());
        break;
      }
      case Kind::States:
        combo->setCurrentText(text);
        // The list is editable, so this writes the text into its box whether or not the States
        // table has it.
        break;
      case Kind::Check:
        check->setChecked(value.toBool());
        break;
    }
  }
}

// True when a car or motorcycle of 1981 or later has a blank VIN. "1995" with an empty box is
// missing, "1980" is not. A year that is not chosen counts as 0 and asks for no VIN. Other
// attribute indexes are never held up by this.
bool frmAdditionalAttributes::vinMissing() const {
  const auto missing = [](const QComboBox* year, const QLineEdit* vin) {
    return ReadStoredNumber(year->currentText()).value.value_or(0) >= 1981 && TrimBlanks(vin->text()).isEmpty();
  };
  return (iAttributeIndex == 3 && missing(cboYear, txtCars[2])) ||
         (iAttributeIndex == 2 && missing(cboMotorcycleYear, txtMotorcycle[1]));
}

// Checks the changed controls and collects their columns and values, then writes them in one
// UPDATE. Each refusal returns before that statement, so a listing is never left with only some of
// its fields saved, and the window stays open for the seller to correct the entry.
void frmAdditionalAttributes::cmdSave_Click() {
  if (vinMissing()) {
    MsgBox(QStringLiteral("You must enter a valid VIN (Vehicle Identification Number) for all vehicles with a motor "
                          "year of 1981 or later."),
           vbOKOnly | vbExclamation, QStringLiteral("Lotwise Basic"), this);
    return;
  }
  const std::vector<Binding> all = bindings();
  // An attribute index without fields has nothing to write, so saving simply closes the window.
  if (all.empty()) {
    accept();
    return;
  }
  QHash<QString, int> sizes;
  try {
    // The names are put in lower case here and at the lookup, so a difference in case does not
    // hide a limit. If the fields cannot be read the table stays empty and the length check below
    // is skipped.
    for (const FieldInfo& f : AppDb().fields(QStringLiteral("Items")))
      if (f.type == JetType::Text) sizes.insert(f.name.toLower(), f.size);
  } catch (const DbError&) {
  }
  QStringList sets;
  QVariantList values;
  for (const Binding& b : all) {
    // A control as the listing's read left it keeps its column as stored.
    if (!shown_.changed(b.control)) continue;
    QVariant value;
    const QString text = controlText(b.control);
    if (b.control == ssdbcboGiftIcon) {
      value = ssdbcboGiftIcon->currentData();
    } else if (auto* check = qobject_cast<QAbstractButton*>(b.control)) {
      value = check->isChecked();
    } else if (b.kind == Kind::Number || b.kind == Kind::WholeNumber || b.kind == Kind::Year ||
               b.kind == Kind::PartsYear) {
      // The seller's numbers are read whole or refused, naming the box; the years are the
      // lists' own texts.
      NumberRead number = b.kind == Kind::Number        ? ReadTypedNumber(text)
                          : b.kind == Kind::WholeNumber ? ReadTypedWholeNumber(text)
                                                        : ReadStoredNumber(text);
      // No year chosen is stored as 0 for parts, the same value that loading shows as no choice.
      if (b.kind == Kind::PartsYear && TrimBlanks(text).isEmpty()) number = {0.0, {}};
      if (!number.value) {
        MsgBox(number.refusal(b.field), vbOKOnly | vbExclamation, QString(), this);
        // Puts the seller into the box that the message names. Nothing has been written yet, so
        // the other entries are still there as typed.
        b.control->setFocus();
        return;
      }
      value = *number.value;
    } else {
      const int size = sizes.value(QString::fromLatin1(b.column).toLower());
      // A column without a known size gives 0 and is not checked. With a size of 20, a text of 20
      // characters passes and one of 21 is refused.
      if (size > 0 && text.size() > size) {
        MsgBox(QStringLiteral("%1 can hold at most %2 characters.").arg(b.field).arg(size), vbOKOnly | vbExclamation,
               QString(), this);
        b.control->setFocus();
        return;
      }
      value = text;
    }
    // Column and value are added as a pair, which keeps the question marks of the statement in
    // step with the list of values.
    sets << u'"' + QLatin1String(b.column) + QStringLiteral("\" = ?");
    values << value;
  }
  if (sets.isEmpty()) {
    accept();
    return;
  }
  // The id goes last because its question mark is the last one in the statement. Two changed
  // fields give SET "A" = ?, "B" = ? WHERE ID = ? with three values.
  values << editor_.listingId();
  try {
    AppDb().execute(QStringLiteral("UPDATE Items SET %1 WHERE ID = ?").arg(sets.join(QStringLiteral(", "))), values);
  } catch (const DbError& e) {
    MsgBox(e.message(), vbOKOnly | vbExclamation, QString(), this);
    // The window stays open with its entries after a failed write, so the seller can try again or
    // cancel.
    return;
  }
  accept();
}

// ---- parts finder -------------------------------------------------------------------------

void frmAdditionalAttributes::chkPartsFinder_Click() {
  // Only the visibility changes. The lists keep their choices while hidden, and a changed choice
  // is saved whether or not the box is ticked.
  const bool shown = chkPartsFinder->isChecked();
  for (QLabel* label : lblPartFinder) label->setVisible(shown);
  for (QComboBox* list : {cboPFEngine, cboPFMake, cboPFModel, cboPFYear}) list->setVisible(shown);
}

namespace {

// Fills a parts-finder list from rows of (ID, DisplayStr), sorted by text, and chooses
// its first entry (which fills the lists below it).
void fillParts(QComboBox* list, const QString& sql, const QVariantList& params) {
  {
    const QSignalBlocker quiet(list);
    list->clear();
    try {
      for (const QVariantList& row : AppDb().query(sql, params)) list->addItem(row.value(1).toString(), row.value(0));
    } catch (const DbError&) {
    }
    // Qt has made the first entry current while the list was filled. Without this reset the call
    // below would change nothing, so no signal would be sent and the lists further down would stay
    // empty.
    list->setCurrentIndex(-1);
  }
  // Stands outside the block, where the signals are on again. When the query gave no rows nothing
  // is chosen, and the lists below stay as the calling handler cleared them.
  if (list->count() > 0) list->setCurrentIndex(0);
}

// The signals are held back so that emptying a list does not run its own handler, which would
// start refilling or clearing the lists further down.
void clearParts(std::initializer_list<QComboBox*> lists) {
  for (QComboBox* list : lists) {
    const QSignalBlocker quiet(list);
    list->clear();
  }
}

}  // namespace

// Starts the chain of the parts lists. After the lists below are cleared, fillParts chooses the
// first make, whose signal runs cboPFMake_Click; that chooses the first model, whose signal runs
// cboPFModel_Click and fills the engines. One change of the year thus leaves all four lists in
// agreement.
void frmAdditionalAttributes::cboPFYear_Click() {
  clearParts({cboPFMake, cboPFModel, cboPFEngine});
  if (cboPFYear->currentIndex() < 0) return;
  // The entries show DisplayStr and carry the make's ID as data, which the next two queries use.
  // The Type in the join picks the kind of text: 33 for makes, 54 for models and 51 for engines.
  fillParts(cboPFMake,
            QStringLiteral("SELECT DISTINCT m.Make, v.DisplayStr FROM MotorMakes m JOIN MotorValues v ON v.ID = m.Make "
                           "AND v.Type = 33 WHERE m.Year = ? ORDER BY v.DisplayStr"),
            {ReadStoredNumber(cboPFYear->currentText()).value.value_or(0)});
}

void frmAdditionalAttributes::cboPFMake_Click() {
  // Cleared before the test of the index, so taking the choice away also empties the lists that
  // depended on it.
  clearParts({cboPFModel, cboPFEngine});
  if (cboPFMake->currentIndex() < 0) return;
  fillParts(cboPFModel,
            QStringLiteral("SELECT DISTINCT m.Model, v.DisplayStr FROM MotorMakes m JOIN MotorValues v ON v.ID = m.Model "
                           "AND v.Type = 54 WHERE m.Year = ? AND m.Make = ? ORDER BY v.DisplayStr"),
            {ReadStoredNumber(cboPFYear->currentText()).value.value_or(0), cboPFMake->currentData()});
}

void frmAdditionalAttributes::cboPFModel_Click() {
  clearParts({cboPFEngine});
  if (cboPFModel->currentIndex() < 0) return;
  // Narrowed by year, make and model together, since the same model can have other engines in
  // another year. The make and model go in as the IDs kept with their entries, the year as the
  // number read from its text.
  fillParts(cboPFEngine,
            QStringLiteral("SELECT DISTINCT m.Engine, v.DisplayStr FROM MotorMakes m JOIN MotorValues v ON v.ID = "
                           "m.Engine AND v.Type = 51 WHERE m.Year = ? AND m.Make = ? AND m.Model = ? ORDER BY v.DisplayStr"),
            {ReadStoredNumber(cboPFYear->currentText()).value.value_or(0), cboPFMake->currentData(), cboPFModel->currentData()});
}

// Opens the dialog only when the category has a row in the category list; otherwise CategoryKind
// has already told the seller. The index is read again when the window opens, so the result is not
// passed on. The call returns when the window is closed.
void ShowAdditionalAttributes(ListingEditor& editor) {
  if (!frmAdditionalAttributes::CategoryKind(editor)) return;
  frmAdditionalAttributes window(editor, editor.txtID->window());
  window.exec();
}

}  // namespace lwb
