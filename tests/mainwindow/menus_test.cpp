// The main toolbar's keys, the menu commands that reach other windows and programs, the
// web page commands and the browser window.
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEngineView>

#include "core/forms.h"
#include "core/state.h"
#include "editor/listingeditor.h"
#include "followup/frmcleanup.h"
#include "followup/frmendingauction.h"
#include "imports/frmimportql.h"
#include "maintenance/maintenance.h"
#include "maintenance/neighbours.h"
#include "mainwindow/explorer.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/standins.h"
#include "options/frmoptions.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/program_database.h"

namespace lwbtest {
namespace {

using lwb::State;

class MenusTest : public MainWindowTest {
 protected:
  // Returns a copy of the list, so dialogs shown later do not change a result already taken.
  QList<lwb::ShownDialog> shown() { return lwb::DialogService::instance().shown(); }
};

// Checks the key table in both directions: a key must lead to its menu action and must also have a
// button on the toolbar. A new toolbar key needs a row here.
TEST_F(MenusTest, EveryToolbarKeyRunsItsMenuCommand) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  const struct {
    const char* key;
    // A pointer to member lets the table be written without a window; w.*k.item then picks the
    // action of the loaded one.
    QAction* lwb::frmItems::*item;
  } keys[] = {
      {"Options", &lwb::frmItems::mnuOptions},   {"Add", &lwb::frmItems::mnuAdd},
      {"Del", &lwb::frmItems::mnuDelete},        {"First", &lwb::frmItems::mnuFirst},
      {"Prev", &lwb::frmItems::mnuPrevious},     {"Next", &lwb::frmItems::mnuNext},
      {"Last", &lwb::frmItems::mnuLast},         {"SpellCheck", &lwb::frmItems::mnuActionsCheckSpelling},
      {"Find", &lwb::frmItems::mnuFind},         {"Upload", &lwb::frmItems::mnuUpload},
      {"Pagewright", &lwb::frmItems::mnuToolsAdStudio}, {"Ended", &lwb::frmItems::mnuEnding},
      {"Locally", &lwb::frmItems::mnuListingLocally},   {"Remotely", &lwb::frmItems::mnuListingRemotely},
      {"KAdd", &lwb::frmItems::mnuStart},        {"KRelist", &lwb::frmItems::mnuActionsRelist},
      {"ResendCheckout", &lwb::frmItems::mnuActionsResendCheckout},
      {"KList", &lwb::frmItems::mnuActionsRefreshCurrent}, {"KAll", &lwb::frmItems::mnuActionsRefreshAll},
      {"Help", &lwb::frmItems::mnuHelpDoc},
  };
  for (const auto& k : keys) {
    EXPECT_EQ(w.Toolbar1Command(QString::fromLatin1(k.key)), w.*k.item) << k.key;
    EXPECT_NE(w.Toolbar1Button(QString::fromLatin1(k.key)), nullptr) << k.key;
  }
  // Keys match exactly, case included: "options" and "KADD" find nothing although "Options" and
  // "KAdd" do. An unknown or empty key gives null, not some default command.
  for (const char* other : {"options", "KADD", "help", "Tagsmith", ""})
    EXPECT_EQ(w.Toolbar1Command(QString::fromLatin1(other)), nullptr) << other;
  // "KAdd" submits as new listings even after a relist.
  State().RelistMode = true;
  // RelistMode was set to true just before, so a false afterwards can only come from the click.
  w.Toolbar1_ButtonClick(w.Toolbar1Button(QStringLiteral("KAdd")));
  EXPECT_FALSE(State().RelistMode);
}

// Walks through the three answers to the backup question in one window. The order matters:
// mblnSkipBackupCheck must still be false after Yes and Cancel, and only the No at the end sets
// it.
TEST_F(MenusTest, TheFleetlotImportAsksAboutTheBackupFirst) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  lwb::DialogService& dialogs = lwb::DialogService::instance();
  // Yes: the maintenance window, modally; no import.
  QString opened;
  // The click below blocks while its modal window is open, so the closing has to be queued first;
  // the zero timer fires inside that window's own event loop. If no modal window is up, opened
  // stays empty and the check on it fails.
  QTimer::singleShot(0, [&opened] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = QString::fromLatin1(modal->metaObject()->className());
      modal->close();
    }
  });
  dialogs.queueAnswer(lwb::vbYes);
  w.mnuFileImportQL_Click();
  EXPECT_EQ(opened, QStringLiteral("lwb::frmMaint"));
  EXPECT_EQ(Last(shown()).title, QStringLiteral("Import from Fleetlot"));
  // Still false, so the next click asks again and uses the next queued answer.
  EXPECT_FALSE(w.mblnSkipBackupCheck);
  // Cancel: nothing.
  dialogs.queueAnswer(lwb::vbCancel);
  w.mnuFileImportQL_Click();
  EXPECT_FALSE(w.mblnSkipBackupCheck);
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmImportQL>());
  // No: the import window; cancelled, the backup reminder is still skipped.
  bool closed = false;
  // Queued ahead for the same reason as above. If the timer never runs, closed keeps its false and
  // the test fails.
  QTimer::singleShot(0, [&closed] {
    lwb::frmImportQL& import = lwb::Form<lwb::frmImportQL>();
    import.cmdCancel->click();
    closed = !import.isVisible();
  });
  dialogs.queueAnswer(lwb::vbNo);
  w.mnuFileImportQL_Click();
  EXPECT_TRUE(closed);
  // The skip flag follows the answer No, not a completed import, which is why it is true while
  // blnImportFromQL stays false.
  EXPECT_TRUE(w.mblnSkipBackupCheck);
  EXPECT_FALSE(w.blnImportFromQL);
}

// Runs the cleanup twice on one listing, first cancelled and then confirmed, so the second half
// starts from a listing known to be still active.
TEST_F(MenusTest, TheCleanupArchivesTheListingOnlyWhenTheSellerChoseTo) {
  const qint64 id = addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Sold")}, {QStringLiteral("Active"), true},
                                {QStringLiteral("Picture1Path"), QStringLiteral("/pictures/a.jpg")}});
  lwb::frmItems& w = loadWindow();
  w.editor->txtShortDescription->setText(QStringLiteral("Typed"));
  // The cleanup dialog on the editor's listing, answered once it shows.
  const auto answer = [](bool archive) {
    // archive is captured by value because the timer runs after this lambda has returned.
    QTimer::singleShot(0, [archive] {
      lwb::frmCleanup& cleanup = lwb::Form<lwb::frmCleanup>();
      EXPECT_TRUE(cleanup.isVisible());
      cleanup.chkArchive->setChecked(archive);
      // The other choices are switched off so that archiving is the only effect the test can see.
      cleanup.chkEraseHDImgs->setChecked(false);
      cleanup.chkEraseWebImgs->setChecked(false);
      cleanup.chkLeaveFeedback->setChecked(false);
      (archive ? cleanup.cmdOK : cleanup.cmdCancel)->click();
    });
  };
  // Cancelling must leave the listing active, yet the title typed in the editor is already in the
  // table, because the save comes before the dialog.
  answer(false);
  w.mnuCleanup_Click();
  EXPECT_EQ(lwb::Form<lwb::frmEndingAuction>().listingId(), id);
  // The count is 6 although the listing has a single picture, so it does not tell how many paths
  // are filled. Picture1Path lands at index 0.
  EXPECT_EQ(State().PictureFileCount, 6);
  EXPECT_EQ(State().PictureFiles.value(0), QStringLiteral("/pictures/a.jpg"));
  EXPECT_EQ(field(id, QStringLiteral("ShortDescription")).toString(), QStringLiteral("Typed"));   // saved first
  EXPECT_TRUE(field(id, QStringLiteral("Active")).toBool());

  answer(true);
  w.mnuCleanup_Click();
  // The table and the editor are checked separately, since the archive has to reach both.
  EXPECT_EQ(field(id, QStringLiteral("Active")).toInt(), 0);
  EXPECT_EQ(w.editor->cboStatus->currentText(), QStringLiteral("Archived"));
}

// An archive the database refuses (a read-only database) is told, and stays a change in
// the editor: the view read again after the cleanup still shows the listing archived, and
// the first save the database takes stores it.
TEST_F(MenusTest, TheCleanupsArchiveThatTheDatabaseRefusesStaysAChangeInTheEditor) {
  const qint64 id = addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Sold")}, {QStringLiteral("Active"), true}});
  lwb::frmItems& w = loadWindow();
  QTimer::singleShot(0, [] {
    lwb::frmCleanup& cleanup = lwb::Form<lwb::frmCleanup>();
    // Leaves archiving as the sole action, so the one dialog expected below can only come from the
    // refused save.
    for (QCheckBox* box : {cleanup.chkEraseHDImgs, cleanup.chkEraseWebImgs, cleanup.chkLeaveFeedback}) box->setChecked(false);
    cleanup.chkArchive->setChecked(true);
    cleanup.cmdOK->click();
  });
  // Drops anything shown while the window loaded; the size check below counts from here.
  lwb::DialogService::instance().clear();
  {
    // The database refuses writes only within this block, so the SaveRecord further down is the
    // first save it can take.
    const ReadOnlyDatabase readOnly;
    w.mnuCleanup_Click();
  }
  ASSERT_EQ(shown().size(), 1);
  // Only the start of the message is compared: the error number and its source.
  EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("Error #  3043 was generated by Database\n"))) << shown()[0].text.toStdString();
  EXPECT_EQ(w.editor->cboStatus->currentText(), QStringLiteral("Archived"));
  // Here the two sides differ on purpose: the editor says Archived while the table still holds the
  // listing as active.
  EXPECT_TRUE(field(id, QStringLiteral("Active")).toBool());
  // No field is touched between the refusal and this save, so the stored 0 proves that the editor
  // kept the change pending.
  w.SaveRecord();
  EXPECT_EQ(field(id, QStringLiteral("Active")).toInt(), 0);
}

// The set-up wizard is read by how it ended: one that did not run to its end (killed, or
// ended by a stop signal, which it gives as its exit code) is told as such, and is no
// finished set-up.
TEST_F(MenusTest, AWizardThatDidNotRunToItsEndIsToldAsSuch) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  const QString folder = homePath() + QStringLiteral("/bin");
  QDir().mkpath(folder);
  // folder is captured by value, so the function does not depend on this test's local variable.
  lwb::MaintNeighbours().installFolder = [folder] { return folder; };
  // Three ways to end: "exit 0" is a normal finish; "kill -KILL $$" makes the shell kill itself,
  // so there is no exit code to read; "exit 143" is 128 + 15, the usual code of a program ended by
  // SIGTERM, and counts as stopped although the process itself exited normally.
  const struct {
    const char* script;
    bool ran;
  } cases[] = {{"exit 0", true}, {"kill -KILL $$", false}, {"exit 143", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    lwb::DialogService::instance().clear();
    // Opening with WriteOnly empties the file, so each pass replaces the script of the pass
    // before.
    QFile wizard(folder + QStringLiteral("/lwwizard"));
    ASSERT_TRUE(wizard.open(QIODevice::WriteOnly));
    wizard.write(QByteArray("#!/bin/sh\n") + c.script + '\n');
    // Closing writes out the buffered text, so the script is complete before it is started.
    wizard.close();
    // Without the execute permission the script could not be started, and the "exit 0" case would
    // fail.
    wizard.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(w.RunConfigurationWizard(), c.ran);
    // A finished wizard is silent; the message checks below apply to the two stopped cases.
    if (c.ran) {
      EXPECT_TRUE(shown().isEmpty());
      continue;
    }
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0].text, QStringLiteral("The configuration wizard did not run to its end (it was stopped, or it "
                                              "failed): the settings of the step it showed were not stored.  Please "
                                              "run it again from the File menu (Run Configuration Wizard)."));
    EXPECT_EQ(shown()[0].style, lwb::vbOKOnly | lwb::vbExclamation);
  }
}

// Covers three outside programs in turn: the wizard, first missing and then present, the
// calculator, and the ticker program. Last(shown()) looks at the newest dialog, so earlier
// messages need not be cleared.
TEST_F(MenusTest, OutsideProgramsStartOrSayWhyNot) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  // The wizard beside the program, then the settings read again.
  lwb::MaintenanceNeighbours& n = lwb::MaintNeighbours();
  const QString folder = homePath() + QStringLiteral("/bin");
  QDir().mkpath(folder);
  n.installFolder = [folder] { return folder; };
  QStringList ran;
  // Stands in for running the wizard: it notes the command line and stores an email address as the
  // wizard would, then reports exit code 0. It holds ran by reference, so it must not be called
  // after this test ends.
  n.runAndWait = [&ran](const QString& program, const QStringList& arguments) {
    ran << program + u' ' + arguments.join(u' ');
    lwb::SaveSetting(State().SettingsAppName, QStringLiteral("Options"), QStringLiteral("UserEmail"),
                     QStringLiteral("wizard@example.com"));
    return lwb::ProgramRun{0, false, {}};
  };
  // The folder is still empty: nothing may be run, and the message has to name the file that was
  // looked for.
  w.mnuFileConfWizard_Click();
  EXPECT_TRUE(ran.isEmpty());
  EXPECT_TRUE(Last(shown()).text.contains(QStringLiteral("lwwizard")));
  QFile wizard(folder + QStringLiteral("/lwwizard"));
  ASSERT_TRUE(wizard.open(QIODevice::WriteOnly));
  wizard.write("#!/bin/sh\n");
  wizard.close();
  wizard.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  State().Arguments = QStringList{QStringLiteral("/BLD:International")};   // which it passes on to name its edition
  w.mnuFileConfWizard_Click();
  // Exactly one run is expected, since the first click added nothing: the full path, then the
  // edition's Version argument, then the program's own /BLD argument.
  EXPECT_EQ(ran, QStringList{folder + QStringLiteral("/lwwizard Version=Basic /BLD:International")});
  // The address was written only to the settings by the replaced runAndWait, so finding it in the
  // shared state shows that the settings were read again after the wizard.
  EXPECT_EQ(State().SellerUserId, QStringLiteral("wizard@example.com"));

  // No calculator on the path.
  const QByteArray path = qgetenv("PATH");
  // The path now holds just the test's folder, so a calculator installed on the machine is not
  // found. The old value is put back right after the click, before any check.
  qputenv("PATH", folder.toLocal8Bit());
  w.mnuToolsCalculator_Click();
  qputenv("PATH", path);
  EXPECT_EQ(Last(shown()).title, QStringLiteral("Error"));
  EXPECT_EQ(Last(shown()).text, QStringLiteral("Error #  53 occurred trying to run the calculator.\n"
                                                "Please make sure the calculator is installed as part of Windows."));
  // The ticker program without its folder setting.
  w.mnuBidpulse_Click();
  // With an empty folder, only the slash and the file name are left of the path.
  EXPECT_EQ(Last(shown()).text, QStringLiteral("Can't find Bidpulse at /BidPls.exe.  Aborting."));
}

// Asks for the guide twice, before and after the file exists, first by the menu command and then
// by the toolbar's Help button.
TEST_F(MenusTest, TheUsersGuideOpensFromTheProgramsResources) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  const QString resources = homePath() + QStringLiteral("/resources");
  QDir().mkpath(resources);
  // Points the program at a folder of the test's own; the variable stays set until the second
  // click is done.
  qputenv("LWBASIC_RESOURCES", resources.toLocal8Bit());
  // Collects the file addresses the program opens, so the test can count them.
  UrlCatcher files(QStringLiteral("file"));
  // The folder has no guide yet, so a message naming the file must come up and no address may be
  // opened.
  w.mnuHelpDoc_Click();
  EXPECT_TRUE(files.urls.isEmpty());
  EXPECT_TRUE(Last(shown()).text.contains(QStringLiteral("LWBasicHelp.html")));
  QFile guide(resources + QStringLiteral("/LWBasicHelp.html"));
  ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
  guide.write("<html></html>");
  guide.close();
  w.Toolbar1_ButtonClick(w.Toolbar1Button(QStringLiteral("Help")));
  qunsetenv("LWBASIC_RESOURCES");
  // One address in total: the first click added none and the second added one. The assertion also
  // guards the index below.
  ASSERT_EQ(files.urls.size(), 1);
  EXPECT_EQ(files.urls[0], QUrl::fromLocalFile(guide.fileName()));
}

TEST_F(MenusTest, EditCommandsWorkOnTheFocusedTextBox) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  w.show();
  QLineEdit* title = w.editor->txtShortDescription;
  title->setText(QStringLiteral("Blue bear"));
  title->setFocus();
  // Qt reports a focus widget only in the active window, so the window is made active before the
  // check. The test stops there if the title box lacks the focus, as the commands would have no
  // text box to act on.
  QApplication::setActiveWindow(&w);
  ASSERT_EQ(QApplication::focusWidget(), title);
  // Five characters from 0 take in "Blue " with its space, so the cut leaves "bear".
  title->setSelection(0, 5);
  w.mnuCut->trigger();
  EXPECT_EQ(title->text(), QStringLiteral("bear"));
  // Position 4 is the end of "bear"; pasting there gives "bearBlue ", with the space that was cut
  // along.
  title->setCursorPosition(4);
  w.mnuPaste->trigger();
  EXPECT_EQ(title->text(), QStringLiteral("bearBlue "));
}

// Runs each command against an address from the settings or the shared state. The cases share one
// window and one settings store, so what an earlier case set is still there for the later ones.
TEST_F(MenusTest, WebPagesOpenOnlyAsWebAddresses) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  UrlCatcher https(QStringLiteral("https"));
  const QString app = State().SettingsAppName;
  State().KivoSellerReportUrl = QStringLiteral("https://report.kivo.example/ws?userid=");
  State().KivoListingUrl = QStringLiteral("https://item.kivo.example/view?item=");
  // setUp prepares the address, command is the menu handler to call, and a null command stands for
  // the first entry of the links menu. In the first case the user ID " Ann Lee#&?+ " is trimmed,
  // put in lower case and percent-encoded to ann%20lee%23%26%3F%2B, so its # and & cannot end the
  // userid value early.
  struct Case {
    std::function<void()> setUp;
    void (lwb::frmItems::*command)();
    const char* opened;   // "" nothing, and a message
  } cases[] = {
      {[&] { State().SellerUserId = QStringLiteral(" Ann Lee#&?+ "); }, &lwb::frmItems::mnuAllOpenRep_Click,
       "https://report.kivo.example/ws?userid=ann%20lee%23%26%3F%2B&since=1&sort=2"},
      {[&] {
         // PastDays of 0 becomes since=-1, whereas the case before, which stores no PastDays, gets
         // since=1.
         State().SellerUserId = QStringLiteral("ann");
         lwb::SaveSetting(app, QStringLiteral("Options"), QStringLiteral("PastDays"), QStringLiteral("0"));
       },
       &lwb::frmItems::mnuAllOpenRep_Click, "https://report.kivo.example/ws?userid=ann&since=-1&sort=2"},
      {[&] { w.editor->txtKivoID->setText(QStringLiteral(" 4711 ")); }, &lwb::frmItems::mnuKivoList_Click,
       "https://item.kivo.example/view?item=4711"},
      {[&] {
         // The setting is numbered from 1 and the menu from 0: "LinkURL 1" belongs to
         // mnuLinks_Click(0).
         lwb::SaveSetting(app, QStringLiteral("Options"), QStringLiteral("LinkURL 1"), QStringLiteral("https://my.example/a"));
       },
       nullptr, "https://my.example/a"},
      {[&] {
         lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("SellerServices"),
                          QStringLiteral("https://services.kivo.example/"));
       },
       &lwb::frmItems::mnuLinksSellerServices_Click, "https://services.kivo.example/"},
      {[&] {
         // A file address from the settings must be refused with a message, not handed on to be
         // opened.
         lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("KivoStores"),
                          QStringLiteral("file:///etc/passwd"));
       },
       &lwb::frmItems::mnuLinksKivoStores_Click, ""},
      {[&] {
         // The same goes for a script address.
         lwb::SaveSetting(app, QStringLiteral("Options"), QStringLiteral("ViewCounters"), QStringLiteral("javascript:alert(1)"));
       },
       &lwb::frmItems::mnuActionsViewCounters_Click, ""},
      {[] {}, &lwb::frmItems::mnuLinksSupport_Click, "https://pages.kivo.example/help/contact_inline/technical_issues.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    // Both records are emptied for each case, so the sizes checked below belong to one command.
    https.urls.clear();
    lwb::DialogService::instance().clear();
    c.setUp();
    if (c.command) (w.*c.command)();
    else w.mnuLinks_Click(0);
    if (*c.opened) {
      ASSERT_EQ(https.urls.size(), 1);
      // Compared fully encoded, because QUrl's default text form would show %20 as a plain space.
      EXPECT_EQ(https.urls[0].toString(QUrl::FullyEncoded), QString::fromLatin1(c.opened));
      EXPECT_TRUE(shown().isEmpty());
    } else {
      // The catcher covers https only, so the message check below is what shows that another kind
      // of address was turned down.
      EXPECT_TRUE(https.urls.isEmpty());
      ASSERT_EQ(shown().size(), 1);
      EXPECT_TRUE(shown()[0].text.contains(QStringLiteral("not a web page")));
    }
  }
  // Without the seller's user ID the report asks for it in the settings dialog.
  lwb::DialogService::instance().clear();
  State().SellerUserId.clear();
  w.mnuAllOpenRep_Click();
  EXPECT_EQ(shown().last().title, QStringLiteral("Missing Information"));
  // The settings dialog stays loaded here; TearDown unloads it.
  EXPECT_TRUE(lwb::IsLoaded<lwb::frmOptions>());
}

// Tests the layout arithmetic first, which needs no window, and then the properties of the real
// browser window.
TEST_F(MenusTest, TheBrowserWindowLaysOutItsBarsAndKeepsItsProperties) {
  struct Case {
    bool navigate, location;
    int width, height;
    // The values stand in the order of the comparison below, and -1 marks a measure the layout
    // leaves alone. With the buttons only, the browser starts at 925 and gets 4000 - 925 = 3075 in
    // height, and the frame is 6000 - 90 = 5910 wide. In the smallest case 500 - 1245 would be
    // negative, so the height is 0.
    lwb::ExplorerLayout expected;
  } cases[] = {
      // Both bars hidden: the browser fills the window.
      {false, false, 6000, 4000, {0, 4000, 6000, -1, 30, 0, 0, -1, -1}},
      // The buttons only: the browser 10 twips below their frame.
      {true, false, 6000, 4000, {925, 3075, 6000, 5910, 960, 960, 950, -1, -1}},
      // Both bars.
      {true, true, 6000, 4000, {1245, 2755, 6000, 5910, 960, 960, 950, 4440, 5255}},
      // Smaller than the bars: no negative height, the box keeps its width.
      {true, true, 1000, 500, {1245, 0, 1000, 910, 960, 960, 950, -1, -1}},
  };
  for (const Case& c : cases) {
    lwb::ExplorerLayoutInput in;
    in.innerWidth = c.width;
    in.innerHeight = c.height;
    in.navigateShown = c.navigate;
    in.locationShown = c.location;
    const lwb::ExplorerLayout out = lwb::LayOutExplorer(in);
    const lwb::ExplorerLayout& e = c.expected;
    // Tying the members into tuples compares all nine in one check without needing an equality
    // operator on the struct.
    EXPECT_EQ(std::tie(out.browserTop, out.browserHeight, out.browserWidth, out.frameWidth, out.labelTop,
                       out.locationTop, out.goTop, out.locationWidth, out.goLeft),
              std::tie(e.browserTop, e.browserHeight, e.browserWidth, e.frameWidth, e.labelTop, e.locationTop, e.goTop,
                       e.locationWidth, e.goLeft))
        << c.navigate << c.location << c.width;
  }

#ifdef LWB_SANITIZE
  // The skip returns from the test here, so the layout cases above still run in sanitizer builds.
  GTEST_SKIP() << "the browser engine is not built for the sanitizers";
#endif
  lwb::CExplorer explorer;
  // Before a caption is set the window shows its own title, while the property reads as empty.
  EXPECT_EQ(lwb::Form<lwb::frmExplorer>().windowTitle(), QStringLiteral("HTML Explorer"));
  EXPECT_EQ(explorer.WindowCaption(), QString());
  EXPECT_FALSE(explorer.LocationBar());
  EXPECT_FALSE(explorer.NavigateButtons());
  EXPECT_FALSE(explorer.Modal());
  EXPECT_EQ(explorer.WindowWidth(), 0);
  // Sets the property without showing the window, so nothing blocks here.
  explorer.setModal(true);
  explorer.setWindowCaption(QStringLiteral("Image Preview"));
  explorer.setNavigateButtons(false);
  EXPECT_TRUE(explorer.Modal());
  EXPECT_EQ(lwb::Form<lwb::frmExplorer>().windowTitle(), QStringLiteral("Image Preview"));
  // isHidden() tells whether the frame itself was hidden. isVisible() would be false in any case,
  // as the window was never shown.
  EXPECT_TRUE(lwb::Form<lwb::frmExplorer>().fraNavigate->isHidden());
  // TearDown unloads only the options and main windows, so the browser window is unloaded here.
  explorer.UnloadWindow();
}

TEST_F(MenusTest, AnAddressSetBeforeTheWindowShowsLoadsWhenItShows) {
#ifdef LWB_SANITIZE
  GTEST_SKIP() << "the browser engine is not built for the sanitizers";
#endif
  const QString page = homePath() + QStringLiteral("/preview.html");
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<html><body><p id=\"p\">shown</p></body></html>");
  file.close();
  lwb::CExplorer explorer;
  explorer.setLocationBar(false);
  // Given as a plain path; the check at the end expects the view to hold it as a file address.
  explorer.setURL(page);
  // The spy is attached before the window shows, so the end of the load cannot be missed.
  QSignalSpy loaded(lwb::Form<lwb::frmExplorer>().ziRizeruzo1, &QWebEngineView::loadFinished);
  EXPECT_TRUE(loaded.isEmpty());   // setting the address does not load it
  explorer.ShowWindow();
  // Waits up to 30 seconds for the signal and stops the test if none comes, since the next line
  // reads the first one.
  ASSERT_TRUE(loaded.wait(30000));
  // The signal's argument tells whether the load succeeded; a failed load also ends with
  // loadFinished, but with false.
  EXPECT_TRUE(loaded.first().first().toBool());
  EXPECT_EQ(lwb::Form<lwb::frmExplorer>().ziRizeruzo1->url(), QUrl::fromLocalFile(page));
  explorer.UnloadWindow();
}

}  // namespace
}  // namespace lwbtest
