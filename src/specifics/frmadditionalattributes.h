#pragma once
// frmAdditionalAttributes, "Additional Attributes": the attributes that the marketplace's
// motors and real-estate categories ask for, on the editor's current listing.  The kind
// of the listing's first category (Categories.AttributeIndex) chooses the panel: -1
// other motors (no attributes, the gift icon only), 1 real estate, 2 motorcycles, 3 cars
// (with the service agreement), 4 parts and accessories (the parts finder: the vehicle a
// part fits, by year, make, model and engine from the vehicle parts data).
//
// The values live in the listing's generic columns (Aux1Text20 ..., Aux1Num ...,
// Aux1Boolean ..., kmGiftIconIndex, CheckLimitedWarranty), whose meaning depends on the
// kind; the listing requests read them the same way.  Each opening reads them anew: a
// list shows a stored value it does not offer as an entry of its own, and nothing where
// nothing is stored.  Save Changes checks the VIN rule (a vehicle of 1981 or later needs
// one) and the values, then writes the columns of the controls the seller changed in one
// statement and closes: the others stay as stored.  A listing on the marketplace shows its
// values locked.
#include <QDialog>
#include <array>
#include <optional>
#include <vector>

#include "platform/shownvalues.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lwb {

class ListingEditor;

class frmAdditionalAttributes : public QDialog {
  Q_OBJECT
 public:
  explicit frmAdditionalAttributes(ListingEditor& editor, QWidget* parent = nullptr);

  // The kind of the editor's first category; nothing (with a message) when its box
  // holds no category of the table.
  static std::optional<int> CategoryKind(const ListingEditor& editor);

  // Chooses the panel by the first category's kind, fills its lists and reads the
  // listing's values.  Runs when the window opens (ReadOnOpening): shown again after a
  // minimise, it keeps what the seller typed.
  void Form_Activate();
  void cmdSave_Click();

  int iAttributeIndex = 0;

  QLabel* lblAdditionalTitle;
  QGroupBox* fraCars;
  std::array<QLabel*, 14> lblCars{};
  std::array<QLineEdit*, 5> txtCars{};
  QComboBox* cboYear;
  QComboBox* cboExteriorColor;
  QComboBox* cboInteriorColor;
  QComboBox* cboCarEngineType;
  QComboBox* cboCarCondition;
  QComboBox* cboTransmission;
  QComboBox* cboDoors;
  QComboBox* cboCertification;
  QComboBox* cboCarTitleType;
  std::array<QCheckBox*, 16> chkCars{};

  QGroupBox* fraMotorcycles;
  std::array<QLabel*, 9> lblMotorcycle{};
  std::array<QLineEdit*, 4> txtMotorcycle{};
  QComboBox* cboMotorcycleYear;
  QComboBox* cboColor;
  QComboBox* cboEngineType;
  QComboBox* cboCondition;
  QComboBox* cboTitleType;
  QCheckBox* chkExistingWarranty;

  QGroupBox* fraRealEstate;
  QComboBox* cboBedrooms;
  QComboBox* cboBathrooms;
  QLineEdit* txtLotSize;
  QLineEdit* txtSqFootage;
  QLineEdit* txtStreet;
  QLineEdit* txtCity;
  QComboBox* dbcomboStates;
  QLineEdit* txtZip;
  QComboBox* cboForSaleBy;
  QLineEdit* txtTitleEscrowAgent;

  QGroupBox* fraOtherMotors;
  QLabel* lblNoAttribs;

  QGroupBox* fraParts;
  QCheckBox* chkPartsFinder;
  std::array<QLabel*, 4> lblPartFinder{};
  QComboBox* cboPFYear;
  QComboBox* cboPFMake;
  QComboBox* cboPFModel;
  QComboBox* cboPFEngine;

  QGroupBox* fraKMGiftIcon;
  QComboBox* ssdbcboGiftIcon;   // IconName shown, IconNumber as item data

  QGroupBox* fraLimWarranty;
  QRadioButton* optNoMods;
  QRadioButton* optMods;

  QPushButton* cmdSave;
  QPushButton* cmdCancel;

 private:
  // How a control's value goes between the window and its column.
  enum class Kind { Text, TextUnlessNA, VinUnlessNA, List, Number, WholeNumber, Year, Check, States, PartsYear };
  struct Binding {
    QWidget* control;
    const char* column;
    Kind kind;
    QString field;   // the name shown in messages
  };
  std::vector<Binding> bindings() const;
  void buildCars();
  void buildMotorcycles();
  void buildRealEstate();
  void buildParts();
  void buildFrames();
  void ApplyAttributesTexts();
  void LockAttributePanels(bool locked);
  void LoadAttributeControls();
  bool vinMissing() const;

  void chkPartsFinder_Click();
  void cboPFYear_Click();
  void cboPFMake_Click();
  void cboPFModel_Click();

  ListingEditor& editor_;
  ShownValues shown_;   // each control as the listing's read left it
};

// The editor's More button for a category with vehicle or property attributes: the
// window, modal, on the editor's listing.  An empty or unknown first category: a message
// and no window.
void ShowAdditionalAttributes(ListingEditor& editor);

}  // namespace lwb
