#include "core/settingsreread.h"

#include "core/country.h"
#include "core/mainwindowhost.h"
#include "core/money.h"
#include "core/state.h"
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
  // The copies of the passwords are noted as not read yet, asking the keyring nothing:
  // each is read where it is needed.
  if (MainWindowHost* host = HostWindow()) host->loadGlobalSettings();
}

}  // namespace lwb
