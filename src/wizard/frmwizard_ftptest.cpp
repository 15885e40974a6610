// The FTP step's connection test: log on with the settings as typed, change to the
// pictures folder, log off, and say how it went.  Nothing is saved.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include "core/helpers.h"
#include "core/numbers.h"
#include "platform/dialogs.h"
#include "platform/ftp.h"
#include "wizard/frmwizard.h"

namespace lwb {

namespace {

// Tries out the FTP settings typed in the wizard and reports the outcome in a message box. The
// handler reads and checks the fields, then holds a guard object that blocks the window while the
// connection is in use, logs on, changes folder and logs off. A local lambda turns a failed result
// into a message, choosing the text by the kind of error and by how far the test had come.
const QString kCrLf = QStringLiteral("\r\n");

// The wait pointer and a window that takes no clicks while the test talks to the server.
class TestUnderWay {
 public:
  TestUnderWay(QWidget& window, bool& flag) : window_(window), flag_(flag) {
    flag_ = true;
    window_.setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  // Undoes the constructor's steps on each way out of the handler, early returns included. Qt
  // keeps override cursors on a stack, so one restore must match the one set.
  ~TestUnderWay() {
    QApplication::restoreOverrideCursor();
    window_.setEnabled(true);
    flag_ = false;
  }

 private:
  QWidget& window_;
  bool& flag_;
};

}  // namespace

void frmWizard::cmdTestFTP_Click() {
  // A click that arrives while a test is still running ends here.
  if (testingFtp_ || !secretAtHand(txtFTPPassword, QStringLiteral("FTPPassword"), QStringLiteral("Error with FTP test")))
    return;
  const QString host = TrimBlanks(txtRemoteHost->text());
  const QString user = TrimBlanks(txtFTPUserid->text());
  const QString password = TrimBlanks(txtFTPPassword->text());
  // An empty port box is filled with 21, the standard FTP port, so the user sees the value that is
  // tested.
  if (TrimBlanks(txtRemotePort->text()).isEmpty()) txtRemotePort->setText(QStringLiteral("21"));
  const std::optional<int> port = PortNumber(txtRemotePort->text());
  if (!port) {
    MsgBox(QStringLiteral("%1: %2 is not a port number (1 to 65535).")
               .arg(numberBox(txtRemotePort).name, QuotedText(txtRemotePort->text().trimmed())),
           vbExclamation, QStringLiteral("Error with FTP test"), this);
    txtRemotePort->setFocus();
    return;
  }
  const QString folder = TrimBlanks(txtAuctionDir->text());

  // 1 while logging on, 2 while changing folder. The lambda captures it by reference and so sees
  // the value at the time of its call.
  int stage = 0;
  bool failed = false;
  auto report = [&](const NetResult& result) {
    failed = true;
    // Errors other than kFtpRefused are shown with number and text at any stage; the stage only
    // decides between the two advice texts.
    if (result.number != neterr::kFtpRefused) {
      MsgBox(QStringLiteral("Error #%1 - %2").arg(result.number).arg(result.errorText), vbCritical,
             QStringLiteral("Error with FTP test"), this);
    } else if (stage == 1) {
      MsgBox(QStringList{QStringLiteral("Error logging on to FTP server. Possible causes include:"), QString(),
                         QStringLiteral("1. The Userid and/or Password are incorrect. Please re-enter these and test "
                                        "the FTP again."),
                         QString(),
                         QStringLiteral("2. The FTP server requires Passive mode for connections. Please check the "
                                        "Passive option and test the FTP again.")}
                 .join(kCrLf),
             vbOKOnly, QString(), this);
    } else {
      MsgBox(QStringList{QStringLiteral("The host image directory is incorrect or does not exist."),
                         QStringLiteral("If you are not using a subdirectory, leave this blank."),
                         QStringLiteral("Please change the host image directory and run the the Test again.")}
                 .join(kCrLf),
             vbCritical, QStringLiteral("Host Image Directory Check"), this);
    }
  };

  // A folder that could carry a second command is refused before anything is sent, as
  // the client refuses such a host, user or password.
  if (!IsCommandSafe(folder)) {
    NetResult refused;
    refused.number = neterr::kBadInput;
    refused.errorText = QStringLiteral("The folder holds a line break or NUL.");
    report(refused);
    return;
  }

  const TestUnderWay underWay(*this, testingFtp_);
  FtpClient ftp;
  FtpSettings settings;
  settings.host = host;
  settings.port = *port;
  settings.user = user;
  settings.password = password;
  settings.passive = chkPassive->isChecked();
  stage = 1;
  const NetResult logon = ftp.logon(settings);
  if (!logon.ok()) {
    report(logon);
    ftp.logoff();
    return;
  }
  stage = 2;
  // A blank folder skips the change, so the logon alone decides the result. A failed change still
  // runs on to logoff, and the flag set by report holds back the success message.
  if (!folder.isEmpty()) {
    const NetResult changed = ftp.changeDirectory(folder);
    if (!changed.ok()) report(changed);
  }
  ftp.logoff();
  if (!failed)
    MsgBox(QStringLiteral("SUCCESS! The attempt to connect to ") + host + QStringLiteral(" was successful."), vbOKOnly,
           QString(), this);
}

}  // namespace lwb
