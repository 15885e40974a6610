/*
 * Feeds upgrade file texts to frmUpdates and checks what ends up in the settings, in State() and
 * in the boxes shown. The texts come from the fixture's upgradeFile(), with single elements
 * replaced or left out. kTargets, paired by position with UpgradeTags(), tells the first and last
 * tests where each element belongs. The elements are read in that order, so a failure shows as a
 * cut between stored and absent rows. Settings and shown boxes outlive a single reading, so the
 * loops clear what they check before they read again.
 */
#include <QListWidget>
#include <QTextEdit>

#include "core/forms.h"
#include "core/state.h"
#include "maintenance/updates.h"
#include "maintenance_fixture.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace {

using lwb::GetSetting;
using lwb::State;
using lwbtest::UpgradeTags;

// Both a settings name of its own and the tree for the 'T' rows, which land here in either
// edition.
const QString kBase = "Lotwise Basic";
const QString kIntl = "Lotwise Basic International";

class UpgradeFileTest : public lwbtest::MaintenanceTest {
 protected:
  // Fetched on each call: a reading with false as its second argument leaves the window unloaded,
  // so a reference kept across it could be stale.
  lwb::frmUpdates& window() { return lwb::Form<lwb::frmUpdates>(); }
  QStringList statusLines() {
    QStringList lines;
    for (int i = 0; i < window().lstStatusMsg->count(); ++i) lines << window().lstStatusMsg->item(i)->text();
    return lines;
  }
};

// Where each element lands: section, key and tree ("N" the edition's settings name, "T"
// the program's title); row 13 nowhere.
struct Target {
  // A null section marks an element without a setting; the loops skip such a row before they use
  // its key or tree.
  const char* section;
  const char* key;
  char tree;
};
// Row n belongs to UpgradeTags()[n], so an element added or moved there must be added or moved
// here too. The last test also takes the row order as the reading order.
const Target kTargets[30] = {
    {"Options", "HomePage", 'N'},         {"Options", "KivoViewFeedback", 'N'},
    {"Options", "KivoSellerReport", 'N'}, {"Options", "KivoListing", 'N'},
    {"Options", "KivoPendingListings", 'N'}, {"SystemData", "CharityURL", 'N'},
    {"Options", "APIServer", 'N'},        {"Options", "CategoryAPIServer", 'N'},
    {"Options", "AddItemAPIServer", 'N'}, {"Options", "UseAPICompression", 'T'},
    {"SystemData", "KPSIPAddress", 'N'},  {"SystemData", "DummyImageURL", 'N'},
    {nullptr, nullptr, 0},                {"Maint", "MPFDataFileName", 'T'},
    {"Maint", "MPFVersionURL", 'T'},      {"SystemData", "File1Location", 'N'},
    {"SystemData", "File2Location", 'N'}, {"SystemData", "CategoryFileLocation", 'N'},
    {"Options", "ViewCounters", 'N'},     {"Options", "LWHomePage", 'T'},
    {"Options", "KivoStores", 'T'},       {"Options", "IntlCatListingCA", 'T'},
    {"Options", "IntlCatListingUK", 'T'}, {"Options", "IntlCatListingAU", 'T'},
    {"Options", "SellerGuide", 'T'},      {"Options", "SellerServices", 'T'},
    {"Options", "KivoMotorsViewItem", 'T'}, {"Options", "LWLogo", 'T'},
    {"Options", "DutchMinStart", 'T'},    {"Options", "APICompatibilityLevel", 'T'},
};

// Every element of this product's section lands in its setting and tree, as it stands;
// the other edition's section before it is never read.
TEST_F(UpgradeFileTest, EveryElementLandsInItsSettingInBothEditions) {
  const QString home = " https://www.lotwise.example/ \r\n";   // blanks and a line break are kept
  const QString news = "<b>New:</b> faster uploads\r\nand more";
  QString text = upgradeFile({{"HomePage", home}, {"LatestNews", ""}});
  text.replace("Basic news", news);
  for (const QString& edition : {kBase, kIntl}) {
    SCOPED_TRACE(edition.toStdString());
    // Both trees are emptied each round, or the values of the Basic round would still be there
    // when the International round expects its 'N' rows to be absent from Basic.
    for (const QString& app : {kBase, kIntl}) lwb::DeleteSetting(app, "Options"), lwb::DeleteSetting(app, "SystemData"),
        lwb::DeleteSetting(app, "Maint");
    State().SettingsAppName = edition;
    // Switched off first, so that finding it on after the reading shows that the reading set it.
    State().UseApiCompression = false;
    window().ParseUpgradeFile(text, true);
    EXPECT_TRUE(shown().isEmpty()) << shownTexts().join('\n').toStdString();
    // The text box gives its line breaks back as a bare \n, unlike the settings, where HomePage
    // keeps its \r\n.
    EXPECT_EQ(window().txtLatestNews->toPlainText(), QString(news).replace("\r\n", "\n"));
    for (int row = 0; row < 30; ++row) {
      const QString tag = UpgradeTags()[row];
      SCOPED_TRACE(tag.toStdString());
      const Target& t = kTargets[row];
      if (!t.section) continue;
      const QString app = t.tree == 'N' ? edition : kBase;
      QString expected = tag == "HomePage" ? home : defaultValue(tag);
      // The setting holds the word True for each accepted spelling of "on", so it is not compared
      // with the file's text.
      if (tag == "UseAPICompression") expected = "True";
      EXPECT_EQ(GetSetting(app, t.section, t.key, "absent"), expected);
      // True only for 'N' rows in the International round: they must not leak into the Basic tree.
      if (app != kBase) {
        EXPECT_EQ(GetSetting(kBase, t.section, t.key, "absent"), "absent");
      }
    }
    EXPECT_EQ(State().HomePageUrl, home);
    EXPECT_EQ(State().ApiServerUrl, market.url());
    EXPECT_EQ(State().KivoListingUrl, "value of Listing");
    EXPECT_TRUE(State().UseApiCompression);
    // Only the last two lines count, as the list may already hold lines from the round before.
    EXPECT_EQ(statusLines().mid(statusLines().size() - 2),
              QStringList({"Retrieving new URL strings...", "Checking for new categories..."}));
  }
  // Nothing of the other section, and nothing for the web-update address.
  for (const QString& app : {kBase, kIntl})
    for (const QString& section : lwb::GetSettingSections(app))
      for (const auto& [key, value] : lwb::GetAllSettings(app, section)) {
        EXPECT_FALSE(value.startsWith("pro ")) << key.toStdString();
        EXPECT_NE(value, "value of WebUpgradeURL") << key.toStdString();
      }
}

TEST_F(UpgradeFileTest, CompressionSwitchIsStoredAsTrueOrFalse) {
  const struct {
    const char* value;
    const char* stored;   // nullptr: the error box, nothing stored
  } cases[] = {{"1", "True"}, {"TRUE", "True"}, {"-1", "True"}, {"0", "False"}, {"false", "False"}, {"yes", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    lwb::DialogService::instance().clear();
    lwb::DeleteSetting(kBase, "Options");
    // Without this, the KPSIPAddress stored by the readings before would still be there when the
    // "yes" case expects it to be absent.
    lwb::DeleteSetting(kBase, "SystemData");
    window().ParseUpgradeFile(upgradeFile({{"UseAPICompression", c.value}}), false);
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmUpdates>());   // loaded only for the reading
    EXPECT_EQ(GetSetting(kBase, "Options", "UseAPICompression", "absent"), c.stored ? c.stored : "absent");
    if (c.stored) {
      EXPECT_EQ(State().UseApiCompression, QString(c.stored) == "True");
      EXPECT_TRUE(shown().isEmpty());
    } else {
      EXPECT_EQ(shownTexts(), QStringList{"Error: " + State().MessageText.replace("\r\n", "\n")});
      EXPECT_TRUE(State().MessageText.startsWith("Error #  13 was generated by frmUpdates\n"));
      // UseAPICompression is row 9 and KPSIPAddress row 10, so its absence shows that a bad switch
      // ends the reading instead of being passed over.
      EXPECT_EQ(GetSetting(kBase, "SystemData", "KPSIPAddress", "absent"), "absent");   // the next row
    }
  }
}

// A file that cannot be read to its end stops at the failing element with the error box:
// what came before is stored, nothing after it.  Endpoints that are not https addresses
// leave the stored value.
TEST_F(UpgradeFileTest, MissingElementsStopTheReadingAndPlainEndpointsAreNotStored) {
  lwb::SaveSetting(kBase, "Options", "APIServer", market.url());
  State().ApiServerUrl = market.url();
  // The blank before https is enough to have KPSIPAddress refused, though HomePage is stored with
  // such a blank.
  window().ParseUpgradeFile(upgradeFile({{"APIServer", "http://api.evil.example/ws"},
                                         {"MPFVersionURL", "http://versions.evil.example/list.xml"},
                                         {"KPSIPAddress", " https://pictures.example/"}}),
                            true);
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_EQ(GetSetting(kBase, "Options", "APIServer"), market.url());
  EXPECT_EQ(State().ApiServerUrl, market.url());
  EXPECT_EQ(GetSetting(kBase, "Maint", "MPFVersionURL", "absent"), "absent");
  EXPECT_EQ(GetSetting(kBase, "SystemData", "KPSIPAddress", "absent"), "absent");
  // CategoryAPIServer comes right after the refused APIServer: a refused endpoint is skipped
  // without a box and the reading goes on.
  EXPECT_EQ(GetSetting(kBase, "Options", "CategoryAPIServer"), defaultValue("CategoryAPIServer"));

  struct Case {
    const char* what;
    QString text;
    const char* lastStored;   // the last element stored, nullptr: none
  };
  // SellerGuide is taken from its place and put back before LWLogo, behind SellerServices and
  // KivoMotorsViewItem. Finding it there moves the reading past SellerServices, so row 24 is the
  // last one stored.
  QString outOfOrder = upgradeFile();
  outOfOrder.replace("<SellerGuide>value of SellerGuide</SellerGuide>", "");
  outOfOrder.replace("<LWLogo>", "<SellerGuide>late</SellerGuide><LWLogo>");
  // In the last case "<DutchMinStart>" is 15 characters long, so the +20 keeps the tag and five
  // characters of its value but no end tag. lastIndexOf picks the element in the last section that
  // has one.
  const Case cases[] = {
      {"missing element", upgradeFile({}, {"SellerGuide"}), "IntlCatListingAU"},
      // The late element is read where it stands; the one it passed over is then missing.
      {"out of order", outOfOrder, "SellerGuide"},
      {"no section", QString(upgradeFile()).replace("product=\"Lotwise Basic\"", "product=\"Other\""), nullptr},
      {"value without end", upgradeFile().left(upgradeFile().lastIndexOf("<DutchMinStart>") + 20), "LWLogo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lwb::DialogService::instance().clear();
    for (const char* section : {"Options", "SystemData", "Maint"}) lwb::DeleteSetting(kBase, section);
    window().ParseUpgradeFile(c.text, true);
    // Must stop the test on failure, since first() on the next line needs a box to be there.
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().first().text.startsWith("Error #  5 was generated by frmUpdates\n"));
    // With SellerGuide missing, the last element stored is IntlCatListingAU, row 23. With -1 no
    // row may be stored.
    const qsizetype last = c.lastStored ? UpgradeTags().indexOf(c.lastStored) : -1;
    for (int row = 0; row < 30; ++row) {
      const Target& t = kTargets[row];
      if (!t.section) continue;
      SCOPED_TRACE(UpgradeTags()[row].toStdString());
      // Checks both sides of the cut at once: with last at 23, rows 0 to 23 must be present and
      // rows 24 to 29 absent.
      EXPECT_EQ(GetSetting(kBase, t.section, t.key, "absent") != "absent", row <= last);
    }
  }
}

}  // namespace
