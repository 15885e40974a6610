/*
 * Answers whether a label is in a fixed table of top-level domains, either the whole table or its
 * first part. The table's order carries meaning, because the shorter list is simply its first
 * kFirstListSize entries.
 */
#include "platform/topleveldomains.h"

#include <QSet>
#include <array>

namespace lwb {

namespace {

// The generic domains added later come last, so the first kFirstListSize entries are the
// first generic domains and the country domains.
constexpr std::size_t kFirstListSize = 251;
// "UK" is entry 250, counted from 0, and "BIZ" entry 251, the first one outside the shorter list.
// A name added before "BIZ" needs both kFirstListSize and the array size raised; one added at the
// end needs only the size.
const std::array<const char*, 258> kTopLevelDomains = {
    "COM", "ORG", "NET", "EDU", "GOV", "MIL", "INT", "AF", "AL", "DZ", "AS", "AD", "AO",
    "AI", "AQ", "AG", "AR", "AM", "AW", "AC", "AU", "AT", "AZ", "BS", "BH", "BD", "BB",
    "BY", "BZ", "BT", "BJ", "BE", "BM", "BO", "BA", "BW", "BV", "BR", "IO", "BN", "BG",
    "BF", "BI", "KH", "CM", "CA", "CV", "KY", "CF", "TD", "CL", "CN", "CX", "CC", "CO",
    "KM", "CD", "CG", "CK", "CR", "CI", "HR", "CU", "CY", "CZ", "DK", "DJ", "DM", "DO",
    "TP", "EC", "EG", "SV", "GQ", "ER", "EE", "ET", "FK", "FO", "FJ", "FI", "FR", "GF",
    "PF", "TF", "GA", "GM", "GE", "DE", "GH", "GI", "GR", "GL", "GD", "GP", "GU", "GT",
    "GG", "GN", "GW", "GY", "HT", "HM", "VA", "HN", "HK", "HU", "IS", "IN", "ID", "IR",
    "IQ", "IE", "IM", "IL", "IT", "JM", "JP", "JE", "JO", "KZ", "KE", "KI", "KP", "KR",
    "KW", "KG", "LA", "LV", "LB", "LS", "LR", "LY", "LI", "LT", "LU", "MO", "MK", "MG",
    "MW", "MY", "MV", "ML", "MT", "MH", "MQ", "MR", "MU", "YT", "MX", "FM", "MD", "MC",
    "MN", "MS", "MA", "MZ", "MM", "NA", "NR", "NP", "NL", "AN", "NC", "NZ", "NI", "NE",
    "NG", "NU", "NF", "MP", "NO", "OM", "PK", "PW", "PA", "PG", "PY", "PE", "PH", "PN",
    "PL", "PT", "PR", "QA", "RE", "RO", "RU", "RW", "KN", "LC", "VC", "WS", "SM", "ST",
    "SA", "SN", "SC", "SL", "SG", "SK", "SI", "SB", "SO", "ZA", "GS", "ES", "LK", "SH",
    "PM", "SD", "SR", "SJ", "SZ", "SE", "CH", "SY", "TW", "TJ", "TZ", "TH", "TG", "TK",
    "TO", "TT", "TN", "TR", "TM", "TC", "TV", "UG", "UA", "AE", "GB", "US", "UM", "UY",
    "UZ", "VU", "VE", "VN", "VG", "VI", "WF", "EH", "YE", "YU", "ZR", "ZM", "ZW", "UK",
    "BIZ", "INFO", "NAME", "MUSEUM", "COOP", "AERO", "PRO",
};

}  // namespace

// Both sets are built once, on the first call, and then shared by later calls. The comparison is
// exact, so the caller must pass upper case without a dot: "COM" is found, "com" and ".COM" are
// not.
bool IsKnownTopLevelDomain(const QString& label, TopLevelDomains domains) {
  static const QSet<QString> known = [] {
    QSet<QString> set;
    for (const char* domain : kTopLevelDomains) set.insert(QString::fromLatin1(domain));
    return set;
  }();
  static const QSet<QString> first = [] {
    QSet<QString> set;
    for (std::size_t i = 0; i < kFirstListSize; ++i)
      set.insert(QString::fromLatin1(kTopLevelDomains[i]));
    return set;
  }();
  return (domains == TopLevelDomains::All ? known : first).contains(label);
}

}  // namespace lwb
