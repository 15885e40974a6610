#pragma once
// The internet's top-level domains that the program's address checks know: the fixed list
// of 258 that e-mail addresses and web addresses typed by the seller are checked against.
#include <QString>

namespace lwb {

// All of them, or only the seven first generic domains and the country domains (the list
// the set-up wizard checks against, without BIZ, INFO, NAME, MUSEUM, COOP, AERO and PRO).
enum class TopLevelDomains { All, FirstGenericAndCountries };

// True when the label is one of the 258 top-level domains (upper case, compared whole),
// or one of the first 251 of them.
bool IsKnownTopLevelDomain(const QString& label, TopLevelDomains domains = TopLevelDomains::All);

}  // namespace lwb
