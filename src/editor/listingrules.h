#pragma once
// Rules of a listing that need no window: durations by listing type, the weights the
// carrier services carry, web addresses.
#include <QString>
#include <QStringList>
#include <optional>

namespace lwb {

// The durations (codes in days, "365" = good 'til cancelled) a listing type offers:
// store items (7) 30 days to good 'til cancelled, every other type 1 to 10 days.
QStringList DurationsOffered(int listingType);
// The text of a duration code in the duration list; a code the list does not know is
// shown as its number of days.
QString DurationCaption(const QString& code);

// Why a carrier service cannot carry a package of that size and weight (a message and
// its title), or nothing when it can: postal services (codes 7 and above) carry up to
// 70 lb, First Class Mail (10) and UPS 2nd Day Air letters (5 with size 1) up to 13 oz.
struct CarrierWarning {
  QString title;
  QString text;
};
std::optional<CarrierWarning> CheckCarrierService(int serviceCode, int packageSize, int pounds, int ounces);

// A picture name that is a web address: it starts with "http://" or "https://", in any
// letter case, after leading blanks.
bool IsWebAddress(const QString& name);

}  // namespace lwb
