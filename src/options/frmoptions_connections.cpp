// The settings dialog's two connection tests: a short SMTP dialogue with the mail server
// (nothing is sent) and a logon, listing and folder change on the FTP host.  Both apply
// the settings first; both speak TLS whenever the server offers it.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScopeGuard>

#include "core/mailerror.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/strings.h"
#include "options/frmoptions.h"
#include "options/optionrules.h"
#include "platform/dialogs.h"
#include "platform/ftp.h"
#include "platform/keyboard.h"
#include "platform/mailaddress.h"
#include "platform/smtp.h"

namespace lwb {

namespace {

// The recipient the mail test names; the dialogue ends with RSET, so nothing goes to it.
const QString kTestRecipient = QStringLiteral("mailtest@lotwise.example");

const QString kFtpLoginRequest = QStringLiteral("530 Please login with USER and PASS.");
const QString kFtpNoFiles = QStringLiteral("550 No files found.");

QString connectedText(const QString& host) {
  return LoadResString(529) + u' ' + host + u' ' + LoadResString(530);
}

}  // namespace

void frmOptions::cmdTestMail_Click() {
  const WindowAtWork atWork(*this);
  if (chkAuthentication->checkState() == Qt::Checked && !secretAtHand(txtAuthPassword, LoadResString(407))) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  cmdApply_Click();
  SharedState& s = State();
  // Each test learns the mechanisms of the server it talks to.
  mblnAuthLogin = mblnAuthPlain = false;
  const std::optional<int> port = PortNumber(s.SmtpPort);
  if (!port) {
    ShowMailPortError(this);
    return;
  }
  // The sender as the envelope takes it: the bare address of "Name <address>".
  QList<MailAddress> from;
  QString unreadable;
  if (!ReadMailAddresses(txtFromAddress->text(), &from, &unreadable) || from.size() > 1) {
    MsgBox(QStringLiteral("The address \"%1\" in \"%2\" cannot be read.  Please correct it.")
               .arg(unreadable.isEmpty() ? txtFromAddress->text().trimmed() : unreadable,
                    LoadResString(566).remove(u':')),
           vbExclamation, QString(), this);
    return;
  }
  const QString sender = from.isEmpty() ? QString() : EnvelopeAddress(from.first().address);

  SmtpClient smtp;
  bool greeted = false;
  connect(&smtp, &SmtpClient::trace, this, [this, &greeted](int direction, const QString& line) {
    if (direction != kTraceFromServer) return;
    // The greeting tells whether the server speaks extended SMTP.
    if (!greeted && line.startsWith(QLatin1String("220"))) {
      greeted = true;
      State().SmtpReplyOk = line.toUpper().contains(QLatin1String("ESMTP"));
    }
    const QString upper = line.toUpper();
    if (upper.contains(QLatin1String("250 AUTH")) || upper.contains(QLatin1String("250-AUTH"))) {
      if (upper.contains(QLatin1String("LOGIN"))) mblnAuthLogin = true;
      if (upper.contains(QLatin1String("PLAIN"))) mblnAuthPlain = true;
    }
  });
  SmtpSettings settings;
  settings.host = s.SmtpHost;
  settings.port = *port;
  settings.user = txtAuthUserName->text();
  settings.password = txtAuthPassword->text();
  settings.heloName = QStringLiteral("Localhost");
  s.SmtpReplyOk = false;

  // The session ends before the message shows: the server is not kept waiting while
  // the seller reads it.
  const auto fail = [&](const NetResult& result) {
    smtp.quit();
    ShowSmtpFailure(result, this);
  };
  NetResult result = smtp.open(settings);
  if (!result.ok()) {
    fail(result);
    return;
  }
  // A sender that sending a note would refuse with this server is refused here, in the
  // same words.
  result = SmtpUtf8Refusal(smtp, sender, 566, settings.host);
  if (!result.ok()) {
    result.errorText.prepend(QStringLiteral("Notes would not be sent: "));
    fail(result);
    return;
  }
  // A command answered "501" is followed by a new greeting and the test goes on; the
  // refusal is reported at the end instead of the success.
  std::optional<NetResult> refused501;
  const auto step = [&](const std::function<NetResult()>& command) {
    NetResult reply = command();
    if (reply.ok()) return true;
    if (reply.replyCode == 501) {
      if (!refused501) refused501 = reply;
      reply = smtp.hello(s.SmtpReplyOk);
      if (reply.ok()) return true;
    }
    fail(reply);
    return false;
  };
  // Credentials go only over TLS: without it, authenticate() refuses and says why.  A
  // server offering no AUTH at all is tested without.
  if (chkAuthentication->checkState() == Qt::Checked &&
      (mblnAuthLogin || mblnAuthPlain || (!smtp.secure() && !smtp.authMechanisms().isEmpty()))) {
    const SmtpAuth mechanism = mblnAuthLogin ? SmtpAuth::Login : mblnAuthPlain ? SmtpAuth::Plain : SmtpAuth::Auto;
    if (!step([&] { return smtp.authenticate(mechanism); })) return;
  }
  if (!step([&] { return smtp.mailFrom(sender, NeedsSmtpUtf8(sender)); })) return;
  if (!step([&] { return smtp.rcptTo(kTestRecipient); })) return;
  if (!step([&] { return smtp.reset(); })) return;
  smtp.quit();
  if (refused501) {
    fail(*refused501);
    return;
  }
  s.MessageText = connectedText(s.SmtpHost) + QStringLiteral("\r\n\r\n");
  s.MessageResult = MsgBox(s.MessageText, vbInformation, LoadResString(531), this);
}

void frmOptions::cmdTestFTP_Click() {
  const WindowAtWork atWork(*this);
  const QString errorTitle = QStringLiteral("Error with FTP test");
  if (!secretAtHand(txtFTPPassword, errorTitle)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  cmdApply_Click();
  const SharedState& s = State();
  const std::optional<int> port = PortNumber(s.FtpPort);
  if (!port) {
    MsgBox(QStringLiteral("The FTP port must be a number from 1 to 65535."), vbCritical, errorTitle, this);
    return;
  }

  FtpClient ftp;
  connect(&ftp, &FtpClient::trace, this, [this](int, const QString& line) {
    if (line == kFtpLoginRequest) mblnFtpLoginRequest = true;
    if (line == kFtpNoFiles) mblnFtpNoFiles = true;
  });
  FtpSettings settings;
  settings.host = s.FtpHost;
  settings.port = *port;
  settings.user = s.FtpUserId;
  // The password as typed: one the keyring would not store is tested all the same.
  settings.password = txtFTPPassword->text().trimmed();
  settings.passive = chkPassive->checkState() != Qt::Unchecked;

  // Step 1 is the logon and the listing, step 2 the change into the picture folder.  The
  // session ends before the message shows.
  const auto report = [&](const NetResult& result, int step) {
    ftp.logoff();
    if (result.number == neterr::kFtpRefused && step == 1)
      MsgBox(QStringLiteral("Error logging on to FTP server. Possible causes include:\r\n\r\n"
                            "1. The Userid and/or Password are incorrect. Please re-enter these and test the FTP "
                            "again.\r\n\r\n"
                            "2. The FTP server requires Passive mode for connections. Please check the Passive "
                            "option and test the FTP again."),
             vbOKOnly, QString(), this);
    else if (result.number == neterr::kFtpRefused)
      MsgBox(QStringLiteral("The host image directory is incorrect or does not exist.\r\n"
                            "If you are not using a subdirectory, leave this blank.\r\n"
                            "Please change the host image directory and run the the Test again."),
             vbCritical, QStringLiteral("Host Image Directory Check"), this);
    else
      MsgBox(QStringLiteral("Error #%1 - %2").arg(result.number).arg(result.errorText), vbCritical, errorTitle, this);
  };
  // A reply flag excuses only the one reply it stands for, once.
  const auto excused = [](const NetResult& result, bool& flag, const QString& reply) {
    if (!flag || result.replyText() != reply) return false;
    flag = false;
    return true;
  };

  NetResult result = ftp.logon(settings);
  if (!result.ok()) {
    report(result, 1);
    return;
  }
  mblnFtpLoginRequest = mblnFtpNoFiles = false;
  QStringList names;
  result = ftp.list(&names);
  if (!result.ok() && excused(result, mblnFtpLoginRequest, kFtpLoginRequest)) {
    result = ftp.logon(settings);
    if (result.ok()) result = ftp.list(&names);
  }
  if (!result.ok() && excused(result, mblnFtpNoFiles, kFtpNoFiles)) result = NetResult();
  if (!result.ok()) {
    report(result, 1);
    return;
  }
  const QString folder = txtAuctionDir->text().trimmed();
  if (!folder.isEmpty()) {
    result = ftp.changeDirectory(folder);
    if (!result.ok()) {
      report(result, 2);
      return;
    }
  }
  ftp.logoff();
  MsgBox(connectedText(s.FtpHost), vbOKOnly, QString(), this);
}

}  // namespace lwb
