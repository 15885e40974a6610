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
// the host holds it whole.  A picture already under the name makes room first: it is
// renamed aside (the name with ".old" added), and deleted only once the new picture is
// seen whole under the name; when the new one cannot take the name, the earlier one
// comes back.  So a picture the host shows under the name is never replaced by a
// renaming, and the name is deleted or stored over only while another whole copy is on
// the host (the temporary file, seen whole, or the earlier picture aside).  A host that will not rename gets the
// picture stored under its name beside the whole temporary file, which goes once that
// copy is seen whole and else stays.  A host that refuses the temporary name itself
// gets the picture stored under its name once the earlier one is aside (or where there
// is none); one that can do neither keeps its picture.
// A host's checks of its files (SIZE; from a host without it, the sizes its listing
// gives) may lag its changes for longer than any wait, so nothing rests on waiting for
// them.  A check that shows a file leaving its name after it was seen there, or arriving
// under the new one with its bytes, shows a renaming carried out whatever the host
// answered; a check that still shows the names as they were tells nothing, and the host's
// answer stands.  A confirmation is taken for what the host did unless a check shows other
// bytes than the whole file; a refusal is, but no file is deleted or stored over on it
// that would hold the only whole copy had the host carried the step out after all.  A
// listing entry without a size shows the name only: from a host whose listing gives
// names only, its confirmation is all there is to go by.  What a failed transfer leaves
// (a partial file, an empty one a host made before refusing) is deleted, named in the
// status list where the host keeps it, or noted for the next upload where the host
// cannot be asked.  The status list names each file that the run leaves holding a copy
// of the picture besides its name, and says so where what the host holds is not known.
//
// The notes (settings section FtpPartFiles, one key per account and host) name one file
// each: its folder, its name, the bytes it held (or unknown) and the bytes of the whole
// new picture.  Storing, renaming or deleting that name drops its note.  The next upload
// to that folder sees to the noted files first: a temporary file that holds the whole
// picture takes the picture's name (as above), another is deleted; an earlier picture
// aside is deleted once the name holds the whole new picture, and renamed back when the
// name holds nothing; a note whose file is gone or holds other bytes than noted is
// dropped without a step.  A noted file the host refuses to rename or delete is named in
// the status list and stays noted (a part it refuses to delete during the run that made
// it is named only).  When they cannot all be seen to, the status list says why, the
// rest stay noted, and the upload goes on (after a new logon where the session ended).
// A removal of a picture deletes its noted files too, so that neither takes the name
// again.
#include <QDateTime>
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
    // A check of a file the host confirmed: its bytes, or where the listing gives names
    // only, its name (there, the confirmation is all there is to go by).
    bool showsWhole(qint64 whole) const { return holds(whole) || kind == Listed; }
    bool operator==(const Copy& other) const { return kind == other.kind && bytes == other.bytes; }
  };
  // A file left on the host for the next upload to it: a temporary file, or an earlier
  // picture renamed aside.
  struct Note {
    QString folder;       // the picture folder (empty: the log-on folder)
    QString name;
    qint64 bytes = -1;    // what it held when noted; -1: not known
    qint64 whole = -1;    // the bytes of the whole new picture; -1: a part, not to become one
  };
  // What a renaming came to.
  struct Move {
    enum How {
      Seen,       // a check shows it carried out, whatever the host answered
      Answered,   // the host confirmed it; its checks do not show it yet
      Refused,    // the host refused it, and its checks show the names as they were
      Unknown,    // the answer was lost, and the checks cannot tell
    } how = Unknown;
    NetResult result;   // the host's last answer, or what kept the checks from telling
    Copy arrived;       // what the new name showed after it
  };
  // Where the earlier picture under the name is after it was to make room.
  enum class Aside {
    None,    // under its name (or there was none)
    Kept,    // under the aside name, noted until the new picture is seen whole
    Maybe,   // under one of the two names: the checks cannot tell which
  };
  // Where placePart left a whole temporary file.
  struct Placing {
    enum How {
      Named,       // the picture is whole under its name
      Unseen,      // the host confirmed the renaming; its checks do not show it yet
      Refused,     // the host did not rename it: it still holds the whole picture
      Unreached,   // the session ended before a renaming went out, and no new one came
      Unsure,      // the checks could not tell where the picture is
    } how;
    NetResult result;   // the host's answer, or what kept the checks from telling
    Aside aside = Aside::None;
  };
  bool logon();
  Folder setFolder(const QString& verb);
  void upload(const QStringList& files, bool folderSet);
  // One file under remote, through the temporary name while the server allows it.
  NetResult uploadFile(const QString& local, const QString& remote, bool folderSet);
  // Gives the temporary file, which holds the whole picture (whole bytes) as far as the
  // host tells (part: what it shows under it), the picture's name (remote).
  Placing placePart(const QString& temporary, const QString& remote, qint64 whole, bool folderSet,
                    const Copy& part);
  // Stores the picture under its own name beside a whole copy: kept, the temporary file
  // seen whole, which is deleted once the picture is seen whole under its name, else noted
  // (refusal: the host's refusal to rename it); without one, the earlier picture under the
  // name goes aside first (room: where it is already).  The earlier picture aside is
  // deleted once the picture is seen whole under its name, and goes back if the store
  // fails.
  NetResult storeDirect(const QString& local, const QString& remote, qint64 whole, bool folderSet,
                        const QString& kept = {}, const NetResult& refusal = {}, Aside room = Aside::None);
  // Renames from, which holds bytes (-1: not known), to to; once more after a lost answer.
  // fromBefore: what the host showed under from before.
  Move move(const QString& from, const QString& to, const Copy& fromBefore, qint64 bytes, bool folderSet);
  // Renames the picture under remote (before: what the host shows under it) aside, to
  // make room for the new one (whole bytes); why: the host's answer.
  Aside makeRoom(const QString& remote, const Copy& before, qint64 whole, bool folderSet, NetResult* why);
  // The earlier picture kept aside goes back under its name; false, with a status line,
  // where it stays aside.
  bool putBack(const QString& remote, bool folderSet);
  // Runs a step of the session, once more after a log-on the server asked for (a 530
  // reply that ends the logon).
  NetResult withLogon(bool folderSet, const std::function<NetResult()>& step);
  // STOR of local as name.
  NetResult store(const QString& local, const QString& name, bool folderSet);
  // The session for the next step: the one open, or a new one (none once the seller
  // gave up a stalled transfer); why: what kept it from coming.
  bool session(bool folderSet, NetResult* why);
  // What the host shows under name now (its checks may still show an earlier state).
  Copy look(const QString& name, bool folderSet);
  // Deletes name on the host and returns what it holds under it afterwards (a deletion
  // the host confirmed is taken as done); answer: the host's answer.
  Copy erase(const QString& name, bool folderSet, NetResult* answer);
  // Deletes a file that holds no copy needed any more (there: what the host shows under
  // it, when checked already); one the host cannot be asked about now is noted for the
  // next upload (whole: the bytes of the new picture), one the host keeps is named in a
  // status line that starts with stays.
  void dropFile(const QString& name, qint64 whole, bool folderSet, const QString& stays, const Copy* there = nullptr);
  void dropPart(const QString& name, qint64 whole, bool folderSet, const Copy* there = nullptr);
  // The earlier picture of remote kept aside, once the new one is seen whole under it.
  void dropAside(const QString& remote, qint64 whole, bool folderSet);
  // Tells the seller that the host does not show the new picture under its name yet
  // after a renaming it confirmed, and keeps the earlier one aside until it does.
  void tellUnseen(const QString& temporary, const QString& remote);
  // Notes a temporary file that holds the whole picture for the next upload and tells
  // the seller why it is not yet the picture.
  void keepWholePart(const QString& name, qint64 whole, bool folderSet, const Placing& why);
  // The files in the current folder on the host and their sizes, by its listing (not
  // shown as a transfer).
  NetResult folderFiles(QMap<QString, qint64>* files);
  // The notes of files left on this host, and their changes.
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
};

}  // namespace lwb
