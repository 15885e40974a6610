#pragma once
// An SMTP session with the seller's mail server, step by step: open (greeting, EHLO,
// STARTTLS), authenticate (AUTH LOGIN or AUTH PLAIN), MAIL FROM, RCPT TO, DATA, RSET,
// QUIT.  Every step returns the server's reply (code and lines) or a failure with its
// error number (net.h); a reply with another class than the step needs is
// NetError::Refused with number 20162 and the reply in errorText.
//
// TLS whenever the server offers it: on the port kSmtpTlsPort from the first byte, else
// when the EHLO reply lists STARTTLS the client upgrades at once; the handshake must
// succeed (certificate verified against $LWBASIC_CA_FILE or the system's store, or
// trusted by the seller as net.h's CertificateTrust says; host name checked), else the
// session ends with TlsFailed and nothing more is sent.  Credentials go over TLS only: authenticate()
// on a session without TLS fails with TlsRequired and sends nothing; with an empty user name
// or password it fails with NoCredential and sends nothing.
//
// Every step is synchronous for its caller but keeps the windows alive: while it waits
// it runs the Qt event loop.  One object runs one step at a time; a second call while
// one is under way fails with Busy.  A host, user, password or host name for the
// greeting holding CR, LF or NUL, and an address holding a blank, a control character,
// "<" or ">", are refused before anything is sent.  Nothing here
// logs; the trace shows the authentication lines as "********".
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/net.h"

namespace lwb {

// The mail port whose servers speak TLS from the first byte of the connection.
constexpr int kSmtpTlsPort = 465;

struct SmtpSettings {
  QString host;
  int port = 25;
  QString user;                            // for authenticate(); sent as given (UTF-8)
  QString password;
  QString heloName = QStringLiteral("localhost");   // the name EHLO/HELO give
  int connectTimeoutSecs = 60;
  int idleTimeoutSecs = 60;                // no byte either way for this long: Timeout, closed
};

enum class SmtpAuth {
  Auto,    // LOGIN when the server offers it, else PLAIN when offered, else NotOffered
  Login,   // "AUTH LOGIN", then the user name and the password, each a Base64 line
  Plain,   // "AUTH PLAIN", then one Base64 line of NUL user NUL password
};

class SmtpClient : public QObject {
  Q_OBJECT
 public:
  explicit SmtpClient(QObject* parent = nullptr);
  ~SmtpClient() override;   // drops the session without QUIT; never while a step runs

  // Connects (over TLS from the start on kSmtpTlsPort), reads the greeting, says EHLO
  // (HELO when the server refuses EHLO) and, when the server offers STARTTLS on a
  // session without TLS, secures it and says EHLO again.  A session already open is
  // dropped first.  The result carries the last hello reply.
  NetResult open(const SmtpSettings& settings);
  // Says EHLO (extended) or HELO again, as a recovery after a reply the server
  // did not take.
  NetResult hello(bool extended);
  NetResult authenticate(SmtpAuth mechanism = SmtpAuth::Auto);
  // "MAIL FROM:<address>", with " SMTPUTF8" when smtpUtf8 (an address or the header
  // holds UTF-8; see offers()).
  NetResult mailFrom(const QString& address, bool smtpUtf8 = false);
  NetResult rcptTo(const QString& address);     // "RCPT TO:<address>"
  // Sends the whole message (header lines, an empty line, the text): line ends become
  // CR LF and lines that begin with "." are escaped; the result is the reply to its end.
  // A failure after the end went out, other than the server's refusal, says that the
  // note may have been sent (reasonMatters).
  NetResult data(const QByteArray& message);
  NetResult reset();                            // "RSET"
  // Sends QUIT and closes the session; without a session it does nothing and succeeds.
  NetResult quit();

  bool connected() const;
  bool secure() const;                // the session runs over TLS
  bool extended() const;              // the server took EHLO
  QStringList authMechanisms() const; // offered in the last EHLO reply, upper case
  // True when the last EHLO reply names the extension (keyword, e.g. "SMTPUTF8").
  bool offers(const QString& extension) const;
  bool busy() const;

 public slots:
  // Ends the step under way with an Aborted failure and closes the session.
  void abort();

 signals:
  // Every line of the conversation (kTraceFromServer / kTraceToServer); the message
  // text of data() is not traced, its closing "." is.
  void trace(int direction, const QString& line);

 private:
  struct Private;
  std::unique_ptr<Private> d_;
};

}  // namespace lwb
