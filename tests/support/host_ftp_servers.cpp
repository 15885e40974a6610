#include "support/host_ftp_servers.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

#include "support/fixture.h"
#include "support/test_server.h"

namespace lwbtest {

namespace {

const QString kVsftpd = QStringLiteral("/usr/sbin/vsftpd");
// Where scripts/setup unpacks proftpd and its TLS module.
const QString kProftpdRoot = QStringLiteral("/opt/lwbasic-test-servers/proftpd");
const QString kProftpd = kProftpdRoot + QStringLiteral("/usr/sbin/proftpd");
const QString kProftpdModules = kProftpdRoot + QStringLiteral("/usr/lib/proftpd");
// This account serves pure-ftpd as well: user(), password() and the constructor use it for both
// programs.
const QString kProftpdUser = QStringLiteral("seller");
const QString kProftpdPassword = QStringLiteral("pa55 word");
// Where scripts/setup unpacks pure-ftpd.
const QString kPureftpdRoot = QStringLiteral("/opt/lwbasic-test-servers/pure-ftpd");
const QString kPureftpd = kPureftpdRoot + QStringLiteral("/usr/sbin/pure-ftpd");
const QString kPurePw = kPureftpdRoot + QStringLiteral("/usr/bin/pure-pw");
// Limits each wait by itself: openssl, pure-pw and the server's start each get the full time.
constexpr int kStartLimitMs = 10000;

QString program(HostFtp kind) {
  switch (kind) {
    case HostFtp::Vsftpd: return kVsftpd;
    case HostFtp::Proftpd: return kProftpd;
    case HostFtp::Pureftpd: return kPureftpd;
  }
  return {};
}

// The user and group ids of pure-ftpd's account: the test's own, or nobody's where the
// test runs as root.
std::pair<uid_t, gid_t> pureftpdAccount() {
  // An ordinary user cannot give files away or run a session under another id, so the account has
  // to be the test's own. 65534 stands in when the system has no entry for nobody.
  if (::getuid() != 0) return {::getuid(), ::getgid()};
  const passwd* nobody = ::getpwnam("nobody");
  return nobody ? std::pair{nobody->pw_uid, nobody->pw_gid} : std::pair<uid_t, gid_t>{65534, 65534};
}

// The password's hash as the system's user files hold it.
QByteArray passwordHash(const QString& password) {
  QProcess hasher;
  // The password goes in through stdin, so it does not appear among the arguments of a running
  // process.
  hasher.start(QStringLiteral("openssl"), {QStringLiteral("passwd"), QStringLiteral("-6"), QStringLiteral("-stdin")});
  // The line end closes the password's line and is not part of the password.
  hasher.write(password.toUtf8() + '\n');
  hasher.closeWriteChannel();
  const QByteArray hashed = hasher.waitForFinished(kStartLimitMs) ? hasher.readAllStandardOutput().trimmed() : "";
  // "$6$" marks the SHA-512 crypt format that -6 asks for. A missing openssl, a timeout or an
  // error message all lack it and end up here.
  if (!hashed.startsWith("$6$")) throw std::runtime_error("openssl gave no password hash");
  return hashed;
}

// Replaces the file's content. A short or failed write differs from text.size() and counts as
// failure, and so does a failed change of permissions.
bool writeFile(const QString& path, const QByteArray& text, QFileDevice::Permissions permissions) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size() &&
         file.setPermissions(permissions);
}

// Falls back to the number when the id has no entry, as can happen in a container.
QString userName() {
  const passwd* entry = ::getpwuid(::getuid());
  return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::getuid());
}

QString groupName() {
  const group* entry = ::getgrgid(::getgid());
  return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(::getgid());
}

// The ids of the processes below pid (its sessions), from /proc.
QList<pid_t> descendants(pid_t pid) {
  // Searches level by level: each process found becomes a parent to look for in turn, so
  // grandchildren are included. pid itself is not in the result. The list of /proc is taken once,
  // so a process started afterwards is not found.
  QList<pid_t> found;
  QList<pid_t> parents{pid};
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
  while (!parents.isEmpty()) {
    const pid_t parent = parents.takeFirst();
    for (const QString& entry : entries) {
      bool number = false;
      const pid_t child = entry.toInt(&number);
      // /proc also holds folders such as "sys" that are not processes.
      if (!number) continue;
      // "pid (name) state ppid ...": the name may hold blanks, so the fields after its ')'.
      const QByteArray stat = fileBytes(QStringLiteral("/proc/%1/stat").arg(entry));
      // For "812 (my prog) S 640 ..." this leaves "S 640 ...", so fields[0] is the state and
      // fields[1] the parent, 640. The last ')' is taken because the name may hold one too.
      const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
      // An empty stat splits into a single empty field, which the size check passes over.
      if (fields.size() > 1 && fields[1].toInt() == parent && !found.contains(child)) {
        found << child;
        parents << child;
      }
    }
  }
  return found;
}

}  // namespace

// Says whether a test of this kind has to be skipped. proftpd also needs its TLS module and
// pure-ftpd its pure-pw, since the constructor relies on them.
bool HostFtpServer::missing(HostFtp kind) {
  const QString path = program(kind);
  if (QFileInfo(path).isExecutable() &&
      (kind != HostFtp::Proftpd || QFileInfo::exists(kProftpdModules + QStringLiteral("/mod_tls.so"))) &&
      (kind != HostFtp::Pureftpd || QFileInfo(kPurePw).isExecutable()))
    return false;
  // With LWB_REQUIRE_SHARED set, an absent server also counts as a test failure, so it cannot pass
  // as a mere skip. The result is still true, and the caller must not start the server.
  if (!qEnvironmentVariableIsEmpty("LWB_REQUIRE_SHARED"))
    ADD_FAILURE() << "the FTP server " << name(kind).toStdString() << " is not there (" << path.toStdString()
                  << "): scripts/setup puts it there";
  return true;
}

// The name is the last part of the program's path: "/usr/sbin/vsftpd" gives "vsftpd".
QString HostFtpServer::name(HostFtp kind) { return QFileInfo(program(kind)).fileName(); }

// The vsftpd settings allow anonymous logins only (local_enable=NO); the other two know just the
// one account written to their user files.
QString HostFtpServer::user() const {
  return options_.kind == HostFtp::Vsftpd ? QStringLiteral("anonymous") : kProftpdUser;
}

// vsftpd runs with no_anon_password=YES and does not ask for one, so its value here decides
// nothing.
QString HostFtpServer::password() const {
  return options_.kind == HostFtp::Vsftpd ? QStringLiteral("seller@example.com") : kProftpdPassword;
}

QString HostFtpServer::home() const { return dir_.filePath(QStringLiteral("home")); }

// Makes pure-ftpd's account the owner of the home folder and what is in it. This matters when the
// test runs as root and the account is nobody's, which could not write to root's files. The
// constructor calls it once before the start; files root adds later are not covered by that call.
void HostFtpServer::handHomeToAccount() const {
  if (options_.kind != HostFtp::Pureftpd) return;
  const auto [uid, gid] = pureftpdAccount();
  // The iterator yields only what lies below home, so home is listed first by hand. lchown changes
  // a symbolic link itself, not the file it points to.
  QStringList paths{home()};
  for (QDirIterator it(home(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
       it.hasNext();)
    paths << it.next();
  for (const QString& path : paths)
    if (::lchown(QFile::encodeName(path).constData(), uid, gid) != 0)
      throw std::runtime_error("cannot hand " + path.toStdString() + " to pure-ftpd's account");
}

HostFtpServer::HostFtpServer(const HostFtpOptions& options) : options_(options) {
  // Only the vsftpd branch below turns uploadOnly into a setting. Another kind would ignore it and
  // allow downloads, so it is refused.
  if (options.uploadOnly && options.kind != HostFtp::Vsftpd)
    throw std::runtime_error("only vsftpd is started as an upload-only host");
  // "home" is the account's folder; "empty" is for vsftpd's secure_chroot_dir.
  if (!dir_.isValid() || !QDir(dir_.path()).mkpath(QStringLiteral("home")) ||
      !QDir(dir_.path()).mkpath(QStringLiteral("empty")))
    throw std::runtime_error("no temporary folder for an FTP server");
  // The port must be known before the start, as it is written into the settings.
  port_ = freePort();
  const TestCertificates& certificates = testCertificates();
  const QString log = dir_.filePath(QStringLiteral("commands.log"));
  const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  QStringList lines;
  QString config;
  if (options.kind == HostFtp::Vsftpd) {
    config = dir_.filePath(QStringLiteral("vsftpd.conf"));
    // background=NO keeps the server as the direct child of process_, which cutSessions() and the
    // destructor depend on. log_ftp_protocol=YES produces the lines that commands() looks for.
    lines = {"listen=YES", "listen_address=127.0.0.1", QStringLiteral("listen_port=%1").arg(port_),
             "background=NO", "run_as_launching_user=YES", "seccomp_sandbox=NO", "local_enable=NO",
             "anonymous_enable=YES", "no_anon_password=YES", "write_enable=YES", "anon_upload_enable=YES",
             "anon_mkdir_write_enable=YES", "anon_other_write_enable=YES", "anon_world_readable_only=NO",
             "anon_umask=022", "anon_root=" + home(), "secure_chroot_dir=" + dir_.filePath(QStringLiteral("empty")),
             "xferlog_enable=YES", "log_ftp_protocol=YES", "vsftpd_log_file=" + log};
    if (options.refusesDeletion) lines << "cmds_denied=DELE";
    if (options.uploadOnly) lines << "download_enable=NO";
    // vsftpd takes the rate in bytes a second, so the option needs no conversion, unlike for the
    // other two.
    if (options.bytesPerSecond > 0) lines << QStringLiteral("anon_max_rate=%1").arg(options.bytesPerSecond);
    if (options.tls)
      lines << "ssl_enable=YES" << "allow_anon_ssl=YES" << "force_anon_logins_ssl=YES" << "force_anon_data_ssl=YES"
            << "rsa_cert_file=" + certificates.serverCertFile << "rsa_private_key_file=" + certificates.serverKeyFile;
  } else if (options.kind == HostFtp::Pureftpd) {
    // Its settings are its arguments; its account is a line of its user file, which
    // pure-pw indexes into the database it reads.
    const QString users = dir_.filePath(QStringLiteral("pureftpd.passwd"));
    const QString database = dir_.filePath(QStringLiteral("pureftpd.pdb"));
    const auto [uid, gid] = pureftpdAccount();
    // The two-argument arg() fills %1 and %2 together; each later call fills the lowest marker
    // left, so uid goes to %3, gid to %4 and home to %5.
    if (!writeFile(users,
                   QStringLiteral("%1:%2:%3:%4::%5/./::::::::::::\n")
                       .arg(kProftpdUser, QString::fromLatin1(passwordHash(kProftpdPassword)))
                       .arg(uid)
                       .arg(gid)
                       .arg(home())
                       .toUtf8(),
                   owner))
      throw std::runtime_error("cannot write pure-ftpd's user file");
    QProcess indexer;
    indexer.start(kPurePw, {QStringLiteral("mkdb"), database, QStringLiteral("-f"), users});
    if (!indexer.waitForFinished(kStartLimitMs) || indexer.exitCode() != 0)
      throw std::runtime_error("pure-pw did not make pure-ftpd's user database");
    // Must come before the start, so that the first session can already write to its home.
    handHomeToAccount();
    // These are command-line arguments, not lines of a file. --minuid is the account's own uid, so
    // a low uid is not turned away at login. --verboselog brings the commands into the log.
    lines = {QStringLiteral("--bind=127.0.0.1,%1").arg(port_), "--login=puredb:" + database, "--noanonymous",
             "--chrooteveryone", "--verboselog", QStringLiteral("--minuid=%1").arg(uid),
             "--pidfile=" + dir_.filePath(QStringLiteral("pid"))};
    if (options.refusesDeletion) lines << "--keepallfiles";
    // The unit is kilobytes a second: 3072 gives "3:3". Integer division would turn 500 into 0, so
    // the value is kept at 1 or more.
    if (options.bytesPerSecond > 0)
      lines << QStringLiteral("--userbandwidth=%1:%1").arg(std::max(1, options.bytesPerSecond / 1024));
    if (options.tls)
      lines << "--tls=3" << "--certfile=" + certificates.serverCertFile + u',' + certificates.serverKeyFile;
  } else {
    config = dir_.filePath(QStringLiteral("proftpd.conf"));
    const QString users = dir_.filePath(QStringLiteral("passwd"));
    const QString groups = dir_.filePath(QStringLiteral("group"));
    const QByteArray hashed = passwordHash(kProftpdPassword);
    // The user file carries the test's own ids, so the session's files belong to the user running
    // the test.
    if (!writeFile(users,
                   QStringLiteral("%1:%2:%3:%4::%5:/bin/sh\n")
                       .arg(kProftpdUser, QString::fromLatin1(hashed))
                       .arg(::getuid())
                       .arg(::getgid())
                       .arg(home())
                       .toUtf8(),
                   owner) ||
        !writeFile(groups, QStringLiteral("%1:x:%2:\n").arg(groupName()).arg(::getgid()).toUtf8(), owner))
      throw std::runtime_error("cannot write proftpd's user files");
    // User and Group name the test's own account, so the server needs no root rights. The log
    // format "%r" writes just the command line, which is why commands() takes proftpd's lines as
    // they stand. AuthOrder leaves the user file written above as the only source of accounts.
    lines = {"ServerName \"test host\"", "ServerType standalone",
             QStringLiteral("Port %1").arg(port_), "DefaultAddress 127.0.0.1", "SocketBindTight on", "UseIPv6 off",
             "User " + userName(), "Group " + groupName(), "PidFile " + dir_.filePath(QStringLiteral("pid")),
             "ScoreboardFile " + dir_.filePath(QStringLiteral("scoreboard")), "DelayTable none", "WtmpLog off",
             "UseReverseDNS off", "TransferLog none", "SystemLog " + dir_.filePath(QStringLiteral("system.log")),
             "LogFormat commands \"%r\"", "ExtendedLog " + log + " ALL commands", "AuthOrder mod_auth_file.c",
             "AuthUserFile " + users, "AuthGroupFile " + groups, "RequireValidShell off", "AllowOverwrite on",
             "Umask 022"};
    // As root, the account in the user file has uid 0, which proftpd turns away at login unless
    // RootLogin is on. DefaultRoot confines the session to its home, which takes root's rights.
    if (::getuid() == 0) lines << "RootLogin on" << "DefaultRoot ~";
    if (options.refusesDeletion) lines << "<Limit DELE>" << "  DenyAll" << "</Limit>";
    // proftpd takes kilobytes with a fraction: 1536 bytes a second become "1.5". Only uploads by
    // STOR are slowed.
    if (options.bytesPerSecond > 0)
      lines << QStringLiteral("TransferRate STOR %1").arg(options.bytesPerSecond / 1024.0, 0, 'f', 1);
    // The order counts: ModulePath tells LoadModule where to look, and the TLS directives are
    // known only once the module is loaded.
    if (options.tls)
      lines << "ModulePath " + kProftpdModules << "LoadModule mod_tls.c" << "TLSEngine on" << "TLSRequired on"
            << "TLSProtocol TLSv1.2 TLSv1.3" << "TLSECCertificateFile " + certificates.serverCertFile
            << "TLSECCertificateKeyFile " + certificates.serverKeyFile
            << "TLSLog " + dir_.filePath(QStringLiteral("tls.log"));
  }
  // pure-ftpd leaves config empty, because its lines are passed as arguments below.
  if (!config.isEmpty() && !writeFile(config, lines.join(u'\n').toUtf8() + '\n', owner))
    throw std::runtime_error("cannot write the FTP server's settings");

  EndWithTheTest(process_);
  process_.setProcessChannelMode(QProcess::ForwardedChannels);
  if (options.kind == HostFtp::Vsftpd) {
    process_.start(kVsftpd, {config});
  } else if (options.kind == HostFtp::Pureftpd) {
    // Starts from the test's environment and adds two variables: the library to preload and the
    // file meant for the log. commands() reads pure-ftpd's lines from that file.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(LWB_SYSLOG_TO_FILE));
    environment.insert(QStringLiteral("LWB_SYSLOG_FILE"), log);
    process_.setProcessEnvironment(environment);
    process_.start(kPureftpd, lines);
  } else {
    // -n keeps proftpd in the foreground, so it stays the process that process_ controls.
    process_.start(kProftpd, {QStringLiteral("-n"), QStringLiteral("-q"), QStringLiteral("-c"), config});
  }
  QElapsedTimer timer;
  timer.start();
  // Readiness is found by connecting: a failed attempt is repeated after 50 ms until the limit has
  // passed. The probe sends no command, so it adds nothing to what commands() returns.
  for (;;) {
    if (process_.state() == QProcess::NotRunning)
      throw std::runtime_error("the FTP server " + name(options.kind).toStdString() + " ended at its start");
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(port_));
    if (probe.waitForConnected(500)) {
      probe.abort();
      break;
    }
    if (timer.elapsed() > kStartLimitMs)
      throw std::runtime_error("the FTP server " + name(options.kind).toStdString() + " did not start");
    QThread::msleep(50);
  }
}

// The sessions go first, while the server still runs: they are found through their parent's id,
// and orphans get another parent. The server then has five seconds to end by itself before it is
// killed.
HostFtpServer::~HostFtpServer() {
  cutSessions();
  process_.terminate();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished();
  }
}

void HostFtpServer::cutSessions() {
  // Without a running process processId() is 0, and descendants(0) would gather process 1 and
  // everything below it.
  if (process_.state() == QProcess::NotRunning) return;
  // The server is not among its own descendants, so it survives and can accept new connections.
  // SIGKILL leaves a session no time for a reply; its client just loses the connection.
  for (const pid_t session : descendants(pid_t(process_.processId()))) ::kill(session, SIGKILL);
}

QStringList HostFtpServer::commands() const {
  // vsftpd: '... FTP command: Client "127.0.0.1", "STOR x.jpg"'; proftpd: the line itself;
  // pure-ftpd: '(seller@localhost) [DEBUG] Command [stor] [x.jpg]', the command in small
  // letters.
  static const QRegularExpression vsftpd(QStringLiteral("FTP command: Client \"[^\"]*\", \"(.*)\"$"));
  // The greedy last group with the anchor at the line's end keeps a name that contains brackets
  // whole; the vsftpd pattern does the same for quotes.
  static const QRegularExpression pureftpd(QStringLiteral("\\[DEBUG\\] Command \\[([^\\]]*)\\] \\[(.*)\\]$"));
  QStringList commands;
  for (const QByteArray& raw : fileBytes(dir_.filePath(QStringLiteral("commands.log"))).split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty()) continue;
    // This log holds nothing but command lines. For the other two kinds, a line that does not
    // match, such as one about a connection, is left out.
    if (options_.kind == HostFtp::Proftpd) {
      commands << line;
    } else if (options_.kind == HostFtp::Pureftpd) {
      // "[stor] [x.jpg]" becomes "STOR x.jpg". A command without an argument, "[quit] []", would
      // end in a blank, which trimmed() removes.
      if (const QRegularExpressionMatch match = pureftpd.match(line); match.hasMatch())
        commands << (match.captured(1).toUpper() + u' ' + match.captured(2)).trimmed();
    } else if (const QRegularExpressionMatch match = vsftpd.match(line); match.hasMatch()) {
      commands << match.captured(1);
    }
  }
  return commands;
}

}  // namespace lwbtest
