#include "app/startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimeZone>
#include <optional>

#include "app/marketplaceaddresses.h"
#include "core/browsercheck.h"
#include "core/certificatetrust.h"
#include "core/country.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/picturefile.h"
#include "core/program.h"
#include "core/programend.h"
#include "core/reminder.h"
#include "core/settingsreread.h"
#include "core/sharedsecrets.h"
#include "core/splash.h"
#include "core/state.h"
#include "core/storeddate.h"
#include "core/strings.h"
#include "database/archive.h"
#include "database/damage.h"
#include "database/legacy_conversion.h"
#include "database/shared_connection.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "description/frmadstudio.h"
#include "imports/frmfirstrunimport.h"
#include "maintenance/maintenance.h"
#include "maintenance/neighbours.h"
#include "maintenance/updates.h"
#include "mainwindow/frmitems.h"
#include "marketplace/apierror.h"
#include "options/frmoptions.h"
#include "pictures/picturesession.h"
#include "platform/builddate.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/firstshowing.h"
#include "platform/keyboard.h"
#include "specifics/catalogueproduct.h"
#include "specifics/frmcategory.h"
#include "submission/catalogue.h"
#include "platform/controls.h"
#include "platform/paths.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "platform/singleinstance.h"
#include "platform/typedinput.h"
#include "specifics/services.h"

// The resources live in a static library: they are registered explicitly, or the linker
// may drop them.  Q_INIT_RESOURCE must be used outside any namespace.
static void initAppResources() { Q_INIT_RESOURCE(app); }

namespace lwb {

namespace {

const QString kOptions = QStringLiteral("Options");
const QString kSystemData = QStringLiteral("SystemData");
const QString kMaint = QStringLiteral("Maint");
const QString kDatabaseFile = QStringLiteral("lwbasic.db");
const QString kLastTransactionsName = QStringLiteral("DateLastGetSellerTransaction");
const QString kLastTransactionsSeed = QStringLiteral("2001-01-01 00:00:00");

// What the programs write in the data folder, by their names (a wildcard stands only for
// the number of a numbered one); a folder named here is the programs' with all it holds.
// What the seller keeps beside them, whatever its name ends in, is the seller's.
const QStringList kDataFolderEntries{
    // The database and its journals, the work files of an archive, a restore, a first start
    // and a conversion, the archives under the names proposed for them, and the older
    // format's database with the copies its conversion keeps.
    QStringLiteral("lwbasic.db"), QStringLiteral("lwbasic.db-journal"), QStringLiteral("lwbasic.db-wal"),
    QStringLiteral("lwbasic.db-shm"), QStringLiteral("lwbasic.db.new"), QStringLiteral("LWBasicnew.db"),
    QStringLiteral("LWBasicUnrestore.db"), QStringLiteral("tmpLWBasic.db"), QStringLiteral("lwbasicBackup???.db"),
    QStringLiteral("lwbasic.mdb"), QStringLiteral("LWBasic97Backup*.mdb"),
    // The activity log, the words added to the spelling, the preview pages, the picture
    // editor's work files, the placeholder pictures, the licence, the standard themes (and
    // their file once taken in).
    QStringLiteral("logfile.txt"), QStringLiteral("userdict.txt"), QStringLiteral("listing.htm"),
    QStringLiteral("atts.html"), QStringLiteral("atts2.html"), QStringLiteral("origimg.jpg"),
    QStringLiteral("crop.jpg"), QStringLiteral("NoPic.jpg"), QStringLiteral("Click.jpg"),
    QStringLiteral("license.txt"), QStringLiteral("standard.ath"), QStringLiteral("standard.old"),
    QStringLiteral("lwbasic.lock"),   // the lock that keeps a second copy out
    QStringLiteral("GridLayouts"), QStringLiteral("Controls"), QStringLiteral("MotorsPartsData"),
};
// What they write in the settings folder: the settings files of both editions, the
// machine-wide one and the registry's, the keyring's index and the secrets file.
const QStringList kSettingsFolderEntries{
    QStringLiteral("lotwise basic.ini"), QStringLiteral("lotwise basic international.ini"),
    QStringLiteral("machine.ini"),       QStringLiteral("registry.ini"),
    QStringLiteral("keyring.conf"),      QStringLiteral("secrets.conf")};

QString text(int number) { return LoadResString(number); }

QString setting(const QString& section, const QString& key, const QString& def = QString()) {
  return GetSetting(State().SettingsAppName, section, key, def);
}

void saveSetting(const QString& section, const QString& key, const QString& value) {
  SaveSetting(State().SettingsAppName, section, key, value);
}

// The program's date of building, in the user's short date format.
QString buildDateText() { return QLocale().toString(BuildDate(), QLocale::ShortFormat); }

// "Error #  3343 was generated by SQLite" and the failure's own words on the next line.
QString errorReport(const DbError& error) {
  const int number = error.number();
  return text(10) + QLatin1Char(' ') + (number >= 0 ? QStringLiteral(" ") : QString()) +
         QString::number(number) + QLatin1Char(' ') + text(11) + QStringLiteral(" SQLite\r\n") +
         error.message();
}

[[noreturn]] void endWithError(const DbError& error) {
  SharedState& s = State();
  s.MessageText = errorReport(error);
  MsgBox(s.MessageText, vbExclamation, text(12));
  Terminate(1);
}

// A database file that the engine finds damaged (or no database at all) is never worked
// on: one message names the file and the way back, an archive put in its place by the
// restore of the maintenance window, which it offers at once; the program ends without
// writing to the file.
[[noreturn]] void endWithDamagedDatabase(const DbError& error) {
  SharedState& s = State();
  s.MessageText =
      QStringLiteral("The database file %1 is damaged, or it is not a database of Lotwise Basic "
                     "(%2).\n\nLotwise Basic will not work on it and has left it as it is.  The way "
                     "back is an archive of your database, made with Backup Now in the maintenance "
                     "window: choose Yes to restore an archive now (a copy of the damaged file is kept "
                     "in its folder as LWBasicUnrestore-<date>-<time>.db), or No to end the program.")
          .arg(s.DatabasePath, error.message());
  // The splash stays above every window: it goes first, to hide neither the message nor
  // the restore.
  if (IsLoaded<frmSplash>()) Unload<frmSplash>();
  if (MsgBox(s.MessageText, vbYesNo | vbCritical | vbDefaultButton2, QStringLiteral("Damaged Database")) ==
      vbYes) {
    // The restore ends the program once it has put the archive in place.
    frmCompactDatabase& restore = Form<frmCompactDatabase>();
    restore.txtArchType->setText(QStringLiteral("Restore"));
    restore.exec();
  }
  Terminate(1);
}

// Ends the program for a failure of the start: a damaged database as above, any other
// with the engine's report.
[[noreturn]] void endWithFailure(const DbError& error) {
  if (error.kind() == DbErrorKind::NotADatabase) endWithDamagedDatabase(error);
  endWithError(error);
}

// The data folder and the settings folder are made (or narrowed to the seller, with all
// they hold) before anything is read or written there.  One that cannot be made, or
// written to, ends the program at once, naming the folder, why, and the variable that
// chooses another.
void openFolders() {
  SharedState& s = State();
  QString dataProblem, settingsProblem;
  s.ProgramFolder = ProgramDataFolder(&dataProblem);
  const QString settings = ConfigFolder(&settingsProblem);
  const struct {
    QString folder, problem;
    const char *holds, *variable;
  } folders[] = {{s.ProgramFolder, dataProblem, "its database and activity log", "LWBASIC_HOME"},
                 {settings, settingsProblem, "its settings", "LWBASIC_CONFIG"}};
  for (const auto& f : folders) {
    if (f.problem.isEmpty()) continue;
    s.MessageText = QStringLiteral("Lotwise Basic cannot use the folder %1, where it keeps %2: %3.\n\n"
                                   "Make the folder, or set %4 to a folder that Lotwise Basic can make and write "
                                   "to, then start %5 again.")
                        .arg(QDir::toNativeSeparators(f.folder), QLatin1String(f.holds), f.problem,
                             QLatin1String(f.variable), s.SettingsAppName);
    MsgBox(s.MessageText, vbCritical, text(12));
    Terminate(1);
  }
  // What an earlier version left open to others of the files and folders the programs make
  // there is the seller's alone from this start on; what the seller keeps beside them is
  // theirs to share, and is neither narrowed nor walked.
  QStringList leftOpen = KeepToOwnerIn(s.ProgramFolder, kDataFolderEntries);
  leftOpen += KeepToOwnerIn(settings, kSettingsFolderEntries);
  for (const QString& path : leftOpen)
    LogError(QStringLiteral("%1 is left open to others: narrowing it would take its set-group-ID bit.")
                 .arg(QDir::toNativeSeparators(path)),
             QStringLiteral("Startup"));
}

// One running copy of the program per data folder: a second one, however the folder's path
// reaches it, says so and ends at once, before it opens, converts, restores or deletes
// anything there.
void takeDataFolder() {
  SharedState& s = State();
  QString why;
  switch (TakeDataFolderLock(s.ProgramFolder, &why)) {
    case DataFolderLock::Taken:
      return;
    case DataFolderLock::HeldByAnotherCopy:
      MsgBox(text(1494) + u' ' + text(1) + u' ' + text(1495), vbOKOnly, QStringLiteral("Lotwise Basic"));
      Terminate(0);
    case DataFolderLock::Refused:
      // Nothing to remove or rename helps here: the folder's file system refuses every
      // lock.  The seller keeps the data folder where locks hold, or has them turned on.
      s.MessageText =
          QStringLiteral("Lotwise Basic cannot lock its data folder %1: the file system the folder is on refuses "
                         "file locks (%2).  Some network folders do.\n\n"
                         "The lock keeps a second copy of Lotwise Basic from working on the same database, so the "
                         "program does not start without it.  Keep the data folder on a disk of this computer: move "
                         "its files to a folder there and set LWBASIC_HOME to that folder, or have file locking "
                         "turned on for the network folder.  Then start %3 again.")
              .arg(QDir::toNativeSeparators(s.ProgramFolder), why, s.SettingsAppName);
      MsgBox(s.MessageText, vbCritical, text(12));
      Terminate(1);
    case DataFolderLock::Failed:
      s.MessageText = QStringLiteral("Lotwise Basic cannot lock its data folder %1 through the file %2: %3.\n\n"
                                     "The lock keeps a second copy of Lotwise Basic from working on the same "
                                     "database.  Remove or rename that file, then start %4 again.")
                          .arg(QDir::toNativeSeparators(s.ProgramFolder),
                               QDir::toNativeSeparators(DataFolderLockPath(s.ProgramFolder)), why, s.SettingsAppName);
      MsgBox(s.MessageText, vbCritical, text(12));
      Terminate(1);
  }
}

// A settings file that is not read (a pipe, a folder, a device, one too large, one that is
// not text) is never written over: every setting in it would be lost, and the start would
// take the seller for a new one.  The seller is told which file, why, and that it is kept;
// the start goes on with new settings only on the seller's word, the file set aside, and
// ends otherwise, leaving it as it is.  The system's files are never written: they are
// named, and the start goes on without them.
void keepUnreadSettingsFiles() {
  QStringList own, system;
  QStringList ownPaths;
  for (const UnreadSettingsFile& file : UnreadSettingsFiles()) {
    const QString line = QStringLiteral("%1: %2.").arg(QDir::toNativeSeparators(file.path), file.reason);
    if (file.system) {
      system << line;
    } else {
      own << line;
      ownPaths << file.path;
    }
  }
  if (own.isEmpty() && system.isEmpty()) return;
  QString message;
  if (!system.isEmpty())
    message = QStringLiteral("These settings files of the system were not read, and their settings are not "
                             "used:\n\n") +
              system.join(u'\n') + QStringLiteral("\n\nLotwise Basic never writes to them.\n\n");
  if (own.isEmpty()) {
    MsgBox(message + QStringLiteral("Lotwise Basic goes on without them."), vbExclamation,
           QStringLiteral("Settings not read"));
    return;
  }
  message += QStringLiteral("These settings files were not read:\n\n") + own.join(u'\n') +
             QStringLiteral("\n\nLotwise Basic has kept them as they are and writes nothing over them.\n\n"
                            "Choose Yes to set them aside (each is renamed to end in \".damaged\") and start with "
                            "new settings, or No to end Lotwise Basic and leave them as they are, to mend or move "
                            "them first.");
  if (MsgBox(message, vbYesNo | vbExclamation | vbDefaultButton2, QStringLiteral("Settings not read")) != vbYes)
    Terminate(1);
  for (const QString& path : ownPaths)
    if (SetSettingsFileAside(path).isEmpty()) {
      MsgBox(QStringLiteral("The settings file %1 could not be set aside.  Lotwise Basic ends and leaves it as it is.")
                 .arg(QDir::toNativeSeparators(path)),
             vbCritical, text(12));
      Terminate(1);
    }
  ReloadSettings();
  // The settings start anew; a program folder that holds a database is not new, and its
  // first-start steps (welcome, import choice, wizard) do not run again.
  if (QFileInfo::exists(State().ProgramFolder + QLatin1Char('/') + kDatabaseFile))
    for (const QString& name : {State().SettingsAppName, text(879)})
      if (GetSetting(name, kMaint, QStringLiteral("FirstRun")).isEmpty())
        SaveSetting(name, kMaint, QStringLiteral("FirstRun"), QStringLiteral("False"));
}

// A program folder where no edition has started before.
bool isNewProgramFolder() {
  for (const QString& name : {State().SettingsAppName, text(879)})
    if (!GetSetting(name, kSystemData, QStringLiteral("AppPath")).isEmpty()) return false;
  return true;
}

// Opens the program folder's database into the shared connection.  An older release's
// file goes to the conversion first; a new program folder gets the shipped database; a
// database that has gone missing later is never silently replaced by an empty one: the
// program says where it looked and ends.
void openDatabase(const StartupServices& services) {
  SharedState& s = State();
  s.DatabasePath = s.ProgramFolder + QLatin1Char('/') + kDatabaseFile;
  RemoveArchiveLeftovers();
  try {
    if (!QFileInfo::exists(s.DatabasePath)) {
      if (services.isOldDatabaseFormat())
        services.convertDatabase();   // ends the program when it has run
      else if (isNewProgramFolder())
        services.createShippedDatabase(s.DatabasePath);
    }
    OpenAppDatabase();
  } catch (const DbError& error) {
    if (error.kind() != DbErrorKind::FileNotFound) endWithFailure(error);
    s.MessageText = text(1) + QLatin1Char(' ') + text(333) + QLatin1Char(' ') + text(1) +
                    QLatin1Char(' ') + text(334) + QStringLiteral("\r\n\r\n") + s.DatabasePath;
    MsgBox(s.MessageText, vbOKOnly, text(101));
    Terminate(1);
  }
  // A database the program cannot write would refuse every listing the seller saves: the
  // start ends at once, naming the file and why, as for a folder it cannot write to.
  if (const std::optional<QString> why = s.AppDatabase->whyReadOnly()) {
    s.MessageText = QStringLiteral("Lotwise Basic cannot write its database, the file %1: %2.\n\n"
                                   "Let Lotwise Basic write the file (its owner and its permissions), then start "
                                   "%3 again.")
                        .arg(QDir::toNativeSeparators(s.DatabasePath), *why, s.SettingsAppName);
    MsgBox(s.MessageText, vbCritical, text(12));
    Terminate(1);
  }
}

// A stored address of an internal test host goes back to production; the key always
// holds an address afterwards.
void readApiServer() {
  SharedState& s = State();
  const QString key = QStringLiteral("APIServer");
  const QString stored = setting(kOptions, key);
  for (const char* word : kInternalTestHostWords)
    if (stored.indexOf(QLatin1String(word)) >= 1) {
      saveSetting(kOptions, key, QLatin1String(kProductionApiServer));
      break;
    }
  s.ApiServerUrl = setting(kOptions, key);
  // An emptied key would leave the program without a marketplace address.
  if (s.ApiServerUrl.trimmed().isEmpty()) s.ApiServerUrl = QLatin1String(kProductionApiServer);
  saveSetting(kOptions, key, s.ApiServerUrl);
}

void readAccountAndSite() {
  SharedState& s = State();
  s.UseApiCompression = SettingToBool(setting(kOptions, QStringLiteral("UseAPICompression"),
                                              QStringLiteral("0")), false);
  // The seller's own account, which the listing requests use; its password is read where
  // a request needs it: the start asks the keyring nothing.
  s.ApiUserId = s.SellerUserId = setting(kOptions, QStringLiteral("UserEmail"));
  DeferSharedSecret(QStringLiteral("KivoPassword"));
  s.BatchwellSecurePay = SettingToBool(
      GetSetting(QStringLiteral("Batchwell"), QStringLiteral("Settings"),
                 QStringLiteral("bUsingSecurePay"), QStringLiteral("FALSE")), false);
  // The upgrade knows the site (UseStoredSite reads it again with the currency after it).
  s.CurrentSiteId = setting(kSystemData, QStringLiteral("SiteID"), QStringLiteral("0"));
}

// The start of the time window of the next transactions download.  A lost or unreadable
// row would stop every later start, so the seed date takes its place and the row is
// written anew.
void readLastTransactionsDate() {
  SharedState& s = State();
  QDateTime date;
  try {
    date = ReadStoredDate(
        s.AppDatabase
            ->scalar(QStringLiteral("SELECT SettingValue FROM Settings WHERE SettingName = ? "
                                    "ORDER BY SettingID"),
                     {kLastTransactionsName})
            .toString());
  } catch (const DbError& e) {
    PassOnDamage(e);
  }
  if (!date.isValid()) {
    date = ReadStoredDate(kLastTransactionsSeed);
    try {
      s.AppDatabase->beginTrans();
      s.AppDatabase->execute(QStringLiteral("DELETE FROM Settings WHERE SettingName = ?"),
                             {kLastTransactionsName});
      s.AppDatabase->execute(
          QStringLiteral("INSERT INTO Settings (SettingName, SettingValue) VALUES (?, ?)"),
          {kLastTransactionsName, kLastTransactionsSeed});
      s.AppDatabase->commitTrans();
    } catch (const DbError& e) {
      // No Settings table to hold it: the upgrade makes one at a later start.
      if (s.AppDatabase->transactionDepth() > 0) s.AppDatabase->rollback();
      PassOnDamage(e);
    }
  }
  s.LastSellerTransactionDate = date;
}

// The International edition's first start takes over the base edition's options, except
// its marketplace address, and opens the main window at its default size.  Its passwords
// are taken over as the keyring gives them: the start asks a locked keyring nothing, so
// those it keeps back wait, to be taken over at the first read of a password (a command
// that needs one asks the keyring to unlock) or at a later start; the seller is told.
void takeOverBaseOptions() {
  const SharedState& s = State();
  const QString base = text(879);
  const QString appPath = QStringLiteral("AppPath");
  if (s.Edition != u"International") return;
  if (setting(kSystemData, appPath).isEmpty() && !GetSetting(base, kSystemData, appPath).isEmpty()) {
    for (const auto& [key, value] : GetAllSettings(base, kOptions))
      if (key.compare(u"APIServer", Qt::CaseInsensitive) != 0) saveSetting(kOptions, key, value);
    DeleteSetting(s.SettingsAppName, kOptions, QStringLiteral("MainFormHeight"));
    DeleteSetting(s.SettingsAppName, kOptions, QStringLiteral("MainFormWidth"));
  } else if (SecretsToTakeOverFrom(s.SettingsAppName, kOptions).isEmpty()) {
    return;
  }
  const SecretStatus status = TakeOverSecrets(base, s.SettingsAppName, kOptions);
  if (status == SecretStatus::Ok) return;
  const QString message =
      QStringLiteral("The passwords of %1 were not all taken over: %2.\n\nThey are taken over when the keyring "
                     "gives them: when a command needs a password (unlock the keyring when it asks), or at a later "
                     "start.  A password you enter under File > Options meanwhile is kept.")
          .arg(base, SecretStatusText(status, SecretCount::Several));
  LogError(message, QStringLiteral("Startup"));
  MsgBox(message, vbExclamation, QStringLiteral("Passwords not taken over"));
}

void checkScreen(const StartupServices& services) {
  if (services.screenHeight() >= 600) return;
  SharedState& s = State();
  s.MessageText = text(328) + QLatin1Char(' ') + text(1) + QLatin1Char(' ') + text(329) +
                  QLatin1Char(' ');
  MsgBox(s.MessageText, vbExclamation, text(330));
  Terminate(1);
}

// Runs one step of the start's later part, where a failure is passed over (but for a
// damaged database, which ends the program).
template <class Step>
void passOver(Step step) {
  try {
    step();
  } catch (const DbError& e) {
    if (e.kind() == DbErrorKind::NotADatabase) endWithDamagedDatabase(e);
  }
}

void openListings() {
  SharedState& s = State();
  s.ItemsRecordset = s.AppDatabase->openRecordset(QStringLiteral("Items"));
  if (!s.ItemsRecordset->EOF()) s.ItemsRecordset->MoveFirst();
}

// Shows the splash for at least the given time while the listings open and the main
// window loads; then shows the main window.  What is done while the splash shows costs
// the seller no wait (reading the keys of a million listings takes a tenth of a second).
QWidget* showMainWindow(const StartupServices& services) {
  QElapsedTimer shown;
  shown.start();
  frmSplash& splash = Form<frmSplash>();
  splash.show();
  splash.repaint();
  QCoreApplication::processEvents();
  passOver(openListings);
  QWidget* window = nullptr;
  try {
    window = services.loadMainWindow();
  } catch (const DbError&) {
  }
  Pause(services.splashSeconds - shown.elapsed() / 1000.0);
  Unload<frmSplash>();
  if (window && qEnvironmentVariableIsSet("LWBASIC_REPORT_SHOWN")) new FirstShowingReport(window);
  if (window) window->show();
  return window;
}

// The checks run at the first start of each day while they are switched on, and at every
// start until the first start's steps have run to their end.
bool startupChecksDue(bool firstRun) {
  const QDateTime last =
      ReadStoredDate(setting(kMaint, QStringLiteral("DateUpgraded"), QStringLiteral("1/1/1900")));
  // A date that cannot be read counts as never checked.
  if (!firstRun && last.isValid() && last.date() >= QDate::currentDate()) return false;
  return SettingToNumber(setting(kMaint, QStringLiteral("UpgradeAlways"), QStringLiteral("1")),
                         1) == 1;
}

void showUpgradeReminder() {
  frmReminder& reminder = Form<frmReminder>();
  reminder.setWindowTitle(text(697));
  // The daily check is the running edition's own setting: the reminder names that edition.
  reminder.lblUpdate->setText(text(1).replace(text(879), State().SettingsAppName) + QLatin1Char(' ') + text(109) +
                              QStringLiteral("\n\n") + text(110));
  reminder.chkRemind->setText(text(111));
  reminder.cmdCancel->hide();
  reminder.txtReminderReg->setText(QStringLiteral("RemindUpgrade"));
  reminder.exec();
}

void runStartupChecks(const StartupServices& services, bool firstRun) {
  if (!startupChecksDue(firstRun)) return;
  if (SettingToNumber(setting(kOptions, QStringLiteral("RemindUpgrade"), QStringLiteral("1")), 1) == 1 &&
      !firstRun)
    showUpgradeReminder();
  services.showStartupChecks(QStringLiteral("False"));
}

// What the maintenance windows reach of the windows above them.
void connectMaintenance() {
  MaintenanceNeighbours& n = MaintNeighbours();
  // The start-up checks opened from the settings dialog close it first, so that its OK
  // cannot write its older values over what the checks bring; it asks about the settings
  // changed in it.
  n.closeOptions = [] { return !IsLoaded<frmOptions>() || Form<frmOptions>().close(); };
  n.showFirstRunImport = [] {
    State().FirstRunImportChoice.clear();
    Form<frmFirstRunImport>().exec();
  };
  n.runWizard = [] { return Form<frmItems>().RunConfigurationWizard(); };
  n.readyToEnd = [](const QList<const QWidget*>& keep) {
    if (!IsLoaded<frmItems>()) return CloseProgramWindows(ProgramEnd::Asked, keep);
    return Form<frmItems>().ReadyToEnd(keep);
  };
  n.importFromMarketplace = [] { Form<frmItems>().mnuFileImportKivo->trigger(); };
  n.importCollection = [] { Form<frmItems>().mnuFileBWImport->trigger(); };
  // Archive and restore close the theme editor first; it asks about unsaved changes.
  SetDatabaseWindowCloser(QStringLiteral("frmAdStudio"), CloseThemeEditor);
  // The category dialog is kept between openings, bound to the connection it was made
  // with: a restored database gets a new one.
  SetDatabaseWindowCloser(QStringLiteral("frmCategory"), [] { Unload<frmCategory>(); });
}

// Registers the control libraries that come with the program: those in the folder
// "controls" beside it (an installation), then, run from a build folder, those of the
// build.  A control registered already, from a file that still exists, keeps its
// registration.
void registerBundledControls(const QString& programFolder) {
  RegisterControlsIn(programFolder + QStringLiteral("/controls"));
  if (const QString build = BuildFolderOf(programFolder); !build.isEmpty())
    RegisterControlsIn(build + QStringLiteral("/controls"));
}

// The picture formats that come with the program (its image-format plugins, PCX): those
// in "plugins/imageformats" beside it (an installation), or, run from a build folder,
// those of the build.  Pictures are read within the allocation limit of the largest one.
void addBundledPictureFormats(const QString& programFolder) {
  if (const QString build = BuildFolderOf(programFolder); !build.isEmpty())
    QCoreApplication::addLibraryPath(build + QStringLiteral("/plugins"));
  QCoreApplication::addLibraryPath(programFolder + QStringLiteral("/plugins"));
  UsePictureAllocationLimit();
}

// The themes that come with the program (the theme "Default" among them) go into a new
// program folder as the standard theme file, which the schema upgrade takes in.
void placeStandardThemes(const QString& folder) {
  initAppResources();
  CopyFile(QStringLiteral(":/app/standard.ath"), folder + QStringLiteral("/standard.ath"));
}

}  // namespace

StartupServices::StartupServices()
    : createShippedDatabase([](const QString& path) {
        CreateShippedDatabase(path);
        placeStandardThemes(QFileInfo(path).path());
      }),
      updateDatabase(UpdateDatabase),
      updateDatabase2(UpdateDatabase2),
      isOldDatabaseFormat(IsOldDatabaseFormat),
      convertDatabase([] {
        RefuseForeignLegacyDatabase();
        Form<frmAccessConversion>().exec();
      }),
      loadMainWindow([]() -> QWidget* {
        frmItems& items = Form<frmItems>();
        items.Form_Load();
        return &items;
      }),
      screenHeight([] { return QGuiApplication::primaryScreen()->geometry().height(); }),
      showStartupChecks([](const QString& force) {
        frmUpdates& updates = Form<frmUpdates>();
        updates.txtForce->setText(force);
        updates.exec();
      }),
      programFolder([] { return QCoreApplication::applicationDirPath(); }) {}

QString BuildFolderOf(const QString& programFolder) {
  QFile note(programFolder + QStringLiteral("/lwbasic-build-folder"));
  if (!note.open(QIODevice::ReadOnly)) return QString();
  const QString relative = QString::fromUtf8(note.readLine(4096)).trimmed();
  if (relative.isEmpty()) return QString();
  return QFileInfo(programFolder + QLatin1Char('/') + relative).canonicalFilePath();
}

bool Main(const QStringList& arguments, const StartupServices& services) {
  SharedState& s = State();
  const QString commandLine = arguments.join(QLatin1Char(' '));
  // A locked keyring does not hold the start behind its prompt, however the start's steps
  // run the event loop: the start reads no password of its own, what the upgrade reads
  // (a category download) reads as locked, and what needs a password later asks for it then.
  std::optional<SecretStore::WithoutPrompt> unasked;
  unasked.emplace();
  // Nor does a keyring that does not answer hold it once for each password it reads.
  std::optional<SecretStore::AskOnce> askOnce;
  askOnce.emplace();
  SetTerminateCleanup(CloseAppDatabase);
  // A settings file that is not read (a named pipe, a device, one far too large, one that
  // cannot be opened) is named in the activity log, with the reason.
  SetSettingsFileReport([](const QString& message) { LogError(message, QStringLiteral("Startup")); });
  // So is, once, a program's folder on a file system that keeps no modes of its own, whose
  // files are written with the mount's.
  SetModesOfTheMountNotice([](const QString& message) { LogError(message, QStringLiteral("Startup")); });
  InstallKeyboardRules();
  InstallTextLengthRule();
  connectMaintenance();

  s.Arguments = arguments;
  s.Edition = EditionOf(commandLine);
  s.SettingsAppName = EditionSettingsName(s.Edition);
  KeepCertificateTrustInSettings(s.SettingsAppName);
  openFolders();
  takeDataFolder();
  // A picture edit the program did not end (killed, the power cut) leaves the Picture
  // Studio's work files; the seller's picture kept its bytes, and nothing of them is used.
  RemoveStudioLeftovers(s.ProgramFolder);
  keepUnreadSettingsFiles();
  InstallSpecificsServices();
  // A listing tied to a catalogue product is sent with the product.
  CatalogueProductConverter() = AddCatalogueProduct;
  const QString programFolder = services.programFolder();
  registerBundledControls(programFolder);
  addBundledPictureFormats(programFolder);
  RegisterBrowserEngineCheck();
  s.CheckPicturesOnSave = true;
  s.QuoteChar = QStringLiteral("\"");
  s.BuildDateText = buildDateText();

  StartupTrace(QStringLiteral("before db open"));
  openDatabase(services);
  StartupTrace(QStringLiteral("after db open"));

  // Up to here and in the schema upgrade a failure ends the program.
  try {
    // The account read next may be one the International edition takes over now.
    takeOverBaseOptions();
    readApiServer();
    readAccountAndSite();
    SetCountryBehavior();
    StartupTrace(QStringLiteral("before upgrade"));
    UpgradeDatabase(services.updateDatabase, services.updateDatabase2);
    StartupTrace(QStringLiteral("after upgrade"));
    readLastTransactionsDate();
    UseStoredSite();   // the currency's sign may come from the upgraded Currencies table
  } catch (const DbError& error) {
    endWithFailure(error);
  }

  // From here on a failure is passed over and the start goes on.
  checkScreen(services);
  saveSetting(kMaint, QStringLiteral("CurrentVersion"), ProgramVersionText());
  s.KpsServiceUrl = setting(kSystemData, QStringLiteral("KPSIPAddress"),
                            QLatin1String(kPictureServiceUrl));
  if (setting(kSystemData, QStringLiteral("CountryCode"), QStringLiteral("US")) == u"GB")
    saveSetting(kSystemData, QStringLiteral("CountryCode"), QStringLiteral("UK"));
  if (commandLine.contains(QLatin1String("/developer"))) s.DeveloperMode = true;
  const QString server = s.ApiServerUrl.toLower();
  if (server.contains(QLatin1String(".qa")) || server.contains(QLatin1String("sandbox.")) ||
      commandLine.contains(QLatin1String("/qauser")))
    s.TestServerMode = true;
  saveSetting(kSystemData, QStringLiteral("AppPath"), s.ProgramFolder);
  s.TimeZoneInfo = QTimeZone::systemTimeZone();
  UpdateDefaultLinks();

  StartupTrace(QStringLiteral("before main window"));
  const QPointer<QWidget> mainWindow = showMainWindow(services);
  StartupTrace(QStringLiteral("after main window"));
  askOnce.reset();
  unasked.reset();

  // The second upgrade pass has read the previous start's value by now.  A start is the
  // first until the start-up checks have run the first start's steps to their end (they
  // write False); one that is not stays so.  Settings without the value are of a first
  // start until the checks have run once.
  const bool firstRun = SettingToBool(setting(kMaint, QStringLiteral("FirstRun")),
                                      setting(kMaint, QStringLiteral("DateUpgraded")).isEmpty());
  saveSetting(kMaint, QStringLiteral("FirstRun"), firstRun ? QStringLiteral("True") : QStringLiteral("False"));
  passOver([&] { runStartupChecks(services, firstRun); });
  CheckBrowserVersion();
  return mainWindow && mainWindow->isVisible();
}

}  // namespace lwb
