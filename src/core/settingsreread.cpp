#include "core/settingsreread.h"

#include "core/country.h"
#include "core/mainwindowhost.h"
#include "core/money.h"
#include "core/state.h"
#include "platform/secrets.h"
#include "platform/settings.h"

namespace lwb {

void UseStoredSite() {
  SharedState& s = State();
  const QString section = QStringLiteral("SystemData");
  s.CurrentSiteId = GetSetting(s.SettingsAppName, section, QStringLiteral("SiteID"), QStringLiteral("0"));
  SetCountryBehavior();
  UseCurrency(GetSetting(s.SettingsAppName, section, QStringLiteral("CurrencyID"), QStringLiteral("1")));
}

void ReadSettingsAgain(SettingsWriter writer) {
  if (writer == SettingsWriter::AnotherProgram) ReloadSettings();
  UseStoredSite();
  // The copies of the passwords are taken again without asking a locked keyring to unlock:
  // one it does not give now is noted, and asked for where it is needed.
  const SecretStore::WithoutPrompt unasked;
  if (MainWindowHost* host = HostWindow()) host->loadGlobalSettings();
}

}  // namespace lwb
