/*
 * Carries the line-based conversation of the FTP and SMTP clients over one TLS-capable socket and
 * turns its outcomes into NetResult values. open() connects, secures the socket if asked and takes
 * the greeting; after that command() passes a line through send() and collects the answer with
 * readReply(), which runs takeReply() inside waitFor() until a whole reply has been parsed.
 * buffer_, scanned_, pending_, pendingBytes_ and replyClock_ together describe a reply still
 * arriving, so close() resets them as a group. handshake() serves both open() and startTls(), and
 * consults trustPeer() when certificate errors stop it. The trust callbacks exist once per
 * process, so they have to be set before a connection that relies on them.
 */
#include "platform/net.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTimer>
#include <cstring>

#include "platform/net_internal.h"

namespace lwb {

// A line break inside a value would end the command early and make the rest a command of its own:
// a user name "ann\r\nQUIT" would send two lines.
bool IsCommandSafe(const QString& text) {
  return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) &&
         !text.contains(QChar(0));
}

// An unset variable reads as an empty string, which tlsConfiguration() takes as "keep the default
// authorities".
QString TlsCaFile() { return qEnvironmentVariable("LWBASIC_CA_FILE"); }

namespace {

// One function-local object shared by all channels, built on first use, so it does not depend on
// the initialisation order of other statics.
CertificateTrust& certificateTrust() {
  static CertificateTrust trust;
  return trust;
}

}  // namespace

// Replaces both callbacks at once. trustPeer() holds a reference to the stored object while it
// calls them, so this must not be called from inside trusted() or ask().
void SetCertificateTrust(CertificateTrust trust) { certificateTrust() = std::move(trust); }

namespace net {

namespace {

// How long one round of a wait lasts before the abort flag and the limits are looked at
// again (signals of the connection end a round earlier).
constexpr int kTickMs = 20;
// A line longer than this is no line of an FTP or SMTP server's reply.
constexpr qsizetype kMaxLineBytes = 64 * 1024;
// How much of a line that no command asked for the failure's text shows.
constexpr qsizetype kShownBytes = 120;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when the errors of a handshake say only that no authority known here signs the
// certificate: the faults that the seller's trust in that very certificate answers.
bool onlyUnknownIssuer(const QList<QSslError>& errors) {
  // No errors means there is nothing for trust to answer, so an empty list must not count as "only
  // the issuer is unknown".
  if (errors.isEmpty()) return false;
  for (const QSslError& error : errors) {
    switch (error.error()) {
      case QSslError::UnableToGetIssuerCertificate: case QSslError::UnableToGetLocalIssuerCertificate:
      case QSslError::UnableToVerifyFirstCertificate: case QSslError::SelfSignedCertificate:
      case QSslError::SelfSignedCertificateInChain:
        break;
      default:
        // One other fault is enough: a self-signed certificate that also has a host name mismatch
        // gives false, and trust in its fingerprint is then not consulted.
        return false;
    }
  }
  return true;
}

// The 32 digest bytes become 64 hex digits and 31 colons, 95 characters. trustPeer() compares this
// text with the stored one, so a change of format would make certificates trusted earlier look
// changed.
QString fingerprintOf(const QSslCertificate& certificate) {
  return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

// A certificate's subject or issuer as "CN=…, O=…", in the order the certificate names them.
QString distinguishedName(const QSslCertificate& certificate, bool issuer) {
  // An attribute can occur more than once; each value gets its own entry, so two units appear as
  // "OU=A, OU=B".
  QStringList parts;
  for (const QByteArray& attribute : issuer ? certificate.issuerInfoAttributes() : certificate.subjectInfoAttributes())
    for (const QString& value : issuer ? certificate.issuerInfo(attribute) : certificate.subjectInfo(attribute))
      parts << QString::fromLatin1(attribute) + u'=' + value;
  return parts.join(QStringLiteral(", "));
}

// The host names a certificate is made out to: its subject alternative names (host names
// and addresses), else its subject's common names.
QStringList certificateNames(const QSslCertificate& certificate) {
  QStringList names;
  const auto alternatives = certificate.subjectAlternativeNames();
  for (const QSsl::AlternativeNameEntryType kind : {QSsl::DnsEntry, QSsl::IpAddressEntry}) {
    // values() gives the last one of the certificate first.
    const QStringList ofKind = alternatives.values(kind);
    // Walking the list backwards restores the certificate's own order; a name listed twice is kept
    // once.
    for (auto name = ofKind.crbegin(); name != ofKind.crend(); ++name)
      if (!names.contains(*name)) names << *name;
  }
  // The common name counts only when there is no alternative name of either kind. The result can
  // still be empty, which verifyErrors() words separately.
  if (names.isEmpty()) names = certificate.subjectInfo(QSslCertificate::CommonName);
  return names;
}

// The first line of bytes, shortened, for a message.
QString firstLine(const QByteArray& bytes) {
  // Cuts at the first line end or at 120 bytes, whichever comes first: with a line feed at index
  // 40 the first 40 bytes remain, and without one at most 120. Empty input gives an empty text.
  QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? kShownBytes : qMin(bytes.indexOf('\n'), kShownBytes));
  if (line.endsWith('\r')) line.chop(1);
  return QString::fromUtf8(line);
}

}  // namespace

// Both the control connection and FTP's data connections start from these settings, so a change
// here affects the two alike.
QSslConfiguration tlsConfiguration() {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  // Peer verification makes certificate faults surface as sslErrors; the pause in handshake() and
  // the check in secureData() depend on that.
  configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
  configuration.setProtocol(QSsl::SecureProtocols);
  const QString caFile = TlsCaFile();
  // A named bundle replaces the system's store; one that cannot be read trusts nobody.
  if (!caFile.isEmpty())
    configuration.setCaCertificates(QSslCertificate::fromPath(caFile, QSsl::Pem,
                                                              QSslCertificate::PatternSyntax::FixedString));
  // FTP servers often want the data connections to resume the control connection's
  // TLS session.
  configuration.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
  return configuration;
}

// replyCode and replyLines stay at their defaults, so such a result reads as "no reply came".
// Failures that carry a server's reply are made by refused() instead.
NetResult failure(NetError error, int number, const QString& text) {
  NetResult result;
  result.error = error;
  result.number = number;
  result.errorText = text;
  return result;
}

NetResult badInput(const QString& text) { return failure(NetError::BadInput, neterr::kBadInput, text); }

// Checks run from host to password and the first fault is the one reported. Nothing is sent here,
// and *host is written even when a check fails.
NetResult checkAccount(const QString& hostText, int port, const QString& user, const QString& password,
                       const QString& server, QString* host) {
  *host = hostText.trimmed();
  if (host->isEmpty()) return failure(NetError::BadInput, neterr::kNoHost, QStringLiteral("No %1 given.").arg(server));
  // The untrimmed text is tested on purpose: "ftp.example.com\n" would pass after trimming, but is
  // refused here. The blank is looked for in the trimmed name, so blanks around it are tolerated
  // and one inside it is not.
  if (!IsCommandSafe(hostText) || host->contains(QLatin1Char(' ')))
    return failure(NetError::BadInput, neterr::kBadHost, QStringLiteral("The %1 name is not valid.").arg(server));
  // open() narrows the port to 16 bits, where 65557 would wrap to 21; the range check keeps such a
  // value from reaching another port.
  if (port < 1 || port > 65535) return badInput(QStringLiteral("The port %1 is not valid.").arg(port));
  if (!IsCommandSafe(user)) return badInput(QStringLiteral("The user name holds a line break or NUL."));
  if (!IsCommandSafe(password)) return badInput(QStringLiteral("The password holds a line break or NUL."));
  return NetResult();
}

// Returned by runStep() before it touches either flag, so the step under way keeps its busy mark
// and any abort request made for it.
NetResult busyFailure() {
  return failure(NetError::Busy, neterr::kBusy, QStringLiteral("Another step of this connection is under way."));
}

// abortRequested is kept as a pointer and read in every round of a wait, so the flag must outlive
// the channel. The activity clock is started here so that it is valid before the first wait.
Channel::Channel(int refusedNumber, Trace trace, const bool* abortRequested)
    : refusedNumber_(refusedNumber), trace_(std::move(trace)), abortRequested_(abortRequested) {
  activity_.start();
}

Channel::~Channel() { close(); }

void Channel::setTimeouts(int connectSecs, int idleSecs) {
  // Zero or negative seconds become one second: setTimeouts(0, -5) sets both limits to 1000 ms.
  connectTimeoutMs = qMax(1, connectSecs) * 1000;
  idleTimeoutMs = qMax(1, idleSecs) * 1000;
}

bool Channel::isOpen() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

// Can be called at any time, also twice or before open(). host_ and port_ are kept, because
// failures are often worded after the connection was dropped. Text taken from buffer_ or pending_
// must be copied before this call.
void Channel::close() {
  if (socket_) socket_->abort();
  secure_ = false;
  buffer_.clear();
  scanned_ = 0;
  pending_ = NetResult();
  pendingBytes_ = 0;
  replyClock_.invalidate();
}

// Does not restart the activity clock itself: the caller calls touch() first, or time that passed
// before the wait counts against limitMs. The handlers use the local loop as their context object,
// so they are disconnected when it goes out of scope.
Channel::Wait Channel::waitFor(const std::function<bool()>& done, int limitMs,
                               std::initializer_list<QObject*> wakers) {
  QEventLoop loop;
  const auto quit = [&loop] { loop.quit(); };
  // Traffic restarts the clock, whereas state changes, errors, new connections and notifiers
  // merely end the round. With a limit of 60 s, a byte arriving after 59 s allows another 60 s.
  const auto active = [this, &loop] {
    touch();
    loop.quit();
  };
  const auto watch = [&](QObject* source) {
    // A null waker fails each of the casts and is simply not watched.
    if (auto* socket = qobject_cast<QAbstractSocket*>(source)) {
      QObject::connect(socket, &QAbstractSocket::readyRead, &loop, active);
      QObject::connect(socket, &QAbstractSocket::bytesWritten, &loop, active);
      QObject::connect(socket, &QAbstractSocket::stateChanged, &loop, quit);
      QObject::connect(socket, &QAbstractSocket::errorOccurred, &loop, quit);
      if (auto* tls = qobject_cast<QSslSocket*>(socket)) {
        QObject::connect(tls, &QSslSocket::encrypted, &loop, active);
        QObject::connect(tls, &QSslSocket::encryptedBytesWritten, &loop, active);
      }
    } else if (auto* server = qobject_cast<QTcpServer*>(source)) {
      QObject::connect(server, &QTcpServer::newConnection, &loop, quit);
    } else if (auto* notifier = qobject_cast<QSocketNotifier*>(source)) {
      QObject::connect(notifier, &QSocketNotifier::activated, &loop, quit);
    }
  };
  if (socket_) watch(socket_.get());
  for (QObject* waker : wakers) watch(waker);
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &loop, quit);
  tick.start(kTickMs);
  for (;;) {
    // The order matters: a condition already met wins over an abort or a limit reached in the same
    // round, and nothing is waited for when it holds at the start.
    if (done()) return Wait::Done;
    if (*abortRequested_) return Wait::Aborted;
    if (activity_.elapsed() > limitMs) return Wait::TimedOut;
    // Ends on a signal or on the next tick, so an abort flag set without any signal is seen after
    // about 20 ms.
    loop.exec();
  }
}

// Drops any earlier connection first. Failures on the way close the new one as well, so the caller
// gets either an open session with its 220 greeting or a closed channel.
NetResult Channel::open(const QString& host, int port, bool tlsFromStart) {
  close();
  socket_ = std::make_unique<QSslSocket>();
  socket_->setProxy(QNetworkProxy::NoProxy);
  socket_->setSslConfiguration(tlsConfiguration());
  // A handshake stops at certificate errors until the seller's trust has answered them.
  socket_->setPauseMode(QAbstractSocket::PauseOnSslErrors);
  host_ = host;
  port_ = port;
  touch();
  socket_->connectToHost(host, quint16(port));
  const QString where = QStringLiteral("%1:%2").arg(host).arg(port);
  // Unconnected ends the wait too, so a refused connection or an unknown host is reported at once
  // and not after the whole limit. isOpen() below tells the two outcomes apart.
  const Wait wait = waitFor([this] { return socket_->state() == QAbstractSocket::ConnectedState ||
                                            socket_->state() == QAbstractSocket::UnconnectedState; },
                            connectTimeoutMs);
  if (wait == Wait::Aborted) {
    close();
    return abortedFailure();
  }
  if (wait == Wait::TimedOut) {
    close();
    return failure(NetError::Timeout, neterr::kTimedOut,
                   QStringLiteral("No connection to %1 within %2 seconds.").arg(where).arg(connectTimeoutMs / 1000));
  }
  if (!isOpen()) {
    // The error is read from the socket before close() drops the connection.
    NetResult result = socketFailure(socket_.get(), where);
    close();
    return result;
  }
  if (tlsFromStart) {
    const NetResult secured = handshake();
    if (!secured.ok()) return secured;
  }
  NetResult greeting = readReply("");
  // The text is compared because the error and number would not do: a reply begun but not finished
  // in time is also Timeout with kTimedOut, and there the server did say something.
  if (!tlsFromStart && greeting.errorText == timeoutFailure().errorText) {
    // Not a byte came: a server that waits for the client's TLS handshake says nothing first.
    greeting.errorText = QStringLiteral("The server at %1 accepted the connection but sent no greeting within %2 "
                                        "seconds: it may expect TLS from the start of the connection (as mail "
                                        "servers on port 465 do).").arg(where).arg(idleTimeoutMs / 1000);
    greeting.reasonMatters = true;
  }
  // At most three further replies are read, each with its own idle limit. "120" followed by "220"
  // succeeds; a fourth 1xx in a row falls through to the check below and is refused.
  for (int waits = 0; waits < 3 && greeting.ok() && greeting.replyCode / 100 == 1; ++waits)
    greeting = readReply("");   // "120 Ready in n minutes"
  // An empty class list made readReply() accept any code, so the exact code is checked here: a 230
  // is turned down although it is a 2xx.
  if (greeting.ok() && greeting.replyCode != 220) {
    close();
    return refused(greeting);
  }
  return greeting;
}

// Needs an earlier open(), as the socket is used unchecked. host only words the failure below; the
// certificate is checked against host_, the name open() stored.
NetResult Channel::startTls(const QString& host) {
  // Anything sent after the server's yes and before the handshake would be read as a
  // reply of the secured session: lines injected into the conversation.
  buffer_ += socket_->readAll();
  if (!buffer_.isEmpty() || !pending_.replyLines.isEmpty()) {
    const QString line = firstLine(buffer_);
    close();
    return failure(NetError::TlsFailed, neterr::kTlsFailed,
                   QStringLiteral("No secure connection with %1: before the TLS handshake it sent a line that no "
                                  "command asked for (\"%2\").").arg(host, line));
  }
  return handshake();
}

NetResult Channel::handshake() {
  // The certificate is checked against the name that was connected to, so it must be set before
  // the handshake starts.
  socket_->setPeerVerifyName(host_);
  bool stopped = false;   // at certificate errors (PauseOnSslErrors)
  const QMetaObject::Connection stops =
      QObject::connect(socket_.get(), &QSslSocket::sslErrors, [&stopped] { stopped = true; });
  // The handler writes to a local variable and the socket outlives this call, so the connection
  // has to be undone on every way out.
  const auto disconnect = qScopeGuard([&stops] { QObject::disconnect(stops); });
  touch();
  socket_->startClientEncryption();
  for (;;) {
    // Three things end the wait: encryption is up, the connection is gone, or certificate errors
    // paused it. Only the last one leads to another turn of the loop.
    const Wait wait = waitFor([&] { return socket_->isEncrypted() || !isOpen() || stopped; }, idleTimeoutMs);
    if (wait == Wait::Aborted) {
      close();
      return abortedFailure();
    }
    if (wait == Wait::TimedOut) {
      close();
      return failure(NetError::TlsFailed, neterr::kTlsFailed,
                     QStringLiteral("The TLS handshake with %1 did not end within %2 seconds.")
                         .arg(host_).arg(idleTimeoutMs / 1000));
    }
    if (!stopped || !isOpen()) break;
    // Cleared before going on, so that a second stop in the same handshake is noticed and judged
    // afresh.
    stopped = false;
    const NetResult trusted = trustPeer();
    if (!trusted.ok()) {
      close();
      return trusted;
    }
    // Accepts just the errors that trustPeer() has judged, and does so before resume(), which
    // would otherwise give the connection up.
    socket_->ignoreSslErrors(socket_->sslHandshakeErrors());
    // The question to the seller may have stayed open longer than the idle limit; without this the
    // next wait could time out at once.
    touch();
    socket_->resume();
  }
  if (!socket_->isEncrypted()) {
    NetResult result = failure(NetError::TlsFailed, neterr::kTlsFailed,
                               QStringLiteral("No secure connection with %1: %2").arg(host_, verifyErrors(socket_.get())));
    close();
    return result;
  }
  secure_ = true;
  return NetResult();
}

// Faults other than an unknown issuer fail first, then a stored fingerprint is compared, and only
// then is the seller asked. It does not close the connection; handshake() does that on failure.
NetResult Channel::trustPeer() {
  const QString refused = QStringLiteral("No secure connection with %1: %2").arg(host_, verifyErrors(socket_.get()));
  if (!onlyUnknownIssuer(socket_->sslHandshakeErrors()))
    return failure(NetError::TlsFailed, neterr::kTlsFailed, refused);
  const CertificateTrust& trust = certificateTrust();
  const QSslCertificate peer = socket_->peerCertificate();
  ServerCertificate shown{host_, port_, distinguishedName(peer, false), distinguishedName(peer, true),
                          peer.effectiveDate(), peer.expiryDate(), fingerprintOf(peer), QString()};
  const QString trusted = trust.trusted ? trust.trusted(host_, port_) : QString();
  // An empty stored fingerprint means none is trusted and must not be compared. Letter case is
  // ignored, so a fingerprint kept in lower case still matches.
  if (!trusted.isEmpty() && trusted.compare(shown.fingerprint, Qt::CaseInsensitive) == 0) return NetResult();
  if (!trust.ask) return failure(NetError::TlsFailed, neterr::kTlsFailed, refused);
  // Filled only once the comparison has failed, so a non-empty value tells ask() that the
  // certificate has changed.
  shown.trustedBefore = trusted;
  if (trust.ask(shown)) return NetResult();
  return failure(NetError::TlsFailed, neterr::kTlsFailed,
                 QStringLiteral("No secure connection with %1, port %2: its certificate (SHA-256 %3) is signed by no "
                                "authority known to this computer, and it was not trusted%4.")
                     .arg(host_).arg(port_).arg(shown.fingerprint,
                                                trusted.isEmpty() ? QString()
                                                                  : QStringLiteral(" (it is not the one trusted before)")));
}

// Returns as soon as the handshake has started; waiting for it and noticing its failure are up to
// the caller. The control connection must exist, since its ticket and certificate are read here.
void Channel::secureData(QSslSocket* data) const {
  QSslConfiguration configuration = tlsConfiguration();
  configuration.setSessionTicket(socket_->sslConfiguration().sessionTicket());
  data->setSslConfiguration(configuration);
  data->setPeerVerifyName(host_);
  // The handler holds its own copy of the session's certificate and no pointer to the channel, so
  // it stays valid if the control connection goes away first. Errors it does not ignore end the
  // data connection's handshake.
  QObject::connect(data, &QSslSocket::sslErrors, data,
                   [data, session = socket_->peerCertificate()](const QList<QSslError>& errors) {
                     // The session's own certificate got past its checks: by the authorities,
                     // or through the seller's trust.
                     if (onlyUnknownIssuer(errors) && data->peerCertificate() == session) data->ignoreSslErrors(errors);
                   });
  data->startClientEncryption();
}

NetResult Channel::send(const QByteArray& line, const QString& shown) {
  if (!isOpen()) return lostFailure();
  {
    // One pass of the event loop takes in lines that came since the last reply and
    // still wait in the system.
    QEventLoop loop;
    // The zero timer ends the loop after one pass, so looking for late lines does not wait for any
    // to come.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // Checked again because that pass may have delivered the server's closing of the connection.
  if (!isOpen()) return lostFailure();
  buffer_ += socket_->readAll();
  // Complete lines, a partial line and an unfinished multi-line reply all count. A caller must
  // therefore read each reply to its end before it sends the next line.
  if (!buffer_.isEmpty() || !pending_.replyLines.isEmpty()) return unsolicited();
  trace_(kTraceToServer, shown.isEmpty() ? QString::fromUtf8(line) : shown);
  touch();
  socket_->write(line + "\r\n");
  return NetResult();
}

// Bytes go out as given, with no line end added and no check for unread replies. The touch makes
// the idle limit of a following wait count from here.
void Channel::write(const QByteArray& bytes) {
  touch();
  socket_->write(bytes);
}

NetResult Channel::command(const QByteArray& line, const char* acceptedClasses, const QString& shown) {
  NetResult sent = send(line, shown);
  if (!sent.ok()) return sent;
  return readReply(acceptedClasses);
}

// True means that *reply is settled, which includes a failure: callers must look at ok(). On
// false, complete lines already taken wait in pending_ and the next call goes on from there.
bool Channel::takeReply(NetResult* reply) {
  if (socket_) buffer_ += socket_->readAll();
  // A separate clock is needed because arriving bytes restart activity_: one byte every few
  // seconds would keep waitFor() going without end.
  if (!buffer_.isEmpty() && !replyClock_.isValid()) replyClock_.start();
  // Lines are taken from the front of the buffer by an offset; the taken part goes in
  // one piece at the end, so reading stays linear however many lines a burst holds.
  qsizetype taken = 0;
  bool complete = false;
  // dropReply() empties the buffer that the loop works on, so each use must return straight away.
  const auto fail = [&](NetError error, int number, const QString& text) {
    *reply = dropReply(error, number, text);
    return true;
  };
  while (!complete) {
    // Bytes searched before are skipped: if 50 bytes without a line end have arrived, the next
    // call starts at index 50.
    const qsizetype end = buffer_.indexOf('\n', qMax(taken, scanned_));
    if (end < 0) {
      scanned_ = buffer_.size();
      if (buffer_.size() - taken > kMaxLineBytes)
        return fail(NetError::ConnectionLost, neterr::kCommunication,
                    QStringLiteral("The server at %1 sent a line longer than %2 KB: no valid reply.")
                        .arg(host_).arg(kMaxLineBytes / 1024));
      break;
    }
    QByteArray raw = buffer_.mid(taken, end - taken);
    // Counts the line end too. For "220-Hello\r\n220 Ready\r\n" the first line feed is at index
    // 10, giving 11 bytes and taken 11; the second is at 21, bringing both to 22.
    pendingBytes_ += end + 1 - taken;
    taken = end + 1;
    if (raw.endsWith('\r')) raw.chop(1);
    const QString line = QString::fromUtf8(raw);
    trace_(kTraceFromServer, line);

    // Three digits alone, or followed by a blank or a hyphen. "2200 x" does not count as coded.
    const bool coded = raw.size() >= 3 && isDigit(raw[0]) && isDigit(raw[1]) && isDigit(raw[2]) &&
                       (raw.size() == 3 || raw[3] == ' ' || raw[3] == '-');
    bool last = false;
    if (pending_.replyLines.isEmpty()) {
      if (!coded)
        return fail(NetError::ConnectionLost, neterr::kCommunication,
                    QStringLiteral("The server at %1 sent no valid reply.").arg(host_));
      // The first line fixes the code of the whole reply. "250 ok" is complete by itself, while
      // "250-first" opens a multi-line reply.
      pending_.replyCode = raw.left(3).toInt();
      last = raw.size() == 3 || raw[3] == ' ';
    } else {
      // Lines inside a multi-line reply need not begin with the code; the last one does.
      last = coded && raw.left(3).toInt() == pending_.replyCode && (raw.size() == 3 || raw[3] == ' ');
    }
    pending_.replyLines.append(line);
    // Checked per line as well as in total over calls, so a multi-line reply that never ends
    // cannot fill the memory.
    if (pendingBytes_ > kMaxReplyBytes)
      return fail(NetError::ConnectionLost, neterr::kCommunication,
                  QStringLiteral("The server at %1 sent a reply longer than %2 KB: no FTP or mail server sends "
                                 "such a reply.").arg(host_).arg(kMaxReplyBytes / 1024));
    if (last) {
      *reply = pending_;
      pending_ = NetResult();
      pendingBytes_ = 0;
      complete = true;
    }
  }
  buffer_.remove(0, taken);
  // The offset moves with the removed bytes: scanned_ 30 and taken 22 leave 8. When the last
  // search did not run to the end of the buffer the difference can be negative, hence the floor of
  // zero.
  scanned_ = qMax<qsizetype>(0, scanned_ - taken);
  if (complete) {
    // What follows belongs to the next reply, whose time starts now.
    if (buffer_.isEmpty())
      replyClock_.invalidate();
    else
      replyClock_.start();
    return true;
  }
  if (replyClock_.isValid() && replyClock_.elapsed() > idleTimeoutMs)
    return fail(NetError::Timeout, neterr::kTimedOut,
                QStringLiteral("The server at %1 did not finish its reply within %2 seconds.")
                    .arg(host_).arg(idleTimeoutMs / 1000));
  return false;
}

NetResult Channel::dropReply(NetError error, int number, const QString& text) {
  close();
  return failure(error, number, text);
}

// Takes the offending line before close() clears both places it can be in. A line still in buffer_
// was not traced yet, whereas lines in pending_ were traced by takeReply().
NetResult Channel::unsolicited() {
  QString line;
  if (pending_.replyLines.isEmpty()) {
    line = firstLine(buffer_);
    trace_(kTraceFromServer, line);
  } else {
    line = pending_.replyLines.first();
  }
  close();
  return failure(NetError::ConnectionLost, neterr::kCommunication,
                 QStringLiteral("The server at %1 sent a line that no command asked for (\"%2\"): the session was "
                                "ended so that the line is not taken for the reply to the next command.")
                     .arg(host_, line));
}

NetResult Channel::readReply(const char* acceptedClasses) {
  NetResult reply;
  bool complete = false;
  touch();
  const Wait wait = waitFor([&] {
    // Parsing comes before the look at the connection, so a reply whose sender hangs up right
    // after it is still delivered.
    complete = takeReply(&reply);
    return complete || !isOpen();
  }, idleTimeoutMs);
  if (wait == Wait::Aborted) {
    close();
    return abortedFailure();
  }
  if (wait == Wait::TimedOut) {
    close();
    return timeoutFailure();
  }
  if (!complete) {
    close();
    return lostFailure();
  }
  // Failures from takeReply() pass through unchanged; the connection is closed already.
  if (!reply.ok()) return reply;
  // The first digit is matched as a character: 331 / 100 is 3, which is found in "23", while 530
  // gives '5' and is refused. A refusal leaves the connection open.
  if (*acceptedClasses && !std::strchr(acceptedClasses, '0' + reply.replyCode / 100)) return refused(reply);
  return reply;
}

// Works on a copy and keeps replyCode and replyLines, so callers can still tell a 450 from a 550.
NetResult Channel::refused(NetResult reply) const {
  reply.error = NetError::Refused;
  reply.number = refusedNumber_;
  reply.errorText = QStringLiteral("%1 answered: %2").arg(host_, reply.replyLines.join(QLatin1Char(' ')));
  return reply;
}

// Uses the handshake's certificate errors when there are any, else the socket's own error text,
// which covers handshakes that failed for another reason.
QString Channel::verifyErrors(QSslSocket* socket) const {
  QStringList texts;
  bool otherName = false;
  for (const QSslError& error : socket->sslHandshakeErrors()) {
    texts.append(error.errorString());
    otherName = otherName || error.error() == QSslError::HostNameMismatch;
  }
  QString text = texts.isEmpty() ? socket->errorString() : texts.join(QStringLiteral("; "));
  // The seller typed a name the server's certificate is not made out to (a shared host's
  // certificate names the server, not the seller's domain): the names that work.
  if (otherName) {
    // Only a name mismatch adds the names, since only then does typing another host help.
    const QStringList names = certificateNames(socket->peerCertificate());
    text += names.isEmpty()
                ? QStringLiteral(". The certificate names no host.")
                : QStringLiteral(". The certificate is made out to %1 only: type %2 as the host in the settings.")
                      .arg(names.join(QStringLiteral(", ")),
                           names.size() == 1 ? QStringLiteral("that name") : QStringLiteral("one of these names"));
  }
  return text;
}

// what names the peer in the text. It is a parameter and not host_, so that a socket other than
// the control connection can be reported too.
NetResult Channel::socketFailure(QAbstractSocket* socket, const QString& what) const {
  switch (socket->error()) {
    case QAbstractSocket::HostNotFoundError:
      return failure(NetError::ResolveFailed, neterr::kHostNotFound,
                     QStringLiteral("The host name of %1 is not known.").arg(what));
    case QAbstractSocket::ConnectionRefusedError:
      return failure(NetError::ConnectFailed, neterr::kConnectionRefused,
                     QStringLiteral("%1 refused the connection.").arg(what));
    case QAbstractSocket::NetworkError:
      return failure(NetError::ConnectFailed, neterr::kNetworkUnreachable,
                     QStringLiteral("%1 cannot be reached: %2").arg(what, socket->errorString()));
    case QAbstractSocket::SocketTimeoutError:
      return failure(NetError::Timeout, neterr::kTimedOut,
                     QStringLiteral("%1 did not answer in time.").arg(what));
    case QAbstractSocket::SslHandshakeFailedError: case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
      // Only a QSslSocket can list certificate errors; another kind of socket falls through to the
      // general text.
      if (auto* tls = qobject_cast<QSslSocket*>(socket))
        return failure(NetError::TlsFailed, neterr::kTlsFailed,
                       QStringLiteral("No secure connection with %1: %2").arg(what, verifyErrors(tls)));
      [[fallthrough]];
    default:
      return failure(NetError::ConnectionLost, neterr::kCommunication,
                     QStringLiteral("The connection with %1 failed: %2").arg(what, socket->errorString()));
  }
}

NetResult Channel::lostFailure() const {
  return failure(NetError::ConnectionLost, neterr::kCommunication,
                 QStringLiteral("The server at %1 closed the connection.").arg(host_));
}

// The text is also what open() compares a failed greeting with, so both must be built from the
// same host_ and idle limit.
NetResult Channel::timeoutFailure() const {
  return failure(NetError::Timeout, neterr::kTimedOut,
                 QStringLiteral("The server at %1 sent nothing for %2 seconds.").arg(host_).arg(idleTimeoutMs / 1000));
}

NetResult Channel::abortedFailure() {
  return failure(NetError::Aborted, neterr::kAborted, QStringLiteral("The transfer was aborted."));
}

}  // namespace net
}  // namespace lwb
