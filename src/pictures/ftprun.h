#pragma once
// One FTP run against the seller's own web host: log on, upload every file of the list
// into the picture folder there ("UploadImages") or delete the list's files there
// ("RemoveImages"), log off.  Every step is reported as a status line; questions and
// error boxes go through the dialog service.  The FTP window (frmftp.h) shows the lines,
// the progress and the Abort button.
//
// TLS when the host offers it (verified; no plain retry after a failed check), plain
// FTP with a host that offers none.  The password never reaches a status line.
//
// An upload never leaves part of a file under the picture's name: the file goes to a
// temporary name in the same folder (the name with ".part" added) and is renamed once
// the host holds it whole.  The host's answers are not taken for what it did: the size
// the host gives for a name (SIZE; from a host without it, the size its listing gives)
// decides what became of each copy, and no step deletes or replaces a file on the host
// unless a whole copy of the picture is seen to remain (a temporary file of the local
// file's size, or the picture under its name after that check).  So a renaming the
// host carried out but refused in its answer, or whose answer the session lost, leaves
// the picture under its name; a host that renames onto no existing file gets the
// earlier picture deleted only beside the whole new copy; a host that will not rename
// gets the picture stored under its name beside the whole temporary file, which goes
// once that copy is whole and else stays.  Only a host that refuses the temporary name
// itself, or shows no size of it, gets the picture stored under its name without a
// whole copy beside it.  What a failed transfer leaves (a partial file, an empty one a
// host made before refusing) is deleted, named in the status list where the host keeps
// it, or noted for the next upload where the host cannot be asked; what the host held
// under the picture's name before a failed store (the earlier picture, on a host that
// stores whole or not at all) stays.  Where the checks cannot tell what the host holds,
// nothing is deleted and the status list says so.
// A host's checks may lag its changes (sizes answered from a cache).  A check that belies
// the host's answer to a step (a confirmed file not whole, a confirmed renaming or
// deletion not shown, a failed store that shows the whole picture or still what was
// there before), and the checks on which a refused renaming would have the earlier
// picture deleted, or the picture stored over its name after an earlier renaming went
// out, are asked again until they show the change or settleSecs have passed since the
// run's last change on the host.  A confirmation the checks still belie then is not
// taken for a refusal: nothing is stored over or deleted on it, and the status list says
// that what the host holds is not known (a whole temporary copy stays noted for the next
// upload).  A listing entry without a size never counts as a whole copy: from a host
// whose listing gives names only, its confirmation of a store under the picture's name
// is all there is to go by.
//
// The notes (settings section FtpPartFiles, one key per account and host) name one
// temporary file each: its folder, its name, the bytes it held (or unknown) and the
// bytes of the whole picture.  Storing, renaming or deleting that name drops its note.
// The next upload to that folder sees to the noted files first: one that holds the
// whole picture takes the picture's name (as above), another is deleted, and a note
// whose file is gone or holds other bytes than noted is dropped without a step.  A noted
// file the host refuses to rename or delete is named in the status list and stays
// noted (a part it refuses to delete during the run that made it is named only).
// When the session ends while they are seen to, the status list names the cause, the
// rest stay noted, and the upload goes on after a new logon.  A removal of a picture
// deletes its noted temporary file too, so that it never takes the name again.
#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/ftp.h"

class QWidget;

namespace lwb {

// A run the FTP window is asked for, copied when it is asked for: the caller may change
// the shared list at once.
struct FtpRequest {
  QStringList files;      // local paths as the caller found them (blanks around them possible)
  QString action;         // "UploadImages", "RemoveImages"; anything else only logs on and off
  bool deleteLocal = false;   // a removal also deletes the local files (picture files only)
};
// The request of the shared FTP action list: State().PictureFiles (its first
// PictureFileCount entries) and State().FTPAction.
FtpRequest FtpRequestFromState(bool deleteLocal);

// The seller's web host as the settings give it (the main window's copies of the
// options, and Options/Passive).
struct FtpAccount {
  QString host;
  QString port;        // as typed; a text that is no port number fails the connection
  QString user;
  QString password;
  QString imageDir;    // the picture folder on the host; empty: the log-on folder
  bool relativeDir = true;   // imageDir below the log-on folder, else from the root
  bool passive = false;
};
FtpAccount FtpAccountFromState();

// Watches the bytes of a transfer: a count that stands still for more than 60 whole
// seconds is a stall.
class StallWatch {
 public:
  // A progress report of `bytes` at `now`; true when the seller is to be asked.
  bool report(qint64 bytes, const QDateTime& now);
  // The seller wants to wait longer: another 60 seconds from now.
  void restart(const QDateTime& now) { since_ = now; }

 private:
  qint64 last_ = 0;
  std::optional<QDateTime> since_;
};

// The share of a transfer done, in percent (halves to the even number); 0 for an empty
// file.  100 only for the whole file: a part short of it shows 99 at most.
int TransferShare(qint64 sent, qint64 total);

class FtpRun : public QObject {
  Q_OBJECT
 public:
  // parent: the owner of the questions and boxes.
  explicit FtpRun(QWidget* parent);

  // The clock of the stall watch, and the limit for connecting and for each answer of
  // the host (tests set their own).
  std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
  int timeLimitSecs = 60;
  // How long after the run's last change on the host its checks are waited for when they
  // do not show what the host answered.
  int settleSecs = 3;

  // Carries out the run; returns when it has ended.
  void run(const FtpRequest& request, const FtpAccount& account);
  // The Abort button: the file under way is given up and the run ends.
  void abort();
  bool running() const { return running_; }

 signals:
  void statusLine(const QString& line);
  // A file is being transferred (progress shows) or not.
  void transferShown(bool shown);
  void progressShare(int percent);
  // The seller gave up a stalled transfer: the run has ended and the window closes.
  void stallCancelled();
  // The run has ended (after any of the ways it can end).
  void ended();

 private:
  enum class Folder { Set, Root, Stop };
  // What the host holds under a name, by its own check: the size it gives (SIZE, or from
  // a host without it, its listing), or, where the listing gives no size, whether it
  // shows the name.
  struct Copy {
    enum Kind { Unknown, Absent, Sized, Listed, Unlisted } kind = Unknown;
    qint64 bytes = -1;   // Sized
    NetResult why;       // Unknown: what kept the host from telling
    bool holds(qint64 whole) const { return kind == Sized && bytes == whole; }
    bool there() const { return kind == Sized || kind == Listed; }
    bool gone() const { return kind == Absent || kind == Unlisted; }
  };
  // A temporary file left on the host for the next upload to it.
  struct Note {
    QString folder;       // the picture folder (empty: the log-on folder)
    QString name;
    qint64 bytes = -1;    // what it held when noted; -1: not known
    qint64 whole = -1;    // the bytes of the whole picture; -1: it is not to become one
  };
  // Where placePart left a whole temporary file.
  struct Placing {
    enum How {
      Named,       // the picture is whole under its name
      Refused,     // the host did not rename it: it still holds the whole picture
      Unreached,   // the session ended before a renaming went out, and no new one came
      Unsure,      // after a renaming, the checks could not tell where the picture is
    } how;
    NetResult result;   // the host's refusal, or what kept the checks from telling
  };
  bool logon();
  Folder setFolder(const QString& verb);
  void upload(const QStringList& files, bool folderSet);
  // One file under remote, through the temporary name while the server allows it.
  NetResult uploadFile(const QString& local, const QString& remote, bool folderSet);
  // Gives the temporary file, which holds the whole picture (whole bytes), the
  // picture's name (remote).
  Placing placePart(const QString& temporary, const QString& remote, qint64 whole, bool folderSet);
  // Stores the picture under its own name.  kept: the temporary file that holds the
  // whole picture beside it, deleted once the picture is whole under its name, else
  // noted (refusal: the host's refusal to rename it).
  NetResult storeDirect(const QString& local, const QString& remote, qint64 whole, bool folderSet,
                        const QString& kept = {}, const NetResult& refusal = {});
  // Runs a step of the session, once more after a log-on the server asked for (a 530
  // reply that ends the logon).
  NetResult withLogon(bool folderSet, const std::function<NetResult()>& step);
  // STOR of local as name.
  NetResult store(const QString& local, const QString& name, bool folderSet);
  // The session for the next step: the one open, or a new one (none once the seller
  // gave up a stalled transfer); why: what kept it from coming.
  bool session(bool folderSet, NetResult* why);
  // What the host holds under name after a step of the run; agrees: whether a check
  // shows what the host's answer to the step said of name.  One that does not is asked
  // again after a pause, until it does or settleSecs have passed since the last change.
  Copy check(const QString& name, bool folderSet, const std::function<bool(const Copy&)>& agrees);
  // A check taken as it comes (nothing was said of the name).
  Copy check(const QString& name, bool folderSet) {
    return check(name, folderSet, [](const Copy&) { return true; });
  }
  // Waits a little before a check is asked again; false once settleSecs have passed since
  // the last change, or the run is given up.
  bool pauseForLag();
  // What the host holds under name.
  Copy look(const QString& name, bool folderSet);
  // Deletes name on the host and returns what it holds under it afterwards; answer: the
  // host's answer, or why the file is still there.
  Copy erase(const QString& name, bool folderSet, NetResult* answer);
  // Deletes a temporary file that is not to become the picture (there: what the host
  // holds under it, when checked already); one the host cannot be asked about now is
  // noted for the next upload (whole: the bytes of the picture), one the host keeps is
  // named in a status line.
  void dropPart(const QString& name, qint64 whole, bool folderSet, const Copy* there = nullptr);
  // Notes a temporary file that holds the whole picture for the next upload and tells
  // the seller why it is not yet the picture.
  void keepWholePart(const QString& name, qint64 whole, bool folderSet, const Placing& why);
  // The files in the current folder on the host and their sizes, by its listing (not
  // shown as a transfer).
  NetResult folderFiles(QMap<QString, qint64>* files);
  // The notes of temporary files left on this host, and their changes.
  QList<Note> notes() const;
  void keepNotes(const QList<Note>& notes) const;
  void note(const QString& name, bool folderSet, qint64 bytes, qint64 whole) const;
  void forget(const QString& name, bool folderSet) const;
  bool noted(const QString& name, bool folderSet) const;
  // Sees to the noted files of the picture folder at the start of an upload.
  void settleLeftParts(bool folderSet);
  void remove(const QStringList& files, bool deleteLocal, bool folderSet);
  NetResult logonAgain(bool folderSet);
  void logoff();
  void errorBox(int number, const QString& description);
  void onProgress(qint64 sent, qint64 total);

  QWidget* parent_;
  FtpClient client_;
  FtpSettings settings_;
  FtpAccount account_;
  QString folder_;
  StallWatch watch_;
  bool running_ = false;
  bool abortRequested_ = false;
  bool relogonNeeded_ = false;
  bool stallCancelled_ = false;
  bool storSent_ = false;        // the STOR of the file under way went out
  bool transferBegan_ = false;   // the host began to take the file under way (it exists there)
  bool noSizes_ = false;         // the host cannot tell sizes: its listing is asked instead
  QElapsedTimer sinceChange_;    // since the last command that may have changed the host's files
};

}  // namespace lwb
