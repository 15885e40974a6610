#pragma once
// What the FTP and SMTP clients (ftp.h, smtp.h) have in common: the outcome of one step
// with the server's reply, the error numbers, the trace directions, and the check of a
// text bound for a command line.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace lwb {

enum class NetError {
  None,
  BadInput,        // a host, port, name, password, folder or address that cannot go into a
                   // command (empty host, CR, LF or NUL); refused before anything is sent
  Busy,            // the object was running another step
  NotConnected,    // no session: log on (FTP) or open (SMTP) first
  ResolveFailed,   // host name unknown
  ConnectFailed,   // refused or unreachable
  Timeout,         // nothing for the connect or idle limit; the session is closed
  TlsFailed,       // the server offered TLS and the handshake or the certificate check failed;
                   // the session is closed and nothing more was sent
  TlsRequired,     // credentials asked for on a connection without TLS; nothing was sent
  NoCredential,    // a logon asked for with an empty user ID or password (an anonymous FTP
                   // logon aside, which goes without a password);
                   // nothing of it was sent
  NotOffered,      // the server offers no mechanism the step can use; nothing was sent
  Refused,         // the server answered the step with a 4xx or 5xx reply (or another
                   // reply than the step needs); the session stays open
  ConnectionLost,  // the server closed the connection or sent no valid reply; closed
  LocalFile,       // the local file to send cannot be read; nothing was sent
  Aborted,         // abort() ended the step; the session is closed
};

// Error numbers of NetResult::number, the numbering the program's FTP and mail messages
// are keyed by.
namespace neterr {
constexpr int kFtpRefused = 20142;      // the FTP server refused a command
constexpr int kSmtpRefused = 20162;     // the mail server refused a command
constexpr int kBadHost = 20103;         // a host name holding CR, LF, NUL or blanks
constexpr int kBadInput = 20104;        // another value that cannot go into a command
constexpr int kCommunication = 20163;   // connection lost, or no valid reply
constexpr int kNoHost = 20164;          // no host given
constexpr int kNoSender = 20165;        // an empty sender address
constexpr int kNoRecipient = 20166;     // an empty recipient address
constexpr int kBusy = 20167;
constexpr int kAborted = 20302;
constexpr int kLocalFile = 20303;       // the local file cannot be read
constexpr int kTlsFailed = 20310;
constexpr int kTlsRequired = 20311;
constexpr int kNotConnected = 20312;
constexpr int kNotOffered = 20313;
constexpr int kBadAddress = 20314;      // a mail address that cannot be read, or cannot go
                                        // to this server; refused before it is sent
constexpr int kNoCredential = 20315;    // a logon without its user ID or password
constexpr int kNetworkUnreachable = 25052;
constexpr int kTimedOut = 25061;
constexpr int kConnectionRefused = 25062;
constexpr int kHostNotFound = 26002;
}  // namespace neterr

struct NetResult {
  NetError error = NetError::None;
  int number = 0;           // error number (neterr); 0 when ok
  int replyCode = 0;        // the server's final reply to the step; 0 when none came
  QStringList replyLines;   // that reply's lines as received, without CR LF
  QString errorText;        // readable reason, with the server's reply when it refused;
                            // never a password or its Base64; empty when ok
  // The reason says what the error number's own text cannot (the note may have gone; the
  // server may expect TLS from the start), so every message of the failure shows it.
  bool reasonMatters = false;

  bool ok() const { return error == NetError::None; }
  QString replyText() const { return replyLines.join(QLatin1Char('\n')); }
};

namespace net {
// A failure result with its number.
NetResult failure(NetError error, int number, const QString& text);
}  // namespace net

// Directions of the clients' trace(direction, line) signal.  Lines come without CR LF;
// a password or authentication line sent shows as "PASS ********" or "********".
constexpr int kTraceFromServer = 1;
constexpr int kTraceToServer = 2;

// True when text can go into a command line: it holds no CR, LF or NUL.
bool IsCommandSafe(const QString& text);

// The CA bundle that TLS peers are checked against: $LWBASIC_CA_FILE, or empty for the
// system's store.
QString TlsCaFile();

// A server's certificate that no certificate authority known here signs (one its owner
// made, or one of a company's own authority), as the seller is shown it.
struct ServerCertificate {
  QString host;
  int port = 0;
  QString subject;         // whom it is made out to: "CN=mail.example.com, O=Example"
  QString issuer;          // who signed it, named the same way
  QDateTime validFrom;
  QDateTime validUntil;
  QString fingerprint;     // its SHA-256, upper-case hex pairs joined by ":"
  QString trustedBefore;   // the fingerprint the seller trusted for this host and port
                           // before, when the certificate changed since; else empty
};

// The seller's trust in such certificates, which the program keeps with its settings and
// sets here at its start.  The FTP and mail connections (TLS of the session and of FTP's
// data connections) use a certificate no authority signs only when the seller trusted
// that very certificate for its host and port; one not trusted yet, or changed since, is
// shown through ask() while its handshake waits.  The host name is checked all the same,
// and any other fault of a certificate (out of its dates, a wrong name, a bad signature)
// ends the connection as it does for any certificate.  Without a trust set here (or with
// empty members) only the authorities' certificates are used.
struct CertificateTrust {
  // The fingerprint trusted for host and port; empty when none.
  std::function<QString(const QString& host, int port)> trusted;
  // Shows the certificate and asks the seller whether to trust it for its host and port:
  // true when the seller trusts it (trusted() gives its fingerprint from then on).
  std::function<bool(const ServerCertificate& certificate)> ask;
};
void SetCertificateTrust(CertificateTrust trust);

}  // namespace lwb
