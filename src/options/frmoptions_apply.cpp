// The settings dialog's Apply, OK and Cancel.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <algorithm>

#include "core/codetables.h"
#include "core/email.h"
#include "core/forms.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/pagedownload.h"
#include "core/state.h"
#include "core/strings.h"
#include "core/twocolumncombo.h"
#include "options/frmoptions.h"
#include "options/frmoptions_util.h"
#include "options/optionrules.h"
#include "options/optionshost.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// Stores what the seller changed in the settings dialog and brings the running program's shared
// state into line with its boxes. A snapshot of each control's shown state, kept in shown_,
// decides what is written: put() saves a key when one of its controls differs from the snapshot or
// when the key is not stored yet. cmdOK_Click tidies and checks some boxes, then calls
// cmdApply_Click, which refuses unreadable numbers, runs the apply methods inside one batch and
// takes a new snapshot once everything is stored. Passwords go through saveSecret() instead of
// put(). The order of the apply methods matters, because the last one reads back settings that
// earlier ones put.
QString trimmed(const QLineEdit* box) { return box->text().trimmed(); }

// What a control shows of its setting, to tell whether it changed since: a number box's
// text, and the refused stored text it keeps until the seller types into it.
QString shownState(const QWidget* control) {
  if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
    // The null character keeps the two parts apart: an empty box that keeps an empty refused text
    // gives a different state from an empty box that keeps nothing. When typing drops the kept
    // text, the box therefore counts as changed even if the visible text ends up the same.
    const std::optional<QString> kept = KeptNumberSetting(box);
    return kept ? box->text() + u'\0' + *kept : box->text();
  }
  if (const auto* text = qobject_cast<const QPlainTextEdit*>(control)) return text->toPlainText();
  // Row and text both count: two rows with the same text differ by their index, and text typed
  // into a list without choosing a row differs by the text.
  if (const auto* list = qobject_cast<const TwoColumnCombo*>(control))
    return QString::number(list->currentIndex()) + u'\t' + list->text();
  if (const auto* list = qobject_cast<const QComboBox*>(control))
    return QString::number(list->currentIndex()) + u'\t' + list->currentText();
  // Must come before the QAbstractButton test below. A QCheckBox is a QAbstractButton too, and
  // isChecked() would lose the difference between a ticked and a partly ticked box.
  if (const auto* check = qobject_cast<const QCheckBox*>(control)) return QString::number(check->checkState());
  if (const auto* option = qobject_cast<const QAbstractButton*>(control); option && option->isCheckable())
    return option->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  // Labels, frames, plain push buttons and other widgets give an empty state at each call, so they
  // never count as changed.
  return {};
}

}  // namespace

// A box in corrected_ shows what was typed while something else was stored for it. It keeps its
// older snapshot, so the next Apply still sees a change and runs the rule again. For example, a
// handling fee box noted as "5.00" in which 1200 was typed is stored as 0; the snapshot stays
// "5.00", and the 1200 is checked again next time.
void frmOptions::noteShownSettings() {
  for (const QWidget* control : findChildren<QWidget*>())
    if (!corrected_.contains(control)) shown_.insert(control, shownState(control));
  // The exemption lasts for one snapshot; a box that is still wrong is added again by the next
  // Apply.
  corrected_.clear();
}

// True as soon as one of the controls differs from its snapshot. A control without a snapshot
// compares with an empty string, so it counts as changed once it shows anything.
bool frmOptions::changed(const Controls& controls) const {
  return std::any_of(controls.begin(), controls.end(),
                     [this](const QWidget* control) { return shownState(control) != shown_.value(control); });
}

// The second half covers keys that were never stored: the default the dialog shows for such a key
// is written by the first Apply, even if the seller touched nothing. The section matters for that
// lookup only; the change test looks at the controls alone.
bool frmOptions::takes(const QString& key, const Controls& controls, const QString& section) const {
  // No text the settings hold has this line break and bell.
  const QString absent = QStringLiteral("\n\a");
  return changed(controls) || setting(section, key, absent) == absent;
}

// The caller works out the value before this call, whether or not it gets written. List each
// control the value depends on, since a change in one left out would not be stored.
void frmOptions::put(const QString& key, const Controls& controls, const QString& value) {
  if (takes(key, controls)) saveOpt(key, value);
}

void frmOptions::putCheck(const QString& key, const QCheckBox* box) { put(key, {box}, CheckText(box)); }

QList<NumberBox> frmOptions::numberBoxes() const {
  const QString amount = QStringLiteral("Invalid Amount");
  const QString number = QStringLiteral("Invalid Number");
  // Each entry pairs a box with the name used for it in messages, the reader that must accept its
  // text, and a message title. chopped(1) takes the last character off the label text from the
  // resources. A new number box belongs here too, or its text reaches the apply methods unchecked.
  return {{txtMinimumBid, QStringLiteral("Minimum Bid"), ReadTypedAmount, amount},
          {txtReserveBid, QStringLiteral("Reserve Price"), ReadTypedAmount, amount},
          {txtShipCostDef, QStringLiteral("Shipping Cost"), ReadTypedAmount, amount},
          {txtAddlShipCostDef, QStringLiteral("Add'l Ship"), ReadTypedAmount, amount},
          {txtInsCostDef, QStringLiteral("Insurance Cost"), ReadTypedAmount, amount},
          {txtPackHandlingFee, QStringLiteral("Packaging and handling fee"), ReadTypedAmount, amount},
          {txtSalesTaxPerc, LoadResString(665).chopped(1), ReadTypedPercent, number},
          {txtWeightLbs, QStringLiteral("Package weight (lbs.)"), ReadTypedWholeNumber, number},
          {txtWeightOz, QStringLiteral("Package weight (oz.)"), ReadTypedWholeNumber, number},
          {txtTallyhitDays, QStringLiteral("Counter list days"), ReadTypedWholeNumber, number},
          {txtCategoryNum, QStringLiteral("Category Num"), ReadTypedWholeNumber, number},
          {txtStoreCat, LoadResString(1283).chopped(1), ReadTypedWholeNumber, number}};
}

bool frmOptions::numbersReadable() {
  // A box the seller left as it was keeps its stored number, whatever its reader says of
  // the text it shows (a percentage of more decimals than the reader takes).
  QList<NumberBox> changedBoxes = numberBoxes();
  changedBoxes.removeIf([this](const NumberBox& b) { return !changed({b.box}); });
  // Gives back the refused box, or null when each changed box could be read.
  QLineEdit* box = RefuseUnreadBox(changedBoxes, vbExclamation, this);
  if (!box) return true;
  // The page is turned first, so that the box is visible when it gets the focus. isAncestorOf()
  // finds the box even when it sits inside frames on the page.
  for (int page = 0; page < SSTab1->count(); ++page)
    if (SSTab1->widget(page)->isAncestorOf(box)) SSTab1->setCurrentIndex(page);
  box->setFocus();
  return false;
}

// A step that throws a standard exception ends there: what it did before stays done, its remaining
// statements are skipped, and the next step runs as usual. Statements that depend on each other
// therefore belong in one step. The step runs before this method returns, which is what lets
// callers capture locals and loop variables by reference.
void frmOptions::applyStep(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

// Returns true only when the settings file and the passwords were both stored; cmdOK_Click closes
// the dialog on that answer alone.
bool frmOptions::cmdApply_Click() {
  // Comes before the batch is opened, so one unreadable number means that no setting is written.
  if (!numbersReadable()) return false;
  // Created before the batch, so that it is in place for the writes; its refusals become the text
  // of the message below.
  const SettingsWriteCheck check;
  SettingsBatch batch;   // one write of the settings file for all the keys
  applyPayments();
  applyMailPages();
  applyImageHostingPages();
  applyGeneralPages();
  applyInputDefaults();
  applyShippingDefaults();
  applyShippingTerms();
  applyListingFormat();
  applyWebPages();
  // Stays last: it reads FlatRate and UseIPIX, which applyShippingDefaults and
  // applyImageHostingPages may just have put.
  applyLastSettings();
  const QString then =
      QStringLiteral("They are still in their boxes: press OK or Apply to try again, or Cancel to leave them.");
  // Nothing of the batch is written when its file is not: the dialog stays with what was
  // typed, and the main window goes on with what is stored.
  if (!batch.finish()) {
    MsgBox(QStringLiteral("The settings were not stored:\r\n\r\n") + check.refusals().join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\n\r\n") + then,
           vbExclamation, QStringLiteral("Settings not stored"), this);
    // Leaves before noteShownSettings(), so the old snapshots stand and the seller's edits still
    // count as changes when Apply is pressed again.
    return false;
  }
  applyStep([this] { readSettingsAgain(); });
  // By now the settings file is written and only a password may be missing. Returning here skips
  // forgetEdits() and the new snapshot, so the next Apply can try again.
  if (!secrets_.reportUnstored(then, this)) return false;
  forgetEdits();
  noteShownSettings();
  return true;
}

void frmOptions::applyPayments() {
  applyStep([&] { put("DefaultCharity", {cboCharity}, cboCharity->currentText()); });
  applyStep([&] {
    if (!takes("TallyhitDays", {txtTallyhitDays})) return;
    // A refused stored text that the box still keeps is written back as it is, without going
    // through the number conversion below.
    if (const std::optional<QString> kept = KeptNumberSetting(txtTallyhitDays)) {
      saveOpt(QStringLiteral("TallyhitDays"), *kept);
      return;
    }
    const QString days = StoredWholeNumberText(txtTallyhitDays->text());
    // What is stored is the text of a 16-bit whole number, not the characters typed.
    saveOpt(QStringLiteral("TallyhitDays"), QString::number(ToInt16(days, QStringLiteral("Options/TallyhitDays"))));
  });
  applyStep([&] { put("TallyhitEmail", {txtTallyhitEmail}, trimmed(txtTallyhitEmail)); });
  applyStep([&] { saveSecret(txtTallyhitPass, trimmed(txtTallyhitPass)); });
  // Keys count from 1 and the array from 0, so "PaymentOpt 5" comes from chkPayment[4]. Number 4
  // is passed over: its key is not written here.
  for (int n = 1; n <= 13; ++n)
    if (n != 4) applyStep([&] { putCheck(QStringLiteral("PaymentOpt %1").arg(n), chkPayment[size_t(n - 1)]); });
  applyStep([&] { putCheck("FundraAccepted", chkFundraAccepted); });
  applyStep([&] { put("FundraEmail", {txtFundraEmail}, txtFundraEmail->text()); });
  applyStep([&] { put("PaymarqReturnMessage", {txtReturnMessage}, txtReturnMessage->toPlainText()); });
  applyStep([&] { put("SalesTaxState", {dbcomboStates}, dbcomboStates->currentText()); });
  applyStep([&] {
    // put() writes this for a changed box, whose text numbersReadable() has already accepted, or
    // for a key not stored yet.
    put("SalesTaxPercent", {txtSalesTaxPerc}, StoredNumberSetting(txtSalesTaxPerc, SettingNumber::Percent));
  });
  applyStep([&] { putCheck("IncludeShipHand", chkIncludeShipHand); });
  applyStep([&] { put("PaymentAddress", {txtPaymentAddress}, txtPaymentAddress->toPlainText()); });
}

void frmOptions::applyMailPages() {
  SharedState& s = State();
  applyStep([&] {
    // With authentication off, the stored user name and password stay as they are. cmdOK_Click may
    // have cleared the tick just before.
    if (chkAuthentication->checkState() != Qt::Checked) return;
    put("AuthUserName", {txtAuthUserName}, txtAuthUserName->text());
    saveSecret(txtAuthPassword, txtAuthPassword->text());
  });
  applyStep([&] { putCheck("UseAuthentication", chkAuthentication); });
  // The running program takes what the boxes show; the settings, what the seller changed.
  applyStep([&] {
    put("RemoteSMTPHost", {txtRemoteSMTPHost}, trimmed(txtRemoteSMTPHost));
    // Set even when put() writes nothing. cmdTestMail_Click applies the settings and then takes
    // the host and port from this shared state.
    s.SmtpHost = trimmed(txtRemoteSMTPHost);
  });
  applyStep([&] {
    put("RemoteSMTPPort", {txtRemoteSMTPPort}, txtRemoteSMTPPort->text());
    s.SmtpPort = txtRemoteSMTPPort->text();
  });
  applyStep([&] {
    // Written as -1 or 0, not through BoolText() as UseIPIX and FlatRate are. Both buttons are
    // listed, though the value follows optMAPI alone.
    put("UseMAPI", {optMAPI, optSMTP}, optMAPI->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
  });

  // The note texts, with the shared copy each one keeps in the running program.
  const std::tuple<QLineEdit*, const char*, QString*> texts[] = {
      {txtFromAddress, "FromAddress", nullptr}, {txtReplyTo, "SendFrom", nullptr},
      {txtCC, "DefaultCC", &s.NoteCcAddress},   {txtPayMsg, "PayMsg", &s.NotePayText},
      {txtSendAddress[0], "SendAddress0", &s.NoteAddressLine0}, {txtSendAddress[1], "SendAddress1", &s.NoteAddressLine1},
      {txtSendAddress[2], "SendAddress2", &s.NoteAddressLine2}, {txtSendAddress[3], "SendAddress3", &s.NoteAddressLine3},
      {txtRecdMsg, "RecdMsg", nullptr},         {txtClosing, "Closing", &s.NoteClosing},
      {txtSignature, "Signature", &s.NoteSignature},
  };
  // The addresses are stored without the blanks around them.
  const QList<const QLineEdit*> addresses{txtFromAddress, txtReplyTo, txtCC};
  // The captures name box, key and shared again because a structured binding cannot be captured by
  // a plain [&] in C++17. The loops over pairs and tuples further down do the same.
  for (const auto& [box, key, shared] : texts)
    applyStep([&, &box = box, &key = key, &shared = shared] {
      // Only the three addresses lose their outer blanks; in the other texts, such as the closing,
      // the blanks are kept as typed.
      const QString text = addresses.contains(box) ? trimmed(box) : box->text();
      put(key, {box}, text);
      // Entries with a null pointer have no shared copy to renew here.
      if (shared) *shared = text;
    });
}

void frmOptions::applyImageHostingPages() {
  SharedState& s = State();
  const std::tuple<QLineEdit*, const char*, QString*> texts[] = {
      {txtFTPUserid, "FTPUserid", &s.FtpUserId},
      {txtImageLoc, "ImageLoc", &s.ImageBaseUrl},
      {txtRemoteHost, "RemoteHost", &s.FtpHost},
  };
  for (const auto& [box, key, shared] : texts)
    applyStep([&, &box = box, &key = key, &shared = shared] {
      // Unlike the mail texts, each entry here has a shared copy, so the pointer is used without a
      // test. A new entry needs one too.
      put(key, {box}, trimmed(box));
      *shared = trimmed(box);
    });
  applyStep([&] {
    saveSecret(txtFTPPassword, trimmed(txtFTPPassword));
    // A box whose password could not be read does not show the real password; copying it would
    // replace the one the running program has with that text.
    if (!secrets_.unread(txtFTPPassword)) s.FtpPassword = trimmed(txtFTPPassword);
  });
  applyStep([&] {
    put("RemotePort", {txtRemotePort}, txtRemotePort->text());
    s.FtpPort = txtRemotePort->text();
  });
  applyStep([&] {
    // The value is not the number of the chosen button: the first picture is stored as 1, and
    // otherwise 0 is stored.
    put("TBarImageIndex", {optTBPicture[0], optTBPicture[1]},
        optTBPicture[0]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  });
  applyStep([&] {
    put("AuctionDir", {txtAuctionDir}, trimmed(txtAuctionDir));
    s.FtpImageDir = txtAuctionDir->text();
  });
  applyStep([&] {
    // One choice feeds two keys with opposite values: with optUploadRelative chosen,
    // UploadRelative gets the true text and UploadAbsolute the false one. Both puts list the same
    // two buttons, so a change of the choice rewrites both keys together.
    const Controls choice{optUploadRelative, optUploadAbsolute};
    put("UploadRelative", choice, BoolText(optUploadRelative->isChecked()));
    put("UploadAbsolute", choice, BoolText(!optUploadRelative->isChecked()));
    s.FtpRelativeDir = optUploadRelative->isChecked();
  });
  applyStep([&] { putCheck("Passive", chkPassive); });
  applyStep([&] { put("PICImageURL", {txtPICImageURL}, txtPICImageURL->text()); });
  applyStep([&] { put("UseIPIX", {optUseIPIX, optUseOwnFTP}, BoolText(optUseIPIX->isChecked())); });
}

void frmOptions::applyGeneralPages() {
  SharedState& s = State();
  applyStep([&] {
    put("UserEmail", {txtUserEmail}, trimmed(txtUserEmail));
    s.ApiUserId = trimmed(txtUserEmail);
  });
  applyStep([&] {
    saveSecret(txtKivoPassword, trimmed(txtKivoPassword));
    if (!secrets_.unread(txtKivoPassword)) s.ApiPassword = trimmed(txtKivoPassword);
  });
  applyStep([&] { put("Location", {txtLocation}, txtLocation->text()); });
  applyStep([&] { put("Feedback", {txtFeedback}, txtFeedback->toPlainText().trimmed()); });
  // Goes through BoolText(), whereas the boxes in the table below go through CheckText().
  applyStep([&] { put("PreviewFeedback", {chkPreviewFeedback}, BoolText(chkPreviewFeedback->isChecked())); });
  const std::pair<const char*, QCheckBox*> boxes[] = {
      {"RemindUpgrade", chkRemindUpgrade},         {"RemindSlideshow", chkRemindSlideshow},
      {"RemindUpload", chkRemindUpload},           {"RemindDutchAuction", chkRemindDutchAuction},
      {"RemindScheduleFees", chkRemindScheduleFee}, {"BackupDatabase", chkBackupDatabase},
      {"CompletedOnly", chkRefreshCompleted},      {"DisableFeePreview", chkFeePreview},
      {"DisplayIpixInline", chkIpixInline},        {"GetFeedbackReminder", chkFeedbackReminder},
      {"UseProxy", chkProxy},                      {"UseQFTemplates", chkUseQFTemplates},
  };
  for (const auto& [key, box] : boxes) applyStep([&, &key = key, &box = box] { putCheck(key, box); });
  applyStep([&] { put(QLatin1String(kProxyUserKey), {txtProxyUserName}, trimmed(txtProxyUserName)); });
  // Handed over as typed, blanks included, while the proxy user name above is trimmed.
  applyStep([&] { saveSecret(txtProxyPassword, txtProxyPassword->text()); });
  // Keys count from 1: txtLinkName[0] is stored as "LinkName 1". The length of txtLinkName also
  // bounds txtLinkURL, so the second array must be at least as long.
  for (int i = 0; i < int(txtLinkName.size()); ++i) {
    const QString n = QString::number(i + 1);
    applyStep([&] { put(QStringLiteral("LinkName ") + n, {txtLinkName[size_t(i)]}, txtLinkName[size_t(i)]->text()); });
    applyStep([&] { put(QStringLiteral("LinkURL ") + n, {txtLinkURL[size_t(i)]}, txtLinkURL[size_t(i)]->text()); });
  }
}

void frmOptions::applyInputDefaults() {
  const std::pair<const char*, QLineEdit*> texts[] = {{"SubTitle", txtSubtitle}, {"DefGroup", txtGroup}};
  for (const auto& [key, box] : texts)
    applyStep([&, &key = key, &box = box] { put(key, {box}, box->text()); });
  applyStep([&] {
    put("DefCategory", {txtCategoryNum}, StoredNumberSetting(txtCategoryNum, SettingNumber::WholeNumber));
  });
  // Amounts are stored in one form whatever the locale.
  applyStep([&] {
    put("DefaultMinimumBid", {txtMinimumBid}, StoredNumberSetting(txtMinimumBid, SettingNumber::Amount));
  });
  applyStep([&] {
    put("DefaultReserveBid", {txtReserveBid}, StoredNumberSetting(txtReserveBid, SettingNumber::Amount));
  });
  // These three lists store the text they show, not the row number, so the stored default does not
  // depend on the order of the rows.
  applyStep([&] { put("DefaultAuctionLength", {cmbAuctionLength}, cmbAuctionLength->currentText()); });
  applyStep([&] { put("DefaultImageLocation", {cmbImageLocation}, cmbImageLocation->currentText()); });
  applyStep([&] { put("DefaultCounter", {cboCounterStyles}, cboCounterStyles->currentText()); });
  const std::pair<const char*, QCheckBox*> boxes[] = {
      {"DefBold", chkBold},       {"DefHighlight", chkHighlight},     {"DefFeatured", chkFeatured},
      {"DefCatFeatured", chkCatFeatured}, {"DefPrivate", chkPrivate}, {"DefGallery", chkGallery},
      {"DefGalleryFeatured", chkGalleryFeatured}, {"DefGiftServices", chkGiftServices},
      {"DefGiftWrap", chkGiftWrap}, {"DefExpressShip", chkExpressShip}, {"DefShipToRecipient", chkShipToRecipient},
  };
  for (const auto& [key, box] : boxes) applyStep([&, &key = key, &box = box] { putCheck(key, box); });
}

void frmOptions::applyShippingDefaults() {
  const auto message = [this](const ShippingMessage& m) { MsgBox(m.text, vbOKOnly, m.title, this); };
  applyStep([&] { putCheck("ShippingDiscount", chkShippingDiscount); });
  applyStep([&] { putCheck("WillNotShipOption", chkWillNotShip); });
  applyStep([&] { put("FlatRate", {optFlatRate, optProvideNow}, BoolText(optFlatRate->isChecked())); });
  // Worked out once and shared by the weight check and the two keys stored below, so that all of
  // them go by the same service and size.
  const int service = ShippingServiceCode(SSDBComboShippingOpt->text());
  const int size = PackageSizeCode(SSDBComboPackageSize->text());
  applyStep([&] {
    // The weights' rules run on the seller's change of a weight, the service or the size;
    // a weight is stored when its box changed, or when a rule changed it.
    const Controls shipping{txtWeightLbs, txtWeightOz, SSDBComboShippingOpt, SSDBComboPackageSize};
    // Both weights are checked together, since a new service or size can make an untouched weight
    // wrong. The step goes on when one of the four controls changed or one of the two keys is
    // missing.
    if (!takes("WeightLbs", shipping) && !takes("WeightOz", shipping)) return;
    const WeightApply weight = CheckWeightsForApply(txtWeightLbs->text(), txtWeightOz->text(), service, size);
    // Each message follows the store of the value it corrects.
    const auto store = [&](const char* key, QLineEdit* box, const QString& value) {
      // Compares the rule's result with what the box would store by itself, where a text that
      // ShippingNumber() does not take counts as "0". If a box holds 80 and the rule gives back
      // "70", the weight is corrected; if it gives back "80", it is not.
      const bool corrected = value != (ShippingNumber(box->text()) ? StoredWholeNumberText(box->text()) : QStringLiteral("0"));
      // The box goes on showing what was typed, so it must keep its old snapshot; see
      // noteShownSettings().
      if (corrected) corrected_ << box;
      // A corrected weight is saved even if its own box is unchanged, for instance when only the
      // service changed. A refused stored text that the box still keeps goes before the rule's
      // value.
      if (corrected || takes(key, {box})) saveOpt(QString::fromLatin1(key), KeptNumberSetting(box).value_or(value));
    };
    store("WeightLbs", txtWeightLbs, weight.lbs);
    store("WeightOz", txtWeightOz, weight.oz);
    for (const ShippingMessage& m : weight.messages) message(m);
  });
  // This key and ShippingMethod hold the numeric codes, not the texts shown in the lists.
  applyStep([&] { put("PackageSize", {SSDBComboPackageSize}, QString::number(size)); });
  applyStep([&] { putCheck("OddShaped", chkOddShaped); });
  applyStep([&] { put("ShippingMethod", {SSDBComboShippingOpt}, QString::number(service)); });
  applyStep([&] {
    put("OriginZipCode", {txtOrigZipCode}, txtOrigZipCode->text());
    // The editor gets the zip code only when it was the one that opened this request. strCaller is
    // cleared first, so a later Apply does not send the code again.
    if (strCaller == u"ZipEdit") {
      strCaller.clear();
      GetOptionsHost().SetEditorZipCode(txtOrigZipCode->text());
    }
  });
  applyStep([&] {
    if (!takes("HandlingFee", {txtPackHandlingFee})) return;
    const std::optional<double> fee = ReadTypedAmount(txtPackHandlingFee->text()).value;
    // 999.99 itself is accepted; 1000 brings up the message and is stored as "0".
    const bool tooHigh = fee && *fee > 999.99;
    if (tooHigh) {
      message(shipping::kFeeApply);
      corrected_ << txtPackHandlingFee;
    }
    const QString typed = fee && !tooHigh ? PlainMoneyText(*fee) : QStringLiteral("0");
    // A box without a readable amount is stored as "0" as well, unless it still keeps a refused
    // stored text, which is then written back unchanged.
    saveOpt(QStringLiteral("HandlingFee"), KeptNumberSetting(txtPackHandlingFee).value_or(typed));
  });
}

void frmOptions::applyShippingTerms() {
  applyStep([&] {
    // The regions are listed along with the four options, because ticking or clearing a region can
    // change the destination while the option stays the same.
    Controls controls{optInternationally, optHomeCountry, optWillNotShip, optHomeAndOthers};
    for (const QCheckBox* region : chkOtherCountries) controls << region;
    // Stays empty when none of the four options is chosen.
    QString destination;
    if (optInternationally->isChecked()) destination = QStringLiteral("Internationally");
    else if (optHomeCountry->isChecked()) destination = QStringLiteral("HomeCountryOnly");
    else if (optWillNotShip->isChecked()) destination = QStringLiteral("WillNotShip");
    else if (optHomeAndOthers->isChecked()) {
      // "Home and others" without a ticked region means the home country only, and is stored that
      // way; one ticked region is enough for HomeCountryPlus.
      const bool anyRegion = std::any_of(chkOtherCountries.cbegin(), chkOtherCountries.cend(),
                                         [](const QCheckBox* box) { return box->checkState() == Qt::Checked; });
      destination = anyRegion ? QStringLiteral("HomeCountryPlus") : QStringLiteral("HomeCountryOnly");
    }
    put("ShippingDestination", controls, destination);
  });
  // The ticks are stored whichever destination is chosen. These keys count from 0, unlike the link
  // names and payment options.
  for (int i = 0; i < int(chkOtherCountries.size()); ++i)
    applyStep([&] { putCheck(QStringLiteral("OtherCountry%1").arg(i), chkOtherCountries[size_t(i)]); });
}

void frmOptions::applyListingFormat() {
  applyStep([&] { putCheck("UseStorefront", chkUseStorefront); });
  applyStep([&] {
    const int row = SSDBListingType->currentIndex();
    // Stores the first column of the chosen row, and an empty text when no row is chosen, where
    // currentIndex() is negative.
    put("ListingTypeDefault", {SSDBListingType}, row >= 0 ? SSDBListingType->cellText(row, 0) : QString());
  });
  applyStep([&] {
    put("StoreCategory", {txtStoreCat}, StoredNumberSetting(txtStoreCat, SettingNumber::WholeNumber));
  });
}

// Writes the settings only; the running program's copies of these addresses are renewed in
// applyLastSettings().
void frmOptions::applyWebPages() {
  const std::pair<const char*, QLineEdit*> pages[] = {
      {"HomePage", txtHomePage},           {"KivoStartPage", txtKivoStartPage},
      {"KivoLeaveFeedback", txtKivoLeaveFeedback}, {"KivoViewFeedback", txtKivoViewFeedback},
      {"KivoSellerReport", txtKivoSellerReport},   {"KivoListing", txtKivoListing},
  };
  for (const auto& [key, box] : pages)
    applyStep([&, &key = key, &box = box] { put(key, {box}, trimmed(box)); });
}

void frmOptions::applyLastSettings() {
  SharedState& s = State();
  // Each call is a step of its own, so a failure with one amount does not hold up the next.
  const auto amount = [this](const char* key, const QLineEdit* box) {
    applyStep([&] { put(key, {box}, StoredNumberSetting(box, SettingNumber::Amount)); });
  };
  amount("DefShipCost", txtShipCostDef);
  amount("DefInsCost", txtInsCostDef);
  applyStep([&] { putCheck("ShippingOpt 1", chkShipping[0]); });
  amount("DefAddlShipCost", txtAddlShipCostDef);
  applyStep([&] { putCheck("PayCondition", chkPayCondition); });
  applyStep([&] { putCheck("ImmediatePay", chkImmediatePay); });
  applyStep([&] {
    // From the list of the way of shipping stored (just now, when it changed).
    const bool flatRate = SettingToBool(opt(QStringLiteral("FlatRate"), QStringLiteral("False")), false);
    // Both lists serve the one InsuranceOption key; the list that does not belong to the stored
    // way of shipping is ignored here.
    const QComboBox* insurance = flatRate ? cboInsOpt : cboShippingIns;
    put("InsuranceOption", {insurance}, insurance->currentText());
  });
  applyStep([&] {
    // Follows the stored setting rather than the buttons; a missing UseIPIX counts as true.
    GetOptionsHost().ShowPictureSlotLabels(
        SettingToBool(opt(QStringLiteral("UseIPIX"), QStringLiteral("True")), true));
  });
  applyStep([&] {
    // This key is in the SystemData section. put() takes no section, so the test and the write are
    // made separately here.
    if (takes("SpellLang", {cmbSpellLang}, QStringLiteral("SystemData")))
      saveSetting(QStringLiteral("SystemData"), QStringLiteral("SpellLang"), cmbSpellLang->currentText());
    const QString dictionary = cmbSpellLang->currentData().toString();
    // The spelling dictionary is set on each Apply, even with the language unchanged. A row that
    // carries no dictionary name leaves the one in use alone.
    if (!dictionary.isEmpty()) GetOptionsHost().UseSpellDictionary(dictionary);
  });
  const std::pair<QLineEdit*, QString*> pages[] = {
      {txtHomePage, &s.HomePageUrl},          {txtKivoStartPage, &s.KivoStartPageUrl},
      {txtKivoLeaveFeedback, &s.KivoLeaveFeedbackUrl}, {txtKivoViewFeedback, &s.KivoViewFeedbackUrl},
      {txtKivoSellerReport, &s.KivoSellerReportUrl},   {txtKivoListing, &s.KivoListingUrl},
  };
  for (const auto& [box, shared] : pages) {
    // The trimmed text goes back into the box before noteShownSettings() runs. After the snapshot,
    // the same setText() could make the box look changed at the next Apply.
    box->setText(trimmed(box));
    *shared = box->text();
  }
}

// The tidying and the checks come before cmdApply_Click(), so that what they leave in the boxes is
// what gets stored. They belong to OK: cmdApply_Click() does not run them itself.
void frmOptions::cmdOK_Click() {
  // A box is put into its stored form only once the seller changed it.
  if (changed({txtImageLoc})) NormalizeImageUrl();
  if (changed({txtAuctionDir})) NormalizeHostImageDir();
  // A password box is a missing password only once the seller has emptied it: one left as
  // it was filled (empty because the keyring could not give its password, or because no
  // keyring runs now to give it) changes nothing.  Authentication stored without a user
  // name stays as stored until the seller changes one of them.
  if (chkAuthentication->checkState() == Qt::Checked &&
      (changed({chkAuthentication, txtAuthUserName}) || secrets_.touched(txtAuthPassword)) &&
      (txtAuthUserName->text().trimmed().isEmpty() ||
       (txtAuthPassword->text().trimmed().isEmpty() && secrets_.touched(txtAuthPassword))))
    chkAuthentication->setChecked(false);
  // Checked once the seller changed them: what is stored stays until then.
  if (changed({chkFundraAccepted, txtFundraEmail}) && chkFundraAccepted->checkState() != Qt::Unchecked &&
      !IsValidEmailAddress(txtFundraEmail->text())) {
    MsgBox(QStringLiteral("You must enter a valid email address to accept Fundra payments."), vbExclamation,
           QStringLiteral("Not a valid email address."), this);
    txtFundraEmail->setFocus();
    // Nothing has been stored at this point, but boxes already tidied above, and a cleared
    // authentication tick, stay that way in the open dialog.
    return;
  }
  if (!cmdApply_Click()) return;   // the dialog stays open with what was typed
  // Kept as the last statement: nothing should use the dialog's members once it is unloaded.
  Unload<frmOptions>();
}

// Drops the edits made since the last successful Apply; what that Apply stored is not taken back.
void frmOptions::cmdCancel_Click() { Unload<frmOptions>(); }

}  // namespace lwb
