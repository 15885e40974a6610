#pragma once
// The pages of the Options window (File/Options), and where a message sends the seller to
// enter a setting again: the page that holds the setting's box.  The window takes its
// page captions from here, so a message names a page as its tab shows it.
#include <QString>
#include <vector>

namespace lwb {

// The pages in index order.
enum OptionsPage : int {
  kImageHostingPage, kFtpSettingsPage, kMailServerPage, kEmailTextPage, kAutomatedEntryPage,
  kInternationalPage, kPaymentDefaultsPage, kInputDefaultsPage, kCountersPage, kShippingTermsPage,
  kRemindersPage, kNotUsedPage, kCustomLinksPage, kListingFormatPage, kWplPage, kMiscellaneousPage,
  kShippingDefaultsPage, kOptionsPageCount
};

// The caption of the page's tab.
QString OptionsPageCaption(int page);

// A setting (section Options) that a message sends the seller to, the object name of its
// box in the Options window, the page that holds the box, and for a setting the program
// may refuse (a number, a listing's default) what the seller is asked to enter again
// ("the minimum bid").
struct SettingBox {
  const char* key;
  const char* box;
  OptionsPage page;
  const char* what = nullptr;
};
const std::vector<SettingBox>& SettingBoxes();
// The entry of SettingBoxes() for the key.
const SettingBox& SettingBoxOf(const char* key);

// Where the seller enters the setting: "the "Shipping Terms" tab of the Options window
// (File/Options)".  The key is one of SettingBoxes().
QString SettingPlace(const char* key);
// A text of the string table that sends the seller to a tab of the Options window ("...
// on the "Email" tab of the Options window (File/Options)"), with the place where the
// setting's box really is.
QString WithSettingPlace(const QString& text, const char* key);

}  // namespace lwb
