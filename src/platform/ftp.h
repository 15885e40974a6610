#pragma once
// An FTP session on the seller's web host: log on, change or make folders, list, upload
// with progress, read a file back, delete, log off.  Every step returns the server's reply (code and lines)
// or a failure with its error number (net.h); a command the server refuses is
// NetError::Refused with number 20142.  A 421 reply is the server closing the session: it
// ends the session (a failed logon; after the logon, ConnectionLost with the reply).
//
// TLS whenever the server offers it: after the greeting the client asks for "AUTH TLS";
// when the server agrees, the handshake must succeed (certificate verified against
// $LWBASIC_CA_FILE or the system's store, or trusted by the seller as net.h's
// CertificateTrust says; host name checked) before the user name and
// password are sent, and the data connections are protected too ("PBSZ 0", "PROT P";
// a server that refuses those gets its data unprotected, the logon stays protected).
// A failed handshake ends the logon: there is no retry without TLS.  A server that
// answers "AUTH TLS" with a 5xx reply offers no TLS and gets a plain session.
//
// Every step is synchronous for its caller but keeps the windows alive: while it waits
// it runs the Qt event loop, so an Abort button or a timer can call abort().  One object
// runs one step at a time; a second call while one is under way fails with Busy.
// A host, user, password, folder or file name holding CR, LF or NUL is refused before
// anything is sent, and so is an empty user ID, or an empty password but for an anonymous
// logon (the user "anonymous" or "ftp") (NoCredential).  Nothing here logs; the trace never shows the password.
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/net.h"

namespace lwb {

struct FtpSettings {
  QString host;
  int port = 21;
  QString user;
  QString password;
  bool passive = true;          // false: active mode (the server connects back, PORT)
  int connectTimeoutSecs = 60;  // to set up the control and data connections
  int idleTimeoutSecs = 60;     // no byte either way for this long: Timeout, session closed
  // An upload whose bytes stand still this long fails with Timeout.  0: no limit, for a
  // caller that watches progress() itself and calls abort() when it has waited enough.
  int stalledUploadSecs = 60;
};

class FtpClient : public QObject {
  Q_OBJECT
 public:
  explicit FtpClient(QObject* parent = nullptr);
  ~FtpClient() override;   // drops the session without logging off; never while a step runs

  // Connects, secures the session when the server offers TLS, logs on and sets binary
  // transfers.  A session already open is dropped first, so a caller whose session the
  // server ended ("530 Please login with USER and PASS.") simply logs on again.  The
  // result carries the reply to the password (or to the user name when the server
  // asks for no password).  Any failure leaves no session open.
  NetResult logon(const FtpSettings& settings);
  // The remote folder, relative to the current one or absolute ("/..."): CWD / MKD.
  NetResult changeDirectory(const QString& folder);
  NetResult makeDirectory(const QString& folder);
  // The names in the current remote folder, or in folder (NLST), without "." and "..".
  NetResult list(QStringList* names, const QString& folder = {});
  // Sends localFile into the current remote folder under remoteName (STOR; a file of
  // that name is replaced when the server allows it).  progress() reports the bytes sent;
  // the whole file only once the server has confirmed it.
  NetResult upload(const QString& localFile, const QString& remoteName);
  // The same of bytes held here.
  NetResult uploadBytes(const QByteArray& bytes, const QString& remoteName);
  // The bytes the host holds under remoteName in the current remote folder (RETR), read
  // back into *bytes.  At most maxBytes are taken: a longer file is broken off once
  // maxBytes + 1 bytes have come, which ends the session; *bytes then holds those bytes
  // and the result is a failure.
  NetResult download(const QString& remoteName, QByteArray* bytes, qint64 maxBytes);
  // Deletes remoteName in the current remote folder (DELE).
  NetResult remove(const QString& remoteName);
  // The bytes the host holds under remoteName in the current remote folder (SIZE, in
  // binary mode): *bytes, or -1 when the host does not answer with a size (a 550 reply:
  // no such file; another refusal: the host cannot tell sizes).
  NetResult size(const QString& remoteName, qint64* bytes);
  // Renames a file of the current remote folder (RNFR, RNTO); whether a file of the new
  // name is replaced is the server's choice.  *fromAccepted (when given): the server took
  // the old name, so a refusal was of the new one.
  NetResult rename(const QString& from, const QString& to, bool* fromAccepted = nullptr);
  // Sends QUIT and closes the session; without a session it does nothing and succeeds.
  NetResult logoff();

  bool connected() const;   // logged on, and the server has not closed the session
  bool secure() const;      // the control connection runs over TLS
  bool busy() const;

 public slots:
  // Ends the step under way with an Aborted failure and closes the session (log on
  // again to go on); nothing when no step runs.
  void abort();

 signals:
  // Every line of the conversation, as it goes (kTraceFromServer / kTraceToServer).
  void trace(int direction, const QString& line);
  // Around each data transfer (upload, download, list), from the server's go-ahead (1xx reply) on,
  // and the bytes sent of an upload so far:
  // at every change, and at least once a second while the upload runs, also while its
  // bytes stand still.
  void transferStarted();
  void transferEnded();
  void progress(qint64 sent, qint64 total);

 private:
  struct Private;
  std::unique_ptr<Private> d_;
};

}  // namespace lwb
