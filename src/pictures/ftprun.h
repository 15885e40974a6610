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
// the server has confirmed it whole.  A temporary file that does not become the picture
// (a partial one, or one the host may have made before the session ended) is deleted at
// once (logging on again when the host dropped the session); one left by an abort, a
// stall given up or a host that cannot be reached again is noted in the settings (section
// FtpPartFiles, one key per account and host) and deleted at the next upload to that
// host; one the host refuses to delete is named in the status list, now or then, and
// stays noted until the host's listing shows it gone.
// Each picture takes that road; the host's answers for one picture do not change the
// road of the next.  A server that renames onto no existing file gets the earlier picture
// deleted first.  A renaming whose answer the session lost is tried once more after a new
// logon, where the host's listing tells whether it was carried out.  A server that will
// not rename the whole temporary file gets the picture stored under its own name, and the
// whole temporary file stays until that copy is confirmed whole: then it is deleted; else
// it is noted (section FtpWholeParts) and the status list says that the picture is not
// yet under its name.  A whole temporary file left by a host that could not be reached
// again is noted the same way.  Each noted whole file is renamed at the next upload to
// that host, and named in the status list while the host refuses, until the host's
// listing shows it gone.  Only a server that refuses the temporary name itself gets the
// picture stored under its name without a whole copy beside it; a partial one is deleted
// after a failure or an abort (logging on again when the session has gone), and when the
// server refuses that too, the status list says so.
// When the session ends while the noted files are seen to at the start of an upload, the
// status list names the cause, the rest stay noted, and the upload goes on after a new
// logon.
#include <QDateTime>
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
  // Where placePart left a whole temporary file.
  struct Placing {
    enum How {
      Named,       // it is the picture under its name now
      Refused,     // the host refuses to rename it: it stays under the temporary name
      Gone,        // neither it nor the picture is on the host (by the host's listing)
      Unreached,   // the session ended and the host could not be asked again; not renamed
      Unsure,      // the host did not answer its renaming, and no new session or
                   // listing told whether it was carried out
    } how;
    NetResult result;   // the host's refusal, or what ended the session
  };
  bool logon();
  Folder setFolder(const QString& verb);
  void upload(const QStringList& files, bool folderSet);
  // One file under remote, through the temporary name while the server allows it.
  NetResult uploadFile(const QString& local, const QString& remote, bool folderSet);
  // Gives the whole temporary file the picture's name (remote).
  Placing placePart(const QString& temporary, const QString& remote, bool folderSet);
  // Stores the picture under its own name.  kept: the whole temporary file beside it,
  // deleted once the picture is whole, else noted (refusal: the host's refusal to rename
  // it).
  NetResult storeDirect(const QString& local, const QString& remote, bool folderSet, const QString& kept = {},
                        const NetResult& refusal = {});
  // STOR of local as name, once more after a log-on the server asked for.
  NetResult store(const QString& local, const QString& name, bool folderSet);
  // Deletes what a failed transfer left under name; false when it could not.
  bool discard(const QString& name, bool folderSet, QString* reason);
  // Deletes a temporary file that did not become the picture; one that stays is noted
  // for the next upload (the host could not be asked) or named in a status line (the
  // host refused).  made: false when the host may not have made the file at all.
  void discardPart(const QString& name, bool folderSet, bool made = true);
  // Notes a whole temporary file for renaming at the next upload and tells the seller
  // why it is not yet the picture.
  void keepWholePart(const QString& name, bool folderSet, const Placing& why);
  // The names in the current folder on the host, by its listing (not shown as a transfer).
  NetResult folderNames(QStringList* names);
  // The temporary files of earlier runs left on this host ("folder<TAB>name"), by the
  // settings section that notes them: to delete (FtpPartFiles) or to rename to the
  // picture's name (FtpWholeParts); noting one more; and settling those of the picture
  // folder at the start of an upload.
  QStringList leftParts(const QString& section) const;
  void keepLeftParts(const QString& section, const QStringList& parts) const;
  void notePart(const QString& section, const QString& name, bool folderSet) const;
  void settleLeftParts(bool folderSet);
  void remove(const QStringList& files, bool deleteLocal, bool folderSet);
  bool logonAgain(bool folderSet);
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
};

}  // namespace lwb
