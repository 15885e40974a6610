// The program as main() starts it: its own start-up services, neighbours, category
// routines and controls.  Only the outside is replaced: the fake marketplace, the fake
// maker host, the scripted dialog service, and the set-up wizard (a program of its own,
// here a stand-in that stores what a seller enters in it).  The developer keys and the
// maker's addresses come as a package installs them: in the system's read-only
// machine-wide settings file, which the program reads and leaves as it is.
//
// The walk: a new seller's first start, the work of the first day (the categories, a new
// listing filled, checked, its fees estimated, submitted, then followed up: refreshed,
// ended, its checkout details sent again, offered to another bidder, its feedback read,
// all listings refreshed and a missing one imported), and the next day's start that
// finds it all.  Whoever builds a window listed in kNotBuiltYet below deletes its line
// there and adds its steps to the walk.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QListWidget>
#include <QMultiMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTabBar>
#include <QTest>
#include <QTemporaryDir>
#include <QWindow>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <array>
#include <functional>
#include <map>

#include "app/startup.h"
#include "core/forms.h"
#include "core/mainwindowhost.h"
#include "core/optionspages.h"
#include "core/reminder.h"
#include "core/resendmsg.h"
#include "core/state.h"
#include "database/category_services.h"
#include "description/frmadstudio.h"
#include "description/handoffs.h"
#include "editor/listingeditor.h"
#include "editor/picturethumbnail.h"
#include "followup/frmafterbid.h"
#include "followup/frmendlisting.h"
#include "followup/frmcleanup.h"
#include "followup/frmendingauction.h"
#include "followup/frmnote.h"
#include "imports/categorynames.h"
#include "imports/frmbwimport.h"
#include "imports/frmfirstrunimport.h"
#include "imports/frmimportkivo.h"
#include "imports/frmimportql.h"
#include "imports/importhost.h"
#include "maintenance/maintenance.h"
#include "maintenance/neighbours.h"
#include "maintenance/updates.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/listingsmodel.h"
#include "mainwindow/standins.h"
#include "marketplace/neighbours.h"
#include "options/frmoptions.h"
#include "pictures/frmftp.h"
#include "pictures/frmprocessimage.h"
#include "pictures/frmuploadimages.h"
#include "platform/application.h"
#include "platform/builddate.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/xml.h"
#include "specifics/frmadditionalattributes.h"
#include "specifics/frmattributes.h"
#include "specifics/frmcatalog.h"
#include "specifics/frmcategory.h"
#include "submission/frmpreview.h"
#include "submission/submissionhost.h"
#include "support/amount_cases.h"
#include "support/collection_file.h"
#include "support/fake_maker_host.h"
#include "support/fake_marketplace.h"
#include "support/fake_products.h"
#include "support/fake_seller.h"
#include "support/fixture.h"
#include "support/ftp_smtp_servers.h"
#include "support/keyring.h"
#include "support/pcx_files.h"
#include "support/program_database.h"
#include "support/url_catcher.h"

namespace {

using lwb::GetSetting;
using lwb::SaveSetting;
using lwb::State;
using lwbtest::FakeMakerHost;
using lwbtest::FakeMarketplace;

// Windows and commands that are not built yet, grouped by the issue that builds them.
// Each name is the one its request is recorded under (before any bracket).  Whoever
// builds one deletes its line here and walks it below.
const std::map<QString, QStringList> kNotBuiltYet = {
    {"specified nowhere yet (asked of the lead)", {"cmdDeposit_Click"}},
};

QStringList notBuiltYet() {
  QStringList names;
  for (const auto& [issue, windows] : kNotBuiltYet) names += windows;
  return names;
}

// A recorded request by its name: the part before the bracket of its arguments.
QString requestName(const QString& request) { return request.section(u'(', 0, 0); }

const QString kBase = QStringLiteral("Lotwise Basic");
const QString kSeller = QStringLiteral("seller@example.com");
const QString kPassword = QStringLiteral("Pw-own-3141");
const QString kFirstStamp = QStringLiteral("2024-05-01 10:00:00");

class WholeProgramTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    // What the package installs: the developer keys and the maker's addresses in the
    // system's read-only machine-wide settings; and the marketplace address of the test
    // installation.
    market.connectProgramEndpoint();
    market.acceptOnlyAccount(kSeller, kPassword);
    systemSettings = FakeMarketplace::developerKeysSettings() + "[Maker]\nUpgradeFileURL=" +
                     maker.url("/upgrade.txt").toUtf8() + "\nUpgradeFileCopyURL=" +
                     maker.url("/copy/upgrade.txt").toUtf8() + "\nVersionListURL=" +
                     maker.url("/VersionsPr.xml").toUtf8() + "\n";
    systemSettingsFile = installSystemSettings(systemSettings);
    systemSettingsWritten = QFileInfo(systemSettingsFile).lastModified();
    SaveSetting(kBase, "Options", "APIServer", market.url());

    maker.serve("/upgrade.txt", FakeMakerHost::Reply::bytes(fixture("upgrade.txt")
                                                                .replace("{MARKETPLACE}", market.url().toUtf8())
                                                                .replace("{PICTURES}", market.pictureServiceUrl().toUtf8())
                                                                .replace("{MAKER}", maker.url("").toUtf8())));
    maker.serve("/VersionsPr.xml", FakeMakerHost::Reply::bytes(fixture("versions.xml")
                                                                   .replace("{MAJOR}", QByteArray::number(LWB_VERSION_MAJOR))
                                                                   .replace("{MINOR}", QByteArray::number(LWB_VERSION_MINOR))
                                                                   .replace("{PATCH}", QByteArray::number(LWB_VERSION_PATCH))));
    market.serveFolder(fixturePath("app/marketplace"));
    market.on("GetCategories", [this](const FakeMarketplace::Call& call) {
      const QString stamp = categoryStamp();
      if (call.element("DetailLevel") == u"0")
        return FakeMarketplace::Answer::xml(
            ("<?xml version=\"1.0\"?><Kivo><Categories><UpdateGMTTime>" + stamp + "</UpdateGMTTime></Categories></Kivo>")
                .toStdString());
      const QString site = call.element("SiteId") == u"100" ? "100" : "0";
      return FakeMarketplace::Answer::xml(
          fixture("categories-" + site + ".xml").replace("{STAMP}", stamp.toUtf8()).toStdString());
    });

    // The set-up wizard is a program of its own: here it stores what the seller enters.
    QDir().mkpath(homePath() + "/bin");
    QFile wizard(homePath() + "/bin/lwwizard");
    ASSERT_TRUE(wizard.open(QIODevice::WriteOnly));
    wizard.setPermissions(wizard.permissions() | QFileDevice::ExeOwner);
    wizard.close();
    lwb::MaintenanceNeighbours& n = lwb::MaintNeighbours();
    n.installFolder = [this] { return homePath() + "/bin"; };
    n.runAndWait = [this](const QString& program, const QStringList& arguments) {
      EXPECT_EQ(program, homePath() + "/bin/lwwizard");
      EXPECT_EQ(arguments, QStringList{"Version=Basic"});
      ++wizardRuns;
      SaveSetting(kBase, "Options", "UserEmail", kSeller);
      SaveSetting(kBase, "Options", "KivoPassword", kPassword);
      SaveSetting(kBase, "Options", "Location", "Springfield");
      return lwb::ProgramRun{0, false, {}};
    };
    n.startProgram = [](const QString& program, const QStringList&) {
      ADD_FAILURE() << "started " << program.toStdString();
      return false;
    };

    services.splashSeconds = 0;
    // The modal windows a seller answers.
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [this] { driveModalWindow(); });
    driver.start();
  }

  void TearDown() override {
    driver.stop();
    if (lwb::IsLoaded<lwb::frmItems>()) lwb::Form<lwb::frmItems>().close();
    settle();
    lwb::MaintNeighbours() = lwb::MaintenanceNeighbours();
    lwb::ClearStandInRequests();
    lwb::SetProgramCategoryNames({});
    LwbTest::TearDown();
  }

  static QByteArray fixture(const QString& name) { return lwbtest::fileBytes(fixturePath("app/" + name)); }
  QString categoryStamp() {
    std::lock_guard<std::mutex> lock(stampMutex);
    return stamp;
  }
  // The seller's web host for pictures: the FTP server, its "img/" folder, relative paths.
  static void useWebHost(const lwbtest::TestFtpServer& webHost) {
    QDir(webHost.home()).mkpath("img");
    for (const auto& [key, value] : std::map<QString, QString>{{"RemoteHost", webHost.host()},
                                                              {"RemotePort", QString::number(webHost.port())},
                                                              {"FTPUserid", webHost.options().user},
                                                              {"FTPPassword", webHost.options().password},
                                                              {"AuctionDir", "img/"},
                                                              {"UploadRelative", "True"}})
      SaveSetting(kBase, "Options", key, value);
  }

  void setCategoryStamp(const QString& text) {
    std::lock_guard<std::mutex> lock(stampMutex);
    stamp = text;
  }

  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // Answers the modal window on top: the start-up checks are left by Done once they are
  // over, the import choice is answered with the seller's choice, a reminder with OK.
  void driveModalWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (auto* checks = qobject_cast<lwb::frmUpdates*>(modal)) {
      if (!checks->cmdDone->isEnabled()) return;
      checksLines.clear();
      for (int i = 0; i < checks->lstStatusMsg->count(); ++i) checksLines << checks->lstStatusMsg->item(i)->text();
      for (QLabel* mark : checks->picCheck) stepMarks << (mark->isHidden() ? "hidden" : mark->toolTip());
      QTest::mouseClick(checks->cmdDone, Qt::LeftButton);
    } else if (auto* import = qobject_cast<lwb::frmFirstRunImport*>(modal)) {
      importChoiceShown = true;
      import->optNoImport->setChecked(true);
      QTest::mouseClick(import->cmdOk, Qt::LeftButton);
    } else if (auto* reminder = qobject_cast<lwb::frmReminder*>(modal)) {
      QTest::mouseClick(reminder->cmdOK, Qt::LeftButton);
    } else if (onModal) {
      onModal(modal);
    }
  }

  // Starts the program; true when its main window is open.
  bool start() {
    checksLines.clear();
    stepMarks.clear();
    return lwb::Main({}, services);
  }

  // Ends the program by File > Exit and forgets what lives only while it runs.
  void endProgram() {
    lwb::Form<lwb::frmItems>().mnuExit->trigger();
    settle();
    lwb::Unload<lwb::frmItems>();
    settle();
    lwb::ResetSharedState();
    lwb::ReloadSettings();
    lwb::DialogService::instance().clear();
    lwb::ClearStandInRequests();
  }

  // The cleanup dialog, when it shows: the actions ticked as given (never feedback), then
  // OK.  False when it does not show.
  enum CleanupAction { Archive = 1, EraseHere = 2, EraseOnWeb = 4 };
  static bool answerCleanup(int actions) {
    if (!lwb::IsLoaded<lwb::frmCleanup>() || !lwb::Form<lwb::frmCleanup>().isVisible()) return false;
    lwb::frmCleanup& cleanup = lwb::Form<lwb::frmCleanup>();
    cleanup.chkArchive->setChecked(actions & Archive);
    cleanup.chkEraseHDImgs->setChecked(actions & EraseHere);
    cleanup.chkEraseWebImgs->setChecked(actions & EraseOnWeb);
    cleanup.chkLeaveFeedback->setChecked(false);
    QTest::mouseClick(cleanup.cmdOK, Qt::LeftButton);
    return true;
  }

  // File > New: the new listing's ID, as the editor shows it.
  static qint64 newListing() {
    lwb::frmItems& w = lwb::Form<lwb::frmItems>();
    w.mnuAdd->trigger();
    settle();
    return w.editor->txtID->text().toLongLong();
  }
  // A photograph of the seller's on the disk, 60 by 40 pixels: its path.
  QString photoOnDisk(const QString& name) const {
    const QString path = homePath() + "/photos/" + name;
    QDir().mkpath(homePath() + "/photos");
    QImage(60, 40, QImage::Format_RGB32).save(path);
    return path;
  }

  static QStringList boxes() {
    QStringList texts;
    for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown()) texts << d.title + ": " + d.text;
    return texts;
  }

  static lwb::Database& db() { return *State().AppDatabase; }

  // Every hook of the program's seams that still records instead of working, and every
  // window or command asked for that is not built, each by its name.
  static QStringList stillRecording() {
    QStringList names = lwb::MaintenanceHooksNotFilled();
    const lwb::ImportHooks& imports = lwb::ImportHost();
    if (!imports.reloadGrid) names << "ImportHost().reloadGrid";
    if (!imports.cmdSort_Click) names << "ImportHost().cmdSort_Click";
    if (!imports.RefreshAll) names << "ImportHost().RefreshAll";
    if (!imports.setImportFromQL) names << "ImportHost().setImportFromQL";
    if (!lwb::HandoffWindows().openFtpWindow) names << "HandoffWindows().openFtpWindow";
    if (!lwb::HandoffWindows().openOptionsWindow) names << "HandoffWindows().openOptionsWindow";
    if (!lwb::SubmissionOpeners().showUploadChoice) names << "SubmissionOpeners().showUploadChoice";
    if (!lwb::HostWindow()) names << "HostWindow()";
    if (!lwb::CategoryServicesInstalled()) names << "CategoryServices";
    const lwb::MarketplaceNeighbours& market = lwb::Neighbours();
    if (!market.mainStatus) names << "Neighbours().mainStatus";
    if (!market.itemSpecifics) names << "Neighbours().itemSpecifics";
    names += lwb::DeclaredStandIns();
    for (const QStringList& asked : {lwb::StandInRequests(), lwb::MaintenanceStandIns(), lwb::RecordedHandoffs(),
                                     lwb::RecordedSubmissionWindows()})
      for (const QString& request : asked) names << requestName(request);
    names.removeDuplicates();
    return names;
  }

  // The system's settings file is as installed, and none of its keys has been copied to
  // the user's files or secret store; the secrets file is there while no keyring holds the
  // passwords.
  void expectSystemSettingsUntouched(bool secretsFile) {
    EXPECT_EQ(lwbtest::fileBytes(systemSettingsFile), systemSettings);
    EXPECT_EQ(QFileInfo(systemSettingsFile).lastModified(), systemSettingsWritten);
    EXPECT_EQ(QDir(QFileInfo(systemSettingsFile).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"machine.ini"});
    // The user's machine-wide file takes what the program registers; the secrets file
    // holds the seller's password.
    const QStringList userFiles = QDir(configPath()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(userFiles.contains("machine.ini")) << userFiles.join(' ').toStdString();
    EXPECT_EQ(userFiles.contains("secrets.conf"), secretsFile) << userFiles.join(' ').toStdString();
    for (const QString& file : userFiles) {
      const QByteArray text = "\n" + lwbtest::fileBytes(configPath() + "/" + file);
      for (const QByteArray& line : systemSettings.split('\n'))
        if (const qsizetype eq = line.indexOf('='); eq > 0) {
          EXPECT_FALSE(text.contains("\n" + line.left(eq + 1))) << file.toStdString() << ": " << line.toStdString();
        }
    }
  }

  static void expectOnlyWindowsNotBuiltYetRecord() {
    const QStringList allowed = notBuiltYet();
    for (const QString& name : stillRecording()) EXPECT_TRUE(allowed.contains(name)) << name.toStdString();
  }

  // The set-up wizard is its own program from now on, run under the locale and worked
  // through its window by the driver's actions (tests/wizard/driver); the seller has typed
  // the account in its first steps.
  void useTheWizardProgram(const QString& locale, const QString& actions) {
    lwb::MaintNeighbours().runAndWait = [this, locale, actions](const QString& program, const QStringList& arguments) {
      ++wizardRuns;
      SaveSetting(kBase, "Options", "UserEmail", kSeller);
      SaveSetting(kBase, "Options", "KivoPassword", kPassword);
      SaveSetting(kBase, "Options", "Location", "Springfield");
      QProcess wizard;
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      for (const char* name : {"LC_ALL", "LANG"}) environment.insert(name, locale + ".UTF-8");
      environment.insert("QT_QPA_PLATFORM", "offscreen");
      environment.insert("QT_PLUGIN_PATH", LWB_WIZARD_PLUGINS);
      environment.insert("QT_QPA_GENERIC_PLUGINS", "lwbwizarddriver:" + actions);
      // No desktop proxy: its question would wait for an answer nobody gives.
      environment.remove("http_proxy");
      environment.remove("HTTP_PROXY");
      wizard.setProcessEnvironment(environment);
      wizard.setProcessChannelMode(QProcess::MergedChannels);
      EXPECT_EQ(program, homePath() + "/bin/lwwizard");
      wizard.start(LWB_WIZARD_PROGRAM, arguments);
      // The driver ends a run that cannot go on at once, saying why (a box that did not
      // take what was typed, a message over the wizard): that is the failure's word.
      const bool ended = wizard.waitForFinished(60000);
      const std::string said = QString::fromLocal8Bit(wizard.readAll()).toStdString();
      EXPECT_TRUE(ended) << "the wizard did not end\n" << said;
      EXPECT_EQ(wizard.exitCode(), 0) << said;
      return lwb::ProgramRun{ended && wizard.exitStatus() == QProcess::NormalExit ? wizard.exitCode() : -1, false, {}};
    };
  }

  // A seller abroad, from the first start: the set-up wizard (its own program, worked
  // through its window) with every default, then File > New twice under the same
  // locale; then the settings dialog's amounts, weights, category and sales tax typed the
  // locale's way, and New again.  Each new listing saves with the defaults' amounts and
  // weights, and the settings hold them with a point, whatever the locale.  A weight typed
  // into the editor as no whole number is refused naming its box, never stored rounded.
  void newListingsAbroad(const QString& locale) {
    const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(locale));
    useTheWizardProgram(locale, "finish");
    ASSERT_TRUE(start());
    ASSERT_EQ(wizardRuns, 1);
    EXPECT_EQ(GetSetting(kBase, "Options", "DefaultMinimumBid"), "1.00");
    lwb::DialogService::instance().clear();
    lwb::frmItems& w = lwb::Form<lwb::frmItems>();
    lwb::ListingEditor& editor = *w.editor;

    // File > New, File > New: the first listing is saved as the second is made.
    const auto expectSavedWith = [&](const std::map<QString, double>& amounts) {
      const qint64 id = newListing();
      const QString shown = QLocale().toString(amounts.at("MinBid"), 'f', 2);
      EXPECT_EQ(editor.txtMinBid->text(), shown);
      EXPECT_NE(newListing(), id);
      EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
      lwb::DialogService::instance().clear();
      for (const auto& [column, amount] : amounts)
        EXPECT_EQ(db().scalar("SELECT " + column + " FROM Items WHERE ID = ?", {id}).toDouble(), amount)
            << column.toStdString();
    };
    {
      SCOPED_TRACE("the wizard's defaults");
      expectSavedWith({{"MinBid", 1}, {"Reserve", 0}, {"ShippingCost", 0}, {"IPShippingXFee", 0},
                       {"InsuranceCost", 0}, {"HandlingFee", 0}});
    }

    // File > Options: amounts typed with the decimal comma; in France some with the point
    // of a numeric keypad, which separates the decimals there too.  Each box shows what was
    // typed.  OK.
    w.mnuOptions->trigger();
    lwb::frmOptions& options = lwb::Form<lwb::frmOptions>();
    ASSERT_TRUE(options.isVisible());
    const bool keypadPoint = locale == "fr_FR";
    const std::pair<QLineEdit*, const char*> typed[] = {
        {options.txtMinimumBid, keypadPoint ? "2.5" : "2,5"},   {options.txtReserveBid, "10"},
        {options.txtShipCostDef, "3,75"},                       {options.txtAddlShipCostDef, "1"},
        {options.txtInsCostDef, keypadPoint ? "0.8" : "0,8"},   {options.txtPackHandlingFee, "1,5"}};
    for (const auto& [box, keys] : typed) {
      box->selectAll();
      QTest::keyClicks(box, keys);
      EXPECT_EQ(box->text(), keys);
    }
    const std::pair<QLineEdit*, const char*> numbers[] = {{options.txtWeightLbs, "2"},
                                                          {options.txtWeightOz, "9"},
                                                          {options.txtCategoryNum, "12"},
                                                          {options.txtSalesTaxPerc, keypadPoint ? "7.5" : "7,5"}};
    for (const auto& [box, keys] : numbers) {
      lwbtest::TypeInto(box, QString::fromLatin1(keys));
      EXPECT_EQ(box->text(), keys);
    }
    QTest::mouseClick(options.cmdOK, Qt::LeftButton);
    settle();
    const std::pair<const char*, const char*> stored[] = {
        {"DefaultMinimumBid", "2.50"}, {"DefaultReserveBid", "10.00"}, {"DefShipCost", "3.75"},
        {"DefAddlShipCost", "1.00"},   {"DefInsCost", "0.80"},        {"HandlingFee", "1.50"},
        {"WeightLbs", "2"},            {"WeightOz", "9"},             {"DefCategory", "12"},
        {"SalesTaxPercent", "7.5"}};
    for (const auto& [key, value] : stored) EXPECT_EQ(GetSetting(kBase, "Options", key), value) << key;
    {
      SCOPED_TRACE("the settings dialog's defaults");
      expectSavedWith({{"MinBid", 2.5}, {"Reserve", 10}, {"ShippingCost", 3.75}, {"IPShippingXFee", 1},
                       {"InsuranceCost", 0.8}, {"HandlingFee", 1.5}, {"WeightLbs", 2}, {"WeightOz", 9}});
    }

    // The editor's pounds: "1,5" is no whole number, so New stays on the listing and names
    // the box; 3 is saved as 3.
    const qint64 id = newListing();
    lwbtest::TypeInto(editor.txtWeightLbs, QStringLiteral("1,5"));
    w.mnuAdd->trigger();
    settle();
    EXPECT_EQ(editor.txtID->text().toLongLong(), id);
    EXPECT_TRUE(boxes().join('\n').contains(QStringLiteral("Package weight (lbs.): \"1,5\" is not a whole number.")))
        << boxes().join('\n').toStdString();
    EXPECT_EQ(db().scalar("SELECT WeightLbs FROM Items WHERE ID = ?", {id}).toInt(), 2);
    lwb::DialogService::instance().clear();
    lwbtest::TypeInto(editor.txtWeightLbs, QStringLiteral("3"));
    EXPECT_NE(newListing(), id);
    EXPECT_EQ(db().scalar("SELECT WeightLbs FROM Items WHERE ID = ?", {id}).toInt(), 3);
  }

  // An amount typed as a seller of the locale writes it (groups and decimals, longer than
  // any length Qt or the earlier forms gave its box), and the amount it stands for.
  struct TypedAmount {
    const char* text;
    double amount;
  };
  // The amounts of a new listing: minimum bid, reserve, shipping, additional shipping,
  // insurance, handling fee.
  using ListingAmounts = std::array<TypedAmount, 6>;

  // A seller of the locale types long amounts key by key into every amount box of the
  // set-up wizard (its own program, worked through its window) and then of the settings
  // dialog: each setting holds the whole amount, in the stored form, and the next new
  // listing is saved with it.  No box's length cuts an amount.
  void longAmounts(const QString& locale, const ListingAmounts& inWizard, const ListingAmounts& inSettings) {
    const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(locale));
    const char* const wizardBoxes[] = {"txtMinBidDef",  "txtResBidDef",      "txtShipCostDef",
                                       "txtAdditionalCost", "txtInsCostDef", "txtPackHandlingFee"};
    QStringList actions;
    for (size_t i = 0; i < inWizard.size(); ++i) {
      // The flat-rate boxes show once shipping terms are chosen, the fee with calculated rates.
      if (i == 2) actions << "click=chkPayCondition";
      if (i == 5) actions << "click=optProvideNow";
      actions << QString("type=%1/%2").arg(wizardBoxes[i], QString(inWizard[i].text).replace(",", "%2C"));
    }
    actions << "finish";
    useTheWizardProgram(locale, actions.join('+'));
    ASSERT_TRUE(start());
    ASSERT_EQ(wizardRuns, 1);
    const char* const keys[] = {"DefaultMinimumBid", "DefaultReserveBid", "DefShipCost",
                                "DefAddlShipCost",   "DefInsCost",        "HandlingFee"};
    const char* const columns[] = {"MinBid", "Reserve", "ShippingCost", "IPShippingXFee", "InsuranceCost", "HandlingFee"};
    lwb::frmItems& w = lwb::Form<lwb::frmItems>();
    const auto expectStoredAndSaved = [&](const ListingAmounts& typed) {
      for (size_t i = 0; i < typed.size(); ++i)
        EXPECT_EQ(GetSetting(kBase, "Options", keys[i]), QString::number(typed[i].amount, 'f', 2))
            << keys[i] << " typed as " << typed[i].text;
      lwb::DialogService::instance().clear();
      const qint64 id = newListing();
      EXPECT_NE(newListing(), id);   // saved as the next one is made
      EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
      for (size_t i = 0; i < typed.size(); ++i)
        EXPECT_EQ(db().scalar(QString("SELECT %1 FROM Items WHERE ID = ?").arg(columns[i]), {id}).toDouble(),
                  typed[i].amount)
            << columns[i] << " typed as " << typed[i].text;
    };
    {
      SCOPED_TRACE("typed into the wizard");
      expectStoredAndSaved(inWizard);
    }

    w.mnuOptions->trigger();
    lwb::frmOptions& options = lwb::Form<lwb::frmOptions>();
    ASSERT_TRUE(options.isVisible());
    QLineEdit* const settingsBoxes[] = {options.txtMinimumBid,      options.txtReserveBid, options.txtShipCostDef,
                                        options.txtAddlShipCostDef, options.txtInsCostDef, options.txtPackHandlingFee};
    for (size_t i = 0; i < inSettings.size(); ++i) {
      lwbtest::TypeInto(settingsBoxes[i], QString::fromLatin1(inSettings[i].text));
      EXPECT_EQ(settingsBoxes[i]->text(), inSettings[i].text);
    }
    QTest::mouseClick(options.cmdOK, Qt::LeftButton);
    settle();
    {
      SCOPED_TRACE("typed into the settings dialog");
      expectStoredAndSaved(inSettings);
    }
  }

  // File > Maintenance, Get Latest Categories, OK.
  static void getLatestCategories() {
    lwb::Form<lwb::frmItems>().mnuFileMaint->trigger();
    lwb::frmMaint& maintenance = lwb::Form<lwb::frmMaint>();
    QTest::mouseClick(maintenance.TabStrip1, Qt::LeftButton, {}, maintenance.TabStrip1->tabRect(3).center());
    QTest::mouseClick(maintenance.cmdCategoryFiles, Qt::LeftButton);
    QTest::mouseClick(maintenance.cmdOK, Qt::LeftButton);
    settle();
  }

  // A settings file that an older version wrote under de_DE holds the minimum bid and the
  // additional shipping cost as "1,250" (1.25 each; written under en_US it would be 1250)
  // and the shipping cost as "4,95", which only a decimal comma reads.  New leaves the two
  // boxes of "1,250" empty and tells once for each, naming the setting and its tab, and
  // takes the shipping cost as 4.95; the next New and the settings dialog tell nothing
  // again, and show nothing of them, and OK there keeps them stored as they were.  The
  // listing is not submitted without a minimum bid; submitted with one typed it sends no
  // 1250 for either, no additional shipping cost the seller did not give, and 4.95.
  void olderSettingsOfAnotherLocale(const QString& locale) {
    const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(locale));
    for (const auto& [key, value] : std::map<QString, QString>{
             {"DefaultMinimumBid", "1,250"}, {"DefAddlShipCost", "1,250"}, {"DefShipCost", "4,95"},
             {"PayCondition", "1"}, {"FlatRate", "1"}, {"InsuranceOption", "Not Offered"}})
      SaveSetting(kBase, "Options", key, value);
    ASSERT_TRUE(start());
    lwb::frmItems& w = lwb::Form<lwb::frmItems>();
    lwb::ListingEditor& editor = *w.editor;
    getLatestCategories();

    // Told since the start (whose first listing is new), once.
    const qint64 first = newListing();
    const QStringList told = boxes().filter("The setting Options/");
    EXPECT_EQ(editor.txtMinBid->text(), QString());
    EXPECT_EQ(editor.txtIPShippingXFee->text(), QString());
    EXPECT_EQ(lwb::ReadTypedAmount(editor.txtShippingCost->text()).value, 4.95) << editor.txtShippingCost->text().toStdString();
    lwb::DialogService::instance().clear();
    EXPECT_NE(newListing(), first);   // the first is saved as the next is made
    for (const char* column : {"MinBid", "IPShippingXFee"})
      EXPECT_TRUE(db().scalar(QString("SELECT %1 FROM Items WHERE ID = ?").arg(column), {first}).isNull()) << column;
    EXPECT_EQ(db().scalar("SELECT ShippingCost FROM Items WHERE ID = ?", {first}).toDouble(), 4.95);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
    ASSERT_EQ(told.size(), 2) << told.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains("Options/DefaultMinimumBid: \"1,250\" is not an amount.") &&
                told[0].contains(lwb::OptionsPageCaption(lwb::kInputDefaultsPage)))
        << told[0].toStdString();
    EXPECT_TRUE(told[1].contains("Options/DefAddlShipCost: \"1,250\" is not an amount.") &&
                told[1].contains(lwb::OptionsPageCaption(lwb::kShippingDefaultsPage)))
        << told[1].toStdString();

    w.mnuOptions->trigger();
    lwb::frmOptions& options = lwb::Form<lwb::frmOptions>();
    ASSERT_TRUE(options.isVisible());
    EXPECT_EQ(options.txtMinimumBid->text(), QString());
    EXPECT_EQ(options.txtAddlShipCostDef->text(), QString());
    QTest::mouseClick(options.cmdOK, Qt::LeftButton);
    settle();
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmOptions>());
    EXPECT_EQ(GetSetting(kBase, "Options", "DefaultMinimumBid"), "1,250");
    EXPECT_EQ(GetSetting(kBase, "Options", "DefAddlShipCost"), "1,250");
    EXPECT_EQ(GetSetting(kBase, "Options", "DefShipCost"), "4,95");   // as stored: nothing was typed
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();

    editor.txtShortDescription->setText("Brass bell");
    editor.txtDescription->setPlainText("A brass bell with its clapper.");
    editor.txtCategoryNumber->setText("20082");
    onModal = [](QWidget* modal) {
      auto* queue = qobject_cast<lwb::frmPreview*>(modal);
      if (!queue || queue->busy() || !queue->cmdYes->isEnabled()) return;
      QTest::mouseClick(queue->cmdYes, Qt::LeftButton);
    };
    // Without a minimum bid the listing is stopped, naming it and the box; nothing goes.
    lwb::DialogService::instance().clear();
    w.mnuStart->trigger();
    settle();
    EXPECT_TRUE(market.calls("AddItem").empty()) << "sent with a minimum bid the seller did not give";
    EXPECT_EQ(boxes().filter(QString("Listing ID: %1 does not have a Minimum Bid.").arg(editor.listingId())).size(), 1)
        << boxes().join('\n').toStdString();
    lwbtest::TypeInto(editor.txtMinBid, "5");
    w.mnuStart->trigger();
    settle();
    onModal = {};
    const std::vector<FakeMarketplace::Call> listed = market.calls("AddItem");
    ASSERT_FALSE(listed.empty()) << boxes().join('\n').toStdString();
    EXPECT_EQ(listed.back().element("MinimumBid"), "5.00");
    EXPECT_FALSE(listed.back().hasElement("AdditionalShippingCosts"))
        << "sent as " << listed.back().element("AdditionalShippingCosts").toStdString();
    EXPECT_EQ(listed.back().element("ShippingHandlingCosts"), "4.95");
    EXPECT_EQ(listed.size(), 1u);
  }

  FakeMarketplace market;
  FakeMakerHost maker;
  lwb::StartupServices services;
  QTimer driver;
  std::function<void(QWidget* modal)> onModal;   // the test's own modal windows
  std::mutex stampMutex;
  QString stamp = kFirstStamp;   // the marketplace's category time stamp
  QByteArray systemSettings;   // the system's machine-wide settings file, as installed
  QString systemSettingsFile;
  QDateTime systemSettingsWritten;
  int wizardRuns = 0;
  bool importChoiceShown = false;
  QStringList checksLines;   // the status list of the last start-up checks, when Done was clicked
  QStringList stepMarks;     // the tips of the three step marks then ("hidden" when not shown)
};

TEST_F(WholeProgramTest, ANewSellersFirstDayAndTheNextStart) {
  // ---- The first start: fresh folders, no account yet.
  ASSERT_TRUE(start());
  lwb::frmItems& w = lwb::Form<lwb::frmItems>();
  EXPECT_TRUE(w.isVisible());
  // The checks ran their first-start steps; the categories could not be had without an
  // account, and the step says so.
  EXPECT_TRUE(checksLines.contains("Getting categories failed: No Kivo account is set up."))
      << checksLines.join('\n').toStdString();
  EXPECT_EQ(checksLines.value(checksLines.indexOf("Running Configuration Wizard...") + 1),
            "Configuration Wizard Complete.");
  EXPECT_EQ(lwbtest::Last(checksLines), "All checks complete.  Click \"Done\" to continue.");
  EXPECT_EQ(stepMarks, QStringList({"No Kivo account is set up.", "", ""}));
  EXPECT_TRUE(importChoiceShown);
  EXPECT_EQ(wizardRuns, 1);
  QStringList shown = boxes();
  ASSERT_EQ(shown.size(), 2) << shown.join('\n').toStdString();
  EXPECT_TRUE(shown[0].contains("Welcome to Lotwise Basic!!!"));
  EXPECT_TRUE(shown[1].contains("no Kivo account is set up")) << shown[1].toStdString();
  EXPECT_EQ(GetSetting(kBase, "Maint", "DateUpgraded"), QDate::currentDate().toString(Qt::ISODate));
  EXPECT_GE(maker.count("/VersionsPr.xml"), 1);
  EXPECT_FALSE(QFile::exists(homePath() + "/Controls/Updater.txt"));   // the program and its controls are current
  lwb::DialogService::instance().clear();

  // ---- As the message says: File > Maintenance, Category Refresh, Get Latest Categories.
  // The wizard has stored the seller's own account: the requests carry it.
  w.mnuFileMaint->trigger();
  lwb::frmMaint& maintenance = lwb::Form<lwb::frmMaint>();
  ASSERT_TRUE(maintenance.isVisible());
  QTest::mouseClick(maintenance.TabStrip1, Qt::LeftButton, {}, maintenance.TabStrip1->tabRect(3).center());
  ASSERT_TRUE(maintenance.cmdCategoryFiles->isVisible());
  QTest::mouseClick(maintenance.cmdCategoryFiles, Qt::LeftButton);
  QTest::mouseClick(maintenance.cmdOK, Qt::LeftButton);
  settle();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmMaint>());
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Categories").toInt(), 7);   // "Never offered" left out
  EXPECT_EQ(db().scalar("SELECT AttributeIndex FROM Categories WHERE CatNumber = 6025").toInt(), 2);
  EXPECT_EQ(db().scalar("SELECT CategoryDate FROM Sites WHERE SiteID = 0").toString(), kFirstStamp);
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DomainMappings").toInt(), 2);
  QStringList accounts;
  for (const FakeMarketplace::Call& call : market.calls("GetToken")) accounts << call.element("RequestUserId");
  accounts.removeDuplicates();
  EXPECT_EQ(accounts, QStringList{kSeller});

  // ---- A new listing: Ctrl+N on the listings' grid, then its fields typed in the editor,
  // from its title on, which the new listing shows with the focus in it.
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.SSTab1->setCurrentIndex(0);
  w.SSDBGridMV->setFocus();
  QTest::keyClick(w.SSDBGridMV, Qt::Key_N, Qt::ControlModifier);
  settle();
  lwb::ListingEditor& editor = *w.editor;
  const qint64 id = editor.txtID->text().toLongLong();
  ASSERT_GT(id, 0);
  EXPECT_EQ(w.SSTab1->currentIndex(), 1);
  ASSERT_EQ(QApplication::focusWidget(), editor.txtShortDescription);
  // Typed as a seller types: Alt with a letter that opens no menu types nothing, and Tab
  // goes from Title to the description and on from there.
  QTest::keyClicks(QApplication::focusWidget(), "Brass desk lamp, 1920s");
  QTest::keyClick(editor.txtShortDescription, Qt::Key_Q, Qt::AltModifier);
  QTest::keyClick(editor.txtShortDescription, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), editor.txtDescription);
  QTest::keyClicks(editor.txtDescription, "A brass desk lamp with its green glass shade.");
  QTest::keyClick(editor.txtDescription, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), editor.cboThemes);
  QTest::keyClicks(editor.txtCategoryNumber, "20082");
  EXPECT_EQ(editor.txtCategory->text(), "Antiques:Lamps");

  // ---- The second category's windows, through the editor's buttons: More for a vehicle
  // category (the attribute window), List (the category dialog: Books > Fiction clicked),
  // List again (the dialog opens again, left by Cancel), then More again (the
  // item-specifics page of that category).
  QStringList windowsSeen;
  onModal = [&windowsSeen](QWidget* modal) {
    if (auto* categories = qobject_cast<lwb::frmCategory*>(modal)) {
      windowsSeen << "frmCategory";
      if (windowsSeen.count("frmCategory") > 1) {
        QTest::mouseClick(categories->cmdCancel, Qt::LeftButton);
        return;
      }
      for (const auto& [level, text] : {std::pair{0, "Books->"}, std::pair{1, "Fiction"}}) {
        auto* list = categories->ctgMain->findChild<QListWidget*>(QStringLiteral("lstCategory%1").arg(level));
        const QList<QListWidgetItem*> found = list ? list->findItems(text, Qt::MatchExactly) : QList<QListWidgetItem*>();
        if (!found.isEmpty())
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
      }
    } else if (auto* vehicle = qobject_cast<lwb::frmAdditionalAttributes*>(modal)) {
      windowsSeen << "frmAdditionalAttributes";
      QTest::mouseClick(vehicle->cmdCancel, Qt::LeftButton);
    } else if (auto* page = qobject_cast<lwb::frmAttributes*>(modal)) {
      windowsSeen << "frmAttributes";
      QTest::mouseClick(page->cmdCancel, Qt::LeftButton);
    }
  };
  editor.txtCategoryNumber2->clear();
  QTest::keyClicks(editor.txtCategoryNumber2, "6025");
  EXPECT_EQ(editor.txtCategory2->text(), "Vehicles:Motorcycles:Touring");
  editor.cmdMore[1]->click();
  editor.cmdCategory[1]->click();
  EXPECT_EQ(editor.txtCategoryNumber2->text(), "377");
  EXPECT_EQ(editor.txtCategory2->text(), "Books:Fiction");
  editor.cmdCategory[1]->click();
  EXPECT_EQ(editor.txtCategoryNumber2->text(), "377");
  editor.cmdMore[1]->click();
  onModal = {};
  EXPECT_EQ(db().scalar("SELECT XMLBlob2 FROM Items WHERE ID = ?", {id}).toString(),
            "<SelectedAttributes><AttributeSet id=\"1785\"></AttributeSet></SelectedAttributes>");
#ifdef LWB_SANITIZE
  // The sanitizers stop the browser engine: the item-specifics page cannot show, and the
  // program says why and goes on.
  EXPECT_EQ(windowsSeen, (QStringList{"frmAdditionalAttributes", "frmCategory", "frmCategory"}));
  ASSERT_EQ(boxes().size(), 1) << boxes().join('\n').toStdString();
  EXPECT_TRUE(boxes().first().contains("The item specifics page cannot be shown")) << boxes().first().toStdString();
  lwb::DialogService::instance().clear();
#else
  EXPECT_EQ(windowsSeen, (QStringList{"frmAdditionalAttributes", "frmCategory", "frmCategory", "frmAttributes"}));
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
#endif
  editor.txtMinBid->clear();
  QTest::keyClicks(editor.txtMinBid, "25");

  // ---- Submitted: the check, the queue with its fee estimate, Submit Current.  The queue
  // opens centred over the main window the first time.
  QString feesShown;
  QRect queuePlace;
  onModal = [&feesShown, &queuePlace](QWidget* modal) {
    auto* queue = qobject_cast<lwb::frmPreview*>(modal);
    if (!queue || queue->busy() || !queue->cmdYes->isEnabled() || !feesShown.isEmpty()) return;
    feesShown = queue->lblFees->text();
    queuePlace = queue->frameGeometry();
    QTest::mouseClick(queue->cmdYes, Qt::LeftButton);
  };
  w.mnuStart->trigger();
  settle();
  onModal = {};
  EXPECT_TRUE(feesShown.contains("0.35")) << feesShown.toStdString();
  EXPECT_LE((queuePlace.center() - w.frameGeometry().center()).manhattanLength(), 2)
      << queuePlace.x() << ',' << queuePlace.y();
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
  EXPECT_EQ(db().scalar("SELECT KivoID FROM Items WHERE ID = ?", {id}).toString(), "110023456789");
  ASSERT_EQ(market.calls("AddItem").size(), 1u);
  const FakeMarketplace::Call added = market.calls("AddItem")[0];
  EXPECT_EQ(added.element("Title"), "Brass desk lamp, 1920s");
  EXPECT_EQ(added.element("Category"), "20082");
  // Its description names the program's version and the day it was built: that of its
  // source, whatever day and folder it was built in.
  EXPECT_TRUE(added.element("Description")
                  .contains(QStringLiteral("<!-- LWBASIC Version %1.%2.%3 %4-->")
                                .arg(LWB_VERSION_MAJOR)
                                .arg(LWB_VERSION_MINOR)
                                .arg(LWB_VERSION_PATCH)
                                .arg(QLocale().toString(lwb::BuildDate(), QLocale::ShortFormat))))
      << added.element("Description").toStdString();
  EXPECT_EQ(editor.txtKivoID->text(), "110023456789");

  // ---- Following it up.  On the marketplace it draws two bidders, and bert's checkout
  // asks for the total; another of the seller's listings has no row here yet.
  lwbtest::FakeSeller seller;
  seller.userId = kSeller.toStdString();
  seller.now = QDateTime::currentDateTimeUtc();
  lwbtest::FakeListing lamp;
  lamp.id = "110023456789";
  lamp.title = "Brass desk lamp, 1920s";
  lamp.start = seller.now.addSecs(-3600);
  lamp.end = seller.now.addDays(7);
  lamp.currentPrice = "30.00";
  lamp.bids = {{"anna", "anna@example.com", "26.00"}, {"bert", "bert@example.com", "30.00"}};
  lwbtest::FakeSale total;
  total.id = "T1";
  total.buyerId = "bert";
  total.buyerEmail = "bert@example.com";
  total.incompleteState = "2";
  total.modified = seller.now.addSecs(-600);
  lamp.sales = {total};
  lwbtest::FakeListing kettle = lamp;
  kettle.id = "110023456790";
  kettle.title = "Copper kettle";
  kettle.bids.clear();
  kettle.sales.clear();
  seller.listings = {lamp, kettle};
  seller.feedback = {{"F1", "110023456789", "bert", "Praise", {}}};
  seller.serve(market);

  // Refresh Selected by its button (from the editor page: the listing shown), then the
  // checkout refresh.
  QTest::mouseClick(w.Toolbar1Widget("KList"), Qt::LeftButton);
  settle();
  EXPECT_EQ(db().scalar("SELECT CurrentBidder FROM Items WHERE ID = ?", {id}).toString(), "bert@example.com");
  EXPECT_EQ(db().scalar("SELECT KPStatusID FROM Items WHERE ID = ?", {id}).toInt(), 30);
  EXPECT_EQ(db().scalar("SELECT TransactionID FROM Items WHERE ID = ?", {id}).toString(), "T1");
  // Actions > End Selected Listing(s): the reason, then Yes to selling it to bert.
  onModal = [](QWidget* modal) {
    if (auto* reasons = qobject_cast<lwb::frmEndListing*>(modal)) {
      reasons->optEndingListing[2]->click();
      QTest::mouseClick(reasons->cmdOK, Qt::LeftButton);
    }
  };
  w.mnuActionsEndListings->trigger();
  settle();
  ASSERT_EQ(seller.listing("110023456789")->endCode, "2");
  EXPECT_EQ(db().scalar("SELECT SalePrice FROM Items WHERE ID = ?", {id}).toDouble(), 30.0);
  EXPECT_TRUE(boxes().filter("Bidder Found").size() == 1) << boxes().join('\n').toStdString();
  // The checkout details again, now that the listing states its shipping terms.
  w.SSTab1->setCurrentIndex(1);
  QTest::mouseClick(editor.chkPayCondition, Qt::LeftButton, {}, QPoint(6, editor.chkPayCondition->height() / 2));
  ASSERT_TRUE(w.Toolbar1Button("ResendCheckout")->isEnabled());
  onModal = [](QWidget* modal) {
    if (auto* prompt = qobject_cast<lwb::frmGetResendMsg*>(modal)) {
      QTest::keyClicks(prompt->txtBuyerMsg, "Shipping is included.");
      QTest::mouseClick(prompt->cmdOK, Qt::LeftButton);
    }
  };
  QTest::mouseClick(w.Toolbar1Widget("ResendCheckout"), Qt::LeftButton);
  settle();
  ASSERT_EQ(seller.revisions().size(), 1u);
  EXPECT_EQ(seller.revisions()[0].at("TransactionId"), "T1");
  EXPECT_EQ(db().scalar("SELECT KPStatusID FROM Items WHERE ID = ?", {id}).toInt(), 40);
  onModal = {};
  // Actions > Create Afterbid Offer: anna gets one, which adds a listing.
  w.mnuActionsAfterbid->trigger();
  ASSERT_TRUE(lwb::IsLoaded<lwb::frmAfterbid>());
  lwb::frmAfterbid& offer = lwb::Form<lwb::frmAfterbid>();
  ASSERT_TRUE(offer.isVisible());
  ASSERT_EQ(offer.SSDBBidders->item(0, 0)->text(), "anna");
  offer.SSDBBidders->selectRow(0);
  QTest::mouseClick(offer.cmdSubmit, Qt::LeftButton);
  settle();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmAfterbid>());
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Items WHERE KivoID = '3100000001'").toInt(), 1);
  // Actions > Refresh Feedback: bert's praise.
  w.mnuRefreshFeedbacks->trigger();
  EXPECT_EQ(db().scalar("SELECT FeedbackReceived FROM Items WHERE ID = ?", {id}).toInt(), 1);
  // Refresh All while the marketplace sends the same seller-list page for ever: the run
  // ends at page 2 with its reason, the mark stays and the commands come back.
  const auto listMark = [] {
    return db().scalar("SELECT SettingValue FROM Settings WHERE SettingName = 'DateLastGetSellerList'").toString();
  };
  const QString mark = listMark();
  market.on("GetSellerList", [](const FakeMarketplace::Call&) {
    return FakeMarketplace::Answer::xml("<Kivo><SellerList><Count>1</Count><HasMoreItems>1</HasMoreItems><Items>"
                                        "<Item><Id>110023456789</Id></Item></Items></SellerList></Kivo>");
  });
  const size_t listRequests = market.calls("GetSellerList").size();
  lwb::DialogService::instance().clear();
  QTest::mouseClick(w.Toolbar1Widget("KAll"), Qt::LeftButton);
  settle();
  EXPECT_EQ(market.calls("GetSellerList").size(), listRequests + 2);
  EXPECT_EQ(boxes().filter("Page 2 of the answer repeats page 1.").size(), 1) << boxes().join('\n').toStdString();
  EXPECT_EQ(listMark(), mark);
  EXPECT_TRUE(w.Toolbar1Button("KAll")->isEnabled());
  seller.serve(market);
  // Refresh All by its button.
  lwb::DialogService::instance().clear();
  QTest::mouseClick(w.Toolbar1Widget("KAll"), Qt::LeftButton);
  settle();
  EXPECT_EQ(boxes().filter("Listings Refreshed: ").size(), 1) << boxes().join('\n').toStdString();
  // File > Import from Kivo: the listing without a row comes in.
  onModal = [](QWidget* modal) {
    if (auto* import = qobject_cast<lwb::frmImportKivo*>(modal)) {
      import->txtPastDays->setText("5");
      QTest::mouseClick(import->cmdImport, Qt::LeftButton);
    }
  };
  w.mnuFileImportKivo->trigger();
  settle();
  onModal = {};
  EXPECT_EQ(db().scalar("SELECT ShortDescription FROM Items WHERE KivoID = '110023456790'").toString(), "Copper kettle");
  EXPECT_EQ(w.txtTotItem->text(), QString::number(w.SSDBGridMV->Rows()));   // the counter follows the grid
  expectOnlyWindowsNotBuiltYetRecord();
  endProgram();
  // The day's work was done with the keys and addresses of the system's settings.
  expectSystemSettingsUntouched(true);

  // ---- The next day: the checks are due again, and the marketplace has new categories.
  // The seller has set up the web host for pictures meanwhile, and the desktop keyring,
  // which took the passwords over; this morning's login did not unlock it, so it is locked
  // since its daemon started: the start asks nothing, the first call of the checks to the
  // marketplace asks once to unlock it, and the seller does.  The web host renames no
  // file: each picture goes under its own name, its whole copy kept beside it until then.
  lwbtest::TestFtpServer webHost({.scripted = {{"RNFR", "502 Command not implemented."}}});
  useWebHost(webHost);
  lwbtest::DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  EXPECT_EQ(keyring.secret("ftppassword"), webHost.options().password);
  ASSERT_TRUE(keyring.restartLocked());
  keyring.answerNextPrompt(lwbtest::DesktopKeyring::Answer::Unlock);
  SaveSetting(kBase, "Options", "ImageLoc", "https://pictures.example/seller/");
  SaveSetting(kBase, "Maint", "DateUpgraded", QDate::currentDate().addDays(-1).toString(Qt::ISODate));
  setCategoryStamp("2024-06-01 10:00:00");
  const size_t categoryRequests = market.calls("GetCategories").size();
  ASSERT_TRUE(start());
  lwb::frmItems& again = lwb::Form<lwb::frmItems>();
  shown = boxes();
  EXPECT_EQ(shown.filter("New category files are available.").size(), 1) << shown.join('\n').toStdString();
  EXPECT_TRUE(shown.filter("Error").isEmpty()) << shown.join('\n').toStdString();
  EXPECT_EQ(checksLines.value(2), "Done getting categories...") << checksLines.join('\n').toStdString();
  EXPECT_GT(market.calls("GetCategories").size(), categoryRequests + 1);
  EXPECT_EQ(keyring.prompts(), 1);
  EXPECT_EQ(db().scalar("SELECT CategoryDate FROM Sites WHERE SiteID = 0").toString(), "2024-06-01 10:00:00");
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM AttributeTypes").toInt(), 5);
  // The listing is there with its marketplace ID, then its Afterbid listing, and the
  // imported listing is the last one of the grid.
  EXPECT_EQ(db().scalar("SELECT KivoID FROM Items WHERE ID = ?", {id}).toString(), "110023456789");
  EXPECT_EQ(db().scalar("SELECT ShortDescription FROM Items WHERE KivoID = '3100000001'").toString(),
            "Brass desk lamp, 1920s");
  again.mnuLast->trigger();
  EXPECT_EQ(again.editor->txtShortDescription->text(), "Copper kettle");
  EXPECT_EQ(again.editor->txtKivoID->text(), "110023456790");
  // Back past the Afterbid listing to the lamp, for the rest of the walk.
  again.mnuPrevious->trigger();
  again.mnuPrevious->trigger();
  ASSERT_EQ(again.editor->txtID->text().toLongLong(), id);
  lwb::DialogService::instance().clear();

  // ---- Links > Edit Custom Links: a link of the seller's own, kept with Enter.  Back in
  // the main window, the Links menu has it, named as written, with an access key.  The
  // keyring daemon has ended meanwhile; the bus starts it again, locked: the settings
  // dialog asks once to unlock it, and Enter stores no blank over its passwords.
  keyring.kill();
  keyring.answerNextPrompt(lwbtest::DesktopKeyring::Answer::Unlock);
  again.mnuLinksEditCustom->trigger();
  {
    lwb::frmOptions& links = lwb::Form<lwb::frmOptions>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&links));
    QTest::keyClicks(links.txtLinkName[3], "Tom & Jerry");
    QTest::keyClicks(links.txtLinkURL[3], "https://cartoons.example/");
    QTest::keyClick(links.txtLinkURL[3], Qt::Key_Return);
  }
  settle();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmOptions>());
  again.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
  EXPECT_TRUE(again.mnuLinks[3]->isVisible());
  EXPECT_EQ(again.mnuLinks[3]->text().replace("&&", "\x01").remove(u'&').replace(u'\x01', u'&'), "Tom & Jerry");
  EXPECT_FALSE(QKeySequence::mnemonic(again.mnuLinks[3]->text()).isEmpty());
  EXPECT_EQ(keyring.prompts(), 2);
  EXPECT_EQ(keyring.secret("ftppassword"), webHost.options().password);

  // ---- File > Options, "Click here to get the latest values": the checks close the
  // settings dialog first, so its OK cannot write its older values back.
  SaveSetting(kBase, "Options", "HomePage", "https://old.lotwise.example/");
  again.mnuOptions->trigger();
  lwb::frmOptions& options = lwb::Form<lwb::frmOptions>();
  ASSERT_TRUE(options.isVisible());
  QTest::mouseClick(options.cmdUpgrades, Qt::LeftButton);
  settle();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmOptions>());
  // A dialog still open would be left by the seller's OK.
  if (lwb::IsLoaded<lwb::frmOptions>()) QTest::mouseClick(lwb::Form<lwb::frmOptions>().cmdOK, Qt::LeftButton);
  EXPECT_EQ(GetSetting(kBase, "Options", "HomePage"), "https://www.lotwise.example/");

  // ---- A picture of the lamp, a PCX scan: Browse on the details page takes it into the
  // first slot, whose thumbnail shows it, and Process on the Images page opens it in the
  // Picture Studio, where it is turned a quarter and kept with OK: a JPEG copy beside the
  // scan is the listing's picture now.
  const QString photo = homePath() + "/photos/lamp.pcx";
  QDir().mkpath(homePath() + "/photos");
  {
    QImage scan(60, 40, QImage::Format_RGB32);
    scan.fill(QColor(180, 140, 60));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lwbtest::PcxFile(scan, lwbtest::PcxLayout::TrueColour).file);
  }
  lwb::DialogService::instance().clear();
  again.SSTab1->setCurrentIndex(1);
  lwb::DialogService::instance().queueFileName(photo);
  QTest::mouseClick(again.editor->cmdFind[0], Qt::LeftButton);
  EXPECT_EQ(db().scalar("SELECT Picture1Path FROM Items WHERE ID = ?", {id}).toString(), photo);
  EXPECT_EQ(again.editor->ImageMan1[0]->file(), photo);
  lwb::DialogService::instance().clear();   // the file dialog
  onModal = [](QWidget* modal) {
    auto* studio = qobject_cast<lwb::frmProcessImage*>(modal);
    if (!studio) return;
    studio->SSTab1->setCurrentIndex(3);
    studio->optRotate[1]->click();
    QTest::mouseClick(studio->cmdOK, Qt::LeftButton);
  };
  again.SSTab1->setCurrentIndex(3);
  QTest::mouseClick(again.editor->cmdProcess[0], Qt::LeftButton);
  settle();
  const QString picture = homePath() + "/photos/lamp.jpg";
  EXPECT_EQ(db().scalar("SELECT Picture1Path FROM Items WHERE ID = ?", {id}).toString(), picture);
  EXPECT_EQ(QImage(picture).size(), QSize(40, 60));
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();

  // ---- A camera's 60-megapixel photograph in the second slot: Process opens it in the
  // Studio, the width rule reduces it to 400 pixels wide, OK keeps it; the program's
  // memory stays well under a gigabyte meanwhile.
  const QString camera = homePath() + "/photos/camera.jpg";
  {
    QImage shot(9504, 6336, QImage::Format_RGB888);
    for (int y = 0; y < shot.height(); ++y) memset(shot.scanLine(y), y % 251, size_t(shot.bytesPerLine()));
    ASSERT_TRUE(shot.save(camera, "jpeg", 50));
  }
  again.SSTab1->setCurrentIndex(1);
  lwb::DialogService::instance().queueFileName(camera);
  QTest::mouseClick(again.editor->cmdFind[1], Qt::LeftButton);
  lwb::DialogService::instance().clear();   // the file dialog
  onModal = [](QWidget* modal) {
    auto* studio = qobject_cast<lwb::frmProcessImage*>(modal);
    if (!studio) return;
    EXPECT_EQ(studio->lblOrigWidth->text(), "9504");
    studio->SSTab1->setCurrentIndex(1);
    studio->txtNewWidth->setText("400");
    studio->txtNewWidth_LostFocus();   // as leaving the box for Go does
    QTest::mouseClick(studio->cmdOK, Qt::LeftButton);
  };
  const bool peakReset = lwbtest::ResetPeakMemory();
  again.SSTab1->setCurrentIndex(3);
  QTest::mouseClick(again.editor->cmdProcess[1], Qt::LeftButton);
  settle();
  onModal = {};
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
  EXPECT_EQ(db().scalar("SELECT Picture2Path FROM Items WHERE ID = ?", {id}).toString(), camera);
  EXPECT_EQ(QImageReader(camera).size(), QSize(400, 267));
  // (Under AddressSanitizer, whose shadow memory and quarantine make the figure no
  // measure of the program's own, the peak is not checked.)
#ifndef __SANITIZE_ADDRESS__
  if (peakReset) {
    EXPECT_LT(lwbtest::PeakMemoryMb(), 1024.0);
  }
#else
  Q_UNUSED(peakReset);
#endif

  // ---- Manage Images on the Web: the choice of upload, then the FTP window sends the
  // picture to the seller's web host and waits to be closed, with the FTP password the
  // settings dialog read.
  QStringList transfer;
  onModal = [&transfer](QWidget* modal) {
    auto* ftp = qobject_cast<lwb::frmFTP*>(modal);
    if (!ftp || !ftp->cmdClose->isEnabled()) return;
    transfer = ftp->statusLines();
    QTest::mouseClick(ftp->cmdClose, Qt::LeftButton);
  };
  again.mnuUpload->trigger();
  ASSERT_TRUE(lwb::IsLoaded<lwb::frmUploadImages>());
  lwb::frmUploadImages& choice = lwb::Form<lwb::frmUploadImages>();
  ASSERT_TRUE(choice.isVisible());
  QTest::mouseClick(choice.optUpload, Qt::LeftButton);
  QTest::mouseClick(choice.cmdUploadNow, Qt::LeftButton);
  settle();
  onModal = {};
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmUploadImages>());
  EXPECT_EQ(transfer.value(transfer.size() - 1), "Logging off.  Bye!") << transfer.join('\n').toStdString();
  EXPECT_TRUE(transfer.filter("Could not transfer").isEmpty()) << transfer.join('\n').toStdString();
  EXPECT_EQ(lwbtest::fileBytes(webHost.home() + "/img/lamp.jpg"), lwbtest::fileBytes(picture));
  EXPECT_EQ(QDir(webHost.home() + "/img").entryList({"*.part"}, QDir::Files), QStringList());
  // The picture went to a name of the program's own beside it, then onto its name.
  EXPECT_FALSE(webHost.commands().filter(QRegularExpression(R"(^STOR lamp\.jpg\.\w+\.part$)")).isEmpty())
      << webHost.commands().join('\n').toStdString();
  EXPECT_EQ(keyring.prompts(), 2);

  // ---- The theme editor's media upload sends the theme's background picture the same
  // way, in an FTP window it does not wait for.
  QFile::remove(webHost.home() + "/img/lamp.jpg");
  again.mnuToolsAdStudio->trigger();
  lwb::frmAdStudio& themes = lwb::Form<lwb::frmAdStudio>();
  ASSERT_TRUE(themes.isVisible());
  themes.txtBackgroundImage->setText(picture);
  QTest::mouseClick(themes.cmdUploadMedia, Qt::LeftButton);
  ASSERT_TRUE(lwb::IsLoaded<lwb::frmFTP>());
  lwb::frmFTP& media = lwb::Form<lwb::frmFTP>();
  EXPECT_TRUE(media.isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&media] { return media.cmdClose->isEnabled(); }, 30000));
  QTest::mouseClick(media.cmdClose, Qt::LeftButton);
  settle();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmFTP>());
  EXPECT_EQ(lwbtest::fileBytes(webHost.home() + "/img/lamp.jpg"), lwbtest::fileBytes(picture));
  EXPECT_EQ(QDir(webHost.home() + "/img").entryList({"*.part"}, QDir::Files), QStringList());
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
  // Back in the Pagewright, the seller opens the Listing Template list from the keyboard
  // and leaves it with Escape: the list closes, the window stays until the next Escape.
  themes.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&themes));
  themes.cboThemes->setFocus();
  QTest::keyClick(themes.cboThemes, Qt::Key_Down, Qt::AltModifier);
  QWidget* templates = QApplication::activePopupWidget();
  ASSERT_NE(templates, nullptr);
  QTest::keyClick(templates->focusWidget() ? templates->focusWidget() : templates, Qt::Key_Escape);
  settle();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(themes.isVisible());
  QTest::keyClick(themes.cboThemes, Qt::Key_Escape);
  settle();
  EXPECT_FALSE(themes.isVisible());

  // ---- Tools > Pagewright again: a payment text with a picture written into it, pasted,
  // passes a megabyte; OK.  The settings cannot hold it: the box says so, naming the text
  // and the setting, the window stays with the text, and the settings file is as it was.
  // Shortened, it is stored; the next start finds every setting (below).
  const QString settingsFile = configPath() + "/lotwise basic.ini";
  const QByteArray settingsBefore = lwbtest::fileBytes(settingsFile);
  QString picturePage = "Paid by card: <img src=\"data:image/png;base64,";
  while (picturePage.size() < 1100 * 1024) picturePage += "\n" + QString(76, u'A');   // in lines, as mail has it
  picturePage += "\">";
  again.mnuToolsAdStudio->trigger();
  ASSERT_TRUE(themes.isVisible());
  QPlainTextEdit* payment = themes.txtListText[lwb::PaymentOptionsPart];
  payment->selectAll();
  QApplication::clipboard()->setText(picturePage);
  QTest::keyClick(payment, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(payment->toPlainText(), picturePage);
  lwb::DialogService::instance().clear();
  QTest::mouseClick(themes.cmdOK, Qt::LeftButton);
  settle();
  shown = boxes();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith("Texts not stored: These texts were not stored: Payment Options.")) << shown[0].left(400).toStdString();
  EXPECT_TRUE(shown[0].contains("more than the 1 MB a settings file may hold: the setting Options\\PayOptions alone holds 1.1 MB"))
      << shown[0].left(400).toStdString();
  EXPECT_TRUE(themes.isVisible());
  EXPECT_TRUE(themes.blnThemeChanged);
  EXPECT_EQ(payment->toPlainText(), picturePage);
  EXPECT_EQ(lwbtest::fileBytes(settingsFile), settingsBefore);
  payment->selectAll();
  QTest::keyClicks(payment, "Paid by card.");
  lwb::DialogService::instance().clear();
  QTest::mouseClick(themes.cmdOK, Qt::LeftButton);
  settle();
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').left(400).toStdString();
  EXPECT_FALSE(themes.isVisible());
  EXPECT_EQ(GetSetting(kBase, "Options", "PayOptions"), "Paid by card.");

  // ---- A book tied to a catalogue product: File > New, a category whose product type
  // the catalogue knows, its Catalogs button, a search with one hit, whose selling page
  // the seller leaves by Cancel.  The product is stored, and the listing request names it.
  lwbtest::FakeProducts products;
  products.searchAttributes["1785"] = {{"1", "Title"}};
  products.families = {{"1785", {{"P77", "Atlas of birds", "https://pictures.example/p77.jpg"}}}};
  products.serve(market);
  again.mnuAdd->trigger();
  settle();
  lwb::ListingEditor& book = *again.editor;
  const qint64 bookId = book.txtID->text().toLongLong();
  again.SSTab1->setCurrentIndex(1);
  QTest::keyClicks(book.txtShortDescription, "Atlas of birds");
  QTest::keyClicks(book.txtDescription, "A field guide with colour plates.");
  book.txtCategoryNumber->clear();
  QTest::keyClicks(book.txtCategoryNumber, "267");
  book.txtMinBid->clear();
  QTest::keyClicks(book.txtMinBid, "12");
  ASSERT_TRUE(book.cmdCatalogs->isVisible());
  QTest::mouseClick(book.cmdCatalogs, Qt::LeftButton);
  QPointer<lwb::frmCatalog> catalogue = qobject_cast<lwb::frmCatalog*>(QApplication::activeModalWidget());
  ASSERT_TRUE(catalogue);
  EXPECT_EQ(catalogue->cboProductType->currentText(), "Books");
  catalogue->txtSearch->setText("birds");
  QTest::mouseClick(catalogue->cmdGo, Qt::LeftButton);
  if (auto* page = catalogue ? catalogue->findChild<lwb::frmCatalog2*>() : nullptr; page && page->isVisible())
    QTest::mouseClick(page->cmdCancel, Qt::LeftButton);
  settle();
  EXPECT_TRUE(catalogue.isNull());
  EXPECT_TRUE(db().scalar("SELECT XMLData FROM Items WHERE ID = ?", {bookId}).toString().contains("<ProdID>P77</ProdID>"));
  lwb::DialogService::instance().clear();
  // The queue opens where it was left at the first start.
  QPoint queueCorner;
  onModal = [&queueCorner](QWidget* modal) {
    auto* queue = qobject_cast<lwb::frmPreview*>(modal);
    if (!queue || queue->busy() || !queue->cmdYes->isEnabled()) return;
    queueCorner = queue->frameGeometry().topLeft();
    QTest::mouseClick(queue->cmdYes, Qt::LeftButton);
  };
  again.mnuStart->trigger();
  settle();
  onModal = {};
  EXPECT_EQ(queueCorner, queuePlace.topLeft());
  ASSERT_EQ(market.calls("AddItem").size(), 2u);
  const FakeMarketplace::Call listed = market.calls("AddItem")[1];
  EXPECT_EQ(listed.element("Title"), "Atlas of birds");
  lwb::XmlDocument sent;
  ASSERT_TRUE(sent.loadXml(QByteArray::fromStdString(listed.body)));
  EXPECT_EQ(sent.selectSingleNode("//ProductInfo").attribute("id"), "P77");
  EXPECT_EQ(sent.selectSingleNode("//AttributeSet").attribute("id"), "1785");

  // ---- File > Import from Fleetlot CSV file, without a backup first: three listings.
  const QString exported = fixturePath("app/fleetlot.csv");
  lwb::DialogService::instance().clear();
  lwb::DialogService::instance().queueAnswer(lwb::vbNo);
  onModal = [&exported](QWidget* modal) {
    if (auto* import = qobject_cast<lwb::frmImportQL*>(modal)) {
      import->txtOldDb->setText(exported);
      QTest::mouseClick(import->cmdImport, Qt::LeftButton);
    }
  };
  again.mnuFileImportQL->trigger();
  settle();
  onModal = {};
  EXPECT_EQ(boxes().filter("3 Items were imported.").size(), 1) << boxes().join('\n').toStdString();
  EXPECT_EQ(again.txtTotItem->text(), QString::number(again.SSDBGridMV->Rows()));   // the counter follows the grid
  // ---- File > Import a Batchwell collection: one listing.
  const QString collection = homePath() + "/robot.bwl";
  {
    QFile file(collection);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lwbtest::OneRecordCollection("Tin wind-up robot"));
  }
  QTimer::singleShot(0, [&collection] {
    lwb::frmBWImport& import = lwb::Form<lwb::frmBWImport>();
    import.txtCollection->setText(collection);
    QTest::mouseClick(import.btnImport, Qt::LeftButton);
  });
  again.mnuFileBWImport->trigger();
  settle();
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Items WHERE ShortDescription = 'Tin wind-up robot'").toInt(), 1);
  // View > Current Listings: the imported listings and the Afterbid listing are open
  // listings, there by their titles.
  again.mnuOpen->trigger();
  settle();
  ASSERT_TRUE(again.mnuOpen->isChecked());
  QMultiMap<QString, qint64> current;   // title -> listing, as the grid shows them
  const int titleColumn = again.SSDBGridMV->columnIndex("Title");
  ASSERT_GE(titleColumn, 0);
  for (int row = 0; row < again.SSDBGridMV->Rows(); ++row)
    current.insert(again.SSDBGridMV->listings()->index(row, titleColumn).data().toString(),
                   again.SSDBGridMV->bookmarkAt(row));
  for (const char* title : {"Pewter candlestick", "Oak letter rack", "Glass paperweight", "Tin wind-up robot"})
    EXPECT_TRUE(current.contains(title)) << title;
  const qint64 afterbid = db().scalar("SELECT ID FROM Items WHERE KivoID = '3100000001'").toLongLong();
  EXPECT_TRUE(current.values("Brass desk lamp, 1920s").contains(afterbid));
  // Edit > Cleanup on the last current listing, archiving it: it leaves the view, the
  // editor shows the first current listing and the counter follows the grid.
  again.mnuLast->trigger();
  const qint64 archived = again.editor->txtID->text().toLongLong();
  const int currentRows = again.SSDBGridMV->Rows();
  QTimer::singleShot(0, [] { answerCleanup(Archive); });
  again.mnuCleanup->trigger();
  settle();
  EXPECT_FALSE(db().scalar("SELECT Active FROM Items WHERE ID = ?", {archived}).toBool());
  EXPECT_EQ(again.SSDBGridMV->Rows(), currentRows - 1);
  EXPECT_EQ(again.txtTotItem->text(), QString::number(currentRows - 1));
  EXPECT_EQ(again.txtCurItem->text(), "1");
  EXPECT_EQ(again.editor->txtID->text().toLongLong(), again.SSDBGridMV->bookmarkAt(0));
  again.mnuAll->trigger();
  settle();
  expectOnlyWindowsNotBuiltYetRecord();
  expectSystemSettingsUntouched(false);

  // ---- Another start, where the desktop runs no keyring: no session bus at all.  A new
  // listing submitted: the fee line's token request does not go with an empty password,
  // the queue stays shut, and the seller is told where the password is.
  endProgram();
  keyring.vanish();
  QTemporaryDir runtime;
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  ASSERT_TRUE(start());
  lwb::frmItems& third = lwb::Form<lwb::frmItems>();
  // Every setting is there, and nothing of a first start runs again.
  EXPECT_TRUE(boxes().filter("Welcome").isEmpty()) << boxes().join('\n').toStdString();
  EXPECT_EQ(wizardRuns, 1);
  EXPECT_EQ(GetSetting(kBase, "Options", "UserEmail"), kSeller);
  EXPECT_EQ(GetSetting(kBase, "Options", "PayOptions"), "Paid by card.");
  EXPECT_EQ(GetSetting(kBase, "Maint", "FirstRun"), "False");
  lwb::DialogService::instance().clear();
  third.mnuAdd->trigger();
  settle();
  third.SSTab1->setCurrentIndex(1);
  QTest::keyClicks(third.editor->txtShortDescription, "Pewter jug");
  QTest::keyClicks(third.editor->txtDescription, "A pewter jug with a hinged lid.");
  QTest::keyClicks(third.editor->txtCategoryNumber, "20082");
  third.editor->txtMinBid->clear();
  QTest::keyClicks(third.editor->txtMinBid, "8");
  const size_t tokenRequests = market.calls("GetToken").size();
  bool queueShown = false;
  onModal = [&queueShown](QWidget* modal) { queueShown = queueShown || qobject_cast<lwb::frmPreview*>(modal); };
  third.mnuStart->trigger();
  settle();
  onModal = {};
  EXPECT_FALSE(queueShown);
  EXPECT_EQ(market.calls("GetToken").size(), tokenRequests);
  EXPECT_EQ(market.calls("AddItem").size(), 2u);
  EXPECT_FALSE(boxes().filter("The Kivo password could not be read: it is kept in the keyring, and no keyring runs.")
                   .isEmpty())
      << boxes().join('\n').toStdString();
#ifndef __SANITIZE_ADDRESS__
  // Where the process may not reset its peak memory, the photograph's peak above was not
  // checked: the walk ends skipped, saying so, rather than passed.
  if (!peakReset) GTEST_SKIP() << "the peak memory of the photograph's processing was not checked: "
                                  "/proc/self/clear_refs cannot be written";
#endif
}

// A sold listing's after-sale work, each window reached by its menu or button: the
// completed-listing command opens the after-sale window, whose winner note goes through
// the seller's mail server, which takes the seller's logon; feedback goes to the
// marketplace; the item-shipped note hands over to the cleanup, which archives the listing;
// the Edit menu's cleanup then erases the listing's picture from the seller's web host
// through the FTP window.  The passwords are in the desktop keyring, which the screen lock
// has locked: the note and the feedback each ask for it, send nothing while the seller
// cancels its prompt and say why, and go with the stored password once it is unlocked.
TEST_F(WholeProgramTest, TheAfterSaleWorkOfASoldListing) {
  using Answer = lwbtest::DesktopKeyring::Answer;
  lwbtest::DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  lwbtest::TestSmtpServer mail({.tls = lwbtest::ServerTls::Trusted, .auth = {"LOGIN"}});
  lwbtest::TestFtpServer webHost;
  useWebHost(webHost);
  SaveSetting(kBase, "Options", "UseIPIX", "False");
  SaveSetting(kBase, "Options", "UseMAPI", "0");
  SaveSetting(kBase, "Options", "RemoteSMTPHost", mail.host());
  SaveSetting(kBase, "Options", "RemoteSMTPPort", QString::number(mail.port()));
  SaveSetting(kBase, "Options", "FromAddress", kSeller);
  SaveSetting(kBase, "Options", "UseAuthentication", "1");
  SaveSetting(kBase, "Options", "AuthUserName", mail.options().user);
  SaveSetting(kBase, "Options", "AuthPassword", mail.options().password);
  SaveSetting(kBase, "Options", "Feedback", "Prompt payment, thank you.");
  SaveSetting(kBase, "Options", "PreviewFeedback", "False");
  market.acceptFeedback(kSeller.toStdString(), kPassword.toStdString());
  ASSERT_TRUE(start());
  lwb::frmItems& w = lwb::Form<lwb::frmItems>();
  // A new listing, sold on the marketplace meanwhile.
  const qint64 id = newListing();
  ASSERT_GT(id, 0);
  // Its picture is on the disk and on the web host.
  const QString picture = photoOnDisk("lamp.jpg");
  QFile::copy(picture, webHost.home() + "/img/lamp.jpg");
  db().execute("UPDATE Items SET ShortDescription = 'Brass desk lamp', KivoID = '110023456789', BuyerKivoID = 'lamp_fan', "
               "BuyerEmail = 'buyer@example.com', BuyerName = 'Ann Buyer', SalePrice = 40, ShippingCost = 6.5, "
               "Picture1Path = ? WHERE ID = ?",
               {picture, id});
  w.ReadRecord();
  lwb::DialogService::instance().clear();

  // View > the completed listing: the after-sale window on it.
  w.mnuEnding->trigger();
  ASSERT_TRUE(lwb::IsLoaded<lwb::frmEndingAuction>());
  lwb::frmEndingAuction& afterSale = lwb::Form<lwb::frmEndingAuction>();
  ASSERT_TRUE(afterSale.isVisible());
  EXPECT_EQ(afterSale.boxText(lwb::frmEndingAuction::kName), "Ann Buyer");
  // The notes are sent from their window; the cleanup after the shipped note archives.
  // The seller adds the buyer's name and a second address to the winner note's To.
  bool sending = false;
  onModal = [&sending, &mail](QWidget* modal) {
    auto* note = qobject_cast<lwb::frmNote*>(modal);
    if (!note || sending) return;
    sending = true;
    if (mail.messages().isEmpty()) note->txtTo->setText("Ann Buyer <buyer@example.com>; partner@example.com");
    QTest::mouseClick(note->cmdSend, Qt::LeftButton);
    note->mnuFileExit->trigger();
    sending = false;
  };
  QTimer cleanupDriver;
  QObject::connect(&cleanupDriver, &QTimer::timeout, [] { answerCleanup(Archive); });
  cleanupDriver.start(10);

  // The screen locks, and the keyring with it: the winner note with the keyring's prompt
  // cancelled, then unlocked.
  ASSERT_TRUE(lwbtest::LockKeyring());
  const int prompts = keyring.prompts();
  keyring.answerNextPrompt(Answer::Dismiss);
  lwbtest::GoIdle();
  afterSale.mnuNotifyWinner->trigger();
  EXPECT_TRUE(mail.commands().isEmpty());
  EXPECT_EQ(boxes().filter("The mail server password could not be read").size(), 1) << boxes().join('\n').toStdString();
  EXPECT_TRUE(db().scalar("SELECT DateBuyerContacted FROM Items WHERE ID = ?", {id}).isNull());
  lwb::DialogService::instance().clear();
  keyring.answerNextPrompt(Answer::Unlock);
  lwbtest::GoIdle();
  afterSale.mnuNotifyWinner->trigger();
  ASSERT_EQ(mail.logins().size(), 1);
  EXPECT_EQ(mail.logins()[0].password, mail.options().password);
  ASSERT_EQ(mail.messages().size(), 1);
  EXPECT_EQ(mail.messages()[0].recipients, (QStringList{"buyer@example.com", "partner@example.com"}));
  EXPECT_EQ(mail.messages()[0].addresses("To"), (QStringList{"Ann Buyer <buyer@example.com>", "partner@example.com"}));
  EXPECT_FALSE(db().scalar("SELECT DateBuyerContacted FROM Items WHERE ID = ?", {id}).isNull());

  // Locked again: the feedback with the keyring's prompt cancelled, then unlocked.  The
  // marketplace's answer holds nothing but its time: error 0 is the feedback left.
  ASSERT_TRUE(lwbtest::LockKeyring());
  keyring.answerNextPrompt(Answer::Dismiss);
  lwbtest::GoIdle();
  afterSale.mnuFeedbackLeave->trigger();
  EXPECT_TRUE(market.calls("LeaveFeedback").empty());
  EXPECT_EQ(boxes().filter("The Kivo password could not be read").size(), 1) << boxes().join('\n').toStdString();
  lwb::DialogService::instance().clear();
  keyring.answerNextPrompt(Answer::Unlock);
  lwbtest::GoIdle();
  market.failNext("LeaveFeedback", lwbtest::FakeMarketplace::Answer::xml(
                                       "<?xml version=\"1.0\" encoding=\"utf-8\"?><Kivo><KivoTime>"
                                       "2026-03-12 15:00:00</KivoTime></Kivo>"));
  afterSale.mnuFeedbackLeave->trigger();
  ASSERT_EQ(market.calls("LeaveFeedback").size(), 1u);
  EXPECT_EQ(market.calls("LeaveFeedback")[0].element("TargetUser"), "lamp_fan");
  EXPECT_EQ(market.calls("LeaveFeedback")[0].element("UserPassword"), kPassword);
  EXPECT_EQ(keyring.prompts(), prompts + 4);
  EXPECT_EQ(keyring.secret("kivopassword"), kPassword);
  EXPECT_EQ(keyring.secret("authpassword"), mail.options().password);
  EXPECT_TRUE(db().scalar("SELECT FeedbackComplete FROM Items WHERE ID = ?", {id}).toBool());

  QTest::mouseClick(afterSale.cmdNow3, Qt::LeftButton);
  afterSale.Toolbar1Button("ItemShipped")->trigger();
  EXPECT_EQ(mail.messages().size(), 2);
  EXPECT_FALSE(db().scalar("SELECT DateItemShipped FROM Items WHERE ID = ?", {id}).isNull());
  EXPECT_EQ(db().scalar("SELECT KPStatusID FROM Items WHERE ID = ?", {id}).toInt(), 70);
  EXPECT_FALSE(db().scalar("SELECT Active FROM Items WHERE ID = ?", {id}).toBool());
  EXPECT_EQ(w.editor->txtKPStatus->text(), "70");
  // The seller corrects the buyer's name, types a price the locale does not write and,
  // never leaving the price, closes the main window: the after-sale window asks about the
  // price, and the seller goes back to it.  The program stays, with its database and all
  // that was typed.  Then the after-sale window's own close box, never leaving the price:
  // asked, the first answer goes back to the price as typed; File > Exit then closes
  // keeping the stored price, and the other edits are stored.
  lwbtest::TypeInto(afterSale.txtFields[lwb::frmEndingAuction::kName], "Ann Buyer-Smith");
  QLineEdit* price = afterSale.txtFields[lwb::frmEndingAuction::kPrice];
  price->setFocus();
  lwbtest::TypeInto(price, "45,50");
  lwb::DialogService::instance().clear();
  lwb::DialogService::instance().queueAnswer(lwb::vbYes);
  w.windowHandle()->close();
  settle();
  EXPECT_TRUE(w.isVisible());
  ASSERT_TRUE(State().AppDatabase);
  ASSERT_TRUE(afterSale.isVisible());
  EXPECT_EQ(afterSale.boxText(lwb::frmEndingAuction::kName), "Ann Buyer-Smith");
  EXPECT_EQ(price->text(), "45,50");
  ASSERT_EQ(boxes().size(), 1) << boxes().join('\n').toStdString();
  EXPECT_TRUE(boxes()[0].startsWith("Invalid Amount: Sell Price: \"45,50\" is not an amount.")) << boxes()[0].toStdString();
  lwb::DialogService::instance().clear();
  afterSale.windowHandle()->close();
  settle();
  EXPECT_TRUE(afterSale.isVisible());
  EXPECT_EQ(price->text(), "45,50");
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].startsWith("Invalid Amount: Sell Price: \"45,50\" is not an amount.")) << boxes()[0].toStdString();
  lwb::DialogService::instance().queueAnswer(lwb::vbNo);
  const QPointer<lwb::frmEndingAuction> closing(&afterSale);   // deleted once closed
  afterSale.mnuExit->trigger();
  settle();
  EXPECT_TRUE(closing.isNull() || !closing->isVisible());
  EXPECT_EQ(db().scalar("SELECT SalePrice FROM Items WHERE ID = ?", {id}).toDouble(), 40.0);
  EXPECT_EQ(db().scalar("SELECT BuyerName FROM Items WHERE ID = ?", {id}).toString(), "Ann Buyer-Smith");
  EXPECT_FALSE(db().scalar("SELECT DatePaymentClrd FROM Items WHERE ID = ?", {id}).isNull());

  // Edit > Cleanup on the listing in the editor: the same dialog, now erasing the picture
  // on the web host only; the FTP window removes it there and waits to be closed.
  cleanupDriver.stop();
  bool cleanupShown = false;
  QTimer::singleShot(0, [&cleanupShown] { cleanupShown = answerCleanup(EraseOnWeb); });
  w.mnuCleanup->trigger();
  EXPECT_TRUE(cleanupShown);
  ASSERT_TRUE(lwb::IsLoaded<lwb::frmFTP>());
  lwb::frmFTP& transfer = lwb::Form<lwb::frmFTP>();
  EXPECT_TRUE(transfer.isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&transfer] { return transfer.cmdClose->isEnabled(); }, 30000));
  const QStringList lines = transfer.statusLines();
  QTest::mouseClick(transfer.cmdClose, Qt::LeftButton);
  settle();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmFTP>());
  EXPECT_EQ(lines.value(lines.size() - 1), "Logging off.  Bye!") << lines.join('\n').toStdString();
  EXPECT_FALSE(QFile::exists(webHost.home() + "/img/lamp.jpg"));
  EXPECT_TRUE(QFile::exists(picture));
  EXPECT_TRUE(boxes().filter("Error").isEmpty()) << boxes().join('\n').toStdString();

  // Edit > Cleanup once more, erasing the pictures on the disk: the one stored and the one
  // the seller has just typed into the editor; the editor's preview, which shows the
  // first, shows it no more.
  EXPECT_EQ(w.editor->Image1->file(), picture);
  const QString typed = photoOnDisk("lamp-side.jpg");
  w.SSTab1->setCurrentIndex(1);   // the details page, with the path boxes
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.editor->txtPicturePath[1]->setFocus();
  QTest::keyClicks(w.editor->txtPicturePath[1], typed);
  QTimer::singleShot(0, [] { answerCleanup(EraseHere); });
  w.mnuCleanup->trigger();
  settle();
  EXPECT_FALSE(QFile::exists(picture));
  EXPECT_FALSE(QFile::exists(typed));
  EXPECT_NE(w.editor->Image1->file(), picture);
  // Back in the main window (the desktop activates it again once the dialog has gone),
  // the path box the seller typed in has the focus again, and nothing reports the erased
  // pictures missing.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  settle();
  EXPECT_EQ(QApplication::focusWidget(), w.editor->txtPicturePath[1]);
  EXPECT_TRUE(boxes().filter("Image not found").isEmpty()) << boxes().join('\n').toStdString();
  onModal = {};
  expectOnlyWindowsNotBuiltYetRecord();

  // ---- The seller retitles the listing while another program holds the database.  The
  // desktop session asks the program to save meanwhile, where the program may not ask,
  // and the logout is cancelled.  The window's close box ends the program all the same:
  // one box says, with the failure, that the changes could not be saved, and the listing
  // stays as it was stored.
  w.editor->txtShortDescription->setText("Brass desk lamp, polished");
  {
    const lwbtest::DatabaseWriteLock otherProgram;
    lwb::SessionSaveRequest logout;
    logout.shutdown = true;
    logout.mayAsk = [] { return false; };
    ASSERT_FALSE(w.SessionSave(logout).cancelShutdown);
    lwb::DialogService::instance().clear();
    w.windowHandle()->close();
    settle();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith("Error: Error #  3260 ")) << boxes()[0].toStdString();
    EXPECT_TRUE(boxes()[0].endsWith(" (\"Brass desk lamp, polished\") could not be saved."))
        << boxes()[0].toStdString();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(State().AppDatabase);
  }
  auto stored = lwb::Database::open(State().DatabasePath);
  EXPECT_EQ(stored->scalar("SELECT ShortDescription FROM Items WHERE ID = ?", {id}).toString(), "Brass desk lamp");
}

// A data folder whose first start could not download the categories, and a listing with
// a category and a picture in it: every command of the main window's menus and toolbars,
// run as a seller runs it (through the event loop, the windows it opens closed, its
// questions answered with their default buttons).  None ends the program, none leaves a
// failure to the last guard where the events are delivered, and the submission says to
// refresh the categories before anything is uploaded.  File > Exit, last, still ends the
// program with the listing saved.
TEST_F(WholeProgramTest, NoCommandEndsTheProgramOnADataFolderWithoutCategories) {
  market.on("GetCategories", [](const FakeMarketplace::Call&) {
    return FakeMarketplace::Answer::error(10007, 1, "Internal error to the application.");
  });
  ASSERT_TRUE(start());
  lwb::frmItems& w = lwb::Form<lwb::frmItems>();
  ASSERT_FALSE(db().tableExists("Categories"));
  const lwbtest::UrlCatcher web("http"), secureWeb("https"), files("file");

  const qint64 id = newListing();
  ASSERT_GT(id, 0);
  const QString picture = photoOnDisk("lamp.jpg");
  QTest::keyClicks(w.editor->txtShortDescription, "Brass desk lamp");
  QTest::keyClicks(w.editor->txtDescription, "A brass desk lamp with its green glass shade.");
  QTest::keyClicks(w.editor->txtCategoryNumber, "20082");
  w.editor->txtMinBid->setText("10.00");
  w.editor->txtPicturePath[0]->setText(picture);
  w.SaveRecord();
  ASSERT_EQ(db().scalar("SELECT Picture1Path FROM Items WHERE ID = ?", {id}).toString(), picture);

  // The commands in their menus' order, then those only on a toolbar; File > Exit last.
  QList<QAction*> commands;
  const std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
    for (QAction* action : actions) {
      if (action->menu()) collect(action->menu()->actions());
      else if (!action->isSeparator() && !commands.contains(action) && action != w.mnuExit) commands << action;
    }
  };
  collect(w.menuBar()->actions());
  for (const QToolBar* toolbar : w.findChildren<QToolBar*>()) collect(toolbar->actions());
  commands << w.mnuExit;
  ASSERT_GT(commands.size(), 60);

  QString running;
  QStringList reachedTheGuard;
  lwb::SetUncaughtFailureReport(
      [&](const std::exception& failure) { reachedTheGuard << running + ": " + QString::fromUtf8(failure.what()); });
  // The windows a command opens are closed as they show: a modal one by the driver, one
  // that the command waits for without being modal by this.
  onModal = [](QWidget* modal) { modal->close(); };
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&w] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window != &w && !window->parentWidget() && window->isVisible() && !window->isModal() &&
          window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
        window->close();
  });
  closer.start();
  QStringList categoryBoxes;
  for (QAction* command : commands) {
    running = command->objectName().isEmpty() ? command->text() : command->objectName();
    SCOPED_TRACE(running.toStdString());
    if (lwb::MainWindowHost* host = lwb::HostWindow(); host && command != w.mnuAdd) host->setCurrentListing(id);
    lwb::DialogService::instance().clear();
    QMetaObject::invokeMethod(command, &QAction::trigger, Qt::QueuedConnection);
    settle();
    for (const QString& box : boxes())
      if (box.contains("The categories have not been downloaded yet")) categoryBoxes << running;
    if (command == w.mnuExit) break;
    ASSERT_TRUE(lwb::IsLoaded<lwb::frmItems>() && w.isVisible());
    ASSERT_TRUE(State().AppDatabase);
  }
  EXPECT_TRUE(reachedTheGuard.isEmpty()) << reachedTheGuard.join('\n').toStdString();
  // Submit Current and its toolbar button, and Relist: said before anything went.
  EXPECT_TRUE(categoryBoxes.contains("mnuStart")) << categoryBoxes.join(' ').toStdString();
  EXPECT_TRUE(market.pictureUploads().empty());
  EXPECT_TRUE(market.calls("AddItem").empty());
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(State().AppDatabase);
  auto stored = lwb::Database::open(State().DatabasePath);
  EXPECT_EQ(stored->scalar("SELECT ShortDescription FROM Items WHERE ID = ?", {id}).toString(), "Brass desk lamp");
}

// The start-up checks close the settings dialog as they begin.  Settings typed there and
// not applied are asked about first: the Upgrades button asks before it opens the checks
// (Cancel goes back to the dialog and runs none, No lets the settings go, Yes applies
// them); checks opened elsewhere while the dialog is open ask through its close, and do
// not run when the seller goes back to the dialog.
TEST_F(WholeProgramTest, TheChecksCloseTheSettingsDialogOnlyAfterAskingAboutTypedSettings) {
  ASSERT_TRUE(start());
  lwb::frmItems& w = lwb::Form<lwb::frmItems>();
  const QString stored = GetSetting(kBase, "Options", "Closing");
  const QString question = "Options: Some settings you changed are not applied yet.\n\nYes: apply them.\nNo: leave "
                           "them as they are stored.\nCancel: go back to the settings.";
  // The settings dialog from File > Options, with the closing line typed on.
  QString typed;
  const auto typeInSettings = [&] {
    w.mnuOptions->trigger();
    settle();
    lwb::frmOptions& options = lwb::Form<lwb::frmOptions>();
    options.SSTab1->setCurrentIndex(3);
    options.txtClosing->setFocus();
    QTest::keyClick(options.txtClosing, Qt::Key_End);
    QTest::keyClicks(options.txtClosing, " typed");
    typed = options.txtClosing->text();
    lwb::DialogService::instance().clear();
    checksLines.clear();
    return QPointer<lwb::frmOptions>(&options);
  };
  for (const int answer : {lwb::vbCancel, lwb::vbNo, lwb::vbYes}) {
    SCOPED_TRACE(answer);
    const QPointer<lwb::frmOptions> options = typeInSettings();
    lwb::DialogService::instance().queueAnswer(answer);
    options->cmdUpgrades->click();
    settle();
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_EQ(boxes().first(), question);
    EXPECT_EQ(boxes().count(question), 1);
    EXPECT_EQ(checksLines.isEmpty(), answer == lwb::vbCancel);
    EXPECT_EQ(GetSetting(kBase, "Options", "Closing"), answer == lwb::vbYes ? typed : stored);
    if (answer == lwb::vbCancel) {
      ASSERT_TRUE(options && options->isVisible());
      EXPECT_EQ(options->txtClosing->text(), typed);
      options->cmdCancel->click();
      settle();
    }
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmOptions>());
    SaveSetting(kBase, "Options", "Closing", stored);
  }
  for (const int answer : {lwb::vbCancel, lwb::vbYes}) {
    SCOPED_TRACE(answer);
    const QPointer<lwb::frmOptions> options = typeInSettings();
    lwb::DialogService::instance().queueAnswer(answer);
    EXPECT_EQ(lwb::MaintNeighbours().closeOptions(), answer == lwb::vbYes);
    settle();
    EXPECT_EQ(boxes(), QStringList{question});
    EXPECT_EQ(GetSetting(kBase, "Options", "Closing"), answer == lwb::vbYes ? typed : stored);
    EXPECT_EQ(bool(options), answer == lwb::vbCancel);
    if (options) options->cmdCancel->click();
    settle();
  }
}

TEST_F(WholeProgramTest, ASellerInGermanySavesNewListingsWithTheDefaults) { newListingsAbroad("de_DE"); }

TEST_F(WholeProgramTest, ASellerInFranceSavesNewListingsWithTheDefaults) { newListingsAbroad("fr_FR"); }

TEST_F(WholeProgramTest, LongAmountsTypedInGermanyAreStoredWhole) {
  longAmounts("de_DE",
              {{{"1.234.567,89", 1234567.89}, {"12.345.678,9", 12345678.9}, {"9.876,5400", 9876.54},
                {"45.678,90", 45678.9}, {"1.000.000", 1000000}, {"999,990000", 999.99}}},
              {{{"7.654.321,09", 7654321.09}, {"98.765.432,1", 98765432.1}, {"12.345,6700", 12345.67},
                {"3.210,00", 3210}, {"2.000.000,5", 2000000.5}, {"998,0100000", 998.01}}});
}

TEST_F(WholeProgramTest, LongAmountsTypedInIndiaAreStoredWhole) {
  longAmounts("en_IN",
              {{{"12,34,567.89", 1234567.89}, {"1,23,45,678.9", 12345678.9}, {"9,876.5400", 9876.54},
                {"45,678.90", 45678.9}, {"10,00,000", 1000000}, {"999.990000", 999.99}}},
              {{{"76,54,321.09", 7654321.09}, {"9,87,65,432.1", 98765432.1}, {"12,345.6700", 12345.67},
                {"3,210.00", 3210}, {"20,00,000.5", 2000000.5}, {"998.0100000", 998.01}}});
}

TEST_F(WholeProgramTest, OlderSettingsOfGermanyGiveNoAmountAThousandTimesLargerInTheUnitedStates) {
  olderSettingsOfAnotherLocale("en_US");
}

TEST_F(WholeProgramTest, OlderSettingsOfGermanyGiveNoAmountAThousandTimesLargerInIndia) {
  olderSettingsOfAnotherLocale("en_IN");
}

TEST_F(WholeProgramTest, OlderSettingsOfGermanyGiveNoAmountTheSellerDidNotGiveInGermany) {
  olderSettingsOfAnotherLocale("de_DE");
}

TEST_F(WholeProgramTest, OlderSettingsOfGermanyGiveNoAmountTheSellerDidNotGiveInEgypt) {
  olderSettingsOfAnotherLocale("ar_EG");
}

// A seller in the United Kingdom from the first start chooses the site in the set-up
// wizard that the start-up checks run: a listing made and submitted in the same run goes
// to the UK site in pounds (its fee estimate and the listing itself), with pounds beside
// the editor's prices and in the fee line.  Then Australia through File > Run
// Configuration Wizard: the next listing goes to that site in Australian dollars, again
// without a restart.
TEST_F(WholeProgramTest, TheSiteChosenInTheWizardIsListedOnInTheSameRun) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  QLocale::setDefault(QLocale("en_GB"));
  useTheWizardProgram("en_GB", "pick=ssdbcomboSites/United Kingdom+finish");
  ASSERT_TRUE(start());
  ASSERT_EQ(wizardRuns, 1);
  lwb::frmItems& w = lwb::Form<lwb::frmItems>();
  lwb::ListingEditor& editor = *w.editor;
  // The categories, as the start-up checks say: File > Maintenance, Get Latest Categories;
  // those of the site chosen.
  getLatestCategories();
  QStringList categorySites;
  for (const FakeMarketplace::Call& call : market.calls("GetCategories")) categorySites << call.element("SiteId");
  EXPECT_TRUE(categorySites.contains("3")) << categorySites.join(' ').toStdString();
  EXPECT_FALSE(categorySites.contains("0")) << categorySites.join(' ').toStdString();
  lwb::DialogService::instance().clear();

  struct Site { const char* name; bool fromTheMenu; const char* siteId; const char* currency; QString sign; };
  const Site sites[] = {{"United Kingdom", false, "3", "3", QStringLiteral("\u00A3")},
                        {"Australia", true, "15", "5", "AUS $"}};
  for (const Site& site : sites) {
    SCOPED_TRACE(site.name);
    if (site.fromTheMenu) {
      useTheWizardProgram("en_GB", QStringLiteral("pick=ssdbcomboSites/%1+finish").arg(site.name));
      w.mnuFileConfWizard->trigger();
      settle();
      ASSERT_EQ(wizardRuns, 2);
    }
    ASSERT_EQ(GetSetting(kBase, "SystemData", "SiteID"), site.siteId);
    // Actions > Submit on a new listing: the queue's fee estimate, then Submit Current.
    w.mnuAdd->trigger();
    settle();
    EXPECT_EQ(editor.lblCurrSymbol[0]->text(), site.sign);
    editor.txtShortDescription->setText(QStringLiteral("Tea caddy for %1").arg(site.name));
    editor.txtDescription->setPlainText("A tin tea caddy with its lid.");
    editor.txtCategoryNumber->setText("20082");
    editor.txtMinBid->setText("5");
    QString fees;
    onModal = [&fees](QWidget* modal) {
      auto* queue = qobject_cast<lwb::frmPreview*>(modal);
      if (!queue || queue->busy() || !queue->cmdYes->isEnabled() || !fees.isEmpty()) return;
      fees = queue->lblFees->text();
      QTest::mouseClick(queue->cmdYes, Qt::LeftButton);
    };
    const size_t estimates = market.calls("VerifyAddItem").size(), listings = market.calls("AddItem").size();
    w.mnuStart->trigger();
    settle();
    onModal = {};
    EXPECT_TRUE(fees.startsWith(site.sign)) << fees.toStdString();
    ASSERT_EQ(market.calls("VerifyAddItem").size(), estimates + 1);
    ASSERT_EQ(market.calls("AddItem").size(), listings + 1);
    for (const FakeMarketplace::Call& call : {market.calls("VerifyAddItem").back(), market.calls("AddItem").back()}) {
      EXPECT_EQ(call.header("X-KIVO-API-SITEID"), site.siteId) << call.name;
      EXPECT_EQ(call.element("SiteId"), site.siteId) << call.name;
      EXPECT_EQ(call.element("Currency"), site.currency) << call.name;
    }
    EXPECT_TRUE(boxes().filter("Error").isEmpty()) << boxes().join('\n').toStdString();
  }
}

// After a start, every hook of the program's seams is filled with its real neighbour,
// but for the windows that are not built yet.
TEST_F(WholeProgramTest, EveryHookIsFilledButTheWindowsNotBuiltYet) {
  ASSERT_TRUE(start());
  const QStringList recording = stillRecording();
  const QStringList allowed = notBuiltYet();
  for (const QString& name : recording) EXPECT_TRUE(allowed.contains(name)) << name.toStdString();
  // The list keeps no window that has been built since.
  for (const QString& name : allowed) EXPECT_TRUE(recording.contains(name)) << name.toStdString() << " is built now";
}

}  // namespace
