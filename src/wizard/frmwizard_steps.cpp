// What each step shows when it is filled from the stores, what Next checks, and what Next
// writes: the main program's settings tree ("Lotwise Basic"), or in the larger edition
// mostly the Users row and a few keys of its own tree ("Lotwise Pro").
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "core/codetables.h"
#include "core/email.h"
#include "core/helpers.h"
#include "core/insurance.h"
#include "core/numbers.h"
#include "core/pagedownload.h"
#include "core/twocolumncombo.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "wizard/frmwizard.h"
#include "wizard/shipping.h"
#include "wizard/wizardservices.h"
#include "wizard/wizardstores.h"
#include "wizard/wizardstrings.h"

namespace lwb {

namespace {

// Moves values between the wizard's controls and the stores: for the steps that have both, a
// fillStep function shows what is stored and a saveStep function checks and stores it on Next.
// Reading mostly goes through textFromStore, which picks a Users field or an Options key by
// edition. Writing mostly goes through saveOption or writeUsersRow, which take each value together
// with the widgets it comes from and skip it when those are unchanged and something is already
// stored. A step therefore has to be filled before it is saved. Passwords go through secrets_
// instead, and saveStep gathers failures of every kind into one result.
const QString kOptions = QStringLiteral("Options");

// Gives the text form kept under an Options key, "1" or "0". setCheckFromSetting reads such a
// value back as a number and takes whatever is not zero as checked.
QString checkState(const QAbstractButton* box) {
  return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}
// The same state as a number for a Users field. A Yes/No field may give back -1 where 1 was
// written, which is why setCheckFromField tests for non-zero and not for 1.
int checkNumber(const QAbstractButton* box) { return box->isChecked() ? 1 : 0; }
// Used for keys such as FlatRate and UseIPIX, which are read back through ReadBoolean and have the
// default "True", and not for check-box keys read as whole numbers.
QString trueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
QString trimmed(const QLineEdit* box) { return TrimBlanks(box->text()); }

// Texts of several lines are stored with CR LF line breaks.
QString storedLines(const QPlainTextEdit* box) {
  // Qt gives the box's line breaks as a lone LF, so no CR can be doubled here: "a\nb" is stored as
  // "a\r\nb". showLines undoes this when the step is filled.
  return box->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}
void showLines(QPlainTextEdit* box, const QString& stored) {
  // replace changes a string in place, so it works on a copy of the constant argument. A stored
  // text that already has lone LF breaks passes through unchanged.
  box->setPlainText(QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// A stored check-box state or flag as a whole number: a Yes/No field gives -1 or 0.
int wholeNumber(const QVariant& value) {
  // A bool is told by its type before it becomes text, because QVariant would turn it into the
  // word "true" or "false" and not into digits.
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1 : 0;
  return ReadWholeNumber(value.toString());
}

// The shown text of a listing format and its code: Auction 1, Store Item 7, Fixed Price 9.
int listingTypeCode(const QString& text) {
  if (text == u"Store Item") return 7;
  if (text == u"Fixed Price") return 9;
  // Text that matches neither name also gives 1, so an empty or unknown list text is stored as an
  // auction.
  return 1;
}

}  // namespace

// ---- reading the stores ---------------------------------------------------------------

QString frmWizard::option(const QString& key, const QString& def) const {
  return ReadWizardSetting(kOptions, key, def);
}

// Writes without comparing. It serves values that have to replace the stored one whatever the
// widgets say, such as the picture settings saveStep3 works out from the screen name.
void frmWizard::saveOption(const QString& key, const QString& value) const {
  SaveWizardSetting(kOptions, key, value);
}

// Writes when one of the widgets behind the value changed since it was filled, or when the key
// does not exist yet. The second case stores the defaults shown on a step the seller only passes
// through. A key that exists counts as stored even if its text is empty, unlike in writeUsersRow.
void frmWizard::saveOption(const QString& key, const QString& value, const QList<const QWidget*>& from) const {
  if (filled_.changed(from) || !WizardSettingExists(kOptions, key)) saveOption(key, value);
}

// Picks the fields worth writing and sends them in one WriteUsersRow call. A field qualifies when
// one of its widgets changed or its stored text is empty: a stored DefLength of "7" with
// comboLength untouched is left out, while an empty DefLength receives what the list shows.
// saveStep catches the DbError of a row that could not be saved.
void frmWizard::writeUsersRow(const RowFields& fields) const {
  QList<QPair<QString, QVariant>> written;
  for (const RowField& f : fields)
    if (filled_.changed(f.from) || users(f.field).toString().isEmpty()) written.append({f.field, f.value});
  // With no field left to write, the row is not touched at all.
  if (!written.isEmpty()) WriteUsersRow(written);
}

QVariant frmWizard::users(const QString& field) const { return UsersField(field); }

// The edition's value: the Users field in the larger edition (an empty field name: its
// own tree), the Options key of the tree in the base edition.
QString frmWizard::textFromStore(const QString& key, const QString& def, const QString& field) const {
  // The default def counts only on the settings tree path. An empty Users field comes back as
  // empty text whatever default the caller passes, so callers must cope with empty text in the
  // larger edition.
  if (Wizard().ProEdition && !field.isEmpty()) return users(field).toString();
  return option(key, def);
}

// The key serves twice: textFromStore reads by it, and ShowNumberSetting gets it beside the text.
// The kind has to be the one the matching saveStep gives to StoredNumberSetting, so that a number
// is shown and stored by the same rules.
void frmWizard::fillNumber(QLineEdit* box, const char* key, const QString& def, const QString& field, SettingNumber kind) {
  fillField([&] { ShowNumberSetting(box, key, textFromStore(QString::fromLatin1(key), def, field), kind); });
}

namespace {

// A password's name for the seller.
QString secretName(const QString& key) {
  if (key == u"KivoPassword") return QStringLiteral("Kivo password");
  if (key == u"FTPPassword") return QStringLiteral("FTP password");
  if (key == QLatin1String(kProxyPasswordKey)) return QStringLiteral("proxy password");
  // Every other key ends here. In this code that is AuthPassword, so a further password key needs
  // its own line above to be named correctly in messages.
  return QStringLiteral("mail server password");
}

}  // namespace

// Fills a password box and remembers its key, so that askForSecrets can read the same password
// again later. The object that holds back the keyring's prompt lives until the function returns,
// so it also covers the read inside the lambda.
void frmWizard::fillSecret(QLineEdit* box, const QString& key) {
  secretKeys_.insert(box, key);
  // A locked keyring is asked to unlock once the step is shown (askForSecrets), not before.
  const SecretStore::WithoutPrompt unasked;
  fillField([&] {
    // A password still in the larger edition's Users row moves to the store at the next
    // store, whether the seller touches it or not.
    secrets_.fill(box, ReadWizardSecret(key), !WizardSecretInUsersRow(key));
  });
}

// Reads again the passwords of the step now on screen, this time letting the keyring ask. It
// depends on fillSecret having entered the step's boxes in secretKeys_, and on CurrentStep already
// being the step shown.
void frmWizard::askForSecrets() {
  // A locked keyring is asked to unlock once in a run: a seller who did not unlock it is not
  // asked again at every step that shows a password.  The boxes it does not fill say why
  // they are empty, and what is typed there is stored.
  if (keyringAsked_) return;
  // The loop goes on after keyringAsked_ is set: the flag is tested only on entry, so a second
  // password box on the same step is still refilled in this pass.
  for (auto secret = secretKeys_.cbegin(); secret != secretKeys_.cend(); ++secret)
    if (fraStep[CurrentStep]->isAncestorOf(secret.key()))
      fillField([&] {
        // Only a true result from refill marks the run as asked. A step without password boxes
        // never gets here and leaves the question open for a later step.
        if (secrets_.refill(secret.key(), [&] { return ReadWizardSecret(secret.value()); })) keyringAsked_ = true;
      });
}

// The write is handed over as a callback and its outcome stays with secrets_, so a failure is not
// returned here but told by reportUnstored at the end of saveStep. The box may be null for a
// password nobody typed, as in saveStep3.
void frmWizard::saveSecret(QLineEdit* box, const QString& key, const QString& value) {
  secrets_.store(box, value, secretName(key), [&] { return WriteWizardSecret(key, value); });
}

// Takes the stored screen name first and the default one only when the key does not exist. A
// stored but empty name counts as found, so a caller can get an empty text; an empty optional
// means only that the default could not be read.
std::optional<QString> frmWizard::aolScreenName() {
  if (WizardSettingExists(kOptions, QStringLiteral("AOLScreenName"))) return option(QStringLiteral("AOLScreenName"), {});
  const SettingRead byDefault = WizardDefaultScreenName();
  if (byDefault.read()) return byDefault.value;
  // Told with the passwords that were not stored.
  secrets_.store(nullptr, QString(), secretName(QStringLiteral("FTPPassword")), [&] { return byDefault.status; });
  // saveStep3 then skips both the picture settings made from the screen name and the FTP password,
  // instead of building them from an empty name.
  return std::nullopt;
}

bool frmWizard::secretAtHand(QLineEdit* box, const QString& key, const QString& title) {
  return secrets_.atHand(box, secretName(key), [&] { return ReadWizardSecret(key); }, title, this);
}

// A Users value arrives here as text too, so ReadBoolean has to understand the "true" and "false"
// QVariant gives for a bool as well as the "True" and "False" written by trueFalse.
bool frmWizard::boolFromStore(const QString& key, const QString& def, const QString& field) const {
  return ReadBoolean(textFromStore(key, def, field));
}

// Any number other than zero checks the box, so "1" and "-1" have the same effect. The default is
// read in the same way, which is why callers pass "0" and not "False".
void frmWizard::setCheckFromSetting(QCheckBox* box, const QString& key, const QString& def) {
  fillField([&] { box->setChecked(ReadWholeNumber(option(key, def)) != 0); });
}

// The larger edition takes the absolute value, so a Yes/No field holding -1 is checked.
void frmWizard::setCheckFromField(QCheckBox* box, const QString& field) {
  // The value is passed on as a QVariant and not as text, so that wholeNumber can still recognise
  // a bool by its type.
  fillField([&] { box->setChecked(wholeNumber(users(field)) != 0); });
}

// Makes the same choice between the stores as textFromStore, but keeps the Users value's type on
// the way. As there, def has no effect once a Users field is read.
void frmWizard::setCheckFromStore(QCheckBox* box, const QString& key, const QString& def,
                                  const QString& field) {
  if (Wizard().ProEdition && !field.isEmpty()) setCheckFromField(box, field);
  else setCheckFromSetting(box, key, def);
}

// Selects the row with this text and adds one if the list has none. A stored value the list does
// not offer thus stays visible, and saving the step does not swap it for another row's text.
void frmWizard::setListText(QComboBox* combo, const QString& text) {
  // MatchFixedString alone ignores case in Qt. With the second flag "optional" and "Optional" are
  // different rows, so the stored spelling is kept.
  int row = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (row < 0) {
    combo->addItem(text);
    // addItem appends, so the new row is the last one: with 5 rows before, the count is now 6 and
    // the row is 5.
    row = combo->count() - 1;
  }
  combo->setCurrentIndex(row);
}

// The listing-upgrade boxes of step 14, their keys and their Users fields.
QList<frmWizard::UpgradeBox> frmWizard::upgradeBoxes() const {
  // Each entry gives the box, its Options key and its Users field. Several names differ between
  // the stores, such as DefHighlight and Hilight, so fillStep14 and saveStep14 both take them from
  // this list and cannot drift apart.
  return {{chkBold, QStringLiteral("DefBold"), QStringLiteral("DefBold")},
          {chkHilight, QStringLiteral("DefHighlight"), QStringLiteral("Hilight")},
          {chkCatFeatured, QStringLiteral("DefCatFeatured"), QStringLiteral("DefCatFeat")},
          {chkFeatured, QStringLiteral("DefFeatured"), QStringLiteral("DefFeat")},
          {chkGalleryFeatured, QStringLiteral("DefGalleryFeatured"), QStringLiteral("DefGalleryFeatured")},
          {chkGallery, QStringLiteral("DefGallery"), QStringLiteral("DefGallery")},
          {chkPrivate, QStringLiteral("DefPrivate"), QStringLiteral("DefPrivate")},
          {chkGiftServices, QStringLiteral("DefGiftServices"), QStringLiteral("GiftServices")},
          {chkGiftWrap, QStringLiteral("DefGiftWrap"), QStringLiteral("GiftWrap")},
          {chkExpressShip, QStringLiteral("DefExpressShip"), QStringLiteral("ExpressShip")},
          {chkShipToRecipient, QStringLiteral("DefShipToRecipient"), QStringLiteral("ShipToRecipient")}};
}

// ---- filling --------------------------------------------------------------------------

void frmWizard::fillStep(int step) {
  // A number without a case, such as 7, does nothing here and nothing in saveStep, so a new step
  // with stored values needs a case in both.
  switch (step) {
    case 0: fillStep0(); break;
    case 1: fillStep1(); break;
    case 2: fillStep2(); break;
    case 3: fillStep3(); break;
    case 4: fillStep4(); break;
    case 5: fillStep5(); break;
    case 6: fillStep6(); break;
    case 8: fillStep8(); break;
    case 9: fillStep9(); break;
    case 10: fillStep10(); break;
    case 11: fillStep11(); break;
    case 12: fillStep12(); break;
    case 13: fillStep13(); break;
    case 14: fillStep14(); break;
    case 15: fillStep15(); break;
    case 16: fillStep16(); break;
    case 17: fillStep17(); break;
    case 18: fillStep18(); break;
    case 19: fillStep19(); break;
    case 20: fillStep20(); break;
    case 21:
      // Step 21 has nothing to fill and no case in saveStep; it only hides txtStep and allows
      // Finish. fillStep19 takes both back when the seller returns that far.
      txtStep->setVisible(false);
      FinishAllowed = true;
      break;
    default: break;
  }
}

void frmWizard::fillStep0() {
  // The count is needed before the seller reaches the hosting choice on step 3, so it is worked
  // out from the stored choice: 16 with the picture service, 17 without. fillStep3 sets it again
  // from what it shows.
  fillField([&] { StepCount = boolFromStore(QStringLiteral("UseIPIX"), QStringLiteral("True"), QStringLiteral("UseIpix")) ? 16 : 17; });
}

// In txtUserid, index 0 is the name, which only the larger edition has, index 1 the email address
// and index 2 the password. saveStep1 relies on the same positions.
void frmWizard::fillStep1() {
  const bool pro = Wizard().ProEdition;
  txtInfo->setVisible(true);
  txtStep->setVisible(true);
  lblUserid[0]->setVisible(pro);
  txtUserid[0]->setVisible(pro);
  if (pro) fillField([&] { txtUserid[0]->setText(users(QStringLiteral("Name")).toString()); });
  fillField([&] { txtUserid[1]->setText(textFromStore(QStringLiteral("UserEmail"), QString(), QStringLiteral("KivoEmailAddress"))); });
  fillSecret(txtUserid[2], QStringLiteral("KivoPassword"));
  const bool offered = aolOffered();
  chkAOLUser->setVisible(offered);
  if (offered) {
    fillField([&] { chkAOLUser->setChecked(ReadBoolean(option(QStringLiteral("AOLUser"), QStringLiteral("False")))); });
    fillField([&] { txtScreenName->setText(option(QStringLiteral("AOLScreenName"), QString())); });
    lblUserid[4]->setText(QStringLiteral("(example: JaneSeller@%1)").arg(aolMailDomain()));
  } else {
    // Cleared as well as hidden, so that code asking the box for its state gets no. saveStep1
    // skips both AOL keys in this case, so a stored AOLUser keeps its value.
    chkAOLUser->setChecked(false);
  }
  // setChecked does not emit Qt's clicked signal, so the handler is called directly to follow the
  // state just filled in. Other steps do the same after filling their boxes.
  chkAOLUser_Click();
}

void frmWizard::fillStep2() {
  fillField([&] { txtLocation->setText(textFromStore(QStringLiteral("Location"), QString(), QStringLiteral("Location"))); });
  showLocationLists();
}

void frmWizard::fillStep3() {
  // An option can only be chosen (choosing another clears it), never cleared on its own.
  bool pictureService = optIpix[0]->isChecked();
  // pictureService starts as the choice on screen and changes only if this assignment is carried
  // out, so a read that does not get that far leaves the present choice standing.
  fillField([&] { pictureService = boolFromStore(QStringLiteral("UseIPIX"), QStringLiteral("True"), QStringLiteral("UseIpix")); });
  const bool aol = aolUser();
  // Option 0 is the picture service, 2 the AOL web space and 1 what remains. StepCount follows the
  // choice: 16 for options 0 and 2, 17 for option 1. For example, UseIPIX "False" with an AOL user
  // and AOLSpaceUsed "True" chooses option 2 and gives 16.
  if (pictureService) {
    optIpix[0]->setChecked(true);
    StepCount = 16;
    optIpix[2]->setVisible(aol);
  } else if (!aol) {
    // Without an AOL user the web space cannot be offered, so option 1 is chosen whatever
    // AOLSpaceUsed still holds.
    optIpix[2]->setVisible(false);
    optIpix[1]->setChecked(true);
    StepCount = 17;
  } else {
    optIpix[2]->setVisible(true);
    bool spaceUsed = false;
    fillField([&] { spaceUsed = ReadBoolean(option(QStringLiteral("AOLSpaceUsed"), QStringLiteral("False"))); });
    if (spaceUsed) {
      optIpix[2]->setChecked(true);
      fillField([&] { txtAOLImageFolder->setText(option(QStringLiteral("AOLImageFolder"), QString())); });
      StepCount = 16;
    } else {
      StepCount = 17;
      optIpix[1]->setChecked(true);
    }
  }
  // Asked only after every branch above has made its choice, so the folder and its label show just
  // when the web space is chosen.
  const bool folder = optIpix[2]->isChecked();
  lblAOLImageFolder->setVisible(folder);
  txtAOLImageFolder->setVisible(folder);
}

void frmWizard::fillStep4() {
  fillField([&] { txtFTPUserid->setText(textFromStore(QStringLiteral("FTPUserid"), QString(), QStringLiteral("FTPUserID"))); });
  fillSecret(txtFTPPassword, QStringLiteral("FTPPassword"));
  fillField([&] { txtRemoteHost->setText(textFromStore(QStringLiteral("RemoteHost"), QString(), QStringLiteral("RemoteFTPHost"))); });
  // 21 is the standard FTP port. It is proposed only where the Options key is read; the larger
  // edition shows its field as stored.
  fillNumber(txtRemotePort, "RemotePort", QStringLiteral("21"), QStringLiteral("RemoteFTPPort"), SettingNumber::WholeNumber);
  fillField([&] { txtImageLoc->setText(textFromStore(QStringLiteral("ImageLoc"), QString(), QStringLiteral("AdImagesURL"))); });
  fillField([&] { txtAuctionDir->setText(textFromStore(QStringLiteral("AuctionDir"), QString(), QStringLiteral("AdImagesSubdir"))); });
  fillField([&] {
    // Index 0 is the relative choice and index 1 the absolute one. Only the relative flag is read
    // back; UploadAbsolute, which saveStep4 writes beside it, is its opposite and is not consulted
    // here.
    const bool relative = boolFromStore(QStringLiteral("UploadRelative"), QStringLiteral("True"), QStringLiteral("AdImageRelative"));
    optUploadRelative[relative ? 0 : 1]->setChecked(true);
  });
  setCheckFromStore(chkPassive, QStringLiteral("Passive"), QStringLiteral("0"), QStringLiteral("PassiveLi"));
}

void frmWizard::fillStep5() {
  const bool pro = Wizard().ProEdition;
  lblBusName->setVisible(pro);
  txtBusName->setVisible(pro);
  if (pro) {
    fillField([&] { txtBusName->setText(users(QStringLiteral("BusName")).toString()); });
  } else if (WizardSettingExists(kOptions, QStringLiteral("SalesTaxPercent")) &&
             option(QStringLiteral("SalesTaxPercent"), QString()).isEmpty()) {
    // A percentage that exists but is empty becomes "0" before fillNumber reads it below, so the
    // order matters. This write happens while the step is filled and not on Next, so it is not
    // part of saveStep's batch.
    saveOption(QStringLiteral("SalesTaxPercent"), QStringLiteral("0"));
  }
  fillField([&] { dbcomboStates->setText(textFromStore(QStringLiteral("SalesTaxState"), QStringLiteral("NA"), QStringLiteral("SalesTaxState"))); });
  fillNumber(txtSalesTaxPerc, "SalesTaxPercent", QStringLiteral("0"), QStringLiteral("SalesTaxPercent"), SettingNumber::Percent);
  setCheckFromStore(chkShippingST, QStringLiteral("IncludeShipHand"), QStringLiteral("0"), QStringLiteral("SalesTaxOnShipping"));
}

void frmWizard::fillStep6() {
  setCheckFromStore(chkFundraAccepted, QStringLiteral("FundraAccepted"), QStringLiteral("0"), QStringLiteral("FundraAccepted"));
  fillField([&] {
    // The base edition falls back to the address given on step 1 when no Fundra address is stored.
    // The larger edition shows its own field as it stands, even when that is empty.
    txtFundraEmail->setText(Wizard().ProEdition
                                ? users(QStringLiteral("FundraEmail")).toString()
                                : option(QStringLiteral("FundraEmail"), option(QStringLiteral("UserEmail"), QString())));
  });
  // Must follow the filling of the check box, whose state decides whether an address can be typed.
  txtFundraEmail->setEnabled(chkFundraAccepted->isChecked());
  for (int i = 0; i < 9; ++i) {
    // Some positions may have no box. Index i stands for number i + 1, and the names differ by a
    // blank: index 0 is "PaymentOpt 1" in the Options and "PaymentOpt1" in the Users row.
    if (!chkPayment[i]) continue;
    setCheckFromStore(chkPayment[i], QStringLiteral("PaymentOpt %1").arg(i + 1), QStringLiteral("0"),
                      QStringLiteral("PaymentOpt%1").arg(i + 1));
  }
}

void frmWizard::fillStep8() {
  setCheckFromStore(chkShipping[0], QStringLiteral("ShippingOpt 1"), QStringLiteral("0"), QStringLiteral("ShippingOpt1"));
}

void frmWizard::fillStep9() {
  const bool pro = Wizard().ProEdition;
  fillField([&] {
    // Only a missing or empty destination is worked out, from the ShipInternationally flag, and
    // stored at once so that the reading further down finds it. A true flag gives
    // "Internationally", a false one "HomeCountryOnly".
    if (!textFromStore(QStringLiteral("ShippingDestination"), QString(), QStringLiteral("ShippingDestination")).isEmpty()) return;
    const bool international = boolFromStore(QStringLiteral("ShipInternationally"), QStringLiteral("False"),
                                             QStringLiteral("ShipInternationally"));
    const QString destination = international ? QStringLiteral("Internationally") : QStringLiteral("HomeCountryOnly");
    // The plain writing functions are used here because no widget stands behind this value that
    // could be asked for a change.
    if (pro) WriteUsersRow({{QStringLiteral("ShippingDestination"), destination}});
    else saveOption(QStringLiteral("ShippingDestination"), destination);
  });
  for (int i = 0; i < 9; ++i) {
    setCheckFromStore(chkOtherCountries[i], QStringLiteral("OtherCountry%1").arg(i), QStringLiteral("0"),
                      QStringLiteral("OtherCountry%1").arg(i));
    // The country boxes start disabled. optHomeAndOthers_Click is called only at the end of the
    // step, after the destination has been chosen.
    chkOtherCountries[i]->setEnabled(false);
  }
  fillField([&] {
    const QString destination = textFromStore(QStringLiteral("ShippingDestination"), QStringLiteral("HomeCountryOnly"),
                                              QStringLiteral("ShippingDestination"));
    // A destination that is none of the three offered leaves no option chosen, by way of
    // setDestinationNone. saveStep9 recognises that state and does not overwrite the stored text.
    if (destination == u"HomeCountryOnly") optHomeCountry->setChecked(true);
    else if (destination == u"Internationally") optInternationally->setChecked(true);
    else if (destination == u"HomeCountryPlus") optHomeAndOthers->setChecked(true);
    else setDestinationNone();
    optHomeAndOthers_Click();
  });
}

void frmWizard::fillStep10() {
  const bool pro = Wizard().ProEdition;
  fillField([&] { txtFromAddress->setText(textFromStore(QStringLiteral("FromAddress"), QString(), QStringLiteral("FromAddress"))); });
  // One box with two names: the reply address is SendFrom in the Options and ReplyToAddress in the
  // Users row. saveStep10 has to use the same pair.
  fillField([&] { txtReplyTo->setText(textFromStore(QStringLiteral("SendFrom"), QString(), QStringLiteral("ReplyToAddress"))); });
  fillField([&] { txtCC->setText(textFromStore(QStringLiteral("DefaultCC"), QString(), QStringLiteral("DefaultCC"))); });
  lblBCC->setVisible(pro);
  txtBCC->setVisible(pro);
  if (pro) fillField([&] { txtBCC->setText(users(QStringLiteral("BCCAddress")).toString()); });
}

void frmWizard::fillStep11() {
  for (int i = 0; i < 4; ++i) {
    fillField([&] {
      // The two stores count differently: the first line is SendAddress0 in the Options but
      // SendPayTo1 in the Users row. saveStep11 keeps the same shift.
      txtFields[i]->setText(textFromStore(QStringLiteral("SendAddress%1").arg(i), QString(), QStringLiteral("SendPayTo%1").arg(i + 1)));
    });
  }
  fillField([&] { showLines(txtSignature, textFromStore(QStringLiteral("Signature"), QString(), QStringLiteral("Signature"))); });
}

void frmWizard::fillStep12() {
  if (Wizard().ProEdition) return;
  // The numbered strings are proposals for a seller who has stored nothing. Since saveOption also
  // writes when a key does not exist, a proposal left untouched is stored on Next and is an
  // ordinary stored text from then on.
  fillField([&] { showLines(txtPayMsg, option(QStringLiteral("PayMsg"), LoadWizardString(532))); });
  fillField([&] { showLines(txtRecdMsg, option(QStringLiteral("RecdMsg"), LoadWizardString(533))); });
  fillField([&] { txtClosing->setText(option(QStringLiteral("Closing"), LoadWizardString(534))); });
}

void frmWizard::fillStep13() {
  if (Wizard().ProEdition) return;
  fillField([&] { showLines(txtFeedback, option(QStringLiteral("Feedback"), QString())); });
  fillField([&] { chkPreviewFeedback->setChecked(ReadBoolean(option(QStringLiteral("PreviewFeedback"), QStringLiteral("True")))); });
}

void frmWizard::fillStep14() {
  const bool pro = Wizard().ProEdition;
  fillNumber(txtMinBidDef, "DefaultMinimumBid", QStringLiteral("1"), QStringLiteral("DefMinBid"), SettingNumber::Amount);
  fillNumber(txtResBidDef, "DefaultReserveBid", QStringLiteral("0"), QStringLiteral("DefResBid"), SettingNumber::Amount);
  txtSnapbuyDefault->setVisible(pro);
  for (QLabel* label : lblSnapbuy) label->setVisible(pro);
  // The price is read straight from the Users row, because the base edition has no key for it and
  // hides its box.
  if (pro) fillField([&] { ShowNumberSetting(txtSnapbuyDefault, "SnapbuyPrice", users(QStringLiteral("SnapbuyPrice")).toString(), SettingNumber::Amount); });
  fillField([&] { setListText(comboLength, textFromStore(QStringLiteral("defaultAuctionLength"), QStringLiteral("7"), QStringLiteral("DefLength"))); });
  const QList<UpgradeBox> boxes = upgradeBoxes();
  for (const UpgradeBox& b : boxes) setCheckFromStore(b.box, b.key, QStringLiteral("0"), b.field);
  fillField([&] { txtSubtitle->setText(textFromStore(QStringLiteral("SubTitle"), QString(), QStringLiteral("SubTitle"))); });
  // Called once all the upgrade boxes are filled, since setChecked alone does not run the click
  // handler.
  chkGiftServices_Click();
}

void frmWizard::fillStep15() {
  // Gives the box a port before anything is read, so it is not left empty if the read below brings
  // nothing into it. 25 is the standard SMTP port.
  if (TrimBlanks(txtRemoteSMTPPort->text()).isEmpty()) txtRemoteSMTPPort->setText(QStringLiteral("25"));
  // The stored choice is chosen; the other option clears with it.
  const auto choose = [&](bool mapi) { (mapi ? optMAPI : optSMTP)->setChecked(true); };
  if (Wizard().ProEdition) {
    fillField([&] { choose(ReadBoolean(users(QStringLiteral("UseMAPI")).toString())); });
    fillField([&] { txtRemoteSMTPHost->setText(users(QStringLiteral("RemoteMailHost")).toString()); });
    fillNumber(txtRemoteSMTPPort, "RemoteSMTPPort", QString(), QStringLiteral("RemoteMailPort"), SettingNumber::WholeNumber);
  } else {
    fillField([&] { txtRemoteSMTPHost->setText(option(QStringLiteral("RemoteSMTPHost"), QString())); });
    fillNumber(txtRemoteSMTPPort, "RemoteSMTPPort", QStringLiteral("25"), QString(), SettingNumber::WholeNumber);
    // The host has to be filled before this line, because it decides the default. With no UseMAPI
    // stored, an empty host gives "-1" and chooses MAPI, while any host name gives "0" and chooses
    // SMTP.
    const QString noStoredChoice = trimmed(txtRemoteSMTPHost).isEmpty() ? QStringLiteral("-1") : QStringLiteral("0");
    fillField([&] { choose(ReadBoolean(option(QStringLiteral("UseMAPI"), noStoredChoice))); });
  }
  setCheckFromStore(chkAuthentication, QStringLiteral("UseAuthentication"), QStringLiteral("0"), QStringLiteral("UseAuthentication"));
  fillField([&] { txtAuthUserName->setText(textFromStore(QStringLiteral("AuthUserName"), QString(), QStringLiteral("AuthUserName"))); });
  fillSecret(txtAuthPassword, QStringLiteral("AuthPassword"));
  // Taken from the option button and not from the store, so the frame matches what is chosen on
  // screen.
  fraSMTP->setVisible(optSMTP->isChecked());
}

void frmWizard::fillStep16() {
  // The larger edition keeps these in its own tree too.
  setCheckFromSetting(chkProxy, QStringLiteral("UseProxy"), QStringLiteral("0"));
  fillField([&] { txtProxyServer->setText(option(QStringLiteral("ProxyServer"), QString())); });
  // The empty field name makes textFromStore read the Options key in the larger edition as well,
  // where a Users field name would send it to the row.
  fillNumber(txtProxyPort, "ProxyPort", QStringLiteral("80"), QString(), SettingNumber::WholeNumber);
  fillField([&] { txtProxyUserName->setText(option(QLatin1String(kProxyUserKey), QString())); });
  fillSecret(txtProxyPassword, QLatin1String(kProxyPasswordKey));
}

// Asks only while the wizard's own proxy box is clear and the desktop reports ProxyEnable as 1; a
// missing value or another number ends it without a question. A yes checks the box and copies no
// server or port here. If one of those is still empty on Next, saveStep16 clears the box again.
void frmWizard::offerDesktopProxy() {
  if (chkProxy->isChecked()) return;
  const std::optional<int> enabled = WizardSystemProxy().ProxyEnable();
  if (!enabled || *enabled != 1) return;
  const int answer = MsgBox(QStringLiteral("The Wizard has detected that you are using a proxy server, would you like "
                                           "to automatically configure LW to use it?"),
                            vbQuestion | vbYesNo, QStringLiteral("Proxy Detected"), this);
  if (answer == vbYes) chkProxy->setChecked(true);
}

void frmWizard::fillStep17() {
  if (!Wizard().ProEdition) return;
  fillField([&] { showLines(txtPackListMsg, users(QStringLiteral("PackListMsg")).toString()); });
}

void frmWizard::fillStep18() {
  const bool pro = Wizard().ProEdition;
  lblDefShippingCo->setVisible(pro);
  cmbDefShippingCo->setVisible(pro);
  setCheckFromStore(chkPayCondition, QStringLiteral("PayCondition"), QStringLiteral("0"), QStringLiteral("DefPayCondition"));
  chkPayCondition_Click();
  const QString insuranceField = QStringLiteral("DefInsuranceOption");
  fillField([&] {
    // One stored insurance option serves two lists, cboInsOpt for the flat rate and
    // cmbInsuranceOption for calculated shipping. It is shown here in the list of the rate chosen,
    // which is also the one saveStep18 reads.
    if (boolFromStore(QStringLiteral("FlatRate"), QStringLiteral("True"), QStringLiteral("FlatRate"))) {
      optFlatRate->setChecked(true);
      // The handler comes before setListText, so whatever it does to the list, the stored option
      // is the text set last.
      optFlatRate_Click();
      // Insurance offered at no cost would make every new listing fail the submission
      // check: without a default cost the default choice is "Not Offered".
      const bool noCost = ReadStoredAmount(option(QStringLiteral("DefInsCost"), QStringLiteral("0"))).value.value_or(0) == 0;
      // With no option stored, a DefInsCost of "0" proposes "Not Offered" and one of "2.50"
      // proposes "Optional"; a cost that gives no number counts as 0. In the larger edition the
      // proposal is not used and the Users field is shown as it is.
      setListText(cboInsOpt, textFromStore(QStringLiteral("InsuranceOption"),
                                           noCost ? QStringLiteral("Not Offered") : QStringLiteral("Optional"),
                                           insuranceField));
      // Leaves only the lambda. The costs, weights and other fields below are still filled.
      return;
    }
    optProvideNow->setChecked(true);
    optProvideNow_Click();
    // Calculated shipping offers no "Included": a stored "Included" shows as stored.
    setListText(cmbInsuranceOption,
                textFromStore(QStringLiteral("InsuranceOption"), QStringLiteral("Not Offered"), insuranceField));
  });
  fillNumber(txtShipCostDef, "DefShipCost", QStringLiteral("0"), QStringLiteral("DefShip"), SettingNumber::Amount);
  fillNumber(txtInsCostDef, "DefInsCost", QStringLiteral("0"), QStringLiteral("DefInsurance"), SettingNumber::Amount);
  fillNumber(txtAdditionalCost, "DefAddlShipCost", QStringLiteral("0"), QStringLiteral("AddShipCost"), SettingNumber::Amount);
  fillField([&] { showLines(txtReturnMessage, textFromStore(QStringLiteral("PaymarqReturnMessage"), QString(), QStringLiteral("ReturnPolicy"))); });
  fillNumber(txtWeightLbs, "WeightLbs", QStringLiteral("0"), QStringLiteral("WeightLbs"), SettingNumber::WholeNumber);
  fillNumber(txtWeightOz, "WeightOz", QStringLiteral("0"), QStringLiteral("WeightOz"), SettingNumber::WholeNumber);
  // A code of no service or size shows as stored (none, 0, chooses Priority Mail and a
  // letter); the lists keep all their rows.  A code of the list shows its name, and any
  // other text as it stands.
  const auto fillCoded = [&](TwoColumnCombo* list, const QString& key, const QString& byDefault, int first, int last,
                             int none, QString (*nameOf)(int)) {
    // Shows a stored code as its name. first and last bound the codes the list knows, and none is
    // the code whose name stands in when nothing is stored. The key doubles as the Users field
    // name, so this helper suits only settings named alike in both stores.
    fillField([&] {
      const QString stored = textFromStore(key, byDefault, key);
      const double code = ReadCode(stored);
      // The range is tested first, so int(code) is taken only of a number known to fit. The last
      // comparison rejects fractions: 5.5 lies within 3 to 10 but is no code of the list.
      const bool ofTheList = code >= first && code <= last && code == int(code);
      const bool noneStored = TrimBlanks(stored).isEmpty() || ReadStoredNumber(stored).value == 0.0;
      // With the shipping bounds 3 to 10 and none 7, a stored "5" shows the name of code 5, "0" or
      // blanks show the name of code 7, and "12" shows as "12".
      const QString text = ofTheList ? nameOf(int(code)) : noneStored ? nameOf(none) : stored;
      list->showText(text);
    });
  };
  fillCoded(SSDBComboShippingOpt, QStringLiteral("ShippingMethod"), QStringLiteral("0"), 3, 10, 7, ShippingServiceName);
  // The default "4" is itself a code of the list, so a base edition with no size stored shows size
  // 4. A stored 0 is different: it counts as none and shows size 1.
  fillCoded(SSDBComboPackageSize, QStringLiteral("PackageSize"), QStringLiteral("4"), 1, 7, 1, PackageSizeName);
  setCheckFromStore(chkOddShaped, QStringLiteral("OddShaped"), QStringLiteral("0"), QStringLiteral("OddShaped"));
  fillField([&] { txtOrigZipCode->setText(textFromStore(QStringLiteral("OriginZipCode"), QString(), QStringLiteral("OriginZipcode"))); });
  fillNumber(txtPackHandlingFee, "HandlingFee", QStringLiteral("0"), QStringLiteral("HandlingFee"), SettingNumber::Amount);
  setCheckFromStore(chkShippingDiscount, QStringLiteral("ShippingDiscount"), QStringLiteral("0"), QStringLiteral("ShippingDiscount"));
  if (pro) {
    fillField([&] {
      const QString company = users(QStringLiteral("DefShippingCo")).toString();
      // A blank company shows the first row of the list. itemText gives an empty text if the list
      // has no rows, so index 0 needs no check.
      cmbDefShippingCo->setCurrentText(TrimBlanks(company).isEmpty() ? cmbDefShippingCo->itemText(0) : company);
    });
  }
}

void frmWizard::fillStep19() {
  // Shows the step text and withholds Finish again for a seller who comes back from step 21, where
  // both were set the other way.
  txtStep->setVisible(true);
  FinishAllowed = false;
  setCheckFromStore(chkUseStorefront, QStringLiteral("UseStorefront"), QStringLiteral("0"), QStringLiteral("UseStorefront"));
  fillField([&] {
    // The reverse of listingTypeCode. Codes other than 7 and 9 show as "Auction", just as unknown
    // text is stored as 1.
    const double code = ReadCode(textFromStore(QStringLiteral("ListingTypeDefault"), QStringLiteral("1"), QStringLiteral("ListingType")));
    const QString text = code == 7 ? QStringLiteral("Store Item")
                         : code == 9 ? QStringLiteral("Fixed Price")
                                     : QStringLiteral("Auction");
    SSDBListingType->showText(text);   // "Store Item" while the store box is clear
  });
}

void frmWizard::fillStep20() {
  if (!Wizard().ProEdition) return;
  txtStep->setVisible(true);
  fillField([&] {
    // The flag picks the index: true chooses option 1, false option 0. saveStep20 stores the state
    // of option 1 and so writes the same flag back.
    optScheduling[ReadBoolean(users(QStringLiteral("SchedulingOption")).toString()) ? 1 : 0]->setChecked(true);
  });
  // Makes sure one of the two is chosen even when the lambda above did not come to choose.
  if (!optScheduling[1]->isChecked()) optScheduling[0]->setChecked(true);
}

// ---- checking and saving on Next ------------------------------------------------------

bool frmWizard::saveStep(int step) {
  // Starts as true because many steps have nothing to refuse and return nothing. Those, and
  // numbers without a case, count as stored unless a write fails further down.
  bool saved = true;
  const SettingsWriteCheck check;
  // The step's settings go to the settings file in one write, once all are at hand: a
  // wizard stopped while it stores the step (a stop signal while the keyring takes a
  // password) leaves none of them there, never some.
  SettingsBatch batch;
  // A DbError skips what is left of the step's function. In saveStep4, for instance, the row comes
  // before the password, so a row that fails also keeps the password from being handed over until
  // the next try.
  try {
    switch (step) {
      case 1: saved = saveStep1(); break;
      case 2: saved = saveStep2(); break;
      case 3: saveStep3(); break;
      case 4: saveStep4(); break;
      case 5: saved = saveStep5(); break;
      case 6: saved = saveStep6(); break;
      case 8: saveStep8(); break;
      case 9: saveStep9(); break;
      case 10: saved = saveStep10(); break;
      case 11: saveStep11(); break;
      case 12: saveStep12(); break;
      case 13: saveStep13(); break;
      case 14: saved = saveStep14(); break;
      case 15: saveStep15(); break;
      case 16: saveStep16(); break;
      case 17: saveStep17(); break;
      case 18: saved = saveStep18(); break;
      case 19: saveStep19(); break;
      case 20: saveStep20(); break;
      default: break;
    }
  } catch (const DbError& error) {
    // The larger edition's row could not be saved: the step stays, nothing is lost.
    MsgBox(QStringLiteral("Error #%1 - %2").arg(error.number()).arg(error.message()), vbCritical,
           QStringLiteral("Wizard Error"), this);
    saved = false;
  }
  // Has to come before the refusals are asked for, since the gathered settings are written here
  // and a write that is refused is known only afterwards.
  batch.finish();
  // A setting or a password that was not stored keeps the step, with what was typed, for
  // another try.
  const QString then =
      QStringLiteral("What you typed is still there: press Next to try again, or Cancel to leave the wizard.");
  if (!check.refusals().isEmpty()) {
    MsgBox(QStringLiteral("These settings were not stored:\r\n\r\n") + check.refusals().join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\n\r\n") + then,
           vbExclamation, QStringLiteral("Settings not stored"), this);
    saved = false;
  }
  // Kept out of the return expression on purpose: behind && it would be skipped whenever saved is
  // already false, and the seller would not be told of passwords that were not stored.
  const bool secretsStored = secrets_.reportUnstored(then, this);
  return saved && secretsStored;
}

bool frmWizard::saveStep1() {
  const bool pro = Wizard().ProEdition;
  const bool offered = aolOffered();
  // Comes before any write, so a refused screen name leaves the whole step unstored.
  if (offered && chkAOLUser->isChecked()) {
    const QString domain = u'@' + aolMailDomain();
    // contains tells upper from lower case by default, so both sides are lowered. A name without
    // the domain is refused; "JaneSeller" alone does not pass, though saveStep3 can work with
    // either form if one is stored.
    if (!txtScreenName->text().toLower().contains(domain.toLower())) {
      refuse(txtScreenName,
             QStringLiteral("Full AOL Screen Names require '") + domain +
                 QStringLiteral("' in them. Please correct this before proceeding."),
             vbCritical, QStringLiteral("Screen Name Invalid"));
      return false;
    }
  }
  if (pro) {
    writeUsersRow({{QStringLiteral("Name"), trimmed(txtUserid[0]), {txtUserid[0]}},
                   {QStringLiteral("KivoEmailAddress"), trimmed(txtUserid[1]), {txtUserid[1]}}});
  } else {
    saveOption(QStringLiteral("UserEmail"), trimmed(txtUserid[1]), {txtUserid[1]});
  }
  saveSecret(txtUserid[2], QStringLiteral("KivoPassword"), trimmed(txtUserid[2]));
  // When AOL is not offered, fillStep1 has cleared the box. Writing here would put that cleared
  // state over the stored choice, so both keys are left alone.
  if (offered) {
    saveOption(QStringLiteral("AOLUser"), checkState(chkAOLUser), {chkAOLUser});
    saveOption(QStringLiteral("AOLScreenName"), txtScreenName->text(), {txtScreenName});
  }
  return true;
}

bool frmWizard::saveStep2() {
  if (IsEmptyValue(txtLocation->text())) {
    refuse(txtLocation,
           QStringLiteral("Location is required field in Lotwise. Please enter a location before proceeding."),
           vbCritical, QStringLiteral("Location Required"));
    return false;
  }
  // The base edition stores only the location. Site, country and region are stored by the larger
  // edition alone, below.
  if (!Wizard().ProEdition) {
    saveOption(QStringLiteral("Location"), txtLocation->text(), {txtLocation});
    return true;
  }
  // A list without a current row (an empty list) leaves its fields as they are.
  RowFields fields{{QStringLiteral("Location"), txtLocation->text(), {txtLocation}}};
  if (sites_.current() >= 0) fields.append({QStringLiteral("IntSite"), sites_.value(QStringLiteral("SiteID")), {ssdbcomboSites}});
  if (countries_.current() >= 0) {
    fields.append({QStringLiteral("Country"), SSDBComboCountries->text(), {SSDBComboCountries}});
    fields.append({QStringLiteral("CountryID"), countries_.value(QStringLiteral("CountryID")), {SSDBComboCountries}});
  }
  // The region goes to the settings tree and not to the Users row, so writeUsersRow cannot test it
  // for a change and it is done here. The ID under SystemData and the name under Options come from
  // the same row and must be written together.
  if (regions_.current() >= 0 && filled_.changed(SSDBComboRegions)) {
    SaveWizardSetting(QStringLiteral("SystemData"), QStringLiteral("Region"), regions_.value(QStringLiteral("RegionID")).toString());
    saveOption(QStringLiteral("Region"), regions_.value(QStringLiteral("RegionName")).toString());
  }
  writeUsersRow(fields);
  return true;
}

void frmWizard::saveStep3() {
  const bool pro = Wizard().ProEdition;
  // The hosting chosen and the folder typed, before the folder's text is put in its form.
  const QList<const QWidget*> hosting{optIpix[0], optIpix[1], optIpix[2], txtAOLImageFolder};
  const bool chosen = filled_.changed(hosting);
  RowFields fields;
  if (pro) fields.append({QStringLiteral("UseIpix"), optIpix[0]->isChecked(), hosting});
  else saveOption(QStringLiteral("UseIPIX"), trueFalse(optIpix[0]->isChecked()), hosting);
  // Without an AOL user neither AOLSpaceUsed nor the folder is written, so both stay as stored. In
  // either edition these two keys go through saveOption, even where the rest goes to the Users
  // row.
  if (aolUser()) {
    if (optIpix[2]->isChecked()) {
      // A folder the seller typed is put in its form; one left as stored stays as it is.
      if (chosen) {
        const QString typed = trimmed(txtAOLImageFolder);
        // Blanks alone are cleared so that they add no part to the address, and "pics" becomes
        // "pics/" so that the address built below ends in a slash.
        if (typed.isEmpty()) txtAOLImageFolder->clear();
        else if (!typed.endsWith(u'/')) txtAOLImageFolder->setText(typed + u'/');
      }
      saveOption(QStringLiteral("AOLSpaceUsed"), QStringLiteral("True"), hosting);
      saveOption(QStringLiteral("AOLImageFolder"), txtAOLImageFolder->text(), hosting);
      const QString folder = trimmed(txtAOLImageFolder);
      // The web space is the screen name's: none is stored without it.  The picture
      // settings it makes are stored when the seller chose the web space or its folder;
      // otherwise those stored stay, changed since or not.
      const std::optional<QString> screenName = chosen ? aolScreenName() : std::nullopt;
      if (screenName) {
        const QString domain = u'@' + aolMailDomain();
        // The member is the part before the @ if the name carries the AOL domain, and otherwise
        // the whole name. "JaneSeller" with or without the domain gives "JaneSeller".
        const QString member = screenName->toLower().contains(domain.toLower())
                                   ? screenName->left(screenName->indexOf(u'@'))
                                   : *screenName;
        const QString host = WizardMachineSetting(QStringLiteral("AOLWebSpaceHost"));
        // After the scheme, host "h", member "JaneSeller" and folder "pics/" give
        // "h/JaneSeller/pics/". An empty folder leaves "h/JaneSeller/", which still ends in a
        // slash.
        const QString address = QStringLiteral("http://") + host + u'/' + member + u'/' + folder;
        if (pro) {
          // These are fields that step 4 otherwise fills. Here they follow from the hosting
          // choice, so the hosting widgets are named as their source and not the boxes of step 4.
          fields += RowFields{{QStringLiteral("FTPUserID"), QStringLiteral("ftp"), hosting},
                              {QStringLiteral("RemoteFTPHost"), host, hosting},
                              {QStringLiteral("RemoteFTPPort"), QStringLiteral("21"), hosting},
                              {QStringLiteral("AdImagesURL"), address, hosting},
                              {QStringLiteral("AdImagesSubdir"), folder, hosting},
                              {QStringLiteral("AdImageRelative"), true, hosting},
                              {QStringLiteral("PassiveLi"), 0, hosting}};
        } else {
          // Written without comparing, because these values come from the web space chosen here
          // and have to replace whatever step 4 stored earlier.
          saveOption(QStringLiteral("FTPUserid"), QStringLiteral("ftp"));
          saveOption(QStringLiteral("RemoteHost"), host);
          saveOption(QStringLiteral("RemotePort"), QStringLiteral("21"));
          saveOption(QStringLiteral("ImageLoc"), address);
          saveOption(QStringLiteral("AuctionDir"), folder);
          saveOption(QStringLiteral("UploadAbsolute"), QStringLiteral("False"));
          saveOption(QStringLiteral("UploadRelative"), QStringLiteral("True"));
          saveOption(QStringLiteral("Passive"), QStringLiteral("0"));
        }
        // The web space takes the screen name as its FTP password, beside the user "ftp". No box
        // holds it, hence the null.
        saveSecret(nullptr, QStringLiteral("FTPPassword"), *screenName);
      }
    } else {
      saveOption(QStringLiteral("AOLSpaceUsed"), QStringLiteral("False"), hosting);
    }
  }
  // The row is written once, after all the branches have added their fields.
  if (pro) writeUsersRow(fields);
}

void frmWizard::saveStep4() {
  const bool relative = optUploadRelative[0]->isChecked();
  // Both buttons are named as the source of the one choice, so a switch in either direction counts
  // as a change.
  const QList<const QWidget*> upload{optUploadRelative[0], optUploadRelative[1]};
  if (Wizard().ProEdition) {
    writeUsersRow({{QStringLiteral("FTPUserID"), txtFTPUserid->text(), {txtFTPUserid}},
                   {QStringLiteral("RemoteFTPHost"), txtRemoteHost->text(), {txtRemoteHost}},
                   {QStringLiteral("RemoteFTPPort"), StoredNumberSetting(txtRemotePort, SettingNumber::WholeNumber), {txtRemotePort}},
                   {QStringLiteral("AdImagesURL"), txtImageLoc->text(), {txtImageLoc}},
                   {QStringLiteral("AdImagesSubdir"), txtAuctionDir->text(), {txtAuctionDir}},
                   {QStringLiteral("AdImageRelative"), relative, upload},
                   {QStringLiteral("PassiveLi"), checkNumber(chkPassive), {chkPassive}}});
    saveSecret(txtFTPPassword, QStringLiteral("FTPPassword"), txtFTPPassword->text());
    return;
  }
  saveOption(QStringLiteral("FTPUserid"), trimmed(txtFTPUserid), {txtFTPUserid});
  saveSecret(txtFTPPassword, QStringLiteral("FTPPassword"), trimmed(txtFTPPassword));
  saveOption(QStringLiteral("RemoteHost"), trimmed(txtRemoteHost), {txtRemoteHost});
  saveOption(QStringLiteral("RemotePort"), StoredNumberSetting(txtRemotePort, SettingNumber::WholeNumber), {txtRemotePort});
  saveOption(QStringLiteral("ImageLoc"), trimmed(txtImageLoc), {txtImageLoc});
  saveOption(QStringLiteral("AuctionDir"), trimmed(txtAuctionDir), {txtAuctionDir});
  saveOption(QStringLiteral("UploadRelative"), trueFalse(relative), upload);
  // Two keys hold one choice as opposites and share their source widgets. With relative chosen
  // they are "True" and "False"; writing one without the other would leave them at odds.
  saveOption(QStringLiteral("UploadAbsolute"), trueFalse(!relative), upload);
  saveOption(QStringLiteral("Passive"), checkState(chkPassive), {chkPassive});
}

bool frmWizard::saveStep5() {
  // The number is checked before it is turned into its stored form, and a refusal ends the step
  // with nothing written.
  if (!numbersRead({txtSalesTaxPerc})) return false;
  const QString percent = StoredNumberSetting(txtSalesTaxPerc, SettingNumber::Percent);
  if (Wizard().ProEdition) {
    writeUsersRow({{QStringLiteral("BusName"), txtBusName->text(), {txtBusName}},
                   {QStringLiteral("SalesTaxState"), dbcomboStates->text(), {dbcomboStates}},
                   {QStringLiteral("SalesTaxPercent"), percent, {txtSalesTaxPerc}},
                   {QStringLiteral("SalesTaxOnShipping"), checkNumber(chkShippingST), {chkShippingST}}});
    return true;
  }
  saveOption(QStringLiteral("SalesTaxState"), dbcomboStates->text(), {dbcomboStates});
  saveOption(QStringLiteral("SalesTaxPercent"), percent, {txtSalesTaxPerc});
  saveOption(QStringLiteral("IncludeShipHand"), checkState(chkShippingST), {chkShippingST});
  return true;
}

bool frmWizard::saveStep6() {
  // The address matters only while Fundra payments are accepted. With the box clear, whatever
  // stands in the address box is let through and stored.
  if (chkFundraAccepted->isChecked() &&
      !IsValidEmailAddress(txtFundraEmail->text(), TopLevelDomains::FirstGenericAndCountries)) {
    refuse(txtFundraEmail, QStringLiteral("You must enter a valid email address to accept Fundra payments."),
           vbExclamation, QStringLiteral("Not a valid email address."));
    return false;
  }
  // No payment chosen by the seller on the step (or none stored yet): the last one, "other".
  bool any = false;
  QList<const QWidget*> payments;
  for (QCheckBox* box : chkPayment) {
    if (box && box->isChecked()) any = true;
    if (box) payments << box;
  }
  const bool pro = Wizard().ProEdition;
  // In the larger edition an untouched step with no payment chosen stays that way. In the base
  // edition a missing "PaymentOpt 9" also counts as nothing stored yet, so index 8 is checked even
  // if the seller only passes through. This must come before the loop below, which reads the
  // boxes.
  if (!any && (filled_.changed(payments) || (!pro && !WizardSettingExists(kOptions, QStringLiteral("PaymentOpt 9")))))
    chkPayment[8]->setChecked(true);
  RowFields fields;
  for (int i = 0; i < 9; ++i) {
    if (!chkPayment[i]) continue;
    if (pro) fields.append({QStringLiteral("PaymentOpt%1").arg(i + 1), checkNumber(chkPayment[i]), {chkPayment[i]}});
    else saveOption(QStringLiteral("PaymentOpt %1").arg(i + 1), checkState(chkPayment[i]), {chkPayment[i]});
  }
  if (pro) {
    fields.append({QStringLiteral("FundraAccepted"), checkNumber(chkFundraAccepted), {chkFundraAccepted}});
    fields.append({QStringLiteral("FundraEmail"), txtFundraEmail->text(), {txtFundraEmail}});
    writeUsersRow(fields);
  } else {
    saveOption(QStringLiteral("FundraAccepted"), checkState(chkFundraAccepted), {chkFundraAccepted});
    saveOption(QStringLiteral("FundraEmail"), txtFundraEmail->text(), {txtFundraEmail});
  }
  return true;
}

void frmWizard::saveStep8() {
  if (Wizard().ProEdition) writeUsersRow({{QStringLiteral("ShippingOpt1"), checkNumber(chkShipping[0]), {chkShipping[0]}}});
  else saveOption(QStringLiteral("ShippingOpt 1"), checkState(chkShipping[0]), {chkShipping[0]});
}

void frmWizard::saveStep9() {
  QString destination;
  if (optInternationally->isChecked()) {
    destination = QStringLiteral("Internationally");
  } else if (optHomeCountry->isChecked()) {
    destination = QStringLiteral("HomeCountryOnly");
  } else if (optHomeAndOthers->isChecked()) {
    bool any = false;
    for (QCheckBox* box : chkOtherCountries) any = any || box->isChecked();
    // "Home and others" with no country checked comes to the home country only, and is stored as
    // that. One checked country is enough for "HomeCountryPlus".
    destination = any ? QStringLiteral("HomeCountryPlus") : QStringLiteral("HomeCountryOnly");
  }
  // No option chosen (a stored choice the wizard does not offer, such as "WillNotShip"):
  // the stored destination stays.
  QList<const QWidget*> choice{optHomeCountry, optInternationally, optHomeAndOthers};
  // The country boxes belong to the source of the destination too: checking the first or clearing
  // the last one turns it from "HomeCountryOnly" to "HomeCountryPlus" or back without a click on
  // the option buttons.
  for (QCheckBox* box : chkOtherCountries) choice.append(box);
  const bool pro = Wizard().ProEdition;
  RowFields fields;
  if (!destination.isEmpty()) {
    if (pro) fields.append({QStringLiteral("ShippingDestination"), destination, choice});
    else saveOption(QStringLiteral("ShippingDestination"), destination, choice);
  }
  // The country boxes are stored whatever the destination, so the countries picked are kept while
  // the seller ships only at home or everywhere.
  for (int i = 0; i < 9; ++i) {
    if (pro) fields.append({QStringLiteral("OtherCountry%1").arg(i), checkNumber(chkOtherCountries[i]), {chkOtherCountries[i]}});
    else saveOption(QStringLiteral("OtherCountry%1").arg(i), checkState(chkOtherCountries[i]), {chkOtherCountries[i]});
  }
  if (pro) writeUsersRow(fields);
}

bool frmWizard::saveStep10() {
  for (QLineEdit* box : {txtFromAddress, txtReplyTo, txtCC, txtBCC}) {
    // An empty box is allowed, and a filled one needs no more than an '@'. All the boxes are
    // checked before the first write, so one refusal keeps the whole step unstored.
    if (!IsEmptyValue(box->text()) && !box->text().contains(u'@')) {
      refuse(box, QStringLiteral("Email address require '@' in them. Please correct this before proceeding."),
             vbCritical, QStringLiteral("Email Address Invalid"));
      return false;
    }
  }
  if (Wizard().ProEdition) {
    writeUsersRow({{QStringLiteral("FromAddress"), trimmed(txtFromAddress), {txtFromAddress}},
                   {QStringLiteral("ReplyToAddress"), trimmed(txtReplyTo), {txtReplyTo}},
                   {QStringLiteral("DefaultCC"), trimmed(txtCC), {txtCC}},
                   {QStringLiteral("BCCAddress"), trimmed(txtBCC), {txtBCC}}});
    return true;
  }
  saveOption(QStringLiteral("FromAddress"), trimmed(txtFromAddress), {txtFromAddress});
  saveOption(QStringLiteral("SendFrom"), trimmed(txtReplyTo), {txtReplyTo});
  saveOption(QStringLiteral("DefaultCC"), trimmed(txtCC), {txtCC});
  return true;
}

void frmWizard::saveStep11() {
  if (Wizard().ProEdition) {
    RowFields fields;
    for (int i = 0; i < 4; ++i) fields.append({QStringLiteral("SendPayTo%1").arg(i + 1), trimmed(txtFields[i]), {txtFields[i]}});
    fields.append({QStringLiteral("Signature"), storedLines(txtSignature), {txtSignature}});
    writeUsersRow(fields);
    return;
  }
  for (int i = 0; i < 4; ++i) saveOption(QStringLiteral("SendAddress%1").arg(i), txtFields[i]->text(), {txtFields[i]});
  saveOption(QStringLiteral("Signature"), storedLines(txtSignature), {txtSignature});
}

void frmWizard::saveStep12() {
  if (Wizard().ProEdition) return;
  saveOption(QStringLiteral("PayMsg"), storedLines(txtPayMsg), {txtPayMsg});
  saveOption(QStringLiteral("RecdMsg"), storedLines(txtRecdMsg), {txtRecdMsg});
  saveOption(QStringLiteral("Closing"), txtClosing->text(), {txtClosing});
}

void frmWizard::saveStep13() {
  if (Wizard().ProEdition) return;
  saveOption(QStringLiteral("Feedback"), TrimBlanks(storedLines(txtFeedback)), {txtFeedback});
  saveOption(QStringLiteral("PreviewFeedback"), trueFalse(chkPreviewFeedback->isChecked()), {chkPreviewFeedback});
}

bool frmWizard::saveStep14() {
  // All the numbers are checked before the first one is written, so a refused price cannot leave
  // the step half stored.
  if (!numbersRead({txtMinBidDef, txtResBidDef, txtSnapbuyDefault})) return false;
  const QList<UpgradeBox> boxes = upgradeBoxes();
  if (Wizard().ProEdition) {
    RowFields fields{{QStringLiteral("DefMinBid"), StoredNumberSetting(txtMinBidDef, SettingNumber::Amount), {txtMinBidDef}},
                     {QStringLiteral("DefResBid"), StoredNumberSetting(txtResBidDef, SettingNumber::Amount), {txtResBidDef}},
                     {QStringLiteral("SnapbuyPrice"), StoredNumberSetting(txtSnapbuyDefault, SettingNumber::Amount), {txtSnapbuyDefault}},
                     {QStringLiteral("DefLength"), comboLength->currentText(), {comboLength}}};
    // Each box is its own source, so changing one upgrade does not rewrite the others.
    for (const UpgradeBox& b : boxes) fields.append({b.field, checkNumber(b.box), {b.box}});
    fields.append({QStringLiteral("SubTitle"), txtSubtitle->text(), {txtSubtitle}});
    writeUsersRow(fields);
    return true;
  }
  saveOption(QStringLiteral("DefaultMinimumBid"), StoredNumberSetting(txtMinBidDef, SettingNumber::Amount), {txtMinBidDef});
  saveOption(QStringLiteral("DefaultReserveBid"), StoredNumberSetting(txtResBidDef, SettingNumber::Amount), {txtResBidDef});
  saveOption(QStringLiteral("DefaultAuctionLength"), comboLength->currentText(), {comboLength});
  for (const UpgradeBox& b : boxes) saveOption(b.key, checkState(b.box), {b.box});
  saveOption(QStringLiteral("SubTitle"), txtSubtitle->text(), {txtSubtitle});
  return true;
}

void frmWizard::saveStep15() {
  // What the seller left as it was filled is not put right: only choices made on the step.
  const bool chosen = filled_.changed({optMAPI, optSMTP, txtRemoteSMTPHost, txtRemoteSMTPPort, chkAuthentication,
                               txtAuthUserName}) ||
                      secrets_.touched(txtAuthPassword);
  if (chosen && optSMTP->isChecked()) {
    if (trimmed(txtRemoteSMTPPort).isEmpty()) txtRemoteSMTPPort->setText(QStringLiteral("25"));
    // SMTP cannot work without a server, so an empty host moves the choice to MAPI. This happens
    // before UseMAPI is written below, so the store gets the corrected choice.
    if (trimmed(txtRemoteSMTPHost).isEmpty()) optMAPI->setChecked(true);
  }
  // A password box is a missing password only once the seller has emptied it: one left as
  // it was filled (empty because the keyring could not give its password, or because no
  // keyring runs now to give it) changes nothing.
  const bool incomplete =
      chosen && chkAuthentication->isChecked() &&
      (trimmed(txtAuthUserName).isEmpty() || (trimmed(txtAuthPassword).isEmpty() && secrets_.touched(txtAuthPassword)));
  // Has to precede the writes, which read the box. With the user name emptied by the seller, the
  // box goes off and 0 is what the writes are given.
  if (incomplete) chkAuthentication->setChecked(false);
  if (Wizard().ProEdition) {
    writeUsersRow({{QStringLiteral("UseMAPI"), optMAPI->isChecked(), {optMAPI, optSMTP}},
                   {QStringLiteral("RemoteMailHost"), txtRemoteSMTPHost->text(), {txtRemoteSMTPHost}},
                   {QStringLiteral("RemoteMailPort"), StoredNumberSetting(txtRemoteSMTPPort, SettingNumber::WholeNumber), {txtRemoteSMTPPort}},
                   {QStringLiteral("UseAuthentication"), checkNumber(chkAuthentication), {chkAuthentication}},
                   {QStringLiteral("AuthUserName"), txtAuthUserName->text(), {txtAuthUserName}}});
    saveSecret(txtAuthPassword, QStringLiteral("AuthPassword"), txtAuthPassword->text());
    return;
  }
  // Stored as "-1" or "0", the same form fillStep15 uses for its default when no choice is stored.
  saveOption(QStringLiteral("UseMAPI"), optMAPI->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"), {optMAPI, optSMTP});
  saveOption(QStringLiteral("RemoteSMTPHost"), trimmed(txtRemoteSMTPHost), {txtRemoteSMTPHost});
  saveOption(QStringLiteral("RemoteSMTPPort"), StoredNumberSetting(txtRemoteSMTPPort, SettingNumber::WholeNumber), {txtRemoteSMTPPort});
  saveOption(QStringLiteral("UseAuthentication"), checkState(chkAuthentication), {chkAuthentication});
  saveOption(QStringLiteral("AuthUserName"), txtAuthUserName->text(), {txtAuthUserName});
  saveSecret(txtAuthPassword, QStringLiteral("AuthPassword"), txtAuthPassword->text());
}

void frmWizard::saveStep16() {
  // The larger edition keeps these in its own tree too.  A proxy without its server or
  // port is turned off when the seller changed one of them.
  if (chkProxy->isChecked() && (trimmed(txtProxyServer).isEmpty() || txtProxyPort->text().isEmpty()) &&
      filled_.changed({chkProxy, txtProxyServer, txtProxyPort}))
    chkProxy->setChecked(false);
  // Read after the box may have been cleared above, so a proxy the seller left without a server is
  // handed over as "0". Server and port are passed on all the same, so a half-filled entry is not
  // lost.
  saveOption(QStringLiteral("UseProxy"), checkState(chkProxy), {chkProxy});
  saveOption(QStringLiteral("ProxyServer"), txtProxyServer->text(), {txtProxyServer});
  saveOption(QStringLiteral("ProxyPort"), StoredNumberSetting(txtProxyPort, SettingNumber::WholeNumber), {txtProxyPort});
  saveOption(QLatin1String(kProxyUserKey), trimmed(txtProxyUserName), {txtProxyUserName});
  saveSecret(txtProxyPassword, QLatin1String(kProxyPasswordKey), txtProxyPassword->text());
}

void frmWizard::saveStep17() {
  if (Wizard().ProEdition) writeUsersRow({{QStringLiteral("PackListMsg"), storedLines(txtPackListMsg), {txtPackListMsg}}});
}

bool frmWizard::saveStep18() {
  if (!numbersRead({txtShipCostDef, txtInsCostDef, txtAdditionalCost, txtPackHandlingFee, txtWeightLbs, txtWeightOz}))
    return false;
  const bool flat = optFlatRate->isChecked();
  // Only the list belonging to the chosen rate counts; what the other one shows is ignored.
  const QString insurance = flat ? cboInsOpt->currentText() : cmbInsuranceOption->currentText();
  const QList<const QWidget*> rate{optFlatRate, optProvideNow};
  // The rate buttons are part of the source, because switching the rate changes which list the
  // insurance comes from even if neither list was touched.
  const QList<const QWidget*> insuranceChoice{optFlatRate, optProvideNow, cboInsOpt, cmbInsuranceOption};
  // Terms the submission check would refuse for every new listing.
  if (chkPayCondition->isChecked() && flat && InsuranceNeedsCost(insurance) &&
      ReadTypedAmount(txtInsCostDef->text()).value.value_or(0) == 0) {
    // Refused only when everything meets: the payment condition is on, the rate is flat, the
    // option needs a cost, and the cost is zero or gives no number. A cost of 1.50 lets the same
    // terms pass, and calculated shipping is not tested.
    refuse(txtInsCostDef, QStringLiteral("The default flat-rate shipping") + InsuranceCostMissingText(), vbExclamation,
           QStringLiteral("Insurance Invalid"));
    return false;
  }
  // The lists show names but the stores keep codes, so the texts are turned back here. fillCoded
  // in fillStep18 goes the other way.
  const int package = PackageSizeCode(SSDBComboPackageSize->text());
  const int carrier = ReturnIndexForShippingOpt(SSDBComboShippingOpt->text());
  if (Wizard().ProEdition) {
    // Flags and codes go to the row as numbers or bools and not as text. The shipping company is
    // trimmed first and then cut, so a longer name keeps its first 20 characters.
    writeUsersRow({{QStringLiteral("DefPayCondition"), checkNumber(chkPayCondition), {chkPayCondition}},
                   {QStringLiteral("FlatRate"), flat, rate},
                   {QStringLiteral("DefShip"), StoredNumberSetting(txtShipCostDef, SettingNumber::Amount), {txtShipCostDef}},
                   {QStringLiteral("DefInsurance"), StoredNumberSetting(txtInsCostDef, SettingNumber::Amount), {txtInsCostDef}},
                   {QStringLiteral("DefInsuranceOption"), insurance, insuranceChoice},
                   {QStringLiteral("AddShipCost"), StoredNumberSetting(txtAdditionalCost, SettingNumber::Amount), {txtAdditionalCost}},
                   {QStringLiteral("ReturnPolicy"), storedLines(txtReturnMessage), {txtReturnMessage}},
                   {QStringLiteral("WeightLbs"), StoredNumberSetting(txtWeightLbs, SettingNumber::WholeNumber), {txtWeightLbs}},
                   {QStringLiteral("WeightOz"), StoredNumberSetting(txtWeightOz, SettingNumber::WholeNumber), {txtWeightOz}},
                   {QStringLiteral("PackageSize"), package, {SSDBComboPackageSize}},
                   {QStringLiteral("OddShaped"), checkNumber(chkOddShaped), {chkOddShaped}},
                   {QStringLiteral("ShippingMethod"), carrier, {SSDBComboShippingOpt}},
                   {QStringLiteral("OriginZipcode"), txtOrigZipCode->text(), {txtOrigZipCode}},
                   {QStringLiteral("HandlingFee"), StoredNumberSetting(txtPackHandlingFee, SettingNumber::Amount), {txtPackHandlingFee}},
                   {QStringLiteral("ShippingDiscount"), checkNumber(chkShippingDiscount), {chkShippingDiscount}},
                   {QStringLiteral("DefShippingCo"), TrimBlanks(cmbDefShippingCo->currentText()).left(20), {cmbDefShippingCo}}});
    return true;
  }
  saveOption(QStringLiteral("PayCondition"), checkState(chkPayCondition), {chkPayCondition});
  saveOption(QStringLiteral("FlatRate"), trueFalse(flat), rate);
  saveOption(QStringLiteral("DefShipCost"), StoredNumberSetting(txtShipCostDef, SettingNumber::Amount), {txtShipCostDef});
  saveOption(QStringLiteral("DefInsCost"), StoredNumberSetting(txtInsCostDef, SettingNumber::Amount), {txtInsCostDef});
  saveOption(QStringLiteral("InsuranceOption"), insurance, insuranceChoice);
  saveOption(QStringLiteral("DefAddlShipCost"), StoredNumberSetting(txtAdditionalCost, SettingNumber::Amount), {txtAdditionalCost});
  saveOption(QStringLiteral("PaymarqReturnMessage"), storedLines(txtReturnMessage), {txtReturnMessage});
  saveOption(QStringLiteral("WeightLbs"), StoredNumberSetting(txtWeightLbs, SettingNumber::WholeNumber), {txtWeightLbs});
  saveOption(QStringLiteral("WeightOz"), StoredNumberSetting(txtWeightOz, SettingNumber::WholeNumber), {txtWeightOz});
  // The settings tree holds text, so the two codes are written as digits here, while the Users row
  // above takes them as numbers.
  saveOption(QStringLiteral("PackageSize"), QString::number(package), {SSDBComboPackageSize});
  saveOption(QStringLiteral("OddShaped"), checkState(chkOddShaped), {chkOddShaped});
  saveOption(QStringLiteral("ShippingMethod"), QString::number(carrier), {SSDBComboShippingOpt});
  saveOption(QStringLiteral("OriginZipCode"), txtOrigZipCode->text(), {txtOrigZipCode});
  saveOption(QStringLiteral("HandlingFee"), StoredNumberSetting(txtPackHandlingFee, SettingNumber::Amount), {txtPackHandlingFee});
  saveOption(QStringLiteral("ShippingDiscount"), checkState(chkShippingDiscount), {chkShippingDiscount});
  return true;
}

void frmWizard::saveStep19() {
  // One code serves both editions: "Fixed Price" goes to the Users row as the number 9 and to the
  // Options as "9", and fillStep19 reads either back.
  const int code = listingTypeCode(SSDBListingType->text());
  if (Wizard().ProEdition) {
    writeUsersRow({{QStringLiteral("UseStorefront"), checkNumber(chkUseStorefront), {chkUseStorefront}},
                   {QStringLiteral("ListingType"), code, {SSDBListingType}}});
    return;
  }
  saveOption(QStringLiteral("UseStorefront"), checkState(chkUseStorefront), {chkUseStorefront});
  saveOption(QStringLiteral("ListingTypeDefault"), QString::number(code), {SSDBListingType});
}

void frmWizard::saveStep20() {
  // Only the second button's state is stored, as 1 or 0, but both are named as the source so that
  // choosing either one counts as a change. The base edition stores nothing for this step.
  if (Wizard().ProEdition)
    writeUsersRow({{QStringLiteral("SchedulingOption"), checkNumber(optScheduling[1]), {optScheduling[0], optScheduling[1]}}});
}

}  // namespace lwb
