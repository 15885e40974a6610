// The FTP step's connection test against a real FTP server on this machine.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpServer>

#include "platform/settings.h"
#include "wizard/startup.h"
#include "support/ftp_smtp_servers.h"
#include "support/test_server.h"
#include "wizard/wizard_fixture.h"

namespace lwbtest {
namespace {

using lwb::frmWizard;

// Drives the wizard's FTP step through its own widgets and judges each connection test from two
// sides: the dialogs the seller is shown and the commands the test server logged. The fixture
// prepares the list database and the certificate authority; runTest then fills step 4 and clicks
// the button, and a test reads both records straight afterwards. Since a server's log keeps
// growing while the dialog record is cleared before each click, commands of a shared server have
// to be cut out by position. The self-signed case works the boxes itself, because an answer must
// be waiting when the button is clicked.
class FtpConnectionTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    makeListDatabase(listDatabasePath());
    // Has to be set before a test connects: the server with ServerTls::Trusted is accepted on the
    // strength of this authority.
    qputenv("LWBASIC_CA_FILE", caFile().toLocal8Bit());
  }

  // Step 4 filled as the seller typed it, then the test button.
  void runTest(frmWizard& w, const QString& host, const QString& port, const QString& user,
               const QString& password, const QString& folder) {
    w.SetStep(4, lwb::Direction::None);
    w.txtRemoteHost->setText(host);
    w.txtRemotePort->setText(port);
    w.txtFTPUserid->setText(user);
    w.txtFTPPassword->setText(password);
    w.txtAuctionDir->setText(folder);
    // Cleared last, so that only dialogs of the click are counted. The TLS test runs this twice on
    // one wizard and expects exactly one text the second time.
    lwb::DialogService::instance().clear();
    w.cmdTestFTP->click();
  }
};

// listen() without a port number lets the system pick a free one; it is read before the destructor
// closes the listener.
int closedPort() {
  QTcpServer listener;
  listener.listen(QHostAddress::LocalHost);
  return listener.serverPort();   // closed again when the listener goes
}

TEST_F(FtpConnectionTest, AgainstTheServer) {
  TestFtpServer server;
  // Only "pics" is created, so the row with "nothing here" gets its folder refused by the server.
  QDir().mkpath(server.home() + "/pics");
  const QString port = QString::number(server.port());
  const QString user = server.options().user;
  const QString password = server.options().password;
  const QString logonText =
      "Error logging on to FTP server. Possible causes include:\n\n"
      "1. The Userid and/or Password are incorrect. Please re-enter these and test the FTP again.\n\n"
      "2. The FTP server requires Passive mode for connections. Please check the Passive option and test the FTP again.";
  const QString folderText =
      "The host image directory is incorrect or does not exist.\n"
      "If you are not using a subdirectory, leave this blank.\n"
      "Please change the host image directory and run the the Test again.";
  const QString noTitle = QCoreApplication::applicationName();   // the program's own
  // Host and user are the same for each row and come from the loop. The blanks in " pics " belong
  // to the check: the server must receive "CWD pics".
  const struct {
    const char* name;
    QString port, password, folder;
    QString text;   // a text ending in "…" is compared by its beginning
    QString title;
  } cases[] = {
      {"success", port, password, " pics ", "SUCCESS! The attempt to connect to localhost was successful.", noTitle},
      {"success without a folder", port, password, "", "SUCCESS! The attempt to connect to localhost was successful.", noTitle},
      {"wrong password", port, "not it", "pics", logonText, noTitle},
      {"missing folder", port, password, "nothing here", folderText, "Host Image Directory Check"},
      {"closed port", QString::number(closedPort()), password, "pics", "Error #25062 - …", "Error with FTP test"},
      {"a folder with a line break", port, password, "pics\r\nDELE x", "Error #20104 - The folder holds a line break or NUL.",
       "Error with FTP test"},
      {"no password", port, "", "pics", "Error #20315 - The FTP password is not set: nothing was sent to localhost.",
       "Error with FTP test"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frmWizard& w = start();
    // One server serves all the rows. With 6 commands logged so far, mid(6) below gives just those
    // of this row.
    const int before = server.commands().size();
    runTest(w, " localhost ", c.port, user, c.password, c.folder);
    ASSERT_EQ(shownTexts().size(), 1);
    // chopped(1) takes off the "…", so the closed port's text need only begin with "Error #25062 -
    // "; what follows is left open.
    if (c.text.endsWith(u'…')) EXPECT_TRUE(shownTexts()[0].startsWith(c.text.chopped(1))) << shownTexts()[0].toStdString();
    else EXPECT_EQ(shownTexts()[0], c.text);
    EXPECT_EQ(shownTitles()[0], c.title);
    EXPECT_FALSE(shownTexts()[0].contains(password));
    EXPECT_TRUE(w.isEnabled());
    const QStringList sent = server.commands().mid(before);
    // Sent as typed, the line break would end the CWD command and make "DELE x" a command of its
    // own, so the refusal must come before anything reaches the server.
    if (QString(c.name) == "a folder with a line break" || c.password.isEmpty()) {
      EXPECT_EQ(sent, QStringList());   // nothing sent
    }
    if (QString(c.name) == "success") {
      EXPECT_TRUE(sent.contains("CWD pics"));
    }
    // A row that never got as far as its folder, such as the wrong password, is not held to a
    // final QUIT.
    if (sent.contains("CWD pics") || sent.contains("CWD nothing here")) {
      EXPECT_EQ(Last(sent), "QUIT");   // logged off, also after a refused folder
    }
    freshStores();
  }
  // Nothing of the test is saved.
  EXPECT_EQ(lwb::GetSettingSections("Lotwise Basic"), QStringList());
}

TEST_F(FtpConnectionTest, EmptyPortBecomes21) {
  frmWizard& w = start();
  runTest(w, "localhost", "", "seller", "pw", "");
  // The default is written back into the box. What the dialog says is not compared, as it depends
  // on whether something listens on port 21 of this machine.
  EXPECT_EQ(w.txtRemotePort->text(), "21");
  ASSERT_EQ(shownTexts().size(), 1);
}

TEST_F(FtpConnectionTest, TlsWheneverTheServerOffersIt) {
  TestFtpServer trusted({.tls = ServerTls::Trusted});
  frmWizard& w = start();
  runTest(w, "localhost", QString::number(trusted.port()), trusted.options().user, trusted.options().password, "");
  EXPECT_EQ(shownTexts(), QStringList{"SUCCESS! The attempt to connect to localhost was successful."});
  EXPECT_TRUE(trusted.commands().contains("AUTH TLS"));

  // A certificate nobody vouches for ends the test before the password goes out.
  TestFtpServer untrusted({.tls = ServerTls::Untrusted});
  runTest(w, "localhost", QString::number(untrusted.port()), untrusted.options().user, untrusted.options().password, "");
  ASSERT_EQ(shownTexts().size(), 1);
  EXPECT_TRUE(shownTexts()[0].startsWith("Error #20310 - ")) << shownTexts()[0].toStdString();
  // The error text alone would not prove this; the server's log does.
  for (const QString& command : untrusted.commands()) EXPECT_FALSE(command.startsWith("PASS"));
}

// The wizard sets the trust in server certificates at its start, as the program does: a
// host whose certificate no authority signs is tested once the seller trusted that very
// certificate, which is kept with the edition's settings.
TEST_F(FtpConnectionTest, AHostCertificateTheSellerTrustsIsKeptWithTheSettings) {
  TestFtpServer server({.tls = ServerTls::SelfSigned});
  ASSERT_TRUE(lwb::StartWizard("Version=Basic"));
  frmWizard* w = nullptr;
  // StartWizard does not hand out its window, so it is looked up among the open ones.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* wizard = qobject_cast<frmWizard*>(window)) w = wizard;
  ASSERT_TRUE(w);
  // Also deletes the wizard when an ASSERT leaves the test early.
  const auto closeWizard = qScopeGuard([w] { delete w; });
  const QString key = QStringLiteral("localhost:%1").arg(server.port());
  // No has to come first: once Yes has stored the certificate, there would be nothing left to ask.
  for (int answer : {lwb::vbNo, lwb::vbYes}) {
    w->SetStep(4, lwb::Direction::None);
    w->txtRemoteHost->setText("localhost");
    w->txtRemotePort->setText(QString::number(server.port()));
    w->txtFTPUserid->setText(server.options().user);
    w->txtFTPPassword->setText(server.options().password);
    w->txtAuctionDir->setText("");
    lwb::DialogService::instance().clear();
    lwb::DialogService::instance().queueAnswer(answer);
    w->cmdTestFTP->click();
    // The question about the certificate, then the result of the test.
    ASSERT_EQ(shownTitles().size(), 2);
    EXPECT_EQ(shownTitles()[0], "Unknown Server Certificate");
    if (answer == lwb::vbNo) {
      EXPECT_TRUE(shownTexts()[1].startsWith("Error #20310 - ")) << shownTexts()[1].toStdString();
      // The whole log is compared: after No, neither user name nor password follows the TLS
      // request.
      EXPECT_EQ(server.commands(), QStringList{"AUTH TLS"});
      // The default "absent" tells a key that was never written from one stored empty.
      EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "TrustedCertificates", key, "absent"), "absent");
    } else {
      EXPECT_EQ(shownTexts()[1], "SUCCESS! The attempt to connect to localhost was successful.");
      // Written out in full, so it has to be replaced whenever the test server's self-signed
      // certificate is.
      EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "TrustedCertificates", key),
                "02:DB:DA:73:EA:2D:47:98:82:CC:A8:41:4F:64:EC:38:60:A2:8E:93:56:05:F1:F8:31:11:53:7B:49:A1:26:4D");
    }
  }
}

}  // namespace
}  // namespace lwbtest
