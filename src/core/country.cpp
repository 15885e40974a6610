/*
 * Sets fixed marketplace values in the shared state and seeds parcel-tracking links in the
 * settings. UpdateDefaultLinks takes the site and the settings name from the shared state, so both
 * must be set before it runs. It chooses the link set of that site, or the US set, and writes a
 * name and an address into each numbered place whose name is still empty.
 */
#include "core/country.h"

#include <QList>
#include <QString>

#include "core/state.h"
#include "core/strings.h"
#include "platform/settings.h"

namespace lwb {

void SetCountryBehavior() {
  SharedState& s = State();
  s.AllowReservePrice = true;
  s.WholeCurrencyUnits = false;
  // The commas at both ends let an index be searched for with its separators: ",3," is in this
  // list and not in the next one.
  s.OptionsPaymentIndexes = QStringLiteral(",0,1,2,3,4,5,6,7,8,");
  s.ListingPaymentIndexes = QStringLiteral(",0,1,2,4,5,6,7,8,");   // index 3 is not sent
  s.ShowPageLocationsTab = true;
  s.AllowShippingTerms = true;
  s.HasMotorsSite = true;
  s.AllowSalesTax = true;
}

namespace {

// Numbers of string table entries; the carrier names are loaded when a link is written, not when
// the tables are built.
enum : int { kFedExText = 331, kUpsText = 332, kUspsText = 729 };

struct Link {
  int nameText;
  const char* url;
};

struct SiteLinks {
  const char* siteId;
  QList<Link> links;
};

// Public tracking pages per marketplace site; the first matching site decides, any
// other site gets the US set.
const QList<SiteLinks>& siteLinks() {
  // Built on the first call and kept until the program ends, so pointers into it stay valid.
  static const QList<SiteLinks> table = {
      {"2", {{kFedExText, "https://www.fedex.com/en-ca/tracking.html"},
             {kUpsText, "https://www.ups.com/track?loc=en_CA"}}},
      {"3", {{kFedExText, "https://www.fedex.com/en-gb/tracking.html"},
             {kUpsText, "https://www.ups.com/track?loc=en_GB"}}},
      {"15", {{kFedExText, "https://www.fedex.com/en-au/tracking.html"},
              {kUpsText, "https://www.ups.com/track?loc=en_AU"}}},
      {"71", {{kFedExText, "https://www.fedex.com/fr-fr/tracking.html"},
              {kUpsText, "https://www.ups.com/track?loc=fr_FR"}}},
      {"77", {{kFedExText, "https://www.fedex.com/de-de/tracking.html"},
              {kUpsText, "https://www.ups.com/track?loc=de_DE"}}},
      {"101", {{kFedExText, "https://www.fedex.com/it-it/tracking.html"},
               {kUpsText, "https://www.ups.com/track?loc=it_IT"}}},
      {"146", {{kFedExText, "https://www.fedex.com/nl-nl/tracking.html"},
               {kUpsText, "https://www.ups.com/track?loc=nl_NL"}}},
  };
  return table;
}

const QList<Link>& usLinks() {
  static const QList<Link> links = {
      {kUspsText, "https://tools.usps.com/go/TrackConfirmAction_input"},
      {kFedExText, "https://www.fedex.com/en-us/tracking.html"},
      {kUpsText, "https://www.ups.com/track?loc=en_US"},
  };
  return links;
}

}  // namespace

void UpdateDefaultLinks() {
  const SharedState& s = State();
  // Starts at the US set, which stays in force when the loop finds no matching site.
  const QList<Link>* links = &usLinks();
  for (const SiteLinks& site : siteLinks()) {
    if (s.CurrentSiteId == QLatin1String(site.siteId)) {
      links = &site.links;
      break;
    }
  }
  const QString section = QStringLiteral("Options");
  // The set's length decides how many places are touched. The US set fills 1 to 3; site "3" has
  // two links, so "LinkName 3" is left as it is. Places count from 1 and the list from 0, hence n
  // - 1 below.
  for (int n = 1; n <= links->size(); ++n) {
    const QString nameKey = QStringLiteral("LinkName %1").arg(n);
    // The name alone marks a place as taken, and its address is not looked at. Places are judged
    // one by one, so an emptied place 2 gets the set's second link again while places 1 and 3 keep
    // theirs.
    if (!GetSetting(s.SettingsAppName, section, nameKey).isEmpty()) continue;
    const Link& link = links->at(n - 1);
    if (!SaveSetting(s.SettingsAppName, section, nameKey, LoadResString(link.nameText))) return;
    if (!SaveSetting(s.SettingsAppName, section, QStringLiteral("LinkURL %1").arg(n),
                     QString::fromLatin1(link.url)))
      return;
  }
}

}  // namespace lwb
