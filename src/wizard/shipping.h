#pragma once
// Package sizes, the carrier services each allows, and the weight rules of the shipping
// defaults.  Package codes and texts are those of core/codetables.h; the wizard offers the
// carrier services 3 to 10.
#include <QList>
#include <QString>

namespace lwb {

class TwoColumnCombo;

// The package sizes in the order the wizard lists them.
QList<int> WizardPackageSizes();

// The mask of carrier services allowed for a package code (bits: 1 First Class Mail,
// 2 Priority Mail, 4 Parcel Post, 8 Media Mail, 16 Next Day Air Saver, 32 2nd Day Air,
// 64 3 Day Select, 128 Ground); 0 for an unknown code.
int PackageCarrierMask(int packageCode);

// The code (3 to 10) of a carrier-service text; 0 for any other text.
int ReturnIndexForShippingOpt(const QString& text);

// Appends one row per service whose bit is set in the mask, in bit order.
void FillCarrierList(int mask, TwoColumnCombo& combo);

// What a weight rule did to the two weight boxes.
enum class WeightFocus { None, Pounds, Ounces, Carrier };
struct WeightMessage {
  QString text;
  QString title;
};
struct WeightOutcome {
  QString pounds;                 // the boxes' texts afterwards
  QString ounces;
  QList<WeightMessage> messages;  // shown in this order, OK button, no icon
  WeightFocus focus = WeightFocus::None;
};

// The rules run when a carrier service is picked, when the pounds box loses the focus
// and when the ounces box loses the focus.  carrier is ReturnIndexForShippingOpt of the
// service shown, package the package code shown.
WeightOutcome CarrierPickWeightRules(int carrier, int package, const QString& pounds,
                                     const QString& ounces);
WeightOutcome PoundsWeightRules(int carrier, int package, const QString& pounds,
                                const QString& ounces);
WeightOutcome OuncesWeightRules(int carrier, int package, const QString& pounds,
                                const QString& ounces);

}  // namespace lwb
