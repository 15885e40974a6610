#pragma once
// The set-up wizard's own string table (its numbers are not the main program's).
#include <QString>

namespace lwb {

// The text with that number; empty for a number the table does not hold.
QString LoadWizardString(int id);

// A text that may continue over the following numbers: while a text ends with "_", that
// character is dropped and the text of the next number follows.
QString LoadJoinedString(int id);

}  // namespace lwb
