#pragma once
// The line-based control connection that the FTP and SMTP clients share: connecting,
// TLS, sending one command line and reading its (possibly multi-line) reply, with
// connect and idle time limits.  Every wait runs the Qt event loop so the windows stay
// alive and an abort request is seen.  Internal to the platform layer.
#include <QByteArray>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QSslSocket>
#include <functional>
#include <initializer_list>
#include <memory>

#include "platform/net.h"

namespace lwb::net {

// The TLS settings every connection uses: peer verified against TlsCaFile() (or the
// system's store), host name checked by the socket.
QSslConfiguration tlsConfiguration();

NetResult badInput(const QString& text);   // BadInput, number 20104

// Checks what a session needs before it connects; *host gets the host name trimmed.
// server names the kind of server in the texts ("FTP host", "mail server").
NetResult checkAccount(const QString& hostText, int port, const QString& user, const QString& password,
                       const QString& server, QString* host);

// Runs one step of a client object: refused with Busy while another step of the object
// runs; a step that may run clears the object's abort request first.
NetResult busyFailure();
template <typename Body>
NetResult runStep(bool& busy, bool& abortRequested, Body&& body) {
  if (busy) return busyFailure();
  busy = true;
  abortRequested = false;
  const auto done = qScopeGuard([&busy] { busy = false; });
  return body();
}

class Channel {
 public:
  using Trace = std::function<void(int direction, const QString& line)>;

  // refusedNumber: the error number of a refused command (FTP or SMTP numbering).
  Channel(int refusedNumber, Trace trace, const bool* abortRequested);
  ~Channel();

  int connectTimeoutMs = 60000;
  int idleTimeoutMs = 60000;
  // Sets both limits; a reply, once its first byte has come, must be whole within the
  // idle limit too, so a server that trickles bytes cannot hold a step for longer.
  void setTimeouts(int connectSecs, int idleSecs);

  // Connects and reads the greeting, which must be 220 (FTP and SMTP alike); the result
  // carries the greeting.  tlsFromStart: the connection is secured before the greeting,
  // from its first byte.
  NetResult open(const QString& host, int port, bool tlsFromStart = false);
  // TLS handshake on the open connection; on failure the connection is closed.  A
  // certificate no authority signs goes by the seller's trust (CertificateTrust).
  NetResult startTls(const QString& host);
  // Secures an FTP data connection of this session (a QSslSocket connected to the same
  // host): the session's TLS settings and session ticket, the host name checked, and a
  // certificate no authority signs taken only when it is the very one this session runs
  // on, which the seller trusted.
  void secureData(QSslSocket* data) const;
  // Sends one line (CR LF added); shown is what the trace gets instead of the line
  // (for secrets).  Then reads the reply; a reply whose first digit is not in
  // acceptedClasses (e.g. "23" for 2xx and 3xx) is a Refused failure.
  NetResult command(const QByteArray& line, const char* acceptedClasses, const QString& shown = {});
  // Sends one line.  The conversation is request and reply: anything the server sent
  // since the last reply was asked for by no command, and would be taken for the reply
  // to this one, so it ends the session (ConnectionLost) and the line is not sent.
  NetResult send(const QByteArray& line, const QString& shown = {});
  // Reads one reply; acceptedClasses as above (empty: any reply is ok).
  NetResult readReply(const char* acceptedClasses);
  // Parses a whole reply from what has arrived; false while it is incomplete.  A
  // garbled reply or one longer than kMaxReplyBytes ends the connection and is returned
  // as ConnectionLost; one not whole within the idle limit after its first byte, as
  // Timeout.  Reading is linear in the reply's length.
  bool takeReply(NetResult* reply);
  static constexpr qsizetype kMaxReplyBytes = 256 * 1024;

  // Writes raw bytes (a message body) without tracing them.
  void write(const QByteArray& bytes);

  void close();   // drops the connection at once, without a closing command
  bool isOpen() const;
  bool secure() const { return secure_; }
  QSslSocket* socket() const { return socket_.get(); }

  enum class Wait { Done, TimedOut, Aborted };
  // Runs the event loop until done() holds, limitMs pass without activity on the
  // connection (bytes read or written) or an abort is requested.  wakers: further
  // sockets, servers or socket notifiers whose signals end a round early.
  Wait waitFor(const std::function<bool()>& done, int limitMs,
               std::initializer_list<QObject*> wakers = {});
  void touch() { activity_.restart(); }

  // The failure for a socket's error (connection, TLS), with a readable text.
  NetResult socketFailure(QAbstractSocket* socket, const QString& what) const;
  NetResult refused(NetResult reply) const;   // the reply as a Refused failure
  NetResult lostFailure() const;
  NetResult timeoutFailure() const;
  static NetResult abortedFailure();

 private:
  QString verifyErrors(QSslSocket* socket) const;
  // The handshake, on the open connection; on failure the connection is closed.
  NetResult handshake();
  // Whether the handshake that stopped over the certificate errors may go on: a
  // certificate no authority signs that the seller trusts (or trusts now, asked); the
  // failure otherwise.
  NetResult trustPeer();

  int refusedNumber_;
  Trace trace_;
  const bool* abortRequested_;
  std::unique_ptr<QSslSocket> socket_;
  QString host_;
  int port_ = 0;
  bool secure_ = false;
  // The connection closed and the failure for lines no command asked for (buffer_ and
  // pending_).
  NetResult unsolicited();
  // The connection closed and the failure of a reply that cannot be used.
  NetResult dropReply(NetError error, int number, const QString& text);

  QByteArray buffer_;     // received, not yet taken as reply lines
  qsizetype scanned_ = 0; // bytes of buffer_ known to hold no line end
  NetResult pending_;     // lines of a reply still arriving
  qsizetype pendingBytes_ = 0;
  QElapsedTimer replyClock_;   // since the first byte of the reply under way; invalid: none
  QElapsedTimer activity_;
};

}  // namespace lwb::net
