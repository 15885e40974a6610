// The main window's menu commands that open other windows, programs and web pages, and
// the requests of the listing editor for them.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/settingsreread.h"
#include "core/state.h"
#include "core/strings.h"
#include "editor/listingeditor.h"
#include "imports/frmbwimport.h"
#include "imports/frmimportkivo.h"
#include "imports/frmimportql.h"
#include "maintenance/maintenance.h"
#include "maintenance/neighbours.h"
#include "marketplace/storecategories.h"
#include "mainwindow/explorer.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/listings.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/standins.h"
#include "mainwindow/specificswiring.h"
#include "mainwindow/steps.h"
#include "options/frmoptions.h"
#include "pictures/pictureslots.h"
#include "platform/childprocesses.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// Pages of the marketplace and of the payment and counter services that the program
// opens when the settings name none.
const char kKivoPages[] = "https://pages.kivo.example";
const char kCountersPage[] = "https://counters.lotwise.example/cgi-bin/showcountersKivo.cgi?site=0";
// The fallback for the setting KivoPendingListings; mnuViewPending_Click passes it as the default
// of the lookup.
const char kPendingPage[] = "https://cgi.kivo.example/aw-cgi/kivoISAPI.dll?ViewPendingListings";
const char kCharityPage[] = "https://pages.kivo.example/givingworks/";
// No setting replaces this page: mnuLinksFundra_Click opens it directly.
const char kFundraPage[] = "https://www.fundra.example/";
// Ends in a slash because "download.html" is appended as it stands; kKivoPages has none, so the
// paths added to it begin with one.
const char kProductFolder[] = "https://pages.kivo.example/lotwise-basic/";

// Reads from the section "Options" only. The application name is a parameter because some links
// are stored under the fixed name "Lotwise Basic" and others under State().SettingsAppName.
QString option(const QString& appName, const char* key, const QString& def = QString()) {
  return GetSetting(appName, QStringLiteral("Options"), QString::fromLatin1(key), def);
}

// A value appended to a web address: every character that could change the address's
// structure is percent-encoded.
QString urlValue(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// The slot of a picture slot's request "name(i)"; nothing for another request.
std::optional<int> SlotOfCall(const QString& call, QStringView name) {
  // The length test comes before the indexing, so call[name.size()] and the digit after it exist.
  // "cmdFind_Click(2)" has 16 characters, 13 for the name and 3 for "(2)"; a slot of two digits
  // fails here.
  if (!call.startsWith(name) || call.size() != name.size() + 3 || call[name.size()] != u'(' || !call.endsWith(u')'))
    return std::nullopt;
  const int slot = call[name.size() + 1].digitValue();
  // digitValue() gives -1 for a character that is not a digit, so the lower bound refuses those as
  // well as the upper one refuses 6 to 9.
  if (slot < 0 || slot > 5) return std::nullopt;
  return slot;
}

// Cut, copy or paste in the focused control when it edits text.
void editFocused(const char* method) {
  // May be null when no control of the program has the focus. The casts below then give null too,
  // and nothing is done.
  QWidget* focused = QApplication::focusWidget();
  // An editable combo box holds the focus itself on behalf of its line edit, and the editing slots
  // belong to the line edit, so the command has to be passed on to that.
  if (auto* combo = qobject_cast<QComboBox*>(focused); combo && combo->isEditable()) focused = combo->lineEdit();
  // The three classes share no base class with cut, copy and paste, but each has them as slots, so
  // the slot is called by its name. A name that is not a slot of the control would fail only at
  // run time.
  if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QTextEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused))
    QMetaObject::invokeMethod(focused, method);
}

}  // namespace

// ---- the editor's requests --------------------------------------------------------------

namespace {

// The editor's requests for windows that are not built yet (the deposit details), by the
// name before the bracket of the slot number.
const char* const kEditorStandIns[] = {"cmdDeposit_Click"};

}  // namespace

void frmItems::DeclareWindowStandIns() {
  for (const char* name : kEditorStandIns) DeclareStandIn(QLatin1String(name));
}

// The request arrives as text and is compared exactly, including the spaces and the slot number in
// brackets. The fixed names are tried first, then the numbered picture requests, then the
// specifics windows; what none of them takes is reported by NotBuiltYet.
void frmItems::EditorRequest(const QString& call) {
  if (call == u"cmdSFCategories_Click") {
    // The seller's store categories from the marketplace, then the editor's list anew.
    WaitCursor hourglass;
    // Three separate steps, so a failed refresh from the marketplace does not keep the editor from
    // filling its list again and showing the listing's category.
    step([] { RefreshStoreCategories(true); });
    step([&] { RequeryStoreCategories(); });
    step([&] { editor->ShowStoreCategory(); });
  } else if (call == u"cmdEditTemplate_Click") {
    // Handled by the menu command itself, so that the editor's button and the menu do the same.
    mnuToolsAdStudio_Click();
  } else if (call == u"cmdViewCounters_Click") {
    mnuActionsViewCounters_Click();
  } else if (call == u"cmdCharities_Click") {
    cmdCharities_Click();
  } else if (call == u"Image1_DblClick") {
    // The stored picture of the viewed slot, in the browser window until the seller
    // closes it.
    const std::optional<PictureSlots::Preview> picture = pictureSlots->Image1_DblClick();
    if (!picture) return;
    // The browser window takes its size in twips, 1440 to the inch, which makes 15 per pixel at 96
    // dpi: a picture window 400 pixels wide is passed as 6000.
    constexpr int kTwipsPerPixel = 15;
    // A local object, destroyed at the end of this branch, so ShowWindow() must not return before
    // the window is closed.
    CExplorer preview;
    preview.setModal(true);
    preview.setNavigateButtons(false);
    preview.setWindowHeight(picture->windowSize.height() * kTwipsPerPixel);
    preview.setWindowWidth(picture->windowSize.width() * kTwipsPerPixel);
    preview.setLocationBar(false);
    preview.setWindowCaption(LoadResString(1502));
    preview.setURL(picture->path);
    preview.ShowWindow();
  } else if (const std::optional<int> slot = SlotOfCall(call, u"cmdFind_Click")) {
    // The condition asks whether the optional holds a value, not whether the number is non-zero,
    // so slot 0 gets here as well.
    pictureSlots->cmdFind_Click(*slot);
  } else if (const std::optional<int> slot = SlotOfCall(call, u"cmdProcess_Click")) {
    pictureSlots->cmdProcess_Click(*slot);
  } else if (call == u"frmOptions(ZipEdit, 16)") {
    frmOptions& options = Form<frmOptions>();
    // Set before show(), so the window can already tell who asked for it while it comes up.
    options.strCaller = QStringLiteral("ZipEdit");
    options.show();
    // Tabs count from zero: 16 is the seventeenth page, the number the request itself names.
    options.SSTab1->setCurrentIndex(16);
  } else if (!OpenSpecificsWindow(*editor, call)) {
    NotBuiltYet(call, QString());
  }
}

void frmItems::ShowPictureSlotLabels(bool pictureService) {
  editor->Label6->setVisible(pictureService);
  for (int i = 0; i < 6; ++i) {
    const QString slot = QStringLiteral("Picture %1").arg(i + 1);
    // Slots count from 0 and captions from 1. With the picture service, slot 0 reads "Picture 1 -
    // Free" and slot 3 "Picture 4 - $0.15"; without it, slot 3 is just "Picture 4".
    editor->lblPictNum[size_t(i)]->setText(!pictureService ? slot
                                           : i == 0        ? slot + QStringLiteral(" - Free")
                                                           : slot + QStringLiteral(" - $0.15"));
  }
}

// ---- File menu ----------------------------------------------------------------------------

// Each import saves the listing shown first: the editor shows another one afterwards.

void frmItems::mnuFileImportKivo_Click() {
  // SaveBeforeLeaving has already shown the error when it returns false, so the command only has
  // to stop; the typed values stay in the editor.
  if (!SaveBeforeLeaving()) return;
  // The dialog's result is not looked at: after a cancelled import, too, the editor moves on to
  // the last listing.
  Form<frmImportKivo>().exec();
  try {
    Recordset& items = ItemsRs();
    if (items.RecordCount() == 0) {
      // Nothing to show: the editor is emptied and the counts say so.
      editor->ApplySnapshot({});
      editor->txtID->clear();
      txtTotItem->setText(QStringLiteral("0"));
      txtCurItem->setText(QStringLiteral("0"));
      return;
    }
    // The last listing becomes the current one, so position and count are the same number: with 12
    // listings both boxes show 12.
    items.MoveLast();
    ReadRecord();
    txtTotItem->setText(QString::number(items.RecordCount()));
    txtCurItem->setText(txtTotItem->text());
    // Comes after both boxes are filled, because the buttons are enabled from the numbers in them.
    // At 12 of 12, "Prev" is enabled and "Next" is not.
    UpdateNavButtons();
  } catch (const std::exception& e) {
    ShowErrorBox(0, QStringLiteral("Lotwise Basic"), QString::fromUtf8(e.what()), this);
  }
}

void frmItems::mnuFileBWImport_Click() {
  if (!SaveBeforeLeaving()) return;
  frmBWImport& import = Form<frmBWImport>();
  import.show();
  // show() returns at once, unlike exec(). Without this wait the code below would move to the last
  // listing while the import was still open.
  WaitWhileShown(&import);
  // The editor, the grid and the buttons are separate steps, so a failure in one does not skip
  // those after it.
  step([&] {
    Recordset& items = ItemsRs();
    items.MoveLast();
    ReadRecord();
    txtTotItem->setText(QString::number(items.RecordCount()));
    txtCurItem->setText(txtTotItem->text());
  });
  step([&] {
    // The grid has a recordset of its own with its own position; moving the editor's recordset
    // above did not move this one.
    Recordset& view = ViewRs();
    view.MoveLast();
    // Dropped first so that only the last row ends up selected: mnuDupAuc_Click duplicates every
    // selected row, not just the one shown.
    SSDBGridMV->clearRowSelection();
    SSDBGridMV->selectBookmark(view.Bookmark());
    SSDBGridMV->setCurrentBookmark(view.Bookmark());
  });
  step([&] { UpdateNavButtons(); });
}

void frmItems::mnuFileImportQL_Click() {
  if (!SaveBeforeLeaving()) return;
  const int answer = MsgBox(
      QStringLiteral("Before importing a Fleetlot CSV file, it is recommended that you backup your existing Basic "
                     "Database.\r\nIf this a new Basic database or your existing database is recently backed up, "
                     "click 'No'\r\n\r\nWould you like to backup now?"),
      vbYesNoCancel | vbQuestion, QStringLiteral("Import from Fleetlot"), this);
  // Yes opens the maintenance window and ends the command, so the import has to be chosen again
  // after the backup. Cancel matches neither branch and does nothing.
  if (answer == vbYes) {
    Form<frmMaint>().exec();
  } else if (answer == vbNo) {
    mblnSkipBackupCheck = true;
    // Cleared before the dialog runs, so that a value left by an earlier import cannot pass for
    // this one.
    blnImportFromQL = false;
    Form<frmImportQL>().exec();
    // Sorting builds the query again and reopens the listings, which brings the imported rows into
    // the view and the count box and then looks up the listing shown before by its ID.
    if (blnImportFromQL) cmdSort_Click();
  }
}

// The result is not needed here, since RunConfigurationWizard shows its own message for each
// failure.
void frmItems::mnuFileConfWizard_Click() { RunConfigurationWizard(); }

// Returns true only when the wizard ran and ended with exit code 0. On false the settings may
// still have changed, because they are read again before the exit code is judged.
bool frmItems::RunConfigurationWizard() {
  MaintenanceNeighbours& n = MaintNeighbours();
  const QString folder = n.installFolder();
  const QString wizard = folder + QStringLiteral("/lwwizard");
  // Also false when the file does not exist, so one message covers both cases.
  if (!QFileInfo(wizard).isExecutable()) {
    MsgBox(QStringLiteral("The configuration wizard (lwwizard) was not found in %1.  Please reinstall Lotwise Basic.")
               .arg(folder),
           vbOKOnly | vbExclamation, QString(), this);
    return false;
  }
  // The wizard works on the settings of the edition that runs it.
  const ProgramRun run = n.runAndWait(wizard, QStringList{QStringLiteral("Version=Basic")} + State().Arguments);
  // The wizard wrote the settings files: the site and currency chosen there are used from
  // now on, as every other setting it wrote (a wizard stopped early stored the steps left
  // by Next).
  ReadSettingsAgain(SettingsWriter::AnotherProgram);
  if (run.exitCode == 0) return true;
  MsgBox(QStringLiteral("The configuration wizard did not run to its end (it was stopped, or it failed): the "
                        "settings of the step it showed were not stored.  Please run it again from the File menu "
                        "(Run Configuration Wizard)."),
         vbOKOnly | vbExclamation, QString(), this);
  return false;
}

// ---- Edit and View menus ------------------------------------------------------------------

void frmItems::mnuCut_Click() { editFocused("cut"); }

void frmItems::mnuCopy_Click() { editFocused("copy"); }

void frmItems::mnuPaste_Click() { editFocused("paste"); }

// ---- Tools menu ---------------------------------------------------------------------------

void frmItems::mnuBidpulse_Click() {
  // Read from the settings of the other program, not from this one's. Without a stored AppPath the
  // folder is empty and the path becomes "/BidPls.exe", which the message below then names.
  const QString folder =
      GetSetting(QStringLiteral("Bidpulse"), QStringLiteral("SystemData"), QStringLiteral("AppPath"), QString());
  const QString program = folder + QStringLiteral("/BidPls.exe");
  if (QFileInfo(program).isFile()) {
    HandOverProgram(program);
    return;
  }
  MsgBox(LoadResString(1526) + u' ' + program + QStringLiteral(".  ") + LoadResString(1527), vbOKOnly, QString(), this);
}

void frmItems::mnuToolsCalculator_Click() {
  for (const char* name : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
    // A calculator that is installed but cannot be started does not end the search: the next name
    // is tried, and the message appears only after all four have failed.
    if (!program.isEmpty() && HandOverProgram(program)) return;
  }
  // As a program that cannot be started reports it: error 53, file not found.
  SharedState& s = State();
  s.MessageText = LoadResString(10) + QStringLiteral("  53 ") + LoadResString(1575) + QStringLiteral("\r\n") +
                  LoadResString(1576);
  MsgBox(s.MessageText, vbOKOnly, LoadResString(12), this);
}

// ---- Help menu ----------------------------------------------------------------------------

void frmItems::mnuHelpDoc_Click() {
  const QString guide = ResourceFolder() + QStringLiteral("/LWBasicHelp.html");
  if (!OpenInBrowser(guide))
    MsgBox(QStringLiteral("The user's guide %1 could not be opened.").arg(guide), vbOKOnly | vbExclamation, QString(),
           this);
}

void frmItems::mnuHelpReleaseNotes_Click() {
  const QString notes = State().ProgramFolder + QStringLiteral("/LWBReleaseNotes.txt");
  if (!OpenInBrowser(notes))
    MsgBox(QStringLiteral("The release notes %1 could not be opened.").arg(notes), vbOKOnly | vbExclamation, QString(),
           this);
}

// ---- web pages ----------------------------------------------------------------------------

void frmItems::OpenWebPage(const QString& address) {
  // Every web page command in this group ends here, so an address from the settings is held to the
  // same rules as a built-in one.
  const QString text = TrimBlanks(address);
  if (text.isEmpty()) {
    MsgBox(QStringLiteral("No web address is set for this page."), vbOKOnly | vbExclamation, QString(), this);
    return;
  }
  const QUrl url(text);
  const QString scheme = url.scheme().toLower();
  // An address needs its scheme written out: "pages.kivo.example/help" has none and is refused, as
  // is a "file:" address. The host test refuses a bare "https:".
  if ((scheme == u"http" || scheme == u"https") && url.isValid() && !url.host().isEmpty()) {
    OpenOnDesktop(url);
    return;
  }
  MsgBox(QStringLiteral("The address \"%1\" is not a web page (http or https) and was not opened.").arg(text),
         vbOKOnly | vbExclamation, QString(), this);
}

// No default is given, so a missing setting arrives as empty text and brings up the message that
// no address is set.
void frmItems::mnuLinksSellerServices_Click() { OpenWebPage(option(QStringLiteral("Lotwise Basic"), "SellerServices")); }

void frmItems::mnuLinksKivoStores_Click() { OpenWebPage(option(QStringLiteral("Lotwise Basic"), "KivoStores")); }

void frmItems::mnuLinks_Click(int index) {
  // Menu entries count from 0 and the stored names from 1: index 0 reads "LinkURL 1".
  OpenWebPage(GetSetting(State().SettingsAppName, QStringLiteral("Options"),
                         QStringLiteral("LinkURL %1").arg(index + 1), QString()));
}

void frmItems::mnuActionsViewCounters_Click() {
  OpenWebPage(option(State().SettingsAppName, "ViewCounters", QString::fromLatin1(kCountersPage)));
}

void frmItems::mnuViewPending_Click() {
  OpenWebPage(option(State().SettingsAppName, "KivoPendingListings", QString::fromLatin1(kPendingPage)));
}

void frmItems::cmdCharities_Click() {
  // This address is kept in the section "SystemData", which is why option() cannot read it.
  OpenWebPage(GetSetting(State().SettingsAppName, QStringLiteral("SystemData"), QStringLiteral("CharityURL"),
                         QString::fromLatin1(kCharityPage)));
}

void frmItems::mnuGMHome_Click() { OpenWebPage(State().HomePageUrl); }

void frmItems::mnuLinksFundra_Click() { OpenWebPage(QString::fromLatin1(kFundraPage)); }

void frmItems::mnuLinksSupport_Click() {
  OpenWebPage(QString::fromLatin1(kKivoPages) + QStringLiteral("/help/contact_inline/technical_issues.html"));
}

void frmItems::mnuLinksDiscussionBoard_Click() {
  OpenWebPage(QString::fromLatin1(kKivoPages) + QStringLiteral("/db2/forum.jsp?forum=81"));
}

void frmItems::mnuLinksHomePage_Click() { OpenWebPage(QString::fromLatin1(kProductFolder)); }

void frmItems::mnuLinksDownloads_Click() { OpenWebPage(QString::fromLatin1(kProductFolder) + QStringLiteral("download.html")); }

void frmItems::mnuKivoList_Click() {
  // Encoded as a single value, so text such as "12&x" is sent as "12%26x" and cannot add a
  // parameter of its own.
  OpenWebPage(State().KivoListingUrl + urlValue(TrimBlanks(editor->txtKivoID->text())));
}

void frmItems::mnuAllOpenRep_Click() {
  SharedState& s = State();
  const QString userId = TrimBlanks(s.SellerUserId);
  if (userId.isEmpty()) {
    MsgBox(LoadResString(1522), vbOKOnly | vbExclamation, LoadResString(1523), this);
    // The options open right after the message, so the missing user ID can be entered there; the
    // report then has to be chosen again.
    mnuOptions_Click();
    return;
  }
  int days = int(SettingToNumber(option(s.SettingsAppName, "PastDays", QStringLiteral("1")), 1));
  // Zero is never sent: a PastDays of 0 goes out as "&since=-1", while 7 stays "&since=7".
  if (days == 0) days = -1;
  // Only the user ID needs encoding, as the rest is fixed text and a number. "Shop 7" with 7 days
  // appends "shop%207&since=7&sort=2".
  OpenWebPage(s.KivoSellerReportUrl + urlValue(userId.toLower()) + QStringLiteral("&since=") + QString::number(days) +
              QStringLiteral("&sort=2"));
}

}  // namespace lwb
