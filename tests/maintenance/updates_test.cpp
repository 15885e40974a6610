#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <functional>

#include "core/forms.h"
#include "core/pagedownload.h"
#include "core/state.h"
#include "maintenance/makerfiles.h"
#include "maintenance/neighbours.h"
#include "maintenance/updates.h"
#include "maintenance_fixture.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "specifics/attributes.h"
#include "specifics/services.h"
#include "support/contrast.h"
#include "support/fake_catalogue.h"
#include "support/program_database.h"
#include "support/test_server.h"

namespace {

using lwb::GetSetting;
using lwb::SaveSetting;
using lwb::State;
using lwbtest::FakeCatalogue;
using lwbtest::FakeMakerHost;
using lwbtest::FakeMarketplace;

const QString kBase = "Lotwise Basic";
const QString kDownloads = "DownloadAttributesCS(False),DownloadAttributesXSL(False),DownloadCategory2CS(False)";

class StartupChecksTest : public lwbtest::MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    stamp("2004-01-01 10:00:00");
  }

  // The marketplace's category time stamp.
  void stamp(const QString& time) {
    market.answer("GetCategories", ("<?xml version=\"1.0\"?><Kivo><Categories><UpdateGMTTime>" + time +
                                    "</UpdateGMTTime></Categories></Kivo>").toStdString());
  }
  static void notFirstStart() {
    SaveSetting(kBase, "Maint", "FirstRun", "False");
  }
  lwb::frmUpdates& window() { return lwb::Form<lwb::frmUpdates>(); }
  // Runs the pass in the shown window with that order in txtForce.
  void runPass(const QString& force = "False") {
    window().txtForce->setText(force);
    window().show();
    window().Timer1->stop();   // the test runs the pass itself
    window().RunStartupChecks();
  }
  QStringList lines() {
    QStringList texts;
    for (int i = 0; i < window().lstStatusMsg->count(); ++i) texts << window().lstStatusMsg->item(i)->text();
    return texts;
  }
  QString today() const { return QDate::currentDate().toString(Qt::ISODate); }
};

// Without the upgrade file (neither the maker's host nor the copy answers) the checks that
// need it do not run, and only the day of the check is written: the daily check is not
// asked again that day.  The first start's steps, which do not need the file, run all the
// same: the welcome, the import choice and the set-up wizard, the first step marked as
// failed.  Once they ran to their end the first start is over.
TEST_F(StartupChecksTest, WithoutTheUpgradeFileOnlyTheFirstStartsStepsRun) {
  const QStringList failed{"Checking for Updates...", "There was an error connecting to the upgrade server.",
                           "Please try again later."};
  for (const bool first : {false, true}) {
    SCOPED_TRACE(first ? "first start" : "later start");
    lwb::Unload<lwb::frmUpdates>();
    lwb::DialogService::instance().clear();
    calls.clear();
    SaveSetting(kBase, "Maint", "FirstRun", first ? "True" : "False");
    lwb::DeleteSetting(kBase, "Maint", "DateUpgraded");
    runPass();
    EXPECT_TRUE(window().cmdDone->isEnabled());
    EXPECT_EQ(GetSetting(kBase, "Maint", "DateUpgraded", "absent"), today())
        << "the day of the check was not written: every start that day checks again";
    EXPECT_TRUE(market.calls().empty());
    if (!first) {
      EXPECT_EQ(lines(), failed);
      EXPECT_TRUE(shown().isEmpty());
      EXPECT_EQ(calls, QStringList{"closeOptions"});
      continue;
    }
    EXPECT_EQ(lines(), failed + QStringList({"Checking for data import...", "No import was requested.",
                                             "Data Import Check complete.", "Running Configuration Wizard...",
                                             "Configuration Wizard Complete."}));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().first().text.startsWith("Welcome to Lotwise Basic!!!"));
    EXPECT_EQ(calls, QStringList({"closeOptions", "frmFirstRunImport", "runWizard"}));
    EXPECT_EQ(window().picCheck[0]->toolTip(), "There was an error connecting to the upgrade server.");
    EXPECT_EQ(GetSetting(kBase, "Maint", "FirstRun"), "False");
  }
  EXPECT_EQ(maker.count("/upgrade.txt"), 2);
  EXPECT_EQ(maker.count("/copy/upgrade.txt"), 2);
  window().cmdDone->click();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmUpdates>());
}

// The settings dialog the checks close first keeps what the seller typed there when the
// seller goes back to it: the pass does not run, and says why.
TEST_F(StartupChecksTest, ASettingsDialogThatStaysOpenStopsThePass) {
  serveUpgradeFile();
  lwb::MaintNeighbours().closeOptions = [this] {
    calls << "closeOptions";
    return false;
  };
  runPass();
  EXPECT_EQ(lines(), QStringList{"The checks did not run: the settings dialog stays open with the settings you "
                                 "changed.  Apply them, or let them go, and run the checks again."});
  EXPECT_TRUE(window().cmdDone->isEnabled());
  EXPECT_EQ(maker.count("/upgrade.txt"), 0);
  EXPECT_EQ(calls, QStringList{"closeOptions"});
}

// The maker's file is read when it comes; the copy only when it does not.
TEST_F(StartupChecksTest, TheCopyIsReadOnlyWhenTheMakersFileFails) {
  notFirstStart();
  for (const bool makerAnswers : {true, false}) {
    SCOPED_TRACE(makerAnswers);
    lwb::Unload<lwb::frmUpdates>();
    lwb::DeleteSetting(kBase, "Options", "LWLogo");
    if (makerAnswers) {
      serveUpgradeFile(upgradeFile({{"LWLogo", "maker's logo"}}));
    } else {
      maker.serve("/upgrade.txt", FakeMakerHost::Reply::httpStatus(500));
      maker.serve("/copy/upgrade.txt", FakeMakerHost::Reply::bytes(upgradeFile({{"LWLogo", "copy's logo"}}).toUtf8()));
    }
    runPass();
    EXPECT_EQ(GetSetting(kBase, "Options", "LWLogo"), makerAnswers ? "maker's logo" : "copy's logo");
    EXPECT_EQ(maker.count("/copy/upgrade.txt"), makerAnswers ? 0 : 1);
    EXPECT_EQ(lwbtest::Last(lines()), "All checks complete.  Click \"Done\" to continue.");
    EXPECT_EQ(GetSetting(kBase, "Maint", "DateUpgraded"), today());
  }
}

// The stored category time stamp against the marketplace's, with the seller's answer and
// the order of the opener.
TEST_F(StartupChecksTest, CategoryStampDecidesWhatIsDownloaded) {
  notFirstStart();
  serveUpgradeFile();
  const QString refresh = "RefreshCategoriesAndSpecifics";
  const QString rebuild = "DownloadCategories(True),FillAttributeTypesTable,FillCategoryAttributes";
  const struct Case {
    const char* what;
    const char* force;
    const char* stamp;   // nullptr: the answer has none
    int answer;          // to the question, 0: no question expected
    QString categoryCalls;
  } cases[] = {
      {"equal", "False", "2004-01-01 10:00:00", 0, ""},
      {"newer, Yes", "False", "2005-06-01 10:00:00", lwb::vbYes, rebuild},
      {"newer, No", "False", "2005-06-01 10:00:00", lwb::vbNo, ""},
      {"forced, equal", "True", "2004-01-01 10:00:00", 0, refresh},
      {"forced, newer", "True", "2005-06-01 10:00:00", 0, refresh},
      {"no stamp in the answer", "False", nullptr, lwb::vbNo, ""},
  };
  SaveSetting(kBase, "Options", "SubscribedUserid", "seller");
  SaveSetting(kBase, "Options", "SubscribedPassword", "secret");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lwb::Unload<lwb::frmUpdates>();
    lwb::DialogService::instance().clear();
    calls.clear();
    SaveSetting(kBase, "Maint", "CategoryVersion", "12");
    if (c.stamp)
      stamp(c.stamp);
    else
      market.answer("GetCategories", "<Kivo><Categories/></Kivo>");
    const size_t before = market.calls("GetCategories").size();
    if (!c.stamp) lwb::DialogService::instance().queueAnswer(lwb::vbOK);   // the error box
    if (c.answer) lwb::DialogService::instance().queueAnswer(c.answer);
    runPass(c.force);

    const auto requests = market.calls("GetCategories");
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().element("DetailLevel"), "0");
    EXPECT_EQ(requests.back().element("ViewAllNodes"), "0");
    EXPECT_EQ(requests.back().element("SiteId"), "0");
    QStringList expected{"closeOptions"};
    if (!c.categoryCalls.isEmpty()) expected += c.categoryCalls.split(',');
    expected += kDownloads.split(',');
    expected << "ConvertAllItemSpecifics(False)";
    EXPECT_EQ(calls, expected);
    QStringList questions;
    for (const auto& d : shown())
      if (d.text.startsWith("New category files")) questions << d.text;
    EXPECT_EQ(questions.size(), c.answer ? 1 : 0);
    if (!c.stamp) {
      EXPECT_TRUE(shown().first().title == "Error");
    }
    const QStringList seen = lines();
    EXPECT_EQ(seen.value(2), "Done getting categories...");
    EXPECT_EQ(seen.value(3), "Done getting Item Specifics...");
    EXPECT_EQ(seen.value(4), "Checking for new executable...");
    EXPECT_EQ(GetSetting(kBase, "Maint", "CategoryVersion", "absent"), "absent");
  }
}

// A failed category download leaves the tables as they were; the pass goes on.
TEST_F(StartupChecksTest, FailedCategoryRebuildKeepsTheOldTables) {
  notFirstStart();
  serveUpgradeFile();
  stamp("2005-06-01 10:00:00");
  categories->failDownload = true;
  lwb::DialogService::instance().queueAnswer(lwb::vbYes);
  runPass();
  EXPECT_EQ(State().AppDatabase->scalar("SELECT CatName FROM Categories WHERE CatNumber = 267").toString(), "Books");
  EXPECT_TRUE(calls.contains("DownloadCategories(False)"));   // no account stored for it: the seller's
  EXPECT_EQ(lwbtest::Last(shown()).title, "Error");
  EXPECT_EQ(lines().value(2), "Getting categories failed: The database failed while the categories were downloaded.");
  EXPECT_EQ(lwbtest::Last(lines()), "All checks complete.  Click \"Done\" to continue.");
}

TEST_F(StartupChecksTest, CategoryRequestErrorSkipsTheCategoryWork) {
  notFirstStart();
  serveUpgradeFile();
  market.failNext("GetCategories", FakeMarketplace::Answer::error(10007, 1, "Internal error"));
  runPass();
  EXPECT_EQ(calls, QStringList{"closeOptions"});
  ASSERT_EQ(shown().size(), 1);
  EXPECT_TRUE(shown().first().text.startsWith("The following error occurred while getting the categories."));
  EXPECT_TRUE(shown().first().text.contains("Result: Information not retrieved."));
  const QStringList seen = lines();
  EXPECT_EQ(seen.value(2), "Getting categories failed: Internal error");
  EXPECT_EQ(seen.value(3), "Checking for new executable...");
  EXPECT_EQ(GetSetting(kBase, "Maint", "DateUpgraded"), today());
}

// A category step that did not do its work says why in its status line and, on a first
// start, shows the failure mark with the reason as its tip instead of the check mark.
TEST_F(StartupChecksTest, ACategoryStepThatDidNotDoItsWorkShowsAsFailed) {
  serveUpgradeFile();
  stamp("2005-06-01 10:00:00");   // newer than the stored one: the seller is asked (Yes)
  const struct Case {
    const char* what;
    std::function<void()> arrange;
    QString failure;   // empty: the step did its work
  } cases[] = {
      {"downloaded", [] {}, ""},
      {"download failed", [this] { categories->downloadFailure = "Kivo answered with error 10007."; },
       "Kivo answered with error 10007."},
      {"request refused",
       [this] { market.failNext("GetCategories", FakeMarketplace::Answer::error(10007, 1, "Internal error")); },
       "Internal error"},
      {"no account", [] { lwb::DeleteSetting(kBase, "Options", "KivoPassword"); }, "No Kivo account is set up."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lwb::Unload<lwb::frmUpdates>();
    lwb::DialogService::instance().clear();
    calls.clear();
    SaveSetting(kBase, "Maint", "FirstRun", "True");   // each pass a first start's
    c.arrange();
    runPass();
    EXPECT_EQ(lines().value(2), c.failure.isEmpty() ? "Done getting categories..." : "Getting categories failed: " + c.failure);
    EXPECT_FALSE(window().picCheck[0]->isHidden());
    EXPECT_EQ(window().picCheck[0]->toolTip(), c.failure);
    EXPECT_EQ(lwbtest::Last(lines()), "All checks complete.  Click \"Done\" to continue.");
  }
  // Without any account nothing was sent; one message says where the account is entered.
  EXPECT_EQ(market.calls("GetCategories").size(), 3u);
  EXPECT_FALSE(calls.contains("DownloadAttributesCS(False)"));
  const QStringList texts = shownTexts();
  ASSERT_EQ(texts.size(), 2);   // the welcome, then the message
  EXPECT_TRUE(texts[1].contains("no Kivo account is set up")) << texts[1].toStdString();
  EXPECT_TRUE(texts[1].contains("Configuration Wizard")) << texts[1].toStdString();
  EXPECT_TRUE(texts[1].contains("Get Latest Categories")) << texts[1].toStdString();
}

// The first start is over only once its steps ran to their end: a set-up wizard that
// could not be run or did not end normally is no finished step, and every start runs the
// steps again until one does.
TEST_F(StartupChecksTest, TheFirstStartIsOverOnlyWhenTheWizardRanToItsEnd) {
  serveUpgradeFile();
  const QString failure = "The Configuration Wizard did not run to its end: it runs again at the next start.";
  for (const bool ran : {false, true}) {
    SCOPED_TRACE(ran ? "ran to its end" : "did not");
    lwb::Unload<lwb::frmUpdates>();
    lwb::DialogService::instance().clear();
    SaveSetting(kBase, "Maint", "FirstRun", "True");
    lwb::MaintNeighbours().runWizard = [ran] { return ran; };
    runPass();
    const QStringList seen = lines();
    EXPECT_EQ(seen.mid(seen.size() - 3, 2),
              QStringList({"Running Configuration Wizard...", ran ? "Configuration Wizard Complete." : failure}));
    EXPECT_EQ(window().picCheck[2]->toolTip(), ran ? "" : failure);
    EXPECT_EQ(window().picCheck[0]->toolTip(), "");
    EXPECT_EQ(GetSetting(kBase, "Maint", "DateUpgraded"), today());
    EXPECT_EQ(GetSetting(kBase, "Maint", "FirstRun"), ran ? "False" : "True");
  }
}

// Each edition's first start follows its own settings: after the base edition's first
// start, the International edition's runs its welcome (naming it), its import choice and
// its wizard, converts no stored item specifics, and writes its own end; the base
// edition's settings stay as they were.  Once over, the International edition's passes
// run none of it.
TEST_F(StartupChecksTest, EachEditionsFirstStartFollowsItsOwnSettings) {
  const QString international = "Lotwise Basic International";
  serveUpgradeFile();
  SaveSetting(kBase, "Maint", "FirstRun", "False");
  // The account the International edition took over at its start.
  SaveSetting(international, "Options", "UserEmail", "seller");
  SaveSetting(international, "Options", "KivoPassword", "secret");
  State().SettingsAppName = international;
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "the International edition's first start" : "its next start");
    lwb::Unload<lwb::frmUpdates>();
    lwb::DialogService::instance().clear();
    calls.clear();
    runPass();
    const QStringList texts = shownTexts();
    EXPECT_EQ(!texts.isEmpty() && texts.first().startsWith("Lotwise Basic: Welcome to Lotwise Basic International!!!"),
              first)
        << texts.join('\n').toStdString();
    EXPECT_EQ(calls.contains("frmFirstRunImport") && calls.contains("runWizard"), first)
        << "the first start's import choice and wizard do not follow the International edition's settings: "
        << calls.join(' ').toStdString();
    EXPECT_EQ(calls.contains("ConvertAllItemSpecifics(False)"), !first);
    EXPECT_EQ(GetSetting(international, "Maint", "FirstRun"), "False");
    EXPECT_EQ(GetSetting(kBase, "Maint", "FirstRun"), "False");
  }
}

// Yes to newer categories rebuilds them with the program's own routines over a database
// that holds the attribute types already.
TEST_F(StartupChecksTest, YesToNewCategoriesRebuildsThemOverTheTablesThatAreThere) {
  notFirstStart();
  serveUpgradeFile();
  State().AppDatabase.reset();
  QDir().mkpath(homePath() + "/program");
  lwbtest::OpenUpgradedProgramDatabase(homePath() + "/program");
  lwb::InstallSpecificsServices();
  lwb::FillAttributeTypesTable();
  State().HasMotorsSite = true;
  FakeCatalogue catalogue;
  catalogue.stamp = "2005-06-01 10:00:00";
  catalogue.sites["0"] = {{"267", "267", "Books"}, {"377", "267", "Fiction"}};
  catalogue.sites["100"] = {{"6000", "6000", "Vehicles"}, {"6024", "6000", "Motorcycles"}};
  catalogue.definitions = lwbtest::fileBytes(fixturePath("specifics/definitions.xml")).toStdString();
  catalogue.mapping = lwbtest::fileBytes(fixturePath("specifics/mapping.xml")).toStdString();
  catalogue.serve(market);
  runPass();
  EXPECT_TRUE(shownTexts().filter("Error").isEmpty()) << shownTexts().join('\n').toStdString();
  EXPECT_EQ(lines().value(2), "Done getting categories...");
  lwb::Database& db = *State().AppDatabase;
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Categories").toInt(), 4);
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM AttributeTypes").toInt(), 5);
  EXPECT_EQ(db.scalar("SELECT AttributeIndex FROM Categories WHERE CatNumber = 6024").toInt(), 2);
  EXPECT_EQ(db.scalar("SELECT CategoryDate FROM Sites WHERE SiteID = 0").toString(), "2005-06-01 10:00:00");
}

// On a first start: the welcome, the import choice by what the seller chose, and the
// set-up wizard in every case.
TEST_F(StartupChecksTest, FirstStartOffersAnImportAndRunsTheWizard) {
  serveUpgradeFile();
  const struct {
    const char* choice;
    QStringList lines;
    QString importCall;
  } cases[] = {
      {"Kivo", {"Importing from Kivo...", "Import from Kivo complete."}, "importFromMarketplace"},
      {"BW", {"Importing from Batchwell Collection...", "Import from Batchwell complete."}, "importCollection"},
      {"None", {"No import was requested."}, ""},
      {"", {"No import was requested."}, ""},   // the window closed without OK
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    lwb::Unload<lwb::frmUpdates>();
    lwb::DialogService::instance().clear();
    calls.clear();
    lwb::MaintNeighbours().showFirstRunImport = [this, &c] {
      calls << "frmFirstRunImport";
      State().FirstRunImportChoice = c.choice;
    };
    SaveSetting(kBase, "Maint", "FirstRun", "True");   // each pass a first start's
    runPass();
    ASSERT_FALSE(shown().isEmpty());
    EXPECT_TRUE(shown().first().text.startsWith("Welcome to Lotwise Basic!!!\n\nSince this is the first time"));
    EXPECT_EQ(shown().first().style, lwb::vbInformation);
    QStringList expected{"Checking for data import..."};
    expected += c.lines;
    expected << "Data Import Check complete." << "Running Configuration Wizard..." << "Configuration Wizard Complete."
             << "All checks complete.  Click \"Done\" to continue.";
    EXPECT_EQ(lines().mid(lines().indexOf("Checking for new executable...") + 1), expected);
    QStringList expectedCalls{"closeOptions"};
    expectedCalls += kDownloads.split(',');   // no conversion on a first start
    expectedCalls << "frmFirstRunImport";
    if (!c.importCall.isEmpty()) expectedCalls << c.importCall;
    expectedCalls << "runWizard";
    EXPECT_EQ(calls, expectedCalls);
    for (QLabel* mark : window().picCheck) EXPECT_FALSE(mark->isHidden());
    EXPECT_FALSE(window().lblWelcome[3]->font().bold());
  }
}

// Under a dark colour scheme the step lines read: the one under way in its blue, the one
// done in black, each made as light as it takes.
TEST_F(StartupChecksTest, StepLinesReadUnderADarkColourScheme) {
  serveUpgradeFile();
  const QPalette before = QApplication::palette();
  QApplication::setPalette(lwbtest::DarkPalette());
  double current = 0, done = 0;
  lwb::MaintNeighbours().showFirstRunImport = [&] {   // the second step, after the first
    current = lwbtest::TextContrast(*window().lblWelcome[2]);
    done = lwbtest::TextContrast(*window().lblWelcome[1]);
  };
  runPass();
  EXPECT_GE(current, 4.5);
  EXPECT_GE(done, 4.5);
  QApplication::setPalette(before);
}

TEST_F(StartupChecksTest, TheGreetingBreaksItsLinesOnlyBetweenItsSentences) {
  window().show();
  window().Timer1->stop();   // the pass is not wanted here
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
  const QLabel* greeting = window().lblWelcome[0];
  QTextLayout layout(greeting->text(), greeting->font());
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(greeting->contentsRect().width());
    lines << greeting->text().mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  EXPECT_EQ(lines, QStringList({"Since this is the first time you have run Lotwise Basic, we have started to do some "
                                "initial setup tasks for you.",
                                "Please follow the status messages below and respond to any questions when prompted."}));
  EXPECT_GE(greeting->height(), greeting->heightForWidth(greeting->width()));
}

// When the version check hands over to the updater, the program ends there: no later
// step runs.  The day of the check is written before it, so that the program the updater
// starts again, after an update that failed or was cancelled too, checks no more that day.
TEST_F(StartupChecksTest, HandOverToTheUpdaterEndsThePass) {
  notFirstStart();
  serveUpgradeFile();
  ASSERT_TRUE(lwb::RegisterControl(LWB_ECHO_CONTROL));
  serveVersionList({{QFileInfo(LWB_ECHO_CONTROL).fileName(), "1.0.0", "https://files.example/echo.so", "ab"}});
  lwb::DialogService::instance().queueAnswer(lwb::vbOK);
  EXPECT_THROW(runPass(), lwb::TerminateCalled);
  EXPECT_EQ(calls, QStringList({"closeOptions", "readyToEnd", "start /opt/lotwise/bin/updater /Basic"}));
  EXPECT_TRUE(market.calls("GetCategories").empty());
  EXPECT_EQ(GetSetting(kBase, "Maint", "DateUpgraded", "absent"), QDate::currentDate().toString(Qt::ISODate));
}

// The window keeps painting while it waits for a slow answer.
TEST_F(StartupChecksTest, WindowRepaintsWhileTheUpgradeFileIsSlow) {
  notFirstStart();
  maker.serve("/upgrade.txt", FakeMakerHost::Reply::bytes(upgradeFile().toUtf8()).slow(1500));
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  lwb::frmUpdates& w = window();
  w.show();
  QCoreApplication::processEvents();
  w.lstStatusMsg->viewport()->installEventFilter(&counter);
  int paintsWhileWaiting = -1;
  QStringList linesWhileWaiting;
  QTimer::singleShot(700, [&] {
    paintsWhileWaiting = counter.paints;
    linesWhileWaiting = lines();
  });
  runPass();
  EXPECT_GT(paintsWhileWaiting, 0);
  EXPECT_EQ(linesWhileWaiting, QStringList{"Checking for Updates..."});
  EXPECT_EQ(lwbtest::Last(lines()), "All checks complete.  Click \"Done\" to continue.");
  EXPECT_FALSE(w.cmdDone->isHidden());
  w.cmdDone->click();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmUpdates>());
}

TEST_F(StartupChecksTest, BackupFileNameIsCutAtTheFileNamesLastDot) {
  const QString folder = homePath() + "/lotwise.basic";
  QDir().mkpath(folder);
  State().DatabasePath = folder + "/lwbasic.db";
  EXPECT_EQ(lwb::frmUpdates::GenerateBackupFileName(), folder + "/lwbasic.000");
  QFile(folder + "/lwbasic.000").open(QIODevice::WriteOnly);   // empty: taken all the same
  EXPECT_EQ(lwb::frmUpdates::GenerateBackupFileName(), folder + "/lwbasic.001");
  State().DatabasePath = folder + "/lwbasic";
  EXPECT_EQ(lwb::frmUpdates::GenerateBackupFileName(), folder + "/lwbasic000");
}

// The downloads' proxy, as the system's settings name it: on, at 127.0.0.1 and port; the
// upgrade file and its copy at the maker's own addresses, which only the proxy could reach.
void useProxyAt(int port) {
  const QString machine = lwb::MachineSettingsName();
  ASSERT_TRUE(SaveSetting(machine, "Maker", "UpgradeFileURL", "https://www.lotwise.example/upgrade.txt"));
  ASSERT_TRUE(SaveSetting(machine, "Maker", "UpgradeFileCopyURL", "https://data.kivo.example/lotwise/upgrade.txt"));
  lwbtest::UseDownloadProxyAt(port, kBase);
}

// A proxy that asks every request for a user name and password, and takes none.
const QByteArray kProxyAsks =
    "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\nContent-Length: 0\r\n\r\n";

// What the seller reads of the proxy at 127.0.0.1 and its user name and password, with the
// window where they are entered.
const QString kProxyAsksForThem =
    "The proxy 127.0.0.1 asks for a user name and password: the proxy user name and the proxy password are not set.  "
    "Enter them on the \"Miscellaneous\" tab of the Options window (File/Options).";
const QString kProxyTookNotThem =
    "The proxy 127.0.0.1 did not take the user name and password it was given: check the proxy user name and the "
    "proxy password on the \"Miscellaneous\" tab of the Options window (File/Options).";
const QString kNoPassword =
    "The proxy password is not set: nothing was sent to the proxy 127.0.0.1.  Enter it on the \"Miscellaneous\" tab "
    "of the Options window (File/Options).";

// After a proxy's refusal the checks name it, not a failed connection to the upgrade server:
// nothing was sent for a password that is not set, and the copy is not asked for through a
// proxy that asked for them, or broke off the connection (it takes the tunnel's CONNECT and
// closes).  The desktop's proxy (the session's https_proxy) is asked as the system's is.
TEST_F(StartupChecksTest, AProxysRefusalIsNamedAsTheCause) {
  notFirstStart();
  const QString broken =
      "The connection through the proxy 127.0.0.1 failed: Proxy CONNECT aborted.  Check that the proxy is working, or "
      "turn it off on the \"Miscellaneous\" tab of the Options window (File/Options).";
  const struct {
    const char *user, *password;
    QByteArray reply;   // the proxy's to what it reads
    bool desktops;      // the desktop's proxy; else the system's Internet settings name it
    QString cause;
    int connections;   // at the proxy
  } cases[] = {
      {"seller", "", kProxyAsks, false, kNoPassword, 0},
      {"", "", kProxyAsks, false, kProxyAsksForThem, 1},
      {"", "", kProxyAsks, true, kProxyAsksForThem, 1},
      {"", "", "", false, broken, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause.toStdString());
    lwb::Unload<lwb::frmUpdates>();
    lwb::DialogService::instance().clear();
    lwbtest::RawTcpServer proxy(lwbtest::RawTcpServer::Behaviour::Reply, c.reply);
    useProxyAt(proxy.port());
    if (c.desktops) lwbtest::UseDesktopProxyAt(proxy.port(), kBase);
    ASSERT_TRUE(SaveSetting(kBase, "Options", "ServerName", c.user));
    ASSERT_TRUE(SaveSetting(kBase, "Options", "ServerPass", c.password));
    runPass();
    EXPECT_EQ(lines(), QStringList({"Checking for Updates...", c.cause}));
    EXPECT_EQ(shownTexts(), QStringList{"Error: " + c.cause});
    EXPECT_EQ(proxy.connections(), c.connections);
    EXPECT_TRUE(window().cmdDone->isEnabled());
  }
}

class ProxyDownloadsTest : public lwbtest::MaintenanceTest {};

// The proxy's user name and password (Options/ServerName and ServerPass) go to the proxy
// whole or not at all, from each download that goes through it (a page, the upgrade file
// and its copy): one without the other is refused before anything reaches the proxy, and
// the seller reads, once, which one is missing and where it is entered.  A proxy that asks for them (407) is
// said to, in the same words for every download, never as the transport's error.
TEST_F(ProxyDownloadsTest, TheProxysUserNameAndPasswordGoWholeOrNotAtAll) {
  const struct {
    const char *user, *password;
    QString told;
    bool reachesProxy;
  } cases[] = {
      {"seller", "s3cret", kProxyTookNotThem, true},
      {"", "s3cret", "The proxy user name is not set: nothing was sent to the proxy 127.0.0.1.  Enter it on the "
                     "\"Miscellaneous\" tab of the Options window (File/Options).", false},
      {"seller", "", kNoPassword, false},
      {"", "", kProxyAsksForThem, true},
  };
  const std::pair<const char*, std::function<void()>> downloads[] = {
      {"a page", [] { lwb::LoadWebPage("https://pages.example/page", false); }},
      {"the upgrade file", [] { lwb::FetchUpgradeFile(); }},
  };
  for (const auto& c : cases)
    for (const auto& [what, download] : downloads) {
      SCOPED_TRACE(testing::Message() << what << ": user \"" << c.user << "\", password \"" << c.password << "\"");
      lwb::DialogService::instance().clear();
      ASSERT_TRUE(SaveSetting(kBase, "Options", "ServerName", c.user));
      ASSERT_TRUE(SaveSetting(kBase, "Options", "ServerPass", c.password));
      lwbtest::RawTcpServer proxy(lwbtest::RawTcpServer::Behaviour::Reply, kProxyAsks);
      useProxyAt(proxy.port());
      download();
      EXPECT_EQ(shownTexts(), QStringList{"Error: " + c.told});
      EXPECT_EQ(proxy.connections(), c.reachesProxy ? 1 : 0);
      if (!c.reachesProxy) continue;
      const QByteArray received = proxy.received();
      EXPECT_TRUE(received.startsWith("CONNECT ")) << received.toStdString();
      const bool credentials = *c.user != 0;
      EXPECT_EQ(received.contains("Proxy-Authorization: Basic " + QByteArray("seller:s3cret").toBase64()), credentials)
          << received.toStdString();
      EXPECT_EQ(received.contains("Proxy-Authorization"), credentials);
    }
}

}  // namespace
