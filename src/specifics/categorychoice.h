#pragma once
// What the category dialog does without its window: the recent categories kept in the
// table Settings (rows "MRU1" to "MRU20", the newest first), the keyword search over the
// category names, and the rule that enables the editor's Immediate Pay box.
#include <QList>
#include <QString>
#include <functional>

namespace lwb {

class Database;

// One entry of the recent list or of the search results: the text shown and the
// category number it stands for (-1 for a search hit that has children).
struct CategoryEntry {
  QString text;
  qint64 number = 0;
  bool operator==(const CategoryEntry&) const = default;
};

// The stored form of a recent category: path + "({" + number + "})".
QString RecentCategoryValue(const CategoryEntry& entry);

// The recent categories in stored order.  A value without "({" shows whole, with
// number 0.
QList<CategoryEntry> RecentCategories(Database& db);

// Puts the pick first in the recent list, unless the list holds it already (then the list
// stays as it is): the newest 19 others move down one place and the oldest falls out.
// The rows are renamed "MRU1" upwards, closing any gap a deletion left.  All or nothing.
// Returns whether the list changed.
bool RecordRecentCategory(Database& db, const CategoryEntry& pick);

// Removes one recent category (its row; the other rows keep their names).
void DeleteRecentCategory(Database& db, const CategoryEntry& entry);

// The categories whose own name holds the keyword, in stored order: the keyword as typed
// (blanks kept; "%", "_" and apostrophes are plain characters; letters in any case),
// nothing when it is shorter than 2 characters without its outer blanks.  A hit with
// children shows as its path + "->" and number -1; a leaf as its path and number.
// pathOf gives the path name of a category number.
QList<CategoryEntry> SearchCategories(Database& db, const QString& keyword,
                                      const std::function<QString(qint64 number)>& pathOf);

// The editor's Immediate Pay box after a category was chosen.
enum class ImmediatePay { Enable, Disable, Unchanged };
struct ImmediatePayInput {
  bool chosenAllows = false;   // the chosen category allows immediate payment
  bool chosenBlank = false;    // the chosen number is empty or "0"
  bool secondTarget = false;   // the second category was chosen
  bool otherBlank = false;     // the other category's number is empty or "0"
  bool otherEmpty = false;     // ... is empty (its allowance cannot be looked up)
  bool otherAllows = false;    // the other category allows it
};
ImmediatePay ImmediatePayAfterChoice(const ImmediatePayInput& in);

}  // namespace lwb
