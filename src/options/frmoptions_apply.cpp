// The settings dialog's Apply, OK and Cancel.
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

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

QString trimmed(const QLineEdit* box) { return box->text().trimmed(); }

void putCheck(const char* key, const QCheckBox* box) { saveOpt(QString::fromLatin1(key), CheckText(box)); }

}  // namespace

QList<NumberBox> frmOptions::numberBoxes() const {
  const QString amount = QStringLiteral("Invalid Amount");
  const QString number = QStringLiteral("Invalid Number");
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
  QLineEdit* box = RefuseUnreadBox(numberBoxes(), vbExclamation, this);
  if (!box) return true;
  for (int page = 0; page < SSTab1->count(); ++page)
    if (SSTab1->widget(page)->isAncestorOf(box)) SSTab1->setCurrentIndex(page);
  box->setFocus();
  return false;
}

void frmOptions::applyStep(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

bool frmOptions::cmdApply_Click() {
  if (!numbersReadable()) return false;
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
  applyLastSettings();
  const QString then =
      QStringLiteral("They are still in their boxes: press OK or Apply to try again, or Cancel to leave them.");
  // Nothing of the batch is written when its file is not: the dialog stays with what was
  // typed, and the main window goes on with what is stored.
  if (!batch.finish()) {
    MsgBox(QStringLiteral("The settings were not stored:\r\n\r\n") + check.refusals().join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\n\r\n") + then,
           vbExclamation, QStringLiteral("Settings not stored"), this);
    return false;
  }
  applyStep([this] { readSettingsAgain(); });
  if (!secrets_.reportUnstored(then, this)) return false;
  forgetEdits();
  return true;
}

void frmOptions::applyPayments() {
  applyStep([&] { saveOpt(QStringLiteral("DefaultCharity"), cboCharity->currentText()); });
  applyStep([&] {
    if (const std::optional<QString> kept = KeptNumberSetting(txtTallyhitDays)) {
      saveOpt(QStringLiteral("TallyhitDays"), *kept);
      return;
    }
    const QString days = StoredWholeNumberText(txtTallyhitDays->text());
    saveOpt(QStringLiteral("TallyhitDays"), QString::number(ToInt16(days, QStringLiteral("Options/TallyhitDays"))));
  });
  applyStep([&] { saveOpt(QStringLiteral("TallyhitEmail"), trimmed(txtTallyhitEmail)); });
  applyStep([&] { saveSecret(txtTallyhitPass, trimmed(txtTallyhitPass)); });
  for (int n = 1; n <= 13; ++n)
    if (n != 4) applyStep([&] { saveOpt(QStringLiteral("PaymentOpt %1").arg(n), CheckText(chkPayment[size_t(n - 1)])); });
  applyStep([&] { putCheck("FundraAccepted", chkFundraAccepted); });
  applyStep([&] { saveOpt(QStringLiteral("FundraEmail"), txtFundraEmail->text()); });
  applyStep([&] { saveOpt(QStringLiteral("PaymarqReturnMessage"), txtReturnMessage->toPlainText()); });
  applyStep([&] { saveOpt(QStringLiteral("SalesTaxState"), dbcomboStates->currentText()); });
  applyStep([&] {
    saveOpt(QStringLiteral("SalesTaxPercent"), StoredNumberSetting(txtSalesTaxPerc, SettingNumber::Percent));
  });
  applyStep([&] { putCheck("IncludeShipHand", chkIncludeShipHand); });
  applyStep([&] { saveOpt(QStringLiteral("PaymentAddress"), txtPaymentAddress->toPlainText()); });
}

void frmOptions::applyMailPages() {
  SharedState& s = State();
  applyStep([&] {
    if (chkAuthentication->checkState() != Qt::Checked) return;
    saveOpt(QStringLiteral("AuthUserName"), txtAuthUserName->text());
    saveSecret(txtAuthPassword, txtAuthPassword->text());
  });
  applyStep([&] { putCheck("UseAuthentication", chkAuthentication); });
  applyStep([&] {
    saveOpt(QStringLiteral("RemoteSMTPHost"), trimmed(txtRemoteSMTPHost));
    s.SmtpHost = trimmed(txtRemoteSMTPHost);
  });
  applyStep([&] {
    saveOpt(QStringLiteral("RemoteSMTPPort"), txtRemoteSMTPPort->text());
    s.SmtpPort = txtRemoteSMTPPort->text();
  });
  applyStep([&] { saveOpt(QStringLiteral("UseMAPI"), optMAPI->isChecked() ? QStringLiteral("-1") : QStringLiteral("0")); });

  applyStep([&] { saveOpt(QStringLiteral("FromAddress"), trimmed(txtFromAddress)); });
  applyStep([&] { saveOpt(QStringLiteral("SendFrom"), trimmed(txtReplyTo)); });
  applyStep([&] {
    saveOpt(QStringLiteral("DefaultCC"), trimmed(txtCC));
    s.NoteCcAddress = trimmed(txtCC);
  });
  applyStep([&] {
    saveOpt(QStringLiteral("PayMsg"), txtPayMsg->text());
    s.NotePayText = txtPayMsg->text();
  });
  QString* lines[] = {&s.NoteAddressLine0, &s.NoteAddressLine1, &s.NoteAddressLine2, &s.NoteAddressLine3};
  for (int i = 0; i < 4; ++i)
    applyStep([&] {
      saveOpt(QStringLiteral("SendAddress%1").arg(i), txtSendAddress[size_t(i)]->text());
      *lines[i] = txtSendAddress[size_t(i)]->text();
    });
  applyStep([&] { saveOpt(QStringLiteral("RecdMsg"), txtRecdMsg->text()); });
  applyStep([&] {
    saveOpt(QStringLiteral("Closing"), txtClosing->text());
    s.NoteClosing = txtClosing->text();
  });
  applyStep([&] {
    saveOpt(QStringLiteral("Signature"), txtSignature->text());
    s.NoteSignature = txtSignature->text();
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
      saveOpt(QString::fromLatin1(key), trimmed(box));
      *shared = trimmed(box);
    });
  applyStep([&] {
    saveSecret(txtFTPPassword, trimmed(txtFTPPassword));
    if (!secrets_.unread(txtFTPPassword)) s.FtpPassword = trimmed(txtFTPPassword);
  });
  applyStep([&] {
    saveOpt(QStringLiteral("RemotePort"), txtRemotePort->text());
    s.FtpPort = txtRemotePort->text();
  });
  applyStep([&] {
    saveOpt(QStringLiteral("TBarImageIndex"), optTBPicture[0]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  });
  applyStep([&] {
    saveOpt(QStringLiteral("AuctionDir"), trimmed(txtAuctionDir));
    s.FtpImageDir = txtAuctionDir->text();
  });
  applyStep([&] {
    saveOpt(QStringLiteral("UploadRelative"), BoolText(optUploadRelative->isChecked()));
    saveOpt(QStringLiteral("UploadAbsolute"), BoolText(!optUploadRelative->isChecked()));
    s.FtpRelativeDir = optUploadRelative->isChecked();
  });
  applyStep([&] { putCheck("Passive", chkPassive); });
  applyStep([&] { saveOpt(QStringLiteral("PICImageURL"), txtPICImageURL->text()); });
  applyStep([&] { saveOpt(QStringLiteral("UseIPIX"), BoolText(optUseIPIX->isChecked())); });
}

void frmOptions::applyGeneralPages() {
  SharedState& s = State();
  applyStep([&] {
    saveOpt(QStringLiteral("UserEmail"), trimmed(txtUserEmail));
    s.ApiUserId = trimmed(txtUserEmail);
  });
  applyStep([&] {
    saveSecret(txtKivoPassword, trimmed(txtKivoPassword));
    if (!secrets_.unread(txtKivoPassword)) s.ApiPassword = trimmed(txtKivoPassword);
  });
  applyStep([&] { saveOpt(QStringLiteral("Location"), txtLocation->text()); });
  applyStep([&] { saveOpt(QStringLiteral("Feedback"), txtFeedback->toPlainText().trimmed()); });
  applyStep([&] { saveOpt(QStringLiteral("PreviewFeedback"), BoolText(chkPreviewFeedback->isChecked())); });
  const std::pair<const char*, QCheckBox*> boxes[] = {
      {"RemindUpgrade", chkRemindUpgrade},         {"RemindSlideshow", chkRemindSlideshow},
      {"RemindUpload", chkRemindUpload},           {"RemindDutchAuction", chkRemindDutchAuction},
      {"RemindScheduleFees", chkRemindScheduleFee}, {"BackupDatabase", chkBackupDatabase},
      {"CompletedOnly", chkRefreshCompleted},      {"DisableFeePreview", chkFeePreview},
      {"DisplayIpixInline", chkIpixInline},        {"GetFeedbackReminder", chkFeedbackReminder},
      {"UseProxy", chkProxy},                      {"UseQFTemplates", chkUseQFTemplates},
  };
  for (const auto& [key, box] : boxes) applyStep([&, &key = key, &box = box] { putCheck(key, box); });
  applyStep([&] { saveOpt(QLatin1String(kProxyUserKey), trimmed(txtProxyUserName)); });
  applyStep([&] { saveSecret(txtProxyPassword, txtProxyPassword->text()); });
  for (int i = 0; i < int(txtLinkName.size()); ++i) {
    const QString n = QString::number(i + 1);
    applyStep([&] { saveOpt(QStringLiteral("LinkName ") + n, txtLinkName[size_t(i)]->text()); });
    applyStep([&] { saveOpt(QStringLiteral("LinkURL ") + n, txtLinkURL[size_t(i)]->text()); });
  }
}

void frmOptions::applyInputDefaults() {
  const std::pair<const char*, QLineEdit*> texts[] = {{"SubTitle", txtSubtitle}, {"DefGroup", txtGroup}};
  for (const auto& [key, box] : texts)
    applyStep([&, &key = key, &box = box] { saveOpt(QString::fromLatin1(key), box->text()); });
  applyStep([&] {
    saveOpt(QStringLiteral("DefCategory"), StoredNumberSetting(txtCategoryNum, SettingNumber::WholeNumber));
  });
  // Amounts are stored in one form whatever the locale.
  applyStep([&] {
    saveOpt(QStringLiteral("DefaultMinimumBid"), StoredNumberSetting(txtMinimumBid, SettingNumber::Amount));
  });
  applyStep([&] {
    saveOpt(QStringLiteral("DefaultReserveBid"), StoredNumberSetting(txtReserveBid, SettingNumber::Amount));
  });
  applyStep([&] { saveOpt(QStringLiteral("DefaultAuctionLength"), cmbAuctionLength->currentText()); });
  applyStep([&] { saveOpt(QStringLiteral("DefaultImageLocation"), cmbImageLocation->currentText()); });
  applyStep([&] { saveOpt(QStringLiteral("DefaultCounter"), cboCounterStyles->currentText()); });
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
  applyStep([&] { saveOpt(QStringLiteral("FlatRate"), BoolText(optFlatRate->isChecked())); });
  const int service = ShippingServiceCode(SSDBComboShippingOpt->text());
  const int size = PackageSizeCode(SSDBComboPackageSize->text());
  applyStep([&] {
    const WeightApply weight = CheckWeightsForApply(txtWeightLbs->text(), txtWeightOz->text(), service, size);
    // Each message follows the store of the value it corrects.
    saveOpt(QStringLiteral("WeightLbs"), KeptNumberSetting(txtWeightLbs).value_or(weight.lbs));
    saveOpt(QStringLiteral("WeightOz"), KeptNumberSetting(txtWeightOz).value_or(weight.oz));
    for (const ShippingMessage& m : weight.messages) message(m);
  });
  applyStep([&] { saveOpt(QStringLiteral("PackageSize"), QString::number(size)); });
  applyStep([&] { putCheck("OddShaped", chkOddShaped); });
  applyStep([&] { saveOpt(QStringLiteral("ShippingMethod"), QString::number(service)); });
  applyStep([&] {
    saveOpt(QStringLiteral("OriginZipCode"), txtOrigZipCode->text());
    if (strCaller == u"ZipEdit") {
      strCaller.clear();
      GetOptionsHost().SetEditorZipCode(txtOrigZipCode->text());
    }
  });
  applyStep([&] {
    const std::optional<double> fee = ReadTypedAmount(txtPackHandlingFee->text()).value;
    const bool tooHigh = fee && *fee > 999.99;
    if (tooHigh) message(shipping::kFeeApply);
    const QString typed = fee && !tooHigh ? PlainMoneyText(*fee) : QStringLiteral("0");
    saveOpt(QStringLiteral("HandlingFee"), KeptNumberSetting(txtPackHandlingFee).value_or(typed));
  });
}

void frmOptions::applyShippingTerms() {
  applyStep([&] {
    QString destination;
    if (optInternationally->isChecked()) destination = QStringLiteral("Internationally");
    else if (optHomeCountry->isChecked()) destination = QStringLiteral("HomeCountryOnly");
    else if (optWillNotShip->isChecked()) destination = QStringLiteral("WillNotShip");
    else if (optHomeAndOthers->isChecked()) {
      const bool anyRegion = std::any_of(chkOtherCountries.cbegin(), chkOtherCountries.cend(),
                                         [](const QCheckBox* box) { return box->checkState() == Qt::Checked; });
      destination = anyRegion ? QStringLiteral("HomeCountryPlus") : QStringLiteral("HomeCountryOnly");
    }
    saveOpt(QStringLiteral("ShippingDestination"), destination);
  });
  for (int i = 0; i < int(chkOtherCountries.size()); ++i)
    applyStep([&] { saveOpt(QStringLiteral("OtherCountry%1").arg(i), CheckText(chkOtherCountries[size_t(i)])); });
}

void frmOptions::applyListingFormat() {
  applyStep([&] { putCheck("UseStorefront", chkUseStorefront); });
  applyStep([&] {
    const int row = SSDBListingType->currentIndex();
    saveOpt(QStringLiteral("ListingTypeDefault"), row >= 0 ? SSDBListingType->cellText(row, 0) : QString());
  });
  applyStep([&] {
    saveOpt(QStringLiteral("StoreCategory"), StoredNumberSetting(txtStoreCat, SettingNumber::WholeNumber));
  });
}

void frmOptions::applyWebPages() {
  const std::pair<const char*, QLineEdit*> pages[] = {
      {"HomePage", txtHomePage},           {"KivoStartPage", txtKivoStartPage},
      {"KivoLeaveFeedback", txtKivoLeaveFeedback}, {"KivoViewFeedback", txtKivoViewFeedback},
      {"KivoSellerReport", txtKivoSellerReport},   {"KivoListing", txtKivoListing},
  };
  for (const auto& [key, box] : pages)
    applyStep([&, &key = key, &box = box] {
      saveOpt(QString::fromLatin1(key), trimmed(box));
    });
}

void frmOptions::applyLastSettings() {
  SharedState& s = State();
  const auto amount = [](const char* key, const QLineEdit* box) {
    applyStep([&] { saveOpt(QString::fromLatin1(key), StoredNumberSetting(box, SettingNumber::Amount)); });
  };
  amount("DefShipCost", txtShipCostDef);
  amount("DefInsCost", txtInsCostDef);
  applyStep([&] { putCheck("ShippingOpt 1", chkShipping[0]); });
  amount("DefAddlShipCost", txtAddlShipCostDef);
  applyStep([&] { putCheck("PayCondition", chkPayCondition); });
  applyStep([&] { putCheck("ImmediatePay", chkImmediatePay); });
  applyStep([&] {
    const bool flatRate = SettingToBool(opt(QStringLiteral("FlatRate"), QStringLiteral("False")), false);
    saveOpt(QStringLiteral("InsuranceOption"), (flatRate ? cboInsOpt : cboShippingIns)->currentText());
  });
  applyStep([&] {
    GetOptionsHost().ShowPictureSlotLabels(
        SettingToBool(opt(QStringLiteral("UseIPIX"), QStringLiteral("True")), true));
  });
  applyStep([&] {
    saveSetting(QStringLiteral("SystemData"), QStringLiteral("SpellLang"), cmbSpellLang->currentText());
    const QString dictionary = cmbSpellLang->currentData().toString();
    if (!dictionary.isEmpty()) GetOptionsHost().UseSpellDictionary(dictionary);
  });
  const std::pair<QLineEdit*, QString*> pages[] = {
      {txtHomePage, &s.HomePageUrl},          {txtKivoStartPage, &s.KivoStartPageUrl},
      {txtKivoLeaveFeedback, &s.KivoLeaveFeedbackUrl}, {txtKivoViewFeedback, &s.KivoViewFeedbackUrl},
      {txtKivoSellerReport, &s.KivoSellerReportUrl},   {txtKivoListing, &s.KivoListingUrl},
  };
  for (const auto& [box, shared] : pages) {
    box->setText(trimmed(box));
    *shared = box->text();
  }
}

void frmOptions::cmdOK_Click() {
  NormalizeImageUrl();
  NormalizeHostImageDir();
  // A password box is a missing password only once the seller has emptied it: one left as
  // it was filled (empty because the keyring could not give its password, or because no
  // keyring runs now to give it) changes nothing.
  if (chkAuthentication->checkState() == Qt::Checked &&
      (txtAuthUserName->text().trimmed().isEmpty() ||
       (txtAuthPassword->text().trimmed().isEmpty() && secrets_.touched(txtAuthPassword))))
    chkAuthentication->setChecked(false);
  if (chkFundraAccepted->checkState() != Qt::Unchecked && !IsValidEmailAddress(txtFundraEmail->text())) {
    MsgBox(QStringLiteral("You must enter a valid email address to accept Fundra payments."), vbExclamation,
           QStringLiteral("Not a valid email address."), this);
    txtFundraEmail->setFocus();
    return;
  }
  if (!cmdApply_Click()) return;   // the dialog stays open with what was typed
  Unload<frmOptions>();
}

void frmOptions::cmdCancel_Click() { Unload<frmOptions>(); }

}  // namespace lwb
