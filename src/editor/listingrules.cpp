#include "editor/listingrules.h"

#include "core/codetables.h"
#include "core/helpers.h"

namespace lwb {

QStringList DurationsOffered(int listingType) {
  if (listingType == 7)
    return {QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90"), QStringLiteral("120"),
            QStringLiteral("365")};
  return {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("10")};
}

QString DurationCaption(const QString& code) {
  const QString text = DurationText(code);
  return DurationCode(text) == code ? text : code + QStringLiteral(" days");
}

int ShippingServiceMask(int packageSize) {
  switch (packageSize) {
    case 1: return 499;   // Letter
    case 2: return 503;   // Large Envelope
    case 3: return 258;   // USPS Flat Rate envelope
    case 4:               // Package / Thick Envelope
    case 5: return 511;   // Large Package / Oversize 1
    case 6: return 244;   // Oversize Package / Oversize 2
    case 7: return 48;    // UPS Letter
    default: return 0;
  }
}

std::optional<CarrierWarning> CheckCarrierService(int serviceCode, int packageSize, int pounds, int ounces) {
  const bool over70Pounds = pounds > 70 || (pounds == 70 && ounces != 0);
  const bool over13Ounces = pounds > 0 || ounces > 13;
  if (serviceCode >= 7 && over70Pounds)
    return CarrierWarning{QStringLiteral("Invalid Weight"),
                          QStringLiteral("USPS not available for items over 70 pounds. You may select a UPS option.")};
  if (serviceCode == 10 && over13Ounces)
    return CarrierWarning{QStringLiteral("Invalid Choice"),
                          QStringLiteral("USPS First Class Mail cannot be used for items over 13 oz.")};
  if (serviceCode == 5 && packageSize == 1 && over13Ounces)
    return CarrierWarning{QStringLiteral("Invalid Choice"),
                          QStringLiteral("UPS 2nd Day Air Letters cannot be used for items over 13 oz.")};
  return std::nullopt;
}

bool IsWebAddress(const QString& name) {
  const QString trimmed = TrimBlanks(name);
  return trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

}  // namespace lwb
