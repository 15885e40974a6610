#pragma once
// The program's string table: every user-visible text has a number.  The texts live in
// strings.tsv (number<TAB>text, with \n, \t and \\ escapes), compiled into the program.
#include <QHash>
#include <QString>

namespace lwb {

// Reads a table of numbered texts (number<TAB>text per line, with \n, \t and \\ escapes)
// from a file or a resource; lines without a number are skipped.  Empty when it cannot
// be read.
QHash<int, QString> ReadStringTable(const QString& path);

// The text with that number; empty for a number the table does not hold.
QString LoadResString(int number);

}  // namespace lwb
