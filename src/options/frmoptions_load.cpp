// The settings dialog's load: the page table, the captions, every setting into its
// control (with the rules that follow the values), and the opening's positioning of the
// site, currency, country, region and store-category lists.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "core/codetables.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/pagedownload.h"
#include "core/state.h"
#include "core/strings.h"
#include "core/webpages.h"
#include "core/twocolumncombo.h"
#include "options/frmoptions.h"
#include "options/frmoptions_util.h"
#include "options/optionrules.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/settings.h"

namespace lwb {

namespace {

constexpr const char* kSpellFolder = "/usr/share/hunspell";

Database& db() { return *State().AppDatabase; }

QString optName(const QString& key) { return QStringLiteral("Options/") + key; }

void loadCheck(QCheckBox* box, const QString& key, const QString& def) { SetCheck(box, opt(key, def), optName(key)); }

bool loadBool(const QString& key, const QString& def) { return ToBool(opt(key, def), optName(key)); }

// Numbers are stored in one form whatever the locale; the boxes show the locale's, and
// nothing of a stored text that reads as no number or as two: Apply keeps that text.
void loadNumber(QLineEdit* box, const char* key, const QString& def, SettingNumber kind) {
  ShowNumberSetting(box, key, opt(QString::fromLatin1(key), def), kind);
}

// Chooses one of two option buttons that exclude each other.
void chooseOne(QRadioButton* first, QRadioButton* second, bool firstChosen) {
  first->setChecked(firstChosen);
  second->setChecked(!firstChosen);
}

bool listed(const QString& indexes, int i) { return indexes.contains(u',' + QString::number(i) + u','); }

}  // namespace

void frmOptions::loadStep(const std::function<void()>& step) {
  try {
    step();
  } catch (const OptionError& e) {
    if (e.number() == OptionError::NotInList) {
      if (!refusedLists_.contains(e.description())) refusedLists_ << e.description();
    } else if (e.number() != OptionError::InvalidValue)
      ShowErrorBox(e.number(), LoadResString(879), e.description(), this);
  } catch (const DbError& e) {
    ShowErrorBox(e.number(), QStringLiteral("Database"), e.message(), this);
  } catch (const std::exception& e) {
    ShowErrorBox(0, LoadResString(879), QString::fromUtf8(e.what()), this);
  }
}

void frmOptions::hidePage(int index) {
  if (SSTab1->currentIndex() == index) SSTab1->setCurrentIndex(0);
  ShowTabPage(SSTab1, index, false);
}

void frmOptions::Form_Load() {
  const SettingsBatch batch;   // what the load stores is written once, at its end
  const SharedState& s = State();
  hidePage(11);
  loadStep([&] {
    lblReserveBid->setVisible(s.AllowReservePrice);
    txtReserveBid->setVisible(s.AllowReservePrice);
    lblCurrSymbol[0]->setVisible(s.AllowReservePrice);
  });
  loadStep([&] {
    if (!s.ShowPageLocationsTab) hidePage(13);
    if (!s.AllowShippingTerms) hidePage(9);
    chkWillNotShip->setVisible(s.HasMotorsSite);
  });
  hidePage(8);
  hidePage(5);
  loadStep([&] {
    const QSignalBlocker quiet(cboSelectCurrency);
    cboSelectCurrency->clear();
    cboSelectCurrency->addItems({LoadResString(1260), LoadResString(1261)});
    cboSelectCurrency->setCurrentIndex(-1);
  });
  loadStep([&] { FillRows(ssdbcomboSites, QStringLiteral("SELECT SiteID, SiteName FROM Sites")); });
  loadStep([&] { FillRows(SSDBComboCurrencies, QStringLiteral("SELECT CurrencyID, CurrencyName FROM Currencies")); });
  loadStep([&] { FillRows(SSDBComboCountries, QStringLiteral("SELECT CountryCode, CountryName FROM Countries")); });
  mblnAuthLogin = mblnAuthPlain = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetOptionsCaptions();
  loadStep([&] {
    const qint16 tab = ToInt16(setting(QStringLiteral("States"), QStringLiteral("OptionsTab"), QStringLiteral("0")),
                               QStringLiteral("States/OptionsTab"));
    if (tab >= 0 && tab < SSTab1->count()) SSTab1->setCurrentIndex(tab);
  });
  if (!s.DeveloperMode) hidePage(14);

  loadMailPages();
  loadImageHostingPages();
  loadGeneralPages();
  loadShippingTerms();
  loadShippingDefaults();
  loadInputDefaults();
  loadPayments();
  loadListingFormat();
  loadWebPages();
  loadLastSettings();
  // A remembered page that is not shown leaves the dialog on the first page.
  if (!SSTab1->isTabVisible(SSTab1->currentIndex())) SSTab1->setCurrentIndex(0);
  noteShownSettings();
  QApplication::restoreOverrideCursor();
  // The stored values the lists do not hold, each named with its tab, in one message.
  if (!refusedLists_.isEmpty())
    MsgBox(std::exchange(refusedLists_, {}).join(QStringLiteral("\r\n\r\n")), vbInformation, LoadResString(536), this);
}

void frmOptions::SetOptionsCaptions() {
  const auto caption = [](QWidget* w, int text) {
    const QString t = LoadResString(text);
    if (t.isEmpty()) return;
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(t);
  };
  const auto tip = [](QWidget* w, int text) {
    const QString t = LoadResString(text);
    if (!t.isEmpty()) w->setToolTip(t);
  };
  Quietly([&] {
    if (const QString t = LoadResString(696); !t.isEmpty()) setWindowTitle(t);
  });
  const std::pair<QWidget*, int> captions[] = {
      {Label14, 714}, {Label26, 715}, {Label27, 716}, {Frame1, 717}, {optUseIPIX, 718}, {optUseOwnFTP, 719},
      {lblFTPUserid, 550}, {lblFTPPassword, 551}, {lblRemoteFTPHost, 552}, {lblRemoteFTPPort, 553},
      {lblFTPPortHelp, 554}, {cmdTestFTP, 555}, {lblWebImagesURL, 556}, {lblHostImageDirectory, 557},
      {optUploadRelative, 558}, {optUploadAbsolute, 559}, {chkPassive, 560},
      {optMAPI, 1262}, {optSMTP, 1263}, {lblRemoteMailHost, 562}, {lblRemoteMailPort, 563}, {lblMailPortHelp, 564},
      {chkAuthentication, 1264}, {lblAuthUserName, 1265}, {lblAuthPassword, 1266}, {cmdTestMail, 565},
      {lblFromAddress, 566}, {lblReplyToAddress, 567}, {lblDefaultCC, 568}, {lblPaymentMessage, 569},
      {lblSendPaymentTo, 570}, {lblReceivedPaymentMessage, 571}, {lblClosing, 572}, {lblSignature, 573},
      {lblKivoEmailAddress, 587}, {lblKivoPassword, 588}, {lblLocation, 589}, {lblDefaultFeedback, 592},
      {lblDefaultFeedback2, 593}, {chkPreviewFeedback, 596}, {lblSite, 796}, {lblSelectCurrency, 1267},
      {lblCountryLocated, 591}, {lblRegion, 590}, {lblCurrency, 797},
      {lblAcceptedPaymentMethods, 600},
      {lblInputDefaults, 632}, {lblAuctionLength, 635}, {lblImageLocation, 636}, {lblMinimumBid, 641},
      {lblReserveBid, 633}, {lblCategoryNumber, 637}, {lblGroup, 638}, {chkBold, 643}, {chkFeatured, 648},
      {chkCatFeatured, 647}, {chkPrivate, 644}, {chkGallery, 645}, {chkGalleryFeatured, 646},
      {lblDefaultCounter, 639},
      {optHomeCountry, 619}, {optInternationally, 620}, {optHomeAndOthers, 621}, {chkWillNotShip, 1273},
      {lblPaymarqHelp3, 661}, {lblSalesTaxState, 663}, {lblNA, 664}, {lblSalesTaxPercentage, 665},
      {chkIncludeShipHand, 1609}, {lblPaymentAddress, 1610},
      {chkRemindUpgrade, 791}, {chkRemindSlideshow, 727}, {chkRemindUpload, 726},
      {lblLinkName, 584}, {lblLinkURL, 585},
      {chkUseStorefront, 1277}, {framStorefront, 1278}, {Label4, 1279}, {Label6, 1283}, {cmdSFCategories, 1286},
      {lblMarrowfieldHomePage, 576}, {lblKivoStartAuction, 577}, {lblKivoLeaveUserFeedback, 578},
      {lblKivoViewUserFeedback, 581}, {lblKivoSellerReport, 579}, {lblKivoListing, 580},
      {lblWebPageLocPointer, 574}, {lblCategoryFiles, 575}, {cmdUpgrades, 582},
      {lblSpellLang, 1268},
  };
  for (const auto& [w, text] : captions) Quietly([&, &w = w, &text = text] { caption(w, text); });
  const std::pair<QWidget*, int> tips[] = {
      {txtFromAddress, 783}, {txtReplyTo, 784}, {txtCC, 785}, {txtPayMsg, 786}, {txtRecdMsg, 788},
      {txtClosing, 789}, {txtSignature, 790}, {txtKivoPassword, 772}, {txtLocation, 773}, {txtFeedback, 774},
      {txtHomePage, 777}, {txtKivoStartPage, 778}, {txtKivoLeaveFeedback, 779}, {txtKivoViewFeedback, 780},
      {txtKivoSellerReport, 781}, {txtKivoListing, 782},
  };
  for (const auto& [w, text] : tips) Quietly([&, &w = w, &text = text] { tip(w, text); });
  for (QLineEdit* box : txtSendAddress) tip(box, 787);
  for (int k = 0; k < 13; ++k)
    if (chkPayment[size_t(k)]) caption(chkPayment[size_t(k)], k <= 8 ? 601 + k - (k > 3 ? 1 : 0) : 1260 + k);
  for (int i = 0; i < 9; ++i) caption(chkOtherCountries[size_t(i)], 622 + i);
  for (int i = 0; i < 10; ++i) {
    const size_t n = size_t(i);
    Quietly([&] { lblLink[n]->setText(LoadResString(586) + u' ' + QString::number(i + 1) + u':'); });
    tip(txtLinkName[n], 775);
    tip(txtLinkURL[n], 776);
  }
}

void frmOptions::loadMailPages() {
  loadStep([&] { txtAuthUserName->setText(opt(QStringLiteral("AuthUserName"))); });
  loadStep([&] { loadSecret(txtAuthPassword); });
  loadStep([&] { loadCheck(chkAuthentication, QStringLiteral("UseAuthentication"), QStringLiteral("0")); });
  loadStep([&] { chkAuthentication_Click(); });
  loadStep([&] { txtRemoteSMTPHost->setText(opt(QStringLiteral("RemoteSMTPHost"))); });
  loadStep([&] { txtRemoteSMTPPort->setText(opt(QStringLiteral("RemoteSMTPPort"), QStringLiteral("25"))); });
  loadStep([&] {
    const bool noHost = txtRemoteSMTPHost->text().trimmed().isEmpty();
    chooseOne(optMAPI, optSMTP, loadBool(QStringLiteral("UseMAPI"), BoolText(noHost)));
  });
  loadStep([&] { optSMTP_Click(); });

  // The note texts, with the string-table text that stands for a missing one.
  const std::tuple<QLineEdit*, const char*, int> texts[] = {
      {txtFromAddress, "FromAddress", 0},    {txtPayMsg, "PayMsg", 532},           {txtRecdMsg, "RecdMsg", 533},
      {txtSendAddress[0], "SendAddress0", 0}, {txtSendAddress[1], "SendAddress1", 0},
      {txtSendAddress[2], "SendAddress2", 0}, {txtSendAddress[3], "SendAddress3", 0},
      {txtClosing, "Closing", 534},          {txtCC, "DefaultCC", 0},              {txtSignature, "Signature", 0},
      {txtReplyTo, "SendFrom", 0},
  };
  for (const auto& [box, key, def] : texts)
    loadStep([&, &box = box, &key = key, &def = def] {
      box->setText(opt(QString::fromLatin1(key), def ? LoadResString(def) : QString()));
    });
}

void frmOptions::loadImageHostingPages() {
  const std::pair<QLineEdit*, const char*> texts[] = {
      {txtFTPUserid, "FTPUserid"}, {txtImageLoc, "ImageLoc"}, {txtRemoteHost, "RemoteHost"}};
  for (const auto& [box, key] : texts)
    loadStep([&, &box = box, &key = key] {
      box->setText(opt(QString::fromLatin1(key)));
    });
  loadStep([&] { loadSecret(txtFTPPassword); });
  loadStep([&] { txtRemotePort->setText(opt(QStringLiteral("RemotePort"), QStringLiteral("21"))); });
  loadStep([&] {
    chooseOne(optTBPicture[0], optTBPicture[1], loadBool(QStringLiteral("TBarImageIndex"), QStringLiteral("1")));
  });
  loadStep([&] { txtAuctionDir->setText(opt(QStringLiteral("AuctionDir"))); });
  loadStep([&] {
    chooseOne(optUploadRelative, optUploadAbsolute, loadBool(QStringLiteral("UploadRelative"), QStringLiteral("True")));
  });
  loadStep([&] { loadCheck(chkPassive, QStringLiteral("Passive"), QStringLiteral("0")); });
  loadStep([&] {
    txtPICImageURL->setText(opt(QStringLiteral("PICImageURL"), DefaultHomePage() + QStringLiteral("images/lwbanner.gif")));
  });
}

void frmOptions::loadGeneralPages() {
  loadStep([&] { txtUserEmail->setText(opt(QStringLiteral("UserEmail"))); });
  loadStep([&] { loadSecret(txtKivoPassword); });
  loadStep([&] { txtLocation->setText(opt(QStringLiteral("Location"))); });
  loadStep([&] { txtFeedback->setPlainText(opt(QStringLiteral("Feedback"))); });
  loadStep([&] { chkPreviewFeedback->setChecked(loadBool(QStringLiteral("PreviewFeedback"), QStringLiteral("True"))); });

  const std::tuple<QCheckBox*, const char*, const char*> boxes[] = {
      {chkRemindUpgrade, "RemindUpgrade", "1"},       {chkRemindSlideshow, "RemindSlideshow", "1"},
      {chkRemindUpload, "RemindUpload", "1"},         {chkRemindDutchAuction, "RemindDutchAuction", "1"},
      {chkRemindScheduleFee, "RemindScheduleFees", "1"}, {chkBackupDatabase, "BackupDatabase", "1"},
      {chkRefreshCompleted, "CompletedOnly", "0"},    {chkFeePreview, "DisableFeePreview", "0"},
      {chkIpixInline, "DisplayIpixInline", "0"},      {chkFeedbackReminder, "GetFeedbackReminder", "0"},
      {chkProxy, "UseProxy", "0"},                    {chkUseQFTemplates, "UseQFTemplates", "0"},
  };
  for (const auto& [box, key, def] : boxes)
    loadStep([&, &box = box, &key = key, &def = def] {
      loadCheck(box, QString::fromLatin1(key), QString::fromLatin1(def));
    });
  loadStep([&] { txtProxyUserName->setText(opt(QLatin1String(kProxyUserKey))); });
  loadStep([&] { loadSecret(txtProxyPassword); });

  for (int i = 0; i < int(txtLinkName.size()); ++i) {
    const QString n = QString::number(i + 1);
    loadStep([&] { txtLinkName[size_t(i)]->setText(opt(QStringLiteral("LinkName ") + n)); });
    loadStep([&] { txtLinkURL[size_t(i)]->setText(opt(QStringLiteral("LinkURL ") + n)); });
  }
}

void frmOptions::loadShippingTerms() {
  loadStep([&] { loadCheck(chkWillNotShip, QStringLiteral("WillNotShipOption"), QStringLiteral("0")); });
  loadStep([&] { loadCheck(chkShipping[0], QStringLiteral("ShippingOpt 1"), QStringLiteral("0")); });
  loadStep([&] {
    if (!opt(QStringLiteral("ShippingDestination")).isEmpty()) return;
    const bool worldwide = loadBool(QStringLiteral("ShipInternationally"), QStringLiteral("False"));
    saveOpt(QStringLiteral("ShippingDestination"),
            worldwide ? QStringLiteral("Internationally") : QStringLiteral("HomeCountryOnly"));
  });
  for (int i = 0; i < int(chkOtherCountries.size()); ++i) {
    QCheckBox* box = chkOtherCountries[size_t(i)];
    loadStep([&] {
      if (listed(State().OptionsPaymentIndexes, i)) {
        loadCheck(box, QStringLiteral("OtherCountry") + QString::number(i), QStringLiteral("0"));
        box->setEnabled(false);
      } else {
        box->setChecked(false);
        box->hide();
      }
    });
  }
  loadStep([&] {
    const QString destination = opt(QStringLiteral("ShippingDestination"), QStringLiteral("HomeCountryOnly"));
    if (destination == u"HomeCountryOnly") optHomeCountry->setChecked(true);
    else if (destination == u"Internationally") optInternationally->setChecked(true);
    else if (destination == u"HomeCountryPlus") optHomeAndOthers->setChecked(true);
    else if (destination == u"WillNotShip") optWillNotShip->setChecked(true);
  });
}

void frmOptions::loadShippingDefaults() {
  loadStep([&] {
    chooseOne(optFlatRate, optProvideNow, loadBool(QStringLiteral("FlatRate"), QStringLiteral("1")));
    optFlatRate_Click();
  });
  loadStep([&] { txtSubtitle->setText(opt(QStringLiteral("SubTitle"))); });
  loadStep([&] { txtOrigZipCode->setText(opt(QStringLiteral("OriginZipCode"))); });
  loadStep([&] { loadNumber(txtWeightLbs, "WeightLbs", QStringLiteral("0"), SettingNumber::WholeNumber); });
  loadStep([&] { loadNumber(txtWeightOz, "WeightOz", QStringLiteral("0"), SettingNumber::WholeNumber); });
  loadStep([&] {
    const qint16 size = ToInt16(opt(QStringLiteral("PackageSize"), QStringLiteral("4")), optName(QStringLiteral("PackageSize")));
    SSDBComboPackageSize->showText(PackageSizeName(size));
    SSDBComboPackageSize_CloseUp();
  });
  loadStep([&] {
    const qint16 service =
        ToInt16(opt(QStringLiteral("ShippingMethod"), QStringLiteral("0")), optName(QStringLiteral("ShippingMethod")));
    SSDBComboShippingOpt->showText(ShippingServiceName(service));
  });
  loadStep([&] { loadCheck(chkOddShaped, QStringLiteral("OddShaped"), QStringLiteral("0")); });
  loadStep([&] { loadCheck(chkShippingDiscount, QStringLiteral("ShippingDiscount"), QStringLiteral("0")); });
  const std::pair<QLineEdit*, const char*> amounts[] = {{txtPackHandlingFee, "HandlingFee"},
                                                        {txtAddlShipCostDef, "DefAddlShipCost"},
                                                        {txtShipCostDef, "DefShipCost"},
                                                        {txtInsCostDef, "DefInsCost"}};
  for (const auto& [box, key] : amounts)
    loadStep([&, &box = box, &key = key] { loadNumber(box, key, QStringLiteral("0"), SettingNumber::Amount); });
}

void frmOptions::loadInputDefaults() {
  loadStep([&] {
    cmbAuctionLength->clear();
    cmbAuctionLength->addItems({"1", "3", "5", "7", "10"});
    cmbAuctionLength->setCurrentIndex(-1);
    cmbImageLocation->clear();
    for (int text : {279, 280, 277, 278}) cmbImageLocation->addItem(LoadResString(text));
    cmbImageLocation->setCurrentIndex(-1);
  });
  loadStep([&] { loadNumber(txtMinimumBid, "DefaultMinimumBid", QStringLiteral("1"), SettingNumber::Amount); });
  loadStep([&] { loadNumber(txtReserveBid, "DefaultReserveBid", QStringLiteral("0"), SettingNumber::Amount); });
  loadStep([&] {
    SetListText(cmbImageLocation, "DefaultImageLocation", opt(QStringLiteral("DefaultImageLocation"), LoadResString(279)));
  });
  loadStep([&] {
    SetListText(cmbAuctionLength, "DefaultAuctionLength", opt(QStringLiteral("defaultAuctionLength"), QStringLiteral("7")));
  });
  const std::pair<QCheckBox*, const char*> boxes[] = {
      {chkBold, "DefBold"},       {chkHighlight, "DefHighlight"},     {chkFeatured, "DefFeatured"},
      {chkCatFeatured, "DefCatFeatured"}, {chkPrivate, "DefPrivate"}, {chkGallery, "DefGallery"},
      {chkGalleryFeatured, "DefGalleryFeatured"}, {chkGiftServices, "DefGiftServices"},
      {chkGiftWrap, "DefGiftWrap"}, {chkExpressShip, "DefExpressShip"}, {chkShipToRecipient, "DefShipToRecipient"},
  };
  for (const auto& [box, key] : boxes)
    loadStep([&, &box = box, &key = key] {
      loadCheck(box, QString::fromLatin1(key), QStringLiteral("0"));
    });
  loadStep([&] { txtGroup->setText(opt(QStringLiteral("DefGroup"))); });
  loadStep([&] { loadNumber(txtCategoryNum, "DefCategory", QStringLiteral("0"), SettingNumber::WholeNumber); });
}

void frmOptions::loadPayments() {
  const SharedState& s = State();
  loadStep([&] {
    for (QWidget* w : std::initializer_list<QWidget*>{dbcomboStates, lblSalesTaxState, lblNA})
      w->setVisible(s.AllowSalesTax);
  });
  // The method boxes are ticked with the Payment Defaults page selected; the page
  // selected before comes back afterwards.
  const int before = SSTab1->currentIndex();
  SSTab1->setCurrentIndex(6);
  bool anyTicked = false;
  for (int n = 1; n <= 13; ++n) {
    if (n == 4) continue;
    QCheckBox* box = chkPayment[size_t(n - 1)];
    loadStep([&] {
      if (listed(s.ListingPaymentIndexes, n - 1)) {
        loadCheck(box, QStringLiteral("PaymentOpt ") + QString::number(n), QStringLiteral("0"));
        anyTicked = anyTicked || box->checkState() == Qt::Checked;
      } else {
        box->hide();
        box->setChecked(false);
      }
    });
  }
  loadStep([&] {
    if (!anyTicked && SettingToNumber(opt(QStringLiteral("FundraAccepted"), QStringLiteral("0")), 0) == 0)
      chkPayment[8]->setChecked(true);
  });
  SSTab1->setCurrentIndex(before);
  loadStep([&] {
    loadCheck(chkFundraAccepted, QStringLiteral("FundraAccepted"), QStringLiteral("0"));
    if (chkFundraAccepted->checkState() != Qt::Unchecked)
      txtFundraEmail->setText(opt(QStringLiteral("FundraEmail"), opt(QStringLiteral("UserEmail"))));
  });
  loadStep([&] { txtReturnMessage->setPlainText(opt(QStringLiteral("PaymarqReturnMessage"))); });
  loadStep([&] {
    dbcomboStates->clear();
    for (const QVariantList& r : db().query(QStringLiteral("SELECT State FROM States")))
      dbcomboStates->addItem(r.value(0).toString());
    dbcomboStates->setCurrentIndex(-1);
  });
  loadStep([&] {
    SetListText(dbcomboStates, "SalesTaxState", opt(QStringLiteral("SalesTaxState"), QStringLiteral("NA")));
  });
  loadStep([&] {
    if (opt(QStringLiteral("SalesTaxPercent")).isEmpty()) saveOpt(QStringLiteral("SalesTaxPercent"), QStringLiteral("0"));
    loadNumber(txtSalesTaxPerc, "SalesTaxPercent", QStringLiteral("0"), SettingNumber::Percent);
  });
  loadStep([&] { loadCheck(chkIncludeShipHand, QStringLiteral("IncludeShipHand"), QStringLiteral("0")); });
  loadStep([&] { txtPaymentAddress->setPlainText(opt(QStringLiteral("PaymentAddress"))); });
  loadStep([&] { loadNumber(txtTallyhitDays, "TallyhitDays", QStringLiteral("0"), SettingNumber::WholeNumber); });
  loadStep([&] { loadSecret(txtTallyhitPass); });
  loadStep([&] { txtTallyhitEmail->setText(opt(QStringLiteral("TallyhitEmail"))); });
  loadStep([&] {
    cboCharity->clear();
    for (const QVariantList& r : db().query(QStringLiteral("SELECT CharityName FROM Charities")))
      cboCharity->addItem(r.value(0).toString());
    cboCharity->setCurrentIndex(-1);
  });
}

void frmOptions::loadListingFormat() {
  loadStep([&] {
    const QString code = opt(QStringLiteral("ListingTypeDefault"), QStringLiteral("0")).trimmed();
    SSDBListingType->showText(code == u"7"   ? QStringLiteral("Store Item")
                             : code == u"9" ? QStringLiteral("Fixed Price")
                                            : QStringLiteral("Auction"));
  });
  loadStep([&] { loadCheck(chkUseStorefront, QStringLiteral("UseStorefront"), QStringLiteral("0")); });
  loadStep([&] {
    if (chkUseStorefront->checkState() == Qt::Unchecked) chkUseStorefront_Click();
  });
  loadStep([&] {
    FillRows(SSDBComboSFCategories, QStringLiteral("SELECT SFCatID, SFCatName FROM SFCategories ORDER BY SFCatID"));
  });
  loadStep([&] { loadNumber(txtStoreCat, "StoreCategory", QStringLiteral("1"), SettingNumber::WholeNumber); });
}

void frmOptions::loadWebPages() {
  const std::tuple<QLineEdit*, const char*, QString> pages[] = {
      {txtHomePage, "HomePage", DefaultHomePage()},
      {txtKivoStartPage, "KivoStartPage", DefaultKivoStartPage()},
      {txtKivoLeaveFeedback, "KivoLeaveFeedback", DefaultKivoLeaveFeedback()},
      {txtKivoViewFeedback, "KivoViewFeedback", DefaultKivoViewFeedback()},
      {txtKivoSellerReport, "KivoSellerReport", DefaultKivoSellerReport()},
      {txtKivoListing, "KivoListing", DefaultKivoListing()},
  };
  for (const auto& [box, key, def] : pages)
    loadStep([&, &box = box, &key = key, &def = def] {
      box->setText(opt(QString::fromLatin1(key), def));
    });
}

void frmOptions::loadLastSettings() {
  loadStep([&] { loadCheck(chkPayCondition, QStringLiteral("PayCondition"), QStringLiteral("0")); });
  loadStep([&] { loadCheck(chkImmediatePay, QStringLiteral("ImmediatePay"), QStringLiteral("0")); });
  loadStep([&] { chkPayCondition_Click(); });
  loadStep([&] {
    const QString insurance = opt(QStringLiteral("InsuranceOption"), QStringLiteral("Optional"));
    loadStep([&] { SetListText(cboInsOpt, "InsuranceOption", insurance); });
    SetListText(cboShippingIns, "InsuranceOption", insurance == u"Included" ? QStringLiteral("Optional") : insurance);
  });
  loadStep([&] {
    chooseOne(optUseIPIX, optUseOwnFTP, loadBool(QStringLiteral("UseIPIX"), QStringLiteral("True")));
    optUseOwnFTP_Click();
  });
  loadStep([&] {
    cboCounterStyles->clear();
    for (const QVariantList& r :
         db().query(QStringLiteral("SELECT DISTINCT CounterName FROM Counters ORDER BY CounterName")))
      cboCounterStyles->addItem(r.value(0).toString());
    cboCounterStyles->setCurrentIndex(-1);
  });
  loadStep([&] {
    FillInSpellLanguages();
    const QString language = setting(QStringLiteral("SystemData"), QStringLiteral("SpellLang"), QStringLiteral("American"));
    // A stored language without its dictionary shows American; with neither dictionary
    // found, the list shows none, and the stored language stays stored.
    const int row = cmbSpellLang->findText(language, Qt::MatchFixedString);
    cmbSpellLang->setCurrentIndex(row >= 0 ? row : cmbSpellLang->findText(QStringLiteral("American"), Qt::MatchFixedString));
  });
  const QString noCounter = QStringLiteral("No hit counter");
  loadStep([&] {
    if (opt(QStringLiteral("DefaultCounter")).trimmed().isEmpty()) saveOpt(QStringLiteral("DefaultCounter"), noCounter);
    SetListText(cboCounterStyles, "DefaultCounter", opt(QStringLiteral("DefaultCounter"), noCounter));
  });
  loadStep([&] {
    SetListText(cboCharity, "DefaultCharity", opt(QStringLiteral("DefaultCharity"), QStringLiteral("None")));
  });
}

void frmOptions::FillInSpellLanguages() {
  cmbSpellLang->clear();
  for (const SpellLanguage& language :
       FindSpellLanguages({State().ProgramFolder, QString::fromLatin1(kSpellFolder)}))
    cmbSpellLang->addItem(language.name, language.dictionary);
  cmbSpellLang->setCurrentIndex(-1);
}

void frmOptions::Form_Activate() {
  const QString site = setting(QStringLiteral("SystemData"), QStringLiteral("SiteID"), QStringLiteral("0"));
  int siteRow = -1;
  Quietly([&] { siteRow = FindNumberRow(ssdbcomboSites, site); });
  Quietly([&] {
    if (siteRow >= 0) ssdbcomboSites->setCurrentRow(siteRow);
  });
  Quietly([&] {
    if (siteRow < 0) return;
    const bool chooser = ReadStoredNumber(ssdbcomboSites->cellText(siteRow, 0)).value == 2.0;
    lblSelectCurrency->setVisible(chooser);
    cboSelectCurrency->setVisible(chooser);
    if (chooser) selectCurrencyEntry(false);
  });
  Quietly([&] {
    const int row =
        FindNumberRow(SSDBComboCurrencies, setting(QStringLiteral("SystemData"), QStringLiteral("CurrencyID"), QStringLiteral("1")));
    if (row >= 0) SSDBComboCurrencies->setCurrentRow(row);
  });
  Quietly([&] {
    const QString code = setting(QStringLiteral("SystemData"), QStringLiteral("CountryCode"), QStringLiteral("US"));
    const int row = FindCodeRow(SSDBComboCountries, code);
    if (row >= 0) SSDBComboCountries->setCurrentRow(row);
  });
  Quietly([&] { showRegion(site, setting(QStringLiteral("SystemData"), QStringLiteral("Region"), QStringLiteral("0"))); });
  // The store category by its position in the list (categories are numbered 1, 2, 3 ...).
  Quietly([&] {
    const std::optional<double> category = ReadTypedWholeNumber(txtStoreCat->text()).value;
    if (category && *category >= 1 && *category <= SSDBComboSFCategories->count())
      SSDBComboSFCategories->setCurrentRow(int(*category) - 1);
  });
}

bool frmOptions::showRegion(const QString& site, const QString& region) {
  const std::optional<double> siteNumber = ReadStoredNumber(site).value;
  if (!siteNumber) return false;
  FillRows(SSDBComboRegions,
           QStringLiteral("SELECT RegionID, RegionName FROM Regions WHERE SiteID = ? ORDER BY RegionName"), {*siteNumber});
  const int row = FindNumberRow(SSDBComboRegions, region);
  if (row < 0) return false;
  SSDBComboRegions->setCurrentRow(row);
  return true;
}

void frmOptions::selectCurrencyEntry(bool siteChosen) {
  // The chooser offers the first two currencies.
  const double stored = SettingToNumber(setting(QStringLiteral("SystemData"), QStringLiteral("CurrencyID"), QStringLiteral("1")), 0);
  if (!siteChosen) {
    // Shown on opening: another currency stored shows no entry, and stays as stored until
    // the seller chooses one.
    const QSignalBlocker quiet(cboSelectCurrency);
    cboSelectCurrency->setCurrentIndex(stored == 1 ? 0 : stored == 2 ? 1 : -1);
    return;
  }
  // The site the seller chose takes the entry of the stored currency, any other the
  // first: the stored currency follows the entry shown, also when it is shown already, and
  // the settings are read again (cboSelectCurrency_Click).
  const int entry = stored == 2 ? 1 : 0;
  if (entry >= cboSelectCurrency->count()) return;
  if (cboSelectCurrency->currentIndex() == entry) cboSelectCurrency_Click();
  else cboSelectCurrency->setCurrentIndex(entry);
}

void frmOptions::SSTab1_Click() {
  Quietly([&] { saveSetting(QStringLiteral("States"), QStringLiteral("OptionsTab"), QString::number(SSTab1->currentIndex())); });
}

}  // namespace lwb
