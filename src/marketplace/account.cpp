/*
 * Chooses the account for calls sent under the subscribed user, preferring the stored pair to the
 * seller's shared one.
 */
#include "marketplace/account.h"

#include "core/sharedsecrets.h"
#include "core/state.h"
#include "marketplace/apitexts.h"
#include "platform/settings.h"

namespace lwb {

ApiAccount SubscribedAccount() {
  SharedState& s = State();
  const StoredAccount stored = ReadStoredAccount(apitexts::baseSettingsName(), QStringLiteral("Options"),
                                                 QStringLiteral("SubscribedUserid"), QStringLiteral("SubscribedPassword"));
  // Cleared before the outcome is known, because rereadPassword() takes a mark still present after
  // this call as a failed read.
  s.UnreadSecrets.remove(kSubscribedPasswordKey);
  if (stored.set()) return {stored.userId, stored.password};
  if (stored.unread()) {
    s.UnreadSecrets.insert(kSubscribedPasswordKey, stored.status);
    return {stored.userId, QString()};
  }
  return {s.ApiUserId, s.ApiPassword};
}

}  // namespace lwb
