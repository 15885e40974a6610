#pragma once
// The archive window: keeps a compacted copy of the database under a name the seller
// chooses (Archive), or puts such a copy back in place of the database (Restore).  Both
// end the program when done; the next start opens and upgrades the file afresh.
//
// The database file and an archive are never left half-written: a new copy is first
// written beside the file, read back whole (it opens, holds the listings table Items and
// every page reads) and then renamed over it.  Archive makes its compacted copy as
// LWBasicnew.db in the program folder and removes it when done.  Every archive carries a
// mark of its own in its header (SQLite's application id), which the database in use never
// does: Archive replaces without asking only a file with that mark that the seller keeps
// writable (and compacts the database in use in its place), any other file only when the
// seller says so; a folder that is not there is named, and the window goes on.  Restore
// keeps the database it replaces, compacted (as it is when it is damaged), under a new name
// in the program folder, LWBasicUnrestore- with the date and time, and says that name; no
// restore writes over the copy of an earlier one, and the database it puts in place carries
// no archive's mark.
#include <QDialog>
#include <QString>
#include <functional>

#include "core/writeover.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QStatusBar;

namespace lwb {

// The first free archive name in the folder: folder + "lwbasicBackup" + a number of at
// least three digits, from 000 up + ".db".  A "/" is put between them when the folder
// does not end with one.
QString ProposeArchiveFileName(const QString& folder);
// The archive name as it is used: ".db" appended unless the name already ends with
// ".db" (exactly, so "x.DB" becomes "x.DB.db").
QString WithArchiveExtension(const QString& name);

// Removes what an archive or restore ended mid-way (the program killed, the power cut)
// leaves in the program folder: the compacted working copy LWBasicnew.db with its journal,
// and the hidden partial copies beside the database.  The start runs it, and every
// archive before it begins.
void RemoveArchiveLeftovers();

// Tests: called after each block that a file copy of archive or restore has written,
// with the file being made (its final name) and the bytes written so far; returning
// true makes the copy fail there, as a full disk would.  Empty = no hook.
using FileCopyFaultHook = std::function<bool(const QString& target, qint64 written)>;
void SetFileCopyFaultHook(FileCopyFaultHook hook);

class frmCompactDatabase : public QDialog {
  Q_OBJECT
 public:
  explicit frmCompactDatabase(QWidget* parent = nullptr);

  QLineEdit* txtArchType;          // hidden: "Archive" or "Restore", set by the opener
  QLineEdit* txtArchiveFilename;
  QPushButton* cmdBrowse;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
  QLabel* lblStatus;
  QStatusBar* StatusBar1;          // its message is the panel "Msg"

 public slots:
  void cmdBrowse_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  // Captions the window by its mode and proposes the archive's name; runs when it opens
  // (ReadOnOpening), so a name the seller typed stays through a minimise.
  void Form_Activate();
  // Whether the archive may be written at that name: never in a folder that is not there,
  // nor over the files that archive and restore keep for themselves; over a file that is not
  // a writable archive the program marked, or the database in use, only when the seller
  // says so.
  bool mayWriteArchive(const QString& archive);
  void runArchive(const QString& archive);
  void runRestore(const QString& archive);
  // Ends a run that changed nothing: the window can be used again.
  void resumeUnchanged();
  void goOnUnchanged(const QString& message);

  WriteOverConsent consent_;
};

}  // namespace lwb
