// Site, currency, country and region: stored the moment they are chosen, and shown
// from the store each time the dialog becomes active.
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <functional>

#include "core/money.h"
#include "core/state.h"
#include "core/twocolumncombo.h"
#include "options/frmoptions_util.h"
#include "options/options_fixture.h"
#include "platform/db.h"
#include "support/program_database.h"

namespace {

using lwb::frmOptions;

// Adds shorthands for the SystemData section and the two-column lists. A choice takes two steps
// here, first the row and then the list's CloseUp handler, and the checks then compare the store,
// lwb::State() and what the dialog shows.
class InternationalTest : public lwbtest::OptionsTest {
 protected:
  // A key that is not stored comes back as "(missing)", the default of get, so an absent key can
  // be told from an empty one.
  static QString system(const char* key) { return get(QStringLiteral("SystemData"), QString::fromLatin1(key)); }
  // Only moves the list to the row holding the code; the caller runs the matching CloseUp handler
  // itself.
  static void choose(lwb::TwoColumnCombo* list, const char* code) {
    list->setCurrentIndex(lwb::FindCodeRow(list, QString::fromLatin1(code)));
  }
  static void chooseSite(frmOptions& w, const char* site) {
    choose(w.ssdbcomboSites, site);
    w.ssdbcomboSites_CloseUp();
  }
  // Reads the chooser's own hidden flag. isVisible() would also be false whenever the tab page
  // around it is not in front.
  static bool chooserShown(const frmOptions& w) { return !w.cboSelectCurrency->isHidden(); }
};

TEST_F(InternationalTest, ChoosingASiteStoresItsCurrencyAndResetsTheRegion) {
  // The last case chooses site 77, so its row must be in the table before the first open() fills
  // the list.
  lwb::State().AppDatabase->execute(QStringLiteral("INSERT INTO Sites (SiteID, SiteName) VALUES (77, 'Germany')"));
  // Amounts are shown with the currency's sign: the one the locales of its country write,
  // or the Currencies table's text.
  const QHash<QString, QString> signs = {{"1", QLocale(QLocale::English, QLocale::UnitedStates).currencySymbol()},
                                         {"3", QLocale(QLocale::English, QLocale::UnitedKingdom).currencySymbol()},
                                         {"5", "AUS $"}};
  // The first two fields are what the store holds before the choice, chosen is the site picked,
  // and the last two are what must follow from it.
  struct Case {
    const char* fromSite;
    const char* currency;   // stored and current before
    const char* chosen;
    const char* storedCurrency;
    bool chooser;
  };
  // For example, with site 0 and currency 1 stored, choosing site 15 stores currency 5 and keeps
  // the chooser hidden. With site 3 and currency 3, choosing site 2 stores currency 1 and shows
  // the chooser.
  const Case cases[] = {
      {"0", "1", "3", "3", false},  {"0", "1", "15", "5", false}, {"2", "2", "0", "1", false},
      {"0", "1", "2", "1", true},   {"3", "3", "2", "1", true},   // a currency above 2 becomes US dollars
      {"3", "3", "77", "3", false},                              // any other site keeps the currency
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fromSite) + " -> " + c.chosen);
    // The settings are written before open(), because the dialog takes its values from them when
    // it loads.
    put(QStringLiteral("SystemData"), QStringLiteral("SiteID"), QString::fromLatin1(c.fromSite));
    put(QStringLiteral("SystemData"), QStringLiteral("CurrencyID"), QString::fromLatin1(c.currency));
    // Region starts at 10, so the 0 expected below can only come from the choice of the site.
    put(QStringLiteral("SystemData"), QStringLiteral("Region"), QStringLiteral("10"));
    lwb::UseCurrency(QString::fromLatin1(c.currency));
    frmOptions& w = open();
    chooseSite(w, c.chosen);
    EXPECT_EQ(system("SiteID"), QString::fromLatin1(c.chosen));
    EXPECT_EQ(lwb::State().CurrentSiteId, QString::fromLatin1(c.chosen));
    EXPECT_EQ(system("CurrencyID"), QString::fromLatin1(c.storedCurrency));
    EXPECT_EQ(lwb::State().CurrentCurrencyId, QString::fromLatin1(c.storedCurrency));
    // The table holds signs for 1, 3 and 5, the currencies these cases end in. For another one
    // value() gives an empty string, so a new case may need its sign added first.
    EXPECT_EQ(lwb::State().CurrencySymbol, signs.value(QString::fromLatin1(c.storedCurrency)));
    // The signs beside the price boxes follow at once.
    for (const QLabel* label : {w.lblCurrSymbol[0], w.lblCurrSymbol[1], w.lblShippingDef[12], w.lblShippingDef[14],
                                w.lblShippingDef[16], w.Label62})
      EXPECT_EQ(label->text(), signs.value(QString::fromLatin1(c.storedCurrency))) << label->objectName().toStdString();
    EXPECT_EQ(chooserShown(w), c.chooser);
    // The region is kept twice, its number under SystemData and its name under Options, and both
    // must change together.
    EXPECT_EQ(system("Region"), QStringLiteral("0"));
    EXPECT_EQ(opt(QStringLiteral("Region")), QStringLiteral("Do not list regionally"));
    EXPECT_EQ(w.SSDBComboRegions->text(), QStringLiteral("Do not list regionally"));
    // The country was not put in the store, and choosing a site must not write one.
    EXPECT_EQ(system("CountryCode"), QStringLiteral("(missing)"));
    unload();
  }
}

TEST_F(InternationalTest, TheCurrencyChooserFollowsTheCanadianSite) {
  put(QStringLiteral("SystemData"), QStringLiteral("SiteID"), QStringLiteral("2"));
  put(QStringLiteral("SystemData"), QStringLiteral("CurrencyID"), QStringLiteral("3"));
  // Sets the id alone, without UseCurrency; the checks of this test look at ids and names, not at
  // signs.
  lwb::State().CurrentCurrencyId = QStringLiteral("3");
  frmOptions& w = open();
  // Shown on opening: a currency the chooser does not offer shows no entry, and stays as
  // stored until the seller chooses one.
  EXPECT_TRUE(chooserShown(w));
  EXPECT_EQ(w.cboSelectCurrency->currentIndex(), -1);
  EXPECT_EQ(system("CurrencyID"), QStringLiteral("3"));
  EXPECT_EQ(lwb::State().CurrentCurrencyId, QStringLiteral("3"));
  EXPECT_EQ(w.ssdbcomboSites->text(), QStringLiteral("Canada"));
  // Apply runs while the chooser has no entry selected, and must not write that over the stored 3.
  w.cmdApply->click();
  EXPECT_EQ(system("CurrencyID"), QStringLiteral("3"));

  // Changing the row is enough to store the currency, with no handler called by hand: row 1 stores
  // currency 2.
  w.cboSelectCurrency->setCurrentIndex(1);
  EXPECT_EQ(system("CurrencyID"), QStringLiteral("2"));
  chooseSite(w, "0");
  EXPECT_EQ(system("CurrencyID"), QStringLiteral("1"));
  EXPECT_FALSE(chooserShown(w));
  // Site 0 has set the currency to 1. Returning to site 2 keeps it, since the chooser offers it,
  // and the chooser shows it as US Dollar.
  chooseSite(w, "2");
  EXPECT_TRUE(chooserShown(w));
  EXPECT_EQ(w.cboSelectCurrency->currentText(), QStringLiteral("US Dollar"));
  EXPECT_EQ(system("CurrencyID"), QStringLiteral("1"));
}

TEST_F(InternationalTest, CountryAndRegionAreStoredWhenChosenAndShownAgainWhenTheDialogOpens) {
  frmOptions& w = open();
  choose(w.SSDBComboCountries, "UK");
  w.SSDBComboCountries_CloseUp();
  choose(w.SSDBComboRegions, "10");
  w.SSDBComboRegions_CloseUp();
  EXPECT_EQ(system("CountryCode"), QStringLiteral("UK"));
  EXPECT_EQ(system("Region"), QStringLiteral("10"));
  EXPECT_EQ(opt(QStringLiteral("Region")), QStringLiteral("IL-Chicago"));
  // Another window changes the store; the lists follow when the dialog opens again.
  put(QStringLiteral("SystemData"), QStringLiteral("Region"), QStringLiteral("0"));
  // Stored in small letters on purpose: the list must still find the row of Canada, whose code the
  // dialog's list has as CA.
  put(QStringLiteral("SystemData"), QStringLiteral("CountryCode"), QStringLiteral("ca"));
  // Hiding and showing activates the same loaded dialog again, so the lists must be read anew
  // without an unload().
  w.hide();
  w.show();
  EXPECT_EQ(w.SSDBComboRegions->text(), QStringLiteral("Do not list regionally"));
  EXPECT_EQ(w.SSDBComboCountries->text(), QStringLiteral("Canada"));
  EXPECT_EQ(w.SSDBComboCurrencies->text(), QStringLiteral("US Dollar"));
}

// A settings file that cannot be written: each choice says at once that it was not saved,
// and the settings keep what they held.
TEST_F(InternationalTest, AChoiceTheSettingsCannotStoreIsToldAtOnce) {
  // Each case brings its own steps as a function, since the choices go through different lists and
  // handlers.
  const struct {
    const char* what;
    std::function<void(frmOptions&)> choose;
  } cases[] = {
      {"region",
       [](frmOptions& w) {
         choose(w.SSDBComboRegions, "10");
         w.SSDBComboRegions_CloseUp();
       }},
      {"site", [](frmOptions& w) { chooseSite(w, "3"); }},
      {"currency",
       [](frmOptions& w) {
         // The chooser belongs to site 2, so this case makes two choices while the file is
         // unwritable and may show more than one box.
         chooseSite(w, "2");
         w.cboSelectCurrency->setCurrentIndex(2);
         w.cboSelectCurrency_Click();
       }},
      {"country",
       [](frmOptions& w) {
         choose(w.SSDBComboCountries, "CA");
         w.SSDBComboCountries_CloseUp();
       }},
  };
  frmOptions& w = open();
  // Taken after open(), so that whatever the load itself writes is already part of the comparison.
  const QMap<QString, QString> stored = storeContent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clearBoxes();
    {
      // The guard lives for this block only, and is gone before the store is read back.
      const lwbtest::UnwritableSettings unwritable(configPath());
      c.choose(w);
    }
    // Without a box the loop below would check nothing and pass, so an empty list stops the test
    // here.
    ASSERT_FALSE(boxes().isEmpty());
    for (const QString& box : boxes())
      EXPECT_TRUE(box.startsWith(QStringLiteral("Error: The settings file ")) &&
                  box.endsWith(QStringLiteral("\n\nYour choice could not be saved: the settings keep the one saved "
                                              "before.")))
          << box.toStdString();
    EXPECT_EQ(storeContent(), stored);
  }
}

}  // namespace
