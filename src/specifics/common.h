#pragma once
// Pieces the item-specifics and category routines share.
#include <QString>
#include <optional>

namespace lwb {

class Database;

namespace specifics {

// The program's shared database connection; DbError (ObjectInvalid) when it is not open.
Database& AppDb();

// A text as a number: blanks around it allowed; nothing for any other text.
std::optional<double> NumberOf(const QString& text);
// A text as a whole number (blanks around it allowed); nothing for any other text.
std::optional<qint64> WholeNumberOf(const QString& text);

}  // namespace specifics
}  // namespace lwb
