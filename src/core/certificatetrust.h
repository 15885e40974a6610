#pragma once
// The seller's trust in the certificates of FTP and mail servers that no certificate
// authority signs (platform/net.h's CertificateTrust), as the programs keep it: in their
// settings, and asked through a message box.
#include <QString>

namespace lwb {

// Sets the trust the FTP and mail connections go by: the SHA-256 fingerprint trusted for
// a host and port is kept in the settings of settingsName (section "TrustedCertificates",
// key "host:port"); a certificate not trusted yet, or one that changed since, is shown
// (subject, issuer, dates, fingerprint; a changed one says that it changed and which one
// was trusted before) and the seller answers whether to trust it for that host and port.
void KeepCertificateTrustInSettings(const QString& settingsName);

}  // namespace lwb
