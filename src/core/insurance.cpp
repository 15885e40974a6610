/*
 * Sorts insurance choices into those that need a cost and those that do not, and supplies the
 * wording for a missing cost.
 */
#include "core/insurance.h"

#include "core/helpers.h"

namespace lwb {

bool InsuranceNeedsCost(const QString& option) {
  return option != u"Not Offered" && TrimBlanks(option) != u"Included" && !TrimBlanks(option).isEmpty();
}

QString InsuranceCostMissingText() {
  return QStringLiteral(" has its insurance set to 0.  If the insurance option is \"Required\" or \"Optional\" then "
                        "the insurance must be non-zero.");
}

}  // namespace lwb
