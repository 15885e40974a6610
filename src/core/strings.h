#pragma once
// The program's string table: every user-visible text has a number.  The texts live in
// strings.tsv (number<TAB>text, with \n, \t and \\ escapes), compiled into the program.
#include <QString>

namespace lwb {

// The text with that number; empty for a number the table does not hold.
QString LoadResString(int number);

}  // namespace lwb
