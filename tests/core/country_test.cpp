/*
 * Checks the site-dependent defaults: the flags and payment lists placed in the shared state, and
 * the carrier links seeded into the stored options. UpdateDefaultLinks() reads the site from the
 * shared state and works slot by slot, filling a link only where its name is missing or empty.
 * Tests therefore set the application name and site before calling it.
 */
#include "core/country.h"
#include "core/state.h"
#include "platform/settings.h"
#include "support/fixture.h"

namespace {

using CountryTest = lwbtest::LwbTest;

const QString kApp = "Lotwise Basic";

// The fallback text tells a setting that was never written from one stored as empty.
QString option(const QString& key) { return lwb::GetSetting(kApp, "Options", key, "<absent>"); }

TEST_F(CountryTest, BehaviourIsTheSameForEverySite) {
  lwb::SetCountryBehavior();
  const lwb::SharedState& s = lwb::State();
  EXPECT_TRUE(s.AllowReservePrice);
  EXPECT_FALSE(s.WholeCurrencyUnits);
  EXPECT_EQ(s.OptionsPaymentIndexes, ",0,1,2,3,4,5,6,7,8,");
  // Differs from the options list only in lacking index 3.
  EXPECT_EQ(s.ListingPaymentIndexes, ",0,1,2,4,5,6,7,8,");
  EXPECT_TRUE(s.ShowPageLocationsTab && s.AllowShippingTerms && s.HasMotorsSite && s.AllowSalesTax);
}

TEST_F(CountryTest, UsSetSeedsThreeLinksInOrder) {
  lwb::State().SettingsAppName = kApp;
  for (const char* site : {"0", "100", ""}) {
    // Names seeded for the previous site would block seeding, so each pass starts without options.
    lwb::DeleteSetting(kApp, "Options");
    lwb::State().CurrentSiteId = site;
    lwb::UpdateDefaultLinks();
    EXPECT_EQ(option("LinkName 1"), "USPS Tracking") << site;
    EXPECT_EQ(option("LinkName 2"), "FedEx Tracking") << site;
    EXPECT_EQ(option("LinkName 3"), "UPS Tracking") << site;
    EXPECT_TRUE(option("LinkURL 1").startsWith("https://tools.usps.com/")) << site;
    EXPECT_TRUE(option("LinkURL 2").startsWith("https://www.fedex.com/en-us/")) << site;
    EXPECT_TRUE(option("LinkURL 3").startsWith("https://www.ups.com/")) << site;
  }
}

TEST_F(CountryTest, ALinkTheSellerNamedIsNeverOverwritten) {
  lwb::State().SettingsAppName = kApp;
  lwb::State().CurrentSiteId = "3";
  lwb::SaveSetting(kApp, "Options", "LinkName 1", "My carrier");
  lwb::SaveSetting(kApp, "Options", "LinkURL 1", "https://example.com/track");
  lwb::UpdateDefaultLinks();
  EXPECT_EQ(option("LinkName 1"), "My carrier");
  EXPECT_EQ(option("LinkURL 1"), "https://example.com/track");
  // Slots keep their numbers: the seller's link takes slot 1, the site's second carrier still goes
  // to slot 2, and slot 3 stays unwritten because this site has no third link.
  EXPECT_EQ(option("LinkName 2"), "UPS Tracking");
  EXPECT_EQ(option("LinkURL 2"), "https://www.ups.com/track?loc=en_GB");
  EXPECT_EQ(option("LinkName 3"), "<absent>");
}

TEST_F(CountryTest, ChangingTheSiteSeedsNothingWhileNamesAreFilled) {
  lwb::State().SettingsAppName = kApp;
  lwb::State().CurrentSiteId = "0";
  lwb::UpdateDefaultLinks();
  lwb::State().CurrentSiteId = "77";
  lwb::UpdateDefaultLinks();
  EXPECT_EQ(option("LinkName 1"), "USPS Tracking");
  EXPECT_EQ(option("LinkName 3"), "UPS Tracking");

  // A link the seller emptied is seeded again, with the current site's carrier.
  lwb::SaveSetting(kApp, "Options", "LinkName 2", "");
  lwb::UpdateDefaultLinks();
  EXPECT_EQ(option("LinkName 2"), "UPS Tracking");
  // Only the emptied slot follows site 77. Slot 1 keeps the address seeded for site 0.
  EXPECT_EQ(option("LinkURL 2"), "https://www.ups.com/track?loc=de_DE");
  EXPECT_EQ(option("LinkURL 1"), "https://tools.usps.com/go/TrackConfirmAction_input");
}

}  // namespace
