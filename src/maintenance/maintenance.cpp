/*
 * Runs the maintenance window, whose four tabs cover backups, program upgrades, listing refreshes
 * and category refreshes, with a registry group shown beside the first. The constructor builds the
 * pages, restores the stored place and values, and notes what the boxes show; Apply then writes
 * only boxes that differ from that note. The other buttons act at once, through the archive
 * window, the update checks, the category services or the Motors parts data. Windows that use the
 * database register a closer here, and these run before an archive or a restore opens.
 */
#include "maintenance/maintenance.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cmath>
#include <map>

#include "core/buttonrow.h"
#include "core/fitwindow.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/settingsreread.h"
#include "core/state.h"
#include "core/statusmessage.h"
#include "core/strings.h"
#include "database/archive.h"
#include "database/category_services.h"
#include "maintenance/neighbours.h"
#include "maintenance/settingsbackup.h"
#include "maintenance/updates.h"
#include "marketplace/lookback.h"
#include "marketplace/notsaved.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "specifics/account.h"
#include "specifics/partsdata.h"
#include "updater/cabinet/cabfile.h"

namespace lwb {

namespace {

const QString kMaint = QStringLiteral("Maint");
const QString kScreen = QStringLiteral("Screen");
const QString kRegFilter = QStringLiteral("(*.reg)");

// Held inside the function so the map exists from the first call on, even if a window registers
// while other static objects are still being set up.
std::map<QString, std::function<void()>>& databaseWindowClosers() {
  static std::map<QString, std::function<void()>> closers;
  return closers;
}

QString title() { return LoadResString(879); }

// Reads under the settings name of the running edition. Values kept under title() instead go
// through GetSetting directly, and their reads and writes must use the same name.
QString setting(const QString& section, const QString& key, const QString& def) {
  return GetSetting(State().SettingsAppName, section, key, def);
}

void saveSetting(const QString& section, const QString& key, const QString& value) {
  SaveSetting(State().SettingsAppName, section, key, value);
}

// The constructor reads these texts back as numbers, where anything but 0 means checked.
QString checkValue(const QCheckBox* box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

QLabel* wrapped(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

// Moves every file of from (with its sub-folders) into to, replacing files of the same
// name.
bool moveFilesInto(const QString& from, const QString& to) {
  // Only files are listed, hidden ones included, so a sub-folder without files is not created in
  // the target.
  QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString source = files.next();
    const QString target = to + u'/' + QDir(from).relativeFilePath(source);
    // The target's sub-folder must exist before the file can be put there. The first failure ends
    // the move, and files moved before it stay in the target folder.
    if (!MakeFolder(QFileInfo(target).path())) return false;
    if (!ReplaceFile(source, target)) return false;
  }
  return true;
}

}  // namespace

// A window registers under its own name; a second call with the same name replaces the first
// closer, and an empty closer takes the entry out.
void SetDatabaseWindowCloser(const QString& window, std::function<void()> closer) {
  if (closer) databaseWindowClosers()[window] = std::move(closer);
  else databaseWindowClosers().erase(window);
}

void CloseDatabaseWindows() {
  // The closers run in the order of the window names, as the map sorts them. The loop walks the
  // map itself, so a closer must not erase its own entry while it runs.
  for (const auto& [window, closer] : databaseWindowClosers()) closer();
}

// Unpacks the cabinet into a temporary folder first and moves the files into the data folder only
// once the whole extraction has succeeded, so a broken cabinet leaves the present data as it was.
// Returns false when the extraction reports failure, and throws CabError when the temporary folder
// cannot be made or a file cannot be moved.
bool ExtractPartsFinderData() {
  const QString folder = PartsDataFolder();
  CabFile cab;
  cab.CabName = folder + u'/' +
                GetSetting(title(), kMaint, QStringLiteral("MPFDataFileName"), QStringLiteral("MPFData_000.cab"));
  MakeFolder(folder);
  // The folder lies inside the data folder, so that must be made first. The X's become a unique
  // ending, and the destructor removes the folder with whatever is left in it, on a failure too.
  QTemporaryDir staging(folder + QStringLiteral("/.extract-XXXXXX"));
  if (!staging.isValid()) throw CabError(82, QStringLiteral("CabFile"), Win32ErrorText(82));
  if (!cab.Extract(QString(), staging.path(), QString())) return false;
  if (!moveFilesInto(staging.path(), folder)) throw CabError(82, QStringLiteral("CabFile"), Win32ErrorText(82));
  return true;
}

// Many controls take a page or the registry group as their parent inside this list. C++
// initialises members in the order of their declaration, so framTabFrame and fraRegistry must be
// declared before the controls that stand on them.
frmMaint::frmMaint(QWidget* parent)
    : QDialog(parent),
      TabStrip1(new QTabBar(this)),
      framTabFrame{new QGroupBox(this), new QGroupBox(this), new QGroupBox(this), new QGroupBox(this),
                   new QGroupBox(this)},
      fraRegistry(new QGroupBox(QStringLiteral("Registry"), this)),
      lblMessage1(wrapped(QString(), framTabFrame[1])),
      lblReminder(wrapped(QString(), framTabFrame[1])),
      txtBackupDays(new QLineEdit(framTabFrame[1])),
      cmdBackup(new QPushButton(framTabFrame[1])),
      lblMessage2(wrapped(QString(), framTabFrame[1])),
      cmdRestore(new QPushButton(framTabFrame[1])),
      Label2(wrapped(QStringLiteral("If you need to uninstall and re-install Lotwise Basic, you can save your registry, "
                                    "which contains your user information, and restore it after you have re-installed "
                                    "the program."),
                     fraRegistry)),
      cmdRegBack(new QPushButton(QStringLiteral("Backup Now"), fraRegistry)),
      cmdRegRestore(new QPushButton(QStringLiteral("Restore Now"), fraRegistry)),
      lblUpdates1(wrapped(QString(), framTabFrame[2])),
      lblUpdates2(wrapped(QString(), framTabFrame[2])),
      cmdUpgradeTest(new QPushButton(framTabFrame[2])),
      chkUpgradeAlways(new QCheckBox(framTabFrame[2])),
      Label1(wrapped(QString(), framTabFrame[2])),
      cmdForceUpdate(new QPushButton(framTabFrame[2])),
      Label8(wrapped(QStringLiteral(
                         "When LW performs a \"Refresh All\", it retrieves all listings since the last time the "
                         "\"Refresh All\" occurred.  If you ever lose data and need to refresh records again, or if "
                         "for any reason listings did not get refreshed, you may be asked by support to click the "
                         "button below.  Clicking this button will force the next \"Refresh All\" to get all listings "
                         "for the past number of days specified."),
                     framTabFrame[3])),
      cmdResetDate(new QPushButton(QStringLiteral("Reset the Refresh"), framTabFrame[3])),
      lblYesPast(new QLabel(QStringLiteral("...to include the last..."), framTabFrame[3])),
      txtPastDays(new QLineEdit(framTabFrame[3])),
      lblDays(new QLabel(QStringLiteral("days.  (0 - 29 days)"), framTabFrame[3])),
      cmdResetFeedback(new QPushButton(QStringLiteral("Reset the Feedback"), framTabFrame[3])),
      Label9(wrapped(QStringLiteral(
                         "Each day when you run LW, it checks to see if new categories are available and will allow "
                         "you to download them if desired.  If you ever notice your categories are not up to date or "
                         "are empty, you can force an update of the catgories by clicking the button below."),
                     framTabFrame[4])),
      cmdCategoryFiles(new QPushButton(QStringLiteral("Get Latest Categories"), framTabFrame[4])),
      Label10(wrapped(QStringLiteral(
                          "In addition to retrieving the category information each day, LW also retrieves the \"Item "
                          "Specifics\" fields for each category.  Item Specifics allow you to specify additional "
                          "information about your item to help buyers search more effectively.  A category may or may "
                          "not have Item Specifics associated with it.  If Item Specifics are available, the \"More\" "
                          "button next to the category \"List\" button will become enabled.  If you find that you have "
                          "a category that does not have the correct Item Specifics, AND you have already tried "
                          "refreshing the categories above, you can click the button below to refresh the Item "
                          "Specifics."),
                      framTabFrame[4])),
      cmdItemSpecifics(new QPushButton(QStringLiteral("Refresh the Item Specifics"), framTabFrame[4])),
      chkPartsFinder(new QCheckBox(
          QStringLiteral("Refresh the YMME Item Specifics for listing in Kivo Motors Parts Categories"), framTabFrame[4])),
      cmdApply(new QPushButton(QStringLiteral("&Apply"), this)),
      cmdOK(new QPushButton(this)),
      cmdCancel(new QPushButton(this)) {
  setObjectName(QStringLiteral("frmMaint"));

  const struct {
    const char* caption;
    const char* key;
    const char* tip;
  } tabs[] = {{"Backup", "Database", "Maintain backups"},
              {"Program Upgrades", "Program Upgrades", "Get the latest program upgrade."},
              {"Listing Refreshes", "Refreshes", "Refresh listings for the last 30 days."},
              {"Category Refresh", "CategoryRefresh", "Refresh the Categories"}};
  // Tabs count from 0 but pages from 1: the tab at index 0 belongs to framTabFrame[1]. The order
  // of this table therefore has to follow the page numbers.
  for (const auto& tab : tabs) {
    const int index = TabStrip1->addTab(QLatin1String(tab.caption));
    TabStrip1->setTabData(index, QLatin1String(tab.key));
    TabStrip1->setTabToolTip(index, QLatin1String(tab.tip));
  }
  framTabFrame[3]->setTitle(QStringLiteral("Listing Refreshes"));
  framTabFrame[4]->setTitle(QStringLiteral("Category Refresh"));

  auto* backup = new QVBoxLayout(framTabFrame[1]);
  backup->addWidget(lblMessage1);
  backup->addWidget(lblReminder);
  backup->addWidget(txtBackupDays, 0, Qt::AlignLeft);
  backup->addWidget(cmdBackup, 0, Qt::AlignLeft);
  backup->addWidget(lblMessage2);
  backup->addWidget(cmdRestore, 0, Qt::AlignLeft);
  auto* registry = new QVBoxLayout(fraRegistry);
  registry->addWidget(Label2);
  registry->addLayout(ButtonRow({cmdRegBack, cmdRegRestore}));
  auto* updates = new QVBoxLayout(framTabFrame[2]);
  for (QWidget* w : std::initializer_list<QWidget*>{lblUpdates1, lblUpdates2, cmdUpgradeTest, chkUpgradeAlways,
                                                    Label1, cmdForceUpdate})
    updates->addWidget(w);
  auto* refreshes = new QVBoxLayout(framTabFrame[3]);
  refreshes->addWidget(Label8);
  auto* days = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{cmdResetDate, lblYesPast, txtPastDays, lblDays}) days->addWidget(w);
  refreshes->addLayout(days);
  refreshes->addWidget(cmdResetFeedback, 0, Qt::AlignLeft);
  auto* categories = new QVBoxLayout(framTabFrame[4]);
  for (QWidget* w : std::initializer_list<QWidget*>{Label9, cmdCategoryFiles, Label10, cmdItemSpecifics, chkPartsFinder})
    categories->addWidget(w);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TabStrip1);
  // Entry 0 of framTabFrame has no tab. It is left out of the layout and stays hidden, and exists
  // so that page numbers can be used as indexes directly.
  for (size_t i = 1; i < framTabFrame.size(); ++i) layout->addWidget(framTabFrame[i]);
  layout->addWidget(fraRegistry);
  layout->addLayout(ButtonRow({cmdApply, cmdOK, cmdCancel}));
  for (QGroupBox* frame : framTabFrame) frame->hide();
  txtBackupDays->setMaximumWidth(60);
  txtPastDays->setMaximumWidth(60);
  cmdOK->setDefault(true);

  // Connected after the tabs were added, because adding the first tab already sends
  // currentChanged, at a time when iCurrentPage has not been set. The + 1 turns the tab's index
  // into its page number.
  connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) { TabStrip1_Click(index + 1); });
  connect(cmdApply, &QPushButton::clicked, this, &frmMaint::cmdApply_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmMaint::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmMaint::cmdCancel_Click);
  connect(cmdBackup, &QPushButton::clicked, this, &frmMaint::cmdBackup_Click);
  connect(cmdRestore, &QPushButton::clicked, this, &frmMaint::cmdRestore_Click);
  connect(cmdRegBack, &QPushButton::clicked, this, &frmMaint::cmdRegBack_Click);
  connect(cmdRegRestore, &QPushButton::clicked, this, &frmMaint::cmdRegRestore_Click);
  connect(cmdUpgradeTest, &QPushButton::clicked, this, &frmMaint::cmdUpgradeTest_Click);
  connect(cmdForceUpdate, &QPushButton::clicked, this, &frmMaint::cmdForceUpdate_Click);
  connect(cmdResetFeedback, &QPushButton::clicked, this, &frmMaint::cmdResetFeedback_Click);
  connect(cmdResetDate, &QPushButton::clicked, this, &frmMaint::cmdResetDate_Click);
  connect(cmdCategoryFiles, &QPushButton::clicked, this, &frmMaint::cmdCategoryFiles_Click);
  connect(cmdItemSpecifics, &QPushButton::clicked, this, &frmMaint::cmdItemSpecifics_Click);
  // The day boxes take every key of a number: Apply reads the whole text or refuses it,
  // naming the box.
  for (const NumberBox& box : dayBoxes()) {
    // The filter lets the window see when a day box loses the focus, which is when an emptied box
    // gets its default back.
    box.box->installEventFilter(this);
    TakeNumberKeys(box);
  }

  // Form_Load
  ApplyMaintTexts();
  adjustSize();
  // The first size holds the tallest page with its texts whole.
  for (size_t page = 1; page < framTabFrame.size(); ++page) {
    // One page at a time is made visible, with the registry group on page 1 only, so each fit
    // measures the window as the seller will see it.
    for (size_t other = 1; other < framTabFrame.size(); ++other) framTabFrame[other]->setVisible(other == page);
    fraRegistry->setVisible(page == 1);
    FitHeightToContents(*this);
  }
  for (QGroupBox* frame : framTabFrame) frame->hide();
  // The size reached above serves as the fallback for a width or height that is not stored, and
  // the present left edge for a missing left; a missing top falls back to 0. FitStoredPlace runs
  // after both the size and the position have been set.
  const QRect at = geometry();
  resize(int(SettingToNumber(setting(kScreen, QStringLiteral("MaintWidth"), {}), at.width())),
         int(SettingToNumber(setting(kScreen, QStringLiteral("MaintHeight"), {}), at.height())));
  move(int(SettingToNumber(setting(kScreen, QStringLiteral("MaintLeft"), {}), at.x())),
       int(SettingToNumber(setting(kScreen, QStringLiteral("MaintTop"), {}), 0)));
  FitStoredPlace(*this);
  txtBackupDays->setText(setting(kMaint, QStringLiteral("BackupDays"), QStringLiteral("7")));
  // A stored text that is no number gives no value, and the box then keeps the unchecked state a
  // new check box has.
  if (const auto always = ReadStoredNumber(setting(kMaint, QStringLiteral("UpgradeAlways"), QStringLiteral("1"))).value)
    chkUpgradeAlways->setChecked(*always != 0);
  txtPastDays->setText(setting(QStringLiteral("Options"), QStringLiteral("PastDays"), QStringLiteral("2")));
  // This switch is stored under title(), not under the edition's settings name, and the places
  // that save it do the same.
  if (const auto parts = ReadStoredNumber(GetSetting(title(), kMaint, QStringLiteral("GetMotorsPartsFinder"), QStringLiteral("0"))).value)
    chkPartsFinder->setChecked(*parts != 0);
  // Must follow the filling of all four boxes: the note is what Apply compares with, so noting
  // earlier would make loaded values look like the seller's changes.
  noteSettingBoxes();
  // The tab bar already stands on its first tab, so no click arrives to show page 1; it is shown
  // by hand and recorded as current.
  iCurrentPage = 1;
  framTabFrame[1]->show();
  fraRegistry->show();
  FitHeightToContents(*this);
}

// Sets the texts that come from the string resources. The second tab and its page share string
// 134, while the last two tabs keep the captions given by the constructor.
void frmMaint::ApplyMaintTexts() {
  setWindowIcon(ProgramIcon());
  setWindowTitle(LoadResString(132));
  TabStrip1->setTabText(0, QStringLiteral("Backup"));
  TabStrip1->setTabText(1, LoadResString(134));
  framTabFrame[1]->setTitle(LoadResString(133));
  framTabFrame[2]->setTitle(LoadResString(134));
  lblMessage1->setText(LoadResString(135));
  lblReminder->setText(LoadResString(136));
  cmdBackup->setText(LoadResString(137));
  lblMessage2->setText(LoadResString(138));
  cmdRestore->setText(LoadResString(139));
  lblUpdates1->setText(LoadResString(140));
  lblUpdates2->setText(LoadResString(141));
  cmdUpgradeTest->setText(LoadResString(142));
  // The switch is the running edition's own: it names that edition.
  chkUpgradeAlways->setText(LoadResString(143).replace(title(), State().SettingsAppName));
  Label1->setText(LoadResString(1243));
  cmdForceUpdate->setText(LoadResString(1244));
  cmdOK->setText(LoadResString(2));
  cmdCancel->setText(LoadResString(3));
}

void frmMaint::TabStrip1_Click(int index) {
  fraRegistry->setVisible(index == 1);
  // Without this return, a click for the page already shown would show its frame and then hide it
  // again, leaving the window with no page.
  if (index == iCurrentPage) return;
  framTabFrame[size_t(index)]->show();
  framTabFrame[size_t(iCurrentPage)]->hide();
  iCurrentPage = index;
  FitHeightToContents(*this);
}

// The event is passed on after the default has been filled in, so the box still handles its own
// loss of focus.
bool frmMaint::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == txtBackupDays || watched == txtPastDays) && event->type() == QEvent::FocusOut) {
    if (watched == txtPastDays)
      txtPastDays_LostFocus();
    else
      txtBackupDays_LostFocus();
  }
  return QDialog::eventFilter(watched, event);
}

// Only an empty box is filled, with the same 7 the load uses when nothing is stored. Any other
// text stays as typed for Apply to accept or refuse.
void frmMaint::txtBackupDays_LostFocus() {
  if (txtBackupDays->text().trimmed().isEmpty()) txtBackupDays->setText(QStringLiteral("7"));
}

void frmMaint::txtPastDays_LostFocus() {
  if (txtPastDays->text().trimmed().isEmpty()) txtPastDays->setText(QStringLiteral("2"));
}

// One table serves both the key handling set up by the constructor and the check in daysRead, so a
// box and the name used for it in messages stay together.
QList<NumberBox> frmMaint::dayBoxes() const {
  return {{txtBackupDays, QStringLiteral("Backup reminder days"), ReadTypedWholeNumber, title()},
          {txtPastDays, QStringLiteral("Refresh days"), ReadTypedWholeNumber, title()}};
}

// Checks only the boxes passed in. When one cannot be read, its page is brought to the front and
// the box gets the focus; the false result tells the caller to stop before writing or refreshing.
bool frmMaint::daysRead(const QList<QLineEdit*>& boxes) {
  QList<NumberBox> table = dayBoxes();
  table.removeIf([&](const NumberBox& b) { return !boxes.contains(b.box); });
  QLineEdit* refused = RefuseUnreadBox(table, vbExclamation, this);
  if (!refused) return true;
  // These are tab indexes, so 0 is page 1 and 2 is page 3. The tab change shows the page through
  // TabStrip1_Click before the focus is set, so the box is visible by then.
  TabStrip1->setCurrentIndex(refused == txtBackupDays ? 0 : 2);
  refused->setFocus();
  return false;
}

// Returns true only when every changed setting was accepted and stored; the OK button closes the
// window on that answer alone.
bool frmMaint::cmdApply_Click() {
  // A day text the seller changed to no whole number is refused, naming its box, and
  // nothing is written; an empty one skips its own write.
  QList<QLineEdit*> typed;
  // A box the seller did not touch is not checked, so an unreadable value that was already stored
  // does not block saving the others.
  for (QLineEdit* box : {txtBackupDays, txtPastDays})
    if (shown_.changed(box)) typed << box;
  if (!daysRead(typed)) return false;
  // Must exist before the first write below, since its refusals are read after the last one to
  // learn whether any of them failed.
  const SettingsWriteCheck check;
  if (shown_.changed(chkPartsFinder))
    SaveSetting(title(), kMaint, QStringLiteral("GetMotorsPartsFinder"), checkValue(chkPartsFinder));
  if (const std::optional<double> backupDays = ReadTypedWholeNumber(txtBackupDays->text()).value;
      backupDays && shown_.changed(txtBackupDays))
    saveSetting(kMaint, QStringLiteral("BackupDays"), QString::number(qint64(*backupDays)));
  if (shown_.changed(chkUpgradeAlways)) saveSetting(kMaint, QStringLiteral("UpgradeAlways"), checkValue(chkUpgradeAlways));
  // More than 29 days, however many, is 29.
  if (const std::optional<double> pastDays = ReadTypedWholeNumber(txtPastDays->text()).value;
      pastDays && shown_.changed(txtPastDays)) {
    // A typed 45 shows as 29 and is stored as 29. The limit is applied while the number is still a
    // double, because converting something like 5000000000 to int first would overflow.
    if (*pastDays > 29) txtPastDays->setText(QStringLiteral("29"));
    saveSetting(QStringLiteral("Options"), QStringLiteral("PastDays"), QString::number(int(std::min(*pastDays, 29.0))));
  }
  // Settings that could not be stored keep the window open, with what was typed.
  if (!check.refusals().isEmpty()) {
    ReportNotSaved(QStringLiteral("The maintenance settings could not all be saved.  They stay in the window as you "
                                  "typed them."),
                   check.refusals().join(QStringLiteral("\r\n")), this);
    return false;
  }
  // What is stored now is what the boxes show: a box the seller changes back after this
  // Apply is written again.
  noteSettingBoxes();
  return true;
}

// The list must name every box that Apply saves, because a change is found only by comparing with
// this note.
void frmMaint::noteSettingBoxes() {
  for (const QWidget* box : std::initializer_list<const QWidget*>{txtBackupDays, chkUpgradeAlways, txtPastDays, chkPartsFinder})
    shown_.note(box);
}

void frmMaint::cmdOK_Click() {
  if (cmdApply_Click()) done(Accepted);
}

// Drops the typed settings but still goes through done, so the window's place is saved on Cancel
// as well.
void frmMaint::cmdCancel_Click() { done(Rejected); }

// OK and Cancel both end here. A minimized window keeps the place stored earlier, since its
// present position would not be a useful one to open at. Unload comes last, after QDialog::done
// has hidden the window and set the result.
void frmMaint::done(int result) {
  if (!isMinimized()) {
    // The place of the frame and the size inside it, as the load restores them (move,
    // resize): the window opens again where it was.
    saveSetting(kScreen, QStringLiteral("MaintLeft"), QString::number(pos().x()));
    saveSetting(kScreen, QStringLiteral("MaintTop"), QString::number(pos().y()));
    saveSetting(kScreen, QStringLiteral("MaintWidth"), QString::number(width()));
    saveSetting(kScreen, QStringLiteral("MaintHeight"), QString::number(height()));
  }
  QDialog::done(result);
  Unload<frmMaint>();
}

void frmMaint::cmdBackup_Click() { openArchiveWindow(144, QStringLiteral("Archive")); }

void frmMaint::cmdRestore_Click() { openArchiveWindow(147, QStringLiteral("Restore")); }

// The question is the number of a string resource, and the mode is the text handed to the archive
// window, "Archive" or "Restore". Backup and restore otherwise take the same path.
void frmMaint::openArchiveWindow(int question, const QString& mode) {
  State().MessageResult = MsgBox(LoadResString(question) + QStringLiteral("\n\n") + LoadResString(8),
                                 vbOKCancel + vbExclamation, LoadResString(145), this);
  if (State().MessageResult == vbCancel) return;
  // The program ends after the archive or the restore: the seller's work is stored first
  // (and so is in the archive), and a window that the seller keeps open stops it.
  if (!MaintNeighbours().readyToEnd({this})) return;
  // Comes after the seller's consent and the readyToEnd check, so turning back at either point
  // leaves the database windows open. It comes before the archive window, which is to work without
  // them.
  CloseDatabaseWindows();
  frmCompactDatabase& archive = Form<frmCompactDatabase>();
  // The mode has to be set before exec, which does not return until the window is closed.
  archive.txtArchType->setText(mode);
  archive.exec();
}

// The default passed to setting covers a folder that was never stored; the second test covers one
// stored as an empty text. Both lead to the program folder.
QString frmMaint::registryFolder() const {
  const QString folder = setting(QStringLiteral("States"), QStringLiteral("RegBackupFolder"), State().ProgramFolder);
  return folder.isEmpty() ? State().ProgramFolder : folder;
}

void frmMaint::cmdRegBack_Click() {
  const QString path = DialogService::instance().saveFileName(QString(), registryFolder(), kRegFilter, this);
  if (path.isEmpty()) return;
  QString error;
  if (ExportSettings(path, BackedUpSettingsTrees(), &error))
    MsgBox(QStringLiteral("Registry was successfully backed up."), vbOKOnly, QStringLiteral("Backup Successful"), this);
  else
    MsgBox(QStringLiteral("The registry backup %1 could not be written: %2").arg(path, error), vbExclamation,
           QStringLiteral("Backup Failed"), this);
  // Reached after a failed export too, so the next dialog opens in the folder the seller last
  // chose whatever the outcome. A cancelled dialog has returned before this and changes nothing.
  saveSetting(QStringLiteral("States"), QStringLiteral("RegBackupFolder"), QFileInfo(path).absolutePath());
}

void frmMaint::cmdRegRestore_Click() {
  const QString path = DialogService::instance().openFileName(QString(), registryFolder(), kRegFilter, this);
  if (path.isEmpty()) return;
  // Remembered before the file is looked at, so a missing or refused backup still makes its folder
  // the starting point next time.
  saveSetting(QStringLiteral("States"), QStringLiteral("RegBackupFolder"), QFileInfo(path).absolutePath());
  if (!QFileInfo::exists(path)) {
    MsgBox(QStringLiteral("The registry backup %1 does not exist.").arg(path), vbOKOnly, QString(), this);
    return;
  }
  QString error, kept;
  const QString keptSaid = QStringLiteral("\n\nThe settings as they were before are kept in %1: restore that file to "
                                          "have them back.");
  // On success the message names the file that keeps the former settings. On failure kept may be
  // empty, and the sentence about restoring it is then left out.
  if (ImportSettings(path, BackedUpSettingsTrees(), &error, &kept)) {
    // The restored settings are used from now on (the site and currency among them).
    ReadSettingsAgain(SettingsWriter::ThisProgram);
    MsgBox(QStringLiteral("Registry was successfully imported.") + keptSaid.arg(kept), vbOKOnly,
           QStringLiteral("Import Successful"), this);
  } else {
    MsgBox(QStringLiteral("The registry backup %1 was not imported: %2").arg(path, error) +
               (kept.isEmpty() ? QString() : keptSaid.arg(kept)),
           vbExclamation, QStringLiteral("Import Failed"), this);
  }
}

// Shared by the upgrade test and the forced update. Both open the checks with txtForce at "False";
// what sets the forced one apart is the version stored beforehand.
void frmMaint::openStartupChecks() {
  frmUpdates& updates = Form<frmUpdates>();
  updates.txtForce->setText(QStringLiteral("False"));
  updates.exec();
}

void frmMaint::cmdUpgradeTest_Click() { openStartupChecks(); }

void frmMaint::cmdForceUpdate_Click() {
  // The checks force the update by the version stored: one not stored forces nothing.
  const SettingsWriteCheck check;
  // Overwrites the version stored for the running edition. Nothing here puts the former value
  // back, even when the seller closes the checks without updating.
  saveSetting(kMaint, QStringLiteral("CurrentVersion"), QStringLiteral("3.4.000"));
  if (!check.refusals().isEmpty()) {
    ReportNotSaved(QStringLiteral("The update could not be forced: the version to update from could not be saved."),
                   check.refusals().join(QStringLiteral("\r\n")), this);
    return;
  }
  openStartupChecks();
}

// Needs an open AppDatabase, which is used without a test. A DbError is caught here and shown, so
// it does not leave the click handler.
void frmMaint::cmdResetFeedback_Click() {
  try {
    State().AppDatabase->execute(QStringLiteral("UPDATE Settings SET SettingValue = '0' WHERE SettingName = 'FBTransID'"));
  } catch (const DbError& e) {
    ReportNotSaved(QStringLiteral("The feedback could not be reset: the next feedback refresh goes on from where the "
                                  "last one ended."),
                   GeneralErrorTextOf(e), this);
  }
}

// Checks the day box whether or not it was changed, unlike Apply, because its number is used right
// now. The Backup reminder box is not looked at, so a bad text there does not stop the reset.
void frmMaint::cmdResetDate_Click() {
  if (!daysRead({txtPastDays})) return;
  QString days = StoredWholeNumberText(txtPastDays->text());
  SellerListPastDays(days);
}

// Takes one of two ways. When updateMotorsPartsData answers true, the cabinet is extracted and the
// tables are built from it, but only if the extraction succeeded. Otherwise the parts files are
// imported directly, and the result stays true.
bool frmMaint::buildPartsFinderData() {
  MaintenanceNeighbours& n = MaintNeighbours();
  Pause(0.1);
  ShowStatusMessage(QStringLiteral("Building Motors Item Specifics Data Tables..."), 8);
  // Override cursors are stacked, so this call needs its one restoreOverrideCursor at the end.
  // Turning a CabError into false, rather than letting it leave the method, makes sure that end is
  // reached.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool extracted = true;
  if (n.updateMotorsPartsData()) {
    try {
      extracted = ExtractPartsFinderData();
    } catch (const CabError&) {
      extracted = false;
    }
    if (extracted) n.createMotorsTables(true);
  } else {
    n.importMotorsPartsFiles(true);
  }
  if (!extracted)
    MsgBox(QStringLiteral("Unable to extract Motors Parts Finder Data Files. Try again at a later time."),
           vbInformation, QStringLiteral("Extraction Failed."), this);
  CloseStatusMessage();
  QApplication::restoreOverrideCursor();
  return extracted;
}

// Tells whether there is an account to send category requests with. If not, the seller sees the
// reason here, so callers simply skip their requests.
bool frmMaint::haveCategoryAccount() {
  const CategoryAccountChoice account = CategoryRequestAccount();
  if (account) return true;
  MsgBox(account.message(), vbExclamation, title(), this);
  return false;
}

void frmMaint::cmdCategoryFiles_Click() {
  // A local object, so it lasts until the method returns, across both the category refresh and the
  // building of the parts data.
  const WindowAtWork atWork(*this);
  // The switch is saved at once, without waiting for Apply. It is noted as stored only if the
  // write succeeded; after a failed one it still counts as changed, and Apply tries again.
  if (shown_.changed(chkPartsFinder) &&
      SaveSetting(title(), kMaint, QStringLiteral("GetMotorsPartsFinder"), checkValue(chkPartsFinder)))
    shown_.note(chkPartsFinder);
  // A missing account skips the categories only; the parts data below is still built when its box
  // is checked.
  if (haveCategoryAccount()) GetCategoryServices().RefreshCategoriesAndSpecifics();
  if (chkPartsFinder->isChecked()) buildPartsFinderData();
}

void frmMaint::cmdItemSpecifics_Click() {
  const WindowAtWork atWork(*this);
  // Done before the account is asked for, so the parts data is built even when the return below
  // skips the three downloads.
  if (chkPartsFinder->isChecked()) buildPartsFinderData();
  if (!haveCategoryAccount()) return;
  CategoryServices& categories = GetCategoryServices();
  categories.DownloadAttributesCS(false);
  categories.DownloadAttributesXSL(false);
  categories.DownloadCategory2CS(false);
}

}  // namespace lwb
