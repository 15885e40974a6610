/*
 * Picks the account that category requests carry by walking an ordered list of places in the
 * settings, and words the explanation when none is found. CategoryRequestAccount stops at the
 * first place that gives a complete account or a password that could not be read. Both outcomes
 * travel in one CategoryAccountChoice, whose reason() and message() tell a missing account from an
 * unread password by status alone.
 */
#include "specifics/account.h"

#include "core/sharedsecrets.h"
#include "core/state.h"
#include "platform/settings.h"

namespace lwb {

CategoryAccountChoice CategoryRequestAccount(bool storedFirst) {
  const QString app = State().SettingsAppName;
  const QString options = QStringLiteral("Options");
  struct Keys {
    QString appName, section, userKey, passwordKey;
    bool stored;
  };
  QList<Keys> order;
  if (storedFirst) order.append({app, options, QStringLiteral("SubscribedUserid"), QStringLiteral("SubscribedPassword"), true});
  order.append({MachineSettingsName(), QStringLiteral("DeveloperKeys"), QStringLiteral("FallbackUserId"),
                QStringLiteral("FallbackPassword"), false});
  order.append({app, options, QStringLiteral("UserEmail"), QStringLiteral("KivoPassword"), false});
  for (const Keys& keys : order) {
    const StoredAccount account = ReadStoredAccount(keys.appName, keys.section, keys.userKey, keys.passwordKey);
    if (account.set()) return {CategoryAccount{account.userId, account.password, keys.stored}};
    // Ends the walk here instead of trying the next place, so the requests don't go out under a
    // different account while this one's password is unreadable.
    if (account.unread()) return {std::nullopt, account.status};
  }
  // Leaves account empty and status at its default Ok; that pair means no account is set up.
  return {};
}

QString CategoryAccountChoice::reason() const {
  if (status == SecretStatus::Ok) return QStringLiteral("No Kivo account is set up.");
  return QStringLiteral("The Kivo password could not be read: %1.")
      .arg(SecretStatusText(status, SecretCount::One));
}

QString CategoryAccountChoice::message() const {
  if (status == SecretStatus::Ok)
    return QStringLiteral(
        "Lotwise Basic cannot get the categories and item specifics from Kivo: no Kivo account is set up.\r\n\r\n"
        "Enter your Kivo user ID and password in the Configuration Wizard (File > Run Configuration Wizard...) or "
        "under File > Options..., page \"Automated Entry\".  Then get the categories with File > Maintenance..., "
        "page \"Category Refresh\", button \"Get Latest Categories\".");
  return QStringLiteral(
             "Lotwise Basic cannot get the categories and item specifics from Kivo: the Kivo password could not be "
             "read (%1).\r\n\r\nUnlock the keyring when it asks, then get the categories with File > Maintenance..., "
             "page \"Category Refresh\", button \"Get Latest Categories\".")
      .arg(SecretStatusText(status, SecretCount::One));
}

}  // namespace lwb
