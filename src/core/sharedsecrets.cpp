#include "core/sharedsecrets.h"

#include "core/state.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

QString CopySharedSecret(const QString& key) {
  SharedState& s = State();
  const SettingRead read = ReadSetting(s.SettingsAppName, QStringLiteral("Options"), key);
  s.UnreadSecrets.remove(key);
  if (read.status != SecretStatus::Ok) s.UnreadSecrets.insert(key, read.status);
  return read.value;
}

SecretStatus RereadSharedSecret(const QString& key) {
  SharedState& s = State();
  if (!s.UnreadSecrets.contains(key)) return SecretStatus::Ok;
  const QString value = CopySharedSecret(key);
  if (s.UnreadSecrets.contains(key)) return s.UnreadSecrets.value(key);
  if (key == QLatin1String("FTPPassword")) {
    s.FtpPassword = value;
  } else if (key == QLatin1String("KivoPassword")) {
    if (s.ApiUserId == s.SellerUserId) s.ApiPassword = value;
    s.SellerPassword = value;
  }
  return SecretStatus::Ok;
}

bool SharedSecretAtHand(const QString& key, const QString& name, QWidget* parent) {
  const SecretStatus status = RereadSharedSecret(key);
  if (status == SecretStatus::Ok) return true;
  MsgBox(QStringLiteral("The %1 could not be read: %2.  Nothing was sent: try again, and unlock the keyring when it "
                        "asks.")
             .arg(name, SecretStatusText(status)),
         vbExclamation, QStringLiteral("Password not read"), parent);
  return false;
}

}  // namespace lwb
