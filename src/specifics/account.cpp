#include "specifics/account.h"

#include "core/state.h"
#include "platform/settings.h"

namespace lwb {

namespace {

std::optional<CategoryAccount> accountOf(const QString& app, const QString& section, const QString& userKey,
                                         const QString& passwordKey, bool stored) {
  CategoryAccount account{GetSetting(app, section, userKey), GetSetting(app, section, passwordKey), stored};
  if (account.userId.isEmpty() || account.password.isEmpty()) return std::nullopt;
  return account;
}

}  // namespace

std::optional<CategoryAccount> CategoryRequestAccount(bool storedFirst) {
  const QString app = State().SettingsAppName;
  const QString options = QStringLiteral("Options");
  if (storedFirst)
    if (auto stored = accountOf(app, options, QStringLiteral("SubscribedUserid"), QStringLiteral("SubscribedPassword"),
                                true))
      return stored;
  if (auto fallback = accountOf(MachineSettingsName(), QStringLiteral("DeveloperKeys"), QStringLiteral("FallbackUserId"),
                                QStringLiteral("FallbackPassword"), false))
    return fallback;
  return accountOf(app, options, QStringLiteral("UserEmail"), QStringLiteral("KivoPassword"), false);
}

QString NoCategoryAccountMessage() {
  return QStringLiteral(
      "Lotwise Basic cannot get the categories and item specifics from Kivo: no Kivo account is set up.\r\n\r\n"
      "Enter your Kivo user ID and password in the Configuration Wizard (File > Run Configuration Wizard...) or "
      "under File > Options..., page \"Automated Entry\".  Then get the categories with File > Maintenance..., "
      "page \"Category Refresh\", button \"Get Latest Categories\".");
}

}  // namespace lwb
