#pragma once
// The Kivo account that the category and item-specifics requests carry.  In this order:
//   1. the account stored for them: Options/SubscribedUserid and SubscribedPassword;
//   2. the program's fallback account: machine-wide DeveloperKeys/FallbackUserId and
//      FallbackPassword (empty as shipped);
//   3. the seller's own account: Options/UserEmail and KivoPassword, which the set-up
//      wizard, the settings dialog and the marketplace import store.
// An account counts only with both its user ID and its password.  Passwords are read
// through the settings, which keep them in the secret store; the first account whose user
// ID is set but whose password the keyring cannot give (it is locked) stops the choice: no
// other account is taken in its place, and the reason is told.
#include <QString>
#include <optional>

#include "platform/secrets.h"

namespace lwb {

struct CategoryAccount {
  QString userId, password;
  bool stored = false;   // the account stored for these requests (1 above)
};

// The account chosen, or why there is none.
struct CategoryAccountChoice {
  std::optional<CategoryAccount> account;
  SecretStatus status = SecretStatus::Ok;   // not Ok: the password of an account set up was not read

  explicit operator bool() const { return account.has_value(); }
  const CategoryAccount* operator->() const { return &*account; }
  const CategoryAccount& operator*() const { return *account; }
  // Why there is none, in one sentence: "No Kivo account is set up.", or why its password
  // could not be read.
  QString reason() const;
  // The message for a seller without one: what cannot be done, why, and what to do.
  QString message() const;
};

// The first account of the order that is set; without storedFirst the stored account is
// passed over.
CategoryAccountChoice CategoryRequestAccount(bool storedFirst = true);

}  // namespace lwb
