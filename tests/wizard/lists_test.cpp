// The location lists read from the main program's database, and a wizard that meets bad
// stored values, no database or no command line.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "core/twocolumncombo.h"
#include "platform/settings.h"
#include "wizard/startup.h"
#include "wizard/wizard_fixture.h"
#include "wizard/wizardstores.h"

namespace lwbtest {
namespace {

using lwb::frmWizard;

// These tests prepare a database file and stored settings first, then start the wizard or open its
// stores, and compare the lists, the messages and the settings left behind. Bad data may cost a
// message or an empty choice but must not block a step, while a missing or unusable main store
// makes StartWizard() return false.
class ListsTest : public WizardTest {};

// Texts come in the order of the list, so comparing them checks the sorting as well as the
// content.
QStringList rows(const lwb::TwoColumnCombo* combo) {
  QStringList texts;
  for (int row = 0; row < combo->Rows(); ++row) texts.append(combo->cellText(row, 1));
  return texts;
}

TEST_F(ListsTest, StoredChoicesSelectTheirRows) {
  makeListDatabase(listDatabasePath());
  // The errors are compared in number and order: the site number "x" must give two type
  // mismatches, while the country is still filled in.
  const struct {
    const char* name;
    QList<QPair<QString, QString>> systemData;
    const char* site;
    QStringList regions;
    const char* region;
    const char* country;
    QStringList errors;
  } cases[] = {
      {"first run", {}, "US", {"Atlanta", "Boston", "Do not list regionally"}, "Do not list regionally",
       "United States", {}},
      {"stored choices", {{"SiteID", "2"}, {"Region", "201"}, {"CountryCode", "CA"}}, "Canada",
       {"Do not list regionally", "Toronto"}, "Toronto", "Canada", {}},
      {"a country code with an apostrophe finds no row",
       {{"CountryCode", "US' OR '1'='1"}}, "US", {"Atlanta", "Boston", "Do not list regionally"},
       "Do not list regionally", "", {"Error #3021 in Step 2(2) - No current record."}},
      {"a site number that is no number", {{"SiteID", "x"}}, "", {}, "", "United States",
       {"Error #13 in Step 2(2) - Type mismatch", "Error #13 in Step 2(2) - Type mismatch"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list database is made once before the loop and has to outlast freshStores(); only the
    // stored choices change from case to case.
    freshStores();
    for (const auto& [key, value] : c.systemData) lwb::SaveSetting("Lotwise Basic", "SystemData", key, value);
    frmWizard& w = start();
    w.SetStep(2, lwb::Direction::None);
    EXPECT_EQ(w.ssdbcomboSites->text(), c.site);
    // An empty list in the table means the regions are not compared, not that there must be none.
    if (!c.regions.isEmpty()) {
      EXPECT_EQ(rows(w.SSDBComboRegions), c.regions);
    }
    EXPECT_EQ(w.SSDBComboRegions->text(), c.region);
    // The code with the apostrophe is looked up as plain text: it matches no country, so the box
    // stays empty instead of showing some other row.
    EXPECT_EQ(w.SSDBComboCountries->text(), c.country);
    EXPECT_EQ(shownTexts(), c.errors);
    EXPECT_EQ(rows(w.dbcomboStates), (QStringList{"AL", "CA", "NA"}));
    EXPECT_EQ(w.comboLength->count(), 5);
    // The step works all the same.
    w.txtLocation->setText("Springfield");
    next();
    EXPECT_EQ(w.CurrentStep, 3);
  }
  // The wizard of the last case is still open and is used for this check.
  QStringList lengths;
  for (int i = 0; i < wizard().comboLength->count(); ++i) lengths.append(wizard().comboLength->itemText(i));
  EXPECT_EQ(lengths, (QStringList{"1", "3", "5", "7", "10"}));
}

TEST_F(ListsTest, NoDatabaseBeforeTheProgramsFirstStart) {
  // No list database is made in this test, so the start must fail with one message and without a
  // window.
  EXPECT_FALSE(lwb::StartWizard("Version=Basic"));
  EXPECT_EQ(shownTitles(), QStringList{"Configuration Wizard"});
  EXPECT_EQ(shownTexts(), QStringList{"The Lotwise Basic database (lwbasic.db) was not found in " + homePath() +
                                      ".\nPlease start Lotwise Basic once, then run the Configuration Wizard again."});
  for (const QWidget* window : QApplication::topLevelWidgets()) EXPECT_FALSE(window->isVisible());
  // A failed start leaves no trace in the settings, not even an empty section.
  EXPECT_EQ(lwb::GetSettingSections("Lotwise Basic"), QStringList());
}

TEST_F(ListsTest, DatabaseFileThatCannotBeRead) {
  QFile file(listDatabasePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file exists, so the start succeeds; the trouble appears only when the lists are read from
  // it.
  file.write("not a database");
  file.close();
  frmWizard& w = start();
  EXPECT_EQ(w.ssdbcomboSites->Rows(), 0);
  EXPECT_EQ(w.dbcomboStates->Rows(), 0);
  next();
  next();
  ASSERT_EQ(w.CurrentStep, 2);
  ASSERT_EQ(shownTitles(), QStringList{"Wizard Error"});   // told once, when the lists are shown
  // Number and wording of the error are left open; only the form of the message and the step it
  // names are fixed.
  EXPECT_TRUE(shownTexts()[0].startsWith("Error #")) << shownTexts()[0].toStdString();
  EXPECT_TRUE(shownTexts()[0].contains(" in Step 2(2) - ")) << shownTexts()[0].toStdString();
  w.txtLocation->setText("Springfield");
  // Stops at the last step; the limit of 25 ends the loop if a step refuses to go on.
  for (int i = 0; i < 25 && w.CurrentStep != 21; ++i) next();
  EXPECT_EQ(w.CurrentStep, 21);
  // With no rows to choose from, the defaults are still written: NA for the state and 1 for the
  // listing type.
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "SalesTaxState"), "NA");
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "ListingTypeDefault"), "1");
}

TEST_F(ListsTest, DatabaseFoundThroughTheMainProgramsFolder) {
  const QString folder = homePath() + "/elsewhere";
  QDir().mkpath(folder);
  makeListDatabase(folder + "/lwbasic.db");
  // Saved before start(), because the database lies only in this folder and AppPath is the way to
  // it.
  lwb::SaveSetting("Lotwise Basic", "SystemData", "AppPath", folder);
  frmWizard& w = start();
  EXPECT_EQ(lwb::Wizard().WizardDatabasePath, folder + "/lwbasic.db");
  // Three sites show that the file was really read, not just that its path was worked out.
  EXPECT_EQ(w.ssdbcomboSites->Rows(), 3);
}

TEST_F(ListsTest, GarbageInStoredValues) {
  makeListDatabase(listDatabasePath());
  // The number in brackets in an error is the step's index: DefBold, opened at 14, reports Step
  // 13(14). PackageSize shows that the leading digits count: "2abc" is read as 2 and finds Large
  // Envelope, while "12abc" gives 12, has no row and stays as text.
  const struct {
    const char* key;
    const char* value;
    int step;
    const char* error;   // nullptr: none
    std::function<void(frmWizard&)> check;
  } cases[] = {
      {"UseIPIX", "maybe", 3, "Error #13 in Step 3(3) - Type mismatch",
       [](frmWizard& w) { EXPECT_TRUE(w.optIpix[1]->isChecked()); }},
      {"DefBold", "x", 14, "Error #13 in Step 13(14) - Type mismatch",
       [](frmWizard& w) { EXPECT_FALSE(w.chkBold->isChecked()); EXPECT_EQ(w.txtMinBidDef->text(), "1.00"); }},
      {"PreviewFeedback", "", 13, "Error #13 in Step 12(13) - Type mismatch",
       [](frmWizard& w) { EXPECT_EQ(w.txtFeedback->toPlainText(), ""); }},
      {"DefaultAuctionLength", "8", 14, nullptr,
       [](frmWizard& w) { EXPECT_EQ(w.comboLength->currentText(), "8"); }},
      {"ShippingMethod", "abc", 18, nullptr,
       [](frmWizard& w) { EXPECT_EQ(w.SSDBComboShippingOpt->text(), "abc"); }},
      {"PackageSize", "12abc", 18, nullptr,
       [](frmWizard& w) { EXPECT_EQ(w.SSDBComboPackageSize->text(), "12abc"); }},
      {"PackageSize", "2abc", 18, nullptr,
       [](frmWizard& w) { EXPECT_EQ(w.SSDBComboPackageSize->text(), "Large Envelope"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    freshStores();
    lwb::SaveSetting("Lotwise Basic", "Options", c.key, c.value);
    frmWizard& w = start();
    // Messages from starting up are dropped, so only those from opening the step are compared.
    lwb::DialogService::instance().clear();
    w.SetStep(c.step, lwb::Direction::None);
    EXPECT_EQ(w.CurrentStep, c.step);   // the step still shows
    EXPECT_EQ(shownTexts(), c.error ? QStringList{c.error} : QStringList{});
    if (c.error) {
      EXPECT_EQ(shownTitles(), QStringList{"Wizard Error"});
    }
    // Runs after the error check, since fields beside the bad one must still be filled: with
    // DefBold "x" the minimum bid shows 1.00.
    c.check(w);
  }
}

TEST_F(ListsTest, StartWithoutCommandLineOrStores) {
  EXPECT_FALSE(lwb::StartWizard(""));
  EXPECT_EQ(shownTexts(), QStringList{"You must run the LW Configuration Wizard from within the Lotwise Program. "});
  EXPECT_EQ(shownTitles(), QStringList{"Configuration Wizard"});
  EXPECT_EQ(lwb::DialogService::instance().shown()[0].style, lwb::vbExclamation);

  // The larger edition's database: missing, not a database, without users.
  lwb::DialogService::instance().clear();
  // This setting tells the start where to look, so all three failures below concern the same path.
  lwb::SaveSetting("Lotwise Pro", "Options", "dbloc", proDatabasePath());
  EXPECT_FALSE(lwb::StartWizard("VERSION=PRO"));
  QFile notADatabase(proDatabasePath());
  ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
  notADatabase.write("not a database");
  notADatabase.close();
  EXPECT_FALSE(lwb::StartWizard("VERSION=PRO"));
  // The unreadable file has to go first, so that the new database is not built on top of it.
  QFile::remove(proDatabasePath());
  makeProDatabase();
  EXPECT_FALSE(lwb::StartWizard("VERSION=PRO"));
  // One message for each failed start, in order; index 2 is therefore the database without users.
  ASSERT_EQ(shownTexts().size(), 3);
  for (const QString& text : shownTexts()) EXPECT_TRUE(text.contains(proDatabasePath())) << text.toStdString();
  EXPECT_TRUE(shownTexts()[2].contains("holds no user settings"));
  // Nothing was written but the test's own setting.
  EXPECT_EQ(lwb::GetSettingSections("Lotwise Basic"), QStringList());
  // The single entry is dbloc, saved above.
  EXPECT_EQ(lwb::GetAllSettings("Lotwise Pro", "Options").size(), 1);
}

TEST_F(ListsTest, LargerEditionFillsNullsAndTakesTheFirstRowWithoutDefault) {
  {
    // The block ends the scope of db before the wizard opens the same file.
    auto db = makeProDatabase();
    // Only two columns are given and no row is marked as default, so the first row has to be
    // chosen and its gaps filled.
    db->execute("INSERT INTO Users (UserID, Name) VALUES ('First', NULL)");
    db->execute("INSERT INTO Users (UserID, Name) VALUES ('Second', 'Bob')");
  }
  ASSERT_TRUE(lwb::OpenWizardStores(true));
  EXPECT_EQ(lwb::UsersField("UserID").toString(), "First");
  EXPECT_EQ(lwb::UsersField("Name").toString(), "");
  // A missing number reads as 0, as a missing text reads as empty.
  EXPECT_EQ(lwb::UsersField("PaymentOpt1").toInt(), 0);
  lwb::CloseWizardStores();
  auto db = lwb::Database::open(proDatabasePath());
  // The count runs over both users, so the nulls must be replaced in the file itself, also in the
  // row that was not chosen.
  EXPECT_EQ(db->scalar("SELECT count(*) FROM Users WHERE Name IS NULL OR UseIpix IS NULL OR IntSite IS NULL").toInt(), 0);
}

}  // namespace
}  // namespace lwbtest
