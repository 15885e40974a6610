#include "wizard/startup.h"

#include <QPointer>

#include "core/certificatetrust.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/typedinput.h"
#include "wizard/frmwizard.h"
#include "wizard/wizardstores.h"

namespace lwb {

bool StartWizard(const QString& commandLine) {
  const WizardCommandLine parsed = ParseWizardCommandLine(commandLine, 10);
  if (parsed.empty) {
    MsgBox(QStringLiteral("You must run the LW Configuration Wizard from within the Lotwise Program. "),
           vbExclamation, QStringLiteral("Configuration Wizard"));
    return false;
  }
  if (!OpenWizardStores(parsed.proEdition, parsed.edition)) return false;
  KeepCertificateTrustInSettings(Wizard().SettingsAppName);
  InstallKeyboardRules();
  InstallTextLengthRule();
  auto* window = new frmWizard;
  window->setAttribute(Qt::WA_DeleteOnClose);
  // A stop signal ends the wizard wherever it is, as Cancel does: the step shown is not
  // stored, and the stores are closed.
  SetTerminateCleanup([window = QPointer<frmWizard>(window)] {
    if (window) window->closeStores();
  });
  window->show();
  return true;
}

}  // namespace lwb
