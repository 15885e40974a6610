#pragma once
// The passwords the program reads from its settings where it needs them.  Every one is read
// with what became of the read (settings.h: ReadSetting), so that a password the keyring
// cannot give (it is locked, as at a start after a screen lock, or does not answer) is
// never taken for none: nothing is sent with it, and the seller is told why.
//
// The shared state copies two of them: the marketplace password (KivoPassword:
// SellerPassword, and ApiPassword for the seller's own account) and the FTP password
// (FTPPassword: FtpPassword).  The start asks the keyring for neither: each is noted as not
// read yet.  A copy noted so, or one the keyring could not give, is read where it is about
// to be used: a locked keyring then asks to be unlocked, for a command that needs it.
#include <QString>
#include <optional>

#include "platform/secrets.h"

class QWidget;

namespace lwb {

// Options/key of the running edition for its copy: the value, or empty with the key noted
// while the keyring cannot give it.
QString CopySharedSecret(const QString& key);

// Empties the copy of key in its places in the shared state and notes it as not read yet
// (SecretStatus::NotReadYet), asking the keyring nothing.
void DeferSharedSecret(const QString& key);

// Reads the noted copy of key again and puts it into its places in the shared state.
// Returns why it still cannot be read, or Ok (also when it was not noted).
SecretStatus RereadSharedSecret(const QString& key);

// RereadSharedSecret, and false with the seller told that the password named ("FTP
// password") could not be read, and why, when it still cannot be.
bool SharedSecretAtHand(const QString& key, const QString& name, QWidget* parent);

// SharedSecretAtHand for a copy that may be older than what is stored: it is read again
// whether it was noted or not.
bool SharedSecretReadAgain(const QString& key, const QString& name, QWidget* parent);

// Options/key of the running edition, read now (a locked keyring is asked to unlock); none,
// with the seller told as SharedSecretAtHand tells it, when it cannot be read.
std::optional<QString> OptionSecretAtHand(const QString& key, const QString& name, QWidget* parent);

// Tells the seller that the password named could not be read, and why: nothing was sent.
void TellSecretNotRead(const QString& name, SecretStatus status, QWidget* parent);
// What TellSecretNotRead says.
QString SecretNotReadText(const QString& name, SecretStatus status);

// A marketplace account stored in the settings: a user ID and its password.
struct StoredAccount {
  QString userId, password;
  SecretStatus status = SecretStatus::Ok;   // not Ok: the password of the user ID could not be read
  // Both are there.
  bool set() const { return !userId.isEmpty() && status == SecretStatus::Ok && !password.isEmpty(); }
  // A user ID is there, but its password could not be read: the account is not known to be
  // missing, and no other may be used in its place.
  bool unread() const { return !userId.isEmpty() && status != SecretStatus::Ok; }
};

// The account of these keys (the password is read only for a user ID that is set).
StoredAccount ReadStoredAccount(const QString& appName, const QString& section, const QString& userKey,
                                const QString& passwordKey);

}  // namespace lwb
