/*
 * Works out from plain values what a listing may offer or use, keeping no state between calls. The
 * functions do not call one another, so they can be used alone and in any order.
 */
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
  // The text is used only if it turns back into the same code; a code "4" without such a text
  // reads "4 days".
  return DurationCode(text) == code ? text : code + QStringLiteral(" days");
}

std::optional<CarrierWarning> CheckCarrierService(int serviceCode, int packageSize, int pounds, int ounces) {
  // Ounces count on top of the pounds: 70 lb 0 oz still passes, 70 lb 1 oz does not.
  const bool over70Pounds = pounds > 70 || (pounds == 70 && ounces != 0);
  const bool over13Ounces = pounds > 0 || ounces > 13;
  // Tested first, so First Class Mail at 71 lb gets the weight message, not the 13 oz one.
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
