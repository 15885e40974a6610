// The mail-server test against an SMTP server (aiosmtpd) and the FTP test against an
// FTP server (pyftpdlib), both on loopback: what the servers receive and what the seller
// is told.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <functional>

#include "core/state.h"
#include "options/options_fixture.h"
#include "support/ftp_smtp_servers.h"
#include "support/test_server.h"

namespace {

using lwb::frmOptions;
using lwbtest::ServerTls;
using lwbtest::TestFtpServer;
using lwbtest::TestSmtpServer;

// Drives the mail and FTP connection tests of the options dialog against loopback servers and
// checks both ends of the conversation. A test typically starts a server with chosen options,
// fills the matching page, clicks the test button, then compares the message boxes and the
// commands the server recorded with what is expected. The case tables run in loops that clear the
// boxes and unload the dialog for each case, so one case does not colour the next. Where it
// matters that the session is over before the seller is told, commandsAsBoxesShow records what the
// server had received while the box was up.
const QString kFrom = QStringLiteral("seller@shop.example.com");
// No dialog field carries this address. The tests expect it in RCPT TO, so it has to match the
// recipient the mail test uses by itself.
const QString kRecipient = QStringLiteral("mailtest@lotwise.example");

class ConnectionsTest : public lwbtest::OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    // Names the test CA for the program under test, so that a Trusted server's certificate
    // verifies while an Untrusted one still fails. It is set before any dialog is opened.
    qputenv("LWBASIC_CA_FILE", lwbtest::caFile().toLocal8Bit());
  }

  // The mail page filled for the server; authentication when asked for.
  frmOptions& mailDialog(int port, bool authentication, const QString& host = QStringLiteral("localhost")) {
    frmOptions& w = open();
    w.optSMTP->setChecked(true);
    w.txtRemoteSMTPHost->setText(host);
    w.txtRemoteSMTPPort->setText(QString::number(port));
    w.txtFromAddress->setText(kFrom);
    w.chkAuthentication->setChecked(authentication);
    // User name and password are filled in even when authentication is off, so a test without a
    // login shows that the check box decides, not empty fields.
    w.txtAuthUserName->setText(QStringLiteral("mailer"));
    w.txtAuthPassword->setText(QStringLiteral("m4il pass"));
    return w;
  }
  // The FTP page filled for the server.
  frmOptions& ftpDialog(const TestFtpServer& server, const QString& folder = QString(), bool passive = true) {
    frmOptions& w = open();
    w.optUseOwnFTP->setChecked(true);
    w.txtRemoteHost->setText(server.host());
    w.txtRemotePort->setText(QString::number(server.port()));
    // The logon data come from the server's own options, so they are right unless a test
    // overwrites a field afterwards.
    w.txtFTPUserid->setText(server.options().user);
    w.txtFTPPassword->setText(server.options().password);
    // An empty folder, the default, means the FTP test has no directory to change to.
    w.txtAuctionDir->setText(folder);
    w.chkPassive->setChecked(passive);
    return w;
  }

  static QString mailSuccess() {
    // The host is fixed in the text, so this fits only a dialog whose mail host is localhost.
    return QStringLiteral("Mail Test Success: The attempt to connect to localhost was successful.\n\n");
  }
  static QString connectionFailed(const QString& text) {
    // Callers may pass just the beginning of the message and compare with startsWith.
    return QStringLiteral("Connection failed: The attempt to connect failed with the following message:\n\n") + text;
  }
  static QString ftpSuccess() {
    return QCoreApplication::applicationName() + QStringLiteral(": The attempt to connect to localhost was successful.");
  }
  // Runs a connection test with real message boxes, each answered as it shows: what the
  // server had received by then, box by box.
  template <class Server>
  static QList<QStringList> commandsAsBoxesShow(const Server& server, const std::function<void()>& test) {
    QList<QStringList> seen;
    // Scripted dialogs are switched off because the timer below looks for a real modal QMessageBox
    // to read and close.
    lwb::DialogService::instance().setScripted(false);
    // The dialog service is shared with the other tests, so scripted mode comes back however this
    // function is left, also when test() throws.
    const auto scripted = qScopeGuard([] { lwb::DialogService::instance().setScripted(true); });
    QTimer answer;
    // A modal box blocks test() but runs its own event loop, and the timer fires inside that loop.
    // Without it the box would wait for a click for ever.
    answer.callOnTimeout([&] {
      // No modal widget, or one that is not a message box, gives null here, and the tick does
      // nothing.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        // The snapshot is taken before the box closes. Commands sent after the box is answered are
        // therefore missing from it, which lets callers detect them by comparing with
        // server.commands() later.
        seen << server.commands();
        box->close();
      }
    });
    answer.start(10);
    test();
    return seen;
  }
  // The commands of a server without their arguments.
  static QStringList verbs(const QStringList& commands) {
    QStringList out;
    for (const QString& command : commands) out << command.section(u' ', 0, 0).toUpper();
    return out;
  }
};

TEST_F(ConnectionsTest, MailTestAuthenticatesWithWhatTheServerOffersAndSendsNothing) {
  struct Case {
    const char* name;
    lwbtest::SmtpServerOptions server;
    bool authentication;
    QString mechanism;   // the one used; empty: none
  };
  // Asking for authentication is not enough to get it: where the server offers no AUTH, the test
  // still succeeds, without a login. Where both mechanisms are offered LOGIN wins, although PLAIN
  // stands first in the server's list.
  const Case cases[] = {
      {"no authentication, no TLS", {}, false, {}},
      {"no authentication, STARTTLS", {.tls = ServerTls::Trusted}, false, {}},
      {"LOGIN and PLAIN: LOGIN", {.tls = ServerTls::Trusted, .auth = {"PLAIN", "LOGIN"}}, true, "LOGIN"},
      {"PLAIN only", {.tls = ServerTls::Trusted, .auth = {"PLAIN"}}, true, "PLAIN"},
      {"neither offered: no authentication", {.tls = ServerTls::Trusted}, true, {}},
      {"neither TLS nor AUTH: no authentication", {}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    TestSmtpServer server(c.server);
    frmOptions& w = mailDialog(server.port(), c.authentication);
    w.cmdTestMail_Click();
    EXPECT_EQ(boxes(), QStringList{mailSuccess()});
    const QStringList commands = server.commands();
    EXPECT_TRUE(commands.contains(QStringLiteral("MAIL FROM:<") + kFrom + u'>')) << commands.join(u'|').toStdString();
    EXPECT_TRUE(commands.contains(QStringLiteral("RCPT TO:<") + kRecipient + u'>'));
    // Only the part from MAIL on is compared, because the commands before it differ with TLS and
    // authentication. RSET drops the transaction where DATA would otherwise follow, so no message
    // is delivered.
    EXPECT_EQ(verbs(commands).mid(verbs(commands).indexOf(QStringLiteral("MAIL"))),
              (QStringList{"MAIL", "RCPT", "RSET", "QUIT"}));
    // STARTTLS is used whenever the server offers it, also in the case without authentication.
    EXPECT_EQ(verbs(commands).contains(QStringLiteral("STARTTLS")), c.server.tls == ServerTls::Trusted);
    EXPECT_TRUE(server.messages().isEmpty());
    const QList<TestSmtpServer::Login> logins = server.logins();
    if (c.mechanism.isEmpty()) {
      EXPECT_TRUE(logins.isEmpty());
    } else {
      // Stops here if there is no login, since logins[0] below needs one.
      ASSERT_EQ(logins.size(), 1);
      EXPECT_EQ(logins[0].mechanism, c.mechanism);
      EXPECT_EQ(logins[0].user, QStringLiteral("mailer"));
      EXPECT_EQ(logins[0].password, QStringLiteral("m4il pass"));
    }
    // The settings were applied before the test.
    EXPECT_EQ(opt(QStringLiteral("RemoteSMTPPort")), QString::number(server.port()));
    unload();
  }
}

// The dialog stays open and only the port changes between the two clicks. A mechanism remembered
// from the first server would make the second try LOGIN, which that server does not offer.
TEST_F(ConnectionsTest, AServerOfferingOnlyPlainAfterOneOfferingLoginGetsPlain) {
  TestSmtpServer loginServer({.tls = ServerTls::Trusted, .auth = {"LOGIN"}});
  TestSmtpServer plainServer({.tls = ServerTls::Trusted, .auth = {"PLAIN"}});
  frmOptions& w = mailDialog(loginServer.port(), true);
  w.cmdTestMail_Click();
  w.txtRemoteSMTPPort->setText(QString::number(plainServer.port()));
  w.cmdTestMail_Click();
  EXPECT_EQ(boxes(), (QStringList{mailSuccess(), mailSuccess()}));
  ASSERT_EQ(plainServer.logins().size(), 1);
  EXPECT_EQ(plainServer.logins()[0].mechanism, QStringLiteral("PLAIN"));
}

TEST_F(ConnectionsTest, MailTestFailuresAreReportedAndNoCredentialsLeaveWithoutTls) {
  struct Case {
    const char* name;
    lwbtest::SmtpServerOptions server;
    bool authentication;
    QString message;   // the message after "...with the following message:" and two line breaks
    QStringList verbsAfterGreeting;
  };
  // The server's reply stands in the text where its "#" is.
  const auto refused = [](const QString& reply) {
    return QStringLiteral("SMTP Protocol Error.  Server's reply is: %1. Please make sure the Reply to address is valid "
                          "for the server you are emailing through.")
        .arg(reply);
  };
  // The expected verbs show how far each session got. After a failed certificate check there is no
  // usable connection left, so the list ends at STARTTLS without QUIT. In the second case the
  // server does offer AUTH without TLS, so it is the client that must hold the login back and
  // leave with QUIT. A refused recipient also ends in QUIT, without RSET.
  const Case cases[] = {
      {"a certificate that does not verify",
       {.tls = ServerTls::Untrusted, .auth = {"LOGIN"}},
       true,
       QStringLiteral("Error: 20310\n"),
       {"EHLO", "STARTTLS"}},
      {"authentication without TLS",
       {.auth = {"LOGIN"}, .authOverPlain = true},
       true,
       QStringLiteral("Error: 20311\nThe mail server localhost offers no TLS: the user name and password are not sent "
                      "over a connection without it."),
       {"EHLO", "QUIT"}},
      {"a refused recipient",
       {.refuse = {{kRecipient, QStringLiteral("550 5.1.1 No such user here")}}},
       false,
       refused(QStringLiteral("550 5.1.1 No such user here")),
       {"EHLO", "MAIL", "RCPT", "QUIT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    TestSmtpServer server(c.server);
    frmOptions& w = mailDialog(server.port(), c.authentication);
    const QList<QStringList> seen = commandsAsBoxesShow(server, [&w] { w.cmdTestMail_Click(); });
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 1);
    // Compared by its start because the first case gives only the error number and line break; the
    // wording after it is left open.
    EXPECT_TRUE(shown[0].startsWith(connectionFailed(c.message))) << shown[0].toStdString();
    // The session has ended (with QUIT where it still could) by the time the box shows.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(verbs(seen[0]), c.verbsAfterGreeting);
    // Equal to the snapshot taken while the box was up, so nothing was sent once the box had
    // closed.
    EXPECT_EQ(server.commands(), seen[0]);
    // Holds for the two cases that ask for authentication as well: no user name or password
    // arrived.
    EXPECT_TRUE(server.logins().isEmpty());
    unload();
  }
}

// A refused login: the server's own reply (aiosmtpd's words) stands where the text has its "#".
TEST_F(ConnectionsTest, TheServersRefusalStandsInTheText) {
  // The server expects another password than the "m4il pass" that mailDialog fills in, so the
  // login is refused with 535.
  TestSmtpServer server({.tls = ServerTls::Trusted, .auth = {"LOGIN"}, .password = QStringLiteral("another pass")});
  mailDialog(server.port(), true).cmdTestMail_Click();
  EXPECT_EQ(boxes(), QStringList{connectionFailed(QStringLiteral(
                         "SMTP Protocol Error.  Server's reply is: 535 5.7.8 Authentication credentials invalid. Please "
                         "make sure the Reply to address is valid for the server you are emailing through."))});
}

TEST_F(ConnectionsTest, MailTestJudgesRepliesByTheirCode) {
  // A sender accepted with 251 is a success.
  {
    // The server answers MAIL with 251 instead of the usual 250, so a check for exactly 250 would
    // fail here.
    TestSmtpServer server({.replies = {{"MAIL", "251 2.1.0 Sender OK, will forward"}}});
    mailDialog(server.port(), false).cmdTestMail_Click();
    EXPECT_EQ(boxes(), QStringList{mailSuccess()});
    unload();
  }
  // A "501" is followed by a new greeting, in the server's own kind, and the test goes on
  // to its end; the refusal is then reported.
  for (const auto& [ident, greeting] : {std::pair{"ESMTP test server", "EHLO Localhost"}, {"plain test server", "HELO Localhost"}}) {
    SCOPED_TRACE(greeting);
    clearBoxes();
    TestSmtpServer server({.ident = QString::fromLatin1(ident), .replies = {{"RCPT", "501 5.1.3 Bad recipient syntax"}}});
    mailDialog(server.port(), false).cmdTestMail_Click();
    const QStringList commands = server.commands();
    const qsizetype rcpt = verbs(commands).indexOf(QStringLiteral("RCPT"));
    // Without a RCPT the index would be -1, and mid(rcpt + 1) below would compare the whole
    // conversation from its start.
    ASSERT_GE(rcpt, 0);
    // After the 501 come the new greeting, RSET and QUIT. RCPT is not tried a second time.
    EXPECT_EQ(commands.mid(rcpt + 1), (QStringList{QString::fromLatin1(greeting), "RSET", "QUIT"}));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith(connectionFailed(QStringLiteral("SMTP Protocol Error."))));
    // The reply reported is the 501 and not the answer to a later command, although the session
    // went on after it.
    EXPECT_TRUE(boxes()[0].contains(QStringLiteral("Server's reply is: 501 5.1.3 Bad recipient syntax. ")));
    unload();
  }
}

// A sender with letters outside ASCII before the "@" goes only to a server that offers
// SMTPUTF8: the test then asks for it, and with one that does not it says after EHLO what
// sending a note would say, naming the address.
TEST_F(ConnectionsTest, MailTestJudgesAnInternationalSenderAsTheSendDoes) {
  const struct {
    const char* name;
    bool smtpUtf8;
    QStringList shown;
    QStringList commands;
  } cases[] = {
      {"server with SMTPUTF8", true, {mailSuccess()},
       {"EHLO Localhost", "MAIL FROM:<müller@example.org> SMTPUTF8", "RCPT TO:<" + kRecipient + ">", "RSET", "QUIT"}},
      {"server without SMTPUTF8", false,
       {connectionFailed(QStringLiteral("Error: 20314\nNotes would not be sent: the address \"müller@example.org\" in "
                                        "\"From Address\" has letters outside ASCII before the \"@\", and the mail "
                                        "server localhost does not take such addresses (it does not offer SMTPUTF8)."))},
       {"EHLO Localhost", "QUIT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    TestSmtpServer server({.smtpUtf8 = c.smtpUtf8});
    frmOptions& w = mailDialog(server.port(), false);
    // Replaces the plain sender set by mailDialog. Only the address between the angle brackets is
    // expected in MAIL FROM; the display name, which also has letters outside ASCII, is not sent
    // there.
    w.txtFromAddress->setText(QStringLiteral("Zoë Müller <müller@example.org>"));
    // The session has ended by the time the box shows.
    EXPECT_EQ(commandsAsBoxesShow(server, [&w] { w.cmdTestMail_Click(); }), QList<QStringList>{c.commands});
    EXPECT_EQ(boxes(), c.shown);
    // The same list as in the snapshot: closing the box sends nothing more.
    EXPECT_EQ(server.commands(), c.commands);
    unload();
  }
}

TEST_F(ConnectionsTest, MailTestRefusesBadSettingsBeforeItConnects) {
  struct Case {
    const char* name;
    const char* host;
    const char* port;
    QString message;
  };
  // A port on which nothing is expected to listen, so that connecting to it is refused.
  const int closed = lwbtest::freePort();
  // The case table keeps pointers into this string through c_str(), so it must outlive the table
  // and stay unchanged.
  const std::string closedPort = std::to_string(closed);
  // 65536 is the first number above the valid range. The host with a line break carries an SMTP
  // command in its second line. It is paired with the closed port, so an attempt to connect would
  // give the "Connection refused" text instead of the one expected.
  const Case cases[] = {
      {"a refused connection", "localhost", closedPort.c_str(),
       QStringLiteral("Connection refused.  Check to make sure you have the correct mail port specified.")},
      {"a port that is no number", "localhost", "twenty-five", QStringLiteral("The mail port must be a number from 1 to 65535.")},
      {"a port above 65535", "localhost", "65536", QStringLiteral("The mail port must be a number from 1 to 65535.")},
      {"a host with a line break", "localhost\r\nRCPT TO:<x@y.example>", closedPort.c_str(),
       QStringLiteral("The MailServer address is invalid.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    // Port 0 is only a filler: the next line puts in the case's own text, which need not be a
    // number.
    frmOptions& w = mailDialog(0, false, QString::fromLatin1(c.host));
    w.txtRemoteSMTPPort->setText(QString::fromLatin1(c.port));
    w.cmdTestMail_Click();
    EXPECT_EQ(boxes(), QStringList{connectionFailed(c.message)});
    unload();
  }
}

TEST_F(ConnectionsTest, FtpTestLogsOnListsAndTriesTheFolder) {
  struct Case {
    const char* name;
    lwbtest::FtpServerOptions server;
    const char* folder;
    bool passive;
  };
  // The two scripted cases show that a refused listing need not fail the test: 550 is taken as an
  // empty folder, and 530 leads to a second logon, after which the test goes on. The folder is
  // given once with a trailing slash and once empty.
  const Case cases[] = {
      {"passive, picture folder", {}, "pictures", true},
      {"active, picture folder", {}, "pictures/", false},
      {"no folder: logon and listing only", {}, "", true},
      {"TLS with the test CA", {.tls = ServerTls::Trusted}, "pictures", true},
      {"an empty folder answered 550", {.scripted = {{"NLST", "550 No files found.", 1}}}, "pictures", true},
      {"a first listing answered 530: logs on again",
       {.scripted = {{"NLST", "530 Please login with USER and PASS.", 1}}}, "pictures", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    TestFtpServer server(c.server);
    // The folder must exist under the server's home before the click, or changing to it would
    // fail.
    ASSERT_TRUE(QDir(server.home()).mkdir(QStringLiteral("pictures")));
    ftpDialog(server, QString::fromLatin1(c.folder), c.passive).cmdTestFTP_Click();
    EXPECT_EQ(boxes(), QStringList{ftpSuccess()});
    const QStringList sent = verbs(server.commands());
    // The case that logs on twice is recognised by the "530" in its name, so that name must keep
    // it and no other may contain it. The second logon sends PASS again, hence 2.
    EXPECT_EQ(sent.count(QStringLiteral("PASS")), QString::fromLatin1(c.name).contains(u"530") ? 2 : 1);
    // *c.folder is the first character: zero for "", where no CWD may be sent.
    EXPECT_EQ(sent.contains(QStringLiteral("CWD")), *c.folder != 0);
    // In active mode the client announces its own port with PORT or EPRT, and either will do. In
    // passive mode neither may appear.
    EXPECT_EQ(sent.contains(QStringLiteral("PORT")) || sent.contains(QStringLiteral("EPRT")), !c.passive);
    EXPECT_EQ(sent.contains(QStringLiteral("AUTH")), true);   // TLS is always asked for
    // PROT protects the data connection and makes sense only once TLS is up, so it is sent only to
    // the server that accepts AUTH.
    EXPECT_EQ(sent.contains(QStringLiteral("PROT")), c.server.tls == ServerTls::Trusted);
    EXPECT_EQ(lwbtest::Last(sent), QStringLiteral("QUIT"));
    unload();
  }
}

TEST_F(ConnectionsTest, FtpTestReportsEveryFailure) {
  // One text serves a refused password and a failed listing alike, as the test cannot tell the
  // seller which of the causes it was.
  const QString logon = QCoreApplication::applicationName() + QStringLiteral(
      ": Error logging on to FTP server. Possible causes include:\n\n"
      "1. The Userid and/or Password are incorrect. Please re-enter these and test the FTP again.\n\n"
      "2. The FTP server requires Passive mode for connections. Please check the Passive option and test the FTP again.");
  const QString folder = QStringLiteral(
      "Host Image Directory Check: The host image directory is incorrect or does not exist.\n"
      "If you are not using a subdirectory, leave this blank.\n"
      "Please change the host image directory and run the the Test again.");
  struct Case {
    const char* name;
    lwbtest::FtpServerOptions server;
    const char* password;   // null: the right one
    const char* folder;
    QString message;
  };
  // In the third case the 530 makes the client log on again, and the 450 to the repeated listing
  // then ends the test. In the fourth the 550 passes as an empty listing, so the missing folder is
  // still found and gets the folder text instead of the logon text.
  const Case cases[] = {
      {"wrong password", {}, "wrong", "pictures", logon},
      {"missing folder", {}, nullptr, "no-such-folder", folder},
      {"a failure of the listing after the logon request",
       {.scripted = {{"NLST", "530 Please login with USER and PASS.", 1}, {"NLST", "450 Folder busy.", 1}}},
       nullptr, "pictures", logon},
      {"a missing folder after an empty listing", {.scripted = {{"NLST", "550 No files found.", 1}}}, nullptr,
       "no-such-folder", folder},
      {"another listing failure", {.scripted = {{"NLST", "425 Cannot open data connection.", 1}}}, nullptr, "pictures",
       logon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    TestFtpServer server(c.server);
    // "pictures" is made for every case, so "no-such-folder" is the only folder that is missing.
    ASSERT_TRUE(QDir(server.home()).mkdir(QStringLiteral("pictures")));
    frmOptions& w = ftpDialog(server, QString::fromLatin1(c.folder));
    // ftpDialog has already filled in the right password; null leaves it there.
    if (c.password) w.txtFTPPassword->setText(QString::fromLatin1(c.password));
    const QList<QStringList> seen = commandsAsBoxesShow(server, [&w] { w.cmdTestFTP_Click(); });
    EXPECT_EQ(boxes(), QStringList{c.message});
    // The session has ended, with QUIT, by the time the box shows: nothing is sent after it.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(server.commands(), seen[0]);
    // value() gives an empty string for an index out of range, so a server that received nothing
    // fails the check instead of crashing the test.
    EXPECT_EQ(verbs(seen[0]).value(seen[0].size() - 1), QStringLiteral("QUIT"));
    unload();
  }
}

TEST_F(ConnectionsTest, FtpTestRefusesBadSettingsAndReportsWhatTheClientSays) {
  // Stands outside the loop because the table needs its port, and its commands are checked after
  // the last case.
  TestFtpServer untrusted({.tls = ServerTls::Untrusted});
  struct Case {
    const char* name;
    QString host;
    QString port;
    QString messageStart;
  };
  const QString error = QStringLiteral("Error with FTP test: ");
  // Bad ports are reported in the test's own words. The other cases are compared only up to the
  // error number, and the text after it is left open. The host with a line break carries an FTP
  // command in its second line.
  const Case cases[] = {
      {"a port that is no number", QStringLiteral("localhost"), QStringLiteral("ftp"),
       error + QStringLiteral("The FTP port must be a number from 1 to 65535.")},
      {"a port above 65535", QStringLiteral("localhost"), QStringLiteral("70000"),
       error + QStringLiteral("The FTP port must be a number from 1 to 65535.")},
      {"a host with a line break", QStringLiteral("localhost\nUSER root"), QStringLiteral("21"), error + QStringLiteral("Error #20103 - ")},
      {"a refused connection", QStringLiteral("localhost"), QString::number(lwbtest::freePort()), error + QStringLiteral("Error #25062 - ")},
      {"a certificate that does not verify", QStringLiteral("localhost"), QString::number(untrusted.port()),
       error + QStringLiteral("Error #20310 - ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    // Filled by hand and not through ftpDialog, which takes host and port from a running server:
    // most cases here have none.
    frmOptions& w = open();
    w.txtRemoteHost->setText(c.host);
    w.txtRemotePort->setText(c.port);
    w.txtFTPUserid->setText(QStringLiteral("seller"));
    w.txtFTPPassword->setText(QStringLiteral("pa55 word"));
    w.cmdTestFTP_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith(c.messageStart)) << boxes()[0].toStdString();
    unload();
  }
  // Nothing but the TLS request reached the server whose certificate failed.
  EXPECT_EQ(verbs(untrusted.commands()), QStringList{QStringLiteral("AUTH")});
}

// A server whose certificate is made out to other names (a shared host's server, a
// machine's own default certificate) is refused as before, the user name never sent; the
// box names the names the certificate is made out to (its subject alternative names, else
// its common name) and says to type one of them as the host.
TEST_F(ConnectionsTest, ACertificateOfAnotherNameIsRefusedWithTheNamesItIsMadeOutTo) {
  const struct {
    const char* name;
    ServerTls tls;
    QString names;
  } cases[] = {
      {"subject alternative names", ServerTls::OtherName,
       "server123.hostco.test, ftp.hostco.test only: type one of these names"},
      {"a common name alone", ServerTls::CommonNameOnly, "machine.hostco.test only: type that name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both protocols must give this same text. With the second case it ends "made out to
    // machine.hostco.test only: type that name as the host in the settings."
    const QString refusal = "No secure connection with localhost: The host name did not match any of the valid hosts "
                            "for this certificate. The certificate is made out to " +
                            c.names + " as the host in the settings.";
    {
      TestFtpServer server({.tls = c.tls});
      clearBoxes();
      ftpDialog(server).cmdTestFTP_Click();
      // The FTP test puts "Error #20310 - " before the refusal, while the mail test below puts
      // "Error: 20310" and a line break after its usual opening.
      EXPECT_EQ(boxes(), QStringList{"Error with FTP test: Error #20310 - " + refusal});
      // The session stops at the TLS request, so neither USER nor PASS was sent.
      EXPECT_EQ(verbs(server.commands()), QStringList{QStringLiteral("AUTH")});
      unload();
    }
    {
      TestSmtpServer server({.tls = c.tls, .auth = {"LOGIN"}});
      clearBoxes();
      mailDialog(server.port(), true).cmdTestMail_Click();
      EXPECT_EQ(boxes(), QStringList{connectionFailed("Error: 20310\n" + refusal)});
      // The second EHLO that would follow a successful handshake is missing, and so is AUTH,
      // although the server offers LOGIN.
      EXPECT_EQ(verbs(server.commands()), (QStringList{QStringLiteral("EHLO"), QStringLiteral("STARTTLS")}));
      EXPECT_TRUE(server.logins().isEmpty());
      unload();
    }
  }
}

}  // namespace
