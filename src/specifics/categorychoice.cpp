/*
 * Keeps the recently chosen categories in Settings, searches the category names and decides about
 * immediate payment. A recent entry is stored as one text, which RecentCategoryValue writes and
 * entryOf takes apart; the same text is the key for finding duplicates and for deleting. The
 * list's order rests on SettingID, not on the digits in the row names, so RecordRecentCategory
 * rewrites the rows when it adds a pick.
 */
#include "specifics/categorychoice.h"

#include "core/helpers.h"
#include "platform/db.h"
#include "specifics/common.h"

namespace lwb {

namespace {

const QString kRecentRows = QStringLiteral("SettingName LIKE 'MRU%'");

// In "Toys({220})" the mark is at 4 and the size is 11, so 3 characters from position 6 give 220.
// Digits that cannot be read give 0.
CategoryEntry entryOf(const QString& value) {
  const qsizetype open = value.indexOf(QLatin1String("({"));
  if (open < 0) return {value, 0};
  // The number stands between "({" and the closing "})".
  const QString digits = value.mid(open + 2, value.size() - open - 4);
  return {value.left(open), digits.trimmed().toLongLong()};
}

// The keyword as a LIKE pattern that matches it literally anywhere in a name.
QString containsPattern(const QString& keyword) {
  // The backslash is the escape character that SearchCategories names in its ESCAPE clause, so it
  // must be escaped itself. The keyword 5%_a becomes %5\%\_a%.
  QString escaped;
  for (const QChar c : keyword) {
    if (c == u'\\' || c == u'%' || c == u'_') escaped += u'\\';
    escaped += c;
  }
  return u'%' + escaped + u'%';
}

}  // namespace

QString RecentCategoryValue(const CategoryEntry& entry) {
  return entry.text + QStringLiteral("({") + QString::number(entry.number) + QStringLiteral("})");
}

QList<CategoryEntry> RecentCategories(Database& db) {
  QList<CategoryEntry> out;
  for (const QVariantList& row :
       db.query(QStringLiteral("SELECT SettingValue FROM Settings WHERE ") + kRecentRows + QStringLiteral(" ORDER BY SettingID")))
    out << entryOf(row.value(0).toString());
  return out;
}

bool RecordRecentCategory(Database& db, const CategoryEntry& pick) {
  const QString value = RecentCategoryValue(pick);
  if (!db.query(QStringLiteral("SELECT 1 FROM Settings WHERE ") + kRecentRows + QStringLiteral(" AND SettingValue = ?"),
                {value})
           .isEmpty())
    return false;
  specifics::AllOrNothing(db, [&] {
    // Must be read before the delete below. With the pick, 19 older values make 20 rows at most.
    const QList<QVariantList> older =
        db.query(QStringLiteral("SELECT SettingValue FROM Settings WHERE ") + kRecentRows +
                 QStringLiteral(" ORDER BY SettingID LIMIT 19"));
    db.execute(QStringLiteral("DELETE FROM Settings WHERE ") + kRecentRows);
    const QString insert = QStringLiteral("INSERT INTO Settings (SettingName, SettingValue) VALUES (?, ?)");
    db.execute(insert, {QStringLiteral("MRU1"), value});
    // The older values go in after the pick, so that ordering by SettingID lists the newest first.
    // Index 0 becomes MRU2 and index 18 MRU20.
    for (qsizetype i = 0; i < older.size(); ++i) {
      const QString old = older[i].value(0).toString();
      if (!old.isEmpty()) db.execute(insert, {QStringLiteral("MRU%1").arg(i + 2), old});
    }
  });
  return true;
}

void DeleteRecentCategory(Database& db, const CategoryEntry& entry) {
  db.execute(QStringLiteral("DELETE FROM Settings WHERE ") + kRecentRows + QStringLiteral(" AND SettingValue = ?"),
             {RecentCategoryValue(entry)});
}

QList<CategoryEntry> SearchCategories(Database& db, const QString& keyword,
                                      const std::function<QString(qint64 number)>& pathOf) {
  QList<CategoryEntry> out;
  if (TrimBlanks(keyword).size() < 2) return out;
  const QList<QVariantList> rows = db.query(
      QStringLiteral("SELECT c.CatNumber, EXISTS (SELECT 1 FROM Categories k WHERE k.Parent = c.CatNumber) "
                     "FROM Categories c WHERE c.CatName LIKE ? ESCAPE '\\' ORDER BY c.rowid"),
      {containsPattern(keyword)});
  out.reserve(rows.size());
  for (const QVariantList& row : rows) {
    const qint64 number = qint64(row.value(0).toDouble());
    if (row.value(1).toBool()) out << CategoryEntry{pathOf(number) + QStringLiteral("->"), -1};
    else out << CategoryEntry{pathOf(number), number};
  }
  return out;
}

ImmediatePay ImmediatePayAfterChoice(const ImmediatePayInput& in) {
  // When the chosen category does not allow it, clearing the second category leaves the box as it
  // is; any other such choice disables it.
  if (!in.chosenAllows) return in.secondTarget && in.chosenBlank ? ImmediatePay::Unchanged : ImmediatePay::Disable;
  // A blank second category is no obstacle to the first one's allowance.
  if (!in.secondTarget) return in.otherBlank || in.otherAllows ? ImmediatePay::Enable : ImmediatePay::Disable;
  // The first category's allowance cannot be looked up without its number.
  if (in.otherEmpty) return ImmediatePay::Unchanged;
  // Here both categories must allow it. A first number of "0" is not empty, so it also gets this
  // far and otherAllows decides.
  return in.otherAllows ? ImmediatePay::Enable : ImmediatePay::Disable;
}

}  // namespace lwb
