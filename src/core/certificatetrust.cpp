/*
 * Connects the certificate questions of the FTP and mail connections to the settings and a message
 * box. KeepCertificateTrustInSettings installs two callbacks: one reads the fingerprint stored for
 * a host and port, the other shows a certificate and, on Yes, stores its fingerprint. Both build
 * the key with keyOf, so the lookup finds what an earlier answer wrote.
 */
#include "core/certificatetrust.h"

#include "platform/dialogs.h"
#include "platform/net.h"
#include "platform/settings.h"

namespace lwb {

namespace {

const QString kSection = QStringLiteral("TrustedCertificates");

// Host names ignore case, so they are lowered to share one entry: "FTP.Example.com" and port 21
// give "ftp.example.com:21". Another key format would leave the trust already stored unfound.
QString keyOf(const QString& host, int port) { return host.toLower() + u':' + QString::number(port); }

// Converted to UTC because the message labels the dates so; the day shown then does not depend on
// the computer's time zone.
QString dateText(const QDateTime& date) { return date.toUTC().toString(QStringLiteral("yyyy-MM-dd")); }

bool askToTrust(const QString& settingsName, const ServerCertificate& certificate) {
  const QString server = QStringLiteral("%1 (port %2)").arg(certificate.host).arg(certificate.port);
  // An empty earlier fingerprint means that none was trusted for this server; this picks the
  // wording and the title.
  const bool changed = !certificate.trustedBefore.isEmpty();
  QString text =
      changed ? QStringLiteral("The certificate of the server %1 has CHANGED since you trusted it, and no certificate "
                               "authority known to this computer has signed the new one.  A server's certificate "
                               "changes when its owner replaces it; it also changes when someone else stands "
                               "between you and the server.\r\n\r\n")
                    .arg(server)
              : QStringLiteral("The server %1 shows a certificate that no certificate authority known to this "
                               "computer has signed: one its owner made, or one of a company's own authority.  "
                               "Someone who stands between you and the server would show such a certificate "
                               "too.\r\n\r\n")
                    .arg(server);
  // The five texts go in with one arg() call, which fills the marks in a single pass. With chained
  // calls, a "%2" inside the certificate's subject would be taken for a mark.
  text += QStringLiteral("Issued to: %1\r\nIssued by: %2\r\nValid from %3 to %4 (UTC)\r\nSHA-256 fingerprint: %5\r\n")
              .arg(certificate.subject, certificate.issuer, dateText(certificate.validFrom),
                   dateText(certificate.validUntil), certificate.fingerprint);
  if (changed) text += QStringLiteral("Trusted before: %1\r\n").arg(certificate.trustedBefore);
  text += QStringLiteral("\r\nTrust this certificate for %1?  Answer Yes only when its fingerprint is the one your "
                         "host or mail provider gives you.  Lotwise Basic then uses this server with it and asks "
                         "again if it changes; No ends the connection before any password, note or file goes to it.")
              .arg(server);
  const QString title = changed ? QStringLiteral("Server Certificate Changed") : QStringLiteral("Unknown Server Certificate");
  // No is the default button, so a hasty Enter refuses; closing the box without a Yes refuses too.
  if (MsgBox(text, vbYesNo | vbExclamation | vbDefaultButton2, title) != vbYes) return false;
  // A failed write does not take back the answer: the user is told, and true is still returned for
  // this connection.
  if (!SaveSetting(settingsName, kSection, keyOf(certificate.host, certificate.port), certificate.fingerprint))
    MsgBox(QStringLiteral("The trust in the certificate of %1 could not be stored with the settings: this connection "
                          "uses it, and the next one asks again.")
               .arg(server),
           vbExclamation, title);
  return true;
}

}  // namespace

void KeepCertificateTrustInSettings(const QString& settingsName) {
  CertificateTrust trust;
  // The callbacks outlive this call, so they hold their own copy of the settings name.
  trust.trusted = [settingsName](const QString& host, int port) {
    return GetSetting(settingsName, kSection, keyOf(host, port));
  };
  trust.ask = [settingsName](const ServerCertificate& certificate) { return askToTrust(settingsName, certificate); };
  SetCertificateTrust(std::move(trust));
}

}  // namespace lwb
