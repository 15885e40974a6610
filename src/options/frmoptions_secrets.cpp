// The settings dialog's password boxes, kept by SecretBoxes: a password the keyring cannot
// give shows its reason and is left as it is stored until something is typed there; a typed
// password Apply cannot store is told to the seller and stays in its box.  The boxes are
// filled without asking a locked keyring to unlock; it asks once the window is shown.  A
// keyring that does not answer is waited for once for the dialog (its AskOnce): its reads
// and writes of secrets, and the settings it takes into the running program, are its own.
#include "core/pagedownload.h"
#include "core/settingsreread.h"
#include "core/state.h"
#include "options/frmoptions.h"
#include "platform/secrets.h"
#include "platform/settings.h"

namespace lwb {

QList<frmOptions::SecretBox> frmOptions::secretBoxes() const {
  return {{txtFTPPassword, QStringLiteral("FTPPassword"), QStringLiteral("FTP password")},
          {txtAuthPassword, QStringLiteral("AuthPassword"), QStringLiteral("mail server password")},
          {txtKivoPassword, QStringLiteral("KivoPassword"), QStringLiteral("Kivo password")},
          {txtTallyhitPass, QStringLiteral("TallyhitPass"), QStringLiteral("Tallyhit password")},
          {txtProxyPassword, QLatin1String(kProxyPasswordKey), QStringLiteral("proxy password")}};
}

frmOptions::SecretBox frmOptions::secretBox(const QLineEdit* box) const {
  for (const SecretBox& secret : secretBoxes())
    if (secret.box == box) return secret;
  return {};
}

void frmOptions::loadSecret(QLineEdit* box) {
  // A locked keyring is asked to unlock once the window is shown (askForSecrets), not before.
  const SecretStore::WithoutPrompt unasked;
  const SecretStore::AskOnce::Block dialogs(askOnce_);
  secrets_.fill(box, ReadSetting(State().SettingsAppName, QStringLiteral("Options"), secretBox(box).key));
}

void frmOptions::askForSecrets() {
  const SecretStore::AskOnce::Block dialogs(askOnce_);
  for (const SecretBox& secret : secretBoxes())
    secrets_.refill(secret.box,
                    [&] { return ReadSetting(State().SettingsAppName, QStringLiteral("Options"), secret.key); });
}

void frmOptions::saveSecret(QLineEdit* box, const QString& value) {
  const SecretBox secret = secretBox(box);
  const SecretStore::AskOnce::Block dialogs(askOnce_);
  secrets_.store(box, value, secret.name, [&] {
    return WriteSetting(State().SettingsAppName, QStringLiteral("Options"), secret.key, value);
  });
}

bool frmOptions::secretAtHand(QLineEdit* box, const QString& title) {
  const SecretBox secret = secretBox(box);
  const SecretStore::AskOnce::Block dialogs(askOnce_);
  return secrets_.atHand(
      box, secret.name, [&] { return ReadSetting(State().SettingsAppName, QStringLiteral("Options"), secret.key); },
      title, this);
}

void frmOptions::readSettingsAgain() {
  const SecretStore::AskOnce::Block dialogs(askOnce_);
  ReadSettingsAgain(SettingsWriter::ThisProgram);
}

}  // namespace lwb
