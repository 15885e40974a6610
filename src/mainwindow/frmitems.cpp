// The main window's controls: menus, toolbars, tabs, the sort row and the navigation
// row, and the texts they carry.
#include "mainwindow/frmitems.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/strings.h"
#include "core/twocolumncombo.h"
#include "description/frmadstudio.h"
#include "editor/listingeditor.h"
#include "imports/categorynames.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/resources.h"
#include "mainwindow/standins.h"
#include "mainwindow/statusbar.h"
#include "marketplace/neighbours.h"
#include "pictures/pictureslots.h"
#include "platform/db.h"
#include "platform/keyboard.h"
#include "specifics/categories.h"

namespace lwb {

namespace {

// The menu tree, top to bottom: menus, their items and separators.  An item's caption
// is its string-table text, or its design text where it has none.
struct MenuEntry {
  // The kind decides which fields count: a Menu fills the frmItems member named by menu, an Item
  // the one named by item, and a Separator neither. The pointers that do not apply are null.
  enum Kind { Menu, Item, Separator } kind;
  const char* name;
  // The parent must be a Menu entry that stands earlier in kMenus, because buildMenus looks it up
  // among the menus it has already made. An item whose parent is not found there would be added
  // through a null pointer.
  const char* parent;                  // object name of the holding menu; "" the menu bar
  int text;                            // string-table number; 0: the design text
  const char* design;
  const char* shortcut;
  // Pointers to members rather than to objects: the table is constant and shared, and buildMenus
  // applies them to the window being built.
  QMenu* frmItems::*menu;
  QAction* frmItems::*item;
  void (frmItems::*handler)();         // null: a command of another part (a stand-in)
};

// The stringized member name becomes the object name, so field and object name cannot drift apart.
// MENU leaves the design text empty and so suits only menus that have a string number. SEPARATOR
// takes its name as a string because separators have no member.
#define MENU(n, p, t) {MenuEntry::Menu, #n, p, t, "", "", &frmItems::n, nullptr, nullptr}
#define ITEM(n, p, t, d, k, h) {MenuEntry::Item, #n, p, t, d, k, nullptr, &frmItems::n, h}
#define SEPARATOR(n, p) {MenuEntry::Separator, n, p, 0, "-", "", nullptr, nullptr, nullptr}

// The order of rows is the order on screen, and a menu must come before its entries. A new command
// needs a QAction member, a handler and one row here. The Import menu is written out in full
// because its caption is a design text, which MENU cannot carry.
const MenuEntry kMenus[] = {
    MENU(mnuFile, "", 470),
    ITEM(mnuAdd, "mnuFile", 474, "", "Ctrl+N", &frmItems::mnuAdd_Click),
    ITEM(mnuDelete, "mnuFile", 1287, "", "", &frmItems::mnuDelete_Click),
    ITEM(mnuDupAuc, "mnuFile", 1288, "", "Ctrl+D", &frmItems::mnuDupAuc_Click),
    SEPARATOR("mnuFileBar3", "mnuFile"),
    {MenuEntry::Menu, "mnuFileImport", "mnuFile", 0, "Import", "", &frmItems::mnuFileImport, nullptr, nullptr},
    ITEM(mnuFileBWImport, "mnuFileImport", 1289, "", "", &frmItems::mnuFileBWImport_Click),
    ITEM(mnuFileImportKivo, "mnuFileImport", 0, "Import from Kivo Listings...", "", &frmItems::mnuFileImportKivo_Click),
    ITEM(mnuFileImportQL, "mnuFileImport", 0, "Import from Fleetlot CSV file...", "", &frmItems::mnuFileImportQL_Click),
    SEPARATOR("mnuFileBar1", "mnuFile"),
    ITEM(mnuFileConfWizard, "mnuFile", 0, "Run Configuration Wizard...", "", &frmItems::mnuFileConfWizard_Click),
    ITEM(mnuOptions, "mnuFile", 1290, "", "", &frmItems::mnuOptions_Click),
    ITEM(mnuFileMaint, "mnuFile", 1291, "", "", &frmItems::mnuFileMaint_Click),
    SEPARATOR("mnuFileBar2", "mnuFile"),
    ITEM(mnuExit, "mnuFile", 501, "", "", &frmItems::mnuExit_Click),
    MENU(mnuEdit, "", 1293),
    ITEM(mnuCut, "mnuEdit", 1294, "", "", &frmItems::mnuCut_Click),
    ITEM(mnuCopy, "mnuEdit", 1295, "", "", &frmItems::mnuCopy_Click),
    ITEM(mnuPaste, "mnuEdit", 1296, "", "", &frmItems::mnuPaste_Click),
    SEPARATOR("mnuEditBar1", "mnuEdit"),
    ITEM(mnuFind, "mnuEdit", 16, "", "Ctrl+F", &frmItems::mnuFind_Click),
    ITEM(mnuFindAgain, "mnuEdit", 1297, "", "Ctrl+G", &frmItems::mnuFindAgain_Click),
    SEPARATOR("mnuEditBar2", "mnuEdit"),
    ITEM(mnuCleanup, "mnuEdit", 1298, "", "", &frmItems::mnuCleanup_Click),
    MENU(mnuView, "", 509),
    ITEM(mnuOpen, "mnuView", 1299, "", "", &frmItems::mnuOpen_Click),
    ITEM(mnuClosed, "mnuView", 1300, "", "", &frmItems::mnuClosed_Click),
    ITEM(mnuAll, "mnuView", 1301, "", "Ctrl+F1", &frmItems::mnuAll_Click),
    SEPARATOR("mnuViewBar1", "mnuView"),
    ITEM(mnuFirst, "mnuView", 1302, "", "F5", &frmItems::mnuFirst_Click),
    ITEM(mnuPrevious, "mnuView", 1303, "", "F6", &frmItems::mnuPrevious_Click),
    ITEM(mnuNext, "mnuView", 1304, "", "F7", &frmItems::mnuNext_Click),
    ITEM(mnuLast, "mnuView", 1305, "", "F8", &frmItems::mnuLast_Click),
    SEPARATOR("mnuViewBar2", "mnuView"),
    ITEM(mnuKivoList, "mnuView", 1306, "", "", &frmItems::mnuKivoList_Click),
    ITEM(mnuAllOpenRep, "mnuView", 1307, "", "", &frmItems::mnuAllOpenRep_Click),
    ITEM(mnuViewPending, "mnuView", 0, "Pending Listings at Kivo", "", &frmItems::mnuViewPending_Click),
    ITEM(mnuActionsViewCounters, "mnuView", 1308, "", "", &frmItems::mnuActionsViewCounters_Click),
    SEPARATOR("mnuViewBar3", "mnuView"),
    ITEM(mnuToolsAdStudio, "mnuView", 1309, "", "Ctrl+T", &frmItems::mnuToolsAdStudio_Click),
    ITEM(mnuEnding, "mnuView", 1310, "", "", &frmItems::mnuEnding_Click),
    MENU(mnuActions, "", 1311),
    ITEM(mnuUpload, "mnuActions", 1312, "", "", &frmItems::mnuUpload_Click),
    ITEM(mnuListingLocally, "mnuActions", 1313, "", "", &frmItems::mnuListingLocally_Click),
    ITEM(mnuListingRemotely, "mnuActions", 1314, "", "", &frmItems::mnuListingRemotely_Click),
    ITEM(mnuStart, "mnuActions", 1315, "", "", &frmItems::mnuStart_Click),
    SEPARATOR("mnuBar_1", "mnuActions"),
    ITEM(mnuActionsRefreshCurrent, "mnuActions", 1316, "", "", &frmItems::mnuActionsRefreshCurrent_Click),
    ITEM(mnuActionsRefreshAll, "mnuActions", 1334, "", "Ctrl+R", &frmItems::mnuActionsRefreshAll_Click),
    SEPARATOR("mnuBar2", "mnuActions"),
    ITEM(mnuActionsRelist, "mnuActions", 1432, "", "", &frmItems::mnuActionsRelist_Click),
    ITEM(mnuActionsAfterbid, "mnuActions", 0, "Create Afterbid Offer", "", &frmItems::mnuActionsAfterbid_Click),
    ITEM(mnuActionsEndListings, "mnuActions", 0, "End Selected Listing(s)", "", &frmItems::mnuActionsEndListings_Click),
    SEPARATOR("mnuBar3", "mnuActions"),
    ITEM(mnuActionsResendCheckout, "mnuActions", 0, "Resend Checkout Details", "", &frmItems::mnuActionsResendCheckout_Click),
    ITEM(mnuRefreshFeedbacks, "mnuActions", 0, "Refresh Feedback", "", &frmItems::mnuRefreshFeedbacks_Click),
    MENU(mnuTools, "", 1317),
    ITEM(mnuActionsCheckSpelling, "mnuTools", 1318, "", "", &frmItems::mnuActionsCheckSpelling_Click),
    SEPARATOR("mnuToolsBar1", "mnuTools"),
    ITEM(mnuBidpulse, "mnuTools", 1319, "", "", &frmItems::mnuBidpulse_Click),
    ITEM(mnuToolsCalculator, "mnuTools", 1320, "", "F2", &frmItems::mnuToolsCalculator_Click),
    ITEM(mnu_Calendar, "mnuTools", 1321, "", "F3", &frmItems::mnu_Calendar_Click),
    ITEM(mnuToolsSynchTime, "mnuTools", 1322, "", "F4", &frmItems::mnuToolsSynchTime_Click),
    MENU(mnuLinkList, "", 1323),
    ITEM(mnuLinksSellerServices, "mnuLinkList", 0, "Seller Services", "", &frmItems::mnuLinksSellerServices_Click),
    ITEM(mnuLinksFundra, "mnuLinkList", 0, "Fundra", "", &frmItems::mnuLinksFundra_Click),
    ITEM(mnuLinksKivoStores, "mnuLinkList", 1327, "", "", &frmItems::mnuLinksKivoStores_Click),
    SEPARATOR("mnuDummyLine", "mnuLinkList"),
    ITEM(mnuLinksEditCustom, "mnuLinkList", 1328, "", "", &frmItems::mnuLinksEditCustom_Click),
    SEPARATOR("mnuLinksBar2", "mnuLinkList"),
    MENU(mnuHelp, "", 1329),
    ITEM(mnuHelpDoc, "mnuHelp", 1330, "", "F1", &frmItems::mnuHelpDoc_Click),
    ITEM(mnuGMHome, "mnuHelp", 1331, "", "", &frmItems::mnuGMHome_Click),
    ITEM(mnuLicense, "mnuHelp", 1332, "", "", &frmItems::mnuLicense_Click),
    ITEM(mnuHelpReleaseNotes, "mnuHelp", 0, "Release Notes", "", &frmItems::mnuHelpReleaseNotes_Click),
    SEPARATOR("mnuLine2", "mnuHelp"),
    ITEM(mnuLinksSupport, "mnuHelp", 0, "Customer Support Page", "", &frmItems::mnuLinksSupport_Click),
    ITEM(mnuLinksDiscussionBoard, "mnuHelp", 0, "Discussion Board", "", &frmItems::mnuLinksDiscussionBoard_Click),
    ITEM(mnuLinksDownloads, "mnuHelp", 0, "Download Page", "", &frmItems::mnuLinksDownloads_Click),
    ITEM(mnuLinksHomePage, "mnuHelp", 0, "Home Page", "", &frmItems::mnuLinksHomePage_Click),
    SEPARATOR("mnuLinksBar1", "mnuHelp"),
    ITEM(mnuAbout, "mnuHelp", 1333, "", "", &frmItems::mnuAbout_Click),
};

#undef MENU
#undef ITEM
#undef SEPARATOR

// A toolbar position: a button with its Key, tool tip (string number; 0 keeps the
// design tip) and picture key, or a separator or a placeholder (a blank gap).
struct ToolbarEntry {
  // The first toolbar draws whatever is not a button as a separator, and its table has no
  // placeholders. The grid toolbar tells the two apart and makes a narrow empty widget for a
  // placeholder.
  enum Kind { Button, Separator, Placeholder } kind;
  // Serves as the action's first text, its object name and its key in the toolbar's lookup table,
  // so it must be unique among the buttons of one toolbar.
  const char* key;
  int tip;
  // Names the picture, which need not match the key: the KRelist button shows the Relist picture
  // and Ended shows AutoMail.
  const char* picture;
};

// A button added here also needs its key in SetToolbarImages, or it gets no picture. The
// ResendCheckout row has tip number 0 because buildToolbars gives that button a fixed tip.
const ToolbarEntry kToolbar1[] = {
    {ToolbarEntry::Button, "Options", 1335, "Options"},
    {ToolbarEntry::Separator, "", 0, ""},
    {ToolbarEntry::Button, "Add", 1336, "Add"},
    {ToolbarEntry::Button, "Del", 1337, "Del"},
    {ToolbarEntry::Button, "First", 1338, "First"},
    {ToolbarEntry::Button, "Prev", 1339, "Prev"},
    {ToolbarEntry::Button, "Next", 1340, "Next"},
    {ToolbarEntry::Button, "Last", 1341, "Last"},
    {ToolbarEntry::Separator, "", 0, ""},
    {ToolbarEntry::Button, "SpellCheck", 1342, "SpellCheck"},
    {ToolbarEntry::Button, "Find", 1343, "Find"},
    {ToolbarEntry::Separator, "", 0, ""},
    {ToolbarEntry::Button, "Upload", 1344, "Upload"},
    {ToolbarEntry::Button, "Pagewright", 1345, "PGStudio"},
    {ToolbarEntry::Button, "Ended", 1346, "AutoMail"},
    {ToolbarEntry::Separator, "", 0, ""},
    {ToolbarEntry::Button, "Locally", 1347, "Locally"},
    {ToolbarEntry::Button, "Remotely", 1348, "Remotely"},
    {ToolbarEntry::Button, "KAdd", 1349, "AddItem"},
    {ToolbarEntry::Button, "KRelist", 1350, "Relist"},
    {ToolbarEntry::Button, "ResendCheckout", 0, "ResendCheckout"},
    {ToolbarEntry::Button, "KList", 1351, "ViewListing"},
    {ToolbarEntry::Button, "KAll", 1352, "ViewAllAuc"},
    {ToolbarEntry::Button, "Help", 1353, "Help"},
};

// The layout list is not part of this table; buildToolbars adds it as a widget after the last
// button.
const ToolbarEntry kToolbar3[] = {
    {ToolbarEntry::Button, "PrintAll", 1354, "PrintAll"},
    {ToolbarEntry::Button, "PrintSelected", 1355, "PrintSelected"},
    {ToolbarEntry::Placeholder, "", 0, ""},
    {ToolbarEntry::Button, "Tagsmith", 1356, "TgsStudio"},
    {ToolbarEntry::Placeholder, "", 0, ""},
    {ToolbarEntry::Button, "ClearAll", 1357, "ClearAll"},
    {ToolbarEntry::Button, "SelectAll", 1358, "SelectAll"},
    {ToolbarEntry::Button, "HideColumns", 1359, "Hide"},
    {ToolbarEntry::Button, "ShowAllColumns", 1360, "Show"},
    {ToolbarEntry::Separator, "", 0, ""},
    {ToolbarEntry::Button, "ExportMultiview", 1361, "ExportMultiview"},
    {ToolbarEntry::Button, "Totals", 1362, "Totals"},
    {ToolbarEntry::Placeholder, "", 0, ""},
    {ToolbarEntry::Button, "ViewLog", 1363, "ViewLog"},
    {ToolbarEntry::Button, "ClearLog", 1364, "ClearLog"},
    {ToolbarEntry::Placeholder, "", 0, ""},
    {ToolbarEntry::Button, "Timeline", 1365, "Timeline"},
    {ToolbarEntry::Button, "Scheduler", 1366, "Scheduler"},
    {ToolbarEntry::Button, "ChangeStatus", 1367, "ChangeStatus"},
    {ToolbarEntry::Placeholder, "", 0, ""},
    {ToolbarEntry::Button, "SaveLayout", 1368, "SaveGL"},
    {ToolbarEntry::Button, "DeleteLayout", 1369, "DelGL"},
};

// The menu item that goes with a Toolbar1 button: both are enabled together.
const struct {
  // A key of kToolbar1. SetCommandEnabled goes from the key to the menu item; buttons without a
  // row here, such as Add or Help, are switched on their own.
  const char* key;
  QAction* frmItems::*item;
} kCommandPairs[] = {
    {"First", &frmItems::mnuFirst},       {"Prev", &frmItems::mnuPrevious},
    {"Next", &frmItems::mnuNext},         {"Last", &frmItems::mnuLast},
    {"Del", &frmItems::mnuDelete},        {"KAdd", &frmItems::mnuStart},
    {"Ended", &frmItems::mnuEnding},      {"KList", &frmItems::mnuKivoList},
    {"Upload", &frmItems::mnuUpload},     {"Locally", &frmItems::mnuListingLocally},
    {"Remotely", &frmItems::mnuListingRemotely},
    {"ResendCheckout", &frmItems::mnuActionsResendCheckout},
};

// Texts of the grid tab and the editor: control name -> string number, in the order
// they are applied.  The three fixed lists follow the control named before them.
const struct {
  // Object name that ApplyMainWindowTexts looks for below the window; a name that is not found is
  // passed over without a message. The rows chkFeaturedGallery and txtLabels_9 also trigger the
  // refilling of fixed lists, so removing either one would leave those lists without their texts.
  const char* control;
  int text;
} kControlTexts[] = {
    {"Label2", 1375},           {"cmdSort", 1376},          {"txtLabels_0", 1377},
    {"txtLabels_1", 1378},      {"txtLabels_25", 1379},     {"txtLabels_2", 1380},
    {"txtLabels_24", 1381},     {"cmdEditTemplate", 1382},  {"cmdMore_0", 1383},
    {"cmdMore_1", 1383},        {"cmdCategory_0", 1384},    {"cmdCategory_1", 1384},
    {"Frame11", 1385},          {"lblSnapbuy", 1388},       {"Label22", 1389},
    {"txtLabels_11", 1391},     {"txtLabels_10", 1392},     {"txtLabels_27", 1393},
    {"chkPrivate", 1394},       {"cmdSFCategories", 1396},  {"chkBold", 1398},
    {"chkHilite", 1399},        {"chkFeaturedCategory", 1400}, {"chkFeatured", 1401},
    {"chkIncludeGallery", 1402}, {"chkFeaturedGallery", 1403}, {"cmdViewCounters", 1413},
    {"Frame7", 1414},           {"txtLabels_8", 1415},      {"lblGalleryImage", 1417},
    {"lblView", 1418},          {"cmdFind_0", 1419},        {"cmdFind_1", 1419},
    {"cmdFind_2", 1419},        {"cmdFind_3", 1419},        {"cmdFind_4", 1419},
    {"cmdFind_5", 1419},        {"lblIpixOptions", 1420},   {"Frame9", 1421},
    {"txtLabels_13", 1422},     {"txtLabels_17", 1423},     {"txtLabels_15", 1424},
    {"txtLabels_16", 1425},     {"txtLabels_19", 1426},     {"txtLabels_26", 1427},
    {"txtLabels_21", 1429},     {"txtLabels_14", 1430},     {"txtLabels_9", 1431},
};

// Puts a text on a control of whatever kind it is.
void setControlText(QObject* control, const QString& text) {
  // The button cast covers push buttons, check boxes and radio buttons alike. A control of another
  // kind keeps its text.
  if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
  else if (auto* frame = qobject_cast<QGroupBox*>(control)) frame->setTitle(text);
}

// A change of a fixed list of the editor (ListingEditor::ChangeListEntries): its entries in
// the texts of the string table, the entry that was chosen kept.
std::function<void(QComboBox&)> refilled(const QStringList& entries) {
  // The entries are copied into the returned function, so it can run after the caller's list is
  // gone.
  return [entries](QComboBox& combo) {
    const int chosen = combo.currentIndex();
    // Without the blocker, clearing and refilling would send index changes to whoever listens to
    // the list, as if another entry had been chosen.
    const QSignalBlocker quiet(&combo);
    combo.clear();
    combo.addItems(entries);
    // The choice is kept by position, since the text of an entry may change with the string table.
    // A position past the new end becomes no choice: position 4 in a list that now has 4 entries
    // gives -1.
    combo.setCurrentIndex(chosen < combo.count() ? chosen : -1);
  };
}

}  // namespace

frmItems::frmItems(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmItems"));
  InitMainWindowResources();
  // The editor must exist before buildTabs, which takes its pages and two of its labels into this
  // window.
  editor = new ListingEditor(this);
  // Through these function members the editor works the window's commands and tabs. They use the
  // menus, toolbars and SSTab1, which are made further down, so the editor must not call them
  // before the builders have run.
  editor->setCommandEnabled = [this](const QString& key, bool on) { SetCommandEnabled(key, on); };
  // tabOfPage gives -1 for a page that is not in a tab, and the request is then ignored. The same
  // holds for selectPage.
  editor->setPageShown = [this](QWidget* page, bool shown) {
    if (const int tab = tabOfPage(page); tab >= 0) ShowTabPage(SSTab1, tab, shown);
  };
  editor->selectPage = [this](QWidget* page) {
    if (const int tab = tabOfPage(page); tab >= 0) SSTab1->setCurrentIndex(tab);
  };
  editor->askForWindow = [this](const QString& call) { EditorRequest(call); };
  pictureSlots = new PictureSlots(*editor);
  DeclareWindowStandIns();
  // Text that does not read as a whole number gives an empty name instead of a lookup.
  editor->categoryName = [](const QString& number) {
    const std::optional<double> category = ReadTypedWholeNumber(number).value;
    return category ? ProgramCategoryNames().GetCategoryName(*category) : QString();
  };
  editor->categoryAutoPayEnabled = [](const QString& number) {
    try {
      return CategoryAutoPayEnabled(number);
    } catch (const DbError&) {
      return false;   // no category table yet
    }
  };
  editor->themeChosen = [](const QString& theme) {
    // Changes not yet saved in the theme editor are never loaded over.
    frmAdStudio& studio = Form<frmAdStudio>();
    if (!studio.blnThemeChanged) studio.SelectTheme(theme);
  };
  // The print dialog is reached through a replaceable function, which returns true only when the
  // seller accepts. The printer passed in receives the chosen settings.
  PrinterSetup = [this](QPrinter& printer) { return QPrintDialog(&printer, this).exec() == QDialog::Accepted; };
  sbStatus = new MainStatusBar(this);
  setStatusBar(sbStatus);
  // The marketplace client's status texts for this window go to its status bar.
  Neighbours().mainStatus = sbStatus;
  // The toolbars must come before the tabs, because buildTabs places Toolbar3 on the grid's page.
  buildMenus();
  buildToolbars();
  buildTabs();
  tmrButtonRepeat = new QTimer(this);
  tmrButtonRepeat->setObjectName(QStringLiteral("tmrButtonRepeat"));
  connect(tmrButtonRepeat, &QTimer::timeout, this, &frmItems::tmrButtonRepeat_Timer);
  // Ticks every 500 milliseconds from the building of the window on, so the timer handler has to
  // cope with ticks while no button is held.
  tmrButtonRepeat->start(500);
  // Installed on the application, the filter sees events of other windows and their controls too,
  // so eventFilter has to be quick and let pass what it does not handle. It is installed after the
  // builders, so it does not meet a half-built window.
  qApp->installEventFilter(this);
  ConnectImportWindows();
}

frmItems::~frmItems() {
  // The desktop session's requests go to this window until another main window takes them.
  if (!IsLoaded<frmItems>()) SetDesktopSessionHandlers({});
  DisconnectImportWindows();
  // Taken out while the window is still whole; events that arrive while its parts are being
  // destroyed must not reach eventFilter.
  qApp->removeEventFilter(this);
  // Another main window may have put its own status bar there in the meantime. The pointer is
  // cleared only if it is still this window's, which avoids both a dangling pointer and cutting
  // off the other window.
  if (Neighbours().mainStatus == sbStatus) Neighbours().mainStatus = nullptr;
}

// Walks kMenus once, from top to bottom, and creates the menus, items and separators with their
// design texts; ApplyMainWindowTexts later replaces those that have a string number. It also fills
// commands_, the table RunCommand uses, and stores the created objects in the members that the
// rows name.
void frmItems::buildMenus() {
  QHash<QString, QMenu*> menus;
  for (const MenuEntry& e : kMenus) {
    const QString name = QString::fromLatin1(e.name);
    // A top-level menu has an empty parent name, which finds nothing, and the null result sends it
    // to the menu bar.
    QMenu* parent = menus.value(QString::fromLatin1(e.parent));
    const QString caption = QString::fromLatin1(e.design);
    switch (e.kind) {
      case MenuEntry::Menu: {
        QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        this->*e.menu = menu;
        menus.insert(name, menu);
        break;
      }
      case MenuEntry::Item: {
        QAction* item = parent->addAction(caption);
        item->setObjectName(name);
        // An empty shortcut string is skipped, so the item simply has none.
        if (*e.shortcut) item->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        this->*e.item = item;
        const auto handler = e.handler;
        if (handler)
          commands_.insert(item, [this, handler] { (this->*handler)(); });
        else {
          DeclareStandIn(name + QStringLiteral("_Click"));
          commands_.insert(item, [this, name, item] { NotBuiltYet(name + QStringLiteral("_Click"), item->text()); });
        }
        // The action does not call its handler directly but goes through commands_, so whatever
        // function is stored there for the item is the one that runs.
        connect(item, &QAction::triggered, this, [this, item] { RunCommand(item); });
        break;
      }
      case MenuEntry::Separator:
        parent->addSeparator()->setObjectName(name);
        break;
    }
  }
  // The link items are made once, hidden, and appended after the last separator of the Links menu.
  // Code that fills a slot must set its text and make it visible; the slot number i is what
  // mnuLinks_Click receives.
  for (int i = 0; i < int(mnuLinks.size()); ++i) {
    QAction* link = mnuLinkList->addAction(QStringLiteral("Links"));
    link->setObjectName(QStringLiteral("mnuLinks_%1").arg(i));
    link->setVisible(false);
    mnuLinks[size_t(i)] = link;
    commands_.insert(link, [this, i] { mnuLinks_Click(i); });
    connect(link, &QAction::triggered, this, [this, link] { RunCommand(link); });
  }
  // No action group ties these three together, so checking one does not uncheck the others. Code
  // that changes the view has to set all three marks.
  for (QAction* view : {mnuOpen, mnuClosed, mnuAll}) view->setCheckable(true);
  mnuAll->setChecked(true);
  mnuGMHome->setVisible(false);
}

// Records the request under the procedure's name and tells the seller in the status bar, without a
// message box to dismiss.
void frmItems::NotBuiltYet(const QString& procedure, const QString& caption) {
  AskForStandIn(procedure);
  QString command = caption;
  // Access key marks, closing dots and outer blanks are dropped, so the caption &Options... reads
  // as Options in the message. If nothing is left, the sentence starts with "This command".
  command.remove(u'&');
  if (command.endsWith(QStringLiteral("..."))) command.chop(3);
  command = command.trimmed();
  sbStatus->Panels(1)->setText((command.isEmpty() ? QStringLiteral("This command") : command) +
                               QStringLiteral(" is not available in this version yet."));
}

// An action without an entry in commands_ does nothing.
void frmItems::RunCommand(QAction* item) {
  const auto command = commands_.constFind(item);
  if (command != commands_.cend()) (*command)();
}

// Makes both toolbars from their tables. The buttons carry only their keys at first; pictures come
// from SetToolbarImages and tips from ApplyMainWindowTexts, and both find the buttons through the
// lookup tables filled here.
void frmItems::buildToolbars() {
  Toolbar1 = new QToolBar(this);
  Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1->setMovable(false);
  Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Toolbar1->setIconSize(QSize(32, 32));
  addToolBar(Qt::TopToolBarArea, Toolbar1);
  for (const ToolbarEntry& e : kToolbar1) {
    if (e.kind != ToolbarEntry::Button) {
      Toolbar1->addSeparator();
      continue;
    }
    QAction* button = Toolbar1->addAction(QString::fromLatin1(e.key));
    button->setObjectName(QString::fromLatin1(e.key));
    toolbar1_.insert(button->objectName(), button);
    connect(button, &QAction::triggered, this, [this, button] { Toolbar1_ButtonClick(button); });
  }
  // The table gives this button no tip number, so ApplyMainWindowTexts passes it over and this tip
  // stays.
  Toolbar1Button(QStringLiteral("ResendCheckout"))->setToolTip(QStringLiteral("Resend Checkout Details"));
  // A held Prev or Next button that is let go without a click (it was disabled at the end
  // of the view) ends the repeat too; a release that clicks has ended it by then.
  for (const char* key : {"Prev", "Next"})
    connect(Toolbar1Widget(QString::fromLatin1(key)), &QToolButton::released, this,
            [this] { QTimer::singleShot(0, this, [this] { NavRepeatActive = false; }); });

  // Has no parent yet and is not added to the window's toolbar area. buildTabs puts it above the
  // grid, and that page then owns it.
  Toolbar3 = new QToolBar;
  Toolbar3->setObjectName(QStringLiteral("Toolbar3"));
  Toolbar3->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Toolbar3->setIconSize(QSize(16, 16));
  for (const ToolbarEntry& e : kToolbar3) {
    if (e.kind == ToolbarEntry::Separator) {
      Toolbar3->addSeparator();
    } else if (e.kind == ToolbarEntry::Placeholder) {
      auto* gap = new QWidget;
      gap->setFixedWidth(8);
      Toolbar3->addWidget(gap);
    } else {
      QAction* button = Toolbar3->addAction(QString::fromLatin1(e.key));
      button->setObjectName(QString::fromLatin1(e.key));
      toolbar3_.insert(button->objectName(), button);
      connect(button, &QAction::triggered, this, [this, button] { Toolbar3_ButtonClick(button); });
    }
  }
  comboGridLayout = new QComboBox;
  comboGridLayout->setObjectName(QStringLiteral("comboGridLayout"));
  comboGridLayout->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  comboGridLayout->setMinimumContentsLength(14);
  Toolbar3->addWidget(comboGridLayout);
  // The activated signal comes from the seller's choice and not from setting the index in code, so
  // filling the list or selecting a layout by program does not run the handler.
  connect(comboGridLayout, &QComboBox::activated, this, &frmItems::comboGridLayout_Click);
}

// Lays out the central area: the navigation row on top and the tabs below it. The grid's page is
// built in place, while the other five pages come ready-made from the editor and are only wrapped
// for scrolling.
void frmItems::buildTabs() {
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(4, 4, 4, 0);

  // Navigation row: "Listing No:", position, "of", count.
  auto* nav = new QHBoxLayout;
  txtCurItem = new QLineEdit(QStringLiteral("0"));
  txtCurItem->setObjectName(QStringLiteral("txtCurItem"));
  txtTotItem = new QLineEdit(QStringLiteral("0"));
  txtTotItem->setObjectName(QStringLiteral("txtTotItem"));
  for (QLineEdit* box : {txtCurItem, txtTotItem}) {
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    // Wide enough for seven digits in the window's font, plus 10 pixels for the frame.
    box->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 10);
  }
  // These two labels belong to the editor's set but are shown in this row. They have no row in
  // kControlTexts, so ApplyMainWindowTexts sets their texts separately.
  nav->addWidget(editor->txtLabels[3]);
  nav->addWidget(txtCurItem);
  nav->addWidget(editor->txtLabels[4]);
  nav->addWidget(txtTotItem);
  nav->addStretch();
  column->addLayout(nav);

  SSTab1 = new QTabWidget;
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  column->addWidget(SSTab1, 1);
  setCentralWidget(central);

  // "Multiview": grid toolbar, sort row and the grid.
  auto* multiview = new QWidget;
  auto* grid = new QVBoxLayout(multiview);
  auto* sortRow = new QHBoxLayout;
  Label2 = new QLabel;
  Label2->setObjectName(QStringLiteral("Label2"));
  cmbSortOrder = new QComboBox;
  cmbSortOrder->setObjectName(QStringLiteral("cmbSortOrder"));
  cmbSortOrder->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  ctPushAscDes = new QToolButton;
  ctPushAscDes->setObjectName(QStringLiteral("ctPushAscDes"));
  ctPushAscDes->setCheckable(true);
  // Checked means ascending. The state is set before the signals are connected, which is why the
  // first arrow has to be set by hand below.
  ctPushAscDes->setChecked(true);
  ctPushAscDes->setToolTip(QStringLiteral("Select Ascending or Descending"));
  ctPushAscDes->setArrowType(Qt::UpArrow);
  // The arrow follows toggled, so it is also right when code changes the direction. The handler
  // hangs on clicked and runs only when the seller presses the button.
  connect(ctPushAscDes, &QToolButton::toggled, this,
          [this](bool ascending) { ctPushAscDes->setArrowType(ascending ? Qt::UpArrow : Qt::DownArrow); });
  connect(ctPushAscDes, &QToolButton::clicked, this, &frmItems::ctPushAscDes_Click);
  cmdSort = new QPushButton;
  cmdSort->setObjectName(QStringLiteral("cmdSort"));
  connect(cmdSort, &QPushButton::clicked, this, &frmItems::cmdSort_Click);
  connect(cmbSortOrder, &QComboBox::activated, this, &frmItems::cmbSortOrder_Click);
  sortRow->addWidget(Label2);
  sortRow->addWidget(cmbSortOrder);
  sortRow->addWidget(ctPushAscDes);
  sortRow->addWidget(cmdSort);
  sortRow->addStretch();
  grid->addWidget(Toolbar3);
  grid->addLayout(sortRow);
  lblGridCaption = new QLabel;
  lblGridCaption->setObjectName(QStringLiteral("lblGridCaption"));
  lblGridCaption->setAlignment(Qt::AlignCenter);
  QFont bold = lblGridCaption->font();
  bold.setBold(true);
  lblGridCaption->setFont(bold);
  grid->addWidget(lblGridCaption);
  SSDBGridMV = new ListingsGrid;
  SSDBGridMV->setObjectName(QStringLiteral("SSDBGridMV"));
  grid->addWidget(SSDBGridMV, 1);
  // The first caption is copied by hand, because the grid already had it before captionChanged was
  // connected.
  lblGridCaption->setText(SSDBGridMV->caption());
  connect(SSDBGridMV, &ListingsGrid::captionChanged, lblGridCaption, &QLabel::setText);
  connect(SSDBGridMV, &ListingsGrid::rowSelectionChanged, this, &frmItems::SSDBGridMV_SelectionChange);
  connect(SSDBGridMV, &ListingsGrid::headClicked, this, &frmItems::SSDBGridMV_HeadClick);
  // Fits the grid's signal to the handler's argument list: the button is fixed as the right one
  // and the point is split into x and y.
  connect(SSDBGridMV, &ListingsGrid::rightClicked, this, [this](const QPoint& at, Qt::KeyboardModifiers shift) {
    SSDBGridMV_RightClick(Qt::RightButton, shift, at.x(), at.y());
  });
  connect(SSDBGridMV, &ListingsGrid::emptyViewRead, this, [this] {
    // The view commands finish first; then the grid's fallback to all listings runs.
    QTimer::singleShot(0, this, &frmItems::ShowViewWhenEmpty);
  });

  // The editor's pages scroll when the window is smaller than they are.
  const auto scrolled = [](QWidget* page) {
    // The scroll area takes ownership of the page. tabOfPage depends on this nesting, so a page
    // added without it would not be found there.
    auto* area = new QScrollArea;
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
  };
  // The order of these calls gives the tabs their positions, from 0 for Multiview to 5 for
  // Charities. Code that uses fixed positions depends on it; the editor names its pages by widget
  // instead.
  SSTab1->addTab(multiview, QStringLiteral("Multiview"));
  SSTab1->addTab(scrolled(editor->detailsPage), QStringLiteral("Details"));
  SSTab1->addTab(scrolled(editor->ipixPage), QStringLiteral("Images-Ipix "));
  SSTab1->addTab(scrolled(editor->imagesPage), QStringLiteral("Images"));
  SSTab1->addTab(scrolled(editor->shippingCostsPage), QStringLiteral("Shipping Costs"));
  SSTab1->addTab(scrolled(editor->charitiesPage), QStringLiteral("Charities"));
  // Connected after the tabs are added, because adding the first one already changes the current
  // tab and would run the handler while the window is still being built.
  connect(SSTab1, &QTabWidget::currentChanged, this, &frmItems::SSTab1_Click);
}

// Finds the tab by its widget, so the answer does not depend on the order of tabs. The Multiview
// page is a plain widget, fails the cast and is skipped; a page in no tab gives -1.
int frmItems::tabOfPage(QWidget* page) const {
  // Each page sits in the scroll area that is its tab.
  for (int tab = 0; tab < SSTab1->count(); ++tab)
    if (auto* area = qobject_cast<QScrollArea*>(SSTab1->widget(tab)); area && area->widget() == page) return tab;
  return -1;
}

// An unknown key gives null, so callers with a key from outside the tables must test the result,
// as SetCommandEnabled does.
QAction* frmItems::Toolbar1Button(const QString& key) const { return toolbar1_.value(key); }

QAction* frmItems::Toolbar3Button(const QString& key) const { return toolbar3_.value(key); }

// Gets the button widget behind the action. buildToolbars needs it for the released signal, which
// QAction does not have.
QToolButton* frmItems::Toolbar1Widget(const QString& key) const {
  QAction* button = Toolbar1Button(key);
  return button ? qobject_cast<QToolButton*>(Toolbar1->widgetForAction(button)) : nullptr;
}

// Switches the toolbar button and its paired menu item together, so the two ways to a command
// agree. The key KAdd also switches mnuStart, while Add changes its button alone; an unknown key
// changes nothing.
void frmItems::SetCommandEnabled(const QString& key, bool enabled) {
  if (QAction* button = Toolbar1Button(key)) button->setEnabled(enabled);
  for (const auto& pair : kCommandPairs)
    if (key == QLatin1String(pair.key)) (this->*pair.item)->setEnabled(enabled);
}

// Goes through the editor's ChangeListEntries, as the other fixed lists do. Unlike refilled, the
// change does not note the chosen entry, and its texts are fixed rather than taken from the string
// table. Not Selected stands first, at index 0.
void frmItems::FillGiftIconOccasions() {
  editor->ChangeListEntries(editor->cboGiftIcon, [](QComboBox& occasions) {
    occasions.clear();
    occasions.addItems({QStringLiteral("Not Selected"), QStringLiteral("Father"), QStringLiteral("Anniversary"),
                        QStringLiteral("Baby"), QStringLiteral("Birthday"), QStringLiteral("Christmas"),
                        QStringLiteral("Easter"), QStringLiteral("Graduation"), QStringLiteral("Halloween"),
                        QStringLiteral("Hanukkah"), QStringLiteral("July 4th"), QStringLiteral("Mother"),
                        QStringLiteral("St. Patrick"), QStringLiteral("Thanksgiving"), QStringLiteral("Valentine"),
                        QStringLiteral("Wedding")});
  });
}

// For each listed key it searches the toolbar's table for the picture name and then sets the icon
// on the button. A key without a matching button row is passed over.
void frmItems::SetToolbarImages() {
  for (const char* key : {"Locally", "Remotely", "KRelist", "Help", "First", "Last", "Prev", "Next", "Add",
                          "Del", "SpellCheck", "Find", "Options", "Upload", "Pagewright", "KList", "KAll",
                          "ResendCheckout", "KAdd", "Ended"}) {
    for (const ToolbarEntry& e : kToolbar1)
      if (e.kind == ToolbarEntry::Button && qstrcmp(e.key, key) == 0)
        if (QAction* button = Toolbar1Button(QString::fromLatin1(key)))
          button->setIcon(ToolbarPicture(QString::fromLatin1(e.picture)));
  }
  for (const char* key : {"PrintAll", "PrintSelected", "Tagsmith", "ExportMultiview", "ClearAll", "SelectAll",
                          "HideColumns", "ShowAllColumns", "ViewLog", "ClearLog", "Totals", "Timeline",
                          "Scheduler", "ChangeStatus", "SaveLayout", "DeleteLayout"}) {
    for (const ToolbarEntry& e : kToolbar3)
      if (e.kind == ToolbarEntry::Button && qstrcmp(e.key, key) == 0)
        if (QAction* button = Toolbar3Button(QString::fromLatin1(key)))
          button->setIcon(ToolbarPicture(QString::fromLatin1(e.picture)));
  }
}

// Puts the string-table texts on everything built before, so the builders must have run. It
// replaces texts and keeps the choices in the refilled lists, which allows it to run again when
// the string table gives other texts.
void frmItems::ApplyMainWindowTexts() {
  setWindowTitle(LoadResString(1));
  for (const MenuEntry& e : kMenus) {
    // Number 0 marks a caption without a string-table text; the design text from buildMenus then
    // stays.
    if (e.text == 0) continue;
    if (e.kind == MenuEntry::Menu) (this->*e.menu)->setTitle(LoadResString(e.text));
    else if (e.kind == MenuEntry::Item) (this->*e.item)->setText(LoadResString(e.text));
  }
  for (const ToolbarEntry& e : kToolbar1)
    if (e.kind == ToolbarEntry::Button && e.tip) Toolbar1Button(QString::fromLatin1(e.key))->setToolTip(LoadResString(e.tip));
  for (const ToolbarEntry& e : kToolbar3)
    if (e.kind == ToolbarEntry::Button && e.tip) Toolbar3Button(QString::fromLatin1(e.key))->setToolTip(LoadResString(e.tip));
  for (const auto& t : kControlTexts) {
    if (QObject* control = findChild<QObject*>(QString::fromLatin1(t.control)))
      setControlText(control, LoadResString(t.text));
    // This list mixes fixed entries with string-table ones: a blank first, three texts from the
    // table, then the fixed word Included.
    if (qstrcmp(t.control, "chkFeaturedGallery") == 0)
      editor->ChangeListEntries(editor->cboInsOpt, refilled({QStringLiteral(" "), LoadResString(1408),
                                                             LoadResString(1409), LoadResString(1410),
                                                             QStringLiteral("Included")}));
    // Once this last row of the table has its text, the two remaining fixed lists are filled, the
    // first with four entries and the status list with two.
    if (qstrcmp(t.control, "txtLabels_9") == 0) {
      editor->ChangeListEntries(editor->cboIpixOptions, refilled({LoadResString(1433), LoadResString(1434),
                                                                  LoadResString(1435), LoadResString(1436)}));
      editor->ChangeListEntries(editor->cboStatus, refilled({LoadResString(1441), LoadResString(1442)}));
    }
  }
  editor->txtLabels[3]->setText(LoadResString(1455));
  editor->txtLabels[4]->setText(LoadResString(1456));
  // Comes after the menu texts are set, because a later setText or setTitle would replace a
  // caption this call has worked on.
  AddAccessKeys(menuBar());
}

}  // namespace lwb
