#pragma once
// The check of an e-mail address typed by the seller.
#include <QString>

#include "platform/topleveldomains.h"

namespace lwb {

// False for an empty address, one with a blank or another forbidden character
// (!#$%^&*()=+{}[]|\;:'/?>,<), without "@", starting with "@" or with a second "@";
// otherwise IsValidEmailHost of the part after the "@", upper-cased.
bool IsValidEmailAddress(const QString& address,
                         TopLevelDomains domains = TopLevelDomains::All);
// A host (already upper-cased) with at least one ".": four numbers separated by dots are
// valid when the first is at most 239 and the others at most 255; any other host is
// valid when its last label is a known top-level domain.
bool IsValidEmailHost(const QString& host, TopLevelDomains domains = TopLevelDomains::All);

}  // namespace lwb
