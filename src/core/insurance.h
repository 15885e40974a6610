#pragma once
// Insurance that is offered must cost something: the submission check refuses a listing
// whose flat-rate shipping terms offer insurance at a cost of 0, and the set-up wizard
// refuses such default terms, both with the same words.
#include <QString>

namespace lwb {

// Whether an insurance choice offers insurance that has a cost: every choice but
// "Not Offered", "Included" and none ("Optional", "Required").
bool InsuranceNeedsCost(const QString& option);

// Why such terms at a cost of 0 are refused; it follows the name of what holds them
// (a listing's ID, the default terms) and begins with a blank.
QString InsuranceCostMissingText();

}  // namespace lwb
