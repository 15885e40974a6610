#pragma once
// Real FTP (pyftpdlib) and SMTP (aiosmtpd) servers for tests: each runs a Python script
// of tests/support as a child process on 127.0.0.1 and a free port.  The constructor
// returns once the server listens (it throws std::runtime_error when that takes longer
// than ten seconds); the destructor kills the process.  The servers record what they
// receive before they answer it, so a test reads the records as soon as the client's
// step has returned.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace lwbtest {

// TLS of a test server: none, a certificate of the test CA (the one $LWBASIC_CA_FILE
// points to in the tests), or one of the CA nobody trusts (as a company's own authority's);
// or a self-signed certificate of tests/fixtures/tls (its fingerprint is written in the
// tests): for localhost, another one for localhost (the first one renewed), or one made
// out to another host name.  OtherName and CommonNameOnly: the test CA's certificates for
// another host (TestCertificates).
enum class ServerTls { None, Trusted, Untrusted, SelfSigned, SelfSignedRenewed, SelfSignedOtherName, OtherName,
                       CommonNameOnly };

// A Python test server: the script gets its settings as a JSON argument and a file for
// its records, prints its port when it listens and ends when its stdin closes.
class PythonServer {
 public:
  PythonServer(const QString& script, QJsonObject settings);
  ~PythonServer();
  PythonServer(const PythonServer&) = delete;
  PythonServer& operator=(const PythonServer&) = delete;

  int port() const { return port_; }
  QString folder() const { return dir_.path(); }   // a scratch folder of the server's own
  QList<QJsonObject> records() const;               // in the order written

 private:
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
};

struct FtpServerOptions {
  // The next `times` commands of the verb (-1: all) get reply instead of being carried out
  // (an empty reply: nothing is sent); then the server does nothing more, carries the
  // command out all the same (with an empty reply: as if nothing were scripted), ends
  // the session, carries the command out without answering it and ends the session,
  // carries it out with the scripted reply in place of its own, or makes an empty file
  // of the command's name (a STOR ended before its go-ahead).
  struct Scripted {
    enum class Then { Nothing, CarryOut, Close, CarryOutUnanswered, CarryOutInstead, MakeEmpty };
    QString verb;
    QString reply;
    int times = -1;
    Then then = Then::Nothing;
  };
  QString user = QStringLiteral("seller");
  QString password = QStringLiteral("pa55 word");
  ServerTls tls = ServerTls::None;   // explicit TLS (AUTH TLS) offered, plain allowed
  QList<Scripted> scripted = {};
  // With TLS: how long the server stalls on a data connection between the end of the
  // handshake and its session tickets (a busy server; the tickets come late).
  double dataHandshakeDelaySecs = 0;
  // When not negative: the server resets an upload's data connection once it has read
  // that many bytes, and still confirms the file.
  int dataResetAfter = -1;
  // With dataResetAfter: the reply the server gives instead of confirming the file.
  QString dataResetReply = {};
  // With dataResetAfter or dataKeepBytes: the upload (counted from 1 over the server's
  // life) from which on uploads are reset or cut short; the earlier ones arrive whole.
  int dataResetFrom = 1;
  // When not negative: the server keeps only that many bytes of an upload and still
  // confirms it.
  int dataKeepBytes = -1;
  // With TLS: the first upload's data connection fails its TLS handshake once the
  // server has answered the STOR (and made the file).
  bool dataHandshakeFails = false;
  // When not negative: the server drops the whole session (data and control connection)
  // once the first upload has brought that many bytes.
  int sessionCutAfter = -1;
  // When not negative: once an upload has brought that many bytes, the whole server
  // stands still for dataStallSecs (a stalled host), then goes on.
  int dataStallAfter = -1;
  double dataStallSecs = 0;
  // When above 0: the bytes a second the server reads of an upload (pyftpdlib's own
  // throttle; sessions without TLS only), as over a slow line: what the server has not
  // read waits at the client, not in the server's system.
  int dataReadLimit = 0;
  // When above 0: SIZE is answered from the sizes of the folder's files as they were when
  // the server last read them, which it reads again once they are that many seconds old
  // or a name is not among them, as a host whose sizes come from a cache does.
  double sizeCacheSecs = 0;
  // With sizeCacheSecs: a name not among the sizes read is answered as absent until they
  // are that many seconds old, as a cache that does not know the files made since.
  bool sizeCacheMisses = false;
  // When above 0: each kind of listing (MLSD, LIST, NLST) of a folder is answered as the
  // server last made it, which it makes again once that is that many seconds old, as a
  // host whose listings come from a cache does.
  double listingCacheSecs = 0;
  // When above 0: RETR is answered from a cache that holds each file's bytes as they were
  // at the server's first command (or at the first RETR of a file made later), whatever
  // the file holds now or whether it is there at all, until they are that many seconds
  // old, as a host that serves its files through a cache does.
  double retrCacheSecs = 0;
  // The server keeps what was under a name when an upload to it is cut off (an upload
  // reset by dataResetAfter), as a host that stores whole files or nothing does.
  bool storesWholeOrNothing = false;
  // The listings give names only: LIST lists as NLST does, and MLSD is not known.
  bool bareListings = false;
  // When occurrence is above 0: that command of the verb (counted over the server's life)
  // is carried out without an answer and its session ends, as when the program is killed
  // just after sending it; from then on every command is answered with a 421 that ends
  // its session, until revive().  Unless staysDown is false: then the next session is
  // served as usual, as when the line dropped once and the program goes on.
  struct Halt {
    QString verb;
    int occurrence = 0;
    bool staysDown = true;
  };
  Halt haltAt = {};
};

class TestFtpServer {
 public:
  using Options = FtpServerOptions;

  explicit TestFtpServer(const Options& options = {});

  QString host() const { return QStringLiteral("localhost"); }   // the certificates' name
  int port() const { return server_.port(); }
  const Options& options() const { return options_; }
  QString home() const;           // the account's home folder, empty at the start
  QStringList commands() const;   // the command lines received, in order (PASS with its text)
  // The server answers again after its halt (Options::haltAt).
  void revive();

 private:
  Options options_;
  QTemporaryDir home_;    // made before the server starts
  QTemporaryDir flags_;   // where the server marks its halt
  PythonServer server_;
};

struct SmtpServerOptions {
  ServerTls tls = ServerTls::None;       // STARTTLS offered (see tlsFromStart)
  QStringList auth = {};                 // mechanisms offered ("LOGIN", "PLAIN"); empty: none
  QString user = QStringLiteral("mailer");
  QString password = QStringLiteral("m4il pass");
  bool authOverPlain = false;            // offer AUTH before STARTTLS too
  bool smtpUtf8 = false;                 // offer SMTPUTF8; without it, a command that is not
                                         // ASCII is refused
  QString ident = QStringLiteral("ESMTP test server");   // greeting: "220 localhost <ident>"
  QMap<QString, QString> refuse = {};    // recipient -> the reply to its RCPT TO
  QMap<QString, QString> replies = {};   // verb -> the reply every such command gets (MAIL,
                                         // RCPT and DATA are still carried out)
  bool tlsFromStart = false;             // with tls: TLS from the first byte instead of STARTTLS
  int port = 0;                          // the port to listen on; 0: a free one
  bool dropAfterData = false;            // the server takes the message (it is recorded) and
                                         // ends the connection without replying to its end
};

class TestSmtpServer {
 public:
  using Options = SmtpServerOptions;

  struct Message {
    QString from;
    QStringList mailOptions;   // parameters of MAIL FROM ("SMTPUTF8")
    QStringList recipients;
    QByteArray data;   // as received (CR LF line ends, the "." escapes undone)
    // The message as Python's MIME parser (email package) read it: "from", "to", "cc"
    // (arrays of [display name, address]), "subject", "text" (both decoded),
    // "header_ascii", "defects".
    QJsonObject parsed;
    // A parsed address header as "name <address>" or "address" entries.
    QStringList addresses(const QString& header) const;
  };
  struct Login {
    QString mechanism;
    QString user;
    QString password;
  };

  explicit TestSmtpServer(const Options& options = {});

  QString host() const { return QStringLiteral("localhost"); }
  int port() const { return server_.port(); }
  const Options& options() const { return options_; }
  QStringList commands() const;   // "VERB argument" of every command, in order
  QList<Message> messages() const;
  QList<Login> logins() const;    // every AUTH exchange that reached its end

 private:
  Options options_;
  PythonServer server_;
};

}  // namespace lwbtest
