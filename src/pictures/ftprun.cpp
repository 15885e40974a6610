#include "pictures/ftprun.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QWidget>

#include "core/helpers.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/strings.h"
#include "options/optionrules.h"
#include "pictures/pictureops.h"
#include "pictures/pictureslots.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

namespace {

const QString kLoginRequest = QStringLiteral("530 Please login with USER and PASS.");
const QString kPartFiles = QStringLiteral("FtpPartFiles");
const QString kWholeParts = QStringLiteral("FtpWholeParts");
const QString kPartSuffix = QStringLiteral(".part");
constexpr qint64 kStallSeconds = 60;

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
  return {s.PictureFiles.mid(0, qMax<qsizetype>(0, s.PictureFileCount)), s.FTPAction, deleteLocal};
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

FtpRun::FtpRun(QWidget* parent) : QObject(parent), parent_(parent) {
  QObject::connect(&client_, &FtpClient::trace, this, [this](int direction, const QString& line) {
    if (direction == kTraceFromServer && line == kLoginRequest) relogonNeeded_ = true;
    if (direction == kTraceToServer && line.startsWith(QLatin1String("STOR "))) storSent_ = true;
  });
  QObject::connect(&client_, &FtpClient::transferStarted, this, [this] {
    transferBegan_ = true;
    emit transferShown(true);
  });
  QObject::connect(&client_, &FtpClient::transferEnded, this, [this] { emit transferShown(false); });
  QObject::connect(&client_, &FtpClient::progress, this, &FtpRun::onProgress);
}

void FtpRun::run(const FtpRequest& request, const FtpAccount& account) {
  running_ = true;
  abortRequested_ = relogonNeeded_ = stallCancelled_ = false;
  watch_ = StallWatch();
  account_ = account;
  folder_.clear();
  const auto done = qScopeGuard([this] {
    running_ = false;
    emit ended();
  });
  if (!logon()) return;

  const bool uploading = request.action == u"UploadImages";
  if (uploading || request.action == u"RemoveImages") {
    const Folder folder = setFolder(uploading ? QStringLiteral("upload") : QStringLiteral("delete"));
    if (folder != Folder::Stop) {
      if (uploading) upload(request.files, folder == Folder::Set);
      else remove(request.files, request.deleteLocal, folder == Folder::Set);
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
  relogonNeeded_ = false;
  return true;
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

bool FtpRun::logonAgain(bool folderSet) {
  NetResult result = client_.logon(settings_);
  // The new session starts in the log-on folder: back into the picture folder.
  if (result.ok() && folderSet) result = client_.changeDirectory(folder_);
  return result.ok();
}

void FtpRun::upload(const QStringList& files, bool folderSet) {
  const QString mode = account_.imageDir.isEmpty() ? QString()
                       : account_.relativeDir      ? QStringLiteral("Relative")
                                                   : QStringLiteral("Absolute");
  settleLeftParts(folderSet);
  for (const QString& entry : files) {
    if (entry.isEmpty()) continue;
    const QString remote = TrimBlanks(FileNameOf(entry));
    const QString local = TrimBlanks(entry);
    emit statusLine(LoadResString(211) + u' ' + entry + u' ' + LoadResString(212) + u' ' + account_.host + u' ' +
                    LoadResString(213) + u' ' + mode + u' ' + LoadResString(214) + u' ' + account_.imageDir + remote);
    const NetResult result = uploadFile(local, remote, folderSet);
    if (stallCancelled_) return;
    if (!result.ok()) emit statusLine(QStringLiteral("Could not transfer %1: %2").arg(local, result.errorText));
    if (abortRequested_) return;
  }
}

NetResult FtpRun::store(const QString& local, const QString& name, bool folderSet) {
  transferBegan_ = storSent_ = false;
  NetResult result = client_.upload(local, name);
  if (!stallCancelled_ && relogonNeeded_) {
    relogonNeeded_ = false;
    if (logonAgain(folderSet)) {
      transferBegan_ = storSent_ = false;
      result = client_.upload(local, name);
    }
  }
  return result;
}

bool FtpRun::discard(const QString& name, bool folderSet, QString* reason) {
  // An abort or a lost connection ended the session: a new one for the deletion.
  if (!client_.connected() && !logonAgain(folderSet)) {
    if (reason) *reason = QStringLiteral("the host could not be reached again");
    return false;
  }
  const NetResult removed = client_.remove(name);
  if (reason) *reason = removed.errorText;
  return removed.ok();
}

NetResult FtpRun::uploadFile(const QString& local, const QString& remote, bool folderSet) {
  // An entry without a file name: the store fails and says why.
  if (remote.isEmpty()) return store(local, remote, folderSet);
  const QString temporary = remote + kPartSuffix;
  const NetResult sent = store(local, temporary, folderSet);
  if (sent.ok()) {
    const Placing placed = placePart(temporary, remote, folderSet);
    switch (placed.how) {
      case Placing::Named:
        return placed.result;
      case Placing::Refused:
        return storeDirect(local, remote, folderSet, temporary, placed.result);
      case Placing::Gone:
        return storeDirect(local, remote, folderSet);
      case Placing::Unreached:
      case Placing::Unsure:
        keepWholePart(temporary, folderSet, placed);
        return placed.result;
    }
  }
  if (stallCancelled_ || abortRequested_) {
    // The session is given up: what arrived goes at the next upload to this host (the
    // picture's name is untouched).
    if (storSent_) notePart(kPartFiles, temporary, folderSet);
  } else if (transferBegan_) {
    discardPart(temporary, folderSet);
  } else if (sent.number == neterr::kFtpRefused) {
    // The server refuses the temporary name itself: the picture can go under its name only.
    return storeDirect(local, remote, folderSet);
  } else if (storSent_) {
    // The session ended between the command and the host's answer to it: the host may
    // have made the file.
    discardPart(temporary, folderSet, false);
  }
  return sent;
}

FtpRun::Placing FtpRun::placePart(const QString& temporary, const QString& remote, bool folderSet) {
  bool earlierDeleted = false;
  bool loggedOnAgain = false;
  // What ended the session after a renaming went out: while set, the host may have
  // carried that renaming out.
  NetResult unanswered;
  for (;;) {
    bool fromAccepted = false;
    NetResult moved = client_.rename(temporary, remote, &fromAccepted);
    if (moved.ok()) return {Placing::Named, moved};
    const bool refused = moved.number == neterr::kFtpRefused;
    // The host took the temporary name, so the file was still there.
    if (fromAccepted) unanswered = refused ? NetResult() : moved;
    if (refused && !unanswered.ok()) {
      // The temporary name is refused after a renaming the host did not answer: the
      // host's listing tells whether that renaming was carried out.
      QStringList names;
      if (!folderNames(&names).ok()) return {Placing::Unsure, unanswered};
      if (names.contains(temporary)) return {Placing::Refused, moved};
      return {names.contains(remote) ? Placing::Named : Placing::Gone, NetResult()};
    }
    if (refused && (!fromAccepted || earlierDeleted)) return {Placing::Refused, moved};
    if (refused) {
      // A server that renames onto no existing file: the earlier picture goes first.
      const NetResult removed = client_.remove(remote);
      if (removed.ok()) {
        earlierDeleted = true;
        continue;
      }
      if (removed.number == neterr::kFtpRefused) return {Placing::Refused, moved};
      moved = removed;
    }
    // The session ended without an answer: once more in a new one.
    if (loggedOnAgain || !logonAgain(folderSet))
      return unanswered.ok() ? Placing{Placing::Unreached, moved} : Placing{Placing::Unsure, unanswered};
    loggedOnAgain = true;
  }
}

NetResult FtpRun::storeDirect(const QString& local, const QString& remote, bool folderSet, const QString& kept,
                              const NetResult& refusal) {
  const NetResult sent = store(local, remote, folderSet);
  QString reason;
  if (!sent.ok() && transferBegan_ && !stallCancelled_ && !discard(remote, folderSet, &reason))
    emit statusLine(QStringLiteral("The part of %1 sent before the failure stays on the FTP host, where it shows as "
                                   "a broken picture: %2")
                        .arg(remote, reason));
  if (kept.isEmpty()) return sent;
  if (sent.ok()) discardPart(kept, folderSet);
  else keepWholePart(kept, folderSet, {Placing::Refused, refusal});
  return sent;
}

void FtpRun::discardPart(const QString& name, bool folderSet, bool made) {
  QString reason;
  if (discard(name, folderSet, &reason)) return;
  // A host that cannot be asked now is asked at the next upload; one that refuses is not
  // asked again, and the seller is told.
  if (!client_.connected()) notePart(kPartFiles, name, folderSet);
  else emit statusLine(QStringLiteral("The temporary file %1 %2 on the FTP host: %3")
                           .arg(name, made ? QStringLiteral("stays") : QStringLiteral("may stay"), reason));
}

void FtpRun::keepWholePart(const QString& name, bool folderSet, const Placing& why) {
  notePart(kWholeParts, name, folderSet);
  const QString picture = name.chopped(kPartSuffix.size());
  if (why.how == Placing::Unsure) {
    emit statusLine(QStringLiteral("%1 may not be under its name on the FTP host yet: the host did not answer the "
                                   "renaming of %2 (%3); the next upload to this host sees to it.")
                        .arg(picture, name, why.result.errorText));
  } else if (why.how == Placing::Refused) {
    emit statusLine(QStringLiteral("%1 is not yet under its name on the FTP host: the whole picture is kept there as "
                                   "%2, which the host did not rename: %3")
                        .arg(picture, name, why.result.errorText));
  } else {
    emit statusLine(QStringLiteral("%1 is not yet under its name on the FTP host: the whole picture is kept there as "
                                   "%2, which takes the name at the next upload to this host.")
                        .arg(picture, name));
  }
}

NetResult FtpRun::folderNames(QStringList* names) {
  // A look at the folder, not a transfer of the seller's: no bar, no Abort button.
  const QSignalBlocker quiet(&client_);
  const NetResult listed = client_.list(names);
  for (QString& name : *names) name = name.section(u'/', -1);
  return listed;
}

QStringList FtpRun::leftParts(const QString& section) const {
  return GetSetting(State().SettingsAppName, section, partsKey(account_)).split(u'\n', Qt::SkipEmptyParts);
}

void FtpRun::keepLeftParts(const QString& section, const QStringList& parts) const {
  if (parts.isEmpty()) DeleteSetting(State().SettingsAppName, section, partsKey(account_));
  else SaveSetting(State().SettingsAppName, section, partsKey(account_), parts.join(u'\n'));
}

void FtpRun::notePart(const QString& section, const QString& name, bool folderSet) const {
  QStringList parts = leftParts(section);
  const QString entry = (folderSet ? folder_ : QString()) + u'\t' + name;
  if (!parts.contains(entry)) keepLeftParts(section, parts << entry);
}

void FtpRun::settleLeftParts(bool folderSet) {
  const QString here = folderSet ? folder_ : QString();
  NetResult lost;   // what ended the session on the way
  for (const QString& section : {kWholeParts, kPartFiles}) {
    const bool whole = section == kWholeParts;
    const QStringList parts = leftParts(section);
    QStringList kept;
    for (const QString& entry : parts) {
      if (entry.section(u'\t', 0, 0) != here || !lost.ok()) {
        kept << entry;
        continue;
      }
      const QString name = entry.section(u'\t', 1);
      const QString picture = name.chopped(kPartSuffix.size());
      const NetResult settled = whole ? client_.rename(name, picture) : client_.remove(name);
      if (settled.ok()) continue;
      // The host refuses: its listing tells whether the file is still there.  One that is
      // gone needs nothing more; one that stays is named, and seen to again next time.
      QStringList names;
      const NetResult listed = settled.number == neterr::kFtpRefused ? folderNames(&names) : settled;
      if (listed.ok() && !names.contains(name)) continue;
      kept << entry;
      if (!client_.connected()) {
        lost = listed;
        continue;
      }
      const QString stays = listed.ok() ? QStringLiteral("stays") : QStringLiteral("may stay");
      if (whole) {
        emit statusLine(QStringLiteral("%1 of an earlier upload is not under its name on the FTP host: the whole "
                                       "picture %2 there as %3: %4")
                            .arg(picture, stays, name, settled.errorText));
      } else {
        emit statusLine(QStringLiteral("The temporary file %1 of an earlier upload %2 on the FTP host: %3")
                            .arg(name, stays, settled.errorText));
      }
    }
    if (kept != parts) keepLeftParts(section, kept);
  }
  if (lost.ok()) return;
  emit statusLine(QStringLiteral("The session with the FTP host ended while the temporary files of earlier uploads "
                                 "were seen to; those left wait for the next upload: %1")
                      .arg(lost.errorText));
  logonAgain(folderSet);
}

void FtpRun::remove(const QStringList& files, bool deleteLocal, bool folderSet) {
  // False when the run is to stop.
  const auto handled = [this](const NetResult& result, const QString& remote) {
    if (result.ok()) return true;
    if (result.number == neterr::kFtpRefused) {
      emit statusLine(QStringLiteral("This image (") + remote +
                      QStringLiteral(") does not exist on the FTP host. It may have been deleted previously."));
      return true;
    }
    errorBox(result.number, result.errorText);
    return false;
  };
  for (const QString& entry : files) {
    const QString local = TrimBlanks(entry);
    if (local.isEmpty()) continue;
    const QString name = FileNameOf(entry);
    const QString remote = TrimBlanks(name);
    emit statusLine(LoadResString(215) + u' ' + account_.imageDir + name + u' ' + LoadResString(216) + u' ' +
                    account_.host);
    const auto pointer = busyPointer();
    if (deleteLocal) {
      const QFileInfo file(local);
      if (!file.exists() && !file.isSymLink()) {
        errorBox(53, QStringLiteral("File not found: %1").arg(local));
        return;
      }
      // Only the seller's picture files: a path that names anything else stays.
      if (!file.isFile() || file.isSymLink() || !HasPictureExtension(local)) {
        emit statusLine(QStringLiteral("Not deleted from this computer (not a picture file): %1").arg(local));
      } else if (QFile picture(local); !picture.remove()) {
        errorBox(75, QStringLiteral("Cannot delete %1: %2").arg(local, picture.errorString()));
        return;
      }
    }
    NetResult result = client_.remove(remote);
    if (relogonNeeded_) {
      // The server ended the session: the same file again once logged on.
      relogonNeeded_ = false;
      if (logonAgain(folderSet)) result = client_.remove(remote);
    }
    if (!handled(result, remote)) return;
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
