#pragma once
// The settings dialog: one tabbed window over the seller's settings.  Its 17 pages keep
// fixed indexes, which other windows use to open it on the page of a setting they miss:
//   0 Image Hosting   1 FTP Settings   2 Mail Server   3 Email Text   4 Automated Entry
//   5 International (never shown)   6 Payment Defaults   7 Input Defaults
//   8 Counters (never shown)   9 Shipping Terms   10 Reminders   11 (never shown)
//   12 Custom Links   13 Listing Format   14 WPL (developer mode only)
//   15 Miscellaneous   16 Shipping Defaults
//
// Opening: Form<frmOptions>() loads it from the stored settings (Form_Load) on the page
// last selected; a caller may then select a page and shows it, modeless (show()) or
// modal (exec()).  Apply writes every page and reloads the program's copies of the
// options; OK checks, applies and closes; Cancel (and the close box) closes.  The page,
// the site, currency, country and region, and the designer-template switch are stored the
// moment they change, so Cancel keeps them.  A close by the program (the start-up checks,
// which its Upgrades button opens, and the program's end) asks about the settings changed
// and not applied.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QSet>
#include <array>
#include <functional>

#include "core/numbers.h"
#include "core/secretboxes.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace lwb {

class SettingsWriteCheck;
class TwoColumnCombo;
struct NumberRead;

class frmOptions : public QDialog {
  Q_OBJECT
 public:
  explicit frmOptions(QWidget* parent = nullptr);
  ~frmOptions() override;
  // The number boxes with the names the seller knows them by, how each is read (as an
  // amount, a percentage, a whole number) and the title of its refusal.
  QList<NumberBox> numberBoxes() const;

  // How the dialog was opened: "ZipEdit" from the listing editor's zip-code button (the
  // first Apply then copies the zip code into the editor); empty otherwise.
  QString strCaller;

  // Mail-server test: the server offered the LOGIN or PLAIN mechanism.
  bool mblnAuthLogin = false;
  bool mblnAuthPlain = false;
  // FTP test: the server asked for a logon again, or answered an empty listing.
  bool mblnFtpLoginRequest = false;
  bool mblnFtpNoFiles = false;

  void Form_Load();
  // Positions the site, currency, country, region and store-category lists on the stored
  // choices.  Runs when the dialog opens (ReadOnOpening), not when it is the active window
  // again: what the seller chose meanwhile stays.
  void Form_Activate();
  void SetOptionsCaptions();
  // Lists the spell checker's languages in cmbSpellLang.
  void FillInSpellLanguages();
  // The Web Images URL and the Host Image Dir in their stored form.
  void NormalizeImageUrl();
  void NormalizeHostImageDir();

  // Frame.
  QTabWidget* SSTab1;
  QPushButton* cmdApply;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  // Page 0, Image Hosting.
  QLabel* Label14;
  QLabel* Label26;
  QLabel* Label27;
  QGroupBox* Frame1;
  QRadioButton* optUseIPIX;
  QRadioButton* optUseOwnFTP;

  // Page 1, FTP Settings.
  QLabel* lblFTPUserid;
  QLineEdit* txtFTPUserid;
  QLabel* lblFTPPassword;
  QLineEdit* txtFTPPassword;
  QLabel* lblRemoteFTPHost;
  QLineEdit* txtRemoteHost;
  QLabel* lblRemoteFTPPort;
  QLineEdit* txtRemotePort;
  QLabel* lblFTPPortHelp;
  QPushButton* cmdTestFTP;
  QLabel* lblWebImagesURL;
  QLineEdit* txtImageLoc;
  QPushButton* cmdHelpWRL;
  QLabel* lblHostImageDirectory;
  QLineEdit* txtAuctionDir;
  QPushButton* cmdHelpHUL;
  QGroupBox* Frame2;
  QRadioButton* optUploadRelative;
  QRadioButton* optUploadAbsolute;
  QCheckBox* chkPassive;
  QGroupBox* Frame4;
  std::array<QRadioButton*, 2> optTBPicture{};
  QLineEdit* txtPICImageURL;

  // Page 2, Mail Server.
  QRadioButton* optMAPI;
  QRadioButton* optSMTP;
  QWidget* fraSMTP;
  QLabel* lblRemoteMailHost;
  QLineEdit* txtRemoteSMTPHost;
  QLabel* lblRemoteMailPort;
  QLineEdit* txtRemoteSMTPPort;
  QLabel* lblMailPortHelp;
  QCheckBox* chkAuthentication;
  QLabel* lblAuthUserName;
  QLineEdit* txtAuthUserName;
  QLabel* lblAuthPassword;
  QLineEdit* txtAuthPassword;
  QPushButton* cmdTestMail;

  // Page 3, Email Text.
  QLabel* lblFromAddress;
  QLineEdit* txtFromAddress;
  QLabel* lblReplyToAddress;
  QLineEdit* txtReplyTo;
  QLabel* lblDefaultCC;
  QLineEdit* txtCC;
  QLabel* lblPaymentMessage;
  QLineEdit* txtPayMsg;
  QLabel* lblSendPaymentTo;
  std::array<QLineEdit*, 4> txtSendAddress{};
  QLabel* lblReceivedPaymentMessage;
  QLineEdit* txtRecdMsg;
  QLabel* lblClosing;
  QLineEdit* txtClosing;
  QLabel* lblSignature;
  QLineEdit* txtSignature;

  // Page 4, Automated Entry: the account, then the site, currency, country and region.
  QLabel* lblKivoEmailAddress;
  QLineEdit* txtUserEmail;
  QLabel* lblKivoPassword;
  QLineEdit* txtKivoPassword;
  QLabel* lblLocation;
  QLineEdit* txtLocation;
  QLabel* lblDefaultFeedback;
  QLabel* lblDefaultFeedback2;
  QPlainTextEdit* txtFeedback;
  QCheckBox* chkPreviewFeedback;
  QLabel* lblSite;
  TwoColumnCombo* ssdbcomboSites;          // SiteID, SiteName
  QLabel* lblSelectCurrency;
  QComboBox* cboSelectCurrency;       // entry + 1 is the currency number
  QLabel* lblCountryLocated;
  TwoColumnCombo* SSDBComboCountries;      // CountryCode, CountryName
  QLabel* lblRegion;
  TwoColumnCombo* SSDBComboRegions;        // RegionID, RegionName

  // Page 5, International.
  QLabel* lblCurrency;
  TwoColumnCombo* SSDBComboCurrencies;     // CurrencyID, CurrencyName

  // Page 6, Payment Defaults.  chkPayment has no element 3.
  QLabel* lblAcceptedPaymentMethods;
  std::array<QCheckBox*, 13> chkPayment{};
  QGroupBox* Frame3;
  QCheckBox* chkImmediatePay;
  QCheckBox* chkFundraAccepted;
  QLineEdit* txtFundraEmail;

  // Page 7, Input Defaults.
  QLabel* lblInputDefaults;
  QLabel* Label31;
  QLineEdit* txtSubtitle;
  QLabel* lblAuctionLength;
  QComboBox* cmbAuctionLength;
  QLabel* lblImageLocation;
  QComboBox* cmbImageLocation;
  QLabel* lblMinimumBid;
  QLineEdit* txtMinimumBid;
  QLabel* lblReserveBid;
  QLineEdit* txtReserveBid;
  std::array<QLabel*, 2> lblCurrSymbol{};   // 0 reserve price, 1 minimum bid
  QLabel* lblCategoryNumber;
  QLineEdit* txtCategoryNum;
  QLabel* lblGroup;
  QLineEdit* txtGroup;
  QCheckBox* chkBold;
  QCheckBox* chkHighlight;
  QCheckBox* chkFeatured;
  QCheckBox* chkCatFeatured;
  QCheckBox* chkPrivate;
  QCheckBox* chkGallery;
  QCheckBox* chkGalleryFeatured;
  QCheckBox* chkGiftServices;
  QCheckBox* chkGiftWrap;
  QCheckBox* chkExpressShip;
  QCheckBox* chkShipToRecipient;
  QLabel* lblDefaultCounter;
  QComboBox* cboCounterStyles;

  // Page 8, Counters.
  QLineEdit* txtTallyhitEmail;
  QLineEdit* txtTallyhitPass;
  QLineEdit* txtTallyhitDays;
  QLabel* lblCharity;
  QComboBox* cboCharity;
  QPushButton* cmdCharities;

  // Page 9, Shipping Terms, with the sales-tax frame framTabFrame(0).
  std::array<QCheckBox*, 1> chkShipping{};
  QCheckBox* chkWillNotShip;
  QGroupBox* Frame5;
  QRadioButton* optHomeCountry;
  QRadioButton* optInternationally;
  QRadioButton* optHomeAndOthers;
  QRadioButton* optWillNotShip;
  std::array<QCheckBox*, 9> chkOtherCountries{};
  QWidget* framTabFrame0;
  QLabel* lblPaymarqHelp3;
  QLabel* lblSalesTaxState;
  QComboBox* dbcomboStates;
  QLabel* lblNA;
  QLabel* lblSalesTaxPercentage;
  QLineEdit* txtSalesTaxPerc;
  QCheckBox* chkIncludeShipHand;
  QLabel* lblPaymentAddress;
  QPlainTextEdit* txtPaymentAddress;
  QLabel* lblReturnMessage;

  // Page 10, Reminders.
  QCheckBox* chkRemindUpgrade;
  QCheckBox* chkRemindSlideshow;
  QCheckBox* chkRemindUpload;
  QCheckBox* chkRemindDutchAuction;
  QCheckBox* chkRemindScheduleFee;

  // Page 12, Custom Links.
  QLabel* lblLinkName;
  QLabel* lblLinkURL;
  std::array<QLabel*, 10> lblLink{};
  std::array<QLineEdit*, 10> txtLinkName{};
  std::array<QLineEdit*, 10> txtLinkURL{};

  // Page 13, Listing Format.
  QLabel* Label1;
  QLabel* Label5;
  TwoColumnCombo* SSDBListingType;         // code, name
  QCheckBox* chkUseStorefront;
  QGroupBox* framStorefront;
  QLabel* Label4;
  QLabel* Label6;
  QLineEdit* txtStoreCat;
  TwoColumnCombo* SSDBComboSFCategories;   // SFCatID, SFCatName
  QPushButton* cmdSFCategories;

  // Page 14, WPL (web page locations), in framTabFrame(3).
  QWidget* framTabFrame3;
  QLabel* lblMarrowfieldHomePage;
  QLineEdit* txtHomePage;
  QLabel* lblKivoStartAuction;
  QLineEdit* txtKivoStartPage;
  QLabel* lblKivoLeaveUserFeedback;
  QLineEdit* txtKivoLeaveFeedback;
  QLabel* lblKivoViewUserFeedback;
  QLineEdit* txtKivoViewFeedback;
  QLabel* lblKivoSellerReport;
  QLineEdit* txtKivoSellerReport;
  QLabel* lblKivoListing;
  QLineEdit* txtKivoListing;
  QLabel* lblWebPageLocPointer;
  QLabel* lblCategoryFiles;
  QPushButton* cmdUpgrades;

  // Page 15, Miscellaneous.
  QCheckBox* chkBackupDatabase;
  QCheckBox* chkRefreshCompleted;
  QCheckBox* chkFeePreview;
  QCheckBox* chkIpixInline;
  QCheckBox* chkFeedbackReminder;
  QCheckBox* chkProxy;
  QLabel* lblProxyUserName;
  QLineEdit* txtProxyUserName;
  QLabel* lblProxyPassword;
  QLineEdit* txtProxyPassword;
  QCheckBox* chkUseQFTemplates;
  QLabel* lblSpellLang;
  QComboBox* cmbSpellLang;

  // Page 16, Shipping Defaults.
  std::array<QLabel*, 18> lblShippingDef{};
  QCheckBox* chkShippingDiscount;
  QCheckBox* chkPayCondition;
  QWidget* picFlatRate;
  QRadioButton* optProvideNow;
  QRadioButton* optFlatRate;
  QGroupBox* fraActualRate;
  QLineEdit* txtWeightLbs;
  QLineEdit* txtWeightOz;
  QCheckBox* chkOddShaped;
  TwoColumnCombo* SSDBComboPackageSize;    // PackageIndex, Package Size
  TwoColumnCombo* SSDBComboShippingOpt;    // ShippingIndex, Shipping Method
  QLineEdit* txtOrigZipCode;
  QLabel* Label62;
  QLineEdit* txtPackHandlingFee;
  QComboBox* cboShippingIns;
  QGroupBox* fraFlatRate;
  QLineEdit* txtShipCostDef;
  QLineEdit* txtInsCostDef;
  QLineEdit* txtAddlShipCostDef;
  QComboBox* cboInsOpt;
  QPlainTextEdit* txtReturnMessage;

 public slots:
  void SSTab1_Click();
  // False when an amount box holds no amount the program takes (nothing is applied) or
  // a password could not be stored (the seller is told which, and why).
  bool cmdApply_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  // Input Defaults.
  void chkGallery_Click();
  void chkGalleryFeatured_MouseUp();
  void chkGiftServices_Click();
  void txtMinimumBid_LostFocus();
  void txtReserveBid_LostFocus();
  void txtCategoryNum_LostFocus();

  // General pages.
  void chkUseQFTemplates_Click();

  // Site, currency, country and region.
  void ssdbcomboSites_CloseUp();
  void cboSelectCurrency_Click();
  void SSDBComboCountries_CloseUp();
  void SSDBComboRegions_CloseUp();

  // Payment Defaults and Counters.
  void chkImmediatePay_Click();
  void chkFundraAccepted_Click();
  void txtReturnMessage_DblClick();
  void txtSalesTaxPerc_LostFocus();
  void txtTallyhitDays_LostFocus();
  void cmdCharities_Click();

  // Shipping Defaults.
  void SSDBComboPackageSize_CloseUp();
  void SSDBComboShippingOpt_CloseUp();
  void txtWeightLbs_LostFocus();
  void txtWeightOz_LostFocus();
  void txtPackHandlingFee_LostFocus();
  void FlatAmount_LostFocus(QLineEdit* box);
  void optFlatRate_Click();
  void chkPayCondition_Click();

  // Mail Server.
  void cmdTestMail_Click();
  void optSMTP_Click();
  void chkAuthentication_Click();

  // Image Hosting and FTP Settings.
  void optUseOwnFTP_Click();
  void optUseOwnFTP_MouseUp();
  void txtFTPUserid_LostFocus();
  void cmdHelpHUL_Click();
  void cmdHelpWRL_Click();
  void cmdTestFTP_Click();

  // Web page locations.
  void lblWebPageLocPointer_Click();
  void cmdUpgrades_Click();

  // Listing Format.
  void chkUseStorefront_Click();
  void cmdSFCategories_Click();
  void SSDBComboSFCategories_CloseUp();

  // Shipping Terms.
  void Destination_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildImageHostingPages();
  void buildMailPages();
  void buildAccountPage();
  void buildPaymentPages();
  void buildInputDefaultsPage();
  void buildShippingTermsPage();
  void buildGeneralPages();
  void buildListingFormatPage();
  void buildWebPagesPage();
  void buildShippingDefaultsPage();
  void connectRules();
  // Notes the seller's own changes of the boxes, lists and switches (edited_); the
  // program's own setting of them does not count.
  void followEdits();
  void forgetEdits();
  // True while a setting the seller changed in the dialog is not applied (Apply, OK).  The
  // page, site, currency, country, region and designer-template switch do not count: they
  // are stored the moment they change.
  bool HoldsUnappliedSettings() const;
  // Before the dialog goes otherwise than by the seller's OK, Cancel or close box (the
  // start-up checks it opens, the program's end): changes not applied are asked about,
  // Yes applying them, No letting them go, Cancel going back to the dialog (false, as
  // is an Apply that refuses them and says why).  With nobody to ask (the session's end),
  // they go, named in the activity log.  True when nothing is left unapplied.
  bool SettleUnappliedSettings();

  // What each box, list and switch showed once the settings were loaded, or last applied
  // (noteShownSettings).  Apply stores a setting only from controls that changed since (by
  // the seller, or by a rule that follows the seller's change), or one the settings do not
  // hold yet, which takes what its control shows: a control left as it was keeps its
  // setting as stored, also one it cannot show as stored (an amount of more decimals than
  // its box shows, a text its list does not offer).
  using Controls = QList<const QWidget*>;
  void noteShownSettings();
  bool changed(const Controls& controls) const;
  bool takes(const QString& key, const Controls& controls, const QString& section = QStringLiteral("Options")) const;
  // Stores the value under the key of section Options when takes() says so.
  void put(const QString& key, const Controls& controls, const QString& value);
  void putCheck(const QString& key, const QCheckBox* box);

  // Load steps: a failing step is reported by the dialog's load error rules and the next
  // step runs.  Apply steps: a failing step is passed over.
  void loadStep(const std::function<void()>& step);
  static void applyStep(const std::function<void()>& step);
  void loadMailPages();
  void loadImageHostingPages();
  void loadGeneralPages();
  void loadShippingTerms();
  void loadShippingDefaults();
  void loadInputDefaults();
  void loadPayments();
  void loadListingFormat();
  void loadWebPages();
  void loadLastSettings();
  void applyMailPages();
  void applyImageHostingPages();
  void applyGeneralPages();
  void applyPayments();
  void applyInputDefaults();
  void applyShippingDefaults();
  void applyShippingTerms();
  void applyListingFormat();
  void applyWebPages();
  void applyLastSettings();
  // False when a number box the seller changed holds a text that is no number of its kind
  // (an empty box passes): the seller is told, naming the box, and it gets the focus on its
  // page.
  bool numbersReadable();
  // An amount box's text in the locale's form when it is an amount.
  static void showAmount(QLineEdit* box);

  // The password boxes, the Options key each holds and its name for the seller.
  struct SecretBox {
    QLineEdit* box = nullptr;
    QString key;
    QString name;
  };
  QList<SecretBox> secretBoxes() const;
  SecretBox secretBox(const QLineEdit* box) const;
  // A password box filled from the settings, stored back and read again where a test
  // needs it, as SecretBoxes does; the failures to store are told at the end of Apply.
  // The boxes left unread by a locked keyring are read again once the window is shown
  // (askForSecrets), which asks the keyring to unlock.
  void loadSecret(QLineEdit* box);
  void askForSecrets();
  void saveSecret(QLineEdit* box, const QString& value);
  bool secretAtHand(QLineEdit* box, const QString& title);
  // The stored settings taken into the running program (ReadSettingsAgain); what it reads
  // in the keyring is read for the dialog.
  void readSettingsAgain();

  // Hides a page; when it is the current page, page 0 is selected first.
  void hidePage(int index);
  // Fills the service list from the shown package size.
  void fillShippingServices();
  void setRegionBoxesEnabled(bool enabled);
  // Positions the region list on the region of the site (RegionID = region).
  bool showRegion(const QString& site, const QString& region);
  // Site, currency, country and region are stored the moment they are chosen: a choice
  // the settings refused (the check heard it) is told at once.
  void reportUnstoredChoice(const SettingsWriteCheck& check);
  // Shows the stored currency in the chooser; after the seller chose its site, stores the
  // currency of the entry shown.
  void selectCurrencyEntry(bool siteChosen);
  // Keys: filter of the characters a box accepts; focus: what leaving a box does.
  QHash<QObject*, std::function<bool(QChar)>> keyFilters_;
  QHash<QObject*, std::function<void()>> lostFocus_;
  QHash<QObject*, std::function<void()>> gotFocus_;
  // While the dialog loads: why each stored value a list does not hold was refused.
  QStringList refusedLists_;
  bool edited_ = false;   // a box, list or switch changed by the seller since the last Apply
  QHash<const QWidget*, QString> shown_;   // see noteShownSettings
  // The boxes whose typed value the last Apply stored corrected (a weight or fee beyond
  // its limit): they still show the seller's change, for the next Apply to tell again.
  QSet<const QWidget*> corrected_;
  SecretBoxes secrets_;
  // From the opening to the close, a keyring that did not answer the dialog is not asked
  // again for it until it answers: the dialog's reads and writes of secrets are made in
  // its blocks, and the other windows' are theirs.
  SecretStore::AskOnce askOnce_{SecretStore::AskOnce::Calls::InItsBlocks};
};

}  // namespace lwb
