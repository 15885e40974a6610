#pragma once
// The FTP servers hosting companies run, from Debian's packages, each started by the test
// as a process of its own on 127.0.0.1 and a free port, serving one account whose home is
// a temporary folder, in the servers' shipped settings otherwise:
//   vsftpd runs as the user who starts it (run_as_launching_user), in which way it takes
//     no log-on but the anonymous one: the account is "anonymous", allowed to write.
//   proftpd runs from the folder scripts/setup unpacks it into, with an account of its own
//     user file under the test's own user id (chrooted into its home where the test runs
//     as root).
//   pure-ftpd runs from the folder scripts/setup unpacks it into, with a virtual account
//     of its own user database, chrooted into its home, under the test's own user id, or
//     where the test runs as root (whose id pure-ftpd gives no account) under nobody's,
//     which owns the home.  It logs the commands it receives only to syslog: the test's
//     syslog_to_file, preloaded into it, writes them to a file.
// With TLS the server requires it for the log-on and for every data connection, with a
// certificate of the test CA, and keeps its own defaults otherwise: vsftpd and proftpd
// want the TLS session of the control connection reused on the data connections.
// The constructor returns once the server listens (it throws std::runtime_error when that
// takes longer than ten seconds); the destructor ends it.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace lwbtest {

enum class HostFtp { Vsftpd, Proftpd, Pureftpd };

struct HostFtpOptions {
  HostFtp kind = HostFtp::Vsftpd;
  bool tls = false;
  bool refusesDeletion = false;   // every DELE is refused (a host whose files are kept)
  bool uploadOnly = false;        // vsftpd only: every download (RETR) is refused (download_enable=NO)
  int bytesPerSecond = 0;         // above 0: the most an upload brings a second
};

class HostFtpServer {
 public:
  // True when the server's program is not there: the test then skips, and fails as well
  // where the servers must be there ($LWB_REQUIRE_SHARED set, as the CI run sets it).
  static bool missing(HostFtp kind);
  static QString name(HostFtp kind);

  explicit HostFtpServer(const HostFtpOptions& options);
  ~HostFtpServer();
  HostFtpServer(const HostFtpServer&) = delete;
  HostFtpServer& operator=(const HostFtpServer&) = delete;

  QString host() const { return QStringLiteral("localhost"); }   // the certificates' name
  int port() const { return port_; }
  QString user() const;
  QString password() const;
  const HostFtpOptions& options() const { return options_; }
  QString home() const;           // the account's home folder, empty at the start
  // Makes what the test put in the home the account's, for the server to write over and
  // rename it (pure-ftpd's account is not the test's where the test runs as root).
  void handHomeToAccount() const;
  QStringList commands() const;   // the command lines received, in order, as the server logs them
  // Ends the server's sessions (the processes it started for them) at once, as a line
  // that drops does; the server goes on listening.
  void cutSessions();

 private:
  HostFtpOptions options_;
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
};

}  // namespace lwbtest
