#include "platform/ftp.h"

#include <QBuffer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTcpServer>
#include <cerrno>
#include <climits>
#include <functional>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net_internal.h"

namespace lwb {

namespace {

using Wait = net::Channel::Wait;

constexpr qint64 kChunkBytes = 64 * 1024;
constexpr int kProgressEveryMs = 1000;
// A folder listing longer than this is broken off: the names of a seller's picture
// folder come nowhere near it, and a server that streams without end cannot fill memory.
constexpr qsizetype kMaxListingBytes = 8 * 1024 * 1024;

// Accepts the server's data connection of an active-mode transfer as a QSslSocket, so
// that it can be secured like a passive one.
class DataListener : public QTcpServer {
 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QSslSocket(this);
    if (socket->setSocketDescriptor(descriptor))
      addPendingConnection(socket);
    else
      delete socket;
  }
};

// An IPv4 address in its own form, also when the system gave it as IPv6-mapped.
QHostAddress unmapped(const QHostAddress& address) {
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  return isV4 ? QHostAddress(v4) : address;
}

// The user names of an anonymous logon, which needs no password.
bool isAnonymous(const QString& user) {
  return user.compare(QLatin1String("anonymous"), Qt::CaseInsensitive) == 0 ||
         user.compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0;
}

NetResult checkName(const QString& name, const QString& what) {
  if (name.isEmpty()) return net::badInput(QStringLiteral("No %1 given.").arg(what));
  if (!IsCommandSafe(name)) return net::badInput(QStringLiteral("The %1 holds a line break or NUL.").arg(what));
  return NetResult();
}

// The port of a "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)" or "229 Entering
// Extended Passive Mode (|||port|)" reply; 0 when it names none.  The address of a
// 227 reply is not used: data connections go to the host of the control connection.
int passivePort(const NetResult& reply) {
  const QString text = reply.replyLines.join(QLatin1Char(' ')).mid(4);
  int port = 0;
  if (reply.replyCode == 229) {
    static const QRegularExpression extended(QStringLiteral("\\((.)\\1\\1(\\d+)\\1\\)"));
    const QRegularExpressionMatch match = extended.match(text);
    if (match.hasMatch()) port = match.captured(2).toInt();
  } else {
    static const QRegularExpression numbers(QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
    const QRegularExpressionMatch match = numbers.match(text);
    const int high = match.captured(5).toInt();
    const int low = match.captured(6).toInt();
    if (match.hasMatch() && high < 256 && low < 256) port = high * 256 + low;
  }
  return port > 0 && port < 65536 ? port : 0;
}

// Ends the data connection of an upload so that the server has read every byte before
// it sees the end.  Closing the socket outright is not enough: anything the server sends
// after that moment (a TLS 1.3 server sends its session tickets once its side of the
// handshake is through, which a busy server may reach late) makes the system answer
// with a reset, which throws away the part of the file still under way; the server
// takes the reset for the end of the file and confirms what it got.  So a second
// descriptor keeps the connection open while the socket sends its TLS close alert and
// lets go; then only the sending half is shut, and whatever the server still sends is
// read and dropped until it closes its end.  Bytes of the file leaving the system's
// queue count as activity for the limit (limitMs without activity).  Every round of
// the waits runs round() with the descriptor that holds the connection (-1: none).
// *broken: the server broke the connection off instead, so it may not have read
// everything.
Wait endUpload(net::Channel& channel, QSslSocket* data, int limitMs, const std::function<void(qintptr)>& round,
               bool* broken) {
  const int held = ::dup(int(data->socketDescriptor()));
  data->disconnectFromHost();
  Wait wait = channel.waitFor([&] {
    round(held);
    return data->state() == QAbstractSocket::UnconnectedState;
  }, limitMs, {data});
  *broken = data->error() != QAbstractSocket::UnknownSocketError;
  if (held < 0) return wait;   // no descriptor to spare: the plain close is all there is
  const auto release = qScopeGuard([held] { ::close(held); });
  if (wait != Wait::Done || *broken) return wait;
  ::shutdown(held, SHUT_WR);
  QSocketNotifier readable(held, QSocketNotifier::Read);
  int unsent = -1;
  return channel.waitFor([&] {
    round(held);
    int queued = 0;
    if (::ioctl(held, TIOCOUTQ, &queued) == 0 && queued != unsent) {
      unsent = queued;
      channel.touch();
    }
    char buffer[16 * 1024];
    for (;;) {
      const ssize_t got = ::recv(held, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0) {
        channel.touch();
      } else if (got == 0) {
        return true;   // the server's end is closed
      } else if (errno != EINTR) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
        *broken = true;
        return true;
      }
    }
  }, limitMs, {&readable});
}

// The lines of a listing, without their line ends; empty ones left out.
QList<QByteArray> listingLines(const QByteArray& listing) {
  QList<QByteArray> lines;
  for (QByteArray line : listing.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) lines << line;
  }
  return lines;
}

}  // namespace

struct FtpClient::Private {
  explicit Private(FtpClient* owner)
      : q(owner),
        channel(neterr::kFtpRefused,
                [owner](int direction, const QString& line) { emit owner->trace(direction, line); },
                &abortRequested) {}

  NetResult checkSession() const;
  NetResult simpleCommand(const char* verb, const QString& argument, const QString& what);
  NetResult transfer(const QByteArray& command, QIODevice* source, QByteArray* received, qint64 maxReceived = 0,
                     const NetResult& tooLong = {});
  // STOR of source under remoteName (what: the source's name for a failure).
  NetResult store(QIODevice* source, const QString& what, const QString& remoteName);
  // Ends the session after a failure that leaves it in no known state.
  NetResult dropped(const NetResult& result) {
    channel.close();
    loggedOn = false;
    return result;
  }
  // A 421 reply, to whichever command, is the server closing the session: what it sends
  // after it answers no command of ours, so the session ends here.
  NetResult closing(NetResult reply) {
    if (reply.replyCode != 421) return reply;
    reply.error = NetError::ConnectionLost;
    reply.number = neterr::kCommunication;
    reply.errorText =
        QStringLiteral("%1 ended the session: %2").arg(settings.host, reply.replyLines.join(QLatin1Char(' ')));
    return dropped(reply);
  }
  // Ends the session after a failed step of the logon: a server that refused the step
  // (a wrong password) is still listening, and is told that the session ends.
  NetResult refusedLogon(const NetResult& result) {
    if (result.number == neterr::kFtpRefused && channel.isOpen()) channel.command("QUIT", "");
    return dropped(result);
  }

  FtpClient* q;
  bool busy = false;
  bool abortRequested = false;
  net::Channel channel;
  FtpSettings settings;
  bool loggedOn = false;
  bool dataProtected = false;
};

FtpClient::FtpClient(QObject* parent) : QObject(parent), d_(std::make_unique<Private>(this)) {}

FtpClient::~FtpClient() = default;

bool FtpClient::connected() const { return d_->loggedOn && d_->channel.isOpen(); }
bool FtpClient::secure() const { return connected() && d_->channel.secure(); }
bool FtpClient::busy() const { return d_->busy; }

void FtpClient::abort() {
  if (d_->busy) d_->abortRequested = true;
}

NetResult FtpClient::logon(const FtpSettings& settings) {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    Private& d = *d_;
    d.dropped({});
    d.dataProtected = false;

    QString host;
    const NetResult check = net::checkAccount(settings.host, settings.port, settings.user, settings.password,
                                              QStringLiteral("FTP host"), &host);
    if (!check.ok()) return check;
    if (settings.user.isEmpty() || (settings.password.isEmpty() && !isAnonymous(settings.user)))
      return net::failure(NetError::NoCredential, neterr::kNoCredential,
                          QStringLiteral("The FTP %1 is not set: nothing was sent to %2.")
                              .arg(settings.user.isEmpty() ? QStringLiteral("user ID") : QStringLiteral("password"), host));
    d.settings = settings;
    d.settings.host = host;
    d.channel.setTimeouts(settings.connectTimeoutSecs, settings.idleTimeoutSecs);

    NetResult reply = d.channel.open(host, settings.port);
    if (!reply.ok()) return reply;
    reply = d.channel.command("AUTH TLS", "");
    if (!reply.ok()) return reply;
    if (reply.replyCode == 234) {
      reply = d.channel.startTls(host);
      if (!reply.ok()) return reply;
      // Protected data connections when the server allows them.
      const NetResult bufferSize = d.channel.command("PBSZ 0", "");
      if (!bufferSize.ok()) return d.dropped(bufferSize);
      const NetResult protection = d.channel.command("PROT P", "");
      if (!protection.ok()) return d.dropped(protection);
      d.dataProtected = bufferSize.replyCode / 100 == 2 && protection.replyCode / 100 == 2;
    } else if (reply.replyCode / 100 != 5) {
      // A server that knows the command but cannot serve it now: no plain session.
      return d.refusedLogon(d.channel.refused(reply));
    }

    reply = d.channel.command("USER " + settings.user.toUtf8(), "23");
    if (reply.ok() && reply.replyCode / 100 == 3)
      reply = d.channel.command("PASS " + settings.password.toUtf8(), "2", QStringLiteral("PASS ********"));
    if (!reply.ok()) return d.refusedLogon(reply);
    const NetResult binary = d.channel.command("TYPE I", "2");
    if (!binary.ok()) return d.refusedLogon(binary);
    d.loggedOn = true;
    return reply;
  });
}

NetResult FtpClient::Private::checkSession() const {
  if (loggedOn && channel.isOpen()) return NetResult();
  return net::failure(NetError::NotConnected, neterr::kNotConnected, QStringLiteral("Not logged on to the FTP host."));
}

NetResult FtpClient::Private::simpleCommand(const char* verb, const QString& argument, const QString& what) {
  NetResult check = checkSession();
  if (check.ok()) check = checkName(argument, what);
  if (!check.ok()) return check;
  return closing(channel.command(QByteArray(verb) + ' ' + argument.toUtf8(), "2"));
}

NetResult FtpClient::changeDirectory(const QString& folder) {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    return d_->simpleCommand("CWD", folder, QStringLiteral("folder"));
  });
}

NetResult FtpClient::makeDirectory(const QString& folder) {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    return d_->simpleCommand("MKD", folder, QStringLiteral("folder"));
  });
}

NetResult FtpClient::download(const QString& remoteName, QByteArray* bytes, qint64 maxBytes) {
  bytes->clear();
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    NetResult check = d_->checkSession();
    if (check.ok()) check = checkName(remoteName, QStringLiteral("remote file name"));
    if (!check.ok()) return check;
    return d_->transfer("RETR " + remoteName.toUtf8(), nullptr, bytes, qMax<qint64>(maxBytes, 0),
                        net::failure(NetError::ConnectionLost, neterr::kCommunication,
                                     QStringLiteral("%1 on %2 holds more than %3 bytes: its reading was broken off.")
                                         .arg(remoteName, d_->settings.host)
                                         .arg(maxBytes)));
  });
}

NetResult FtpClient::remove(const QString& remoteName) {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    return d_->simpleCommand("DELE", remoteName, QStringLiteral("remote file name"));
  });
}

NetResult FtpClient::size(const QString& remoteName, qint64* bytes) {
  *bytes = -1;
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    NetResult reply = d_->simpleCommand("SIZE", remoteName, QStringLiteral("remote file name"));
    if (!reply.ok()) return reply;
    // "213 <bytes>": anything else is no answer to the question.
    static const QRegularExpression answer(QStringLiteral("^213 (\\d{1,18})\\s*$"));
    const QRegularExpressionMatch match = answer.match(reply.replyLines.value(0));
    if (reply.replyCode != 213 || reply.replyLines.size() != 1 || !match.hasMatch())
      return d_->channel.refused(reply);
    *bytes = match.captured(1).toLongLong();
    return reply;
  });
}

NetResult FtpClient::list(QStringList* names, const QString& folder) {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    NetResult check = d_->checkSession();
    if (check.ok() && !folder.isEmpty()) check = checkName(folder, QStringLiteral("folder"));
    if (!check.ok()) return check;
    QByteArray listing;
    const NetResult result = d_->transfer(
        folder.isEmpty() ? QByteArray("NLST") : "NLST " + folder.toUtf8(), nullptr, &listing, kMaxListingBytes,
        net::failure(NetError::ConnectionLost, neterr::kCommunication,
                     QStringLiteral("The listing of the folder on %1 is longer than %2 MB: it was broken off.")
                         .arg(d_->settings.host)
                         .arg(kMaxListingBytes >> 20)));
    if (names) {
      names->clear();
      // Some servers (pure-ftpd) list the folder itself and its parent too.
      if (result.ok())
        for (const QByteArray& line : listingLines(listing))
          if (line != "." && line != "..") names->append(QString::fromUtf8(line));
    }
    return result;
  });
}

NetResult FtpClient::upload(const QString& localFile, const QString& remoteName) {
  QFile file(localFile);
  return d_->store(&file, localFile, remoteName);
}

NetResult FtpClient::uploadBytes(const QByteArray& bytes, const QString& remoteName) {
  QBuffer buffer;
  buffer.setData(bytes);
  return d_->store(&buffer, QStringLiteral("the bytes to send"), remoteName);
}

NetResult FtpClient::Private::store(QIODevice* source, const QString& what, const QString& remoteName) {
  return net::runStep(busy, abortRequested, [&] {
    NetResult check = checkSession();
    if (check.ok()) check = checkName(remoteName, QStringLiteral("remote file name"));
    if (!check.ok()) return check;
    if (!source->open(QIODevice::ReadOnly))
      return net::failure(NetError::LocalFile, neterr::kLocalFile,
                          QStringLiteral("Cannot read %1: %2").arg(what, source->errorString()));
    return transfer("STOR " + remoteName.toUtf8(), source, nullptr);
  });
}

NetResult FtpClient::rename(const QString& from, const QString& to, bool* fromAccepted) {
  if (fromAccepted) *fromAccepted = false;
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    NetResult check = d_->checkSession();
    if (check.ok()) check = checkName(from, QStringLiteral("remote file name"));
    if (check.ok()) check = checkName(to, QStringLiteral("remote file name"));
    if (!check.ok()) return check;
    const NetResult ready = d_->closing(d_->channel.command("RNFR " + from.toUtf8(), "3"));
    if (!ready.ok()) return ready;
    if (fromAccepted) *fromAccepted = true;
    return d_->closing(d_->channel.command("RNTO " + to.toUtf8(), "2"));
  });
}

NetResult FtpClient::logoff() {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    Private& d = *d_;
    if (!d.channel.isOpen()) return d.dropped({});
    return d.dropped(d.channel.command("QUIT", ""));
  });
}

// One data transfer: sets up the data connection (passive: PASV/EPSV and connect;
// active: listen and PORT/EPRT), sends the command, secures the data connection when the
// session protects data, then sends source or collects into received, and reads the
// final reply.  More than maxReceived bytes to collect break the transfer off with the
// failure tooLong (the session ends); received then holds maxReceived + 1 bytes.
NetResult FtpClient::Private::transfer(const QByteArray& command, QIODevice* source, QByteArray* received,
                                       qint64 maxReceived, const NetResult& tooLong) {
  std::unique_ptr<QSslSocket> data;
  std::unique_ptr<DataListener> listener;
  const auto dropAll = [&](const NetResult& result) {
    if (data) data->abort();
    return dropped(result);
  };
  const QHostAddress peer = unmapped(channel.socket()->peerAddress());
  const QString dataWhere = QStringLiteral("the data connection of %1").arg(settings.host);

  if (settings.passive) {
    const bool v6 = peer.protocol() == QAbstractSocket::IPv6Protocol;
    const NetResult reply = closing(channel.command(v6 ? "EPSV" : "PASV", "2"));
    if (!reply.ok()) return reply;
    const int port = passivePort(reply);
    if (port == 0)
      return dropped(net::failure(NetError::ConnectionLost, neterr::kCommunication,
                                  QStringLiteral("The FTP host's passive-mode reply names no port: %1")
                                      .arg(reply.replyLines.join(QLatin1Char(' ')))));
    data = std::make_unique<QSslSocket>();
    data->setProxy(QNetworkProxy::NoProxy);
    channel.touch();
    data->connectToHost(peer, quint16(port));
    const Wait wait = channel.waitFor([&] { return data->state() == QAbstractSocket::ConnectedState ||
                                                  data->state() == QAbstractSocket::UnconnectedState; },
                                      channel.connectTimeoutMs, {data.get()});
    if (wait == Wait::Aborted) return dropAll(net::Channel::abortedFailure());
    if (wait == Wait::TimedOut)
      return dropAll(net::failure(NetError::Timeout, neterr::kTimedOut,
                                  QStringLiteral("No data connection with %1 within %2 seconds.")
                                      .arg(settings.host).arg(channel.connectTimeoutMs / 1000)));
    if (data->state() != QAbstractSocket::ConnectedState) return dropAll(channel.socketFailure(data.get(), dataWhere));
  } else {
    listener = std::make_unique<DataListener>();
    const QHostAddress local = unmapped(channel.socket()->localAddress());
    if (!listener->listen(local, 0))
      return net::failure(NetError::ConnectFailed, neterr::kCommunication,
                          QStringLiteral("Cannot wait for a data connection: %1").arg(listener->errorString()));
    const quint16 port = listener->serverPort();
    QByteArray portCommand;
    if (local.protocol() == QAbstractSocket::IPv4Protocol) {
      const quint32 a = local.toIPv4Address();
      portCommand = QStringLiteral("PORT %1,%2,%3,%4,%5,%6")
                        .arg(a >> 24).arg((a >> 16) & 255).arg((a >> 8) & 255).arg(a & 255)
                        .arg(port >> 8).arg(port & 255).toLatin1();
    } else {
      portCommand = QStringLiteral("EPRT |2|%1|%2|").arg(local.toString()).arg(port).toLatin1();
    }
    const NetResult reply = closing(channel.command(portCommand, "2"));
    if (!reply.ok()) return reply;
  }

  const NetResult sent = channel.send(command);
  if (!sent.ok()) return dropAll(sent);
  if (data && dataProtected) channel.secureData(data.get());

  // The preliminary reply, the server's connection (active mode) and the handshake, in
  // whatever order they come.
  NetResult preliminary;
  bool answered = false;
  const auto ready = [&] {
    if (!answered) answered = channel.takeReply(&preliminary);
    if (answered && preliminary.replyCode / 100 != 1) return true;
    if (listener && !data && listener->hasPendingConnections()) {
      auto* incoming = static_cast<QSslSocket*>(listener->nextPendingConnection());
      if (unmapped(incoming->peerAddress()).isEqual(peer)) {
        incoming->setParent(nullptr);
        data.reset(incoming);
        if (dataProtected) channel.secureData(data.get());
      } else {
        incoming->abort();   // only the server may connect
      }
    }
    if (!channel.isOpen()) return true;
    return answered && data &&
           (!dataProtected || data->isEncrypted() || data->state() != QAbstractSocket::ConnectedState);
  };
  Wait wait = channel.waitFor(ready, channel.idleTimeoutMs, {data.get(), listener.get()});
  if (wait == Wait::Aborted) return dropAll(net::Channel::abortedFailure());
  if (wait == Wait::TimedOut) return dropAll(channel.timeoutFailure());
  if (!answered) return dropAll(channel.lostFailure());
  if (!preliminary.ok()) return dropAll(preliminary);   // no valid reply
  if (preliminary.replyCode / 100 == 2) return preliminary;   // done without data
  if (preliminary.replyCode / 100 != 1) return closing(channel.refused(preliminary));
  // The server has begun the transfer: an upload's file is made on the host by now.
  emit q->transferStarted();
  const auto transferEnded = qScopeGuard([this] { emit q->transferEnded(); });
  // Some servers close the data connection of an empty listing before its handshake:
  // nothing came over it, and the final reply tells whether the listing is complete.
  const bool closedEmpty = !source && data->error() == QAbstractSocket::RemoteHostClosedError &&
                           data->sslHandshakeErrors().isEmpty();
  if (dataProtected && !data->isEncrypted() && !closedEmpty)
    return dropAll(channel.socketFailure(data.get(), dataWhere));

  NetResult outcome;
  if (source) {
    const qint64 total = source->size();
    qint64 handed = 0;
    qint64 reported = -1;
    QElapsedTimer sinceReport;
    sinceReport.start();
    bool readFailed = false;
    // Progress at every change, and once a second while the bytes stand still.  Bytes
    // still queued here (Qt's buffers, the system's send queue of the connection's
    // descriptor, which endUpload holds on to once the socket has let go) are not sent
    // yet; while the queue cannot be read the count stands.  The last byte counts only
    // once the server has confirmed the file.
    const auto report = [&](qintptr descriptor) {
      qint64 sentBytes = qMax<qint64>(reported, 0);
      int queued = 0;
      if (descriptor >= 0 && ::ioctl(int(descriptor), TIOCOUTQ, &queued) == 0)
        sentBytes = qBound<qint64>(sentBytes, handed - data->bytesToWrite() - data->encryptedBytesToWrite() - queued,
                                   qMax<qint64>(total - 1, 0));
      if (sentBytes != reported || sinceReport.hasExpired(kProgressEveryMs)) {
        reported = sentBytes;
        sinceReport.start();
        emit q->progress(sentBytes, total);
      }
    };
    const int limitMs = settings.stalledUploadSecs > 0 ? settings.stalledUploadSecs * 1000 : INT_MAX;
    const auto pump = [&] {
      while (data->state() == QAbstractSocket::ConnectedState && data->bytesToWrite() < 4 * kChunkBytes &&
             !source->atEnd()) {
        const QByteArray chunk = source->read(kChunkBytes);
        if (chunk.isEmpty()) {
          readFailed = true;
          break;
        }
        handed += chunk.size();
        data->write(chunk);
      }
      report(data->socketDescriptor());
      return readFailed || data->state() != QAbstractSocket::ConnectedState ||
             (source->atEnd() && data->bytesToWrite() == 0 && data->encryptedBytesToWrite() == 0);
    };
    wait = channel.waitFor(pump, limitMs, {data.get()});
    if (wait == Wait::Done && readFailed) {
      data->abort();
      outcome = net::failure(NetError::LocalFile, neterr::kLocalFile,
                             QStringLiteral("Cannot read what was to be sent: %1").arg(source->errorString()));
    } else if (wait == Wait::Done && data->state() != QAbstractSocket::ConnectedState) {
      outcome = net::failure(NetError::ConnectionLost, neterr::kCommunication,
                             QStringLiteral("The FTP host closed the data connection before the whole file was sent."));
    } else if (wait == Wait::Done) {
      bool broken = false;
      wait = endUpload(channel, data.get(), limitMs, report, &broken);
      if (wait == Wait::Done && broken)
        outcome = net::failure(NetError::ConnectionLost, neterr::kCommunication,
                               QStringLiteral("The FTP host broke off the data connection while the file was being "
                                              "sent: the file may not have arrived whole."));
    }
  } else {
    const auto overlong = [&] {
      received->append(data->read(maxReceived + 1 - received->size()));
      return received->size() > maxReceived;
    };
    // The data ends where the server closes the connection or, over TLS, sends its close
    // alert: a server that then waits for the client to close TLS (as vsftpd does before
    // it confirms the transfer) gets that close below.
    const auto ended = [&] {
      return data->state() == QAbstractSocket::UnconnectedState ||
             (dataProtected && data->error() == QAbstractSocket::RemoteHostClosedError);
    };
    wait = channel.waitFor([&] { return overlong() || ended(); }, channel.idleTimeoutMs, {data.get()});
    if (wait == Wait::Done && overlong()) return dropAll(tooLong);
    if (wait == Wait::Done) data->disconnectFromHost();
  }
  if (wait == Wait::Aborted) return dropAll(net::Channel::abortedFailure());
  if (wait == Wait::TimedOut) return dropAll(channel.timeoutFailure());
  data.reset();

  NetResult final = closing(channel.readReply("2"));
  if (!channel.isOpen()) loggedOn = false;
  // The whole file counts as sent once the server has confirmed it.
  if (source && outcome.ok() && final.ok()) emit q->progress(source->size(), source->size());
  // The server's own refusal (a full disk, say) says more than a broken data connection.
  return outcome.ok() || final.error == NetError::Refused ? final : outcome;
}

}  // namespace lwb
