#pragma once
// The passwords the shared state copies from the Options settings: the marketplace
// password (KivoPassword: SellerPassword, and ApiPassword for the seller's own account)
// and the FTP password (FTPPassword: FtpPassword).  A copy the keyring cannot give (it is
// locked, as at a start after a screen lock) is noted, and read again where it is about to
// be used: the keyring then asks to be unlocked.
#include <QString>

#include "platform/secrets.h"

class QWidget;

namespace lwb {

// Options/key of the running edition for its copy: the value, or empty with the key noted
// while the keyring cannot give it.
QString CopySharedSecret(const QString& key);

// Reads the noted copy of key again and puts it into its places in the shared state.
// Returns why it still cannot be read, or Ok (also when it was not noted).
SecretStatus RereadSharedSecret(const QString& key);

// RereadSharedSecret, and false with the seller told that the password named ("FTP
// password") could not be read, and why, when it still cannot be.
bool SharedSecretAtHand(const QString& key, const QString& name, QWidget* parent);

}  // namespace lwb
