#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "core/forms.h"
#include "core/state.h"
#include "core/statusmessage.h"
#include "maintenance/maintenance.h"
#include "maintenance/neighbours.h"
#include "maintenance/settingsbackup.h"
#include "maintenance/updates.h"
#include "maintenance_fixture.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/amount_cases.h"
#include "support/program_database.h"
#include "support/test_cabinets.h"

namespace {

using lwb::frmMaint;
using lwb::GetSetting;
using lwb::SaveSetting;
using lwb::State;
using lwbtest::fileBytes;

const QString kBase = "Lotwise Basic";
const QString kIntl = "Lotwise Basic International";

class MaintWindowTest : public lwbtest::MaintenanceTest {
 protected:
  // The window, shown as the seller sees it.
  frmMaint& window() {
    frmMaint& w = lwb::Form<frmMaint>();
    w.show();
    return w;
  }
  QString partsFolder() const { return homePath() + "/MotorsPartsData"; }
};

// Apply writes each of the four settings the seller changed, by its rules; a box left as
// the settings filled it writes nothing.  The window opens on nothing stored: 7 days, the
// daily check on, 2 days, no parts data.
TEST_F(MaintWindowTest, ApplyWritesTheFourSettingsByTheirRules) {
  const struct {
    const char* backupDays;
    const char* pastDays;
    bool always, parts;
    const char* storedBackup;   // nullptr: not written
    const char* storedPast;
    const char* shownPast;
    const char* storedAlways;
    const char* storedParts;
  } cases[] = {
      {"7", "45", true, false, nullptr, "29", "29", nullptr, nullptr},
      {"0", "0", false, true, "0", "0", "0", "0", "1"},
      {"14", "29", true, true, "14", "29", "29", nullptr, "1"},
      {"3000000000", "3000000000", true, false, "3000000000", "29", "29", nullptr, nullptr},   // beyond a 32-bit number
      {"", "", true, false, nullptr, nullptr, "", nullptr, nullptr},   // not numbers: those writes are skipped
  };
  const auto stored = [](const char* section, const char* key) { return GetSetting(kBase, section, key, "absent"); };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.backupDays) + "/" + c.pastDays);
    for (const QString& app : {kBase}) lwb::DeleteSetting(app, "Maint"), lwb::DeleteSetting(app, "Options");
    frmMaint& w = window();
    w.txtBackupDays->setText(c.backupDays);
    w.txtPastDays->setText(c.pastDays);
    w.chkUpgradeAlways->setChecked(c.always);
    w.chkPartsFinder->setChecked(c.parts);
    w.cmdApply->click();
    EXPECT_EQ(stored("Maint", "BackupDays"), c.storedBackup ? c.storedBackup : "absent");
    EXPECT_EQ(stored("Options", "PastDays"), c.storedPast ? c.storedPast : "absent");
    EXPECT_EQ(w.txtPastDays->text(), c.shownPast);
    EXPECT_EQ(stored("Maint", "UpgradeAlways"), c.storedAlways ? c.storedAlways : "absent");
    EXPECT_EQ(stored("Maint", "GetMotorsPartsFinder"), c.storedParts ? c.storedParts : "absent");
    lwb::Unload<frmMaint>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Settings in forms of their own, or beyond what a box takes, stay as they are through
  // an Apply that changes nothing; the box the seller changes is written.
  SaveSetting(kBase, "Maint", "BackupDays", "7.0");
  SaveSetting(kBase, "Maint", "UpgradeAlways", "True");
  SaveSetting(kBase, "Options", "PastDays", "45");
  SaveSetting(kBase, "Maint", "GetMotorsPartsFinder", "-1");
  window().cmdApply->click();
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_EQ(stored("Maint", "BackupDays"), "7.0");
  EXPECT_EQ(stored("Maint", "UpgradeAlways"), "True");
  EXPECT_EQ(stored("Options", "PastDays"), "45");
  EXPECT_EQ(stored("Maint", "GetMotorsPartsFinder"), "-1");
  window().chkUpgradeAlways->click();
  window().cmdApply->click();
  EXPECT_EQ(stored("Maint", "UpgradeAlways"), window().chkUpgradeAlways->isChecked() ? "1" : "0");
  EXPECT_EQ(stored("Options", "PastDays"), "45");
  // A box changed after an Apply is written by the next one, back to its first state too.
  for (const bool always : {false, true}) {
    window().chkUpgradeAlways->setChecked(always);
    window().cmdApply->click();
    EXPECT_EQ(stored("Maint", "UpgradeAlways"), always ? "1" : "0") << "the box and the stored setting differ";
  }
  lwb::Unload<frmMaint>();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The parts-finder switch lives in the base edition's tree, also for the International one.
  State().SettingsAppName = kIntl;
  window().chkPartsFinder->setChecked(false);
  window().cmdApply->click();
  EXPECT_EQ(GetSetting(kBase, "Maint", "GetMotorsPartsFinder"), "0");
  EXPECT_EQ(GetSetting(kIntl, "Maint", "GetMotorsPartsFinder", "absent"), "absent");
  EXPECT_EQ(GetSetting(kIntl, "Maint", "UpgradeAlways", "absent"), "absent");   // left as shown
  // The daily check's switch is the edition's own, and says so.
  EXPECT_EQ(window().chkUpgradeAlways->text(), "Check this box if you want to perform this test the first time you "
                                               "start Lotwise Basic International each day.")
      << "the International edition's switch names the base edition";
}

// The texts of the one table of typed whole numbers in the day boxes, key by key: Apply
// stores the number the table gives, or refuses the text naming the box and writes
// nothing ("1.5" is not 15 days, "1a-2." not 12).
TEST_F(MaintWindowTest, DayBoxesAreReadByTheOneTableOfWholeNumbers) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const struct { QLineEdit* frmMaint::*box; const char* section; const char* key; const char* name; int tab; } boxes[] = {
      {&frmMaint::txtBackupDays, "Maint", "BackupDays", "Backup reminder days", 0},
      {&frmMaint::txtPastDays, "Options", "PastDays", "Refresh days", 2}};
  for (const lwbtest::TypedWholeNumberCase& c : lwbtest::TypedWholeNumberCases()) {
    QLocale::setDefault(QLocale(c.locale));
    for (const auto& b : boxes) {
      SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.toStdString() + "\" in " + b.name);
      lwb::DeleteSetting(kBase, "Maint");
      lwb::DeleteSetting(kBase, "Options");
      lwb::DialogService::instance().clear();
      frmMaint& w = window();
      QLineEdit* box = w.*b.box;
      box->setFocus();
      lwbtest::TypeInto(box, c.text);
      EXPECT_EQ(box->text(), c.shown);
      w.cmdApply->click();
      if (c.number) {
        EXPECT_EQ(GetSetting(kBase, b.section, b.key), QString::number(*c.number));
        EXPECT_TRUE(shown().isEmpty());
      } else {
        ASSERT_EQ(shown().size(), 1);
        EXPECT_TRUE(shown()[0].text.startsWith(c.refusalIn(b.name))) << shown()[0].text.toStdString();
        EXPECT_EQ(GetSetting(kBase, b.section, b.key, "absent"), "absent");
        EXPECT_EQ(GetSetting(kBase, "Maint", "UpgradeAlways", "absent"), "absent");   // nothing written
        EXPECT_EQ(w.TabStrip1->currentIndex(), b.tab);
        w.cmdOK->click();   // OK stays too
        EXPECT_TRUE(lwb::IsLoaded<frmMaint>());
      }
      lwb::Unload<frmMaint>();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

TEST_F(MaintWindowTest, DayBoxesRefillWhenLeftEmpty) {
  frmMaint& w = window();
  w.txtBackupDays->clear();
  w.txtBackupDays_LostFocus();
  w.txtPastDays->setText("  ");
  w.txtPastDays_LostFocus();
  EXPECT_EQ(w.txtBackupDays->text(), "7");
  EXPECT_EQ(w.txtPastDays->text(), "2");
}

TEST_F(MaintWindowTest, LoadsItsSettingsAndRemembersItsPlacement) {
  SaveSetting(kBase, "Maint", "BackupDays", "3");
  SaveSetting(kBase, "Maint", "UpgradeAlways", "0");
  SaveSetting(kBase, "Options", "PastDays", "9");
  SaveSetting(kBase, "Maint", "GetMotorsPartsFinder", "1");
  frmMaint& w = window();
  EXPECT_EQ(w.txtBackupDays->text(), "3");
  EXPECT_FALSE(w.chkUpgradeAlways->isChecked());
  EXPECT_EQ(w.txtPastDays->text(), "9");
  EXPECT_TRUE(w.chkPartsFinder->isChecked());
  EXPECT_EQ(w.y(), 0);   // nothing stored: the top edge
  EXPECT_EQ(w.iCurrentPage, 1);

  // Tab 1 shows the database and the settings frames; the others their frame only.
  for (int tab : {3, 3, 1, 4, 2}) {
    SCOPED_TRACE(tab);
    QTest::mouseClick(w.TabStrip1, Qt::LeftButton, {}, w.TabStrip1->tabRect(tab - 1).center());
    for (int page = 1; page <= 4; ++page) EXPECT_EQ(!w.framTabFrame[size_t(page)]->isHidden(), page == tab);
    EXPECT_EQ(!w.fraRegistry->isHidden(), tab == 1);
  }

  w.move(40, 50);
  w.resize(710, 580);
  w.cmdCancel->click();   // Cancel writes the placement, not the settings
  EXPECT_EQ(GetSetting(kBase, "Screen", "MaintLeft"), "40");
  EXPECT_EQ(GetSetting(kBase, "Screen", "MaintTop"), "50");
  EXPECT_EQ(GetSetting(kBase, "Screen", "MaintWidth"), "710");
  EXPECT_EQ(GetSetting(kBase, "Screen", "MaintHeight"), "580");
  EXPECT_EQ(GetSetting(kBase, "Maint", "BackupDays"), "3");
  EXPECT_FALSE(lwb::IsLoaded<frmMaint>());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  frmMaint& again = window();
  EXPECT_EQ(again.pos(), QPoint(40, 50));
  EXPECT_EQ(again.size(), QSize(710, 580));
}

TEST_F(MaintWindowTest, ResetsOfTheRefreshState) {
  State().AppDatabase->execute("INSERT INTO Settings (SettingName, SettingValue) VALUES "
                               "('DateLastGetSellerList', '2020-03-10 08:00:00')");
  frmMaint& w = window();
  w.cmdResetFeedback->click();
  EXPECT_EQ(State().AppDatabase->scalar("SELECT SettingValue FROM Settings WHERE SettingName = 'FBTransID'").toString(),
            "0");
  w.txtPastDays->setText("45");
  w.cmdResetDate->click();
  EXPECT_EQ(w.txtPastDays->text(), "45");   // a copy goes to the reset
  EXPECT_EQ(GetSetting(kBase, "Options", "PastDays"), "29");
  EXPECT_EQ(State().AppDatabase->scalar("SELECT SettingValue FROM Settings WHERE SettingName = 'DateLastGetSellerList'")
                .toString(),
            "2020-02-10 08:00:00");
  EXPECT_TRUE(shown().isEmpty());
}

// What the settings or the database do not take (a settings file that cannot be written,
// a read-only database file) is told, under why: OK keeps the window with what was typed,
// Force Update opens no checks that would not force it, and the feedback reset says it
// was not done.
TEST_F(MaintWindowTest, AWriteTheSettingsOrTheDatabaseRefuseIsTold) {
  const struct {
    const char* what;
    bool settings;   // else the database
    std::function<void(frmMaint&)> command;
    QString notSaved;
  } cases[] = {
      {"OK", true, [](frmMaint& w) { w.cmdOK->click(); },
       "The maintenance settings could not all be saved.  They stay in the window as you typed them."},
      {"Force Update", true, [](frmMaint& w) { w.cmdForceUpdate->click(); },
       "The update could not be forced: the version to update from could not be saved."},
      {"Reset Feedback", false, [](frmMaint& w) { w.cmdResetFeedback->click(); },
       "The feedback could not be reset: the next feedback refresh goes on from where the last one ended."},
  };
  State().AppDatabase->execute("UPDATE Settings SET SettingValue = '77' WHERE SettingName = 'FBTransID'");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lwb::DialogService::instance().clear();
    frmMaint& w = window();
    w.txtBackupDays->setText("12");
    {
      std::optional<lwbtest::UnwritableSettings> unwritable;
      std::optional<lwbtest::ReadOnlyDatabase> readOnly;
      if (c.settings) unwritable.emplace(configPath());
      else readOnly.emplace();
      c.command(w);
    }
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0].title, "Error");
    EXPECT_TRUE(shown()[0].text.endsWith("\n\n" + c.notSaved)) << shown()[0].text.toStdString();
    EXPECT_TRUE(lwb::IsLoaded<frmMaint>() && w.isVisible());
    EXPECT_EQ(w.txtBackupDays->text(), "12");
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmUpdates>());
    EXPECT_EQ(GetSetting(kBase, "Maint", "BackupDays", "absent"), "absent");
    EXPECT_EQ(GetSetting(kBase, "Maint", "CurrentVersion", "absent"), "absent");
    EXPECT_EQ(State().AppDatabase->scalar("SELECT SettingValue FROM Settings WHERE SettingName = 'FBTransID'")
                  .toString(),
              "77");
    lwb::Unload<frmMaint>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// "Force Update" stores its version text before the checks window opens; the other
// button stores nothing.
TEST_F(MaintWindowTest, UpdateButtonsOpenTheStartupChecks) {
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force);
    lwb::DeleteSetting(kBase, "Maint", "CurrentVersion");
    QString versionWhenShown, order;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!lwb::IsLoaded<lwb::frmUpdates>()) return;
      lwb::frmUpdates& checks = lwb::Form<lwb::frmUpdates>();
      if (!checks.isVisible() || !checks.cmdDone->isEnabled()) return;
      versionWhenShown = GetSetting(kBase, "Maint", "CurrentVersion", "absent");
      order = checks.txtForce->text();
      checks.cmdDone->click();
    });
    poll.start();
    force ? window().cmdForceUpdate->click() : window().cmdUpgradeTest->click();
    EXPECT_EQ(versionWhenShown, force ? "3.4.000" : "absent");
    EXPECT_EQ(order, "False");
  }
}

// The category buttons, with and without the vehicle parts data.
TEST_F(MaintWindowTest, CategoryButtonsAndThePartsFinderData) {
  lwb::MaintenanceNeighbours& n = lwb::MaintNeighbours();
  bool newerData = false;
  n.updateMotorsPartsData = [&] {
    calls << "UpdateMotorsPartsData";
    return newerData;
  };
  n.createMotorsTables = [&](bool rebuild) { calls << QString("CreateMotorsTables(%1)").arg(rebuild); };
  n.importMotorsPartsFiles = [&](bool quiet) {
    calls << QString("ImportMotorsPartsFiles(%1)").arg(quiet);
    return true;
  };
  const QString cab = partsFolder() + "/MPFData_000.cab";
  const QString downloads = "DownloadAttributesCS(False),DownloadAttributesXSL(False),DownloadCategory2CS(False)";
  const QString failed = "Extraction Failed.: Unable to extract Motors Parts Finder Data Files. Try again at a later time.";
  enum Cabinet { Good, Truncated, Hostile, Missing };
  const struct {
    const char* what;
    bool items;   // the item-specifics button, else "Get Latest Categories"
    bool ticked;
    bool newer;
    Cabinet cabinet;
    QString calls;
    QStringList messages;
  } cases[] = {
      {"categories, box clear", false, false, false, Good, "RefreshCategoriesAndSpecifics", {}},
      {"categories, newer data", false, true, true, Good,
       "RefreshCategoriesAndSpecifics,UpdateMotorsPartsData,CreateMotorsTables(1)", {}},
      {"categories, data current", false, true, false, Good,
       "RefreshCategoriesAndSpecifics,UpdateMotorsPartsData,ImportMotorsPartsFiles(1)", {}},
      {"categories, truncated cabinet", false, true, true, Truncated,
       "RefreshCategoriesAndSpecifics,UpdateMotorsPartsData", {failed}},
      {"item specifics, hostile cabinet", true, true, true, Hostile, "UpdateMotorsPartsData," + downloads, {failed}},
      {"item specifics, no cabinet", true, true, true, Missing, "UpdateMotorsPartsData," + downloads, {failed}},
      {"item specifics, box clear", true, false, true, Good, downloads, {}},
  };
  QDir().mkpath(homePath() + "/made");
  lwbtest::makeCabinet(homePath() + "/made/good.cab",
                       {{"motormakes.txt", "2001      Ford"}, {"motorvalues.txt", QByteArray(40000, 'v')}});
  const QByteArray good = fileBytes(homePath() + "/made/good.cab");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    lwb::DialogService::instance().clear();
    QDir(partsFolder()).removeRecursively();
    QDir().mkpath(partsFolder());
    QFile file(cab);
    if (c.cabinet != Missing) {
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.cabinet == Good ? good
                 : c.cabinet == Truncated ? good.left(good.size() / 2)
                                          : lwbtest::storedCabinet({{"motormakes.txt", "x"}, {"../../evil.txt", "x"}}));
      file.close();
    }
    SaveSetting(kBase, "Maint", "GetMotorsPartsFinder", c.ticked ? "0" : "1");   // the opposite of the box
    lwb::Unload<frmMaint>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmMaint& w = window();
    w.chkPartsFinder->setChecked(c.ticked);
    newerData = c.newer;
    c.items ? w.cmdItemSpecifics->click() : w.cmdCategoryFiles->click();
    EXPECT_EQ(calls, c.calls.split(','));
    EXPECT_EQ(shownTexts(), c.messages);
    const bool extracted = c.ticked && c.newer && c.cabinet == Good;
    EXPECT_EQ(fileBytes(partsFolder() + "/motormakes.txt"), extracted ? "2001      Ford" : "");
    // Nothing but the cabinet (and what was extracted in full) is left in the folder.
    QStringList expected{"MPFData_000.cab"};
    if (c.cabinet == Missing) expected.clear();
    if (extracted) expected << "motormakes.txt" << "motorvalues.txt";
    QStringList left = QDir(partsFolder()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_FALSE(QFile::exists(homePath() + "/evil.txt"));
    // "Get Latest Categories" stores the box without Apply; the other button does not.
    EXPECT_EQ(GetSetting(kBase, "Maint", "GetMotorsPartsFinder"), (c.ticked != c.items) ? "1" : "0");
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmStatusMessage>());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

// Escape while the categories and the parts data are downloaded leaves the window as it
// is: the work runs to its end in it (the data's tables are made), and the window is
// still there after; Escape then closes it.
TEST_F(MaintWindowTest, EscapeWaitsForTheDownloadsOfTheCategoryButtons) {
  lwb::MaintenanceNeighbours& n = lwb::MaintNeighbours();
  bool shownAfterEscape = false;
  n.updateMotorsPartsData = [&] {
    frmMaint& w = lwb::Form<frmMaint>();
    QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
    shownAfterEscape = lwb::IsLoaded<frmMaint>() && w.isVisible();
    calls << "UpdateMotorsPartsData";
    return false;
  };
  n.importMotorsPartsFiles = [&](bool) {
    calls << "ImportMotorsPartsFiles";
    return true;
  };
  for (const bool items : {false, true}) {
    SCOPED_TRACE(items ? "Refresh the Item Specifics" : "Get Latest Categories");
    calls.clear();
    frmMaint& w = window();
    QApplication::setActiveWindow(&w);
    w.chkPartsFinder->setChecked(true);
    (items ? w.cmdItemSpecifics : w.cmdCategoryFiles)->click();
    EXPECT_TRUE(shownAfterEscape) << "Escape hid the maintenance window while its downloads ran";
    EXPECT_TRUE(calls.contains("ImportMotorsPartsFiles")) << calls.join(',').toStdString();
    ASSERT_TRUE(lwb::IsLoaded<frmMaint>());
    QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(lwb::IsLoaded<frmMaint>()) << "Escape did not close the maintenance window after its work";
  }
}

// A backup named without an extension gets the one the dialog offers, so that the
// restore's "(*.reg)" finds it; a name with an extension keeps it.
TEST_F(MaintWindowTest, ASettingsBackupNamedWithoutItsExtensionGetsIt) {
  const QString folder = homePath() + "/backups";
  QDir().mkpath(folder);
  for (const char* name : {"regbackup", "named.reg", "settings.txt"}) {
    lwb::DialogService::instance().queueFileName(folder + '/' + name);
    window().cmdRegBack->click();
  }
  EXPECT_EQ(QDir(folder).entryList({"*.reg"}, QDir::Files, QDir::Name), (QStringList{"named.reg", "regbackup.reg"}));
  EXPECT_FALSE(QFile::exists(folder + "/regbackup"));
  EXPECT_TRUE(QFile::exists(folder + "/settings.txt"));
}

// The settings backup holds both trees without any secret; a restore brings the values
// back, merged into what is there, and the program uses them at once.  A damaged file is
// refused whole.
TEST_F(MaintWindowTest, SettingsBackupAndRestoreInBothEditions) {
  for (const QString& edition : {kBase, kIntl}) {
    SCOPED_TRACE(edition.toStdString());
    State().SettingsAppName = edition;
    const QString file = homePath() + "/backups/" + (edition == kBase ? "base" : "intl") + ".reg";
    QDir().mkpath(homePath() + "/backups");
    SaveSetting(edition, "Options", "UserEmail", "seller@example.com");
    SaveSetting(edition, "Options", "KivoPassword", "top secret");
    SaveSetting(edition, "Options", "Signature", "Regards,\r\n\"The\" shop \\ team");
    SaveSetting(kBase, "Maint", "MPFDataFileName", "MPFData_007.cab");
    SaveSetting("Other Program", "Options", "Keep", "other");
    SaveSetting(edition, "SystemData", "SiteID", "3");
    SaveSetting(edition, "SystemData", "CurrencyID", "3");

    lwb::DialogService::instance().clear();
    lwb::DialogService::instance().queueFileName(file);
    window().cmdRegBack->click();
    EXPECT_EQ(shownTexts(), QStringList{"Backup Successful: Registry was successfully backed up."});
    const QByteArray bytes = fileBytes(file);
    EXPECT_FALSE(bytes.contains("top secret"));
    EXPECT_FALSE(bytes.contains("other"));
    EXPECT_TRUE(bytes.contains("MPFData_007.cab"));
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_EQ(GetSetting(edition, "States", "RegBackupFolder"), homePath() + "/backups");

    SaveSetting(edition, "Options", "UserEmail", "changed@example.com");
    lwb::DeleteSetting(edition, "Options", "Signature");
    lwb::DeleteSetting(kBase, "Maint", "MPFDataFileName");
    SaveSetting(edition, "Options", "AddedLater", "stays");
    SaveSetting(edition, "SystemData", "SiteID", "0");
    SaveSetting(edition, "SystemData", "CurrencyID", "1");
    lwb::DialogService::instance().clear();
    lwb::DialogService::instance().queueFileName(file);
    window().cmdRegRestore->click();
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().first().startsWith("Import Successful: Registry was successfully imported.\n\n"))
        << shownTexts().first().toStdString();
    // The restored site and currency are used at once.
    EXPECT_EQ(State().CurrentSiteId, "3");
    EXPECT_EQ(State().CurrentCurrencyId, "3");
    EXPECT_EQ(GetSetting(edition, "Options", "UserEmail"), "seller@example.com");
    EXPECT_EQ(GetSetting(edition, "Options", "Signature"), "Regards,\r\n\"The\" shop \\ team");
    EXPECT_EQ(GetSetting(kBase, "Maint", "MPFDataFileName"), "MPFData_007.cab");
    EXPECT_EQ(lwb::ReadSetting(edition, "Options", "KivoPassword").value, "top secret");
    EXPECT_EQ(GetSetting(edition, "Options", "AddedLater"), "stays");
  }

  // A file with one damaged line, keys of another program and a planted password.
  const QString damaged = homePath() + "/backups/damaged.reg";
  QFile f(damaged);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Lotwise Basic settings backup\n[Lotwise Basic\\Options]\n\"UserEmail\"=\"planted@example.com\"\n"
          "\"Broken\"=\"no end\n");
  f.close();
  lwb::DialogService::instance().clear();
  lwb::DialogService::instance().queueFileName(damaged);
  window().cmdRegRestore->click();
  ASSERT_EQ(shownTexts().size(), 1);
  EXPECT_TRUE(shownTexts().first().startsWith("Import Failed: "));
  EXPECT_EQ(GetSetting(kBase, "Options", "UserEmail"), "seller@example.com");

  QString error;
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Lotwise Basic settings backup\n[Other Program\\Options]\n\"Keep\"=\"changed\"\n"
          "[Lotwise Basic\\Options]\n\"KivoPassword\"=\"planted\"\n\"Color\"=\"blue\"\n");
  f.close();
  EXPECT_TRUE(lwb::ImportSettings(damaged, lwb::BackedUpSettingsTrees(), &error));
  EXPECT_EQ(GetSetting("Other Program", "Options", "Keep"), "other");
  EXPECT_EQ(lwb::ReadSetting(kBase, "Options", "KivoPassword").value, "top secret");
  EXPECT_EQ(GetSetting(kBase, "Options", "Color"), "blue");

  // A restore from a file that is not there says so and remembers the folder.
  lwb::DialogService::instance().clear();
  lwb::DialogService::instance().queueFileName(homePath() + "/elsewhere/missing.reg");
  window().cmdRegRestore->click();
  ASSERT_EQ(shownTexts().size(), 1);
  EXPECT_EQ(lwbtest::Last(shown()).text, "The registry backup " + homePath() + "/elsewhere/missing.reg does not exist.");
  EXPECT_EQ(GetSetting(State().SettingsAppName, "States", "RegBackupFolder"), homePath() + "/elsewhere");

  // A restore whose settings file cannot be written says so.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Lotwise Basic settings backup\n[Lotwise Basic\\Options]\n\"Color\"=\"green\"\n");
  f.close();
  ASSERT_TRUE(QDir(configPath()).removeRecursively());
  QFile blocker(configPath());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(lwb::ImportSettings(damaged, lwb::BackedUpSettingsTrees(), &error));
  EXPECT_EQ(error, "The settings file " + configPath() + "/lotwise basic.ini could not be written: Not a directory.");
  ASSERT_TRUE(QFile::remove(configPath()));
  ASSERT_TRUE(QDir().mkpath(configPath()));
}

// A settings restore first keeps the settings as they are, in a backup of their own in
// the program folder named with the date and time, and names it in its message: restoring
// that file brings back every setting the restore changed.  No password goes into it, and
// the next restore keeps a copy of its own beside the first, which stays as it was.
TEST_F(MaintWindowTest, ASettingsRestoreKeepsTheSettingsItReplacesAndNamesThem) {
  State().SettingsAppName = kBase;
  SaveSetting(kBase, "Options", "UserEmail", "seller@example.com");
  SaveSetting(kBase, "Options", "DefShipCost", "4.50");
  SaveSetting(kBase, "Options", "KivoPassword", "top secret");
  const QString backup = homePath() + "/backups/old.reg";
  QDir().mkpath(homePath() + "/backups");
  {
    QFile f(backup);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Lotwise Basic settings backup\n[Lotwise Basic\\Options]\n\"UserEmail\"=\"old@example.com\"\n"
            "\"DefShipCost\"=\"9.99\"\n");
  }
  // The copies kept so far, by name: "LWBasicSettingsUnrestore-", the date and time and,
  // for a second one within a second, a number.
  const auto keptCopies = [&] {
    const QRegularExpression name(R"(^LWBasicSettingsUnrestore-\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.reg$)");
    QStringList copies;
    for (const QString& file : QDir(homePath()).entryList(QDir::Files, QDir::Name))
      if (name.match(file).hasMatch()) copies << homePath() + "/" + file;
    return copies;
  };
  const QString said = "Import Successful: Registry was successfully imported.\n\nThe settings as they were before "
                       "are kept in %1: restore that file to have them back.";

  lwb::DialogService::instance().clear();
  lwb::DialogService::instance().queueFileName(backup);
  window().cmdRegRestore->click();
  EXPECT_EQ(GetSetting(kBase, "Options", "UserEmail"), "old@example.com");
  EXPECT_EQ(GetSetting(kBase, "Options", "DefShipCost"), "9.99");
  const QStringList first = keptCopies();
  ASSERT_EQ(first.size(), 1) << "the settings the restore replaced were not kept";
  EXPECT_EQ(shownTexts(), QStringList{said.arg(first[0])});
  const QByteArray kept = fileBytes(first[0]);
  EXPECT_TRUE(kept.contains("[Lotwise Basic\\Options]\n")) << kept.toStdString();
  EXPECT_TRUE(kept.contains("\n\"UserEmail\"=\"seller@example.com\"\n")) << kept.toStdString();
  EXPECT_TRUE(kept.contains("\n\"DefShipCost\"=\"4.50\"\n")) << kept.toStdString();
  EXPECT_FALSE(kept.contains("top secret")) << "a password went into a plain file";
  EXPECT_EQ(QFile::permissions(first[0]) & (QFile::ReadOther | QFile::ReadGroup), 0);

  lwb::DialogService::instance().clear();
  lwb::DialogService::instance().queueFileName(first[0]);
  window().cmdRegRestore->click();
  EXPECT_EQ(GetSetting(kBase, "Options", "UserEmail"), "seller@example.com");
  EXPECT_EQ(GetSetting(kBase, "Options", "DefShipCost"), "4.50");
  EXPECT_EQ(lwb::ReadSetting(kBase, "Options", "KivoPassword").value, "top secret");
  const QStringList both = keptCopies();
  ASSERT_EQ(both.size(), 2) << "the second restore kept no copy of its own";
  EXPECT_EQ(fileBytes(first[0]), kept) << "the first copy was written over";
  const QString second = both[0] == first[0] ? both[1] : both[0];
  EXPECT_EQ(shownTexts(), QStringList{said.arg(second)});
  EXPECT_TRUE(fileBytes(second).contains("\n\"UserEmail\"=\"old@example.com\"\n"));
}

// A restore that cannot keep the settings as they are first writes none of the backup's.
TEST_F(MaintWindowTest, ASettingsRestoreThatCannotKeepTheSettingsFirstChangesNone) {
  State().SettingsAppName = kBase;
  SaveSetting(kBase, "Options", "UserEmail", "seller@example.com");
  const QString backup = homePath() + "/old.reg";
  {
    QFile f(backup);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Lotwise Basic settings backup\n[Lotwise Basic\\Options]\n\"UserEmail\"=\"old@example.com\"\n");
  }
  State().ProgramFolder = homePath() + "/gone";
  lwb::DialogService::instance().clear();
  lwb::DialogService::instance().queueFileName(backup);
  window().cmdRegRestore->click();
  ASSERT_EQ(shownTexts().size(), 1);
  EXPECT_TRUE(shownTexts().first().startsWith("Import Failed: The registry backup " + backup +
                                              " was not imported: The settings as they are could not be kept first in " +
                                              homePath() + "/gone/LWBasicSettingsUnrestore-"))
      << shownTexts().first().toStdString();
  EXPECT_EQ(GetSetting(kBase, "Options", "UserEmail"), "seller@example.com");
}

}  // namespace
