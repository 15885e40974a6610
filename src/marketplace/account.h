#pragma once
// The marketplace accounts that requests are sent with.
#include <QString>

namespace lwb {

struct ApiAccount {
  QString user;
  QString password;
};

// The account of the calls sent under the subscribed account (the official time, the
// import of a listing, the resend of checkout details, a store listing's sales): the
// Options keys SubscribedUserid and SubscribedPassword under the program's title.  Where
// none is stored (both are needed), the seller's own: the shared ApiUserId and
// ApiPassword, as the set-up wizard and the settings dialog store them.  A subscribed
// user ID whose password the keyring could not give comes with an empty password and the
// reason noted in the shared state's UnreadSecrets under kSubscribedPasswordKey: the
// marketplace call reads it again, and sends nothing without it.
ApiAccount SubscribedAccount();
inline const QString kSubscribedPasswordKey = QStringLiteral("SubscribedPassword");

}  // namespace lwb
