/*
 * Turns the key of a setting into the words that tell the seller where to enter it. The key finds
 * its entry in one static table, the entry gives a page index, and the index gives the tab's
 * caption. WithSettingPlace puts the resulting phrase into a message that already names a tab. The
 * tables are filled on first use and not changed afterwards, so the references handed out stay
 * valid.
 */
#include "core/optionspages.h"

#include <QRegularExpression>
#include <cstring>

#include "core/pagedownload.h"
#include "core/strings.h"

namespace lwb {

QString OptionsPageCaption(int page) {
  // The string table's text of the page where it has one, else the window's own caption.
  static constexpr int kTexts[kOptionsPageCount] = {538, 539, 540, 541, 542, 543, 544, 545, 546,
                                                    0,   713, 0,   725, 815, 548, 793, 0};
  // Both arrays are indexed by OptionsPage, so a new page needs an entry at the same position in
  // each. Index 9 (kShippingTermsPage) has text number 0 and so takes "Shipping Terms" from here.
  static const char* const kCaptions[kOptionsPageCount] = {
      "Image Hosting", "FTP Settings", "Mail Server",  "Email Text",   "Automated Entry", "International",
      "Payment Defaults", "Input Defaults", "Counters", "Shipping Terms", "Reminders", "Not Used",
      "Custom Links", "Listing Format", "WPL", "Miscellaneous", "Shipping Defaults"};
  if (page < 0 || page >= kOptionsPageCount) return {};
  // 0 marks a page without a text; a number whose text loads empty falls back to the caption as
  // well.
  const QString text = kTexts[page] ? LoadResString(kTexts[page]) : QString();
  return text.isEmpty() ? QString::fromLatin1(kCaptions[page]) : text;
}

const std::vector<SettingBox>& SettingBoxes() {
  // An entry without a fourth value leaves what null, so code that uses it must test it first.
  static const std::vector<SettingBox> boxes = {
      {"SalesTaxPercent", "txtSalesTaxPerc", kShippingTermsPage, "the sales tax percentage"},
      {"DefaultMinimumBid", "txtMinimumBid", kInputDefaultsPage, "the minimum bid"},
      {"DefaultReserveBid", "txtReserveBid", kInputDefaultsPage, "the reserve price"},
      {"DefCategory", "txtCategoryNum", kInputDefaultsPage, "the category number"},
      {"DefShipCost", "txtShipCostDef", kShippingDefaultsPage, "the shipping cost"},
      {"DefAddlShipCost", "txtAddlShipCostDef", kShippingDefaultsPage, "the additional shipping cost"},
      {"DefInsCost", "txtInsCostDef", kShippingDefaultsPage, "the insurance cost"},
      {"HandlingFee", "txtPackHandlingFee", kShippingDefaultsPage, "the packaging and handling fee"},
      {"WeightLbs", "txtWeightLbs", kShippingDefaultsPage, "the package weight in pounds"},
      {"WeightOz", "txtWeightOz", kShippingDefaultsPage, "the package weight in ounces"},
      {"StoreCategory", "txtStoreCat", kListingFormatPage, "the store category"},
      {"SubTitle", "txtSubtitle", kInputDefaultsPage, "the subtitle"},
      {"DefGroup", "txtGroup", kInputDefaultsPage, "the group"},
      {"DefaultAuctionLength", "cmbAuctionLength", kInputDefaultsPage, "the duration"},
      {"DefaultImageLocation", "cmbImageLocation", kInputDefaultsPage, "the image alignment"},
      {"DefaultCounter", "cboCounterStyles", kInputDefaultsPage, "the counter"},
      {"SalesTaxState", "dbcomboStates", kShippingTermsPage, "the sales tax state"},
      {"InsuranceOption", "cboInsOpt", kShippingDefaultsPage, "the insurance option"},
      {"FundraEmail", "txtFundraEmail", kPaymentDefaultsPage, "the Fundra address"},
      {"TallyhitDays", "txtTallyhitDays", kCountersPage, "the number of days of the counter list"},
      {"FromAddress", "txtFromAddress", kEmailTextPage},
      {"RemoteSMTPHost", "txtRemoteSMTPHost", kMailServerPage},
      {"RemoteSMTPPort", "txtRemoteSMTPPort", kMailServerPage},
      {"UseAuthentication", "chkAuthentication", kMailServerPage},
      {"UseMAPI", "optSMTP", kMailServerPage},
      {"Feedback", "txtFeedback", kAutomatedEntryPage},
      {kProxyUserKey, "txtProxyUserName", kMiscellaneousPage},
      {kProxyPasswordKey, "txtProxyPassword", kMiscellaneousPage},
  };
  return boxes;
}

// Compares keys case-sensitively and returns the first match; key must not be null. An unknown key
// gives the shared entry whose page is kOptionsPageCount, which callers test for.
const SettingBox& SettingBoxOf(const char* key) {
  static const SettingBox none{"", "", kOptionsPageCount};
  for (const SettingBox& b : SettingBoxes())
    if (std::strcmp(b.key, key) == 0) return b;
  return none;
}

QString SettingPlace(const char* key) {
  const SettingBox& b = SettingBoxOf(key);
  // Without this test an unknown key would get an empty caption and the text would name a tab "".
  if (b.page == kOptionsPageCount) return QStringLiteral("the Options window (File/Options)");
  return QStringLiteral("the \"%1\" tab of the Options window (File/Options)").arg(OptionsPageCaption(b.page));
}

QString WithSettingPlace(const QString& text, const char* key) {
  // This pattern must match the wording SettingPlace builds. [^"]* stops at the closing quote, so
  // two places in one text are replaced separately.
  static const QRegularExpression place(QStringLiteral("the \"[^\"]*\" tab of the Options window \\(File/Options\\)"));
  return QString(text).replace(place, SettingPlace(key));
}

}  // namespace lwb
