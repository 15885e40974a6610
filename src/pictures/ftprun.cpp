#include "pictures/ftprun.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "core/helpers.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/strings.h"
#include "options/optionrules.h"
#include "pictures/pictureops.h"
#include "pictures/pictureslots.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace lwb {

namespace {

const QString kPartFiles = QStringLiteral("FtpPartFiles");
// The ends of the names of the program's own files: a temporary copy of a new picture,
// and an earlier picture kept aside.  Before them stands the picture's name, a dot and a
// random part of kTokenLength letters and digits.
const QString kPartSuffix = QStringLiteral(".part");
const QString kAsideSuffix = QStringLiteral(".old");
constexpr int kTokenLength = 10;
// An earlier picture larger than this is not copied aside (it is held in memory).
constexpr qint64 kMaxEarlierBytes = 64 * 1024 * 1024;
constexpr qint64 kStallSeconds = 60;

QByteArray sha256(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A name of the program's own for a file of the picture.
QString ownName(const QString& picture, bool earlier) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QString token;
  for (int i = 0; i < kTokenLength; ++i) token += QLatin1Char(letters[QRandomGenerator::system()->bounded(36)]);
  return picture + u'.' + token + (earlier ? kAsideSuffix : kPartSuffix);
}

// Whether name is of the form ownName gives for the picture.
bool isOwnName(const QString& name, const QString& picture, bool earlier) {
  static const QRegularExpression token(QStringLiteral("^\\.[a-z0-9]{%1}$").arg(kTokenLength));
  const QString suffix = earlier ? kAsideSuffix : kPartSuffix;
  return name.startsWith(picture) && name.endsWith(suffix) &&
         token.match(name.mid(picture.size(), name.size() - picture.size() - suffix.size())).hasMatch();
}

// A name the run refuses to store over, rename or delete: neither the picture under way
// nor a file of the program's own.
NetResult notTheProgramsOwn(const QString& name) {
  return net::failure(NetError::BadInput, neterr::kBadInput,
                      QStringLiteral("%1 on the FTP host is neither the picture under way nor a file of the "
                                     "program's own: it is left as it is.")
                          .arg(name));
}

// A transfer the host confirmed whose file, read back, is not the picture.
NetResult notWhole(const QString& name, qint64 whole, qint64 held, bool longer) {
  const QString text =
      held < 0   ? QStringLiteral("The FTP host confirmed %1 but does not hold it.").arg(name)
      : longer   ? QStringLiteral("The FTP host confirmed %1 but holds more than its %2 bytes.").arg(name).arg(whole)
      : held != whole
          ? QStringLiteral("The FTP host confirmed %1 but holds %2 of its %3 bytes.").arg(name).arg(held).arg(whole)
          : QStringLiteral("The FTP host confirmed %1 but holds other bytes than the picture's.").arg(name);
  return net::failure(NetError::ConnectionLost, neterr::kCommunication, text);
}

// The account on the host whose temporary files are noted together.
QString partsKey(const FtpAccount& account) {
  return account.user + u'@' + TrimBlanks(account.host) + u':' + TrimBlanks(account.port);
}

// The hourglass until the guard ends.
auto busyPointer() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  return qScopeGuard([] { QApplication::restoreOverrideCursor(); });
}

}  // namespace

FtpRequest FtpRequestFromState(bool deleteLocal) {
  const SharedState& s = State();
  return {s.PictureFiles.mid(0, qMax<qsizetype>(0, s.PictureFileCount)), s.FTPAction, deleteLocal, s.PictureListings};
}

FtpAccount FtpAccountFromState() {
  const SharedState& s = State();
  FtpAccount account{s.FtpHost, s.FtpPort, s.FtpUserId, s.FtpPassword, s.FtpImageDir, s.FtpRelativeDir};
  account.passive =
      SettingToNumber(GetSetting(s.SettingsAppName, QStringLiteral("Options"), QStringLiteral("Passive"), QStringLiteral("0")),
                      0) == 1;
  return account;
}

bool StallWatch::report(qint64 bytes, const QDateTime& now) {
  if (bytes != last_) {
    last_ = bytes;
    since_.reset();
    return false;
  }
  if (!since_) {
    since_ = now;
    return false;
  }
  return since_->secsTo(now) > kStallSeconds;
}

int TransferShare(qint64 sent, qint64 total) {
  if (total <= 0) return 0;
  const int share = int(DivideHalfEven(qBound<qint64>(0, sent, total) * 100, total));
  return sent < total ? qMin(share, 99) : share;
}

FtpRun::FtpRun(QWidget* parent, std::function<QDateTime()> clock)
    : QObject(parent), clock(std::move(clock)), parent_(parent) {
  QObject::connect(&client_, &FtpClient::trace, this, [this](int direction, const QString& line) {
    if (direction == kTraceToServer && line.startsWith(QLatin1String("STOR "))) storSent_ = true;
  });
  // The bar and the Abort button show for the seller's picture, not for the run's checks.
  QObject::connect(&client_, &FtpClient::transferStarted, this, [this] {
    transferBegan_ = true;
    if (shown_) emit transferShown(true);
  });
  QObject::connect(&client_, &FtpClient::transferEnded, this, [this] {
    if (shown_) emit transferShown(false);
  });
  QObject::connect(&client_, &FtpClient::progress, this, [this](qint64 sent, qint64 total) {
    if (shown_) onProgress(sent, total);
  });
}

void FtpRun::run(const FtpRequest& request, const FtpAccount& account) {
  running_ = true;
  abortRequested_ = stallCancelled_ = noSizes_ = filesSent_ = filesUnsent_ = false;
  asideThisRun_.clear();
  watch_ = StallWatch();
  account_ = account;
  folder_.clear();
  const auto done = qScopeGuard([this] {
    running_ = false;
    emit ended();
  });
  const bool uploading = request.action == u"UploadImages";
  // The pictures that go up, asked before the log-on: no session is opened for nothing.
  std::optional<FilesAnswer<Road::Upload>> uploads;
  if (uploading && !(uploads = askBeforeUploading(request.files))) return;
  if (!logon()) return;

  if (uploading || request.action == u"RemoveImages") {
    const Folder folder = setFolder(uploading ? QStringLiteral("upload") : QStringLiteral("delete"));
    if (folder != Folder::Stop) {
      if (uploading) upload(request.files, *uploads, folder == Folder::Set);
      else remove(request, folder == Folder::Set);
    }
  }
  if (stallCancelled_) return;   // logged off already
  logoff();
}

bool FtpRun::logon() {
  const auto failed = [this](int number, const QString& reason) {
    for (const char* line : {"Unable to establish connection. Possible cause are:",
                             "   1. Your FTP UserID, Password, or Hostname are incorrect. Double check these settings "
                             "in the Options panel and",
                             "      retype the Password if necessary.",
                             "   2. Your computer is not connected to the Internet.",
                             "   3. Your FTP host is unavailable or unreachable on the Internet. Try again later, if "
                             "problem persists contact your FTP host."})
      emit statusLine(QString::fromLatin1(line));
    emit statusLine(QStringLiteral("   Error #%1 - %2").arg(number).arg(reason));
    return false;
  };
  const std::optional<int> port = PortNumber(account_.port);
  if (!port)
    return failed(neterr::kBadInput,
                  QStringLiteral("The FTP port \"%1\" is not a number from 1 to 65535.").arg(account_.port));
  settings_ = FtpSettings();
  settings_.host = account_.host;
  settings_.port = *port;
  settings_.user = account_.user;
  settings_.password = account_.password;
  settings_.passive = account_.passive;
  settings_.connectTimeoutSecs = settings_.idleTimeoutSecs = timeLimitSecs;
  // A stalled upload is the seller's to give up (the stall question), not the client's.
  settings_.stalledUploadSecs = 0;
  emit statusLine(LoadResString(209) + u' ' + account_.host);
  const NetResult result = client_.logon(settings_);
  if (!result.ok()) return failed(result.number, result.errorText);
  if (!client_.connected()) return false;
  emit statusLine(LoadResString(210));
  return true;
}

QString FtpRun::hostPath(const QString& name, bool folderSet) const {
  const QString folder = folderSet ? account_.imageDir : QString();
  const bool separated = folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\');
  return separated ? folder + name : folder + u'/' + name;
}

std::optional<FilesAnswer<Road::Upload>> FtpRun::askBeforeUploading(const QStringList& files) {
  std::optional<FilesAnswer<Road::Upload>> answer;
  try {
    answer = HostNameClashes(files);
  } catch (const DbError& e) {
    const QString text = QStringLiteral("No picture was uploaded: the listings that may show another picture of the "
                                        "same name could not be read. ") +
                         e.message();
    emit statusLine(text);
    MsgBox(text, vbCritical, LoadResString(208), parent_);
    return std::nullopt;
  }
  if (answer->clashes().isEmpty()) return answer;
  QString named;
  for (const NameClash& clash : answer->clashes()) {
    const QString name = FileNameOf(clash.upload.file);
    const QString users = FilesInUseLines(QList<FileInUse>{clash.upload} + clash.others);
    emit statusLine(QStringLiteral("Not uploaded to FTP Host %1 (another picture has the same name): %2")
                        .arg(account_.host, hostPath(name, true)) +
                    users);
    named += QStringLiteral("\n\n") + name + u':' + users;
  }
  MsgBox(QStringLiteral("These pictures were not uploaded: another picture has the same file name, and on the FTP "
                        "host it would take the other's place on every page that shows that one.") +
             named +
             QStringLiteral("\n\nRename one of the files of each name on this computer, choose the renamed file "
                            "again in its listing or theme, and upload the pictures again."),
         vbExclamation, LoadResString(208), parent_);
  if (std::none_of(files.cbegin(), files.cend(), [&](const QString& file) { return answer->leaves(file); }))
    return std::nullopt;
  return answer;
}

FtpRun::Folder FtpRun::setFolder(const QString& verb) {
  if (account_.imageDir.isEmpty()) return Folder::Root;
  folder_ = (account_.relativeDir ? QStringLiteral("./") : QStringLiteral("/")) + account_.imageDir;
  const NetResult result = client_.changeDirectory(folder_);
  if (result.ok()) return Folder::Set;
  if (result.number == neterr::kFtpRefused) {
    const int answer = MsgBox(QStringLiteral("The initial remote directory is incorrect or does not exist.\r\n"
                                             "You may change the initial remote directory in the File Menu -> "
                                             "Options Panel -> FTP tab.\r\n"
                                             "Would you like to proceed and ") +
                                  verb + QStringLiteral(" these images to the root directory?"),
                              vbYesNo, QStringLiteral("Remote Directory Error"), parent_);
    return answer == vbYes ? Folder::Root : Folder::Stop;
  }
  errorBox(result.number, result.errorText);
  return Folder::Stop;
}

NetResult FtpRun::logonAgain(bool folderSet) {
  NetResult result = client_.logon(settings_);
  // The new session starts in the log-on folder: back into the picture folder.
  if (result.ok() && folderSet) result = client_.changeDirectory(folder_);
  return result;
}

bool FtpRun::session(bool folderSet, NetResult* why) {
  if (client_.connected()) return true;
  if (stallCancelled_) {
    *why = net::failure(NetError::Aborted, neterr::kAborted, QStringLiteral("The transfer was given up."));
    return false;
  }
  *why = logonAgain(folderSet);
  return why->ok();
}

NetResult FtpRun::step(bool folderSet, const std::function<NetResult()>& command) {
  NetResult result;
  if (!session(folderSet, &result)) return result;
  result = command();
  // Only the command's own answer tells that the session lapsed: a 530 ("not logged
  // in") to it is a refusal, so the command did not run and goes once more in a new
  // session.  A 530 to another command (one of a log-on: "AUTH TLS" on a host without
  // TLS) says nothing of this one, which is never sent twice on its account.
  if (!stallCancelled_ && result.replyCode == 530 && logonAgain(folderSet).ok()) result = command();
  return result;
}

void FtpRun::upload(const QStringList& files, const FilesAnswer<Road::Upload>& answer, bool folderSet) {
  // The words of the folder the pictures go into: none for the log-on folder.
  const QString mode = !folderSet                ? QString()
                       : account_.relativeDir    ? QStringLiteral("Relative")
                                                 : QStringLiteral("Absolute");
  QStringList sent;
  NetResult unsettled;   // what kept the noted files from being seen to
  const auto settleFiles = [&](const QString& picture, const std::optional<Held>& named, bool proven, bool uploaded) {
    if (unsettled.ok() && !settle(picture, folderSet, named, proven, uploaded, &unsettled))
      emit statusLine(QStringLiteral("The files that uploads left on the FTP host could not all be seen to; those "
                                     "left wait for the next upload: %1")
                          .arg(unsettled.errorText));
  };
  for (const QString& entry : files) {
    const QString local = TrimBlanks(entry);
    // A picture whose name another picture has stays here (said before the log-on); an
    // entry of blanks is tried, and its failure said.
    if (entry.isEmpty() || (!local.isEmpty() && !answer.leaves(local))) continue;
    const QString remote = TrimBlanks(FileNameOf(entry));
    emit statusLine(LoadResString(211) + u' ' + entry + u' ' + LoadResString(212) + u' ' + account_.host + u' ' +
                    LoadResString(213) + u' ' + mode + u' ' + LoadResString(214) + u' ' + hostPath(remote, folderSet));
    picture_ = remote;
    const Outcome outcome = uploadFile(local, remote, folderSet);
    if (stallCancelled_) return;
    if (!outcome.result.ok())
      emit statusLine(QStringLiteral("Could not transfer %1: %2").arg(local, outcome.result.errorText));
    if (abortRequested_) return;
    if (!remote.isEmpty()) settleFiles(remote, outcome.named, outcome.proven, outcome.result.ok());
    sent << remote;
  }
  // The files that earlier uploads left of the folder's other pictures.
  QStringList others;
  for (const Note& n : notes())
    if (n.folder == (folderSet ? folder_ : QString()) && !sent.contains(n.picture) && !others.contains(n.picture))
      others << n.picture;
  for (const QString& picture : others) settleFiles(picture, std::nullopt, false, false);
}

FtpRun::Outcome FtpRun::uploadFile(const QString& local, const QString& remote, bool folderSet) {
  // An entry without a file name: the store fails and says why.
  if (remote.isEmpty()) return Outcome::of(store(local, remote, folderSet, true));
  Picture picture;
  picture.local = local;
  picture.name = remote;
  QFile file(local);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
    return Outcome::of(net::failure(NetError::LocalFile, neterr::kLocalFile,
                                    QStringLiteral("Cannot read %1: %2").arg(local, file.errorString())));
  picture.bytes = file.size();
  picture.sha = hash.result().toHex();

  // 1. The picture under a temporary name of its own.
  NetResult why;
  QString temporary = freshName(picture, false, folderSet, &why);
  if (temporary.isEmpty()) return Outcome::of(why);
  const NetResult sent = store(local, temporary, folderSet, true);
  if (!storSent_) {
    // Nothing reached the host.
    forget(temporary, folderSet);
    return Outcome::of(sent);
  }
  // Given up: what arrived waits, noted, for the next upload to the host.
  if (stallCancelled_ || abortRequested_) return Outcome::of(sent);
  NetResult refused;   // the host's refusal of the temporary name
  if (!sent.ok()) {
    // Only a host that refuses the temporary name gets the picture under its name alone.
    const bool nameRefused = sent.error == NetError::Refused && !transferBegan_;
    dropStored(noteOf(picture, temporary, false, folderSet), sent);
    if (!nameRefused) return Outcome::of(sent);
    temporary.clear();
    refused = sent;
  }
  Outcome placed = place(picture, temporary, folderSet, Resume::No, refused);
  // A step whose session ended: once more in a new session, from what the host holds.
  if (placed.lost && !stallCancelled_ && !abortRequested_ && session(folderSet, &why))
    placed = place(picture, noted(temporary, folderSet) ? temporary : QString(), folderSet,
                   placed.putDone ? Resume::AfterPut : Resume::Unknown, refused);
  return placed;
}

FtpRun::Outcome FtpRun::place(const Picture& picture, QString temporary, bool folderSet, Resume resumed,
                              const NetResult& refused) {
  Outcome outcome;
  outcome.putDone = resumed == Resume::AfterPut;
  const auto lost = [&](const NetResult& why) {
    outcome.result = why;
    outcome.lost = true;
    return outcome;
  };
  // The name, read back, holds the picture; that proves it there only after the command
  // that put it there was answered as done.
  const auto heldUnderName = [&] {
    outcome.named = read(picture.name, folderSet, picture.bytes);
    outcome.proven = outcome.putDone && outcome.named->is(picture);
    return outcome.named->is(picture);
  };
  if (resumed == Resume::AfterPut && heldUnderName()) return outcome;

  // The temporary copy, read back: from a host that does not send files back, its
  // confirmation is all there is to go by.
  if (!temporary.isEmpty()) {
    const Held copy = read(temporary, folderSet, picture.bytes);
    if (copy.kind == Held::Unknown && !client_.connected()) return lost(copy.why);
    if (copy.kind == Held::Unknown) filesUnsent_ = true;
    if (copy.kind == Held::Nothing && resumed == Resume::Unknown) {
      // Gone before the session ended: renamed onto the name, it may be, or not.  The
      // picture is put there again, so that an answer in this session shows it there; the
      // copy's note is seen to with the picture's other files.
      temporary.clear();
    } else if (copy.kind != Held::Unknown && !copy.is(picture)) {
      drop(noteOf(picture, temporary, false, folderSet));
      outcome.result = notWhole(temporary, picture.bytes, copy.kind == Held::Bytes ? copy.bytes : -1, copy.longer);
      return outcome;
    }
  }

  // 2. The earlier picture kept aside.
  const Earlier earlier = keepEarlier(picture, folderSet);
  if (earlier.how == Earlier::Lost) return lost(earlier.why);
  if (earlier.how == Earlier::Unkept) {
    if (!temporary.isEmpty()) drop(noteOf(picture, temporary, false, folderSet));
    outcome.result = earlier.why;
    return outcome;
  }

  // 3. The new picture under its name: the temporary copy renamed onto it, or else the
  // picture stored under it.
  NetResult put;
  if (!temporary.isEmpty()) {
    put = rename(temporary, picture.name, folderSet);
    if (!put.ok() && !client_.connected()) return lost(put);
    if (put.ok()) forget(temporary, folderSet);
  }
  if (temporary.isEmpty() || !put.ok()) {
    if (earlier.how == Earlier::Vacant) {
      // Nothing but a renaming the host carries out shows the name empty: a store is not
      // made over what may be there.  Where the host refused to store the temporary copy,
      // that refusal is what kept the picture from the host.
      if (!temporary.isEmpty()) drop(noteOf(picture, temporary, false, folderSet));
      outcome.result = temporary.isEmpty() && !refused.ok() ? refused : earlier.why;
      return outcome;
    }
    put = store(picture.local, picture.name, folderSet, true);
    if (stallCancelled_ || abortRequested_) {
      outcome.result = put;
      return outcome;
    }
  }

  // 4. The name, read back (in a new session after a store that ended the last one).  A
  // host that has sent no file back yet shows first, by the earlier picture, whether it
  // sends files at all.
  outcome.putDone = put.ok();
  if (heldUnderName()) return outcome;
  // A host that refuses to send back the picture it confirmed under the name sends no file back.
  if (put.ok() && outcome.named->kind == Held::Unknown && outcome.named->why.error == NetError::Refused)
    filesUnsent_ = true;
  if (outcome.named->kind == Held::Unknown && client_.connected() && !filesSent_ && earlier.how == Earlier::Moved) {
    read(earlier.aside, folderSet, kMaxEarlierBytes);
    if (heldUnderName()) return outcome;
  }
  Held named = *outcome.named;
  if (named.kind == Held::Unknown && !put.ok() && client_.connected()) {
    // A store that failed on a host that does not send files back: a store it refused
    // before its go-ahead left the name as the run found it; any other may have left a
    // broken copy there.  Either way the earlier picture goes back under the name.
    if (put.error == NetError::Refused && put.replyCode / 100 == 5 && !transferBegan_) named.kind = Held::Nothing;
    restore(picture, earlier, temporary, named, folderSet);
    outcome.result = put;
    return outcome;
  }
  if (named.kind == Held::Unknown) {
    if (!client_.connected()) return put.ok() ? lost(named.why) : Outcome::of(put);
    // A host that does not send files back: the earlier picture, where there was one,
    // stays noted, and is named when the noted files are seen to.
    if (put.ok() && (earlier.how == Earlier::None || earlier.how == Earlier::Vacant))
      emit statusLine(QStringLiteral("%1 could not be read back from the FTP host to check that it arrived whole: %2")
                          .arg(picture.name, named.why.errorText));
    outcome.result = put;
    return outcome;
  }
  restore(picture, earlier, temporary, named, folderSet);
  outcome.named = read(picture.name, folderSet, picture.bytes);
  outcome.result = put.ok() ? notWhole(picture.name, picture.bytes, named.kind == Held::Bytes ? named.bytes : -1,
                                       named.longer)
                            : put;
  return outcome;
}

FtpRun::Earlier FtpRun::keepEarlier(const Picture& picture, bool folderSet) {
  Earlier kept;
  const auto lostOr = [&](Earlier::How how, const NetResult& why) {
    kept.how = client_.connected() ? how : Earlier::Lost;
    kept.why = why;
    return kept;
  };
  kept.aside = freshName(picture, true, folderSet, &kept.why);
  if (kept.aside.isEmpty()) return lostOr(Earlier::Unkept, kept.why);
  bool fromAccepted = false;
  const NetResult moved = rename(picture.name, kept.aside, folderSet, &fromAccepted);
  if (moved.ok()) {
    kept.how = Earlier::Moved;
    return kept;
  }
  if (!client_.connected()) return lostOr(Earlier::Lost, moved);
  if (fromAccepted) {
    // The host took the name but refused the aside name: what that holds now tells
    // whether it renamed all the same.
    const Held aside = read(kept.aside, folderSet, kMaxEarlierBytes);
    if (aside.kind == Held::Bytes) {
      kept.how = Earlier::Moved;
      return kept;
    }
    if (aside.kind == Held::Unknown) return lostOr(Earlier::Unkept, moved);
  }
  forget(kept.aside, folderSet);

  // Nothing renamed: the name holds nothing, or its picture is copied aside.
  QByteArray bytes;
  Held named = read(picture.name, folderSet, kMaxEarlierBytes, &bytes);
  if (named.kind == Held::Unknown && client_.connected() && !filesSent_ && !filesUnsent_) {
    // Whether the host sends files back at all shows by an empty file of the program's own,
    // stored and read back: one that does holds nothing under a name whose reading it
    // refuses.
    NetResult why;
    if (const QString probe = freshName(picture, false, folderSet, &why); !probe.isEmpty()) {
      const NetResult stored = storeBytes({}, probe, folderSet);
      if (stored.ok() && read(probe, folderSet, 0).kind == Held::Unknown && client_.connected()) filesUnsent_ = true;
      dropStored(noteOf(picture, probe, false, folderSet), stored);
    }
    if (filesSent_) named = read(picture.name, folderSet, kMaxEarlierBytes, &bytes);
  }
  const QString unkept = QStringLiteral("%1 is not replaced on the FTP host: it was not renamed aside (%2), ")
                             .arg(picture.name, moved.errorText);
  if (named.kind == Held::Nothing) {
    kept.how = Earlier::None;
    return kept;
  }
  if (named.kind == Held::Unknown) {
    if (!client_.connected()) return lostOr(Earlier::Lost, named.why);
    // A host that does not send files back (or does not show whether it does): the name
    // holds nothing only where the host refused to rename it as a file it does not have
    // (550, file unavailable), and where it then renames the temporary copy, which it
    // holds, onto the name.
    kept.how = !fromAccepted && moved.replyCode == 550 ? Earlier::Vacant : Earlier::Unkept;
    kept.why = net::failure(NetError::Refused, neterr::kFtpRefused,
                            unkept + QStringLiteral("nor sent back to be copied aside (%1).").arg(named.why.errorText));
    return kept;
  }
  if (named.longer)
    return lostOr(Earlier::Unkept, net::failure(NetError::Refused, neterr::kFtpRefused,
                                                unkept + QStringLiteral("and it is too large to be copied aside.")));
  note(noteOf(picture, kept.aside, true, folderSet));
  const NetResult stored = storeBytes(bytes, kept.aside, folderSet);
  const Held aside = stored.ok() ? read(kept.aside, folderSet, bytes.size()) : Held{};
  if (aside.is(bytes.size(), sha256(bytes))) {
    kept.how = Earlier::Copied;
    kept.bytes = bytes;
    return kept;
  }
  if (!client_.connected()) return lostOr(Earlier::Lost, stored.ok() ? aside.why : stored);
  dropStored(noteOf(picture, kept.aside, true, folderSet), stored);
  return lostOr(Earlier::Unkept,
                net::failure(NetError::Refused, neterr::kFtpRefused,
                             unkept + QStringLiteral("and its copy %1 did not arrive whole (%2).")
                                          .arg(kept.aside, stored.ok() ? QStringLiteral("read back otherwise")
                                                                       : stored.errorText)));
}

void FtpRun::restore(const Picture& picture, const Earlier& earlier, const QString& temporary, Held named,
                     bool folderSet) {
  bool restored = false;
  if (earlier.how == Earlier::Copied) {
    // The copy goes back under the name.
    if (storeBytes(earlier.bytes, picture.name, folderSet).ok()) {
      restored = read(picture.name, folderSet, earlier.bytes.size()).is(earlier.bytes.size(), sha256(earlier.bytes));
      if (restored) drop(noteOf(picture, earlier.aside, true, folderSet));
    }
  } else {
    // What the store left goes, and the earlier picture is renamed back onto the name once
    // the host answered that deletion as done (a reading after it could come from a cache)
    // or the name reads as holding nothing.
    // A name that could not be read back may hold what the store left: renaming the earlier
    // picture onto it replaces only that.
    if (named.kind != Held::Nothing && erase(picture.name, folderSet).ok()) named.kind = Held::Nothing;
    restored = named.kind == Held::Nothing;
    if (earlier.how == Earlier::Moved && named.kind != Held::Bytes) {
      restored = rename(earlier.aside, picture.name, folderSet).ok();
      if (restored) forget(earlier.aside, folderSet);
    }
  }
  if (!restored) {
    if (client_.connected() && named.kind == Held::Bytes)
      emit statusLine(QStringLiteral("%1 on the FTP host holds a broken copy of the picture.").arg(picture.name));
    else if (client_.connected() && named.kind == Held::Unknown)
      emit statusLine(QStringLiteral("%1 on the FTP host may hold a broken copy of the picture: it could be neither "
                                     "read back nor deleted.")
                          .arg(picture.name));
    return;
  }
  // The earlier state is back: the seller's file is where it was, and the copy here is
  // not needed.
  if (!temporary.isEmpty() && noted(temporary, folderSet)) drop(noteOf(picture, temporary, false, folderSet));
}

bool FtpRun::settle(const QString& picture, bool folderSet, std::optional<Held> named, bool proven, bool uploaded,
                    NetResult* why) {
  QList<Note> mine = notesOf(picture, folderSet);
  if (mine.isEmpty()) return true;
  if (!session(folderSet, why)) return false;
  const QString under = std::exchange(picture_, picture);
  const auto back = qScopeGuard([&] { picture_ = under; });
  // A host that sends nothing back never shows an upload of the picture whole, and each
  // upload keeps the picture it replaces aside: once this run has uploaded the picture and
  // kept aside the one the name held before it, the copies earlier runs kept go.
  const auto keptThisRun = [this](const Note& n) { return asideThisRun_.contains(n.name); };
  if (uploaded && !proven && sendsNothingBack() && std::any_of(mine.cbegin(), mine.cend(), keptThisRun)) {
    const auto older = [&](const Note& n) { return n.earlier && !keptThisRun(n); };
    for (const Note& n : std::as_const(mine))
      if (older(n)) drop(n);
    // One the host did not delete stays noted, and is named below.
    mine.removeIf([&](const Note& n) { return older(n) && !noted(n.name, folderSet); });
  }
  // The temporary copies first: a whole one takes an empty name before an earlier picture.
  std::stable_partition(mine.begin(), mine.end(), [](const Note& n) { return !n.earlier; });
  QHash<QString, Held> copies;
  if (!named) {
    // The noted files are read back before the name: a host seen to send files back holds
    // nothing under a name whose reading it refuses.
    qint64 largest = 0;
    for (const Note& n : mine) {
      largest = qMax(largest, n.bytes);
      copies.insert(n.name, read(n.name, folderSet, n.earlier ? kMaxEarlierBytes : n.bytes));
    }
    named = read(picture, folderSet, largest);
  }
  for (const Note& n : mine) {
    if (!session(folderSet, why)) return false;
    // Once an upload of the picture is proven under its name, every noted file of it goes.
    if (proven) {
      drop(n);
      continue;
    }
    const QString state =
        named->kind == Held::Nothing ? QStringLiteral("holds nothing")
        : named->is(n.bytes, n.sha)  ? QStringLiteral("reads as the new picture, but no answer of the host showed it "
                                                      "put there")
        : named->kind == Held::Bytes ? QStringLiteral("does not hold the new picture")
                                     : QStringLiteral("could not be read back to check it (%1)")
                                           .arg(named->why.errorText);
    const qint64 most = n.earlier ? kMaxEarlierBytes : n.bytes;
    Held copy = copies.contains(n.name) ? copies.value(n.name) : read(n.name, folderSet, most);
    // A reading that met no answer of the host (a session that ended, a time limit) is
    // asked once more.
    if (copy.kind == Held::Unknown && copy.why.error != NetError::Refused) copy = read(n.name, folderSet, most);
    if (copy.kind == Held::Unknown && !client_.connected()) {
      *why = copy.why;
      return false;
    }
    if (copy.kind == Held::Nothing) {
      // A host that sends files back holds none under the name.
      forget(n.name, folderSet);
      continue;
    }
    if (!n.earlier) {
      if (copy.kind == Held::Unknown && sendsNothingBack()) {
        emit statusLine(QStringLiteral("The temporary file %1 stays on the FTP host: this host sends no file back "
                                       "(%2), so whether it is whole cannot be checked; delete it on the host (the "
                                       "picture is kept on this computer).")
                            .arg(n.name, copy.why.errorText));
      } else if (copy.kind == Held::Unknown) {
        emit statusLine(QStringLiteral("The temporary file %1 stays on the FTP host: it could not be read back (%2); "
                                       "the next upload to this host sees to it.")
                            .arg(n.name, copy.why.errorText));
      } else if (!copy.is(n.bytes, n.sha)) {
        drop(n);   // a part of a picture
      } else if (named->kind == Held::Nothing && rename(n.name, picture, folderSet).ok()) {
        // The whole new picture takes the empty name, and shows it there.
        forget(n.name, folderSet);
        named = read(picture, folderSet, n.bytes);
        proven = named->is(n.bytes, n.sha);
      } else {
        emit statusLine(QStringLiteral("The whole new %1 is kept on the FTP host as %2: %1 %3; the next upload to "
                                       "this host sees to it.")
                            .arg(picture, n.name, state));
      }
      continue;
    }
    if (named->kind == Held::Nothing && rename(n.name, picture, folderSet).ok()) {
      // The earlier picture takes the empty name again.
      forget(n.name, folderSet);
      named = read(picture, folderSet, n.bytes);
    } else if (copy.kind == Held::Unknown && sendsNothingBack()) {
      emit statusLine(QStringLiteral("The earlier %1 is kept on the FTP host as %2: this host sends no file back (%3), "
                                     "so the new %1 cannot be checked there. Once the pages show the new picture, "
                                     "delete %2 on the host; the next upload of %1 keeps only the picture it "
                                     "replaces, and with downloads allowed to the FTP account each upload checks "
                                     "the picture and deletes such a copy itself.")
                          .arg(picture, n.name, copy.why.errorText));
    } else {
      emit statusLine(QStringLiteral("The earlier %1 is kept on the FTP host as %2: %1 %3; the next upload to this "
                                     "host sees to it.")
                          .arg(picture, n.name, state));
    }
  }
  return true;
}

NetResult FtpRun::store(const QString& local, const QString& name, bool folderSet, bool shown) {
  if (!mayChange(name, folderSet)) return notTheProgramsOwn(name);
  shown_ = shown;
  const auto quiet = qScopeGuard([this] { shown_ = false; });
  return step(folderSet, [&] {
    transferBegan_ = storSent_ = false;
    return client_.upload(local, name);
  });
}

NetResult FtpRun::storeBytes(const QByteArray& bytes, const QString& name, bool folderSet) {
  if (!mayChange(name, folderSet)) return notTheProgramsOwn(name);
  return step(folderSet, [&] {
    transferBegan_ = storSent_ = false;
    return client_.uploadBytes(bytes, name);
  });
}

NetResult FtpRun::rename(const QString& from, const QString& to, bool folderSet, bool* fromAccepted) {
  if (!mayChange(from, folderSet)) return notTheProgramsOwn(from);
  if (!mayChange(to, folderSet)) return notTheProgramsOwn(to);
  return step(folderSet, [&] { return client_.rename(from, to, fromAccepted); });
}

NetResult FtpRun::erase(const QString& name, bool folderSet) {
  if (!mayChange(name, folderSet)) return notTheProgramsOwn(name);
  return step(folderSet, [&] { return client_.remove(name); });
}

bool FtpRun::sendsNothingBack() const { return filesUnsent_ && !filesSent_; }

bool FtpRun::mayChange(const QString& name, bool folderSet) const {
  return name == picture_ || noted(name, folderSet);
}

FtpRun::Held FtpRun::read(const QString& name, bool folderSet, qint64 maxBytes, QByteArray* content) {
  Held held;
  QByteArray bytes;
  held.why = step(folderSet, [&] { return client_.download(name, &bytes, maxBytes); });
  if (bytes.size() > maxBytes) {
    held.kind = Held::Bytes;
    held.bytes = bytes.size();
    held.longer = true;
  } else if (held.why.ok()) {
    filesSent_ = true;
    held.kind = Held::Bytes;
    held.bytes = bytes.size();
    held.sha = sha256(bytes);
    if (content) *content = bytes;
  } else if (held.why.error == NetError::Refused && held.why.replyCode / 100 == 5 && filesSent_) {
    // A host that sends files back refuses to send one it does not have, but also one it
    // may not send: only a name it shows no file of holds nothing.
    NetResult shown;
    if (look(name, folderSet, &shown) == Presence::Absent) held.kind = Held::Nothing;
  }
  return held;
}

FtpRun::Presence FtpRun::look(const QString& name, bool folderSet, NetResult* why) {
  if (!noSizes_) {
    qint64 bytes = -1;
    *why = step(folderSet, [&] { return client_.size(name, &bytes); });
    if (why->ok()) return Presence::Present;
    if (why->replyCode == 550) return Presence::Absent;
    // Any other answer than "not implemented" leaves the name's state open.
    if (why->replyCode != 500 && why->replyCode != 502 && why->replyCode != 504) return Presence::Unknown;
    noSizes_ = true;
  }
  QStringList names;
  *why = step(folderSet, [&] { return client_.list(&names); });
  // Some hosts answer the listing of an empty folder with a 550.
  if (!why->ok() && why->replyCode != 550) return Presence::Unknown;
  for (const QString& listed : names)
    if (listed.section(u'/', -1) == name) return Presence::Present;
  return Presence::Absent;
}

QString FtpRun::freshName(const Picture& picture, bool earlier, bool folderSet, NetResult* why) {
  // A random part makes a name taken already most unlikely; a taken one is passed over.
  for (int tries = 0; tries < 3; ++tries) {
    const QString name = ownName(picture.name, earlier);
    const Presence there = look(name, folderSet, why);
    if (there == Presence::Unknown) return {};
    if (there == Presence::Absent) {
      note(noteOf(picture, name, earlier, folderSet));
      if (earlier) asideThisRun_ << name;
      return name;
    }
  }
  *why = net::failure(NetError::Refused, neterr::kFtpRefused,
                      QStringLiteral("The FTP host shows a file under every new name tried for %1.").arg(picture.name));
  return {};
}

void FtpRun::dropStored(const Note& noted, const NetResult& stored) {
  // A store the host refused for good (5xx) before its go-ahead made no file there.
  if (stored.error == NetError::Refused && stored.replyCode / 100 == 5 && !transferBegan_)
    forget(noted.name, !noted.folder.isEmpty());
  else
    drop(noted);
}

void FtpRun::drop(const Note& noted) {
  const bool folderSet = !noted.folder.isEmpty();
  const NetResult answer = erase(noted.name, folderSet);
  if (answer.ok()) {
    forget(noted.name, folderSet);
    return;
  }
  // A host that cannot be asked now is asked at the next upload.
  if (!client_.connected()) return;
  const Held left = read(noted.name, folderSet, kMaxEarlierBytes);
  // Neither read back nor shown gone: it stays noted, and the next upload asks again.
  if (left.kind == Held::Unknown) return;
  forget(noted.name, folderSet);
  // Read back: the seller's to know of from the line.
  if (left.kind == Held::Bytes)
    emit statusLine(noted.earlier ? QStringLiteral("The earlier %1 stays on the FTP host as %2: %3")
                                      .arg(noted.picture, noted.name, answer.errorText)
                                : QStringLiteral("The temporary file %1 stays on the FTP host: %2")
                                      .arg(noted.name, answer.errorText));
}

FtpRun::Note FtpRun::noteOf(const Picture& picture, const QString& name, bool earlier, bool folderSet) const {
  return {folderSet ? folder_ : QString(), name, picture.name, earlier, picture.bytes, picture.sha};
}

QList<FtpRun::Note> FtpRun::notes() const {
  QList<Note> all;
  static const QRegularExpression hexHash(QStringLiteral("^[0-9a-f]{64}$"));
  for (const QString& entry :
       GetSetting(State().SettingsAppName, kPartFiles, partsKey(account_)).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList fields = entry.split(u'\t');
    bool bytesRead = false;
    const Note read{fields.value(0), fields.value(1), fields.value(3), fields.value(2) == u"earlier",
                    fields.value(4).toLongLong(&bytesRead), fields.value(5).toLatin1()};
    // An entry of another form names no file of the program's own: it is passed over.
    if (fields.size() == 6 && (read.earlier || fields.value(2) == u"new") && bytesRead && read.bytes >= 0 &&
        hexHash.match(fields.value(5)).hasMatch() && isOwnName(read.name, read.picture, read.earlier))
      all << read;
  }
  return all;
}

void FtpRun::keepNotes(const QList<Note>& all) const {
  QStringList entries;
  for (const Note& n : all)
    entries << QStringList{n.folder, n.name, n.earlier ? QStringLiteral("earlier") : QStringLiteral("new"), n.picture,
                           QString::number(n.bytes), QString::fromLatin1(n.sha)}
                   .join(u'\t');
  if (entries.isEmpty()) DeleteSetting(State().SettingsAppName, kPartFiles, partsKey(account_));
  else SaveSetting(State().SettingsAppName, kPartFiles, partsKey(account_), entries.join(u'\n'));
}

void FtpRun::note(const Note& noted) const {
  QList<Note> all = notes();
  all.removeIf([&](const Note& n) { return n.folder == noted.folder && n.name == noted.name; });
  keepNotes(all << noted);
}

void FtpRun::forget(const QString& name, bool folderSet) const {
  const QString folder = folderSet ? folder_ : QString();
  QList<Note> all = notes();
  if (all.removeIf([&](const Note& n) { return n.folder == folder && n.name == name; }) > 0) keepNotes(all);
}

bool FtpRun::noted(const QString& name, bool folderSet) const {
  const QString folder = folderSet ? folder_ : QString();
  const QList<Note> all = notes();
  return std::any_of(all.cbegin(), all.cend(), [&](const Note& n) { return n.folder == folder && n.name == name; });
}

QList<FtpRun::Note> FtpRun::notesOf(const QString& picture, bool folderSet) const {
  const QString folder = folderSet ? folder_ : QString();
  QList<Note> all = notes();
  all.removeIf([&](const Note& n) { return n.folder != folder || n.picture != picture; });
  return all;
}

void FtpRun::remove(const FtpRequest& request, bool folderSet) {
  // What a listing other than those whose pictures these are, or a theme, still uses stays:
  // the local file it names, and the copy on the host under that file's name, which its
  // published pages show.
  QStringList locals, names;
  for (const QString& entry : request.files) {
    if (TrimBlanks(entry).isEmpty()) continue;
    locals << TrimBlanks(entry);
    names << TrimBlanks(FileNameOf(entry));
  }
  std::optional<FilesAnswer<Road::DeleteHere>> usedHere;
  std::optional<FilesAnswer<Road::DeleteOnTheHost>> usedThere;
  try {
    if (request.deleteLocal) usedHere = AskFilesStillInUse(locals, request.leaving);
    usedThere = HostNamesStillInUse(names, request.leaving);
  } catch (const DbError& e) {
    errorBox(e.number(), QStringLiteral("No picture was deleted: the listings that may still use them could not be "
                                        "read. ") +
                             e.message());
    return;
  }

  for (const QString& entry : request.files) {
    const QString local = TrimBlanks(entry);
    if (local.isEmpty()) continue;
    const QString name = FileNameOf(entry);
    const QString remote = TrimBlanks(name);
    // A name on the host is used in any case of its letters, as the question found it.
    const FileInUse* shownThere = usedThere->usedOf(remote);
    if (shownThere)
      emit statusLine(QStringLiteral("Not deleted from FTP Host %1 (another listing or a theme still shows it): %2")
                          .arg(account_.host, hostPath(remote, folderSet)) +
                      FilesInUseLines({*shownThere}));
    else
      emit statusLine(LoadResString(215) + u' ' + hostPath(name, folderSet) + u' ' + LoadResString(216) + u' ' +
                      account_.host);
    const auto pointer = busyPointer();
    if (request.deleteLocal) {
      const QFileInfo file(local);
      if (!file.exists() && !file.isSymLink()) {
        errorBox(53, QStringLiteral("File not found: %1").arg(local));
        return;
      }
      // Only the seller's picture files: a path that names anything else stays.
      if (!file.isFile() || file.isSymLink() || !HasPictureExtension(local)) {
        emit statusLine(QStringLiteral("Not deleted from this computer (not a picture file): %1").arg(local));
      } else if (const FileInUse* usedHereToo = usedHere->usedOf(local)) {
        emit statusLine(QStringLiteral("Not deleted from this computer (another listing or a theme still uses it):") +
                        FilesInUseLines({*usedHereToo}));
      } else if (QString why; !RemoveFileNotInUse(*usedHere, local, &why)) {
        errorBox(75, QStringLiteral("Cannot delete %1: %2").arg(local, why));
        return;
      }
    }
    if (usedThere->leaves(remote)) {
      picture_ = remote;
      const NetResult answer = erase(remote, folderSet);
      if (!answer.ok() && answer.error != NetError::Refused) {
        errorBox(answer.number, answer.errorText);
        return;
      }
      NetResult why;
      if (!answer.ok() && look(remote, folderSet, &why) == Presence::Present) {
        emit statusLine(
            QStringLiteral("This image (%1) could not be deleted from the FTP host: %2").arg(remote, answer.errorText));
      } else if (!answer.ok()) {
        emit statusLine(QStringLiteral("This image (") + remote +
                        QStringLiteral(") does not exist on the FTP host. It may have been deleted previously."));
      }
      // The picture's noted files go with it, so that none takes its name again.
      for (const Note& n : notesOf(remote, folderSet)) drop(n);
    }
    if (abortRequested_) return;
  }
}

void FtpRun::logoff() {
  const auto pointer = busyPointer();
  client_.logoff();
  emit statusLine(LoadResString(217));
}

void FtpRun::errorBox(int number, const QString& description) {
  MsgBox(QStringLiteral("Error #%1 - %2").arg(number).arg(description), vbCritical,
         QStringLiteral("Error with FTP test"), parent_);
}

void FtpRun::abort() {
  if (!running_) return;
  abortRequested_ = true;
  client_.abort();
  MsgBox(QStringLiteral("FTP transfer aborted by user."), vbInformation, QStringLiteral("Abort"), parent_);
  emit transferShown(false);
}

void FtpRun::onProgress(qint64 sent, qint64 total) {
  if (stallCancelled_) return;
  if (watch_.report(sent, clock())) {
    const int answer = MsgBox(QStringLiteral("More than a minute has elapsed since you last transferred data to the "
                                             "internet, would you like to cancel the transfer?"),
                              vbYesNo, QStringLiteral("Transfer Stalled"), parent_);
    if (answer == vbYes) {
      stallCancelled_ = true;
      client_.abort();
      emit statusLine(LoadResString(217));
      emit stallCancelled();
      return;
    }
    watch_.restart(clock());
  }
  emit progressShare(TransferShare(sent, total));
}

}  // namespace lwb
