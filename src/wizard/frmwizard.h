#pragma once
// The set-up wizard's window: 22 steps in one window, one shown at a time.  Each step is
// filled from the edition's stores when it is shown and written back when the seller
// leaves it with Next; Back, Cancel, Finish and a stop signal write nothing.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QVariant>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include "core/numbers.h"
#include "core/secretboxes.h"
#include "platform/shownvalues.h"
#include "wizard/referencelist.h"
#include "wizard/shipping.h"
#include "wizard/wizardsteps.h"
#include "wizard/wizardvalues.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace lwb {

class Database;
class SettingsWriteCheck;
class TwoColumnCombo;

class frmWizard : public QDialog {
  Q_OBJECT
 public:
  // The stores must be open (OpenWizardStores).  Shows step 0.
  explicit frmWizard(QWidget* parent = nullptr);
  ~frmWizard() override;
  // Closes the stores and the reference lists' database, once the window closes or the
  // wizard ends at a stop signal.
  void closeStores();
  // The number boxes with the names the seller knows them by, how each is read (as an
  // amount, a percentage, a whole number) and the title of its refusal.
  QList<NumberBox> numberBoxes() const;

  // The step engine.
  void SetStep(int step, Direction direction);
  void LoadWizardSettings(int step);
  void SetStepTitle(int step);
  void SetNavButtons(int step);
  void SetStepFocus(int step);
  static void LocalizeControls(QWidget* window);

  int CurrentStep = 0;
  int StepNumber = 0;
  int StepCount = 17;
  bool FinishAllowed = false;
  bool HelpStarted = false;

  // Filled by the FTP-profile dialog.
  void setFTPHost(const QString& host);
  void setFTPUserid(const QString& userId);   // also empties the password box
  void setFTPRemoteDirectory(const QString& directory);
  void setFTPPassive(bool passive);

  // Window and navigation.
  std::array<QFrame*, kStepCount> fraStep{};
  QStackedWidget* stepStack;
  std::array<QPushButton*, 5> cmdNav{};   // Help, Cancel, Back, Next, Finish
  QLabel* txtStep;
  QPlainTextEdit* txtInfo;
  std::array<QLabel*, kStepCount> lblIntro{};   // each step's introductory text

  // Step 1.
  std::array<QLabel*, 5> lblUserid{};
  std::array<QLineEdit*, 3> txtUserid{};
  QCheckBox* chkAOLUser;
  QLineEdit* txtScreenName;
  // Step 2.
  QLineEdit* txtLocation;
  TwoColumnCombo* ssdbcomboSites;
  TwoColumnCombo* SSDBComboRegions;
  TwoColumnCombo* SSDBComboCountries;
  // Step 3.
  std::array<QRadioButton*, 3> optIpix{};
  QLabel* lblAOLImageFolder;
  QLineEdit* txtAOLImageFolder;
  // Step 4.
  QLineEdit* txtFTPUserid;
  QLineEdit* txtFTPPassword;
  QLineEdit* txtRemoteHost;
  QLineEdit* txtRemotePort;
  QLineEdit* txtImageLoc;
  QLineEdit* txtAuctionDir;
  std::array<QRadioButton*, 2> optUploadRelative{};
  QCheckBox* chkPassive;
  QPushButton* cmdTestFTP;
  // Step 5.
  QLabel* lblBusName;
  QLineEdit* txtBusName;
  TwoColumnCombo* dbcomboStates;
  QLineEdit* txtSalesTaxPerc;
  QCheckBox* chkShippingST;
  // Step 6 (there is no payment box 3).
  QCheckBox* chkFundraAccepted;
  QLineEdit* txtFundraEmail;
  std::array<QCheckBox*, 9> chkPayment{};
  // Step 8.
  std::array<QCheckBox*, 1> chkShipping{};
  // Step 9.
  QRadioButton* optHomeCountry;
  QRadioButton* optInternationally;
  QRadioButton* optHomeAndOthers;
  QButtonGroup* destinationGroup;
  std::array<QCheckBox*, 9> chkOtherCountries{};
  // Step 10.
  QLineEdit* txtFromAddress;
  QLineEdit* txtReplyTo;
  QLineEdit* txtCC;
  QLabel* lblBCC;
  QLineEdit* txtBCC;
  // Step 11 (the address lines keep the numbers 15 to 18).
  std::array<QLineEdit*, 4> txtFields{};
  QPlainTextEdit* txtSignature;
  // Step 12.
  QPlainTextEdit* txtPayMsg;
  QPlainTextEdit* txtRecdMsg;
  QLineEdit* txtClosing;
  // Step 13.
  QPlainTextEdit* txtFeedback;
  QCheckBox* chkPreviewFeedback;
  // Step 14.
  QLineEdit* txtMinBidDef;
  QLineEdit* txtResBidDef;
  std::array<QLabel*, 2> lblSnapbuy{};
  QLineEdit* txtSnapbuyDefault;
  QComboBox* comboLength;
  QCheckBox* chkBold;
  QCheckBox* chkHilight;
  QCheckBox* chkCatFeatured;
  QCheckBox* chkFeatured;
  QCheckBox* chkGalleryFeatured;
  QCheckBox* chkGallery;
  QCheckBox* chkPrivate;
  QCheckBox* chkGiftServices;
  QCheckBox* chkGiftWrap;
  QCheckBox* chkExpressShip;
  QCheckBox* chkShipToRecipient;
  QLineEdit* txtSubtitle;
  // Step 15.
  QRadioButton* optMAPI;
  QRadioButton* optSMTP;
  QFrame* fraSMTP;
  QLineEdit* txtRemoteSMTPHost;
  QLineEdit* txtRemoteSMTPPort;
  QCheckBox* chkAuthentication;
  QLabel* lblAuthUserName;
  QLabel* lblAuthPassword;
  QLineEdit* txtAuthUserName;
  QLineEdit* txtAuthPassword;
  // Step 16.
  QCheckBox* chkProxy;
  QLabel* lblProxyServer;
  QLabel* lblProxyPort;
  QLineEdit* txtProxyServer;
  QLineEdit* txtProxyPort;
  QLabel* lblProxyUserName;
  QLineEdit* txtProxyUserName;
  QLabel* lblProxyPassword;
  QLineEdit* txtProxyPassword;
  QLabel* lblProxyTaken;   // which way the calls take: the desktop's proxy, or directly where its settings say so
  // Step 17.
  QPlainTextEdit* txtPackListMsg;
  // Step 18.
  QCheckBox* chkPayCondition;
  QRadioButton* optFlatRate;
  QRadioButton* optProvideNow;
  QFrame* fraFlatRate;
  QFrame* fraActualRate;
  QLineEdit* txtShipCostDef;
  QLineEdit* txtInsCostDef;
  QComboBox* cboInsOpt;
  QLineEdit* txtAdditionalCost;
  QPlainTextEdit* txtReturnMessage;
  QLineEdit* txtWeightLbs;
  QLineEdit* txtWeightOz;
  TwoColumnCombo* SSDBComboPackageSize;
  QCheckBox* chkOddShaped;
  TwoColumnCombo* SSDBComboShippingOpt;
  QLineEdit* txtOrigZipCode;
  QLineEdit* txtPackHandlingFee;
  QComboBox* cmbInsuranceOption;
  QCheckBox* chkShippingDiscount;
  QLabel* lblDefShippingCo;
  QComboBox* cmbDefShippingCo;
  // Step 19.
  QCheckBox* chkUseStorefront;
  TwoColumnCombo* SSDBListingType;
  // Step 20.
  std::array<QRadioButton*, 2> optScheduling{};

 public slots:
  void cmdNav_Click(int index);
  void optIpix_Click(int index);
  void cmdTestFTP_Click();
  void DetectWsFtpSettings();

  // Field events.
  void chkAOLUser_Click();
  void chkFundraAccepted_Click();
  void txtFundraEmail_LostFocus();
  void optHomeAndOthers_Click();
  void optHomeCountry_Click();
  void optInternationally_Click();
  void ssdbcomboSites_CloseUp();
  void SSDBComboRegions_CloseUp();
  void SSDBComboCountries_CloseUp();
  void chkGallery_Click();
  void chkGalleryFeatured_Click();
  void chkGiftServices_Click();
  void optMAPI_Click();
  void optSMTP_Click();
  void chkAuthentication_Click();
  void chkProxy_Click();
  void chkPayCondition_Click();
  void optFlatRate_Click();
  void optProvideNow_Click();
  void SSDBComboPackageSize_CloseUp();
  void SSDBComboShippingOpt_CloseUp();
  void txtWeightLbs_LostFocus();
  void txtWeightOz_LostFocus();
  void cmbDefShippingCo_LostFocus();
  void chkUseStorefront_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building the window (frmwizard_layout.cpp).
  void buildWindow();
  QFrame* newStep(int step, const QString& intro);
  void wireFields();

  // Filling and saving the steps (frmwizard_steps.cpp).
  void fillStep(int step);
  bool saveStep(int step);   // false: a check failed, the step stays
  void fillStep0();
  void fillStep1();
  void fillStep2();
  void fillStep3();
  void fillStep4();
  void fillStep5();
  void fillStep6();
  void fillStep8();
  void fillStep9();
  void fillStep10();
  void fillStep11();
  void fillStep12();
  void fillStep13();
  void fillStep14();
  void fillStep15();
  void fillStep16();
  // Asks whether to use the proxy the desktop gives, once step 16 shows what was stored,
  // while its box is not ticked; Yes ticks it.
  void offerDesktopProxy();
  void fillStep17();
  void fillStep18();
  void fillStep19();
  void fillStep20();
  bool saveStep1();
  bool saveStep2();
  void saveStep3();
  void saveStep4();
  bool saveStep5();
  bool saveStep6();
  void saveStep8();
  void saveStep9();
  bool saveStep10();
  void saveStep11();
  void saveStep12();
  void saveStep13();
  bool saveStep14();
  void saveStep15();
  void saveStep16();
  void saveStep17();
  bool saveStep18();
  void saveStep19();
  void saveStep20();

  // What the seller typed or chose on a step left by Back, shown again over the stored
  // values each time the step is shown, until Next writes the step.
  void keepTyped(int step);
  void restoreTyped(int step);

  // Runs one field's filling; a failure is reported and the filling goes on.
  void fillField(const std::function<void()>& fill);
  void reportFillError(const WizardError& error);
  // A check that failed: its message, then the focus to the field.
  void refuse(QWidget* field, const QString& text, int style, const QString& title);
  // The site, country and region lists store a choice the moment it is made: one the
  // settings refused (the check heard it) is told at once.
  void reportUnstoredChoice(const SettingsWriteCheck& check);

  struct UpgradeBox {
    QCheckBox* box;
    QString key;     // Options key of the base edition
    QString field;   // Users field of the larger edition
  };
  QList<UpgradeBox> upgradeBoxes() const;

  // Reading the stores.
  QString option(const QString& key, const QString& def) const;   // tree Options
  void saveOption(const QString& key, const QString& value) const;
  // Stores the value of the step's fields it is made of (from) when the seller changed one
  // of them, or when nothing is stored under the key yet (the step showed its default);
  // otherwise what is stored stays as it is.
  void saveOption(const QString& key, const QString& value, const QList<const QWidget*>& from) const;
  // A field of the larger edition's Users row, its value, and the step's fields it is made of.
  struct RowField {
    QString field;
    QVariant value;
    QList<const QWidget*> from;
  };
  using RowFields = QList<RowField>;
  // Writes the fields whose step fields the seller changed, and those that hold nothing
  // (the step showed its default), in one edit of the row.
  void writeUsersRow(const RowFields& fields) const;
  QVariant users(const QString& field) const;
  void setCheckFromSetting(QCheckBox* box, const QString& key, const QString& def);
  void setCheckFromField(QCheckBox* box, const QString& field);
  void setCheckFromStore(QCheckBox* box, const QString& key, const QString& def,
                         const QString& field);
  QString textFromStore(const QString& key, const QString& def, const QString& field) const;
  // Fills a number setting's box from the same store (ShowNumberSetting): a refused text
  // leaves it empty, and the step's save keeps that text until the seller types there.
  void fillNumber(QLineEdit* box, const char* key, const QString& def, const QString& field, SettingNumber kind);
  // The edition's passwords (key: as ReadWizardSecret takes it), kept by secrets_: a box
  // filled from the stores, a value stored (box null: a value of no box of its own), and a
  // box read again for a test.  A box is filled without asking a locked keyring to unlock;
  // once its step is shown, askForSecrets asks, the first time in the run that a box is
  // left unread.  A test the seller starts and a password the seller typed ask whenever
  // they need the keyring.
  void fillSecret(QLineEdit* box, const QString& key);
  void askForSecrets();
  void saveSecret(QLineEdit* box, const QString& key, const QString& value);
  bool secretAtHand(QLineEdit* box, const QString& key, const QString& title);
  // The AOL screen name stored, or else the machine-wide default one; none, noted with the
  // passwords not stored, when the keyring cannot give the default.
  std::optional<QString> aolScreenName();
  bool boolFromStore(const QString& key, const QString& def, const QString& field) const;
  // Chooses the entry of the text in a fixed list; a text the list does not offer gets an
  // entry of its own, so that it shows as stored.
  static void setListText(QComboBox* combo, const QString& text);

  // Step 2's lists (location lists).
  void BindDataLists();
  void showLocationLists();
  void loadRegions(const QVariant& siteId);
  void showRegionZero(const QVariant& siteId);

  // Other rules.
  bool skipFtpStep() const;
  bool aolOffered() const;
  bool aolUser() const;
  QString aolMailDomain() const;
  void showHelp(QWidget* control);
  void focusField(QWidget* field);
  // The step's first field in Tab order that takes the focus; none when it has none.
  QWidget* firstField(int step) const;
  void showWeightOutcome(const WeightOutcome& outcome);
  // The box's row of numberBoxes().
  NumberBox numberBox(const QLineEdit* box) const;
  // False when one of the boxes (shown, not empty) holds no number of its kind: the seller
  // is told, naming it, and it gets the focus.
  bool numbersRead(std::initializer_list<QLineEdit*> boxes);
  // A weight box left with a text that is no whole number: the seller is told, naming it,
  // and it shows again what it showed when the seller came in (as an amount box does).
  void refuseUnreadWeight(QLineEdit* box);
  void setDestinationNone();

  std::unique_ptr<Database> listDatabase_;   // base edition: the main program's database
  ReferenceList sites_;
  ReferenceList regions_;
  ReferenceList countries_;
  ReferenceList states_;
  std::optional<WizardError> databaseError_;   // why the lists are empty, told on step 2
  int fillingStep_ = 0;     // the step being filled, for its error messages
  bool testingFtp_ = false; // the FTP connection test is under way
  QHash<QObject*, std::function<void()>> lostFocus_;   // the boxes' LostFocus procedures
  QString enteredText_;     // what the box with the focus showed when it got it
  QHash<int, QList<QPair<QWidget*, QVariant>>> typed_;   // by step: field and value
  // Each field as its step's filling left it: a field the seller did not change (showing a
  // stored value in its own form, or a value it cannot show) writes nothing back.
  ShownValues filled_;
  SecretBoxes secrets_;     // the password boxes
  SecretStore::AskOnce askOnce_;   // a keyring that did not answer is not asked again
  QHash<QLineEdit*, QString> secretKeys_;   // the key each password box holds
  bool keyringAsked_ = false;   // a step's password boxes asked the keyring to unlock
};

}  // namespace lwb
