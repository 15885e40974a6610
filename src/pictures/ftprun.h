#pragma once
// One FTP run against the seller's own web host: log on, upload every file of the list
// into the picture folder there ("UploadImages") or delete the list's files there
// ("RemoveImages"), log off.  An upload leaves out, before it logs on, a picture that
// would take the place of another picture of the same name on the host
// (HostNameClashes), and says so.  Every step is reported as a status line; questions and
// error boxes go through the dialog service.  The FTP window (frmftp.h) shows the lines,
// the progress and the Abort button.
//
// TLS when the host offers it (verified; no plain retry after a failed check), plain
// FTP with a host that offers none.  The password never reaches a status line.
//
// On the host the run stores over, renames onto or deletes only the picture's own name and
// files of its own: a temporary copy of the new picture and the earlier picture kept
// aside, each under a name made for that upload (the picture's name, a random part and
// ".part" or ".old"), noted (settings section FtpPartFiles, one key per account and host)
// before the command that makes it.  A file proves to hold a picture only by its bytes read
// back (RETR) and compared with the picture's: a host's sizes and listings may come from a
// cache, and they never show a name empty where that would let a file go or be stored
// over.  An upload of a picture:
//   1. stores it under its temporary name and reads that back;
//   2. keeps the earlier picture under its aside name: renamed there, or, on a host that
//      will not rename it, copied there and read back; a picture that can be kept neither
//      way stays as it is, and so does the name;
//   3. renames the temporary copy onto the name, or else stores the picture under it;
//   4. reads the name back: once it holds the picture after the host answered the command
//      of step 3 as done, the picture's files of its own go; otherwise what the store left
//      under the name makes way for the earlier picture.
// A reading back can come from a cache too: it proves the picture under its name only
// after the command that put it there was answered in this run.  On a host that sends
// nothing back, a name holds nothing only where the host refused to rename it as a file it
// does not have and then renames the temporary copy onto it; whether a host sends files
// back at all shows by a file of the program's own read back (an empty one where there is
// no temporary copy).  A step other than the picture's transfer whose session ends is taken
// up once more in a new session: after the command of step 3 was answered, by reading the
// name back; otherwise a name read back there proves nothing of the steps before, and the
// steps are done again, from the temporary copy where it is whole.  What cannot be
// finished stays noted for the next upload to the host, and the status list says which
// file holds which.  The noted files of a picture go once an upload of it is proven so;
// until then, where the name holds nothing, the whole new picture (else the earlier one)
// takes it again, a part goes, and any other noted file stays, named.  On a host that
// sends nothing back no upload is ever proven: of a picture's earlier copies the newest
// alone is kept, and the line that names it says what the seller can do.  Each upload sees
// to the noted files of each picture it uploads, and then to those of the folder's other
// pictures; a removal of a picture deletes its noted files too.  A removal keeps the local
// file and the copy on the host that a listing not among those removed, or a theme, still
// uses (AskFilesStillInUse, HostNamesStillInUse), and says so.
//
// The run never waits on a clock: the stall watch reads the time given to it only when the
// client reports progress.
#include <QDateTime>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "description/filesinuse.h"
#include "platform/ftp.h"

class QWidget;

namespace lwb {

// A run the FTP window is asked for, copied when it is asked for: the caller may change
// the shared list at once.
struct FtpRequest {
  QStringList files;      // local paths as the caller found them (blanks around them possible)
  QString action;         // "UploadImages", "RemoveImages"; anything else only logs on and off
  bool deleteLocal = false;   // a removal also deletes the local files (picture files only)
  // A removal: the listings whose pictures these are.  A file, or a copy on the host, that
  // another listing or a theme still uses stays.
  QList<qint32> leaving = {};
};
// The request of the shared FTP action list: State().PictureFiles (its first
// PictureFileCount entries), State().FTPAction and State().PictureListings.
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
  // parent: the owner of the questions and boxes; clock: the time for the stall watch.
  FtpRun(QWidget* parent, std::function<QDateTime()> clock);

  // The clock of the stall watch, and the limit for connecting and for each answer of
  // the host (tests set their own).
  std::function<QDateTime()> clock;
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
  // A picture to upload: its local file, its name on the host, its bytes and their SHA-256.
  struct Picture {
    QString local;
    QString name;
    qint64 bytes = 0;
    QByteArray sha;
  };
  // What a name on the host holds, by its bytes read back.
  struct Held {
    enum Kind {
      Unknown,   // the host did not send it (why)
      Nothing,   // a host that sends files back refused this one
      Bytes,     // these bytes (more than were asked for: longer)
    } kind = Unknown;
    qint64 bytes = -1;
    QByteArray sha;
    bool longer = false;
    NetResult why;
    bool is(qint64 whole, const QByteArray& hash) const {
      return kind == Bytes && !longer && bytes == whole && sha == hash;
    }
    bool is(const Picture& p) const { return is(p.bytes, p.sha); }
  };
  // A file of the program's own on the host, noted before the command that made it: a
  // temporary copy of a new picture, or an earlier picture kept aside while the new one
  // took its name.
  struct Note {
    QString folder;    // the picture folder (empty: the log-on folder)
    QString name;
    QString picture;   // the picture's name
    bool earlier = false;
    qint64 bytes = 0;  // the new picture: its bytes and their SHA-256
    QByteArray sha;
  };
  // Where the earlier picture under a name went while the new one takes the name.
  struct Earlier {
    enum How {
      Moved,    // renamed to aside
      Copied,   // copied to aside (bytes): the name still holds it
      None,     // the name holds nothing
      Vacant,   // a host that sends nothing back (or does not show whether it does) refused to
                // rename the name as a file it does not have: only a renaming it carries out
                // may put the picture there (why: the name is not replaced otherwise)
      Unkept,   // it stays under its name, and the name is not replaced (why)
      Lost,     // the session ended on the way (why)
    } how = Unkept;
    QString aside;
    QByteArray bytes;
    NetResult why;
  };
  // What an upload came to: the host's answer or the failure, and what the name was last
  // read to hold.
  struct Outcome {
    NetResult result;
    std::optional<Held> named;
    // The name was read back holding the picture after the host answered the command that
    // put it there as done: the picture's earlier copies may go.
    bool proven = false;
    bool putDone = false;   // that command was answered as done
    bool lost = false;      // a step other than the picture's transfer lost its session
    static Outcome of(const NetResult& result) {
      Outcome outcome;
      outcome.result = result;
      return outcome;
    }
  };
  enum class Presence { Absent, Present, Unknown };
  // How the steps of an upload are taken up: the first time, after a session that ended
  // once the command that put the picture under its name was answered as done (the name is
  // read back first), or after one that ended before that (the steps again).
  enum class Resume { No, AfterPut, Unknown };

  bool logon();
  Folder setFolder(const QString& verb);
  // A file of the folder the run works in as the window's lines name it: the picture
  // folder (folderSet), else the log-on folder.
  QString hostPath(const QString& name, bool folderSet) const;
  // The question before an upload (HostNameClashes): a line for each picture whose name
  // another picture has, and one box naming the files, who uses them and what to do.  None
  // when nothing is left to upload of a list that had files, or the listings could not be
  // read (then nothing is uploaded).
  std::optional<FilesAnswer<Road::Upload>> askBeforeUploading(const QStringList& files);
  NetResult logonAgain(bool folderSet);
  // The session for the next step: the one open, or a new one (none once the seller
  // gave up a stalled transfer); why: what kept it from coming.
  bool session(bool folderSet, NetResult* why);
  // Runs a command in the session, once more in a new session when the server refused
  // it as not logged on (its own reply a 530).
  NetResult step(bool folderSet, const std::function<NetResult()>& command);

  // Uploads each file of the list that the answer leaves.
  void upload(const QStringList& files, const FilesAnswer<Road::Upload>& answer, bool folderSet);
  Outcome uploadFile(const QString& local, const QString& remote, bool folderSet);
  // Steps 2 to 4 of an upload, from the temporary copy (none: the host refused the
  // temporary name, as refused says, or it is gone).
  Outcome place(const Picture& picture, QString temporary, bool folderSet, Resume resumed,
                const NetResult& refused = {});
  Earlier keepEarlier(const Picture& picture, bool folderSet);
  // What the store left under the name (named) is not the picture: it makes way for the
  // earlier picture, and the temporary copy goes once that is back.
  void restore(const Picture& picture, const Earlier& earlier, const QString& temporary, Held named,
               bool folderSet);
  // Sees to the noted files of a picture (named: what its name was read to hold, when it
  // was; proven: the upload of this run is proven under it; uploaded: this run's upload of it
  // was answered as done); false, with why, when no session could be had for it.
  bool settle(const QString& picture, bool folderSet, std::optional<Held> named, bool proven, bool uploaded,
              NetResult* why);
  void remove(const FtpRequest& request, bool folderSet);

  // The commands that change the host's files, each refused here for a name that is not
  // the picture's under way nor noted as the program's own.
  NetResult store(const QString& local, const QString& name, bool folderSet, bool shown);
  NetResult storeBytes(const QByteArray& bytes, const QString& name, bool folderSet);
  NetResult rename(const QString& from, const QString& to, bool folderSet, bool* fromAccepted = nullptr);
  NetResult erase(const QString& name, bool folderSet);
  bool mayChange(const QString& name, bool folderSet) const;
  // The host has sent no file back in this run, and did not send back one it had confirmed.
  bool sendsNothingBack() const;
  // What the host holds under name, read back (at most maxBytes; content: the bytes).
  // Nothing: a host seen to send files back refused it, and shows no file of the name.
  Held read(const QString& name, bool folderSet, qint64 maxBytes, QByteArray* content = nullptr);
  // Whether the host shows a file of that name (SIZE, or its listing of names).  Either may
  // come from a cache: what a look shows passes a name over or words a line; on its own it
  // never lets a file go, a note be dropped or a file be stored over (only together with
  // a reading of the name that the host refused does it show the name empty).
  Presence look(const QString& name, bool folderSet, NetResult* why);
  // A name of the program's own for the picture, noted: a random one, passed over when the
  // host shows a file of that name.
  QString freshName(const Picture& picture, bool earlier, bool folderSet, NetResult* why);
  // Deletes a noted file that is not needed any more.  Where the host does not delete it,
  // its note goes only once it is read back there (a line names it for the seller) or
  // shown gone (a host that sends files back refused it); otherwise it stays noted for the
  // next upload.
  void drop(const Note& noted);
  // The same of the file a store was to make (stored: its result): one the host refused
  // for good before its go-ahead is not there, and its note goes at once.
  void dropStored(const Note& noted, const NetResult& stored);

  // The notes of files left on this host, and their changes.
  QList<Note> notes() const;
  void keepNotes(const QList<Note>& notes) const;
  void note(const Note& noted) const;
  void forget(const QString& name, bool folderSet) const;
  bool noted(const QString& name, bool folderSet) const;
  QList<Note> notesOf(const QString& picture, bool folderSet) const;
  Note noteOf(const Picture& picture, const QString& name, bool earlier, bool folderSet) const;

  void logoff();
  void errorBox(int number, const QString& description);
  void onProgress(qint64 sent, qint64 total);

  QWidget* parent_;
  FtpClient client_{this};   // a child of the run
  FtpSettings settings_;
  FtpAccount account_;
  QString folder_;
  QString picture_;              // the picture whose name the steps under way may change
  StallWatch watch_;
  bool running_ = false;
  bool abortRequested_ = false;
  bool stallCancelled_ = false;
  bool storSent_ = false;        // the STOR of the file under way went out
  bool transferBegan_ = false;   // the host began to take the file under way (it exists there)
  bool shown_ = false;           // the transfer under way is the seller's picture (the bar shows)
  bool noSizes_ = false;         // the host cannot tell sizes: its listing is asked instead
  bool filesSent_ = false;       // the host has sent a file back in this run
  bool filesUnsent_ = false;     // the host did not send back a file it had confirmed
  QStringList asideThisRun_;     // the names made in this run for earlier pictures kept aside
};

}  // namespace lwb
