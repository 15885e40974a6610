#pragma once
// The listing editor of the main window: the controls that show the current listing
// (the current row of the shared ItemsRecordset), reading that row into them and saving
// them back, and the locks and command enabling that follow the listing's state.
//
// The editor's pages go onto the main window's tab strip: "Details", "Images-Ipix "
// (empty), "Images", "Shipping Costs" and "Charities".  Elements 3 and 4 of txtLabels
// ("Listing No:" and "of") stand in the main window's navigation row, which places them.
#include <QObject>
#include <QHash>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace lwb {

class TwoColumnCombo;

class ListingEditor : public QObject {
  Q_OBJECT
 public:
  explicit ListingEditor(QObject* parent = nullptr);
  ~ListingEditor() override;

  // Enables or disables a command of the main window: its toolbar button with this Key
  // and the menu item that goes with it.  Set by the main window.
  std::function<void(const QString& key, bool enabled)> setCommandEnabled;

  // Copies the current row of ItemsRecordset into the controls, enables the commands
  // that depend on the listing and locks the fields by the listing's state.  Handles its
  // own failures: without a current row the controls keep what they showed.
  void ReadRecord();
  // Writes the controls that the seller changed since ReadRecord into the current row
  // of ItemsRecordset (edit, assign, update).  Nothing happens without a current row.
  // Throws DbError when the row cannot be written (the edit is cancelled).
  void SaveRecord();
  // Locks and greys the fields that define the listing while it runs or after it ran on
  // the marketplace (item number, end date or current bidder present), unlocks them
  // otherwise, then applies the listing-type rules.
  void LockFieldsByListingState();
  // The rules of the listing type shown (durations, price labels, upgrades).
  void ApplyListingTypeRules();
  // Gives the program its spell checker: the system's English dictionary and the
  // seller's own word list in the program folder.
  void SetUpSpeller();
  // The store-category and checkout-status combos show the rows that the number boxes
  // txtStoreCat (1, 2 ...) and txtKPStatus (10, 20 ... 80) point at; a box that holds no
  // number leaves its combo as it was.
  void ShowStoreCategory();
  void ShowCheckoutStatus();

  // Pages.
  QWidget* detailsPage;
  QWidget* ipixPage;
  QWidget* imagesPage;
  QWidget* shippingCostsPage;
  QWidget* charitiesPage;

  // Labels used as field captions, by number.
  std::array<QLabel*, 28> txtLabels{};
  std::array<QLabel*, 8> lblCurrSymbol{};

  // Details: title, description, template, categories, counter.
  QGroupBox* Frame3;
  QLineEdit* txtID;   // hidden: the listing's ID
  QLineEdit* txtShortDescription;
  QPlainTextEdit* txtDescription;
  QComboBox* cboThemes;
  QPushButton* cmdEditTemplate;
  QLineEdit* txtCategory;
  QLineEdit* txtCategoryNumber;
  QLineEdit* txtCategory2;
  QLineEdit* txtCategoryNumber2;
  std::array<QPushButton*, 2> cmdCategory{};
  std::array<QPushButton*, 2> cmdMore{};
  QComboBox* cboCounterStyle;
  QPushButton* cmdViewCounters;

  // Details: listing type, prices, quantity, store category.
  QGroupBox* Frame11;
  QComboBox* SSDBListingType;   // rows: "Auction" 1, "Fixed Price" 9, ("Store Item" 7)
  QLabel* Label22;
  QLineEdit* txtQuantity;
  QComboBox* cboAuctionLength;
  QLineEdit* txtMinBid;
  QLineEdit* txtReserve;
  QLabel* lblSnapbuy;
  QLineEdit* txtSnapbuyPrice;
  TwoColumnCombo* SSDBComboSFCategories;   // SFCatID, SFCatName
  QPushButton* cmdSFCategories;
  QLineEdit* txtStoreCat;   // hidden: the listing's store category number
  QCheckBox* chkPrivate;

  // Details: inner tabs.
  QTabWidget* SSTab2;       // 0 "Shipping", 1 "Highlighting", 2 "Gift Services"
  QCheckBox* chkPayCondition;
  QComboBox* cboInsOpt;
  QLabel* Label21;
  QLineEdit* txtSubtitle;
  QCheckBox* chkBold;
  QCheckBox* chkHilite;
  QCheckBox* chkFeaturedCategory;
  QCheckBox* chkFeatured;
  QCheckBox* chkIncludeGallery;
  QCheckBox* chkFeaturedGallery;
  QCheckBox* chkGiftServices;
  QCheckBox* chkGiftWrap;
  QCheckBox* chkExpressShip;
  QCheckBox* chkShipToRecipient;
  QLabel* lblGiftIcon;
  QComboBox* cboGiftIcon;

  // Details: pictures.
  QGroupBox* Frame7;
  QComboBox* cboImageLocation;
  QLabel* lblIpixOptions;
  QComboBox* cboIpixOptions;
  QLabel* lblGalleryImage;
  QLabel* lblView;
  std::array<QLineEdit*, 6> txtPicturePath{};
  std::array<QPushButton*, 6> cmdFind{};

  // Details: listing information and checkout status.
  QGroupBox* Frame9;
  QLineEdit* txtKivoID;
  QLineEdit* txtLastPrice;
  QLineEdit* txtDateAuctionStarted;
  QLineEdit* txtDateAuctionEnds;
  QLineEdit* txtLastChecked;
  QLineEdit* txtCurrentBidder;
  QLineEdit* txtGroup;
  QComboBox* cboStatus;     // "Current", "Archived"
  QLineEdit* txtCost;
  QGroupBox* Frame12;
  QLabel* Label3;
  TwoColumnCombo* SSDBComboKPStatus;       // KPStatusID, KPStatusName
  QLineEdit* txtKPStatus;   // hidden: the listing's after-sale status (10 ... 80)

  // Images: the marketplace's picture service.
  QGroupBox* fraKPS;
  std::array<QLabel*, 6> lblPictNum{};
  std::array<QPushButton*, 6> cmdProcess{};
  std::array<QPushButton*, 6> cmdDeletePic{};
  QLabel* Label6;

  // Shipping Costs.
  QGroupBox* fraActualRate;
  QLineEdit* txtOrigZipCode;
  QGroupBox* fraDepositDetails;
  QPushButton* cmdDeposit;

  // Charities.
  QComboBox* cboCharities;
  QPushButton* cmdCharities;

 public slots:
  void txtKivoID_Change();
  // The two preview commands need a title and a description.
  void UpdatePreviewCommands();

 private:
  struct Binding;
  void buildDetails();
  void buildOtherPages();
  void enableCommand(const QString& key, bool enabled);

  std::vector<Binding> bindings_;
  QHash<QString, QString> shown_;   // field -> the control's state after ReadRecord
};

}  // namespace lwb
