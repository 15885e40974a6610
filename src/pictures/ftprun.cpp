#include "pictures/ftprun.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>
#include <algorithm>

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
const QString kPartSuffix = QStringLiteral(".part");
constexpr qint64 kStallSeconds = 60;
// The pause before a check that belies the host's answer is asked again.
constexpr qint64 kLookAgainMs = 500;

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
    if (direction != kTraceToServer) return;
    if (line.startsWith(QLatin1String("STOR "))) storSent_ = true;
    // The host's checks may not show what these commands change for a while.
    for (const char* change : {"STOR ", "RNTO ", "DELE "})
      if (line.startsWith(QLatin1String(change))) sinceChange_.start();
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
  abortRequested_ = relogonNeeded_ = stallCancelled_ = noSizes_ = false;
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

NetResult FtpRun::withLogon(bool folderSet, const std::function<NetResult()>& step) {
  NetResult result = step();
  if (!stallCancelled_ && relogonNeeded_) {
    relogonNeeded_ = false;
    if (logonAgain(folderSet).ok()) result = step();
  }
  return result;
}

NetResult FtpRun::store(const QString& local, const QString& name, bool folderSet) {
  return withLogon(folderSet, [&] {
    transferBegan_ = storSent_ = false;
    return client_.upload(local, name);
  });
}

FtpRun::Copy FtpRun::look(const QString& name, bool folderSet) {
  Copy copy;
  if (!session(folderSet, &copy.why)) return copy;
  if (!noSizes_) {
    const NetResult asked = withLogon(folderSet, [&] { return client_.size(name, &copy.bytes); });
    if (asked.ok()) {
      copy.kind = Copy::Sized;
      return copy;
    }
    if (asked.replyCode == 550) {
      copy.kind = Copy::Absent;
      return copy;
    }
    // Any other answer than "not implemented" leaves the name's state open.
    if (asked.replyCode != 500 && asked.replyCode != 502 && asked.replyCode != 504) {
      copy.why = asked;
      return copy;
    }
    noSizes_ = true;   // the host cannot tell sizes: its listing shows what it holds
  }
  QMap<QString, qint64> files;
  const NetResult listed = folderFiles(&files);
  // Some hosts answer the listing of an empty folder with a 550.
  if (!listed.ok() && listed.replyCode != 550) {
    copy.why = listed;
    return copy;
  }
  const auto entry = files.constFind(name);
  if (entry == files.cend()) {
    copy.kind = Copy::Unlisted;
  } else if (*entry >= 0) {
    copy.kind = Copy::Sized;
    copy.bytes = *entry;
  } else {
    copy.kind = Copy::Listed;
  }
  return copy;
}

FtpRun::Copy FtpRun::check(const QString& name, bool folderSet, const std::function<bool(const Copy&)>& agrees) {
  Copy copy = look(name, folderSet);
  while (copy.kind != Copy::Unknown && !agrees(copy) && pauseForLag()) copy = look(name, folderSet);
  return copy;
}

bool FtpRun::pauseForLag() {
  if (!sinceChange_.isValid() || abortRequested_ || stallCancelled_) return false;
  const qint64 left = qint64(settleSecs) * 1000 - sinceChange_.elapsed();
  if (left <= 0) return false;
  // The windows stay alive meanwhile (the Abort button among them).
  QEventLoop pause;
  QTimer::singleShot(int(qMin(left, kLookAgainMs)), &pause, &QEventLoop::quit);
  pause.exec();
  return true;
}

FtpRun::Copy FtpRun::erase(const QString& name, bool folderSet, NetResult* answer) {
  Copy left;
  if (!session(folderSet, &left.why)) {
    *answer = left.why;
    return left;
  }
  *answer = withLogon(folderSet, [&] { return client_.remove(name); });
  left = check(name, folderSet, [&](const Copy& c) { return !answer->ok() || c.gone(); });
  if (answer->ok() && left.there())
    *answer = net::failure(NetError::Refused, neterr::kFtpRefused,
                           QStringLiteral("%1 answered \"%2\", but the file is still there.")
                               .arg(account_.host, answer->replyLines.join(u' ')));
  return left;
}

namespace {

// A transfer the host confirmed, of which it is not seen to hold the whole file.
NetResult notWhole(const QString& name, qint64 held, qint64 whole, const NetResult& why) {
  const QString text =
      held >= 0 ? QStringLiteral("The FTP host confirmed %1 but holds %2 of its %3 bytes.").arg(name).arg(held).arg(whole)
      : why.ok()
          ? QStringLiteral("The FTP host confirmed %1 but does not hold it.").arg(name)
          : QStringLiteral("The FTP host confirmed %1, but could not be asked whether it holds it whole: %2")
                .arg(name, why.errorText);
  return net::failure(NetError::ConnectionLost, neterr::kCommunication, text);
}

}  // namespace

NetResult FtpRun::uploadFile(const QString& local, const QString& remote, bool folderSet) {
  // An entry without a file name: the store fails and says why.
  if (remote.isEmpty()) return store(local, remote, folderSet);
  const qint64 whole = QFileInfo(local).size();
  const QString temporary = remote + kPartSuffix;
  const NetResult sent = store(local, temporary, folderSet);
  if (!storSent_) return sent;   // nothing went to the host
  // Whatever was under the temporary name is replaced, or may be: its note goes.
  forget(temporary, folderSet);
  if (stallCancelled_ || abortRequested_) {
    // The session is given up: what arrived goes at the next upload to this host (the
    // picture's name is untouched).
    note(temporary, folderSet, -1, whole);
    return sent;
  }
  // What arrived, once the host's check agrees with its answer: a confirmed file whole,
  // a failed one not (a listing without sizes shows no more by waiting).
  const Copy there =
      check(temporary, folderSet, [&](const Copy& c) { return c.kind == Copy::Listed || c.holds(whole) == sent.ok(); });
  if (there.holds(whole)) {
    const Placing placed = placePart(temporary, remote, whole, folderSet);
    switch (placed.how) {
      case Placing::Named:
        return NetResult();
      case Placing::Refused:
        return storeDirect(local, remote, whole, folderSet, temporary, placed.result);
      case Placing::Unreached:
      case Placing::Unsure:
        keepWholePart(temporary, whole, folderSet, placed);
        return placed.result;
    }
  }
  // What arrived is not the picture, or is not seen to be.
  dropPart(temporary, whole, folderSet, &there);
  // The server refuses the temporary name itself, or shows no size of what it holds under
  // it: the picture can go under its name only.
  if ((sent.number == neterr::kFtpRefused && !transferBegan_) || (sent.ok() && there.kind == Copy::Listed))
    return storeDirect(local, remote, whole, folderSet);
  return sent.ok() ? notWhole(temporary, there.bytes, whole, there.why) : sent;
}

FtpRun::Placing FtpRun::placePart(const QString& temporary, const QString& remote, qint64 whole, bool folderSet) {
  bool earlierDeleted = false;
  bool renameSent = false;   // a renaming went out: the host may have carried it out
  NetResult last;
  for (int round = 0; round < 3; ++round) {
    bool fromAccepted = false;
    const NetResult moved = withLogon(folderSet, [&] { return client_.rename(temporary, remote, &fromAccepted); });
    renameSent = renameSent || fromAccepted;
    const bool refused = moved.error == NetError::Refused;
    // What became of the two copies, by the host's checks rather than its answer.  A
    // renaming carried out shows late on a host whose checks lag, so checks that do not
    // show it done are asked again where the host confirmed it, and where a refusal would
    // have the earlier picture deleted, or the picture stored over its name after an
    // earlier renaming went out: the new picture would go as the earlier one, or be
    // stored over.
    const bool settle = moved.ok() || (refused && renameSent && (!fromAccepted || !earlierDeleted));
    const Copy named = check(remote, folderSet, [&](const Copy& c) {
      // A renaming refused onto no file: there is no earlier picture to delete.
      return !settle || c.holds(whole) || (refused && fromAccepted && !c.there());
    });
    if (moved.ok() && named.holds(whole)) return {Placing::Named, moved};
    const Copy part =
        check(temporary, folderSet, [&](const Copy& c) { return !settle || !named.holds(whole) || !c.there(); });
    if (named.kind == Copy::Unknown || part.kind == Copy::Unknown) {
      const NetResult why = !moved.ok() && !refused         ? moved
                            : named.kind == Copy::Unknown ? named.why
                                                          : part.why;
      return {renameSent ? Placing::Unsure : Placing::Unreached, why};
    }
    // Under its name, whole, and no longer whole under the temporary one.
    if (named.holds(whole) && !part.holds(whole)) {
      if (part.there()) dropPart(temporary, whole, folderSet, &part);
      return {Placing::Named, NetResult()};
    }
    // Neither name is seen to hold the whole picture (a host that lost it): nothing more
    // is done on the host's word.
    if (!part.holds(whole)) {
      const NetResult why =
          moved.ok() ? net::failure(NetError::Refused, neterr::kFtpRefused,
                                    QStringLiteral("%1 answered \"%2\", but neither file is seen to hold the picture.")
                                        .arg(account_.host, moved.replyLines.join(u' ')))
                     : moved;
      return {Placing::Unsure, why};
    }
    // The temporary file still holds the whole picture; the picture's name does not.  A
    // renaming the host confirmed is no refusal all the same: nothing is stored over the
    // name or deleted on checks that belie the host's word.
    if (moved.ok())
      return {Placing::Unsure,
              net::failure(NetError::Refused, neterr::kFtpRefused,
                           QStringLiteral("%1 answered \"%2\", but %3 seconds on, %4 still holds the picture and %5 "
                                          "does not.")
                               .arg(account_.host, moved.replyLines.join(u' '))
                               .arg(settleSecs)
                               .arg(temporary, remote))};
    last = moved;
    if (refused && fromAccepted && named.there() && !earlierDeleted) {
      // A server that renames onto no existing file: the earlier picture goes first, beside
      // the whole new one.
      NetResult answer;
      erase(remote, folderSet, &answer);
      earlierDeleted = true;
      continue;
    }
    // The session ended or the answer was garbled: once more in the new session.
    if (refused) break;
  }
  return {last.error == NetError::Refused ? Placing::Refused : Placing::Unreached, last};
}

NetResult FtpRun::storeDirect(const QString& local, const QString& remote, qint64 whole, bool folderSet,
                              const QString& kept, const NetResult& refusal) {
  const Copy before = check(remote, folderSet);
  const NetResult sent = store(local, remote, folderSet);
  const auto unchanged = [&](const Copy& c) { return c.kind == before.kind && c.bytes == before.bytes; };
  // What the host holds under the name once its check agrees with its answer: a
  // confirmed file whole; after a failure once the transfer began, not whole and not what
  // was there before (a check that lags still shows that, and so does a host that keeps
  // the earlier file when a store fails).  A listing without sizes shows no more by waiting.
  const Copy after = !storSent_ ? before : check(remote, folderSet, [&](const Copy& c) {
    if (c.kind == Copy::Listed) return true;
    if (sent.ok()) return c.holds(whole);
    return !c.holds(whole) && !(transferBegan_ && unchanged(c));
  });
  // From a host that shows no sizes, its confirmation and its listing are all there is to
  // go by (a copy is kept beside the picture only where its size was seen).
  if (after.holds(whole) || (sent.ok() && after.kind == Copy::Listed)) {
    // The picture is whole under its name: the copy beside it is not needed any more.
    if (!kept.isEmpty()) dropPart(kept, whole, folderSet);
    return NetResult();
  }
  // What the host holds under the name is the failure's unless it is what was there
  // before the store: the earlier picture, which stays.  Where that cannot be told (a
  // host that shows no sizes, a name that could not be checked before the store), the
  // file stays, and the status list says that it may be broken.
  const bool told = before.kind != Copy::Unknown && (after.kind == Copy::Sized || !before.there());
  const bool broken = told && after.there() && !unchanged(after);
  QString stays;
  NetResult why = after.why;
  if (broken) {
    const Copy left = erase(remote, folderSet, &why);
    if (left.there()) {
      stays = QStringLiteral("stays");
    } else if (left.kind == Copy::Unknown) {
      stays = QStringLiteral("may stay");
      why = left.why;
    }
  } else if (after.kind == Copy::Unknown && storSent_) {
    stays = QStringLiteral("may stay");
  }
  if (!stays.isEmpty() && !stallCancelled_)
    emit statusLine(QStringLiteral("The broken %1 left by the failure %2 on the FTP host, where it shows as a broken "
                                   "picture: %3")
                        .arg(remote, stays, why.errorText));
  if (!told && after.there() && transferBegan_ && !stallCancelled_)
    emit statusLine(QStringLiteral("%1 on the FTP host may be broken by the failure: whether it still holds the "
                                   "earlier picture could not be seen.")
                        .arg(remote));
  // A confirmation whose checks still show what was there before: what the host holds
  // under the name is not known, and a whole copy beside it waits for the next upload.
  if (sent.ok() && after.kind == Copy::Sized && unchanged(after)) {
    QString text = QStringLiteral("The FTP host confirmed %1, but %2 seconds on it still gives the size of the file "
                                  "that was there before (%3 bytes): whether it holds the picture is not known.")
                       .arg(remote)
                       .arg(settleSecs)
                       .arg(after.bytes);
    if (!kept.isEmpty()) {
      note(kept, folderSet, whole, whole);
      text += QStringLiteral("  The whole picture is kept there as %1 for the next upload to this host.").arg(kept);
    }
    return net::failure(NetError::ConnectionLost, neterr::kCommunication, text);
  }
  if (!kept.isEmpty()) keepWholePart(kept, whole, folderSet, {Placing::Refused, refusal});
  return sent.ok() ? notWhole(remote, after.bytes, whole, after.why) : sent;
}

void FtpRun::dropPart(const QString& name, qint64 whole, bool folderSet, const Copy* there) {
  if (there && there->gone()) return;
  NetResult answer;
  const Copy left = there && there->kind == Copy::Unknown ? *there : erase(name, folderSet, &answer);
  if (left.gone()) return;
  if (left.kind == Copy::Unknown || (!answer.ok() && answer.error != NetError::Refused)) {
    // A host that cannot be asked now, or lost the answer, is asked at the next upload.
    note(name, folderSet, left.kind == Copy::Sized ? left.bytes : -1, whole);
    return;
  }
  emit statusLine(QStringLiteral("The temporary file %1 stays on the FTP host: %2").arg(name, answer.errorText));
}

void FtpRun::keepWholePart(const QString& name, qint64 whole, bool folderSet, const Placing& why) {
  const QString picture = name.chopped(kPartSuffix.size());
  // It held the whole picture when last seen.
  note(name, folderSet, whole, whole);
  if (why.how == Placing::Unsure) {
    emit statusLine(QStringLiteral("%1 may not be under its name on the FTP host yet: whether the renaming of %2 was "
                                   "carried out could not be seen (%3); the next upload to this host sees to it.")
                        .arg(picture, name, why.result.errorText));
    return;
  }
  if (why.how == Placing::Refused) {
    emit statusLine(QStringLiteral("%1 is not yet under its name on the FTP host: the whole picture is kept there as "
                                   "%2, which the host did not rename: %3")
                        .arg(picture, name, why.result.errorText));
  } else {
    emit statusLine(QStringLiteral("%1 is not yet under its name on the FTP host: the whole picture is kept there as "
                                   "%2, which takes the name at the next upload to this host.")
                        .arg(picture, name));
  }
}

NetResult FtpRun::folderFiles(QMap<QString, qint64>* files) {
  // A look at the folder, not a transfer of the seller's: no bar, no Abort button.
  const QSignalBlocker quiet(&client_);
  return client_.listFiles(files);
}

QList<FtpRun::Note> FtpRun::notes() const {
  QList<Note> all;
  for (const QString& entry :
       GetSetting(State().SettingsAppName, kPartFiles, partsKey(account_)).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList fields = entry.split(u'\t');
    bool bytesRead = false, wholeRead = false;
    const Note read{fields.value(0), fields.value(1), fields.value(2).toLongLong(&bytesRead),
                    fields.value(3).toLongLong(&wholeRead)};
    // An entry of another form says nothing of what the file holds: it is dropped.
    if (fields.size() == 4 && bytesRead && wholeRead && read.name.endsWith(kPartSuffix)) all << read;
  }
  return all;
}

void FtpRun::keepNotes(const QList<Note>& all) const {
  QStringList entries;
  for (const Note& n : all)
    entries << n.folder + u'\t' + n.name + u'\t' + QString::number(n.bytes) + u'\t' + QString::number(n.whole);
  if (entries.isEmpty()) DeleteSetting(State().SettingsAppName, kPartFiles, partsKey(account_));
  else SaveSetting(State().SettingsAppName, kPartFiles, partsKey(account_), entries.join(u'\n'));
}

void FtpRun::note(const QString& name, bool folderSet, qint64 bytes, qint64 whole) const {
  const Note noted{folderSet ? folder_ : QString(), name, bytes, whole};
  QList<Note> all = notes();
  all.removeIf([&](const Note& n) { return n.folder == noted.folder && n.name == name; });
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

void FtpRun::settleLeftParts(bool folderSet) {
  const QString here = folderSet ? folder_ : QString();
  NetResult lost;   // what ended the session on the way
  for (const Note& left : notes()) {
    if (left.folder != here) continue;
    const QString picture = left.name.chopped(kPartSuffix.size());
    const Copy there = check(left.name, folderSet);
    if (there.kind == Copy::Unknown) {
      lost = there.why;
      break;
    }
    // The file is gone, or another one has its name now: the note is of no file there.
    if (there.gone() || (there.kind == Copy::Sized && left.bytes >= 0 && there.bytes != left.bytes)) {
      forget(left.name, folderSet);
      continue;
    }
    if (left.whole >= 0 && there.holds(left.whole)) {
      // The whole picture: it takes the picture's name.
      const Placing placed = placePart(left.name, picture, left.whole, folderSet);
      if (placed.how == Placing::Named) {
        forget(left.name, folderSet);
        continue;
      }
      if (!client_.connected()) {
        lost = placed.result;
        break;
      }
      if (placed.how == Placing::Refused) {
        emit statusLine(QStringLiteral("%1 of an earlier upload is not under its name on the FTP host: the whole "
                                       "picture stays there as %2: %3")
                            .arg(picture, left.name, placed.result.errorText));
      } else {
        emit statusLine(QStringLiteral("%1 of an earlier upload may not be under its name on the FTP host: whether "
                                       "the renaming of %2 was carried out could not be seen (%3)")
                            .arg(picture, left.name, placed.result.errorText));
      }
      continue;
    }
    // A part of a picture: it goes.
    NetResult answer;
    const Copy kept = erase(left.name, folderSet, &answer);
    if (kept.gone()) {
      forget(left.name, folderSet);
      continue;
    }
    if (kept.kind == Copy::Unknown || answer.error != NetError::Refused) {
      lost = kept.kind == Copy::Unknown ? kept.why : answer;
      break;
    }
    emit statusLine(QStringLiteral("The temporary file %1 of an earlier upload stays on the FTP host: %2")
                        .arg(left.name, answer.errorText));
  }
  if (lost.ok()) return;
  emit statusLine(QStringLiteral("The session with the FTP host ended while the temporary files of earlier uploads "
                                 "were seen to; those left wait for the next upload: %1")
                      .arg(lost.errorText));
  if (!client_.connected()) logonAgain(folderSet);
}

void FtpRun::remove(const QStringList& files, bool deleteLocal, bool folderSet) {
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
    NetResult answer;
    const Copy left = erase(remote, folderSet, &answer);
    if (!answer.ok() && answer.error != NetError::Refused) {
      errorBox(answer.number, answer.errorText);
      return;
    }
    if (left.there()) {
      emit statusLine(
          QStringLiteral("This image (%1) could not be deleted from the FTP host: %2").arg(remote, answer.errorText));
    } else if (!answer.ok()) {
      emit statusLine(QStringLiteral("This image (") + remote +
                      QStringLiteral(") does not exist on the FTP host. It may have been deleted previously."));
    }
    // A whole copy noted under the temporary name would take the picture's name again at
    // the next upload: it goes with the picture.
    const QString temporary = remote + kPartSuffix;
    if (noted(temporary, folderSet)) {
      forget(temporary, folderSet);
      dropPart(temporary, -1, folderSet);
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
