/*
 * Decides which carrier services a package size allows and checks the typed weight against the
 * service and package. The three weight rules work on texts alone: they start from copies of both
 * boxes, replace a refused entry with "0", and return the messages and the box to focus for the
 * caller to apply. In each rule the order of the branches matters, because the first limit that
 * matches hides the later ones.
 */
#include "wizard/shipping.h"

#include <algorithm>
#include <climits>

#include "core/codetables.h"
#include "core/numbers.h"

namespace lwb {

namespace {

constexpr int kFirstClass = 10;
constexpr int kSecondDayAir = 5;
constexpr int kLetter = 1;

const QString kOver70 =
    QStringLiteral("USPS not available for items over 70 pounds.  You may select a UPS option.");
const QString kOver150 = QStringLiteral(
    "Calculated Shipping Rates not available over 150 pounds.  Please see the Cargodesk.");
const QString kFirstClassOver13 =
    QStringLiteral("USPS First Class Mail cannot be used for items over 13 oz.");
const QString kLetterOver13 =
    QStringLiteral("UPS 2nd Day Air Letters cannot be used for items over 13 oz.");
const QString kInvalidWeight = QStringLiteral("Invalid Weight");
const QString kInvalidChoice = QStringLiteral("Invalid Choice");
const QString kZero = QStringLiteral("0");

// A weight box as the whole number the seller typed; an empty box, or one that holds no
// whole number (refused when the box is left and at Next), counts as 0.  Beyond the
// largest int it counts as that: over every limit all the same.
int weight(const QString& text) {
  // The cap is applied while the number is still a double, since converting one beyond int's range
  // is undefined.
  return static_cast<int>(std::min(ReadTypedWholeNumber(text).value.value_or(0), double(INT_MAX)));
}

// Codes above 6 are the postal services.
bool postal(int carrier) { return carrier > 6; }

}  // namespace

QList<int> WizardPackageSizes() { return {1, 2, 3, 7, 4, 5, 6}; }

// Each mask is a sum of service bits: 243 is 255 without 4 and 8, so Parcel Post and Media Mail
// are left out, and 48 is 16 + 32, the two air services.
int PackageCarrierMask(int packageCode) {
  switch (packageCode) {
    case 1: return 243;
    case 2: return 247;
    case 3: return 2;
    case 4:
    case 5: return 255;
    case 6: return 244;
    case 7: return 48;
    default: return 0;
  }
}

int ReturnIndexForShippingOpt(const QString& text) {
  const int code = ShippingServiceCode(text);
  // The code is turned back into its name and compared, so a text must equal that name exactly,
  // however the lookup matched it.
  return code >= 3 && code <= 10 && ShippingServiceName(code) == text ? code : 0;
}

void FillCarrierList(int mask, TwoColumnCombo& combo) {
  // The wizard's masks use the eight low bits only.
  FillShippingServiceCombo(mask & 255, combo);
}

WeightOutcome CarrierPickWeightRules(int carrier, int package, const QString& pounds,
                                     const QString& ounces) {
  WeightOutcome out{pounds, ounces, {}, WeightFocus::None};
  const int lbs = weight(pounds);
  const int oz = weight(ounces);
  // Exactly 70 pounds passes; 70 pounds 1 ounce does not. First Class is postal too, so at 71
  // pounds it gets this message and not its own.
  if (postal(carrier) && (lbs > 70 || (lbs == 70 && oz != 0))) {
    // Not kOver70: this text has one blank after the full stop, that one two.
    out.messages.append({QStringLiteral("USPS not available for items over 70 pounds. You may "
                                        "select a UPS option."),
                         kInvalidWeight});
    out.pounds = kZero;
  } else if (carrier == kFirstClass && (lbs > 0 || oz > 13)) {
    out.pounds = out.ounces = kZero;
    out.messages.append({kFirstClassOver13, kInvalidChoice});
  } else if (carrier == kSecondDayAir && package == kLetter && (lbs > 0 || oz >= 14)) {
    out.pounds = out.ounces = kZero;
    out.messages.append({kLetterOver13, kInvalidChoice});
  }
  return out;
}

WeightOutcome PoundsWeightRules(int carrier, int package, const QString& pounds,
                                const QString& ounces) {
  WeightOutcome out{pounds, ounces, {}, WeightFocus::None};
  if (out.pounds.trimmed().isEmpty()) out.pounds = kZero;
  const int lbs = weight(out.pounds);
  const int oz = weight(ounces);
  // Comes before the postal limit, so 151 pounds gives the 150-pound message whatever the carrier.
  // The ounces count only at exactly 150.
  if (lbs > 150 || (lbs == 150 && oz != 0)) {
    out.pounds = kZero;
    out.messages.append({kOver150, kInvalidWeight});
    out.focus = WeightFocus::Pounds;
  } else if ((lbs > 70 || (lbs == 70 && oz != 0)) && postal(carrier)) {
    out.messages.append({kOver70, kInvalidWeight});
    out.pounds = kZero;
  } else if (carrier == kFirstClass && lbs > 0) {
    out.pounds = kZero;
    out.messages.append({kFirstClassOver13, kInvalidChoice});
    out.focus = WeightFocus::Pounds;
  } else if (carrier == kSecondDayAir && package == kLetter && lbs > 0) {
    out.pounds = kZero;
    out.messages.append({kLetterOver13, kInvalidChoice});
    out.focus = WeightFocus::Pounds;
  }
  return out;
}

WeightOutcome OuncesWeightRules(int carrier, int package, const QString& pounds,
                                const QString& ounces) {
  WeightOutcome out{pounds, ounces, {}, WeightFocus::None};
  if (out.ounces.trimmed().isEmpty()) out.ounces = kZero;
  const int lbs = weight(pounds);
  int oz = weight(out.ounces);
  // This check stands apart from the chain below, which goes on with 0 ounces, so two messages can
  // result: 2 pounds 16 ounces by First Class gives this one and then the First Class one.
  if (oz > 15) {
    out.ounces = kZero;
    oz = 0;
    out.messages.append({QStringLiteral("Please enter between 0 and 15 ounces."),
                         QStringLiteral("Invalid Ounces")});
    out.focus = WeightFocus::Ounces;
  }
  // Only the exact limit matters here, since ounces tip the weight over at 70 pounds; higher
  // pounds are the pounds rule's concern. The focus goes to the carrier, where a UPS service can
  // be picked.
  if (lbs == 70 && oz != 0 && postal(carrier)) {
    out.messages.append({kOver70, kInvalidWeight});
    out.ounces = kZero;
    out.focus = WeightFocus::Carrier;
  } else if (lbs == 150 && oz != 0) {
    out.messages.append({kOver150, kInvalidWeight});
    out.ounces = kZero;
  } else if (carrier == kFirstClass && (lbs > 0 || oz > 13)) {
    out.ounces = kZero;
    out.messages.append({kFirstClassOver13, kInvalidChoice});
    out.focus = WeightFocus::Ounces;
  } else if (carrier == kSecondDayAir && package == kLetter && (lbs > 0 || oz >= 14)) {
    out.ounces = kZero;
    out.messages.append({kLetterOver13, kInvalidChoice});
    out.focus = WeightFocus::Ounces;
  }
  return out;
}

}  // namespace lwb
