// The pages of the settings dialog: the rules that run when the load sets the stored
// values, the forms Apply stores, and the seller's own changes.
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "core/state.h"
#include "core/twocolumncombo.h"
#include "options/options_fixture.h"
#include "platform/settings.h"

namespace {

using lwb::frmOptions;

// Looks at the widget's own hidden flag and not at whether it is on screen. A widget on a tab page
// behind another one is not visible but still counts as shown, so the checks need not turn to its
// page first.
bool shown(const QWidget* w) { return !w->isHidden(); }

class PagesTest : public lwbtest::OptionsTest {
 protected:
  // Removes the settings section by section, so that nothing stored in one round reaches the next.
  // The shared state is not reset by this.
  void clearStore() {
    for (const QString& section : lwb::GetSettingSections(lwb::State().SettingsAppName))
      lwb::DeleteSetting(lwb::State().SettingsAppName, section);
  }
};

// Each case fills an empty store, opens the dialog and checks the result, so a key that a case
// does not list is absent and its default is tested along with the rest. What the load does
// differs in places from what the same change does when the seller makes it;
// TheSellersChangesRunTheirRules has that side.
TEST_F(PagesTest, TheLoadRunsTheRulesOfTheValuesItSets) {
  // The check is a function because each case looks at different widgets; the name appears in the
  // trace of a failure.
  struct Case {
    const char* name;
    QList<std::pair<const char*, const char*>> stored;   // Options keys
    std::function<void(frmOptions&)> check;
  };
  const Case cases[] = {
      {"immediate payment ticks and locks Fundra and the shipping costs, Fundra takes the sender address",
       {{"ImmediatePay", "1"}, {"FromAddress", "seller@shop.example.com"}, {"UserEmail", "pat@shop.example.com"}},
       [](frmOptions& w) {
         // Only ImmediatePay is stored. The two ticks below follow from it, and both boxes are
         // locked so that they cannot be cleared while it holds.
         EXPECT_TRUE(w.chkFundraAccepted->isChecked());
         EXPECT_FALSE(w.chkFundraAccepted->isEnabled());
         EXPECT_TRUE(w.chkPayCondition->isChecked());
         EXPECT_FALSE(w.chkPayCondition->isEnabled());
         // Both the sender address and the account's address are stored; the sender address goes
         // first.
         EXPECT_EQ(w.txtFundraEmail->text(), QStringLiteral("seller@shop.example.com"));
         // No FlatRate is stored here, and the flat rate frame is the one shown without it.
         EXPECT_TRUE(shown(w.fraFlatRate));
         EXPECT_FALSE(shown(w.fraActualRate));
       }},
      {"no method and no Fundra: See Item Description, and the methods not offered are hidden",
       {},
       [](frmOptions& w) {
         for (int k : {0, 1, 2, 4, 5, 6, 7}) EXPECT_FALSE(w.chkPayment[size_t(k)]->isChecked()) << k;
         // Box 8 is the fallback, ticked because none of the other methods is.
         EXPECT_TRUE(w.chkPayment[8]->isChecked());
         for (int k : {9, 10, 11, 12}) EXPECT_FALSE(shown(w.chkPayment[size_t(k)])) << k;
       }},
      {"Fundra accepted: no default method, the address defaults to the account's",
       {{"FundraAccepted", "1"}, {"UserEmail", "pat@shop.example.com"}},
       [](frmOptions& w) {
         // The same fallback stays clear here, since accepting Fundra already counts as a way to
         // pay.
         EXPECT_FALSE(w.chkPayment[8]->isChecked());
         EXPECT_EQ(w.txtFundraEmail->text(), QStringLiteral("pat@shop.example.com"));
       }},
      {"Fundra not accepted leaves its stored address out",
       {{"FundraAccepted", "0"}, {"FundraEmail", "old@shop.example.com"}},
       [](frmOptions& w) { EXPECT_EQ(w.txtFundraEmail->text(), QString()); }},
      {"both gallery boxes stored ticked stay ticked",
       {{"DefGallery", "1"}, {"DefGalleryFeatured", "1"}},
       [](frmOptions& w) {
         // The boxes exclude each other when the seller ticks one, but the load must keep both
         // values as they were stored.
         EXPECT_TRUE(w.chkGallery->isChecked());
         EXPECT_TRUE(w.chkGalleryFeatured->isChecked());
       }},
      {"gift boxes stay enabled with their values while the gift box is clear",
       {{"DefGiftServices", "0"}, {"DefGiftWrap", "1"}},
       [](frmOptions& w) {
         // Clearing the gift box by hand clears and disables this option; a gift box that was
         // already stored clear does neither.
         EXPECT_TRUE(w.chkGiftWrap->isEnabled());
         EXPECT_TRUE(w.chkGiftWrap->isChecked());
       }},
      {"store items without a store: auction, two formats, no store frame",
       {{"ListingTypeDefault", "7"}, {"UseStorefront", "0"}},
       [](frmOptions& w) {
         // Code 7 needs the Store Item row, which is missing without a store, so the list shows
         // Auction instead of nothing.
         EXPECT_EQ(w.SSDBListingType->text(), QStringLiteral("Auction"));
         EXPECT_EQ(w.SSDBListingType->count(), 2);
         EXPECT_FALSE(shown(w.framStorefront));
       }},
      {"store items with a store",
       {{"ListingTypeDefault", "7"}, {"UseStorefront", "1"}},
       [](frmOptions& w) {
         EXPECT_EQ(w.SSDBListingType->text(), QStringLiteral("Store Item"));
         EXPECT_EQ(w.SSDBListingType->count(), 3);
         EXPECT_TRUE(shown(w.framStorefront));
       }},
      {"an old auction code",
       {{"ListingTypeDefault", "1"}},
       [](frmOptions& w) { EXPECT_EQ(w.SSDBListingType->text(), QStringLiteral("Auction")); }},
      {"without stated shipping costs neither the choice nor a frame shows",
       {{"PayCondition", "0"}},
       [](frmOptions& w) {
         // The list type is spelt out because radio buttons and frames are different pointer
         // types, from which the loop could not deduce a common one.
         for (QWidget* hidden : std::initializer_list<QWidget*>{w.optFlatRate, w.optProvideNow, w.fraFlatRate, w.fraActualRate})
           EXPECT_FALSE(shown(hidden)) << hidden->objectName().toStdString();
       }},
      {"calculated shipping shows its frame",
       {{"PayCondition", "1"}, {"FlatRate", "False"}},
       [](frmOptions& w) {
         // FlatRate is stored as the word False here, and the load must read it as off.
         EXPECT_TRUE(shown(w.fraActualRate));
         EXPECT_FALSE(shown(w.fraFlatRate));
         EXPECT_TRUE(w.optProvideNow->isChecked());
       }},
      {"no mail route and no server: the mail program",
       {},
       [](frmOptions& w) {
         // With neither a route nor a server stored, the mail program is chosen and the SMTP frame
         // and logon boxes stay hidden.
         EXPECT_TRUE(w.optMAPI->isChecked());
         EXPECT_FALSE(shown(w.fraSMTP));
         EXPECT_FALSE(shown(w.txtAuthUserName));
       }},
      {"no mail route and a server: SMTP, with the logon when it is asked for",
       {{"RemoteSMTPHost", "mail.shop.example"}, {"UseAuthentication", "1"}},
       [](frmOptions& w) {
         // The stored server alone decides for SMTP, as no route is stored; UseAuthentication then
         // brings out the logon boxes.
         EXPECT_TRUE(w.optSMTP->isChecked());
         EXPECT_TRUE(shown(w.fraSMTP));
         EXPECT_TRUE(shown(w.txtAuthUserName));
       }},
      {"home country and regions: the regions are enabled",
       {{"ShippingDestination", "HomeCountryPlus"}, {"OtherCountry1", "1"}},
       [](frmOptions& w) {
         EXPECT_TRUE(w.optHomeAndOthers->isChecked());
         EXPECT_TRUE(w.chkOtherCountries[1]->isChecked());
         // Every region is enabled, not just the one stored as ticked, so the seller can add
         // others.
         for (QCheckBox* region : w.chkOtherCountries) EXPECT_TRUE(region->isEnabled());
       }},
      {"an unknown destination chooses no option",
       {{"ShippingDestination", "Somewhere"}},
       [](frmOptions& w) {
         for (QRadioButton* o : {w.optHomeCountry, w.optInternationally, w.optHomeAndOthers, w.optWillNotShip})
           EXPECT_FALSE(o->isChecked());
         // Regions are open only under the home country and regions choice, so with no option
         // chosen they stay disabled.
         for (QCheckBox* region : w.chkOtherCountries) EXPECT_FALSE(region->isEnabled());
       }},
      {"an empty destination is repaired from the old worldwide switch",
       {{"ShippingDestination", ""}, {"ShipInternationally", "True"}},
       [](frmOptions& w) {
         // The repaired value is written to the store by the load itself, before any Apply.
         EXPECT_EQ(opt(QStringLiteral("ShippingDestination")), QStringLiteral("Internationally"));
         EXPECT_TRUE(w.optInternationally->isChecked());
       }},
      {"an unknown package size: empty size and service list",
       {{"PackageSize", "9"}},
       [](frmOptions& w) {
         // The service list depends on the size, so a size that is not known leaves it empty; with
         // no size stored, the next case finds all nine services.
         EXPECT_EQ(w.SSDBComboPackageSize->text(), QString());
         EXPECT_EQ(w.SSDBComboShippingOpt->count(), 0);
       }},
      {"no service stored: Priority Mail among all nine",
       {},
       [](frmOptions& w) {
         EXPECT_EQ(w.SSDBComboShippingOpt->text(), QStringLiteral("US Postal Service Priority Mail"));
         EXPECT_EQ(w.SSDBComboShippingOpt->count(), 9);
       }},
      {"insurance included with flat rate; the calculated list cannot include it",
       {{"InsuranceOption", "Included"}},
       [](frmOptions& w) {
         // Both insurance lists start from the same key. The calculated one has no Included entry
         // to show and falls back to Optional.
         EXPECT_EQ(w.cboInsOpt->currentText(), QStringLiteral("Included"));
         EXPECT_EQ(w.cboShippingIns->currentText(), QStringLiteral("Optional"));
       }},
      {"designer templates stored: the theme lists are left alone",
       {{"UseQFTemplates", "1"}},
       [this](frmOptions& w) {
         // The load ticks the box without reloading the theme lists, while a tick by the seller
         // does reload them.
         EXPECT_TRUE(w.chkUseQFTemplates->isChecked());
         EXPECT_FALSE(host->calls.contains(QStringLiteral("LoadThemes")));
       }},
      {"a blank counter style is repaired at load, the feedback preview is on by default",
       {{"DefaultCounter", "  "}},
       [](frmOptions& w) {
         // A value of blanks counts as none, and the default goes back into the store as well as
         // into the list.
         EXPECT_EQ(opt(QStringLiteral("DefaultCounter")), QStringLiteral("No hit counter"));
         EXPECT_EQ(w.cboCounterStyles->currentText(), QStringLiteral("No hit counter"));
         EXPECT_TRUE(w.chkPreviewFeedback->isChecked());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearStore();
    // Calls of earlier rounds would otherwise mix with those of this load, which one of the cases
    // checks.
    host->calls.clear();
    for (const auto& [key, value] : c.stored) putOpt(QString::fromLatin1(key), QString::fromLatin1(value));
    // The load happens inside open(), so the values must all be stored by now.
    c.check(open());
    // No case may bring up a message: the rules run silently while the dialog loads.
    EXPECT_EQ(boxes(), QStringList());
    unload();
  }
}

TEST_F(PagesTest, ApplyStoresTheFormsOfEachPage) {
  frmOptions& w = open();
  // The values are typed with blanks around them to show which ones Apply trims. Location is the
  // exception among them and is stored just as typed.
  w.txtUserEmail->setText(QStringLiteral("  pat  "));
  w.txtKivoPassword->setText(QStringLiteral(" Kv-1 "));
  w.txtLocation->setText(QStringLiteral("  Springfield  "));
  w.txtFeedback->setPlainText(QStringLiteral("  Great buyer!  "));
  // Stored as a number would be written, so 07 becomes 7.
  w.txtTallyhitDays->setText(QStringLiteral("07"));
  w.txtTallyhitEmail->setText(QStringLiteral(" count@shop.example.com "));
  w.txtRemoteSMTPHost->setText(QStringLiteral(" mail.shop.example "));
  w.txtAuctionDir->setText(QStringLiteral(" pics/ "));
  w.txtHomePage->setText(QStringLiteral("  https://www.shop.example/  "));
  // The boxes count from 0 and the keys from 1: box 9 is stored as LinkName 10.
  w.txtLinkName[9]->setText(QStringLiteral("Tenth"));
  w.txtLinkURL[9]->setText(QStringLiteral("https://links.example/10"));
  // No region is ticked yet, so Apply stores HomeCountryOnly in place of HomeCountryPlus.
  w.optHomeAndOthers->setChecked(true);
  w.cmdApply->click();
  const std::pair<const char*, const char*> stored[] = {
      {"UserEmail", "pat"}, {"KivoPassword", "Kv-1"}, {"Location", "  Springfield  "}, {"Feedback", "Great buyer!"},
      {"TallyhitDays", "7"}, {"TallyhitEmail", "count@shop.example.com"}, {"RemoteSMTPHost", "mail.shop.example"},
      {"AuctionDir", "pics/"}, {"HomePage", "https://www.shop.example/"}, {"LinkName 10", "Tenth"},
      {"LinkURL 10", "https://links.example/10"},
      {"ShippingDestination", "HomeCountryOnly"},   // no region ticked
  };
  for (const auto& [key, value] : stored) EXPECT_EQ(opt(QString::fromLatin1(key)), QString::fromLatin1(value)) << key;
  const lwb::SharedState& s = lwb::State();
  // Apply also brings the shared state up to date, so the rest of the program sees the new values
  // without reading the store again.
  EXPECT_EQ(s.ApiUserId, QStringLiteral("pat"));
  EXPECT_EQ(s.ApiPassword, QStringLiteral("Kv-1"));
  EXPECT_EQ(s.SmtpHost, QStringLiteral("mail.shop.example"));
  // The shared state takes the folder as typed, with its blanks, while the store above has it
  // trimmed.
  EXPECT_EQ(s.FtpImageDir, QStringLiteral(" pics/ "));
  EXPECT_EQ(s.HomePageUrl, QStringLiteral("https://www.shop.example/"));
  // The box itself is rewritten to the stored form.
  EXPECT_EQ(w.txtHomePage->text(), QStringLiteral("https://www.shop.example/"));

  // Regions ticked under another destination keep their ticks and are stored.
  w.chkOtherCountries[1]->setChecked(true);
  w.optInternationally->setChecked(true);
  EXPECT_FALSE(w.chkOtherCountries[1]->isEnabled());
  w.cmdApply->click();
  EXPECT_EQ(opt(QStringLiteral("ShippingDestination")), QStringLiteral("Internationally"));
  EXPECT_EQ(opt(QStringLiteral("OtherCountry1")), QStringLiteral("1"));
  // Region 1 is ticked by now, so the same option that gave HomeCountryOnly before is stored as
  // HomeCountryPlus.
  w.optHomeAndOthers->setChecked(true);
  w.cmdApply->click();
  EXPECT_EQ(opt(QStringLiteral("ShippingDestination")), QStringLiteral("HomeCountryPlus"));
}

TEST_F(PagesTest, TheSellersChangesRunTheirRules) {
  frmOptions& w = open();
  // Gallery boxes exclude each other, whichever is ticked last.
  w.chkGalleryFeatured->setChecked(true);
  // The box ticked last wins: this tick clears the featured one, and the mouse click below turns
  // it round again.
  w.chkGallery->setChecked(true);
  EXPECT_FALSE(w.chkGalleryFeatured->isChecked());
  // The page must be in front before the mouse can reach a box on it.
  w.SSTab1->setCurrentIndex(7);
  QTest::mouseClick(w.chkGalleryFeatured, Qt::LeftButton);
  EXPECT_TRUE(w.chkGalleryFeatured->isChecked());
  EXPECT_FALSE(w.chkGallery->isChecked());

  // Clearing the gift box clears and disables the gift options.
  w.chkGiftServices->setChecked(true);
  w.chkGiftWrap->setChecked(true);
  w.chkGiftServices->setChecked(false);
  EXPECT_FALSE(w.chkGiftWrap->isChecked());
  EXPECT_FALSE(w.chkGiftWrap->isEnabled());

  // Price and category boxes.
  w.txtMinimumBid->clear();
  // An emptied price becomes 0 at once, before the box loses the focus.
  EXPECT_EQ(w.txtMinimumBid->text(), QStringLiteral("0"));
  w.txtMinimumBid->setText(QStringLiteral("5"));
  w.txtMinimumBid_LostFocus();
  // Leaving the box writes the price with two decimals, 5 as 5.00.
  EXPECT_EQ(w.txtMinimumBid->text(), QStringLiteral("5.00"));
  w.txtCategoryNum->setText(QStringLiteral("  "));
  w.txtCategoryNum_LostFocus();
  EXPECT_EQ(w.txtCategoryNum->text(), QStringLiteral("0"));

  // The percent box takes every key of a number, no letter; a blank one becomes 0.
  w.SSTab1->setCurrentIndex(9);
  w.txtSalesTaxPerc->clear();
  // Typed key by key so that the filter sees each one: the letter is dropped, and the comma stays
  // as a decimal sign.
  QTest::keyClicks(w.txtSalesTaxPerc, QStringLiteral("6a,5"));
  EXPECT_EQ(w.txtSalesTaxPerc->text(), QStringLiteral("6,5"));
  // Set from code, as a blank typed by hand might not get past the key filter.
  w.txtSalesTaxPerc->setText(QStringLiteral(" "));
  w.txtSalesTaxPerc_LostFocus();
  EXPECT_EQ(w.txtSalesTaxPerc->text(), QStringLiteral("0"));

  // Counter days stay within 0 to 30; a text that is no whole number (a negative one too)
  // stays for Apply to refuse, naming the box.
  for (const auto& [typed, kept] : {std::pair{"45", "30"}, {"", "0"}, {"-3", "-3"}, {"12", "12"}, {"x", "x"}}) {
    // 45 is cut to 30 and an empty box becomes 0, while -3 and x come back untouched.
    w.txtTallyhitDays->setText(QString::fromLatin1(typed));
    w.txtTallyhitDays_LostFocus();
    EXPECT_EQ(w.txtTallyhitDays->text(), QString::fromLatin1(kept)) << typed;
  }

  // A link name takes at most 20 typed characters.
  w.SSTab1->setCurrentIndex(12);
  QTest::keyClicks(w.txtLinkName[0], QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
  // Of the 26 letters typed, the first 20 remain, a to t.
  EXPECT_EQ(w.txtLinkName[0]->text(), QStringLiteral("abcdefghijklmnopqrst"));

  // Immediate payment cleared: both boxes free again, still ticked.
  w.chkImmediatePay->setChecked(true);
  // Clearing the box only takes the locks off; the ticks it set are not undone.
  w.chkImmediatePay->setChecked(false);
  EXPECT_TRUE(w.chkFundraAccepted->isEnabled());
  EXPECT_TRUE(w.chkFundraAccepted->isChecked());
  EXPECT_TRUE(w.chkPayCondition->isEnabled());
  EXPECT_TRUE(w.chkPayCondition->isChecked());
}

// The addresses are tried in the order Fundra's own, the sender's, the account's, and one that is
// not a valid address is passed over. In the third case the sender text fails, so the account's
// address is filled in; in the last none is valid and the box stays empty.
TEST_F(PagesTest, TickingFundraFillsInTheFirstValidAddress) {
  struct Case {
    const char* fundra;   // null: none stored
    const char* from;
    const char* account;
    const char* filled;
  };
  const Case cases[] = {
      {"fundra@shop.example.com", "from@shop.example.com", "pat@shop.example.com", "fundra@shop.example.com"},
      {nullptr, "from@shop.example.com", "pat@shop.example.com", "from@shop.example.com"},
      {nullptr, "not an address", "pat@shop.example.com", "pat@shop.example.com"},
      {nullptr, "", "pat-seller", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filled);
    clearStore();
    // For a null the key is not written at all, which differs from storing an empty address.
    if (c.fundra) putOpt(QStringLiteral("FundraEmail"), QString::fromLatin1(c.fundra));
    putOpt(QStringLiteral("FromAddress"), QString::fromLatin1(c.from));
    putOpt(QStringLiteral("UserEmail"), QString::fromLatin1(c.account));
    frmOptions& w = open();
    // Fundra is not stored as accepted, so this tick is a real change and runs the rule.
    w.chkFundraAccepted->setChecked(true);
    EXPECT_EQ(w.txtFundraEmail->text(), QString::fromLatin1(c.filled));
    w.chkFundraAccepted->setChecked(false);
    // Clearing the tick empties the box, even of an address that had been stored.
    EXPECT_EQ(w.txtFundraEmail->text(), QString());
    unload();
  }
}

// A tick looks for the theme None and takes the first theme if there is none by that name; a
// cleared box selects Default. Each round starts from the opposite setting and a list with a
// leftover row.
TEST_F(PagesTest, TheDesignerTemplateSwitchIsStoredAtOnceAndReloadsTheThemeLists) {
  // The host only borrows this list. It is declared outside the loop so that it outlives the
  // dialog of each round.
  QComboBox themes;
  host->themes = &themes;
  struct Case {
    QStringList themeNames;
    bool tick;
    const char* selected;
  };
  const Case cases[] = {
      {{"Classic", "None", "Modern"}, true, "None"},
      {{"Classic", "Modern"}, true, "Classic"},
      {{"Classic", "Default"}, false, "Default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    // The opposite of the wanted state is stored, because setChecked() with the state the box
    // already has would change nothing and run no rule.
    putOpt(QStringLiteral("UseQFTemplates"), c.tick ? QStringLiteral("0") : QStringLiteral("1"));
    themes.clear();
    // This row must be gone afterwards; the count below would be one too high if the reload only
    // added to the list.
    themes.addItem(QStringLiteral("left over"));
    host->themeNames = c.themeNames;
    host->calls.clear();
    frmOptions& w = open();
    w.chkUseQFTemplates->setChecked(c.tick);
    // Read without pressing Apply or OK, as the switch is stored at the moment it changes.
    EXPECT_EQ(opt(QStringLiteral("UseQFTemplates")), c.tick ? QStringLiteral("1") : QStringLiteral("0"));
    // The exact list checks the order too, and since it was emptied before open(), it also shows
    // that the load made no calls of its own.
    EXPECT_EQ(host->calls, (QStringList{"ClearMainThemeList", "LoadThemes"}));
    EXPECT_EQ(themes.count(), c.themeNames.size());
    EXPECT_EQ(themes.currentText(), QString::fromLatin1(c.selected));
    unload();
  }
}

TEST_F(PagesTest, SpellLanguagesComeFromTheDictionariesFound) {
  // Each language comes as a pair of files, one with the words and one with the affixes. The
  // letter case is mixed on purpose, because names and endings must be recognised in either.
  for (const char* name : {"german.DIC", "german.AFF", "BRITISH.dic", "BRITISH.aff"}) {
    QFile file(homePath() + u'/' + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  struct Case {
    const char* stored;
    const char* shown;
  };
  // A stored language is matched without regard to case and shown in the list's spelling, so
  // british shows British. Klingon has no dictionary here and gives American.
  for (const Case& c : {Case{"German", "German"}, Case{"british", "British"}, Case{"Klingon", "American"}}) {
    SCOPED_TRACE(c.stored);
    put(QStringLiteral("SystemData"), QStringLiteral("SpellLang"), QString::fromLatin1(c.stored));
    frmOptions& w = open();
    // The match is case sensitive, so german.DIC must be listed as German and BRITISH.dic as
    // British.
    EXPECT_GE(w.cmbSpellLang->findText(QStringLiteral("German"), Qt::MatchExactly | Qt::MatchCaseSensitive), 0);
    EXPECT_GE(w.cmbSpellLang->findText(QStringLiteral("British"), Qt::MatchExactly | Qt::MatchCaseSensitive), 0);
    EXPECT_EQ(w.cmbSpellLang->currentText(), QString::fromLatin1(c.shown));
    unload();
  }
}

// The steps build on each other: the first click turns to the FTP page, the user ID typed there
// silences the later question, and the address and folder typed last are what OK stores.
TEST_F(PagesTest, TheHostingPagesGuideTheSeller) {
  frmOptions& w = open();
  // Choosing own FTP with the mouse asks for the FTP settings and turns to them.
  QTest::mouseClick(w.optUseOwnFTP, Qt::LeftButton);
  // The program's title stands above the messages without a title of their own.
  const QString untitled = QCoreApplication::applicationName() + QStringLiteral(": ");
  EXPECT_EQ(boxes(), QStringList{untitled + QStringLiteral("You must now fill in the FTP Settings for your FTP Provider.")});
  EXPECT_EQ(w.SSTab1->currentIndex(), 1);
  // An "@" in the user ID is questioned and kept.
  clearBoxes();
  // Three more letters follow the "@", yet a single box is expected: the question is not asked
  // again at each key.
  QTest::keyClicks(w.txtFTPUserid, QStringLiteral("pat@isp"));
  // Stops the test if there is no box, since the next line reads the first one.
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Image Hosting: Userid's don't usually have an '@' in them.")));
  EXPECT_EQ(w.txtFTPUserid->text(), QStringLiteral("pat@isp"));
  // Chosen by keyboard (or with a user ID): no question.
  clearBoxes();
  // Another choice comes first, so that own FTP is chosen anew and not merely confirmed.
  w.optUseIPIX->setChecked(true);
  w.optUseOwnFTP->setChecked(true);
  // A user ID is present by now, so even the mouse brings no question.
  QTest::mouseClick(w.optUseOwnFTP, Qt::LeftButton);
  EXPECT_EQ(boxes(), QStringList());

  // Leaving the picture address and folder puts them in their form.
  w.txtImageLoc->setText(QStringLiteral(" HTTPS://Pics.Example/img "));
  w.NormalizeImageUrl();
  // The blanks go, the scheme is put in small letters and a closing slash is added, while the
  // capitals of the host stay.
  EXPECT_EQ(w.txtImageLoc->text(), QStringLiteral("https://Pics.Example/img/"));
  w.txtImageLoc->setText(QStringLiteral("pics.example/img"));
  w.NormalizeImageUrl();
  EXPECT_EQ(boxes(), QStringList{untitled + QStringLiteral(
                                             "Please note that you must include the 'http://' at the beginning of "
                                             "this URL setting.  Please correct this setting.")});
  // The message does not stop the rest of the work: the closing slash is added although the scheme
  // is missing.
  EXPECT_EQ(w.txtImageLoc->text(), QStringLiteral("pics.example/img/"));
  // Backslashes become slashes and the leading one is dropped, so this is stored as pics/.
  w.txtAuctionDir->setText(QStringLiteral(" \\pics\\ "));
  // OK stores both forms even after the message.
  w.cmdOK->click();
  EXPECT_EQ(opt(QStringLiteral("ImageLoc")), QStringLiteral("pics.example/img/"));
  EXPECT_EQ(opt(QStringLiteral("AuctionDir")), QStringLiteral("pics/"));
  EXPECT_FALSE(lwb::IsLoaded<frmOptions>());
}

// Stands in for the browser and keeps the addresses it is given. Qt calls the handler by the name
// of its slot, so the class needs Q_OBJECT and the moc include at the end of the file.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls << url; }
};

TEST_F(PagesTest, TheWebPagesPageOpensItsHelpAndTheStartUpChecks) {
  lwb::State().DeveloperMode = true;
  lwb::State().HomePageUrl = QStringLiteral("https://www.shop.example/");
  UrlCatcher catcher;
  // From here on, https addresses go to the catcher; other schemes are not affected.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
  frmOptions& w = open();
  w.SSTab1->setCurrentIndex(14);
  QTest::mouseClick(w.lblWebPageLocPointer, Qt::LeftButton);
  // The catcher is a local object, so its registration is withdrawn before it goes out of scope.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  // The address is the home page of the shared state with the name of the help page added, so it
  // follows the seller's setting.
  EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://www.shop.example/URLSetup.htm"))});
  QTest::mouseClick(w.cmdUpgrades, Qt::LeftButton);
  // The click passes the text True to the host, and nothing else may have been asked of it since
  // the dialog opened.
  EXPECT_EQ(host->calls, QStringList{QStringLiteral("ShowStartupChecks True")});
}

}  // namespace

#include "pages_test.moc"
