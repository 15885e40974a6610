// The settings dialog's password boxes.  A password the keyring cannot give (locked, or
// its service gone) leaves its box empty with the reason shown in it, and Apply leaves the
// stored password alone until something is typed there.  A typed password Apply cannot
// store is named to the seller with the reason, and stays in its box for another try.
#include <QLineEdit>

#include "core/state.h"
#include "options/frmoptions.h"
#include "options/frmoptions_util.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

QList<frmOptions::SecretBox> frmOptions::secretBoxes() const {
  return {{txtFTPPassword, QStringLiteral("FTPPassword"), QStringLiteral("FTP password")},
          {txtAuthPassword, QStringLiteral("AuthPassword"), QStringLiteral("mail server password")},
          {txtKivoPassword, QStringLiteral("KivoPassword"), QStringLiteral("Kivo password")},
          {txtTallyhitPass, QStringLiteral("TallyhitPass"), QStringLiteral("Tallyhit password")}};
}

frmOptions::SecretBox frmOptions::secretBox(const QLineEdit* box) const {
  for (const SecretBox& secret : secretBoxes())
    if (secret.box == box) return secret;
  return {};
}

void frmOptions::loadSecret(QLineEdit* box) {
  const SettingRead read = ReadSetting(State().SettingsAppName, QStringLiteral("Options"), secretBox(box).key);
  SetBoxText(box, read.value);
  loadedSecrets_.insert(box, read.value);
  if (read.status == SecretStatus::Ok) {
    unreadSecrets_.remove(box);
    box->setPlaceholderText(QString());
  } else {
    unreadSecrets_.insert(box, read.status);
    box->setPlaceholderText(QStringLiteral("Not read: ") + SecretStatusText(read.status));
  }
}

void frmOptions::saveSecret(QLineEdit* box, const QString& value) {
  const bool typed = value != loadedSecrets_.value(box);
  if (!typed && unreadSecrets_.contains(box)) return;
  const SecretBox secret = secretBox(box);
  const SecretStatus status = WriteSetting(State().SettingsAppName, QStringLiteral("Options"), secret.key, value);
  if (status == SecretStatus::Ok) {
    loadedSecrets_.insert(box, value);
    unreadSecrets_.remove(box);
    box->setPlaceholderText(QString());
  } else if (typed) {
    unsavedSecrets_.append(QStringLiteral("The %1: %2.").arg(secret.name, SecretStatusText(status)));
  }
}

bool frmOptions::secretAtHand(QLineEdit* box, const QString& title) {
  if (!unreadSecrets_.contains(box) || !box->text().isEmpty()) return true;
  loadSecret(box);
  if (!unreadSecrets_.contains(box)) return true;
  MsgBox(QStringLiteral("The %1 could not be read: %2.  The test was not run: unlock the keyring or type the "
                        "password, then test again.")
             .arg(secretBox(box).name, SecretStatusText(unreadSecrets_.value(box))),
         vbExclamation, title, this);
  return false;
}

bool frmOptions::reportUnsavedSecrets() {
  if (unsavedSecrets_.isEmpty()) return true;
  MsgBox(QStringLiteral("These passwords were not stored:\r\n\r\n") + unsavedSecrets_.join(QStringLiteral("\r\n")) +
             QStringLiteral("\r\n\r\nThey are still in their boxes: press OK or Apply to try again, or Cancel to "
                            "leave them."),
         vbExclamation, QStringLiteral("Passwords not stored"), this);
  unsavedSecrets_.clear();
  return false;
}

}  // namespace lwb
