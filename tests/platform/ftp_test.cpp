#include "platform/ftp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <set>

#include "support/fixture.h"
#include "support/ftp_smtp_servers.h"
#include "support/host_ftp_servers.h"
#include "support/scripted_server.h"
#include "support/test_server.h"

namespace {

using lwb::FtpClient;
using lwb::FtpSettings;
using lwb::NetError;
using lwb::NetResult;
using lwbtest::RawTcpServer;
using lwbtest::ScriptedServer;
using lwbtest::ServerTls;
using lwbtest::TestFtpServer;
namespace neterr = lwb::neterr;

class FtpTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    qputenv("LWBASIC_CA_FILE", lwbtest::caFile().toLocal8Bit());
  }

  static FtpSettings settingsFor(const TestFtpServer& server, bool passive = true) {
    FtpSettings settings;
    settings.host = server.host();
    settings.port = server.port();
    settings.user = server.options().user;
    settings.password = server.options().password;
    settings.passive = passive;
    settings.connectTimeoutSecs = 10;
    settings.idleTimeoutSecs = 10;
    return settings;
  }

  // A local file of random bytes, larger than one transfer chunk.
  QString localFile(const QString& name, qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& b : bytes) b = char(generator.bounded(256));
    const QString path = homePath() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
};

::testing::AssertionResult succeeded(const NetResult& result) {
  if (result.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.errorText.toStdString() << " (" << result.number << ")";
}

// A scripted server's side of a plain logon: the greeting, no TLS, user, password,
// binary transfers.  False when the client went another way.
bool plainLogon(ScriptedServer::Peer& peer, const QByteArray& greeting = "220 Scripted FTP server\r\n") {
  if (!peer.send(greeting)) return false;
  const std::pair<QByteArray, QByteArray> steps[] = {{"AUTH TLS", "502 Not implemented.\r\n"},
                                                     {"USER seller", "331 Password, please.\r\n"},
                                                     {"PASS ", "230 Logged on.\r\n"},
                                                     {"TYPE I", "200 Binary.\r\n"}};
  for (const auto& [command, reply] : steps) {
    const std::optional<QByteArray> line = peer.readLine();
    if (!line || !line->startsWith(command) || !peer.send(reply)) return false;
  }
  return true;
}

FtpSettings scriptedSettings(const ScriptedServer& server) {
  FtpSettings settings;
  settings.host = QStringLiteral("127.0.0.1");
  settings.port = server.port();
  settings.user = QStringLiteral("seller");
  settings.password = QStringLiteral("secret");
  settings.connectTimeoutSecs = 5;
  settings.idleTimeoutSecs = 1;
  return settings;
}

// A whole working session in each mode: folders, upload with progress, listing,
// deletion, log-off; over TLS the data connections are protected too.
TEST_F(FtpTest, SessionInEveryMode) {
  const QString local = localFile(QStringLiteral("photo.jpg"), 300 * 1024 + 17);
  for (ServerTls tls : {ServerTls::None, ServerTls::Trusted}) {
    TestFtpServer server({.tls = tls});
    for (bool passive : {true, false}) {
      SCOPED_TRACE(testing::Message() << "tls " << int(tls) << " passive " << passive);
      QDir(server.home()).removeRecursively();
      QDir().mkpath(server.home());
      const int before = server.commands().size();
      FtpClient ftp;
      QStringList trace;
      QObject::connect(&ftp, &FtpClient::trace, [&](int direction, const QString& line) {
        trace << QString::number(direction) + QLatin1Char(' ') + line;
      });
      QList<qint64> progress;
      int started = 0, ended = 0;
      QObject::connect(&ftp, &FtpClient::progress, [&](qint64 sent, qint64 total) {
        EXPECT_EQ(total, QFileInfo(local).size());
        progress << sent;
      });
      QObject::connect(&ftp, &FtpClient::transferStarted, [&] { ++started; });
      QObject::connect(&ftp, &FtpClient::transferEnded, [&] { ++ended; });

      NetResult result = ftp.logon(settingsFor(server, passive));
      ASSERT_TRUE(succeeded(result));
      EXPECT_EQ(result.replyCode, 230);
      EXPECT_TRUE(ftp.connected());
      EXPECT_EQ(ftp.secure(), tls == ServerTls::Trusted);

      EXPECT_EQ(ftp.makeDirectory(QStringLiteral("pics")).replyCode, 257);
      result = ftp.changeDirectory(QStringLiteral("./pics"));
      EXPECT_TRUE(succeeded(result));
      EXPECT_EQ(result.replyCode, 250);
      QStringList names{QStringLiteral("stale")};
      EXPECT_TRUE(succeeded(ftp.list(&names)));
      EXPECT_TRUE(names.isEmpty());

      result = ftp.upload(local, QStringLiteral("photo 1.jpg"));
      ASSERT_TRUE(succeeded(result));
      EXPECT_EQ(result.replyCode, 226);
      EXPECT_EQ(lwbtest::fileBytes(server.home() + QStringLiteral("/pics/photo 1.jpg")), lwbtest::fileBytes(local));
      ASSERT_FALSE(progress.isEmpty());
      // The whole file once, when the server has confirmed it.
      EXPECT_EQ(progress.last(), QFileInfo(local).size());
      EXPECT_EQ(progress.count(QFileInfo(local).size()), 1);
      EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
      qint64 bytes = 0;
      EXPECT_EQ(ftp.size(QStringLiteral("photo 1.jpg"), &bytes).replyCode, 213);
      EXPECT_EQ(bytes, QFileInfo(local).size());
      bool fromAccepted = false;
      EXPECT_EQ(ftp.rename(QStringLiteral("photo 1.jpg"), QStringLiteral("photo 1.jpg.part"), &fromAccepted).replyCode,
                250);
      EXPECT_TRUE(fromAccepted);
      EXPECT_TRUE(succeeded(ftp.rename(QStringLiteral("photo 1.jpg.part"), QStringLiteral("photo 1.jpg"))));
      EXPECT_EQ(ftp.rename(QStringLiteral("gone.jpg"), QStringLiteral("photo 1.jpg"), &fromAccepted).number,
                lwb::neterr::kFtpRefused);
      EXPECT_FALSE(fromAccepted);

      EXPECT_TRUE(succeeded(ftp.changeDirectory(QStringLiteral("/"))));
      EXPECT_TRUE(succeeded(ftp.list(&names, QStringLiteral("pics"))));
      EXPECT_EQ(names, QStringList{QStringLiteral("photo 1.jpg")});
      EXPECT_TRUE(succeeded(ftp.changeDirectory(QStringLiteral("/pics"))));
      EXPECT_EQ(ftp.remove(QStringLiteral("photo 1.jpg")).replyCode, 250);
      EXPECT_FALSE(QFile::exists(server.home() + QStringLiteral("/pics/photo 1.jpg")));
      EXPECT_EQ(started, 3);
      EXPECT_EQ(ended, 3);

      EXPECT_EQ(ftp.logoff().replyCode, 221);
      EXPECT_FALSE(ftp.connected());
      EXPECT_TRUE(succeeded(ftp.logoff()));   // nothing left to end

      const QStringList commands = server.commands().mid(before);
      ASSERT_GE(commands.size(), 4);
      EXPECT_EQ(commands[0], QStringLiteral("AUTH TLS"));
      if (tls == ServerTls::Trusted)
        EXPECT_EQ(commands.mid(1, 3), (QStringList{"PBSZ 0", "PROT P", "USER seller"}));
      else
        EXPECT_EQ(commands[1], QStringLiteral("USER seller"));
      EXPECT_EQ(commands.count(QStringLiteral("PASV")), passive ? 3 : 0);
      EXPECT_EQ(commands.filter(QRegularExpression(QStringLiteral("^PORT 127,0,0,1,\\d+,\\d+$"))).size(), passive ? 0 : 3);

      EXPECT_TRUE(trace.contains(QStringLiteral("2 PASS ********")));
      EXPECT_TRUE(trace.contains(QStringLiteral("1 226 Transfer complete.")));
      EXPECT_TRUE(trace.filter(server.options().password).isEmpty());
    }
  }
}

// A busy server finishes the handshake of the data connection late, so its session
// tickets come after the client has handed over the whole file: the upload counts as
// done only once the server has read every byte, and a server that resets the
// connection before that makes it fail, even though it confirms the file.
TEST_F(FtpTest, UploadToBusyServer) {
  const QString local = localFile(QStringLiteral("photo.jpg"), 300 * 1024 + 17);
  for (int resetAfter : {-1, 16 * 1024}) {
    TestFtpServer server({.tls = ServerTls::Trusted, .dataHandshakeDelaySecs = 0.3, .dataResetAfter = resetAfter});
    for (bool passive : {true, false}) {
      SCOPED_TRACE(testing::Message() << "reset after " << resetAfter << " passive " << passive);
      const QString remote = server.home() + QStringLiteral("/photo %1.jpg").arg(passive);
      FtpClient ftp;
      ASSERT_TRUE(succeeded(ftp.logon(settingsFor(server, passive))));
      const NetResult result = ftp.upload(local, QFileInfo(remote).fileName());
      if (resetAfter < 0) {
        EXPECT_TRUE(succeeded(result));
        EXPECT_EQ(result.replyCode, 226);
        EXPECT_EQ(lwbtest::fileBytes(remote), lwbtest::fileBytes(local));
      } else {
        EXPECT_EQ(result.error, NetError::ConnectionLost) << result.errorText.toStdString();
        EXPECT_EQ(result.number, neterr::kCommunication);
        EXPECT_LT(QFileInfo(remote).size(), QFileInfo(local).size());
        // Said as it happened: the file broken off on its way, not at its end.
        const QStringList said = {
            "The FTP host closed the data connection before the whole file was sent.",
            "The FTP host broke off the data connection while the file was being sent: the file may not have arrived "
            "whole."};
        EXPECT_TRUE(said.contains(result.errorText)) << result.errorText.toStdString();
        EXPECT_TRUE(ftp.connected());
      }
    }
  }
}

// Over a slow line the progress follows what the server has taken, not what went into the
// system's buffers: each share reported before the confirmation stays within 15 points of
// the share of the file that the server holds at that moment.
TEST_F(FtpTest, UploadProgressFollowsWhatTheServerHolds) {
  constexpr int kFileBytes = 3 << 20;
  TestFtpServer server({.dataReadLimit = 512 << 10});
  const QString local = localFile(QStringLiteral("photo.jpg"), kFileBytes);
  const QString remote = server.home() + QStringLiteral("/photo.jpg");
  FtpClient ftp;
  ASSERT_TRUE(succeeded(ftp.logon(settingsFor(server))));
  QList<qint64> shown;
  QStringList apart;
  QObject::connect(&ftp, &FtpClient::progress, [&](qint64 sent, qint64 total) {
    ASSERT_EQ(total, kFileBytes);
    if (sent == total) return;   // the server's confirmation
    const qint64 share = sent * 100 / total;
    const qint64 held = QFileInfo(remote).size() * 100 / total;
    shown << share;
    if (qAbs(share - held) > 15) apart << QStringLiteral("%1 % shown, %2 % held").arg(share).arg(held);
  });
  EXPECT_TRUE(succeeded(ftp.upload(local, QFileInfo(remote).fileName())));
  EXPECT_TRUE(apart.isEmpty()) << apart.join(QStringLiteral("; ")).toStdString();
  // It moved on the way.
  EXPECT_GE(std::set<qint64>(shown.begin(), shown.end()).size(), 4u);
  EXPECT_EQ(QFileInfo(remote).size(), kFileBytes);
}

// The server's refusals come back with its reply and number 20142; the session stays
// usable, and a scripted "530" or "550 No files found." reaches the caller as it came.
TEST_F(FtpTest, RefusedCommands) {
  TestFtpServer server({.scripted = {{"NLST", "550 No files found.", 1},
                                     {"NLST", "530 Please login with USER and PASS.", 1}}});
  FtpClient ftp;
  FtpSettings settings = settingsFor(server);
  settings.password = QStringLiteral("wrong");
  NetResult result = ftp.logon(settings);
  EXPECT_EQ(result.error, NetError::Refused);
  EXPECT_EQ(result.number, neterr::kFtpRefused);
  EXPECT_EQ(result.replyCode, 530);
  EXPECT_FALSE(result.errorText.isEmpty());
  EXPECT_FALSE(ftp.connected());
  EXPECT_EQ(ftp.changeDirectory(QStringLiteral("pics")).error, NetError::NotConnected);

  ASSERT_TRUE(succeeded(ftp.logon(settingsFor(server))));
  struct Case {
    const char* name;
    std::function<NetResult()> step;
    int code;
  };
  const Case cases[] = {
      {"missing folder", [&] { return ftp.changeDirectory(QStringLiteral("no such folder")); }, 550},
      {"missing file", [&] { return ftp.remove(QStringLiteral("nothing.jpg")); }, 550},
      {"size of a missing file",
       [&] {
         qint64 bytes = 0;
         const NetResult asked = ftp.size(QStringLiteral("nothing.jpg"), &bytes);
         EXPECT_EQ(bytes, -1);
         return asked;
       },
       550},
      {"empty folder", [&] { return ftp.list(nullptr); }, 550},
      {"logged out", [&] { return ftp.list(nullptr); }, 530},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    result = c.step();
    EXPECT_EQ(result.error, NetError::Refused);
    EXPECT_EQ(result.number, neterr::kFtpRefused);
    EXPECT_EQ(result.replyCode, c.code);
    EXPECT_TRUE(result.errorText.contains(result.replyText())) << result.errorText.toStdString();
    EXPECT_TRUE(ftp.connected());
  }
  EXPECT_EQ(result.replyText(), QStringLiteral("530 Please login with USER and PASS."));
  // Logging on again over the open session starts a fresh one.
  EXPECT_TRUE(succeeded(ftp.logon(settingsFor(server))));
  EXPECT_TRUE(succeeded(ftp.list(nullptr)));
}

// A certificate that does not verify ends the logon before the user name is sent, and
// nothing is tried without TLS afterwards.
TEST_F(FtpTest, CertificateThatDoesNotVerify) {
  struct Case {
    const char* name;
    ServerTls tls;
    QString caFile;
  };
  const Case cases[] = {
      {"server of another CA", ServerTls::Untrusted, lwbtest::caFile()},
      {"test CA not in the system's store", ServerTls::Trusted, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFtpServer server({.tls = c.tls});
    if (c.caFile.isEmpty())
      qunsetenv("LWBASIC_CA_FILE");
    else
      qputenv("LWBASIC_CA_FILE", c.caFile.toLocal8Bit());
    FtpClient ftp;
    const NetResult result = ftp.logon(settingsFor(server));
    EXPECT_EQ(result.error, NetError::TlsFailed);
    EXPECT_EQ(result.number, neterr::kTlsFailed);
    EXPECT_FALSE(result.errorText.isEmpty());
    EXPECT_FALSE(ftp.connected());
    EXPECT_EQ(server.commands(), QStringList{QStringLiteral("AUTH TLS")});
  }
}

TEST_F(FtpTest, ConnectionFailures) {
  RawTcpServer silent(RawTcpServer::Behaviour::NeverAnswer);
  RawTcpServer closing(RawTcpServer::Behaviour::CloseAtOnce);
  struct Case {
    const char* name;
    int port;
    NetError error;
    int number;
  };
  const Case cases[] = {
      {"closed port", lwbtest::freePort(), NetError::ConnectFailed, neterr::kConnectionRefused},
      {"server that never answers", silent.port(), NetError::Timeout, neterr::kTimedOut},
      {"server that hangs up", closing.port(), NetError::ConnectionLost, neterr::kCommunication},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = c.port;
    settings.user = QStringLiteral("seller");
    settings.password = QStringLiteral("secret");
    settings.idleTimeoutSecs = 1;
    FtpClient ftp;
    QElapsedTimer timer;
    timer.start();
    const NetResult result = ftp.logon(settings);
    EXPECT_EQ(result.error, c.error) << result.errorText.toStdString();
    EXPECT_EQ(result.number, c.number);
    EXPECT_FALSE(result.errorText.isEmpty());
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_FALSE(ftp.connected());
  }
  EXPECT_FALSE(silent.received().contains("USER"));
}

// An empty user ID is refused before anything is sent, and so is an empty password, but
// for an anonymous logon, which the server may take without one.
TEST_F(FtpTest, AnEmptyUserIdNeverGoesAndAnEmptyPasswordOnlyWithAnAnonymousLogon) {
  const struct {
    const char* user;
    const char* password;
    const char* missing;   // nullptr: the logon goes
  } cases[] = {{"seller", "", "password"}, {"", "", "user ID"}, {"", "s3cret", "user ID"},
               {"anonymous", "", nullptr},  {"FTP", "", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password);
    ScriptedServer server([](ScriptedServer::Peer& peer) {
      if (!peer.send("220 Scripted FTP server\r\n")) return;
      for (const char* reply : {"502 Not implemented.\r\n", "331 Any password will do.\r\n", "230 Logged on.\r\n",
                                "200 Binary.\r\n"})
        if (!peer.readLine() || !peer.send(reply)) return;
    });
    FtpSettings settings = scriptedSettings(server);
    settings.user = QString::fromLatin1(c.user);
    settings.password = QString::fromLatin1(c.password);
    FtpClient ftp;
    const NetResult result = ftp.logon(settings);
    if (!c.missing) {
      EXPECT_TRUE(succeeded(result));
      EXPECT_EQ(server.lines(), (QList<QByteArray>{"AUTH TLS", "USER " + QByteArray(c.user), "PASS ", "TYPE I"}));
    } else {
      EXPECT_EQ(result.error, NetError::NoCredential);
      EXPECT_EQ(result.number, neterr::kNoCredential);
      EXPECT_EQ(result.errorText, QStringLiteral("The FTP %1 is not set: nothing was sent to 127.0.0.1.").arg(c.missing));
      EXPECT_FALSE(ftp.connected());
      EXPECT_TRUE(server.lines().isEmpty());
    }
  }
}

// CR, LF or NUL in anything bound for a command is refused before connecting, or before
// the command when the session is open.
TEST_F(FtpTest, UnsafeInputIsRefused) {
  RawTcpServer listener(RawTcpServer::Behaviour::NeverAnswer);
  struct Case {
    const char* name;
    std::function<void(FtpSettings&)> change;
    int number;
  };
  const Case cases[] = {
      {"host with LF", [](FtpSettings& s) { s.host = QStringLiteral("127.0.0.1\nevil"); }, neterr::kBadHost},
      {"empty host", [](FtpSettings& s) { s.host = QStringLiteral("  "); }, neterr::kNoHost},
      {"port 0", [](FtpSettings& s) { s.port = 0; }, neterr::kBadInput},
      {"port too big", [](FtpSettings& s) { s.port = 65536; }, neterr::kBadInput},
      {"user with CR LF", [](FtpSettings& s) { s.user = QStringLiteral("seller\r\nDELE x"); }, neterr::kBadInput},
      {"password with NUL", [](FtpSettings& s) { s.password = QStringLiteral("pa") + QChar(0) + "ss"; }, neterr::kBadInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = listener.port();
    c.change(settings);
    FtpClient ftp;
    const NetResult result = ftp.logon(settings);
    EXPECT_EQ(result.error, NetError::BadInput);
    EXPECT_EQ(result.number, c.number);
    if (!settings.password.isEmpty()) {
      EXPECT_FALSE(result.errorText.contains(settings.password));
    }
  }
  EXPECT_EQ(listener.connections(), 0);

  TestFtpServer server;
  FtpClient ftp;
  ASSERT_TRUE(succeeded(ftp.logon(settingsFor(server))));
  const QString local = localFile(QStringLiteral("a.jpg"), 10);
  const QString bad = QStringLiteral("pics\r\nDELE a.jpg");
  const int before = server.commands().size();
  qint64 bytes = 0;
  const NetResult results[] = {ftp.changeDirectory(bad), ftp.makeDirectory(bad), ftp.remove(bad),
                               ftp.upload(local, bad), ftp.list(nullptr, bad), ftp.size(bad, &bytes),
                               ftp.changeDirectory(QString()),
                               ftp.upload(homePath() + QStringLiteral("/missing.jpg"), QStringLiteral("m.jpg"))};
  for (const NetResult& result : results) EXPECT_NE(result.error, NetError::None);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(results[i].error, NetError::BadInput) << i;
  EXPECT_EQ(results[7].error, NetError::LocalFile);
  EXPECT_EQ(results[7].number, neterr::kLocalFile);
  EXPECT_EQ(server.commands().size(), before);
  EXPECT_TRUE(ftp.connected());
}

// The waits keep the event loop running: a timer can start a second step, which is
// refused, and abort the step under way.
TEST_F(FtpTest, OneStepAtATimeAndAbort) {
  RawTcpServer silent(RawTcpServer::Behaviour::NeverAnswer);
  FtpSettings settings;
  settings.host = QStringLiteral("127.0.0.1");
  settings.port = silent.port();
  settings.user = QStringLiteral("seller");
  settings.password = QStringLiteral("secret");
  settings.idleTimeoutSecs = 30;
  FtpClient ftp;
  NetResult nested;
  QTimer::singleShot(50, [&] {
    EXPECT_TRUE(ftp.busy());
    nested = ftp.logon(settings);
    ftp.abort();
  });
  QElapsedTimer timer;
  timer.start();
  const NetResult result = ftp.logon(settings);
  EXPECT_EQ(nested.error, NetError::Busy);
  EXPECT_EQ(nested.number, neterr::kBusy);
  EXPECT_EQ(result.error, NetError::Aborted);
  EXPECT_EQ(result.number, neterr::kAborted);
  EXPECT_LT(timer.elapsed(), 10000);
  EXPECT_FALSE(ftp.busy());
  EXPECT_FALSE(ftp.connected());

  // An upload aborted from its progress report ends at once; logging on again works.
  TestFtpServer server;
  ASSERT_TRUE(succeeded(ftp.logon(settingsFor(server))));
  const QString local = localFile(QStringLiteral("big.bin"), 16 * 1024 * 1024);
  QObject::connect(&ftp, &FtpClient::progress, &ftp, [&](qint64 sent) {
    if (sent > 0) ftp.abort();
  });
  const NetResult aborted = ftp.upload(local, QStringLiteral("big.bin"));
  EXPECT_EQ(aborted.error, NetError::Aborted);
  EXPECT_FALSE(ftp.connected());
  EXPECT_LT(QFileInfo(server.home() + QStringLiteral("/big.bin")).size(), QFileInfo(local).size());
  EXPECT_TRUE(succeeded(ftp.logon(settingsFor(server))));
}

// A server that sends without end (a listing, a reply) or trickles a reply in byte by
// byte ends the step within seconds with its message, whatever the server still sends.
TEST_F(FtpTest, EndlessOrTricklingServerEndsTheStepWithinSeconds) {
  // What the hostile servers send at most, so that a client without limits still ends.
  constexpr qsizetype kFlood = 64 * 1024 * 1024;
  const auto flood = [](ScriptedServer::Peer& peer, const QByteArray& line) {
    QByteArray chunk;
    while (chunk.size() < 64 * 1024) chunk += line;
    for (qsizetype sent = 0; sent < kFlood && peer.send(chunk); sent += chunk.size()) {
    }
  };
  struct Case {
    const char* name;
    ScriptedServer::Script script;
    bool logonFails;
    NetError error;
    QString text;   // in the failure's text
  };
  const Case cases[] = {
      {"a listing without end",
       [&](ScriptedServer::Peer& peer) {
         if (!plainLogon(peer) || !peer.readLine()) return;
         const int port = peer.listen();
         peer.send(QStringLiteral("227 Entering Passive Mode (127,0,0,1,%1,%2).\r\n").arg(port >> 8).arg(port & 255).toLatin1());
         if (!peer.readLine() || !peer.send("150 Here comes the listing.\r\n")) return;
         if (std::unique_ptr<ScriptedServer::Peer> data = peer.acceptData()) flood(*data, "photo-0001.jpg\r\n");
         peer.send("226 Done.\r\n");
         peer.readLine();
       },
       false, NetError::ConnectionLost, QStringLiteral("longer than 8 MB")},
      {"a greeting without end",
       [&](ScriptedServer::Peer& peer) {
         peer.send("220-Welcome\r\n");
         flood(peer, "220-" + QByteArray(1000, 'x') + "\r\n");
         plainLogon(peer);
       },
       true, NetError::ConnectionLost, QStringLiteral("longer than 256 KB")},
      {"a greeting that trickles in",
       [](ScriptedServer::Peer& peer) {
         peer.send("220-Welcome\r\n");
         for (char c : QByteArray("220 Ready, slowly, one byte at a time"))
           if (!peer.pause(300) || !peer.send(QByteArray(1, c))) return;
         plainLogon(peer, "\r\n");
       },
       true, NetError::Timeout, QStringLiteral("did not finish its reply within 1 seconds")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    FtpClient ftp;
    QElapsedTimer timer;
    timer.start();
    NetResult result = ftp.logon(scriptedSettings(server));
    QStringList names{QStringLiteral("stale")};
    if (!c.logonFails) {
      ASSERT_TRUE(succeeded(result));
      result = ftp.list(&names);
      EXPECT_TRUE(names.isEmpty());
    }
    EXPECT_EQ(result.error, c.error) << result.errorText.toStdString();
    EXPECT_TRUE(result.errorText.contains(c.text)) << result.errorText.toStdString();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(ftp.connected());
  }
}

// A command's result is the reply to that command: a line that no command asked for
// ends the session before the next command goes out.
TEST_F(FtpTest, ALineNoCommandAskedForEndsTheSession) {
  ScriptedServer server([](ScriptedServer::Peer& peer) {
    if (!plainLogon(peer) || !peer.readLine()) return;
    peer.send("250 Folder changed.\r\n250 Folder changed.\r\n");
    if (peer.readLine()) peer.send("553 Not allowed.\r\n");
  });
  FtpClient ftp;
  ASSERT_TRUE(succeeded(ftp.logon(scriptedSettings(server))));
  EXPECT_EQ(ftp.changeDirectory(QStringLiteral("pics")).replyCode, 250);
  const NetResult result = ftp.makeDirectory(QStringLiteral("new"));
  EXPECT_EQ(result.error, NetError::ConnectionLost);
  EXPECT_EQ(result.number, neterr::kCommunication);
  EXPECT_TRUE(result.errorText.contains(QStringLiteral("\"250 Folder changed.\""))) << result.errorText.toStdString();
  EXPECT_FALSE(ftp.connected());
  EXPECT_FALSE(server.lines().contains("MKD new"));
}

// Bytes held here arrive whole, and a file read back (RETR) comes whole, in either mode
// and over TLS; a longer one than asked for is broken off after one byte more, which ends
// the session; a file the host does not have is its refusal, and the session goes on.
TEST_F(FtpTest, BytesSentAndFilesReadBack) {
  const QString local = localFile(QStringLiteral("photo.jpg"), 300 * 1024 + 17);
  const QByteArray bytes = lwbtest::fileBytes(local);
  for (ServerTls tls : {ServerTls::None, ServerTls::Trusted}) {
    TestFtpServer server({.tls = tls});
    QFile::copy(local, server.home() + QStringLiteral("/photo.jpg"));
    for (bool passive : {true, false}) {
      SCOPED_TRACE(testing::Message() << "tls " << int(tls) << " passive " << passive);
      FtpClient ftp;
      ASSERT_TRUE(succeeded(ftp.logon(settingsFor(server, passive))));
      EXPECT_TRUE(succeeded(ftp.uploadBytes(bytes, QStringLiteral("held.jpg"))));
      EXPECT_EQ(lwbtest::fileBytes(server.home() + QStringLiteral("/held.jpg")), bytes);
      QByteArray read = "stale";
      NetResult result = ftp.download(QStringLiteral("photo.jpg"), &read, bytes.size());
      EXPECT_TRUE(succeeded(result));
      EXPECT_EQ(result.replyCode, 226);
      EXPECT_EQ(read, bytes);

      result = ftp.download(QStringLiteral("gone.jpg"), &read, bytes.size());
      EXPECT_EQ(result.error, NetError::Refused);
      EXPECT_EQ(result.replyCode, 550);
      EXPECT_TRUE(read.isEmpty());
      EXPECT_TRUE(ftp.connected());

      result = ftp.download(QStringLiteral("photo.jpg"), &read, 1000);
      EXPECT_EQ(result.error, NetError::ConnectionLost) << result.errorText.toStdString();
      EXPECT_TRUE(result.errorText.contains(QStringLiteral("holds more than 1000 bytes")))
          << result.errorText.toStdString();
      EXPECT_EQ(read, bytes.left(1001));
      EXPECT_FALSE(ftp.connected());
    }
  }
}

// A host whose certificate no authority signs (one its owner made) gets the logon, and
// its protected data connections the files, once the seller trusted that very
// certificate for its host and port, which the program's trust is asked about while the
// handshake waits; until then, and after a No, the logon ends before the user name goes
// out.  A certificate made out to another name is never offered to the seller, however
// it is trusted.
TEST_F(FtpTest, ACertificateNoAuthoritySignsCarriesTheSessionOnlyOnceTrusted) {
  const QString selfSigned =
      QStringLiteral("02:DB:DA:73:EA:2D:47:98:82:CC:A8:41:4F:64:EC:38:60:A2:8E:93:56:05:F1:F8:31:11:53:7B:49:A1:26:4D");
  QMap<QString, QString> kept;   // "host:port" -> fingerprint, as the program keeps them
  QList<lwb::ServerCertificate> asked;
  bool answer = false;
  lwb::SetCertificateTrust({[&](const QString& host, int port) { return kept.value(host + ':' + QString::number(port)); },
                            [&](const lwb::ServerCertificate& certificate) {
                              asked << certificate;
                              if (answer)
                                kept[certificate.host + ':' + QString::number(certificate.port)] = certificate.fingerprint;
                              return answer;
                            }});
  const QString local = localFile(QStringLiteral("photo.jpg"), 200 * 1024 + 3);
  TestFtpServer server({.tls = ServerTls::SelfSigned});
  QFile::copy(local, server.home() + QStringLiteral("/photo.jpg"));

  FtpClient ftp;
  NetResult result = ftp.logon(settingsFor(server));
  EXPECT_EQ(result.error, NetError::TlsFailed);
  EXPECT_EQ(result.errorText, QStringLiteral("No secure connection with localhost, port %1: its certificate (SHA-256 %2) "
                                             "is signed by no authority known to this computer, and it was not trusted.")
                                  .arg(server.port()).arg(selfSigned));
  EXPECT_EQ(server.commands(), QStringList{QStringLiteral("AUTH TLS")});
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0].host, QStringLiteral("localhost"));
  EXPECT_EQ(asked[0].port, server.port());
  EXPECT_EQ(asked[0].subject, QStringLiteral("CN=localhost, O=Example Hosting"));
  EXPECT_EQ(asked[0].issuer, QStringLiteral("CN=localhost, O=Example Hosting"));
  EXPECT_EQ(asked[0].validFrom, QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
  EXPECT_EQ(asked[0].validUntil, QDateTime(QDate(2099, 12, 31), QTime(0, 0), Qt::UTC));
  EXPECT_EQ(asked[0].fingerprint, selfSigned);
  EXPECT_TRUE(asked[0].trustedBefore.isEmpty());

  answer = true;
  for (bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    ASSERT_TRUE(succeeded(ftp.logon(settingsFor(server, passive))));
    EXPECT_TRUE(ftp.secure());
    EXPECT_TRUE(succeeded(ftp.upload(local, QStringLiteral("held.jpg"))));
    EXPECT_EQ(lwbtest::fileBytes(server.home() + QStringLiteral("/held.jpg")), lwbtest::fileBytes(local));
    QByteArray read;
    EXPECT_TRUE(succeeded(ftp.download(QStringLiteral("photo.jpg"), &read, 1 << 20)));
    EXPECT_EQ(read, lwbtest::fileBytes(local));
    QStringList names;
    EXPECT_TRUE(succeeded(ftp.list(&names)));
    names.sort();
    EXPECT_EQ(names, (QStringList{"held.jpg", "photo.jpg"}));
    EXPECT_TRUE(succeeded(ftp.logoff()));
  }
  EXPECT_EQ(asked.size(), 2);   // asked once more, then trusted
  EXPECT_TRUE(server.commands().contains(QStringLiteral("PROT P")));

  TestFtpServer otherName({.tls = ServerTls::SelfSignedOtherName});
  kept[QStringLiteral("localhost:%1").arg(otherName.port())] =
      QStringLiteral("E9:97:F4:DB:3D:25:DE:B9:A4:8A:99:9B:28:F1:E8:35:1C:BD:CE:19:6E:BC:B6:5B:2B:0D:D3:F8:A4:61:B8:DF");
  result = ftp.logon(settingsFor(otherName));
  EXPECT_EQ(result.error, NetError::TlsFailed);
  EXPECT_TRUE(result.errorText.startsWith(QStringLiteral("No secure connection with localhost: ")))
      << result.errorText.toStdString();
  EXPECT_EQ(otherName.commands(), QStringList{QStringLiteral("AUTH TLS")});
  EXPECT_EQ(asked.size(), 2);
}

}  // namespace

// Every step of a session with the FTP servers hosting companies run, plain and with TLS
// required (whose data connections reuse the control connection's TLS session and end
// only once the client closes TLS on them), in both modes: each answers at once, and what
// is read back and listed is what was sent.
TEST_F(FtpTest, EveryStepWithTheServersHostsRun) {
  using lwbtest::HostFtp;
  using lwbtest::HostFtpServer;
  const QString local = localFile(QStringLiteral("photo.jpg"), 300 * 1024 + 17);
  for (const HostFtp kind : {HostFtp::Vsftpd, HostFtp::Proftpd, HostFtp::Pureftpd}) {
    if (HostFtpServer::missing(kind)) continue;
    for (const bool tls : {false, true}) {
      HostFtpServer server({.kind = kind, .tls = tls});
      for (const bool passive : {true, false}) {
        SCOPED_TRACE(testing::Message() << HostFtpServer::name(kind).toStdString() << " tls " << tls << " passive "
                                        << passive);
        QDir(server.home() + QStringLiteral("/pics")).removeRecursively();
        FtpClient ftp;
        FtpSettings settings;
        settings.host = server.host();
        settings.port = server.port();
        settings.user = server.user();
        settings.password = server.password();
        settings.passive = passive;
        // A step that stalls fails within seconds, by its result.
        settings.connectTimeoutSecs = settings.idleTimeoutSecs = settings.stalledUploadSecs = 5;
        ASSERT_TRUE(succeeded(ftp.logon(settings)));
        EXPECT_EQ(ftp.secure(), tls);
        EXPECT_TRUE(succeeded(ftp.makeDirectory(QStringLiteral("pics"))));
        EXPECT_TRUE(succeeded(ftp.changeDirectory(QStringLiteral("pics"))));
        QStringList names{QStringLiteral("stale")};
        const NetResult emptyListing = ftp.list(&names);
        EXPECT_TRUE(succeeded(emptyListing) || emptyListing.replyCode == 450 || emptyListing.replyCode == 550);
        EXPECT_TRUE(names.isEmpty());
        EXPECT_TRUE(succeeded(ftp.upload(local, QStringLiteral("photo.jpg"))));
        EXPECT_EQ(lwbtest::fileBytes(server.home() + QStringLiteral("/pics/photo.jpg")), lwbtest::fileBytes(local));
        QByteArray back;
        EXPECT_TRUE(succeeded(ftp.download(QStringLiteral("photo.jpg"), &back, 1024 * 1024)));
        EXPECT_TRUE(back == lwbtest::fileBytes(local)) << "read back: " << back.size() << " bytes";
        EXPECT_TRUE(succeeded(ftp.list(&names)));
        EXPECT_EQ(names, QStringList{QStringLiteral("photo.jpg")});
        EXPECT_TRUE(succeeded(ftp.rename(QStringLiteral("photo.jpg"), QStringLiteral("photo.jpg.old"))));
        EXPECT_TRUE(succeeded(ftp.remove(QStringLiteral("photo.jpg.old"))));
        EXPECT_EQ(QDir(server.home() + QStringLiteral("/pics")).entryList(QDir::Files), QStringList());
        EXPECT_TRUE(succeeded(ftp.logoff()));
      }
    }
  }
}
