#pragma once
// The listing editor of the main window: the controls that show the current listing
// (the listing whose ID txtID holds, read from the current row of the shared
// ItemsRecordset), reading that row into them and saving them back, the rules that
// follow the listing's state, type and shipping, its pictures and its spell check.
//
// The editor's pages go onto the main window's tab strip: "Details", "Images-Ipix "
// (empty), "Images", "Shipping Costs" and "Charities".  Elements 3 and 4 of txtLabels
// ("Listing No:" and "of") stand in the main window's navigation row, which places them.
//
// What the editor needs of the window that holds it, and of windows that other parts of
// the program provide, it asks through the std::function members below; the window sets
// them.  Unset, a request is passed over (a window asked for is only recorded when
// askForWindow is set).
#include <QObject>
#include <QHash>
#include <array>
#include <functional>

#include "editor/editorsnapshot.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace lwb {

class PictureThumbnail;
class TwoColumnCombo;

class ListingEditor : public QObject {
  Q_OBJECT
 public:
  explicit ListingEditor(QObject* parent = nullptr);
  ~ListingEditor() override;

  // The editor of the program (the one made last); null while none lives.  Other parts
  // of the program reach the listing in the editor through it.
  static ListingEditor* instance();

  // Enables or disables a command of the main window: its toolbar button with this Key
  // and the menu item that goes with it.
  std::function<void(const QString& key, bool enabled)> setCommandEnabled;
  // Shows or hides one of the editor's pages on the window's tab strip, and turns to it.
  std::function<void(QWidget* page, bool shown)> setPageShown;
  std::function<void(QWidget* page)> selectPage;
  // Opens a window or runs a command that another part of the program provides, named
  // with its arguments, for example "frmOptions(ZipEdit, 16)" or "cmdMore_Click(0)".
  std::function<void(const QString& call)> askForWindow;
  // The category picker's path name of a category number (empty for a number that is not
  // in the category table).  Unset: empty.
  std::function<QString(const QString& categoryNumber)> categoryName;
  // Whether a category allows immediate payment.  Unset: none does.
  std::function<bool(const QString& categoryNumber)> categoryAutoPayEnabled;
  // Makes a theme the one that descriptions are built with: called with the theme box's
  // text when a listing is shown and when the seller picks a theme (never with "").
  std::function<void(const QString& theme)> themeChosen;

  // Placeholder pictures in the program folder: an empty slot, and a picture that cannot
  // be shown.  Set by the main window when it loads.
  QString clickImagePath;
  QString noImagePath;

  // Copies the current row of ItemsRecordset into the controls, enables the commands
  // that depend on the listing and locks the fields by the listing's state.  Handles its
  // own failures: without a current row the controls keep what they showed.  A row of the
  // listing the controls show leaves the controls changed since it was read or saved (a
  // save that failed) as they are, for the next save to store.
  void ReadRecord();
  // Writes the columns whose control changed since ReadRecord (by the seller or by code)
  // into the listing whose ID txtID holds, whatever row ItemsRecordset stands on; other
  // columns keep what the database holds.  Dates, the current bidder and the marketplace
  // columns follow the listing's rules (see listingeditor_record.cpp).  Nothing happens
  // without a listing.  A value that its column cannot take throws DbError naming the
  // field (kind FieldTooSmall or TypeMismatch); nothing is written then and the controls
  // keep the seller's edit, so the caller shows the one message and stays.
  void SaveRecord();
  // SaveRecord, except that a value its column cannot take is left out (its control keeps
  // it) and the others are written: what was left out comes back, each as "<field>: <why>".
  // Throws DbError when the database takes nothing.
  QStringList SaveWhatCanBeSaved();
  // Changes the entries of a list that shows a field of the listing (the themes of the
  // theme editor, the listing types the settings offer, a list filled from a table) by
  // running `change` on it: what the list shows then is no choice of the seller's, so a save
  // writes the field only where the seller had changed it and the list still shows their
  // choice; else the field keeps what is stored.  Every change of such a list's entries
  // outside the editor's own making of it goes through here.
  void ChangeListEntries(QComboBox* list, const std::function<void(QComboBox& list)>& change);
  // The theme deleted, whose listings now have the theme "Default": where the theme box
  // shows it, it shows "Default", as stored where the listing was read with it.
  void ThemeDeleted(const QString& name);
  // The ID of the listing the controls show (txtID); 0 when they show none.
  qint64 listingId() const;
  // The category number a category number box holds, read whole (ReadTypedWholeNumber);
  // nothing when it holds none, or 0.
  static std::optional<qint64> categoryNumber(const QLineEdit* box);

  // The values the controls hold now, as plain data (a box that does not read as its
  // type gives the type's empty value), with the picture-service addresses of the row.
  EditorSnapshot Snapshot() const;
  // Shows the snapshot's values in the controls (its ID and picture-service addresses
  // are not taken); SaveRecord then stores what changed.
  void ApplySnapshot(const EditorSnapshot& snapshot);

  // Locks and greys the fields that define the listing while it runs or after it ran on
  // the marketplace (item number, end date or current bidder present), unlocks them
  // otherwise, then applies the listing-type rules.
  void LockFieldsByListingState();
  // The durations offered, the price labels and the price boxes of the listing type
  // shown: auctions 1 to 10 days with minimum bid and reserve; fixed-price listings
  // 1 to 10 days and store items 30 days to good 'til cancelled, both priced in the
  // Snapbuy box.  A duration the listing holds stays offered.
  void ApplyListingTypeRules();
  // Gives the program its spell checker: the system's English dictionary and the
  // seller's own word list in the program folder.
  void SetUpSpeller();
  // The store-category and checkout-status combos show the rows that the number boxes
  // txtStoreCat (1, 2 ...) and txtKPStatus (10, 20 ... 80) point at; a box that holds no
  // number leaves its combo as it was.
  void ShowStoreCategory();
  void ShowCheckoutStatus();

  // Fills the controls with what a new listing starts with: the seller's listing
  // defaults (section Options of the settings), the title "Untitled listing - " with the
  // number of listings, and the fixed values of a listing not yet sent.  A setting that
  // does not read as its control's value, or whose value the listing's field cannot take
  // (a negative amount, a text longer than the field), leaves that control as it was; the
  // seller is told which settings, and where to enter them.  The next SaveRecord writes
  // every field, as the controls show them, and a default amount or number as stored.
  void FillNewListing(int listingCount);

  // Checks the picture name of a slot (0 to 5): a local path that names no file (a name
  // ending in a separator names none) is reported and the slot's box emptied; an empty
  // name and a web address ("http://" or "https://", any case) pass.  In every case the
  // slot is shown in the preview.
  void CheckImage(const QString& imageName, int imageIndex);
  // Commands and options that depend on the six picture paths: the upload command, the
  // picture-service options, the view and gallery options of each slot.
  void UpdatePictureControls();
  // Shows and enables the catalogue button when the first category has catalogue
  // products (DomainMappings.CatEnabled "1"); a category box that holds no number counts
  // as no category.
  void UpdateAdditionalAttributes();
  // Clears the item specifics, catalogue attributes and vehicle columns of the listing
  // whose ID txtID holds (the first category changed), in one transaction.
  void ClearAdditionalAttFields();

  // Spell-checks the title, then the description, and says when it is done.
  void mnuActionsCheckSpelling_Click();
  // The item-specifics window of the first (0) or second category.
  void cmdMore_Click(int index);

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
  QPushButton* cmdCatalogs;
  QComboBox* cboCounterStyle;
  QPushButton* cmdViewCounters;

  // Details: listing type, prices, quantity, duration, store category.
  QGroupBox* Frame11;
  QComboBox* SSDBListingType;   // rows: "Auction" 1, "Fixed Price" 9, ("Store Item" 7)
  QLabel* Label22;
  QLineEdit* txtQuantity;
  QComboBox* cboAuctionLength;
  QLineEdit* txtAuctionLength;  // hidden: the duration code in days ("365" = GTC)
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
  QWidget* picFlatRate;     // the two rate options
  QRadioButton* optProvideNow;   // calculated rate
  QRadioButton* optFlatRate;
  QCheckBox* chkPayCondition;
  QGroupBox* fraFlatRate;
  QLabel* Label14;
  QLabel* lblAdditionalShipping;
  QLabel* Label16;
  QLabel* Label9;
  QLabel* Label15;
  QLabel* Label17;
  QLineEdit* txtShippingCost;
  QLineEdit* txtIPShippingXFee;
  QLineEdit* txtInsuranceCost;
  QComboBox* cboInsOpt;     // " ", "Not Offered", "Optional", "Required", "Included"
  QGroupBox* fraCalcRate;
  QPushButton* cmdCalcRate;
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

  // Details: unframed.
  QLabel* lblGiftIcon;
  QComboBox* cboGiftIcon;   // 0 "Not Selected", 1 to 15 the occasions
  QLabel* lblFeedback;      // shown when the buyer left feedback
  QCheckBox* chkShippingDiscount;

  // Details: pictures.
  QGroupBox* Frame7;
  QComboBox* cboImageLocation;
  QLabel* lblIpixOptions;
  QComboBox* cboIpixOptions;   // 0 "None", 1 "Slide Show", 2 "Super Size", 3 "Picture Pack"
  QLabel* lblGalleryImage;
  QLabel* lblView;
  std::array<QLineEdit*, 6> txtPicturePath{};
  std::array<QPushButton*, 6> cmdFind{};
  std::array<QRadioButton*, 6> optViewImage{};        // the slot shown in the preview
  std::array<QRadioButton*, 6> optGalleryPicture{};   // the gallery picture
  QLineEdit* txtGalleryIndex;   // hidden: the gallery slot index 0 to 5
  PictureThumbnail* Image1;   // the preview of the viewed slot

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
  QLabel* lblScheduleDate;
  QLineEdit* txtScheduleDate;
  QPushButton* cmdNow;
  QGroupBox* Frame6;        // online payments
  QCheckBox* chkImmediatePay;
  QCheckBox* chkFundraAccepted;
  QLabel* lblFundraEmail;
  QLineEdit* txtFundraEmail;
  QGroupBox* Frame12;
  QLabel* Label3;
  TwoColumnCombo* SSDBComboKPStatus;       // KPStatusID, KPStatusName
  QLineEdit* txtKPStatus;   // hidden: the listing's after-sale status (10 ... 80)

  // Images: the six picture cards and the marketplace's picture service.
  QGroupBox* fraKPS;
  std::array<PictureThumbnail*, 6> ImageMan1{};   // thumbnails
  std::array<QLabel*, 6> lblPictNum{};
  std::array<QPushButton*, 6> cmdProcess{};
  std::array<QPushButton*, 6> cmdDeletePic{};
  QLabel* Label6;

  // Shipping Costs: calculated rate and deposit.
  QGroupBox* fraActualRate;
  std::array<QLabel*, 58> lblDetails{};   // elements 7, 46 to 49, 51 to 57
  QLineEdit* txtWeightLbs;
  QLineEdit* txtWeightOz;
  TwoColumnCombo* SSDBComboPackageSize;    // PackageIndex, Package Size
  TwoColumnCombo* SSDBComboShippingOpt;    // ShippingIndex, ShippingMethod
  QCheckBox* chkOddShaped;
  QLineEdit* txtPackHandlingFee;
  QComboBox* cboShipping;   // insurance of calculated shipping
  QLineEdit* txtOrigZipCode;
  QPushButton* Command1;    // "Edit": the zip code in the settings
  QGroupBox* fraDepositDetails;
  QPushButton* cmdDeposit;

  // Charities.
  QComboBox* cboCharities;  // item data: CharityID
  QPushButton* cmdCharities;

 public slots:
  void txtKivoID_Change();
  // The two preview commands need a title and a description.
  void UpdatePreviewCommands();
  // Shows or hides the shipping block and the "Shipping Costs" page; enables resending
  // the checkout details for an ended listing with an item number.
  void chkPayCondition_Click();
  void optFlatRate_Click();
  void optProvideNow_Click();
  // Warns when the carrier service shown cannot carry the package (the listing keeps
  // the choice; it is stored with the listing's next save).  The main window's start-up
  // runs it once for the listing it shows.
  void SSDBComboShippingOpt_CloseUp();
  // The services offered for the package size picked.
  void SSDBComboPackageSize_CloseUp();
  void SSDBListingType_Click();
  void cboAuctionLength_Click();
  void optViewImage_Click(int index);
  void optGalleryPicture_Click(int index);
  void txtPicturePath_Change(int index);
  void cmdDeletePic_Click(int index);
  // The description in the full-screen editor.
  void txtDescription_DblClick();
  // The settings dialog on its shipping page, to change the seller's zip code.
  void Command1_Click();
  // The scheduled start: now.
  void cmdNow_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Binding;
  void buildDetails();
  void buildShippingTabs();
  void buildPictures();
  void buildOtherPages();
  void bindFields();
  void connectEvents();
  void enableCommand(const QString& key, bool enabled);
  void requestWindow(const QString& call);
  // Passes the theme box's text on to themeChosen.
  void chooseTheme();
  void fillServiceList();
  int listingType() const;
  bool listingEnded() const;
  // The rules and commands that follow the values just shown.
  void afterShow();
  void showValue(const Binding& b, const QVariant& value);
  QString stateOf(const Binding& b) const;
  struct FieldValue;
  FieldValue fieldValue(const Binding& b) const;
  // fieldValue, a value the column cannot take thrown as DbError naming the control.
  QVariant controlValue(const Binding& b) const;
  // The binding of a control; nullptr for a control of none.
  const Binding* bindingOf(const QWidget* control) const;
  // SaveRecord's work; with leaveOut, a value its column cannot take is left out, named in
  // what comes back, and the rest is written.
  QStringList saveColumns(bool leaveOut);

  std::vector<Binding> bindings_;
  QHash<QString, QString> shown_;   // column -> the control's state after ReadRecord
  QString shownId_;                 // txtID when the controls were read or saved last
  bool locked_ = false;             // the listing is or was on the marketplace
  bool showing_ = false;            // values are being put into the controls
};

}  // namespace lwb
