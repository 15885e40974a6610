/*
 * Drives an SMTP client through whole sessions against in-process servers and compares what the
 * client returns with what the server recorded. A test starts a server, takes host and port from
 * it, calls open(), then steps such as authenticate(), mailFrom(), rcptTo() and data(), and reads
 * the NetResult of each. Checking both sides matters: a refusal counts as made by the client when
 * the server's command list shows that nothing arrived. One server kind understands SMTP, one
 * plays a script of raw lines, and one just stays silent or hangs up. The client's calls block but
 * keep the event loop turning, which the last test relies on.
 */
#include "platform/smtp.h"

#include <QElapsedTimer>
#include <QTimer>

#include "support/fixture.h"
#include "support/ftp_smtp_servers.h"
#include "support/scripted_server.h"
#include "support/test_server.h"

namespace {

using lwb::NetError;
using lwb::NetResult;
using lwb::SmtpAuth;
using lwb::SmtpClient;
using lwb::SmtpSettings;
using lwbtest::RawTcpServer;
using lwbtest::ScriptedServer;
using lwbtest::ServerTls;
using lwbtest::TestSmtpServer;
namespace neterr = lwb::neterr;

class SmtpTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    // The client finds the certificate authority through the environment, so this has to be set
    // before a test opens a session. Without it the handshakes with ServerTls::Trusted servers
    // could not be told apart from those with ServerTls::Untrusted ones.
    qputenv("LWBASIC_CA_FILE", lwbtest::caFile().toLocal8Bit());
  }

  // Copies the credentials from the server's own options, so authentication matches by default and
  // a test that wants a failure changes just one field afterwards. The server must already be
  // running, because its port is read here.
  static SmtpSettings settingsFor(const TestSmtpServer& server) {
    SmtpSettings settings;
    settings.host = server.host();
    settings.port = server.port();
    settings.user = server.options().user;
    settings.password = server.options().password;
    settings.connectTimeoutSecs = 10;
    settings.idleTimeoutSecs = 10;
    return settings;
  }
};

::testing::AssertionResult succeeded(const NetResult& result) {
  if (result.ok()) return ::testing::AssertionSuccess();
  // The text and number go into the failure message, since a bare false would not tell which step
  // of a session went wrong.
  return ::testing::AssertionFailure() << result.errorText.toStdString() << " (" << result.number << ")";
}

// A note to a buyer with a copy, through servers with and without TLS and with each
// authentication; the message arrives as written.
TEST_F(SmtpTest, SendsAMessage) {
  struct Case {
    const char* name;
    lwbtest::SmtpServerOptions server;
    SmtpAuth auth;
    QString mechanism;   // used; empty: no authentication
    QStringList offered;
  };
  const Case cases[] = {
      {"plain, no authentication", {}, SmtpAuth::Auto, {}, {}},
      {"no EHLO", {.replies = {{"EHLO", "502 5.5.1 Not implemented"}}}, SmtpAuth::Auto, {}, {}},
      {"STARTTLS, LOGIN preferred", {.tls = ServerTls::Trusted, .auth = {"PLAIN", "LOGIN"}}, SmtpAuth::Auto,
       "LOGIN", {"LOGIN", "PLAIN"}},
      {"STARTTLS, PLAIN only", {.tls = ServerTls::Trusted, .auth = {"PLAIN"}}, SmtpAuth::Auto, "PLAIN", {"PLAIN"}},
      {"PLAIN asked for", {.tls = ServerTls::Trusted, .auth = {"LOGIN", "PLAIN"}}, SmtpAuth::Plain, "PLAIN",
       {"LOGIN", "PLAIN"}},
  };
  // The line ends are mixed on purpose: LF, CR LF, one lone CR after the single dot, and none
  // after the last line. Three lines start with a dot, and a line holding just a dot would end the
  // DATA phase early if it went out unescaped.
  const QByteArray message =
      "From: seller@example.com\nTo: buyer@example.org\nSubject: Your item\n\n"
      "Thank you.\r\n.hidden line\n..two dots\r.\nlast line";
  // The same text with each line end turned into CR LF and one added after the last line. The dots
  // are as in the input, so what the client doubles for the transfer is undone on arrival.
  const QByteArray received =
      "From: seller@example.com\r\nTo: buyer@example.org\r\nSubject: Your item\r\n\r\n"
      "Thank you.\r\n.hidden line\r\n..two dots\r\n.\r\nlast line\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSmtpServer server(c.server);
    const bool tls = c.server.tls == ServerTls::Trusted;
    SmtpClient smtp;
    QStringList trace;   // "1 ..." from the server, "2 ..." to it
    QObject::connect(&smtp, &SmtpClient::trace, [&trace](int direction, const QString& line) {
      trace.append(QString::number(direction) + QLatin1Char(' ') + line);
    });
    NetResult result = smtp.open(settingsFor(server));
    ASSERT_TRUE(succeeded(result));
    EXPECT_EQ(result.replyCode, 250);
    EXPECT_TRUE(smtp.connected());
    EXPECT_EQ(smtp.secure(), tls);
    // A canned reply is present just in the case that rejects EHLO, so an empty reply list stands
    // for a server that speaks the extended protocol.
    EXPECT_EQ(smtp.extended(), c.server.replies.isEmpty());
    // The order is the client's, not the server's: a server set up with PLAIN, LOGIN is still
    // expected to read back as LOGIN, PLAIN.
    EXPECT_EQ(smtp.authMechanisms(), c.offered);
    // The cases without a mechanism skip authentication altogether, and mail must still go through
    // in them.
    if (!c.mechanism.isEmpty()) {
      result = smtp.authenticate(c.auth);
      ASSERT_TRUE(succeeded(result));
      EXPECT_EQ(result.replyCode, 235);
    }
    EXPECT_EQ(smtp.mailFrom(QStringLiteral("seller@example.com")).replyCode, 250);
    EXPECT_EQ(smtp.rcptTo(QStringLiteral("buyer@example.org")).replyCode, 250);
    EXPECT_EQ(smtp.rcptTo(QStringLiteral("copy@example.com")).replyCode, 250);
    result = smtp.data(message);
    EXPECT_TRUE(succeeded(result));
    EXPECT_EQ(result.replyCode, 250);
    EXPECT_EQ(smtp.quit().replyCode, 221);
    EXPECT_FALSE(smtp.connected());
    // A second quit() on a session that has already ended counts as success, so callers may call
    // it without checking connected() first.
    EXPECT_TRUE(succeeded(smtp.quit()));

    ASSERT_EQ(server.messages().size(), 1);
    const TestSmtpServer::Message sent = server.messages()[0];
    EXPECT_EQ(sent.from, QStringLiteral("seller@example.com"));
    EXPECT_EQ(sent.recipients, (QStringList{"buyer@example.org", "copy@example.com"}));
    EXPECT_EQ(sent.data, received);

    const QStringList commands = server.commands();
    EXPECT_EQ(commands.first(), QStringLiteral("EHLO localhost"));
    // HELO is the fallback after the 502 to EHLO, and it must not appear when EHLO was accepted.
    EXPECT_EQ(commands.contains(QStringLiteral("HELO localhost")), !c.server.replies.isEmpty());
    EXPECT_EQ(commands.contains(QStringLiteral("STARTTLS")), tls);
    if (c.mechanism.isEmpty()) {
      EXPECT_TRUE(server.logins().isEmpty());
    } else {
      ASSERT_EQ(server.logins().size(), 1);
      EXPECT_EQ(server.logins()[0].mechanism, c.mechanism);
      EXPECT_EQ(server.logins()[0].user, server.options().user);
      EXPECT_EQ(server.logins()[0].password, server.options().password);
      // indexOf() gives -1 for a missing entry. An AUTH that was never recorded therefore fails
      // this check too, because STARTTLS was found at 0 or later.
      EXPECT_LT(commands.indexOf(QStringLiteral("STARTTLS")), commands.indexOf(QStringLiteral("AUTH ") + c.mechanism));
    }
    const QString password = server.options().password;
    // AUTH LOGIN sends user name and password as separate base64 lines, so the trace is searched
    // for those encoded forms as well as for the plain password.
    for (const QString& secret : {password, QString::fromLatin1(password.toUtf8().toBase64()),
                                  QString::fromLatin1(server.options().user.toUtf8().toBase64())})
      EXPECT_TRUE(trace.filter(secret).isEmpty()) << secret.toStdString();
    EXPECT_TRUE(trace.contains(QStringLiteral("2 MAIL FROM:<seller@example.com>")));
    EXPECT_TRUE(trace.contains(QStringLiteral("1 221 Bye")));
  }
}

// Replies the step does not want come back with their code and text, number 20162, and
// the session goes on.
TEST_F(SmtpTest, RefusedSteps) {
  TestSmtpServer server({.tls = ServerTls::Trusted,
                         .auth = {"LOGIN"},
                         .refuse = {{"nobody@example.org", "550 5.1.1 No such user here"},
                                    {"typo@example.org", "501 5.1.3 Bad recipient address syntax"}},
                         .replies = {{"MAIL", "251 2.1.0 Sender will be forwarded"}}});
  SmtpClient smtp;
  SmtpSettings settings = settingsFor(server);
  // The server keeps the right password in its options, so this mismatch is what brings the 535.
  settings.password = QStringLiteral("wrong password");
  ASSERT_TRUE(succeeded(smtp.open(settings)));
  NetResult result = smtp.authenticate();
  EXPECT_EQ(result.error, NetError::Refused);
  EXPECT_EQ(result.number, neterr::kSmtpRefused);
  EXPECT_EQ(result.replyCode, 535);
  EXPECT_FALSE(result.errorText.contains(settings.password));

  // The refused login has not closed the session, and this step works without one. The canned 251
  // shows that another positive code than 250 is accepted and passed on unchanged.
  result = smtp.mailFrom(QStringLiteral("seller@example.com"));
  EXPECT_TRUE(succeeded(result));
  EXPECT_EQ(result.replyCode, 251);
  struct Case {
    QString recipient;
    int code;
    QString text;
  };
  const Case cases[] = {
      {"nobody@example.org", 550, "550 5.1.1 No such user here"},
      {"typo@example.org", 501, "501 5.1.3 Bad recipient address syntax"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipient.toStdString());
    result = smtp.rcptTo(c.recipient);
    EXPECT_EQ(result.error, NetError::Refused);
    EXPECT_EQ(result.number, neterr::kSmtpRefused);
    EXPECT_EQ(result.replyCode, c.code);
    EXPECT_EQ(result.replyText(), c.text);
    EXPECT_TRUE(result.errorText.contains(c.text));
    EXPECT_TRUE(smtp.connected());
  }
  // After a 501 the caller greets again and goes on.
  result = smtp.hello(true);
  EXPECT_TRUE(succeeded(result));
  EXPECT_TRUE(smtp.extended());
  // The argument chooses between the extended and the plain greeting. Greeting again replaces what
  // the earlier one established, so extended() goes from true back to false.
  EXPECT_TRUE(succeeded(smtp.hello(false)));
  EXPECT_FALSE(smtp.extended());
  EXPECT_EQ(smtp.reset().replyCode, 250);
  // DATA without a recipient is refused before any text goes out.
  result = smtp.data("Subject: x\n\ntext");
  // Both recipients were refused and the transaction was reset, so there is nobody to deliver to.
  // The 503 is the reply code for commands in the wrong order.
  EXPECT_EQ(result.error, NetError::Refused);
  EXPECT_EQ(result.replyCode, 503);
  EXPECT_TRUE(server.messages().isEmpty());
  EXPECT_TRUE(succeeded(smtp.quit()));
}

// Credentials go over TLS only: a certificate that does not verify ends the session right
// after STARTTLS, and a server without STARTTLS gets no AUTH at all.
TEST_F(SmtpTest, CredentialsOnlyOverVerifiedTls) {
  {
    TestSmtpServer server({.tls = ServerTls::Untrusted, .auth = {"LOGIN", "PLAIN"}});
    SmtpClient smtp;
    const NetResult result = smtp.open(settingsFor(server));
    EXPECT_EQ(result.error, NetError::TlsFailed);
    EXPECT_EQ(result.number, neterr::kTlsFailed);
    EXPECT_FALSE(result.errorText.isEmpty());
    EXPECT_FALSE(smtp.connected());
    // The failed handshake closed the session, so authenticate() reports that instead of trying to
    // send credentials over what is left of it.
    EXPECT_EQ(smtp.authenticate().error, NetError::NotConnected);
    // The list stops at STARTTLS: no second greeting and no AUTH followed the failed handshake.
    EXPECT_EQ(server.commands(), (QStringList{"EHLO localhost", "STARTTLS"}));
  }
  {
    // This server offers AUTH without TLS and would take it, so the refusals below come from the
    // client's own rule and not from the server.
    TestSmtpServer server({.auth = {"LOGIN", "PLAIN"}, .authOverPlain = true});
    SmtpClient smtp;
    ASSERT_TRUE(succeeded(smtp.open(settingsFor(server))));
    EXPECT_FALSE(smtp.secure());
    EXPECT_EQ(smtp.authMechanisms(), (QStringList{"LOGIN", "PLAIN"}));
    for (SmtpAuth mechanism : {SmtpAuth::Auto, SmtpAuth::Login, SmtpAuth::Plain}) {
      const NetResult result = smtp.authenticate(mechanism);
      EXPECT_EQ(result.error, NetError::TlsRequired);
      EXPECT_EQ(result.number, neterr::kTlsRequired);
    }
    EXPECT_TRUE(succeeded(smtp.quit()));
    EXPECT_EQ(server.commands(), (QStringList{"EHLO localhost", "QUIT"}));
    EXPECT_TRUE(server.logins().isEmpty());
  }
  {
    TestSmtpServer server({.tls = ServerTls::Trusted});   // TLS, but no AUTH offered
    SmtpClient smtp;
    ASSERT_TRUE(succeeded(smtp.open(settingsFor(server))));
    const NetResult result = smtp.authenticate();
    EXPECT_EQ(result.error, NetError::NotOffered);
    EXPECT_EQ(result.number, neterr::kNotOffered);
    // The greeting is repeated after the handshake because what a server announced before it no
    // longer counts. With no AUTH in the second answer the result is NotOffered, as opposed to
    // TlsRequired above, where mechanisms were offered on an unencrypted session.
    EXPECT_EQ(server.commands(), (QStringList{"EHLO localhost", "STARTTLS", "EHLO localhost"}));
  }
}

// An empty user name or password is never sent, whichever mechanism is asked for: no AUTH
// reaches the server, the session stays open, and the failure names what is not set.
TEST_F(SmtpTest, AnEmptyUserNameOrPasswordIsNeverSent) {
  for (const char* missing : {"user name", "password"}) {
    SCOPED_TRACE(missing);
    TestSmtpServer server({.tls = ServerTls::Trusted, .auth = {"LOGIN", "PLAIN"}});
    SmtpClient smtp;
    // The conditional below yields a reference to one of the two fields, so clear() empties that
    // field in this copy and leaves the other one filled.
    SmtpSettings settings = settingsFor(server);
    (QLatin1String(missing) == u"password" ? settings.password : settings.user).clear();
    // Opening with an incomplete login succeeds; the gap is reported when authenticate() needs the
    // values.
    ASSERT_TRUE(succeeded(smtp.open(settings)));
    for (SmtpAuth mechanism : {SmtpAuth::Auto, SmtpAuth::Login, SmtpAuth::Plain}) {
      const NetResult result = smtp.authenticate(mechanism);
      EXPECT_EQ(result.error, NetError::NoCredential);
      EXPECT_EQ(result.number, neterr::kNoCredential);
      EXPECT_EQ(result.errorText,
                QStringLiteral("The mail server %1 is not set: the user name and password were not sent to localhost.")
                    .arg(missing));
    }
    EXPECT_TRUE(smtp.connected());
    EXPECT_TRUE(succeeded(smtp.quit()));
    EXPECT_EQ(server.commands(), (QStringList{"EHLO localhost", "STARTTLS", "EHLO localhost", "QUIT"}));
    EXPECT_TRUE(server.logins().isEmpty());
  }
}

// A command's result is the reply to that command: lines that no command asked for end
// the session before the next command goes out, also lines sent between the server's
// yes to STARTTLS and the handshake, which would count as replies of the secured session.
TEST_F(SmtpTest, LinesNoCommandAskedForEndTheSession) {
  struct Case {
    const char* name;
    ScriptedServer::Script script;
    NetError error;      // of open() when it fails, else of mailFrom()
    QList<QByteArray> commands;   // what the server got
  };
  const Case cases[] = {
      {"an extra 250 after the EHLO reply",
       [](ScriptedServer::Peer& peer) {
         if (!peer.send("220 localhost ESMTP\r\n") || !peer.readLine()) return;
         // The reply to EHLO ends at the second line, where a space follows the code instead of a
         // hyphen. The third line is the surplus one: taken as the answer to MAIL, it would turn
         // the 550 below into a success.
         peer.send("250-localhost\r\n250 8BITMIME\r\n250 OK\r\n");
         if (peer.readLine()) peer.send("550 5.7.1 Rejected\r\n");
       },
       NetError::ConnectionLost, {"EHLO localhost"}},
      {"lines before the TLS handshake",
       [](ScriptedServer::Peer& peer) {
         if (!peer.send("220 localhost ESMTP\r\n") || !peer.readLine()) return;
         if (!peer.send("250-localhost\r\n250 STARTTLS\r\n") || !peer.readLine()) return;
         // The three lines go out in one write, ahead of the handshake. The last two look just
         // like an answer to the greeting that follows the handshake, and would offer AUTH on the
         // word of unencrypted text.
         if (!peer.send("220 Go ahead\r\n250-localhost\r\n250 AUTH PLAIN\r\n") || !peer.startTls()) return;
         // After the handshake the script answers normally, so a client that overlooked the early
         // lines would get through open() and mailFrom() and fail the test.
         while (std::optional<QByteArray> line = peer.readLine())
           peer.send(line->startsWith("EHLO") ? "250-localhost\r\n250 AUTH PLAIN\r\n" : "250 OK\r\n");
       },
       NetError::TlsFailed, {"EHLO localhost", "STARTTLS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    SmtpSettings settings;
    settings.host = QStringLiteral("localhost");
    settings.port = server.port();
    settings.idleTimeoutSecs = 5;
    SmtpClient smtp;
    NetResult result = smtp.open(settings);
    // The surplus line may be noticed in either call, depending on when it arrives, and both must
    // fail with the same error.
    if (result.ok()) result = smtp.mailFrom(QStringLiteral("seller@example.com"));
    EXPECT_EQ(result.error, c.error) << result.errorText.toStdString();
    EXPECT_TRUE(result.errorText.contains(QStringLiteral("no command asked for"))) << result.errorText.toStdString();
    EXPECT_FALSE(smtp.connected());
    EXPECT_EQ(server.lines(), c.commands);
  }
}

// Three ways for open() to fail before a session exists, each with its own error and number so
// that callers can tell them apart: nobody listening, no greeting in time, and a connection closed
// without a greeting.
TEST_F(SmtpTest, ConnectionFailures) {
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
    SmtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = c.port;
    // One second lets the silent server run into the timeout well inside the 8000 ms limit checked
    // below.
    settings.idleTimeoutSecs = 1;
    SmtpClient smtp;
    QElapsedTimer timer;
    timer.start();
    const NetResult result = smtp.open(settings);
    EXPECT_EQ(result.error, c.error) << result.errorText.toStdString();
    EXPECT_EQ(result.number, c.number);
    EXPECT_FALSE(result.errorText.isEmpty());
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_FALSE(smtp.connected());
    EXPECT_EQ(smtp.mailFrom(QStringLiteral("a@b.c")).error, NetError::NotConnected);
  }
}

// CR, LF or NUL in anything bound for a command (and blanks or angle brackets in an
// address) is refused before connecting, or before the command when the session is open.
TEST_F(SmtpTest, UnsafeInputIsRefused) {
  RawTcpServer listener(RawTcpServer::Behaviour::NeverAnswer);
  struct Case {
    const char* name;
    // Spoils one field of settings that are otherwise usable, so the number that comes back
    // belongs to that field.
    std::function<void(SmtpSettings&)> change;
    int number;
  };
  const Case cases[] = {
      {"host with CR LF", [](SmtpSettings& s) { s.host = QStringLiteral("127.0.0.1\r\n"); }, neterr::kBadHost},
      {"empty host", [](SmtpSettings& s) { s.host.clear(); }, neterr::kNoHost},
      {"port too big", [](SmtpSettings& s) { s.port = 70000; }, neterr::kBadInput},
      {"user with LF", [](SmtpSettings& s) { s.user = QStringLiteral("me\nRSET"); }, neterr::kBadInput},
      {"password with CR", [](SmtpSettings& s) { s.password = QStringLiteral("secret\rx"); }, neterr::kBadInput},
      {"greeting name with NUL", [](SmtpSettings& s) { s.heloName = QStringLiteral("pc") + QChar(0); }, neterr::kBadInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = listener.port();
    c.change(settings);
    SmtpClient smtp;
    const NetResult result = smtp.open(settings);
    EXPECT_EQ(result.error, NetError::BadInput);
    EXPECT_EQ(result.number, c.number);
    // Any string contains the empty string, so the check would fail in the cases that set no
    // password.
    if (!settings.password.isEmpty()) {
      EXPECT_FALSE(result.errorText.contains(settings.password));
    }
  }
  // The count shows that the input was rejected before a connection was made, not after one that
  // then failed.
  EXPECT_EQ(listener.connections(), 0);

  TestSmtpServer server;
  SmtpClient smtp;
  ASSERT_TRUE(succeeded(smtp.open(settingsFor(server))));
  // Placed between the angle brackets of a command, this would close the address, end the line and
  // start a second command that adds a recipient.
  const QString bad = QStringLiteral("a@b.c>\r\nRCPT TO:<victim@example.org");
  struct Step {
    NetResult result;
    int number;
  };
  // The calls run here, in the order written, while the array is being filled; the loop afterwards
  // just looks at the stored results. An empty address gets a number of its own, different from
  // that of a malformed one.
  const Step steps[] = {{smtp.mailFrom(bad), neterr::kBadInput},
                        {smtp.rcptTo(bad), neterr::kBadInput},
                        {smtp.rcptTo(QStringLiteral("buyer@example.com> NOTIFY=NEVER")), neterr::kBadInput},
                        {smtp.mailFrom(QStringLiteral("Sam <sam@example.com>")), neterr::kBadInput},
                        {smtp.mailFrom(QString()), neterr::kNoSender},
                        {smtp.rcptTo(QString()), neterr::kNoRecipient}};
  for (const Step& step : steps) {
    EXPECT_EQ(step.result.error, NetError::BadInput);
    EXPECT_EQ(step.result.number, step.number);
  }
  EXPECT_EQ(server.commands(), QStringList{QStringLiteral("EHLO localhost")});
  EXPECT_TRUE(smtp.connected());
}

// The waits keep the event loop running: a timer can start a second step, which is
// refused, and abort the step under way.
TEST_F(SmtpTest, OneStepAtATimeAndAbort) {
  RawTcpServer silent(RawTcpServer::Behaviour::NeverAnswer);
  SmtpSettings settings;
  settings.host = QStringLiteral("127.0.0.1");
  settings.port = silent.port();
  SmtpClient smtp;
  NetResult nested;
  // The timer fires while open() is still waiting for a greeting that never comes. Capturing by
  // reference works because the locals outlive that wait.
  QTimer::singleShot(50, [&] {
    EXPECT_TRUE(smtp.busy());
    // The second step has to come back at once with Busy, without queueing and without disturbing
    // the first; abort() is then what ends open().
    nested = smtp.quit();
    smtp.abort();
  });
  QElapsedTimer timer;
  timer.start();
  const NetResult result = smtp.open(settings);
  EXPECT_EQ(nested.error, NetError::Busy);
  EXPECT_EQ(nested.number, neterr::kBusy);
  EXPECT_EQ(result.error, NetError::Aborted);
  EXPECT_EQ(result.number, neterr::kAborted);
  EXPECT_LT(timer.elapsed(), 10000);
  // An aborted step must also release the busy state, or later calls on this client would be
  // refused.
  EXPECT_FALSE(smtp.busy());
  EXPECT_FALSE(smtp.connected());
}

}  // namespace
