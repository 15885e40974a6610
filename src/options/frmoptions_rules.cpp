// The settings dialog's page rules: what choosing, ticking, typing in and leaving its
// controls does.
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

#include "core/biginput.h"
#include "core/codetables.h"
#include "core/email.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/strings.h"
#include "marketplace/notsaved.h"
#include "marketplace/storecategories.h"
#include "core/twocolumncombo.h"
#include "options/frmoptions.h"
#include "options/frmoptions_util.h"
#include "options/optionrules.h"
#include "options/optionshost.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// A grey box counts as not ticked here. The payment rules below compare with Qt::Unchecked
// instead, so there grey counts as set.
bool ticked(const QCheckBox* box) { return box->checkState() == Qt::Checked; }

// Puts the focus back into a box that the seller is leaving.
void focusBack(QLineEdit* box, int caret = -1) {
  // The call waits for the event loop, so the focus change now under way ends first and cannot
  // take the focus away again. With the box as context, the call is dropped if the box is gone by
  // then.
  QTimer::singleShot(0, box, [box, caret] {
    box->setFocus();
    if (caret >= 0) box->setCursorPosition(caret);
  });
}

// A weight box's whole number; an empty box becomes "0".  Nothing for a text that is no
// whole number: it stays as typed for Apply to refuse, naming the box, and no weight rule
// runs on it.
std::optional<double> weightOf(QLineEdit* box) {
  // Blanks count as empty, and the box itself is rewritten, so the seller sees the 0 the rules
  // work with.
  if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0"));
  return ShippingNumber(box->text());
}

}  // namespace

// Input Defaults.

void frmOptions::chkGallery_Click() {
  // The two gallery boxes exclude each other, and the one ticked last stays.
  // chkGalleryFeatured_MouseUp is the other half of the rule; change them together.
  if (ticked(chkGallery) && ticked(chkGalleryFeatured)) chkGalleryFeatured->setChecked(false);
}

void frmOptions::chkGalleryFeatured_MouseUp() {
  if (ticked(chkGalleryFeatured) && ticked(chkGallery)) chkGallery->setChecked(false);
}

void frmOptions::chkGiftServices_Click() {
  // Without gift services the three extras are cleared as well as disabled, so ticking the box
  // again starts with them clear.
  const bool gift = ticked(chkGiftServices);
  for (QCheckBox* box : {chkGiftWrap, chkExpressShip, chkShipToRecipient}) {
    box->setEnabled(gift);
    if (!gift) box->setChecked(false);
  }
}

void frmOptions::showAmount(QLineEdit* box) {
  Quietly([&] {
    // Rewrites a readable amount in money form. A text that does not read as an amount stays as
    // typed.
    if (const std::optional<double> amount = ReadTypedAmount(box->text()).value) box->setText(MoneyText(*amount));
  });
}

void frmOptions::txtMinimumBid_LostFocus() { showAmount(txtMinimumBid); }

void frmOptions::txtReserveBid_LostFocus() { showAmount(txtReserveBid); }

void frmOptions::txtCategoryNum_LostFocus() {
  if (txtCategoryNum->text().trimmed().isEmpty()) txtCategoryNum->setText(QStringLiteral("0"));
}

// General pages.

void frmOptions::chkUseQFTemplates_Click() {
  // Loading sets the box from the same key: then there is nothing to do.
  const bool designer = ticked(chkUseQFTemplates);
  if (SettingToBool(opt(QStringLiteral("UseQFTemplates"), QStringLiteral("0")), false) == designer) return;
  // Stored at once, so a second run with the box unchanged ends at the test above and does not
  // load the themes again.
  saveOpt(QStringLiteral("UseQFTemplates"), CheckText(chkUseQFTemplates));
  OptionsHost& host = GetOptionsHost();
  if (QComboBox* themes = host.ThemeEditorThemes()) themes->clear();
  host.ClearMainThemeList();
  host.LoadThemes();
  // Null means there is no theme list to choose in; the host has loaded its themes by then all the
  // same.
  QComboBox* themes = host.ThemeEditorThemes();
  if (!themes) return;
  // The entry is matched as a whole, in any case. Where the wanted name is missing, the first
  // entry is taken, so a filled list does not stay without a choice.
  const int wanted = themes->findText(designer ? QStringLiteral("None") : QStringLiteral("Default"), Qt::MatchFixedString);
  if (wanted >= 0) themes->setCurrentIndex(wanted);
  else if (themes->count() > 0) themes->setCurrentIndex(0);
}

// Site, currency, country and region: stored the moment they are chosen.

void frmOptions::reportUnstoredChoice(const SettingsWriteCheck& check) {
  // The handlers create the check before their first write and pass it here after the last one. No
  // refusals means there is nothing to tell.
  if (check.refusals().isEmpty()) return;
  ReportNotSaved(QStringLiteral("Your choice could not be saved: the settings keep the one saved before."),
                 check.refusals().join(QStringLiteral("\r\n")), this);
}

void frmOptions::ssdbcomboSites_CloseUp() {
  // Made outside the quiet step, so refusals are still reported when that step returns early or
  // throws.
  const SettingsWriteCheck check;
  Quietly([&] {
    const int row = ssdbcomboSites->currentIndex();
    if (row < 0) return;
    const QString site = ssdbcomboSites->cellText(row, 0);
    saveSetting(QStringLiteral("SystemData"), QStringLiteral("SiteID"), site);
    const std::optional<double> siteNumber = ReadStoredNumber(site).value;
    // An unreadable site code gives an empty optional, which is not equal to 2.0, so it takes the
    // other branch, where it is looked up as -1.
    const bool chooser = siteNumber == 2.0;
    lblSelectCurrency->setVisible(chooser);
    cboSelectCurrency->setVisible(chooser);
    if (chooser) {
      selectCurrencyEntry(true);
    } else {
      // When CurrencyForSite has no answer, the stored CurrencyID stays as it is.
      if (const std::optional<QString> currency = CurrencyForSite(int(siteNumber.value_or(-1))))
        saveSetting(QStringLiteral("SystemData"), QStringLiteral("CurrencyID"), *currency);
      // Comes after both writes, so the settings read again include the new site and its currency.
      readSettingsAgain();
    }
    // When showRegion returns false the step ends here, and both stored Region values stay.
    if (!showRegion(site, QStringLiteral("0"))) return;
    const int region = SSDBComboRegions->currentIndex();
    // The region is kept twice: column 0 under SystemData and column 1 under Options.
    // SSDBComboRegions_CloseUp writes the same pair, so the two places must stay in step.
    saveSetting(QStringLiteral("SystemData"), QStringLiteral("Region"), SSDBComboRegions->cellText(region, 0));
    saveOpt(QStringLiteral("Region"), SSDBComboRegions->cellText(region, 1));
  });
  reportUnstoredChoice(check);
}

void frmOptions::cboSelectCurrency_Click() {
  const int entry = cboSelectCurrency->currentIndex();
  if (entry < 0) return;
  const SettingsWriteCheck check;
  // The currency number comes from the position in the list: the first entry stores 1, the third
  // stores 3. Reordering or inserting entries would change what a choice means.
  saveSetting(QStringLiteral("SystemData"), QStringLiteral("CurrencyID"), QString::number(entry + 1));
  readSettingsAgain();
  reportUnstoredChoice(check);
}

// Unlike the site and currency choices, this one does not read the settings again after the write.
void frmOptions::SSDBComboCountries_CloseUp() {
  const int row = SSDBComboCountries->currentIndex();
  if (row < 0) return;
  const SettingsWriteCheck check;
  saveSetting(QStringLiteral("SystemData"), QStringLiteral("CountryCode"), SSDBComboCountries->cellText(row, 0));
  reportUnstoredChoice(check);
}

void frmOptions::SSDBComboRegions_CloseUp() {
  const int row = SSDBComboRegions->currentIndex();
  // A list closed without a chosen row gives -1, and nothing is written.
  if (row < 0) return;
  const SettingsWriteCheck check;
  saveSetting(QStringLiteral("SystemData"), QStringLiteral("Region"), SSDBComboRegions->cellText(row, 0));
  saveOpt(QStringLiteral("Region"), SSDBComboRegions->cellText(row, 1));
  reportUnstoredChoice(check);
}

// Payment Defaults and Counters.

void frmOptions::chkImmediatePay_Click() {
  // Ticked forces the two dependent boxes on and locks them. Clearing unlocks them but leaves
  // their ticks, and grey changes nothing.
  switch (chkImmediatePay->checkState()) {
    case Qt::Checked:
      // Tests for Unchecked, so a box that is already grey keeps its grey state and is just
      // locked.
      if (chkFundraAccepted->checkState() == Qt::Unchecked) chkFundraAccepted->setChecked(true);
      if (chkPayCondition->checkState() == Qt::Unchecked) chkPayCondition->setChecked(true);
      chkFundraAccepted->setEnabled(false);
      chkPayCondition->setEnabled(false);
      break;
    case Qt::Unchecked:
      chkFundraAccepted->setEnabled(true);
      chkPayCondition->setEnabled(true);
      break;
    default:
      break;
  }
}

void frmOptions::chkFundraAccepted_Click() {
  // Grey goes on to the filling below, as ticked does; clearing the box empties the address.
  if (chkFundraAccepted->checkState() == Qt::Unchecked) {
    txtFundraEmail->clear();
    return;
  }
  // The stored Fundra address, else the sender address, else the account's address.
  txtFundraEmail->setText(opt(QStringLiteral("FundraEmail")));
  // The order of the keys is the order of preference. The loop stops once the box holds something,
  // and an address that is not valid is passed over for the next key.
  for (const char* key : {"FromAddress", "UserEmail"}) {
    if (!IsEmptyValue(txtFundraEmail->text())) break;
    const QString address = opt(QString::fromLatin1(key));
    if (IsValidEmailAddress(address)) txtFundraEmail->setText(address);
  }
}

void frmOptions::txtReturnMessage_DblClick() {
  Quietly([&] {
    // The editor receives its text through its own boxes but hands the result back in
    // State().BigInputText.
    frmBigInput& editor = Form<frmBigInput>();
    editor.txtCalledFrom->setText(QStringLiteral("OptionsReturnMessage"));
    editor.txtBigInput->setPlainText(txtReturnMessage->toPlainText());
    editor.exec();
    const QString before = txtReturnMessage->toPlainText();
    // The result of exec is not looked at, so BigInputText replaces the text however the editor
    // was closed. setPlainText leaves the document marked as unmodified, which is why the flag is
    // set by hand below.
    txtReturnMessage->setPlainText(State().BigInputText);
    // What the seller wrote in the larger box is a change of this one.
    if (txtReturnMessage->toPlainText() != before) txtReturnMessage->document()->setModified(true);
  });
}

void frmOptions::txtSalesTaxPerc_LostFocus() {
  if (txtSalesTaxPerc->text().trimmed().isEmpty()) txtSalesTaxPerc->setText(QStringLiteral("0"));
}

void frmOptions::txtTallyhitDays_LostFocus() {
  if (txtTallyhitDays->text().trimmed().isEmpty()) {
    txtTallyhitDays->setText(QStringLiteral("0"));
    return;
  }
  // A text that is no whole number (negative ones included) stays for Apply to refuse.
  const std::optional<double> days = ReadTypedWholeNumber(txtTallyhitDays->text()).value;
  // The limit is 30 days: 45 becomes 30, while 12 and 30 stay.
  if (days && *days > 30) txtTallyhitDays->setText(QStringLiteral("30"));
}

void frmOptions::cmdCharities_Click() {
  OpenInBrowser(setting(QStringLiteral("SystemData"), QStringLiteral("CharityURL"),
                        QStringLiteral("https://pages.kivo.example/charity/")));
}

// Shipping Defaults.

void frmOptions::fillShippingServices() {
  // The package size decides the services: its shown text gives a code, the code a mask, and the
  // mask the rows. The shown service is not kept here; a caller that needs it reads it first and
  // puts it back, as SSDBComboPackageSize_CloseUp does.
  SSDBComboShippingOpt->RemoveAll();
  FillShippingServiceCombo(ShippingServiceMask(PackageSizeCode(SSDBComboPackageSize->text())), *SSDBComboShippingOpt);
}

void frmOptions::SSDBComboPackageSize_CloseUp() {
  // The service shown stays, also when the new size does not offer it.
  const QString service = SSDBComboShippingOpt->text();
  // Must come after the service text is read, because the list is emptied here.
  fillShippingServices();
  SSDBComboShippingOpt->showText(service);
}

void frmOptions::SSDBComboShippingOpt_CloseUp() {
  const auto message = [this](const ShippingMessage& m) { MsgBox(m.text, vbOKOnly, m.title, this); };
  const int row = SSDBComboShippingOpt->currentIndex();
  if (row < 0) return;
  const int service = int(ReadStoredNumber(SSDBComboShippingOpt->cellText(row, 0)).value.value_or(0));
  // A weight box that holds no whole number counts as 0 for this check and is left as typed.
  const Weight w{ShippingNumber(txtWeightLbs->text()).value_or(0), ShippingNumber(txtWeightOz->text()).value_or(0)};
  // At most one message shows, and neither the choice nor the weights change. With service 10, 0
  // lb 13 oz passes, while 0 lb 14 oz and 1 lb 0 oz bring the First Class message.
  if (IsPostalService(service) && Over70Lb(w)) message(shipping::kOver70Choice);
  else if (service == 10 && Over13Oz(w)) message(shipping::kFirstClass);
  else if (service == 5 && PackageSizeCode(SSDBComboPackageSize->text()) == 1 && Over13Oz(w))
    message(shipping::kSecondDayLetter);
}

void frmOptions::txtWeightLbs_LostFocus() {
  const auto message = [this](const ShippingMessage& m) { MsgBox(m.text, vbOKOnly, m.title, this); };
  const std::optional<double> lbs = weightOf(txtWeightLbs);
  if (!lbs) return;
  const Weight w{*lbs, ShippingNumber(txtWeightOz->text()).value_or(0)};
  // Taken from the shown text and not from a row, because a service can stay shown after a new
  // package size has dropped it from the list.
  const int service = ShippingServiceCode(SSDBComboShippingOpt->text());
  // The box is set to 0 before the message opens, so leaving it once more meets 0 pounds. The
  // focus is sent back after the message has closed.
  const auto refuse = [&](const ShippingMessage& m) {
    txtWeightLbs->setText(QStringLiteral("0"));
    message(m);
    focusBack(txtWeightLbs);
  };
  // Over 150 lb resets the pounds; over 70 lb with a postal service just shows the message. With
  // such a service 151 becomes 0, while 71 stays. The last two rules look at the pounds alone,
  // since txtWeightOz_LostFocus tests the ounces.
  if (Over150Lb(w)) refuse(shipping::kOver150);
  else if (IsPostalService(service) && Over70Lb(w)) message(shipping::kOver70);
  else if (service == 10 && w.lbs > 0) refuse(shipping::kFirstClass);
  else if (service == 5 && PackageSizeCode(SSDBComboPackageSize->text()) == 1 && w.lbs > 0)
    refuse(shipping::kSecondDayLetter);
}

void frmOptions::txtWeightOz_LostFocus() {
  const auto message = [this](const ShippingMessage& m) { MsgBox(m.text, vbOKOnly, m.title, this); };
  const std::optional<double> oz = weightOf(txtWeightOz);
  if (!oz) return;
  Weight w{ShippingNumber(txtWeightLbs->text()).value_or(0), *oz};
  const int service = ShippingServiceCode(SSDBComboShippingOpt->text());
  const QString zero = QStringLiteral("0");
  // At exactly 150 lb a single ounce is too much: 150 lb 1 oz becomes 150 lb 0 oz. Higher pounds
  // are dealt with when the pounds box is left.
  if (w.lbs == 150 && w.oz != 0) {
    message(shipping::kOver150);
    txtWeightOz->setText(zero);
    return;
  }
  // Here the ounces are reset, so 70 lb 3 oz becomes 70 lb 0 oz with a postal service.
  if (IsPostalService(service) && w.lbs == 70 && w.oz != 0) {
    message(shipping::kOver70);
    txtWeightOz->setText(zero);
    return;
  }
  if (w.oz > 15) {
    txtWeightOz->setText(zero);
    // The copy must follow the box. With service 10, 0 lb 16 oz would otherwise count as over 13
    // oz below and bring a second message for ounces that are already reset.
    w.oz = 0;
    message(shipping::kOuncesLeave);
    focusBack(txtWeightOz);
  }
  const bool firstClass = service == 10;
  // Both boxes are cleared, because a single pound breaks this limit as well: 1 lb 2 oz and 0 lb
  // 14 oz both end as 0 lb 0 oz.
  if ((firstClass || (service == 5 && PackageSizeCode(SSDBComboPackageSize->text()) == 1)) && Over13Oz(w)) {
    txtWeightLbs->setText(zero);
    txtWeightOz->setText(zero);
    message(firstClass ? shipping::kFirstClass : shipping::kSecondDayLetter);
    focusBack(txtWeightOz);
  }
}

void frmOptions::txtPackHandlingFee_LostFocus() {
  if (txtPackHandlingFee->text().trimmed().isEmpty()) txtPackHandlingFee->setText(QStringLiteral("0"));
  // A text that is no amount stays for Apply to refuse.
  const std::optional<double> value = ReadTypedAmount(txtPackHandlingFee->text()).value;
  if (!value) return;
  txtPackHandlingFee->setText(MoneyText(*value));
  // The amount is objected to but not changed: 1000 stays in the box and gets the focus back,
  // while 999.99 passes.
  if (*value > 999.99) {
    MsgBox(shipping::kFeeLeave.text, vbOKOnly, shipping::kFeeLeave.title, this);
    focusBack(txtPackHandlingFee);
  }
}

// Blank becomes 0 first, so that showAmount has an amount to put into money form.
void frmOptions::FlatAmount_LostFocus(QLineEdit* box) {
  Quietly([&] {
    if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0"));
  });
  showAmount(box);
}

void frmOptions::optFlatRate_Click() {
  // Serves both choices. With neither button chosen, the frames stay as they are.
  if (optFlatRate->isChecked()) {
    fraActualRate->hide();
    fraFlatRate->show();
  } else if (optProvideNow->isChecked()) {
    fraActualRate->show();
    fraFlatRate->hide();
  }
}

void frmOptions::chkPayCondition_Click() {
  // Without shipping costs neither the choice nor its frames show; with them, the
  // frame of the chosen way.
  const bool shown = chkPayCondition->checkState() != Qt::Unchecked;
  // Grey shows the choice too. The branches below show one frame and leave the other alone;
  // swapping the frames is the work of optFlatRate_Click.
  optFlatRate->setVisible(shown);
  optProvideNow->setVisible(shown);
  if (!shown) {
    fraActualRate->hide();
    fraFlatRate->hide();
  } else if (optFlatRate->isChecked()) {
    fraFlatRate->show();
  } else {
    fraActualRate->show();
  }
}

// Mail Server.

void frmOptions::optSMTP_Click() { fraSMTP->setVisible(optSMTP->isChecked()); }

// Changes what is visible and nothing else: a name or password already typed stays in its box.
void frmOptions::chkAuthentication_Click() {
  const bool shown = ticked(chkAuthentication);
  for (QWidget* w : std::initializer_list<QWidget*>{lblAuthUserName, txtAuthUserName, lblAuthPassword, txtAuthPassword})
    w->setVisible(shown);
}

// Image Hosting and FTP Settings.

void frmOptions::optUseOwnFTP_Click() {
  if (optUseOwnFTP->isChecked()) ShowTabPage(SSTab1, 1, true);
  else hidePage(1);
}

void frmOptions::optUseOwnFTP_MouseUp() {
  // Asks for the FTP user once the own-server choice is made and the name is still blank.
  if (!optUseOwnFTP->isChecked() || !txtFTPUserid->text().trimmed().isEmpty()) return;
  MsgBox(LoadResString(732), vbInformation, QString(), this);
  // Page 1 must be shown already for this to reach it, which optUseOwnFTP_Click does.
  SSTab1->setCurrentIndex(1);
  txtFTPUserid->setFocus();
}

// Brings the start of a long name back into view.
void frmOptions::txtFTPUserid_LostFocus() { txtFTPUserid->setCursorPosition(1); }

void frmOptions::NormalizeImageUrl() {
  const ImageUrl url = NormalizeImageUrlText(txtImageLoc->text());
  txtImageLoc->setText(url.text);
  // An empty location is allowed and ends here without a message.
  if (url.text.isEmpty()) return;
  txtImageLoc->setCursorPosition(1);
  if (!url.schemeMissing) return;
  MsgBox(QStringLiteral("Please note that you must include the 'http://' at the beginning of this URL setting.  "
                        "Please correct this setting."),
         vbInformation, QString(), this);
  // The caret goes before the first character, where the missing scheme has to be typed.
  focusBack(txtImageLoc, 0);
}

void frmOptions::NormalizeHostImageDir() { txtAuctionDir->setText(NormalizeHostImageDirText(txtAuctionDir->text())); }

void frmOptions::cmdHelpHUL_Click() {
  // This is the program's shared message string, used by reference. It must be cleared first, or
  // the texts would be added to the previous message.
  QString& text = State().MessageText;
  text.clear();
  // Strings 514 to 518 form one paragraph, 519 the closing one and 520 the title.
  for (int id = 514; id <= 518; ++id) text += LoadResString(id) + u' ';
  text += QStringLiteral("\r\n\r\n") + LoadResString(519);
  MsgBox(text, vbInformation, LoadResString(520), this);
}

void frmOptions::cmdHelpWRL_Click() {
  QString& text = State().MessageText;
  text.clear();
  for (int id = 521; id <= 524; ++id) text += LoadResString(id) + u' ';
  text += QStringLiteral("\r\n\r\n");
  // The second paragraph; 519 closes this text as it closes the one in cmdHelpHUL_Click.
  for (int id = 525; id <= 527; ++id) text += LoadResString(id) + u' ';
  text += QStringLiteral("\r\n\r\n") + LoadResString(519);
  MsgBox(text, vbInformation, LoadResString(528), this);
}

// Web page locations.

void frmOptions::lblWebPageLocPointer_Click() { OpenInBrowser(State().HomePageUrl + QStringLiteral("URLSetup.htm")); }

void frmOptions::cmdUpgrades_Click() {
  // The checks close this dialog as they begin.
  if (!SettleUnappliedSettings()) return;
  // Reached once SettleUnappliedSettings has returned true; otherwise the dialog stays and no
  // check starts.
  Quietly([] { GetOptionsHost().ShowStartupChecks(QStringLiteral("True")); });
}

// Listing Format.

void frmOptions::chkUseStorefront_Click() {
  Quietly([&] {
    if (ticked(chkUseStorefront)) {
      framStorefront->show();
      // Two entries mean the store entry is not there yet, so a repeated tick adds no second one.
      // The count is the whole test: a new fixed entry in this list would break both this and the
      // removal of row 2 below.
      if (SSDBListingType->count() == 2) SSDBListingType->AddItem(QStringLiteral("7\tStore Item"));
      return;
    }
    framStorefront->hide();
    // Read before the row is removed, since the removal may change what the list shows.
    const bool storeShown = SSDBListingType->text() == u"Store Item";
    if (SSDBListingType->count() == 3) SSDBListingType->RemoveItem(2);
    if (storeShown) SSDBListingType->showText(QStringLiteral("Auction"));
  });
}

void frmOptions::cmdSFCategories_Click() {
  // Each step runs in its own Quietly, so a failed one does not stop the next, and
  // restoreOverrideCursor is still reached.
  const WindowAtWork atWork(*this);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Runs before the query below, so the rows are read after the refresh.
  Quietly([] { RefreshStoreCategories(true); });
  Quietly([&] {
    FillRows(SSDBComboSFCategories, QStringLiteral("SELECT SFCatID, SFCatName FROM SFCategories ORDER BY SFCatID"));
  });
  Quietly([] { GetOptionsHost().RequeryMainStoreCategories(); });
  Quietly([&] {
    // Filling emptied the list, so the row for the number in txtStoreCat is looked up again. If it
    // is gone, no row is chosen.
    const int row = FindNumberRow(SSDBComboSFCategories, txtStoreCat->text());
    if (row >= 0) SSDBComboSFCategories->setCurrentRow(row);
  });
  Quietly([&] {
    // Only the names show, under their caption.
    SSDBComboSFCategories->setColumnNames(SSDBComboSFCategories->columnName(0), LoadResString(1259));
    // The cast is unchecked and relies on the combo's view being a QTreeView.
    auto* list = static_cast<QTreeView*>(SSDBComboSFCategories->view());
    list->setColumnHidden(0, true);
    list->header()->show();
    // Whole-number division: the column is 266 pixels wide.
    list->setColumnWidth(1, 4000 / 15);
  });
  QApplication::restoreOverrideCursor();
}

void frmOptions::SSDBComboSFCategories_CloseUp() {
  const int row = SSDBComboSFCategories->currentIndex();
  // The text box holds the category's number, not its name; cmdSFCategories_Click finds the row
  // again from it.
  if (row >= 0) txtStoreCat->setText(SSDBComboSFCategories->cellText(row, 0));
}

// Shipping Terms.

void frmOptions::setRegionBoxesEnabled(bool enabled) {
  // Disabled region boxes keep their ticks, unlike the gift extras, so switching back brings the
  // earlier selection into use again.
  for (QCheckBox* box : chkOtherCountries) box->setEnabled(enabled);
}

void frmOptions::Destination_Click() { setRegionBoxesEnabled(optHomeAndOthers->isChecked()); }

}  // namespace lwb
