// The wizard's field events: the key filters, help texts and money formatting of the
// boxes, the choices that show and hide fields, the location lists, the shipping rules,
// the proxy detection and the FTP profiles.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>

#include "core/codetables.h"
#include "core/email.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/strings.h"
#include "core/twocolumncombo.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/typedinput.h"
#include "wizard/frmftp.h"
#include "wizard/frmwizard.h"
#include "wizard/ftpprofiles.h"
#include "wizard/wizardservices.h"
#include "wizard/wizardstores.h"
#include "wizard/wizardvalues.h"

namespace lwb {

namespace {

// The two trees of the settings these events write. A region is stored in both: its RegionID under
// SystemData and its RegionName under Options, so code that changes one has to change the other.
const QString kSystemData = QStringLiteral("SystemData");
const QString kOptions = QStringLiteral("Options");
const QString kInvalidAmount = QStringLiteral("Invalid Amount Entered");
const QString kInvalidFee = QStringLiteral("Please enter a valid packaging and handling fee.");
const QString kInvalidNumber = QStringLiteral("Invalid Number Entered");

void showAll(std::initializer_list<QWidget*> widgets, bool visible) {
  for (QWidget* w : widgets) w->setVisible(visible);
}

// Runs a statement of a field event on its own: a failing one is skipped.
template <class F>
void passOver(F statement) {
  // What the statement did before it threw stays done; only the rest of it is skipped. Exceptions
  // of other types still leave the caller, so a step that must run whatever happens goes outside
  // the call.
  try {
    statement();
  } catch (const WizardError&) {
  } catch (const DbError&) {
  }
}

}  // namespace

// The order matters here: the KeyFilter and SelectOnFocus properties and the lostFocus_ entries
// are set first, because the loop that installs the event filter picks its widgets by them. A box
// given one of these after that loop gets no filter from it. The widgets must exist already, since
// numberBoxes() and the connections use their pointers.
void frmWizard::wireFields() {
  // Key filters.  The zip code is a code of digits.  The number boxes that take no amount
  // (the amount boxes take every key) take every key of a number.  No length cuts a
  // number, an amount or not, so that no dropped key changes the number typed: each is
  // read whole or refused, naming the box.
  txtOrigZipCode->setProperty("KeyFilter", int(KeyFilter::Digits));
  // The digit rule is given as a test on one character, and the second lambda words the refusal,
  // quoting the text that was not taken. This box is not in numberBoxes(), so it brings its own
  // message and title.
  TakeTypedCharacters(txtOrigZipCode, CharactersOnly([](QChar c) { return KeyAccepted(KeyFilter::Digits, c); }),
                      {[](const QString& text) {
                         return QStringLiteral("Originating zip code: %1 is not a zip code.  Zip codes are written in "
                                               "digits, like 12345.")
                             .arg(QuotedText(text));
                       },
                       kInvalidNumber});
  // The reader in each row also decides the keys: rows read by ReadTypedAmount are passed over,
  // which leaves the sales tax percentage, the two weights and the three ports with the number
  // filter.
  for (const NumberBox& b : numberBoxes()) {
    if (b.read == ReadTypedAmount) continue;
    b.box->setProperty("KeyFilter", int(KeyFilter::Number));
    TakeNumberKeys(b);
  }
  // Boxes whose whole text is selected when they get the focus, so that typing replaces
  // it: every box with a key filter, the amount boxes (which take every key: the amount
  // reader refuses a text that is no amount), the subtitle and the Fundra address.
  for (QLineEdit* box : findChildren<QLineEdit*>())
    if (box->property("KeyFilter").isValid()) box->setProperty("SelectOnFocus", true);
  // These boxes have no KeyFilter property, so the loop above does not reach them and they are
  // named one by one. A new amount box has to be added here and to the list of boxes formatted on
  // leaving.
  for (QLineEdit* box : {txtShipCostDef, txtInsCostDef, txtAdditionalCost, txtMinBidDef, txtResBidDef,
                         txtSnapbuyDefault, txtPackHandlingFee, txtSubtitle, txtFundraEmail})
    box->setProperty("SelectOnFocus", true);

  // Money formatting when a box loses the focus.  A text that is no amount (pasted, or
  // typed into the middle of an amount) is never rounded into another amount: the seller
  // is told, and the box shows again what it showed when the seller came in.
  for (QLineEdit* box : {txtShipCostDef, txtInsCostDef, txtAdditionalCost, txtMinBidDef, txtResBidDef, txtSnapbuyDefault}) {
    // An empty box counts as 0 and is then formatted like any other amount. The box is passed by
    // value, so each procedure keeps its own pointer after the loop ends.
    lostFocus_.insert(box, [this, box] {
      if (TrimBlanks(box->text()).isEmpty()) box->setText(QStringLiteral("0"));
      if (const NumberRead amount = ReadTypedAmount(box->text()); !amount.value) {
        MsgBox(amount.refusal(numberBox(box).name), vbOKOnly, kInvalidAmount, this);
        box->setText(enteredText_);
      }
      // The text is read a second time because the refusal above may have put enteredText_ back.
      // If that earlier text is no amount either, for example an empty one, it stays as it is and
      // is not formatted.
      if (const std::optional<double> amount = ReadTypedAmount(box->text()).value) box->setText(MoneyText(*amount));
    });
  }
  // The fee differs from the other amounts in two ways: it has an upper limit, and a refused entry
  // becomes 0 instead of what the box showed before.
  lostFocus_.insert(txtPackHandlingFee, [this] {
    QLineEdit* box = txtPackHandlingFee;
    if (TrimBlanks(box->text()).isEmpty()) box->setText(QStringLiteral("0"));
    const NumberRead fee = ReadTypedAmount(box->text());
    if (fee.value) box->setText(MoneyText(*fee.value));
    // 999.99 itself passes and 1000 is refused. The test uses the value read before formatting,
    // and the message tells the two cases apart: kInvalidFee for an amount over the limit, the
    // reader's own refusal for a text that is no amount.
    if (!fee.value || *fee.value > 999.99) {
      MsgBox(fee.value ? kInvalidFee : fee.refusal(numberBox(box).name), vbOKOnly, kInvalidAmount, this);
      box->setText(QStringLiteral("0"));
    }
  });
  lostFocus_.insert(txtWeightLbs, [this] { txtWeightLbs_LostFocus(); });
  lostFocus_.insert(txtWeightOz, [this] { txtWeightOz_LostFocus(); });
  lostFocus_.insert(txtFundraEmail, [this] { txtFundraEmail_LostFocus(); });
  lostFocus_.insert(cmbDefShippingCo, [this] { cmbDefShippingCo_LostFocus(); });

  // A widget needs just one of the four marks to be watched. The loop covers all child widgets and
  // not only line edits, since lostFocus_ also holds the combo box cmbDefShippingCo.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (w->property("Tag").isValid() || w->property("KeyFilter").isValid() ||
        w->property("SelectOnFocus").isValid() || lostFocus_.contains(w))
      w->installEventFilter(this);
  }

  // Choices.
  connect(chkAOLUser, &QCheckBox::toggled, this, &frmWizard::chkAOLUser_Click);
  // A radio button reports toggled both when it is switched on and when another one switches it
  // off. Passing on only the first keeps one choice from running the handler twice.
  for (int i = 0; i < 3; ++i)
    connect(optIpix[i], &QRadioButton::toggled, this, [this, i](bool on) { if (on) optIpix_Click(i); });
  connect(cmdTestFTP, &QPushButton::clicked, this, &frmWizard::cmdTestFTP_Click);
  connect(chkFundraAccepted, &QCheckBox::toggled, this, &frmWizard::chkFundraAccepted_Click);
  // These three run on switching off as well as on, so their handlers look at the buttons' state
  // themselves and do not rely on having been chosen.
  connect(optHomeAndOthers, &QRadioButton::toggled, this, &frmWizard::optHomeAndOthers_Click);
  connect(optHomeCountry, &QRadioButton::toggled, this, &frmWizard::optHomeCountry_Click);
  connect(optInternationally, &QRadioButton::toggled, this, &frmWizard::optInternationally_Click);
  connect(ssdbcomboSites, &TwoColumnCombo::CloseUp, this, &frmWizard::ssdbcomboSites_CloseUp);
  connect(SSDBComboRegions, &TwoColumnCombo::CloseUp, this, &frmWizard::SSDBComboRegions_CloseUp);
  connect(SSDBComboCountries, &TwoColumnCombo::CloseUp, this, &frmWizard::SSDBComboCountries_CloseUp);
  connect(chkGallery, &QCheckBox::toggled, this, &frmWizard::chkGallery_Click);
  connect(chkGalleryFeatured, &QCheckBox::toggled, this, &frmWizard::chkGalleryFeatured_Click);
  connect(chkGiftServices, &QCheckBox::toggled, this, &frmWizard::chkGiftServices_Click);
  connect(optMAPI, &QRadioButton::toggled, this, &frmWizard::optMAPI_Click);
  connect(optSMTP, &QRadioButton::toggled, this, &frmWizard::optSMTP_Click);
  connect(chkAuthentication, &QCheckBox::toggled, this, &frmWizard::chkAuthentication_Click);
  connect(chkProxy, &QCheckBox::toggled, this, &frmWizard::chkProxy_Click);
  connect(chkPayCondition, &QCheckBox::toggled, this, &frmWizard::chkPayCondition_Click);
  connect(optFlatRate, &QRadioButton::toggled, this, [this](bool on) { if (on) optFlatRate_Click(); });
  connect(optProvideNow, &QRadioButton::toggled, this, [this](bool on) { if (on) optProvideNow_Click(); });
  connect(SSDBComboPackageSize, &TwoColumnCombo::CloseUp, this, &frmWizard::SSDBComboPackageSize_CloseUp);
  connect(SSDBComboShippingOpt, &TwoColumnCombo::CloseUp, this, &frmWizard::SSDBComboShippingOpt_CloseUp);
  connect(chkUseStorefront, &QCheckBox::toggled, this, &frmWizard::chkUseStorefront_Click);
}

// The table is built anew on each call and ties a box to its name in messages, its reader and the
// title of its refusal. The key filters, the amount and weight checks and numbersRead all go by
// it, so a number box missing here gets none of them. The sales tax name is resource text 665
// without its last character.
QList<NumberBox> frmWizard::numberBoxes() const {
  const QString amount = kInvalidAmount;
  const QString number = kInvalidNumber;
  return {{txtMinBidDef, QStringLiteral("Minimum Bid"), ReadTypedAmount, amount},
          {txtResBidDef, QStringLiteral("Reserve Price"), ReadTypedAmount, amount},
          {txtSnapbuyDefault, QStringLiteral("Snapbuy"), ReadTypedAmount, amount},
          {txtShipCostDef, QStringLiteral("Shipping Cost"), ReadTypedAmount, amount},
          {txtInsCostDef, QStringLiteral("Insurance Cost"), ReadTypedAmount, amount},
          {txtAdditionalCost, QStringLiteral("Add'l Ship"), ReadTypedAmount, amount},
          {txtPackHandlingFee, QStringLiteral("Packaging and handling fee"), ReadTypedAmount, amount},
          {txtSalesTaxPerc, LoadResString(665).chopped(1), ReadTypedPercent, number},
          {txtWeightLbs, QStringLiteral("Package weight (lbs.)"), ReadTypedWholeNumber, number},
          {txtWeightOz, QStringLiteral("Package weight (oz.)"), ReadTypedWholeNumber, number},
          {txtRemotePort, QStringLiteral("FTP port"), ReadTypedWholeNumber, number},
          {txtRemoteSMTPPort, QStringLiteral("Mail server port"), ReadTypedWholeNumber, number},
          {txtProxyPort, QStringLiteral("Proxy port"), ReadTypedWholeNumber, number}};
}

NumberBox frmWizard::numberBox(const QLineEdit* box) const {
  for (const NumberBox& b : numberBoxes())
    if (b.box == box) return b;
  // A box outside the table gets an empty row, with no name or reader to refuse with. Callers
  // therefore pass only boxes listed in numberBoxes().
  return {};
}

// Numbers in their boxes when Next is pressed: one that is no number of its kind is
// refused, as leaving an amount or weight box refuses it (the sales tax percentage has no
// check of its own when its box is left, and Next pressed by its key leaves no box).
bool frmWizard::numbersRead(std::initializer_list<QLineEdit*> boxes) {
  // Visibility is taken relative to the wizard, so a box hidden by a choice, such as one in the
  // frame of the shipping rate not chosen, is left out and cannot hold the seller on the step.
  QList<NumberBox> shown;
  for (QLineEdit* box : boxes)
    if (box->isVisibleTo(this)) shown.append(numberBox(box));
  // One refused box comes back, or null when all were read. That box gets the focus, and the false
  // result tells the caller that the step must stay.
  QLineEdit* refused = RefuseUnreadBox(shown, vbOKOnly, this);
  if (refused) refused->setFocus();
  return !refused;
}

// ---- the AOL member and the picture hosting -------------------------------------------

QString frmWizard::aolMailDomain() const { return WizardMachineSetting(QStringLiteral("AOLMailDomain")); }

// AOL hosting is offered only when the program knows the AOL mail domain and member
// web-space host.
bool frmWizard::aolOffered() const {
  return !aolMailDomain().isEmpty() && !WizardMachineSetting(QStringLiteral("AOLWebSpaceHost")).isEmpty();
}

// A stored True counts only while AOL is offered, so a setting left from a time when the domain
// was known has no effect without it. A stored text that is no boolean counts as no.
bool frmWizard::aolUser() const {
  if (!aolOffered()) return false;
  try {
    return ReadBoolean(option(QStringLiteral("AOLUser"), QStringLiteral("False")));
  } catch (const WizardError&) {
    return false;
  }
}

// The first picture choice skips the FTP step outright. Otherwise the stored AOLSpaceUsed decides,
// not the third button, so the answer depends on what has been saved by the time of the call. With
// True stored, AOL offered and the second button chosen, the result is still false and the step is
// shown.
bool frmWizard::skipFtpStep() const {
  if (optIpix[0]->isChecked()) return true;
  bool spaceUsed = false;
  // spaceUsed keeps its false when the setting cannot be read, so an unreadable value leads to the
  // FTP step being shown instead of an error.
  passOver([&] { spaceUsed = ReadBoolean(option(QStringLiteral("AOLSpaceUsed"), QStringLiteral("False"))); });
  return spaceUsed && aolOffered() && !optIpix[1]->isChecked();
}

void frmWizard::chkAOLUser_Click() {
  const bool on = chkAOLUser->isChecked() && aolOffered();
  showAll({lblUserid[3], lblUserid[4], txtScreenName}, on);
}

// The index is ignored and the buttons are read instead. StepCount is the total shown to the
// seller, one lower for the first and third choices, in keeping with the FTP step that skipFtpStep
// leaves out. On shown step 4 the text changes from "Step 4 of 17" to "Step 4 of 16".
void frmWizard::optIpix_Click(int) {
  StepCount = optIpix[0]->isChecked() || optIpix[2]->isChecked() ? 16 : 17;
  txtStep->setText(QStringLiteral("Step %1 of %2").arg(StepNumber).arg(StepCount));
  showAll({lblAOLImageFolder, txtAOLImageFolder}, optIpix[2]->isChecked());
}

// ---- payment --------------------------------------------------------------------------

void frmWizard::chkFundraAccepted_Click() {
  if (!chkFundraAccepted->isChecked()) {
    // Only the box is disabled; its text stays. Ticking again fills it anew from the stores, so an
    // address typed in between and not stored is replaced.
    txtFundraEmail->setEnabled(false);
    return;
  }
  // Enabled before the stores are read and outside passOver, so a failed read still leaves a box
  // the seller can type in.
  txtFundraEmail->setEnabled(true);
  passOver([&] {
    auto valid = [](const QString& address) {
      return IsValidEmailAddress(address, TopLevelDomains::FirstGenericAndCountries);
    };
    if (!Wizard().ProEdition) {
      txtFundraEmail->setText(option(QStringLiteral("FundraEmail"), QString()));
      const QString userEmail = option(QStringLiteral("UserEmail"), QString());
      // The seller's general address is a fallback: it is used only when no Fundra address is
      // stored, and only if it is valid. The stored Fundra address itself is shown unchecked.
      if (txtFundraEmail->text().isEmpty() && valid(userEmail)) txtFundraEmail->setText(userEmail);
      return;
    }
    txtFundraEmail->setText(users(QStringLiteral("FundraEmail")).toString());
    // The order of the names is the order of preference. Once one address has filled the box it is
    // no longer empty, so a valid FromAddress keeps KivoEmailAddress from being used.
    for (const char* field : {"FromAddress", "KivoEmailAddress"}) {
      const QString address = users(QLatin1String(field)).toString();
      if (txtFundraEmail->text().isEmpty() && valid(address)) txtFundraEmail->setText(address);
    }
  });
}

// This only tells the seller: the text stays and the focus is not moved back. Nothing is said
// while the payment is not accepted, as the box is then disabled.
void frmWizard::txtFundraEmail_LostFocus() {
  if (!chkFundraAccepted->isChecked() ||
      IsValidEmailAddress(txtFundraEmail->text(), TopLevelDomains::FirstGenericAndCountries))
    return;
  MsgBox(QStringLiteral("You must enter a valid email address to accept Fundra payments."), vbExclamation,
         QStringLiteral("Not a valid email address."), this);
}

// ---- destinations ---------------------------------------------------------------------

void frmWizard::optHomeAndOthers_Click() {
  if (!optHomeAndOthers->isChecked()) return;
  for (QCheckBox* box : chkOtherCountries) box->setEnabled(true);
}

void frmWizard::optHomeCountry_Click() {
  // This also runs when the home country button is switched off in favour of the home-and-others
  // one. By then that one is checked, and the early return keeps the country boxes from being
  // disabled just as they are needed. optInternationally_Click shares the rule.
  if (optHomeAndOthers->isChecked()) return;
  for (QCheckBox* box : chkOtherCountries) box->setEnabled(false);
}

void frmWizard::optInternationally_Click() { optHomeCountry_Click(); }

void frmWizard::setDestinationNone() {
  // An exclusive group does not let its checked button be unchecked without another taking its
  // place, so exclusiveness is lifted while all are cleared. It must be put back, or the seller
  // could choose several destinations at once.
  destinationGroup->setExclusive(false);
  for (QAbstractButton* option : destinationGroup->buttons()) option->setChecked(false);
  destinationGroup->setExclusive(true);
}

// ---- listing defaults -----------------------------------------------------------------

void frmWizard::chkGallery_Click() {
  // Together with chkGalleryFeatured_Click this allows one of the two boxes or neither, which
  // radio buttons would not. Unticking the other box runs its handler too, but that one acts only
  // when ticked, so the calls end there.
  if (chkGallery->isChecked()) chkGalleryFeatured->setChecked(false);
}

void frmWizard::chkGalleryFeatured_Click() {
  if (chkGalleryFeatured->isChecked()) chkGallery->setChecked(false);
}

void frmWizard::chkGiftServices_Click() {
  const bool on = chkGiftServices->isChecked();
  for (QCheckBox* box : {chkGiftWrap, chkExpressShip, chkShipToRecipient}) {
    box->setEnabled(on);
    // The three options depend on gift services, so they are cleared as well as disabled;
    // otherwise a disabled box could still carry a tick into the save.
    if (!on) box->setChecked(false);
  }
}

void frmWizard::chkUseStorefront_Click() {
  if (chkUseStorefront->isChecked()) {
    // The row count tells whether the entry is there: 2 rows without it, 3 with it. This keeps a
    // repeated call from inserting it twice. The list must hold its two basic rows before this
    // handler runs, since with any other count nothing is inserted.
    if (SSDBListingType->Rows() == 2) SSDBListingType->InsertItem(1, QStringLiteral("7\tStore Item"));
    return;
  }
  if (SSDBListingType->Rows() == 3) SSDBListingType->RemoveItem(1);
  // The combo may still show the name of the entry just removed; the first row then takes its
  // place, so no type is shown that the list lacks.
  if (SSDBListingType->text() == u"Store Item") SSDBListingType->setCurrentRow(0);
}

// ---- mail and proxy -------------------------------------------------------------------

void frmWizard::optMAPI_Click() { fraSMTP->setVisible(!optMAPI->isChecked()); }

// Switching between the two mail choices runs both handlers, in either order. Each sets the frame
// from its own button, and with one of the two chosen they agree.
void frmWizard::optSMTP_Click() { fraSMTP->setVisible(optSMTP->isChecked()); }

void frmWizard::chkAuthentication_Click() {
  showAll({lblAuthUserName, txtAuthUserName, lblAuthPassword, txtAuthPassword}, chkAuthentication->isChecked());
}

void frmWizard::chkProxy_Click() {
  const bool on = chkProxy->isChecked();
  showAll({lblProxyServer, txtProxyServer, lblProxyPort, txtProxyPort, lblProxyUserName, txtProxyUserName,
           lblProxyPassword, txtProxyPassword},
          on);
  // The desktop is asked for its proxy only when the box is ticked. A missing or blank answer
  // counts as none given.
  const std::optional<QString> server = on ? WizardSystemProxy().ProxyServer() : std::nullopt;
  const bool given = server && !TrimBlanks(*server).isEmpty();
  // Where the desktop has proxy settings, the downloads follow them, whatever the boxes hold.
  const bool direct = on && !given && WizardSystemProxy().ProxyEnable() == 0;
  const QString typed = QStringLiteral("the server and port above are used only where your desktop has no proxy settings.");
  // There are three outcomes: the desktop gives a server, its settings say direct, or neither is
  // known. In the last case the text is empty and the label is hidden, and the server and port
  // boxes stand as they are.
  lblProxyTaken->setText(given    ? QStringLiteral("Downloads take the proxy your desktop gives, %1; ").arg(*server) + typed
                         : direct ? QStringLiteral("Your desktop's proxy settings send downloads directly; ") + typed
                                  : QString());
  lblProxyTaken->setVisible(given || direct);
  if (!given) return;
  // A server given by the desktop replaces what the two boxes hold. An answer that cannot be split
  // into server and port leaves them alone, and the user name and password are not touched in
  // either case.
  if (const auto parts = SplitProxyServer(*server)) {
    txtProxyServer->setText(parts->first);
    txtProxyPort->setText(parts->second);
  }
}

// ---- shipping -------------------------------------------------------------------------

void frmWizard::chkPayCondition_Click() {
  const bool on = chkPayCondition->isChecked();
  showAll({optFlatRate, optProvideNow, cboInsOpt}, on);
  // With the condition on, exactly one of the two frames shows. The actual-rate frame is the one
  // shown whenever flat rate is not chosen, so it also appears when neither button is.
  fraFlatRate->setVisible(on && optFlatRate->isChecked());
  fraActualRate->setVisible(on && !optFlatRate->isChecked());
}

void frmWizard::optFlatRate_Click() {
  // isHidden tells whether the button itself was hidden, as chkPayCondition_Click does; isVisible
  // would also be false while another step is on screen. So a rate can be set while its step is
  // being filled, and its frame stays hidden when the pay condition is off.
  if (!optFlatRate->isHidden()) fraFlatRate->setVisible(true);
  fraActualRate->setVisible(false);
}

void frmWizard::optProvideNow_Click() {
  if (!optProvideNow->isHidden()) fraActualRate->setVisible(true);
  fraFlatRate->setVisible(false);
}

void frmWizard::cmbDefShippingCo_LostFocus() {
  // Blanks go first, so that they do not use up the 20 characters: two blanks followed by 22
  // letters give the first 20 letters, not 18.
  cmbDefShippingCo->setCurrentText(TrimBlanks(cmbDefShippingCo->currentText()).left(20));
}

// The carriers on offer depend on the package size, so their list is emptied and filled again from
// the mask for the new size. The weight rules are not run here; they read the size when a carrier
// is picked or a weight box is left.
void frmWizard::SSDBComboPackageSize_CloseUp() {
  SSDBComboShippingOpt->RemoveAll();
  FillCarrierList(PackageCarrierMask(PackageSizeCode(SSDBComboPackageSize->text())), *SSDBComboShippingOpt);
  // The carrier shown may not be offered for the new size. The combo then shows the current row of
  // the new list, so that its text matches an entry.
  if (!SSDBComboShippingOpt->IsItemInList())
    SSDBComboShippingOpt->setCurrentRow(SSDBComboShippingOpt->currentRow());
}

// Both boxes are set before the messages appear, so the seller reads them beside the resulting
// weights. The focus goes last: asked for while a box is still losing it, it would be overtaken by
// the move under way. An outcome naming no field leaves the focus where it is.
void frmWizard::showWeightOutcome(const WeightOutcome& outcome) {
  txtWeightLbs->setText(outcome.pounds);
  txtWeightOz->setText(outcome.ounces);
  for (const WeightMessage& message : outcome.messages) MsgBox(message.text, vbOKOnly, message.title, this);
  QWidget* target = outcome.focus == WeightFocus::Pounds    ? static_cast<QWidget*>(txtWeightLbs)
                    : outcome.focus == WeightFocus::Ounces  ? static_cast<QWidget*>(txtWeightOz)
                    : outcome.focus == WeightFocus::Carrier ? static_cast<QWidget*>(SSDBComboShippingOpt)
                                                            : nullptr;
  // After the focus has settled where the seller moved it.
  if (target) QTimer::singleShot(0, target, [target] { target->setFocus(); });
}

// Picking a carrier and leaving either weight box have a rule function each, but all three pass
// the same four values, read from the fields at that moment, and apply the result through
// showWeightOutcome.
void frmWizard::SSDBComboShippingOpt_CloseUp() {
  showWeightOutcome(CarrierPickWeightRules(ReturnIndexForShippingOpt(SSDBComboShippingOpt->text()),
                                           PackageSizeCode(SSDBComboPackageSize->text()), txtWeightLbs->text(),
                                           txtWeightOz->text()));
}

void frmWizard::refuseUnreadWeight(QLineEdit* box) {
  // An empty box passes: the weight rules make it 0.
  if (RefuseUnreadBox({numberBox(box)}, vbOKOnly, this)) box->setText(enteredText_);
}

void frmWizard::txtWeightLbs_LostFocus() {
  // This must come before the rules, as they read the box again: they are then given the restored
  // text and not the one just refused.
  refuseUnreadWeight(txtWeightLbs);
  showWeightOutcome(PoundsWeightRules(ReturnIndexForShippingOpt(SSDBComboShippingOpt->text()),
                                      PackageSizeCode(SSDBComboPackageSize->text()), txtWeightLbs->text(),
                                      txtWeightOz->text()));
}

void frmWizard::txtWeightOz_LostFocus() {
  refuseUnreadWeight(txtWeightOz);
  showWeightOutcome(OuncesWeightRules(ReturnIndexForShippingOpt(SSDBComboShippingOpt->text()),
                                      PackageSizeCode(SSDBComboPackageSize->text()), txtWeightLbs->text(),
                                      txtWeightOz->text()));
}

// ---- location lists -------------------------------------------------------------------

void frmWizard::BindDataLists() {
  // The listing lengths need no database and are filled first, so step 14 has them even when
  // opening it fails.
  comboLength->clear();
  comboLength->addItems({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7"),
                         QStringLiteral("10")});
  Database* db = Wizard().ProDatabase.get();
  try {
    if (!db) {
      // The wizard keeps this database open in listDatabase_, because the regions are loaded again
      // whenever another site is chosen. The larger edition uses the database it already has, and
      // listDatabase_ stays null.
      listDatabase_ = Database::open(Wizard().WizardDatabasePath);
      db = listDatabase_.get();
    }
    sites_.load(*db, QStringLiteral("SELECT SiteID, SiteName FROM Sites ORDER BY rowid"), {}, *ssdbcomboSites);
    countries_.load(*db, QStringLiteral("SELECT CountryID, CountryName, CountryCode FROM Countries ORDER BY rowid"), {},
                    *SSDBComboCountries);
    states_.load(*db, QStringLiteral("SELECT State FROM States ORDER BY rowid"), {}, *dbcomboStates);
    if (Wizard().ProEdition) {
      loadRegions(users(QStringLiteral("SiteID")));
    } else {
      // All regions are loaded here without regard to the site; showLocationLists narrows them to
      // the stored site through loadRegions.
      regions_.load(*db, QStringLiteral("SELECT RegionID, RegionName FROM Regions ORDER BY RegionName"), {}, *SSDBComboRegions);
      // The price boxes show the sign of the seller's currency.
      UseCurrency(ReadWizardSetting(kSystemData, QStringLiteral("CurrencyID"), QStringLiteral("1")), db);
    }
  } catch (const DbError& error) {
    // The lists stay empty; the other steps work.  Showing step 2 says why.
    databaseError_ = WizardError{error.number(), error.message()};
    // With the database dropped, a later loadRegions in the base edition finds none and returns at
    // once instead of querying one that failed.
    listDatabase_.reset();
  }
}

void frmWizard::loadRegions(const QVariant& siteId) {
  Database* db = Wizard().ProDatabase ? Wizard().ProDatabase.get() : listDatabase_.get();
  // Without a database the list keeps what it held; that is no error here, since databaseError_
  // already tells the reason on step 2.
  if (!db) return;
  regions_.load(*db, QStringLiteral("SELECT RegionID, RegionName FROM Regions WHERE SiteID = ? ORDER BY RegionName"),
                {siteId}, *SSDBComboRegions);
}

namespace {

// A stored number as the find criteria take it; a text that is no number cannot be one.
QVariant storedNumber(const QString& text) {
  const std::optional<double> value = ReadStoredNumber(text).value;
  // Throwing instead of giving 0 matters because 0 is a real RegionID: an unreadable text would
  // otherwise choose the entry for listing without a region.
  if (!value) throw TypeMismatch();
  return *value;
}

// Moves a list and its combo to the row found; a stored value that matches no row fails
// like reading a field of no row.
void showFound(ReferenceList& list, TwoColumnCombo& combo, const QString& field, const QVariant& value) {
  if (!list.find(field, value)) throw DbError(DbErrorKind::NoCurrentRecord, QStringLiteral("No current record."));
  // The list's row number is used for the combo as it is, which holds because both were filled by
  // the same load. Reordering or filtering only one of them would show the wrong entry.
  combo.setCurrentRow(list.current());
}

}  // namespace

void frmWizard::showLocationLists() {
  if (databaseError_) {
    reportFillError(*databaseError_);
    return;
  }
  if (Wizard().ProEdition) {
    // Each field is filled in a call of its own, so a country that is not found is reported and
    // the site and region are still shown.
    fillField([&] {
      showFound(countries_, *SSDBComboCountries, QStringLiteral("CountryID"), users(QStringLiteral("CountryID")).toDouble());
    });
    fillField([&] {
      showFound(sites_, *ssdbcomboSites, QStringLiteral("SiteID"), users(QStringLiteral("IntSite")).toDouble());
    });
    fillField([&] {
      // Loading and searching share one call: if the load throws, the search is skipped too, and
      // no region is picked from the list of another site.
      loadRegions(users(QStringLiteral("IntSite")));
      showFound(regions_, *SSDBComboRegions, QStringLiteral("RegionID"),
                storedNumber(ReadWizardSetting(kSystemData, QStringLiteral("Region"), QStringLiteral("0"))));
    });
    return;
  }
  // The text is turned into a number inside each call and not here, so a site that is no number is
  // reported by the filling and does not stop the country from being shown.
  const QString siteId = ReadWizardSetting(kSystemData, QStringLiteral("SiteID"), QStringLiteral("0"));
  fillField([&] { showFound(sites_, *ssdbcomboSites, QStringLiteral("SiteID"), storedNumber(siteId)); });
  fillField([&] {
    loadRegions(storedNumber(siteId));
    showFound(regions_, *SSDBComboRegions, QStringLiteral("RegionID"),
              storedNumber(ReadWizardSetting(kSystemData, QStringLiteral("Region"), QStringLiteral("0"))));
  });
  fillField([&] {
    showFound(countries_, *SSDBComboCountries, QStringLiteral("CountryCode"),
              ReadWizardSetting(kSystemData, QStringLiteral("CountryCode"), QStringLiteral("US")));
  });
}

// Shows and stores the region with RegionID 0 of a site (its entry for listing without a
// region); a site without one leaves the region as it was.
void frmWizard::showRegionZero(const QVariant& siteId) {
  passOver([&] { loadRegions(siteId); });
  passOver([&] {
    // Returning here leaves the combo and both settings untouched. When the entry exists, the ID
    // and the name are taken from the same row, so the two settings agree.
    if (!regions_.find(QStringLiteral("RegionID"), 0)) return;
    SSDBComboRegions->setCurrentRow(regions_.current());
    SaveWizardSetting(kSystemData, QStringLiteral("Region"), regions_.value(QStringLiteral("RegionID")).toString());
    SaveWizardSetting(kOptions, QStringLiteral("Region"), regions_.value(QStringLiteral("RegionName")).toString());
  });
}

void frmWizard::ssdbcomboSites_CloseUp() {
  // The check has to exist before the first write to hear of it. The guard is declared after it
  // and so runs before the check is destroyed, on each way out of the function, the early returns
  // included.
  const SettingsWriteCheck check;
  const auto told = qScopeGuard([&] { reportUnstoredChoice(check); });
  const QString picked = ssdbcomboSites->cellText(ssdbcomboSites->currentRow(), 0);
  bool found = false;
  // A row whose first column holds no number, or no known SiteID, stores nothing: found stays
  // false and the settings keep the earlier site.
  passOver([&] { found = sites_.find(QStringLiteral("SiteID"), storedNumber(picked)); });
  if (!found) return;
  const QVariant siteId = sites_.value(QStringLiteral("SiteID"));
  if (Wizard().ProEdition) {
    passOver([&] { WriteUsersRow({{QStringLiteral("IntSite"), siteId}}); });
    showRegionZero(siteId);
    return;
  }
  SaveWizardSetting(kSystemData, QStringLiteral("SiteID"), siteId.toString());
  // The site's own currency goes with it, as the settings dialog's choice of a site sets it.
  if (const std::optional<QString> currency = CurrencyForSite(siteId.toInt())) {
    SaveWizardSetting(kSystemData, QStringLiteral("CurrencyID"), *currency);
    // The sign in the price boxes changes at once. A site with no currency of its own skips this
    // block, and the currency in use stays.
    UseCurrency(*currency, listDatabase_.get());
  }
  // The regions of the site as the settings now hold it.
  QVariant stored;
  // The site is read back and not taken from the pick: if the settings refused site 3 and still
  // hold site 1, the regions shown and stored are those of site 1. A stored text that is no number
  // leaves the value invalid, and the regions stay.
  passOver([&] { stored = storedNumber(ReadWizardSetting(kSystemData, QStringLiteral("SiteID"), QStringLiteral("0"))); });
  if (stored.isValid()) showRegionZero(stored);
}

void frmWizard::SSDBComboRegions_CloseUp() {
  const QString picked = SSDBComboRegions->cellText(SSDBComboRegions->currentRow(), 0);
  const SettingsWriteCheck check;
  passOver([&] {
    // This return leaves only the lambda, so the report after it still runs. An unmatched pick
    // stores neither the ID nor the name.
    if (!regions_.find(QStringLiteral("RegionID"), storedNumber(picked))) return;
    SaveWizardSetting(kSystemData, QStringLiteral("Region"), regions_.value(QStringLiteral("RegionID")).toString());
    SaveWizardSetting(kOptions, QStringLiteral("Region"), regions_.value(QStringLiteral("RegionName")).toString());
  });
  reportUnstoredChoice(check);
}

void frmWizard::SSDBComboCountries_CloseUp() {
  const QString picked = SSDBComboCountries->cellText(SSDBComboCountries->currentRow(), 0);
  // Made before the write and asked after it, so a country the settings refused is told right
  // after the pick.
  const SettingsWriteCheck check;
  passOver([&] {
    if (!countries_.find(QStringLiteral("CountryCode"), picked)) return;
    if (Wizard().ProEdition)
      WriteUsersRow({{QStringLiteral("Country"), countries_.value(QStringLiteral("CountryName"))}});
    else
      SaveWizardSetting(kSystemData, QStringLiteral("CountryCode"), countries_.value(QStringLiteral("CountryCode")).toString());
  });
  reportUnstoredChoice(check);
}

// ---- FTP ------------------------------------------------------------------------------

void frmWizard::setFTPHost(const QString& host) { txtRemoteHost->setText(host); }

// The password box belongs to the user id that was there before; clearing it keeps the old
// password from being stored or tested with the new account.
void frmWizard::setFTPUserid(const QString& userId) {
  txtFTPUserid->setText(userId);
  txtFTPPassword->clear();
}

void frmWizard::setFTPRemoteDirectory(const QString& directory) { txtAuctionDir->setText(directory); }

void frmWizard::setFTPPassive(bool passive) { chkPassive->setChecked(passive); }

void frmWizard::DetectWsFtpSettings() {
  const QString path = WizardMachineSetting(QStringLiteral("FTPProfileFile"));
  // No profile file is an ordinary case and passes without a word. A file that exists but cannot
  // be opened or parsed leaves profiles without a value and is told below, while a file with no
  // profiles in it again says nothing.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  QFile file(path);
  std::optional<QList<FtpProfile>> profiles;
  if (file.open(QIODevice::ReadOnly)) profiles = ParseFtpProfiles(QString::fromLocal8Bit(file.readAll()));
  if (!profiles) {
    MsgBox(QStringLiteral("Unable to detect FTP Settings."), vbOKOnly, QString(), this);
    return;
  }
  if (profiles->isEmpty()) return;
  // The dialog gets the wizard itself and hands the chosen profile back through the setFTP
  // methods. exec() returns only when it closes, so the local list of profiles outlives it.
  frmFTP dialog(*this, *profiles);
  dialog.exec();
}

}  // namespace lwb
