/*
 * Reads passwords from the settings and keeps the shared copies in step with the notes in
 * UnreadSecrets. A key is noted there while its copy is deferred or unreadable, and the note
 * decides whether a later use reads again. CopySharedSecret updates the note, putIntoPlaces the
 * copies, and the functions that take a parent window add the message to the seller.
 */
#include "core/sharedsecrets.h"

#include "core/state.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

QString CopySharedSecret(const QString& key) {
  SharedState& s = State();
  const SettingRead read = ReadSetting(s.SettingsAppName, QStringLiteral("Options"), key);
  // The old note goes first, so a successful read leaves the key unnoted and a failed one leaves
  // only the newest reason.
  s.UnreadSecrets.remove(key);
  if (!read.read()) s.UnreadSecrets.insert(key, read.status);
  return read.value;
}

namespace {

// The copy of key in its places in the shared state.
void putIntoPlaces(const QString& key, const QString& value) {
  SharedState& s = State();
  if (key == QLatin1String("FTPPassword")) {
    s.FtpPassword = value;
  } else if (key == QLatin1String("KivoPassword")) {
    // ApiPassword follows only when the API account is the seller's own; another account's
    // password is left alone. Both user IDs must therefore be in the shared state before this
    // runs.
    if (s.ApiUserId == s.SellerUserId) s.ApiPassword = value;
    s.SellerPassword = value;
  }
}

// Reads key again and puts it into its places in the shared state; why it cannot be read,
// or Ok.
SecretStatus readIntoPlaces(const QString& key) {
  SharedState& s = State();
  const QString value = CopySharedSecret(key);
  // On failure the places are not written; the note left by CopySharedSecret carries the reason.
  if (s.UnreadSecrets.contains(key)) return s.UnreadSecrets.value(key);
  putIntoPlaces(key, value);
  return SecretStatus::Ok;
}

bool toldUnlessRead(SecretStatus status, const QString& name, QWidget* parent) {
  if (status == SecretStatus::Ok) return true;
  TellSecretNotRead(name, status, parent);
  return false;
}

}  // namespace

void DeferSharedSecret(const QString& key) {
  putIntoPlaces(key, QString());
  State().UnreadSecrets.insert(key, SecretStatus::NotReadYet);
}

// A key without a note returns Ok with no read at all, even if its copy is empty: an empty
// password that was read is a valid answer.
SecretStatus RereadSharedSecret(const QString& key) {
  if (!State().UnreadSecrets.contains(key)) return SecretStatus::Ok;
  return readIntoPlaces(key);
}

QString SecretNotReadText(const QString& name, SecretStatus status) {
  const QString then = status == SecretStatus::NoKeyring
                           ? QStringLiteral("start the keyring, then try again")
                           : QStringLiteral("try again, and unlock the keyring when it asks");
  // The three-argument arg replaces all places in one pass, so a percent sign inside an inserted
  // text is not taken for a place marker.
  return QStringLiteral("The %1 could not be read: %2.  Nothing was sent: %3.")
      .arg(name, SecretStatusText(status, SecretCount::One), then);
}

void TellSecretNotRead(const QString& name, SecretStatus status, QWidget* parent) {
  MsgBox(SecretNotReadText(name, status), vbExclamation, QStringLiteral("Password not read"), parent);
}

bool SharedSecretAtHand(const QString& key, const QString& name, QWidget* parent) {
  return toldUnlessRead(RereadSharedSecret(key), name, parent);
}

// Skips the check of the note that RereadSharedSecret makes, so the settings are read on every
// call.
bool SharedSecretReadAgain(const QString& key, const QString& name, QWidget* parent) {
  return toldUnlessRead(readIntoPlaces(key), name, parent);
}

// The value goes to the caller alone; neither the shared copies nor the notes change. An empty
// string means a password that was read and is empty, unlike nullopt.
std::optional<QString> OptionSecretAtHand(const QString& key, const QString& name, QWidget* parent) {
  const SettingRead read = ReadSetting(State().SettingsAppName, QStringLiteral("Options"), key);
  if (read.read()) return read.value;
  TellSecretNotRead(name, read.status, parent);
  return std::nullopt;
}

StoredAccount ReadStoredAccount(const QString& appName, const QString& section, const QString& userKey,
                                const QString& passwordKey) {
  StoredAccount account;
  account.userId = GetSetting(appName, section, userKey);
  // Without a user ID the status stays Ok and the password empty, so set() and unread() are both
  // false: the account is missing, not unreadable.
  if (account.userId.isEmpty()) return account;
  const SettingRead password = ReadSetting(appName, section, passwordKey);
  account.status = password.status;
  if (password.read()) account.password = password.value;
  return account;
}

}  // namespace lwb
