#include "marketplace/account.h"

#include "core/state.h"
#include "marketplace/apitexts.h"
#include "platform/settings.h"

namespace lwb {

ApiAccount SubscribedAccount() {
  const QString base = apitexts::baseSettingsName();
  const QString options = QStringLiteral("Options");
  ApiAccount stored{GetSetting(base, options, QStringLiteral("SubscribedUserid")),
                    GetSetting(base, options, QStringLiteral("SubscribedPassword"))};
  if (!stored.user.isEmpty() && !stored.password.isEmpty()) return stored;
  return {State().ApiUserId, State().ApiPassword};
}

}  // namespace lwb
