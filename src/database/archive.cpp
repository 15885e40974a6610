#include "database/archive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "core/buttonrow.h"
#include "core/fitwindow.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "database/shared_connection.h"
#include "database/wait_cursor.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/opening.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace lwb {

namespace {

constexpr qint64 kCopyBlockSize = 256 * 1024;
constexpr char kArchiveWorkFileName[] = "LWBasicnew.db";
// Each restore keeps the database it replaces as a safety copy of its own, named by this
// and the date and time; an earlier version kept one, LWBasicUnrestore.db.
constexpr char kSafetyCopyPrefix[] = "LWBasicUnrestore";
FileCopyFaultHook& copyFaultHook() {
  static FileCopyFaultHook hook;
  return hook;
}

[[noreturn]] void diskError(const QString& message) {
  throw DbError(DbErrorKind::DiskError, message);
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Copies source into a new hidden file in the folder of target, written through to the
// disk, and returns that file's path.  Nothing is left behind when the copy fails.
QString copyBeside(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    diskError(QStringLiteral("Cannot read '%1': %2").arg(source, in.errorString()));
  const QFileInfo info(target);
  QTemporaryFile out(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                     QStringLiteral(".XXXXXX"));
  if (!out.open())
    diskError(QStringLiteral("Cannot create a file beside '%1': %2").arg(target, out.errorString()));
  qint64 written = 0;
  for (QByteArray block = in.read(kCopyBlockSize); !block.isEmpty();
       block = in.read(kCopyBlockSize)) {
    if (out.write(block) != block.size())
      diskError(QStringLiteral("Cannot write '%1': %2").arg(target, out.errorString()));
    written += block.size();
    if (copyFaultHook() && copyFaultHook()(target, written))
      diskError(QStringLiteral("Cannot write '%1': %2").arg(target, systemError(ENOSPC)));
  }
  if (in.error() != QFileDevice::NoError)
    diskError(QStringLiteral("Cannot read '%1': %2").arg(source, in.errorString()));
  if (!out.flush() || ::fsync(out.handle()) != 0)
    diskError(QStringLiteral("Cannot write '%1': %2").arg(target, systemError(errno)));
  out.setAutoRemove(false);
  return out.fileName();
}

// Puts the file from in place of the file to in one step: a reader sees the old file or
// the new one, never a mixture.
void renameOver(const QString& from, const QString& to) {
  if (QString why; !ReplaceFile(from, to, &why)) diskError(QStringLiteral("Cannot replace '%1': %2").arg(to, why));
}

// A whole database of this program: a file the engine opens anew, on a connection of its
// own, that holds the listings and whose every page the engine reads in order.
bool isWholeProgramDatabase(const QString& path) {
  try {
    const auto db = Database::open(path);
    return db->tableExists(QStringLiteral("Items")) &&
           db->scalar(QStringLiteral("PRAGMA quick_check")).toString() == u"ok";
  } catch (const DbError&) {
    return false;
  }
}

// The application id in the header of the SQLite file at path, read as bytes: the file is
// not opened as a database, which would play back a journal left beside another program's
// file.  Nothing when it is no SQLite file.
std::optional<quint32> applicationIdOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray header = file.read(100);
  if (header.size() < 100 || header.left(16) != QByteArray("SQLite format 3", 16)) return std::nullopt;
  return qFromBigEndian<quint32>(header.constData() + 68);
}

bool carriesArchiveMark(const QString& path) { return applicationIdOf(path) == kArchiveMark; }

// Gives the database at path the archive mark (archive), or takes the mark away; one that
// is so already is left as it is.
void markAsArchive(const QString& path, bool archive) {
  if (carriesArchiveMark(path) == archive) return;
  Database::open(path)->execute(QStringLiteral("PRAGMA application_id = %1").arg(archive ? kArchiveMark : 0));
}

// A copy of the database source written beside target, with the archive mark or without
// it, and proven whole, ready to be renamed onto target; nothing is left behind when it
// is not whole.
QString provenCopyBeside(const QString& source, const QString& target, bool archive) {
  const QString part = copyBeside(source, target);
  auto removePart = qScopeGuard([&] { RemoveFile(part); });
  markAsArchive(part, archive);
  if (!isWholeProgramDatabase(part))
    throw DbError(DbErrorKind::NotADatabase,
                  QStringLiteral("The copy of '%1' written for '%2' is not a whole database.").arg(source, target));
  removePart.dismiss();
  return part;
}

// A proven copy of the database source put in place of target.
void copyReplacing(const QString& source, const QString& target, bool archive) {
  const QString part = provenCopyBeside(source, target, archive);
  try {
    renameOver(part, target);
  } catch (const DbError&) {
    RemoveFile(part);
    throw;
  }
}

Database& sharedDatabase() {
  if (!State().AppDatabase) ReopenAppDatabase();
  return *State().AppDatabase;
}

bool sameBytes(const QString& a, const QString& b) {
  QFile one(a), other(b);
  if (!one.open(QIODevice::ReadOnly) || !other.open(QIODevice::ReadOnly) || one.size() != other.size()) return false;
  for (QByteArray block = one.read(kCopyBlockSize); !block.isEmpty(); block = one.read(kCopyBlockSize))
    if (other.read(block.size()) != block) return false;
  return one.error() == QFileDevice::NoError && other.atEnd();
}

DbError asDbError(const std::exception& e) {
  if (const auto* db = dynamic_cast<const DbError*>(&e)) return *db;
  return DbError(DbErrorKind::Other, QString::fromLocal8Bit(e.what()));
}

// "Error # <number> was generated by <source>" and the description.
QString errorDetails(const DbError& e) {
  return LoadResString(10) + u' ' + QString::number(e.number()) + u' ' + LoadResString(11) +
         u' ' + LoadResString(879) + u'\n' + e.message();
}

QString programFile(const char* name) {
  return State().ProgramFolder + u'/' + QLatin1String(name);
}

QString backupFolder() {
  return GetSetting(State().SettingsAppName, QStringLiteral("States"),
                    QStringLiteral("BackupFolder"), State().ProgramFolder);
}

// Keeps the database as it is now under a new name in the program folder, proven whole,
// and returns that name: compacted, or byte for byte when it is damaged and cannot be
// compacted.  No file is written over: every safety copy stays until the seller removes it.
QString keepSafetyCopy() {
  const QString live = State().DatabasePath;
  const QString path = NewSafetyCopyPath(QLatin1String(kSafetyCopyPrefix), QStringLiteral(".db"));
  try {
    sharedDatabase().copyTo(path);
    if (isWholeProgramDatabase(path)) return path;
    RemoveFile(path);
  } catch (const DbError& e) {
    if (e.kind() != DbErrorKind::NotADatabase) throw;
  }
  CloseAppDatabase();
  const QString part = copyBeside(live, path);
  if (!sameBytes(part, live) || !RenameFile(part, path)) {
    RemoveFile(part);
    diskError(QStringLiteral("Cannot keep a copy of '%1' as '%2'.").arg(live, path));
  }
  return path;
}

// A file that archive and restore keep for themselves in the program folder: the working
// copy, removed when an archive is done, and the safety copies of restores.
bool isOwnFile(const QString& path) {
  const QFileInfo file(path);
  if (QDir(file.absolutePath()).canonicalPath() != QDir(State().ProgramFolder).canonicalPath()) return false;
  const QString name = file.fileName();
  return name == QLatin1String(kArchiveWorkFileName) ||
         (name.startsWith(QLatin1String(kSafetyCopyPrefix)) && name.endsWith(QLatin1String(".db")));
}

// The database in use, named in its folder (a link that leads to it is not).
bool isLiveDatabase(const QString& path) {
  const QFileInfo file(path), live(State().DatabasePath);
  return !file.isSymLink() && file.fileName() == live.fileName() &&
         QDir(file.absolutePath()).canonicalPath() == QDir(live.absolutePath()).canonicalPath();
}

}  // namespace

QString ProposeArchiveFileName(const QString& folder) {
  const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
  for (int number = 0;; ++number) {
    const QString name = base + QStringLiteral("lwbasicBackup%1.db").arg(number, 3, 10, QLatin1Char('0'));
    if (!QFileInfo::exists(name)) return name;
  }
}

QString WithArchiveExtension(const QString& name) {
  return name.endsWith(QLatin1String(".db")) ? name : name + QStringLiteral(".db");
}

void RemoveArchiveLeftovers() {
  if (State().ProgramFolder.isEmpty() || State().DatabasePath.isEmpty()) return;
  const QString work = programFile(kArchiveWorkFileName);
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) RemoveFile(work + QLatin1String(suffix));
  // copyBeside names its files "." + the target's name + "." + six characters.
  const QFileInfo database(State().DatabasePath);
  QDir folder = database.absoluteDir();
  const QStringList parts = FolderEntries(folder.path(), {u'.' + database.fileName() + QStringLiteral(".??????")},
                                          Listed::NotFolders);
  for (const QString& part : parts) RemoveFile(folder.filePath(part));
}

void SetFileCopyFaultHook(FileCopyFaultHook hook) { copyFaultHook() = std::move(hook); }

frmCompactDatabase::frmCompactDatabase(QWidget* parent)
    : QDialog(parent),
      txtArchType(new QLineEdit(this)),
      txtArchiveFilename(new QLineEdit(this)),
      cmdBrowse(new QPushButton(LoadResString(13), this)),
      cmdOK(new QPushButton(LoadResString(2), this)),
      cmdCancel(new QPushButton(LoadResString(3), this)),
      lblStatus(new QLabel(this)),
      StatusBar1(new QStatusBar(this)) {
  setObjectName(QStringLiteral("frmCompactDatabase"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(LoadResString(165));
  setWindowIcon(ProgramIcon());
  txtArchType->hide();
  lblStatus->setWordWrap(true);
  StatusBar1->setSizeGripEnabled(false);
  cmdOK->setDefault(true);

  auto* file = new QHBoxLayout;
  file->addWidget(txtArchiveFilename, 1);
  file->addWidget(cmdBrowse);
  QHBoxLayout* buttons = ButtonRow({cmdOK, cmdCancel});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblStatus);
  layout->addLayout(file);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar1);
  setMinimumWidth(480);

  connect(cmdBrowse, &QPushButton::clicked, this, &frmCompactDatabase::cmdBrowse_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmCompactDatabase::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmCompactDatabase::cmdCancel_Click);
  ReadOnOpening(*this, [this] { Form_Activate(); });
}

void frmCompactDatabase::Form_Activate() {
  const QString mode = txtArchType->text();
  setWindowTitle(mode + u' ' + LoadResString(133));
  lblStatus->setText(LoadResString(mode == u"Archive" ? 175 : 176));
  FitHeightToContents(*this);
  if (mode == u"Archive") txtArchiveFilename->setText(ProposeArchiveFileName(backupFolder()));
}

void frmCompactDatabase::cmdBrowse_Click() {
  // Archive may name a new file; Restore picks an existing one.
  const QString filter = QStringLiteral("(*.db)");
  DialogService& dialogs = DialogService::instance();
  const QString path = txtArchType->text() == u"Archive"
                           ? dialogs.saveFileName(windowTitle(), backupFolder(), filter, this)
                           : dialogs.openFileName(windowTitle(), backupFolder(), filter, this);
  if (path.isEmpty()) return;
  txtArchiveFilename->setText(path);
  if (txtArchType->text() == u"Archive") consent_.chosen(path);
  SaveSetting(State().SettingsAppName, QStringLiteral("States"), QStringLiteral("BackupFolder"),
              FolderOf(path));
}

void frmCompactDatabase::cmdOK_Click() {
  const WaitCursor wait;
  if (txtArchiveFilename->text().trimmed().isEmpty()) {
    MsgBox(LoadResString(167), vbInformation, LoadResString(168), this);
    return;
  }
  txtArchiveFilename->setText(WithArchiveExtension(txtArchiveFilename->text()));
  const QString mode = txtArchType->text();
  if (mode == u"Archive" && !mayWriteArchive(txtArchiveFilename->text())) {
    txtArchiveFilename->setFocus();
    txtArchiveFilename->selectAll();
    return;
  }
  StatusBar1->showMessage(LoadResString(14));
  cmdOK->setEnabled(false);
  cmdCancel->setEnabled(false);
  if (mode == u"Archive")
    runArchive(txtArchiveFilename->text());
  else if (mode == u"Restore")
    runRestore(txtArchiveFilename->text());
  else
    resumeUnchanged();
}

bool frmCompactDatabase::mayWriteArchive(const QString& archive) {
  if (const QFileInfo file(archive); !file.absoluteDir().exists()) {
    MsgBox(QStringLiteral("The folder %1 is not there, so no archive can be written in it.  Choose a folder that is "
                          "there, or make this one first.")
               .arg(QDir::toNativeSeparators(file.absolutePath())),
           vbExclamation, QStringLiteral("Folder Not Found"), this);
    return false;
  }
  if (isOwnFile(archive)) {
    MsgBox(QStringLiteral("The file %1 is kept by Lotwise Basic for itself: it is the safety copy of a restore "
                          "or the working copy of an archive, and no archive is written over it.  Give the "
                          "archive another name.")
               .arg(archive),
           vbExclamation, QStringLiteral("Choose Another Name"), this);
    return false;
  }
  // The database in use is compacted in its place, and an archive that the program marked
  // as its own, and that the seller keeps writable, is replaced without asking; any other
  // file only when the seller says so: the mark alone proves a file an archive of the
  // program's (an archive of an earlier version has none).
  if (isLiveDatabase(archive)) return true;
  const QFileInfo file(archive);
  const bool marked = !file.isSymLink() && carriesArchiveMark(archive);
  if (marked && file.isWritable() && file.permission(QFileDevice::WriteOwner)) return true;
  return consent_.ask(archive, QStringLiteral("the archive"),
                      marked ? QStringLiteral(", and it is a read-only archive of Lotwise Basic")
                             : QStringLiteral(", and it is not marked as an archive of Lotwise Basic"),
                      this);
}

void frmCompactDatabase::runArchive(const QString& archive) {
  const QString live = State().DatabasePath;
  const QString work = programFile(kArchiveWorkFileName);
  QString part;
  try {
    RemoveArchiveLeftovers();
    sharedDatabase().copyTo(work);
    copyReplacing(work, archive, !isLiveDatabase(archive));
    part = provenCopyBeside(work, live, false);
    CloseAppDatabase();
    renameOver(part, live);
    RemoveFile(work);
  } catch (const std::exception& e) {
    if (!part.isEmpty()) RemoveFile(part);
    RemoveFile(work);
    // Nothing of the database in use was changed: the seller may choose another place.
    goOnUnchanged(LoadResString(877) +
                  QStringLiteral("\nThe following details may help identify the problem.\n\n") +
                  errorDetails(asDbError(e)));
    return;
  }
  MsgBox(LoadResString(169) + u' ' + live + u' ' + LoadResString(170) + u' ' + archive,
         vbInformation, LoadResString(468), this);
  StatusBar1->clearMessage();
  SaveSetting(State().SettingsAppName, QStringLiteral("Maint"), QStringLiteral("LastBackedUp"),
              QDateTime::currentDateTime().toString(Qt::ISODate));
  Unload<frmCompactDatabase>();
  Terminate(0);
}

void frmCompactDatabase::runRestore(const QString& archive) {
  const QString live = State().DatabasePath;
  if (!QFileInfo::exists(archive)) {
    MsgBox(LoadResString(171), vbInformation, LoadResString(172), this);
    resumeUnchanged();
    return;
  }
  QString part, unrestore;
  try {
    // The database in use carries no archive mark.
    try {
      part = provenCopyBeside(archive, live, false);
    } catch (const DbError& e) {
      if (e.kind() != DbErrorKind::NotADatabase) throw;
      MsgBox(QStringLiteral("The file %1 is not a database of this program: it is damaged, cut "
                            "short or of another kind.  Your database was not changed.")
                 .arg(archive),
             vbExclamation, QStringLiteral("Invalid Database to Restore"), this);
      resumeUnchanged();
      return;
    }
    unrestore = keepSafetyCopy();
    CloseAppDatabase();
    renameOver(part, live);
  } catch (const std::exception& e) {
    if (!part.isEmpty()) RemoveFile(part);
    goOnUnchanged(QStringLiteral("An error occurred while attempting to restore your database.  Your "
                                 "database was not changed.\nThe following details may help identify "
                                 "the problem.\n\n") +
                  errorDetails(asDbError(e)));
    return;
  }
  MsgBox(LoadResString(169) + u' ' + live + u' ' + LoadResString(173) + u' ' + unrestore,
         vbInformation, LoadResString(174), this);
  StatusBar1->clearMessage();
  Unload<frmCompactDatabase>();
  Terminate(0);
}

// After a failure that left the database in use as it was: says what went wrong, opens the
// database again where it had been closed, and lets the seller try again.
void frmCompactDatabase::goOnUnchanged(const QString& message) {
  MsgBox(message, vbExclamation, LoadResString(12), this);
  if (!State().AppDatabase) {
    try {
      ReopenAppDatabase();
    } catch (const DbError& reopen) {
      MsgBox(errorDetails(reopen), vbExclamation, LoadResString(12), this);
      Unload<frmCompactDatabase>();
      Terminate(1);
    }
  }
  resumeUnchanged();
}

void frmCompactDatabase::resumeUnchanged() {
  StatusBar1->clearMessage();
  cmdOK->setEnabled(true);
  cmdCancel->setEnabled(true);
}

void frmCompactDatabase::cmdCancel_Click() { reject(); }

}  // namespace lwb
