#include "pictures/ftprun.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalBlocker>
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
#include "platform/paths.h"
#include "platform/settings.h"

namespace lwb {

namespace {

const QString kLoginRequest = QStringLiteral("530 Please login with USER and PASS.");
const QString kPartFiles = QStringLiteral("FtpPartFiles");
// The temporary name of a picture under way, and the name an earlier picture makes room
// under.
const QString kPartSuffix = QStringLiteral(".part");
const QString kAsideSuffix = QStringLiteral(".old");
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
    if (direction != kTraceToServer) return;
    if (line.startsWith(QLatin1String("STOR "))) storSent_ = true;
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

FtpRun::Copy FtpRun::erase(const QString& name, bool folderSet, NetResult* answer) {
  Copy left;
  if (!session(folderSet, &left.why)) {
    *answer = left.why;
    return left;
  }
  *answer = withLogon(folderSet, [&] { return client_.remove(name); });
  // A check may show the file for a while after the host deleted it: the host's
  // confirmation is taken.  After any other answer the check tells what is still there.
  if (answer->ok()) {
    left.kind = Copy::Absent;
    return left;
  }
  return look(name, folderSet);
}

FtpRun::Move FtpRun::move(const QString& from, const QString& to, const Copy& fromBefore, qint64 bytes,
                          bool folderSet) {
  Move moved;
  bool lostOnce = false;   // a renaming went out whose answer was lost: it may have been carried out
  for (int round = 0; round < 3; ++round) {
    bool fromAccepted = false;
    moved.result = withLogon(folderSet, [&] { return client_.rename(from, to, &fromAccepted); });
    const bool refused = moved.result.error == NetError::Refused;
    // The host took the old name: no renaming of it was carried out before.
    if (fromAccepted) lostOnce = false;
    if (refused && !fromAccepted && !lostOnce) {
      moved.how = Move::Refused;
      return moved;
    }
    // The new name is asked first: where the checks come from a cache, one that did not
    // hold the name reads it afresh.
    moved.arrived = look(to, folderSet);
    const Copy left = look(from, folderSet);
    const bool carriedOut = (fromBefore.there() && left.gone()) || moved.arrived.holds(bytes) ||
                            (moved.result.ok() && moved.arrived.showsWhole(bytes));
    if (carriedOut) {
      moved.how = Move::Seen;
      return moved;
    }
    if (moved.result.ok()) {
      moved.how = Move::Answered;
      return moved;
    }
    if (moved.arrived.kind == Copy::Unknown || left.kind == Copy::Unknown) {
      moved.result = moved.arrived.kind == Copy::Unknown ? moved.arrived.why : left.why;
      moved.how = Move::Unknown;
      return moved;
    }
    if (refused) {
      moved.how = fromAccepted ? Move::Refused : Move::Unknown;
      return moved;
    }
    // The session ended or the answer was garbled: once more in the new session.
    lostOnce = lostOnce || fromAccepted;
  }
  moved.how = lostOnce ? Move::Unknown : Move::Refused;
  return moved;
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
  // A confirmed file is the whole picture unless the check shows other bytes: one that
  // does not show the file yet tells nothing.
  const Copy there = look(temporary, folderSet);
  if (sent.ok() && (there.showsWhole(whole) || there.gone())) {
    Placing placed = placePart(temporary, remote, whole, folderSet, there);
    if (placed.how == Placing::Named) return NetResult();
    if (placed.how == Placing::Unseen) {
      tellUnseen(temporary, remote);
      return NetResult();
    }
    if (placed.how == Placing::Refused) {
      // The picture goes under its name beside the temporary file, where that is seen to
      // hold it whole; else the earlier picture goes back under its name.
      if (there.showsWhole(whole))
        return storeDirect(local, remote, whole, folderSet, temporary, placed.result, placed.aside);
      if (placed.aside == Aside::Kept && putBack(remote, folderSet)) placed.aside = Aside::None;
    }
    keepWholePart(temporary, whole, folderSet, placed);
    return placed.result;
  }
  // What arrived is not the picture, or is not seen to be.
  dropPart(temporary, whole, folderSet, &there);
  // The server refuses the temporary name itself: the picture can go under its name only.
  if (sent.number == neterr::kFtpRefused && !transferBegan_) return storeDirect(local, remote, whole, folderSet);
  return sent.ok() ? notWhole(temporary, there.bytes, whole, there.why) : sent;
}

FtpRun::Aside FtpRun::makeRoom(const QString& remote, const Copy& before, qint64 whole, bool folderSet,
                               NetResult* why) {
  const QString aside = remote + kAsideSuffix;
  const Move made = move(remote, aside, before, before.bytes, folderSet);
  *why = made.result;
  if (made.how == Move::Refused) return Aside::None;
  // Kept until the name holds the whole new picture.
  note(aside, folderSet, made.arrived.kind == Copy::Sized ? made.arrived.bytes : -1, whole);
  return made.how == Move::Unknown ? Aside::Maybe : Aside::Kept;
}

bool FtpRun::putBack(const QString& remote, bool folderSet) {
  const QString aside = remote + kAsideSuffix;
  const Copy there = look(aside, folderSet);
  const Move back = move(aside, remote, there, there.bytes, folderSet);
  if (back.how == Move::Seen || back.how == Move::Answered) {
    forget(aside, folderSet);
    return true;
  }
  if (!stallCancelled_)
    emit statusLine(QStringLiteral("The earlier %1 stays on the FTP host as %2: %3")
                        .arg(remote, aside, back.result.errorText));
  return false;
}

FtpRun::Placing FtpRun::placePart(const QString& temporary, const QString& remote, qint64 whole, bool folderSet,
                                  const Copy& part) {
  const Copy before = look(remote, folderSet);
  if (before.kind == Copy::Unknown) return {Placing::Unreached, before.why};
  Placing placed{Placing::Named, {}};
  if (before.there()) {
    // The earlier picture makes room: it is renamed aside, not replaced, so that it stays
    // until the new one is seen whole under the name.
    placed.aside = makeRoom(remote, before, whole, folderSet, &placed.result);
    if (placed.aside == Aside::None) {
      placed.how = Placing::Refused;
      return placed;
    }
    if (placed.aside == Aside::Maybe) {
      placed.how = Placing::Unsure;
      return placed;
    }
  }
  const Move moved = move(temporary, remote, part, whole, folderSet);
  placed.result = moved.result;
  switch (moved.how) {
    case Move::Seen:
      if (placed.aside == Aside::Kept) dropAside(remote, whole, folderSet);
      return placed;
    case Move::Answered:
      // Nothing waits for the check where no earlier picture is kept for it.
      if (placed.aside == Aside::Kept) placed.how = Placing::Unseen;
      return placed;
    case Move::Refused:
      // The temporary file still holds the picture (the caller puts the earlier one back,
      // or stores the picture under its name first).
      placed.how = Placing::Refused;
      return placed;
    case Move::Unknown:
      placed.how = Placing::Unsure;
      return placed;
  }
  return placed;
}

NetResult FtpRun::storeDirect(const QString& local, const QString& remote, qint64 whole, bool folderSet,
                              const QString& kept, const NetResult& refusal, Aside room) {
  const QString aside = remote + kAsideSuffix;
  Copy before = look(remote, folderSet);
  if (kept.isEmpty() && room == Aside::None && !before.gone()) {
    // No whole copy would be left if the store failed: what the name holds goes aside
    // first, and comes back if it does.
    NetResult why;
    room = makeRoom(remote, before, whole, folderSet, &why);
    // A name that could not be checked before may hold nothing the host could rename.
    if (room == Aside::None && before.kind == Copy::Unknown) before = look(remote, folderSet);
    if (room == Aside::Maybe)
      return net::failure(NetError::ConnectionLost, neterr::kCommunication,
                          QStringLiteral("Whether the FTP host renamed %1 to %2 could not be seen (%3): the earlier "
                                         "picture is under one of the two names, and the next upload to this host "
                                         "sees to it.")
                              .arg(remote, aside, why.errorText));
    if (room == Aside::None && !before.gone())
      return net::failure(NetError::Refused, neterr::kFtpRefused,
                          QStringLiteral("%1 is not replaced on the FTP host: it refuses the temporary name %1%2 and "
                                         "renaming %1 aside (%3), so a failed transfer would leave no whole picture "
                                         "there.")
                              .arg(remote, kPartSuffix, why.errorText));
  }
  const NetResult sent = store(local, remote, folderSet);
  const Copy after = storSent_ ? look(remote, folderSet) : before;
  if (sent.ok() && after.showsWhole(whole)) {
    // The picture is whole under its name: the copies beside it are not needed any more.
    if (!kept.isEmpty()) dropPart(kept, whole, folderSet);
    if (room == Aside::Kept) dropAside(remote, whole, folderSet);
    return NetResult();
  }
  // A confirmation the check does not show yet (it still shows what was there before):
  // the copies beside it wait until it does.
  const bool unchanged = after == before || (room == Aside::Kept && after.gone());
  if (sent.ok() && unchanged) {
    if (!kept.isEmpty()) note(kept, folderSet, whole, whole);
    QStringList besides;
    if (!kept.isEmpty()) besides << QStringLiteral("the whole picture as %1").arg(kept);
    if (room == Aside::Kept) besides << QStringLiteral("the earlier picture as %1").arg(aside);
    if (!besides.isEmpty())
      emit statusLine(QStringLiteral("The FTP host confirmed %1, but does not show it whole yet: it keeps %2 until it "
                                     "does, and the next upload to this host sees to it.")
                          .arg(remote, besides.join(QStringLiteral(" and "))));
    return NetResult();
  }
  // What the host holds under the name now is the failure's, unless it still shows what
  // was there before (the earlier picture, on a host that stores whole or not at all, or a
  // check that lags).
  QString stays;
  NetResult why = after.why;
  if (room == Aside::Kept || (after.there() && !unchanged)) {
    const Copy left = erase(remote, folderSet, &why);
    if (left.there()) {
      stays = QStringLiteral("stays");
    } else if (left.kind == Copy::Unknown) {
      stays = QStringLiteral("may stay");
      why = left.why;
    }
    // The earlier picture comes back under its name.
    if (room == Aside::Kept && !left.there() && left.kind != Copy::Unknown) putBack(remote, folderSet);
    else if (room == Aside::Kept && !stallCancelled_)
      emit statusLine(QStringLiteral("The earlier %1 stays on the FTP host as %2.").arg(remote, aside));
  } else if (after.kind == Copy::Unknown && storSent_) {
    stays = QStringLiteral("may stay");
  }
  if (!stays.isEmpty() && !stallCancelled_)
    emit statusLine(QStringLiteral("The broken %1 left by the failure %2 on the FTP host, where it shows as a broken "
                                   "picture: %3")
                        .arg(remote, stays, why.errorText));
  if (room == Aside::None && unchanged && after.there() && transferBegan_ && !stallCancelled_)
    emit statusLine(QStringLiteral("%1 on the FTP host may be broken by the failure: whether it still holds the "
                                   "earlier picture could not be seen.")
                        .arg(remote));
  if (!kept.isEmpty()) keepWholePart(kept, whole, folderSet, {Placing::Refused, refusal});
  return sent.ok() ? notWhole(remote, after.bytes, whole, after.why) : sent;
}

void FtpRun::tellUnseen(const QString& temporary, const QString& remote) {
  emit statusLine(QStringLiteral("The FTP host confirmed the renaming of %1 to %2, but does not show %2 whole yet: it "
                                 "keeps the earlier picture as %2%3 until it does, and the next upload to this host "
                                 "sees to it.")
                      .arg(temporary, remote, kAsideSuffix));
}

void FtpRun::dropFile(const QString& name, qint64 whole, bool folderSet, const QString& stays, const Copy* there) {
  if (there && there->gone()) return;
  NetResult answer;
  const Copy left = there && there->kind == Copy::Unknown ? *there : erase(name, folderSet, &answer);
  if (left.gone()) return;
  if (left.kind == Copy::Unknown || (!answer.ok() && answer.error != NetError::Refused)) {
    // A host that cannot be asked now, or lost the answer, is asked at the next upload.
    note(name, folderSet, left.kind == Copy::Sized ? left.bytes : -1, whole);
    return;
  }
  emit statusLine(stays + QStringLiteral(": ") + answer.errorText);
}

void FtpRun::dropPart(const QString& name, qint64 whole, bool folderSet, const Copy* there) {
  dropFile(name, whole, folderSet, QStringLiteral("The temporary file %1 stays on the FTP host").arg(name), there);
}

void FtpRun::dropAside(const QString& remote, qint64 whole, bool folderSet) {
  const QString aside = remote + kAsideSuffix;
  forget(aside, folderSet);
  dropFile(aside, whole, folderSet, QStringLiteral("The earlier %1 stays on the FTP host as %2").arg(remote, aside));
}

void FtpRun::keepWholePart(const QString& name, qint64 whole, bool folderSet, const Placing& why) {
  const QString picture = name.chopped(kPartSuffix.size());
  const QString aside = picture + kAsideSuffix;
  // It held the whole picture when last seen.
  note(name, folderSet, whole, whole);
  QString text;
  if (why.how == Placing::Unsure && why.aside == Aside::Maybe) {
    text = QStringLiteral("%1 is not yet under its name on the FTP host: the whole picture is kept there as %2, and "
                          "whether the earlier picture was renamed to %3 could not be seen (%4); the next upload to "
                          "this host sees to them.")
               .arg(picture, name, aside, why.result.errorText);
  } else if (why.how == Placing::Unsure) {
    text = QStringLiteral("%1 may not be under its name on the FTP host yet: whether the renaming of %2 was carried "
                          "out could not be seen (%3); the next upload to this host sees to it.")
               .arg(picture, name, why.result.errorText);
  } else if (why.how == Placing::Refused) {
    text = QStringLiteral("%1 is not yet under its name on the FTP host: the whole picture is kept there as %2, which "
                          "the host did not rename: %3")
               .arg(picture, name, why.result.errorText);
  } else {
    text = QStringLiteral("%1 is not yet under its name on the FTP host: the whole picture is kept there as %2, which "
                          "takes the name at the next upload to this host.")
               .arg(picture, name);
  }
  if (why.aside == Aside::Kept) text += QStringLiteral("  The earlier picture is kept there as %1.").arg(aside);
  emit statusLine(text);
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
    if (fields.size() == 4 && bytesRead && wholeRead &&
        (read.name.endsWith(kPartSuffix) || read.name.endsWith(kAsideSuffix)))
      all << read;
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
  NetResult lost;   // what kept the rest from being seen to
  QList<Note> left = notes();
  // The temporary files first: a whole one that takes its picture's name decides what
  // becomes of an earlier picture kept aside.
  std::stable_partition(left.begin(), left.end(), [](const Note& n) { return n.name.endsWith(kPartSuffix); });
  for (const Note& noted : left) {
    if (noted.folder != here) continue;
    const bool aside = noted.name.endsWith(kAsideSuffix);
    const QString picture = noted.name.chopped((aside ? kAsideSuffix : kPartSuffix).size());
    const Copy there = look(noted.name, folderSet);
    const Copy named = there.kind == Copy::Unknown ? there : look(picture, folderSet);
    if (named.kind == Copy::Unknown) {
      lost = named.why;
      break;
    }
    const bool earlier = aside && noted.whole >= 0;   // an earlier picture kept aside
    // The file is gone, or another one has its name now: the note is of no file there.  An
    // earlier picture never seen aside may only not show yet: the name decides for it.
    if ((there.gone() && !(earlier && noted.bytes < 0)) ||
        (there.kind == Copy::Sized && noted.bytes >= 0 && there.bytes != noted.bytes)) {
      forget(noted.name, folderSet);
      continue;
    }
    if (earlier) {
      // It goes once the new picture is whole under the name, and goes back under the
      // name while that holds nothing.
      if (named.showsWhole(noted.whole)) {
        dropAside(picture, noted.whole, folderSet);
      } else if (named.gone()) {
        if (there.gone()) forget(noted.name, folderSet);
        else putBack(picture, folderSet);
      } else {
        emit statusLine(QStringLiteral("The earlier %1 of an earlier upload stays on the FTP host as %2: %1 does not "
                                       "show the whole new picture yet.")
                            .arg(picture, noted.name));
      }
      continue;
    }
    if (!aside && noted.whole >= 0 && noted.bytes == noted.whole && there.showsWhole(noted.whole)) {
      // The whole picture: it takes the picture's name, unless it is whole there already.
      if (named.holds(noted.whole)) {
        forget(noted.name, folderSet);
        dropPart(noted.name, noted.whole, folderSet, &there);
        continue;
      }
      Placing placed = placePart(noted.name, picture, noted.whole, folderSet, there);
      if (placed.how == Placing::Refused && placed.aside == Aside::Kept && putBack(picture, folderSet))
        placed.aside = Aside::None;
      if (placed.how == Placing::Named || placed.how == Placing::Unseen) {
        forget(noted.name, folderSet);
        if (placed.how == Placing::Unseen) tellUnseen(noted.name, picture);
        continue;
      }
      if (!client_.connected()) {
        lost = placed.result;
        break;
      }
      const QString keptAside =
          placed.aside == Aside::Kept
              ? QStringLiteral("  The earlier picture is kept there as %1%2.").arg(picture, kAsideSuffix)
              : QString();
      if (placed.how == Placing::Refused) {
        emit statusLine(QStringLiteral("%1 of an earlier upload is not under its name on the FTP host: the whole "
                                       "picture stays there as %2: %3")
                            .arg(picture, noted.name, placed.result.errorText) + keptAside);
      } else {
        emit statusLine(QStringLiteral("%1 of an earlier upload may not be under its name on the FTP host: whether "
                                       "the renaming of %2 was carried out could not be seen (%3)")
                            .arg(picture, noted.name, placed.result.errorText) + keptAside);
      }
      continue;
    }
    // A part of a picture, or a file of a picture since removed: it goes.
    NetResult answer;
    const Copy kept = erase(noted.name, folderSet, &answer);
    if (kept.gone()) {
      forget(noted.name, folderSet);
      continue;
    }
    if (kept.kind == Copy::Unknown || answer.error != NetError::Refused) {
      lost = kept.kind == Copy::Unknown ? kept.why : answer;
      break;
    }
    emit statusLine(QStringLiteral("The temporary file %1 of an earlier upload stays on the FTP host: %2")
                        .arg(noted.name, answer.errorText));
  }
  if (lost.ok()) return;
  emit statusLine(QStringLiteral("The files that earlier uploads left on the FTP host could not all be seen to; those "
                                 "left wait for the next upload: %1")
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
      } else if (QString why; !RemoveFile(local, &why)) {
        errorBox(75, QStringLiteral("Cannot delete %1: %2").arg(local, why));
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
    // A whole copy noted under the temporary name, or the earlier picture noted aside,
    // would take the picture's name again at the next upload: they go with the picture.
    for (const QString& kept : {remote + kPartSuffix, remote + kAsideSuffix}) {
      if (!noted(kept, folderSet)) continue;
      forget(kept, folderSet);
      dropPart(kept, -1, folderSet);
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
