#pragma once
// The Kivo account that the category and item-specifics requests carry.  In this order:
//   1. the account stored for them: Options/SubscribedUserid and SubscribedPassword;
//   2. the program's fallback account: machine-wide DeveloperKeys/FallbackUserId and
//      FallbackPassword (empty as shipped);
//   3. the seller's own account: Options/UserEmail and KivoPassword, which the set-up
//      wizard, the settings dialog and the marketplace import store.
// An account counts only with both its user ID and its password.  Passwords are read
// through the settings, which keep them in the secret store.
#include <QString>
#include <optional>

namespace lwb {

struct CategoryAccount {
  QString userId, password;
  bool stored = false;   // the account stored for these requests (1 above)
};

// The first account of the order that is set; without storedFirst the stored account is
// passed over.  None when no account is set.
std::optional<CategoryAccount> CategoryRequestAccount(bool storedFirst = true);

// The message for a seller without any account: what cannot be done and where the
// account is entered.
QString NoCategoryAccountMessage();

}  // namespace lwb
