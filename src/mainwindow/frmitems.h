#pragma once
// The main window: the listings of a view (open, closed or all) in the listings grid in
// the chosen sort order, the current listing in the editor, navigation, the menus, the
// two toolbars and the status bar.  Its start-up (Form_Load) refuses a second running
// copy, restores the placement, options, grid layout, view and sort; closing it saves
// the current listing, reminds of the backup and ends the program.
//
// The start procedure makes it, runs Form_Load and shows it:
//   frmItems& items = Form<frmItems>();  items.Form_Load();  items.show();
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <exception>
#include <functional>
#include <optional>

#include "platform/desktopsession.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace lwb {

class ListingEditor;
class ListingsGrid;
class MainStatusBar;
class PictureSlots;

class frmItems : public QMainWindow {
  Q_OBJECT
 public:
  explicit frmItems(QWidget* parent = nullptr);
  ~frmItems() override;

  // True: the next close does not remind of the backup (set by other windows).
  bool mblnSkipBackupCheck = false;
  // Set by the Fleetlot import window: True from its every Import run, False from its
  // Cancel; the File menu's Fleetlot command re-sorts the listings when it is True.
  bool blnImportFromQL = false;

  // The auto-repeat of the Prev and Next toolbar buttons while they are held down.
  bool NavRepeatActive = false;
  qint16 NavRepeatCount = 0;

  // A command whose window is not built yet: recorded, and the status bar says so (by
  // the command's caption, when it has one).
  void NotBuiltYet(const QString& procedure, const QString& caption);

  // Start-up, activation, options.
  void Form_Load();
  void Form_Activate();
  void LoadGlobalSettings();
  // Runs the set-up wizard and waits for it, then reads the settings it wrote.  False
  // (after a message) when the wizard is not there or did not run to its end.
  bool RunConfigurationWizard();
  // Reads the store categories into the editor's list.
  void RequeryStoreCategories();

  // The listing shown in the editor (the editor's members, reached through the window).
  void ReadRecord();
  void SaveRecord();
  // Saves the listing shown before a command leaves it: false, after the failure's
  // message and with what the seller typed still in the editor, when it cannot be saved.
  bool SaveBeforeLeaving();
  // The session manager's request to save: the listing shown is saved.  At a checkpoint
  // the session goes on: a listing that cannot be saved is said to be so where the session
  // lets the program ask, and stays in the editor as the seller typed it.  Before the
  // session's end such a listing is asked about where the session lets the program ask:
  // back to the listing cancels the session's end.  Otherwise its changes are left unsaved
  // for the close that the session's end brings, which names the unsaved listing in the
  // activity log when the seller was not asked.  Any other close (after a cancelled
  // logout: the close box, the window manager's close, the program's own) asks and
  // reminds as any close does, and so does every close once the seller goes on with a key
  // or a click.
  SessionSaveAnswer SessionSave(const SessionSaveRequest& request);
  // The desktop session's end or a stop signal (signal: its number), at any moment: the
  // window closes without a question or a reminder, the listing saved where it can be
  // (else named in the activity log), every other window with it, and the database.  The
  // caller then ends the process (DesktopSessionHandlers).  Work under way below, in an
  // event loop of its own, is never finished: what it holds in a transaction is undone
  // first, and the activity log says so.  A close under way, waiting for the seller,
  // closes without waiting.
  void EndWithTheSession(SessionEnd how, int signal = 0);
  // Before the program ends otherwise than by this window's close (an archive, a program
  // update): what can be saved of the listing shown saved (SaveBeforeClosing), and every
  // other window of the program but those kept closed.  False when a window refuses to
  // close; the program then goes on.
  bool ReadyToEnd(const QList<const QWidget*>& keep);
  void UpdateNavButtons();
  void CheckImage(const QString& imageName, int imageIndex);
  void UpdateAdditionalAttributes();
  void ClearAdditionalAttFields();
  void cmdMore_Click(int index);

  // Captions the editor's six picture slots by the picture hosting (the marketplace's
  // picture service, whose first picture is free, or the seller's own) and shows the
  // service's price note with it.
  void ShowPictureSlotLabels(bool pictureService);

  // Layouts of the grid.
  void FillInGridLayoutNames();
  void RemoveGridColumnsBySite();

  // Form-level state.
  bool mblnLoading = false;
  int shownPage_ = 0;   // the page of SSTab1 in front before the current change
  QString mstrNoImagePath;
  QString mstrClickImagePath;
  qint16 lastHeadClicked = 0;   // the column whose header was clicked last; 99: none

  // Controls.
  ListingEditor* editor;
  PictureSlots* pictureSlots;   // Browse, drops, Process and the preview of the editor's pictures
  MainStatusBar* sbStatus;
  QTabWidget* SSTab1;   // 0 "Multiview", 1 "Details", 2 "Images-Ipix ", 3 "Images",
                        // 4 "Shipping Costs", 5 "Charities"
  QLineEdit* txtCurItem;
  QLineEdit* txtTotItem;
  QToolBar* Toolbar1;
  QToolBar* Toolbar3;
  QComboBox* comboGridLayout;
  QLabel* Label2;
  QComboBox* cmbSortOrder;
  QToolButton* ctPushAscDes;   // checked: ascending
  QPushButton* cmdSort;
  QLabel* lblGridCaption;
  ListingsGrid* SSDBGridMV;
  QTimer* tmrButtonRepeat;

  // A toolbar button by its Key; null when the toolbar has none.
  QAction* Toolbar1Button(const QString& key) const;
  QAction* Toolbar3Button(const QString& key) const;
  // The button of a Toolbar1 Key as a widget (its pressed state).
  QToolButton* Toolbar1Widget(const QString& key) const;
  // The menu item whose command a Toolbar1 Key runs; null for a Key that runs none (keys
  // compare with regard to case).
  QAction* Toolbar1Command(const QString& key) const;
  // Enables a command: the Toolbar1 button with the Key and its menu item.
  void SetCommandEnabled(const QString& key, bool enabled);

  // Sets up the printer for the grid's print (the print dialog); false: cancelled.
  // Tests replace it.
  std::function<bool(QPrinter& printer)> PrinterSetup;

  // Menus.
  QMenu* mnuFile;
  QMenu* mnuFileImport;
  QMenu* mnuEdit;
  QMenu* mnuView;
  QMenu* mnuActions;
  QMenu* mnuTools;
  QMenu* mnuLinkList;
  QMenu* mnuHelp;
  QAction* mnuAdd;
  QAction* mnuDelete;
  QAction* mnuDupAuc;
  QAction* mnuFileBWImport;
  QAction* mnuFileImportKivo;
  QAction* mnuFileImportQL;
  QAction* mnuFileConfWizard;
  QAction* mnuOptions;
  QAction* mnuFileMaint;
  QAction* mnuExit;
  QAction* mnuCut;
  QAction* mnuCopy;
  QAction* mnuPaste;
  QAction* mnuFind;
  QAction* mnuFindAgain;
  QAction* mnuCleanup;
  QAction* mnuOpen;
  QAction* mnuClosed;
  QAction* mnuAll;
  QAction* mnuFirst;
  QAction* mnuPrevious;
  QAction* mnuNext;
  QAction* mnuLast;
  QAction* mnuKivoList;
  QAction* mnuAllOpenRep;
  QAction* mnuViewPending;
  QAction* mnuActionsViewCounters;
  QAction* mnuToolsAdStudio;
  QAction* mnuEnding;
  QAction* mnuUpload;
  QAction* mnuListingLocally;
  QAction* mnuListingRemotely;
  QAction* mnuStart;
  QAction* mnuActionsRefreshCurrent;
  QAction* mnuActionsRefreshAll;
  QAction* mnuActionsRelist;
  QAction* mnuActionsAfterbid;
  QAction* mnuActionsEndListings;
  QAction* mnuActionsResendCheckout;
  QAction* mnuRefreshFeedbacks;
  QAction* mnuActionsCheckSpelling;
  QAction* mnuBidpulse;
  QAction* mnuToolsCalculator;
  QAction* mnu_Calendar;
  QAction* mnuToolsSynchTime;
  QAction* mnuLinksSellerServices;
  QAction* mnuLinksFundra;
  QAction* mnuLinksKivoStores;
  QAction* mnuLinksEditCustom;
  std::array<QAction*, 10> mnuLinks{};
  QAction* mnuHelpDoc;
  QAction* mnuGMHome;
  QAction* mnuLicense;
  QAction* mnuHelpReleaseNotes;
  QAction* mnuLinksSupport;
  QAction* mnuLinksDiscussionBoard;
  QAction* mnuLinksDownloads;
  QAction* mnuLinksHomePage;
  QAction* mnuAbout;

 public slots:
  // Reads the view's listings again in the chosen order, back on the listing shown (the
  // first when it has left the view), the count and position boxes following the rows.
  void cmdSort_Click();
  void cmbSortOrder_Click();
  void ctPushAscDes_Click();
  // The layout chosen in the chooser loaded (Details for one that cannot be), and kept as
  // the seller's.
  void comboGridLayout_Click();
  void mnuOpen_Click();
  void mnuClosed_Click();
  void mnuAll_Click();
  void mnuFirst_Click();
  void mnuPrevious_Click();
  void mnuNext_Click();
  void mnuLast_Click();
  void mnuAdd_Click();
  // Deletes the listings selected in the grid (on an editor page the listing shown) after
  // a question; never every listing of the view.  Only rows really deleted are counted;
  // one message at the end names the listings that could not be deleted.
  void mnuDelete_Click();
  // Find: shows the find window and runs its request on both recordsets, switching once
  // to all listings when the view holds no match.  Find Again repeats the text search on
  // the editor's recordset from the listing shown.
  void mnuFind_Click();
  void mnuFindAgain_Click();
  void mnuOptions_Click();
  void mnuLinksEditCustom_Click();
  // Copies the listings selected in the grid (or, with none selected, the listing in the
  // editor) into new listings; the editor then shows the last copy.
  void mnuDupAuc_Click();
  void mnuActionsCheckSpelling_Click();
  void mnuExit_Click();
  void mnuToolsAdStudio_Click();
  void mnuListingLocally_Click();
  void mnuListingRemotely_Click();
  void mnuFileMaint_Click();
  // Imports (the marketplace, a Batchwell collection, a Fleetlot CSV file).
  void mnuFileImportKivo_Click();
  void mnuFileBWImport_Click();
  void mnuFileImportQL_Click();
  // Runs the set-up wizard (lwwizard beside the program) and reads the settings again.
  void mnuFileConfWizard_Click();
  // Cut, copy and paste in the text box that has the focus.
  void mnuCut_Click();
  void mnuCopy_Click();
  void mnuPaste_Click();
  void mnuCleanup_Click();
  void mnuEnding_Click();
  void mnuBidpulse_Click();
  void mnuToolsCalculator_Click();
  void mnuHelpDoc_Click();
  void mnuHelpReleaseNotes_Click();
  // Web pages: opened in the default browser, http(s) addresses only.
  void mnuLinksSellerServices_Click();
  void mnuLinksFundra_Click();
  void mnuLinksKivoStores_Click();
  void mnuLinks_Click(int index);
  void mnuActionsViewCounters_Click();
  void mnuViewPending_Click();
  void cmdCharities_Click();
  void mnuGMHome_Click();
  void mnuLinksSupport_Click();
  void mnuLinksDiscussionBoard_Click();
  void mnuLinksHomePage_Click();
  void mnuLinksDownloads_Click();
  void mnuKivoList_Click();
  void mnuAllOpenRep_Click();
  void mnu_Calendar_Click();
  void mnuToolsSynchTime_Click();
  void mnuLicense_Click();
  void mnuAbout_Click();
  // The follow-up commands: refresh of the selected or all listings, of the feedback,
  // the resend of checkout details, ending listings early and the Afterbid offer.
  void mnuActionsRefreshCurrent_Click();
  void mnuActionsRefreshAll_Click();
  void mnuRefreshFeedbacks_Click();
  void mnuActionsResendCheckout_Click();
  void mnuActionsEndListings_Click();
  void mnuActionsAfterbid_Click();
  // Submitting and relisting the chosen listings; the web picture command.
  void mnuStart_Click();
  void mnuActionsRelist_Click();
  void mnuUpload_Click();
  void tmrButtonRepeat_Timer();
  void Toolbar1_ButtonClick(QAction* button);
  void Toolbar3_ButtonClick(QAction* button);
  void SSTab1_Click();
  void SSDBGridMV_SelectionChange();
  void SSDBGridMV_HeadClick(int colIndex);
  void SSDBGridMV_RightClick(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void buildToolbars();
  void buildTabs();
  void FillGiftIconOccasions();
  void SetToolbarImages();
  void ApplyMainWindowTexts();
  void FillSortOrderList();
  void ApplyGridColumnCaptions();
  // Loads the chooser's layout into the grid; Details, with a message, for a layout that
  // cannot be loaded.
  void showGridLayout();
  // False when the seller goes back to a listing that cannot be saved, or another window
  // refuses to close (but for the session's end): the window then stays, and the database
  // with it.
  bool Form_Unload();
  // Saves what can be saved of the listing shown before the program ends, and tells the
  // seller what could not be saved (at the session's end, the activity log).
  void SaveBeforeClosing();
  // At the session's request to save: whether to close without the listing's changes that
  // cannot be saved (true) or go back to it (false).
  bool CloseWithoutSaving(const std::exception& failure);
  // Asks every other window of the program but those kept to close (without questions
  // when the session ends); false when one refuses.
  bool CloseOtherWindows(QList<const QWidget*> keep);
  // The listing shown, as the seller knows it: its number and title.
  QString ShownListingName() const;
  // Hands the import windows what they use of this window (ImportHost), and takes it
  // back when the window goes.
  void ConnectImportWindows();
  void DisconnectImportWindows();
  // Runs a menu item's command (its own procedure, or the stand-in of a command that
  // another part of the program provides).
  void RunCommand(QAction* item);
  // Opens a web address from settings or data in the default browser: http and https
  // only; another scheme opens nothing and says so.
  void OpenWebPage(const QString& address);
  // Prints the grid's rows; the printer comes from PrinterSetup.
  void PrintGrid();
  // The grid toolbar's buttons that show, as a menu at that place: each button's tip as
  // its caption, enabled as the button is, and run as its click.
  void ShowGridCommands(const QPoint& at);
  // The grid toolbar's commands.
  void SelectAllRows();
  void HideColumns();
  void ShowAllColumns();
  void ExportGrid();
  void ShowTotals();
  void ViewLog();
  void ClearLog();
  void SaveLayout();
  void DeleteLayout();
  // A request of the listing editor for another window or command.
  void EditorRequest(const QString& call);
  // Declares the windows of the editor's requests and of the after-sale commands that
  // are not built yet.
  static void DeclareWindowStandIns();
  // Shows the chooser's layout of that name, as stored or as a fallback: nothing is
  // written (the seller's choice, comboGridLayout_Click, is).
  void SetGridLayoutText(const QString& name);
  // The sort row of that caption as the seller's choice (its click runs, and keeps it).
  void SetSortOrderText(const QString& caption);
  // The sort row of that caption shown, written nowhere; nothing for a caption not listed.
  void ShowSortOrderText(const QString& caption);
  // A view command; open and closed views stop at their first failure.
  void ShowView(int view);
  void Navigate(int move);
  void ShowViewWhenEmpty();
  void PlaceWindow();
  // How much wider the window must be so that no page of the editor scrolls sideways.
  int WidthMissingForPages() const;
  // The scheduler over the listings selected in the grid.
  void ShowScheduler();
  // The tab of SSTab1 that holds an editor page; -1 when none does.
  int tabOfPage(QWidget* page) const;

  QHash<QString, QAction*> toolbar1_;
  QHash<QString, QAction*> toolbar3_;
  QHash<QAction*, std::function<void()>> commands_;
  bool addingListing_ = false;     // a new listing is being added (its view runs once)
  bool activated_ = false;         // the first showing has run the activation
  bool unloaded_ = false;          // the close has run
  // The listing (ID) whose changes the seller let go at the session manager's last request
  // to save before the session's end: the close that the session's end brings does not
  // name it in the activity log.  A cancelled end, the seller's next key or click, and any
  // other close drop it: the session did not end.
  QString unsavedAtSessionEnd_;
  std::optional<SessionEnd> endingSession_;   // the window closes for the session's end
  int stopSignal_ = 0;                        // the stop signal that brought it
  QPointer<QWidget> lastActive_;   // the program's window that was active last
  bool fromOtherWindow_ = false;   // another window of the program was the last one active
  bool outerWidth_ = false;         // the width set is the outer frame's, until the window shows
  bool outerHeight_ = false;        // the same for the height
  bool fitPagesWidth_ = false;     // the first size: wide enough for the editor's pages
};

}  // namespace lwb
