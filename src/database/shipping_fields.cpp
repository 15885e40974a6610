// The shipping-calculator columns of the listings: how a listing's shipping is charged.
#include "core/state.h"
#include "database/schema_procedures.h"
#include "database/schema_steps.h"
#include "platform/dialogs.h"

namespace lwb {

void AddShippingCalculatorFields() {
  // Listings stored before the columns existed take the defaults, as new listings do:
  // a flat rate, no actual shipping cost, service 0, 0 lb 0 oz, package size 1, a regular
  // package and no handling fee.
  static const QList<FieldDef> fields = {
      Field(QStringLiteral("FlatRate"), JetType::Boolean, QStringLiteral("Yes")),
      Field(QStringLiteral("ActualShipping"), JetType::Double, QStringLiteral("0")),
      Field(QStringLiteral("ShippingMethod"), JetType::Integer, QStringLiteral("0")),
      Field(QStringLiteral("WeightLbs"), JetType::Integer, QStringLiteral("0")),
      Field(QStringLiteral("WeightOz"), JetType::Integer, QStringLiteral("0")),
      Field(QStringLiteral("PackageSize"), JetType::Integer, QStringLiteral("1")),
      Field(QStringLiteral("OddShaped"), JetType::Boolean, QStringLiteral("No")),
      Field(QStringLiteral("HandlingFee"), JetType::Double, QStringLiteral("0")),
  };
  Database& db = *State().AppDatabase;
  const auto failure = RunInTransaction(db, [&] {
    for (const FieldDef& field : fields) AddMissingField(db, QStringLiteral("Items"), field, true);
  });
  if (failure)
    MsgBox(QStringLiteral("Could not add Shipping Calculator fields to Items table."), vbExclamation);
}

}  // namespace lwb
