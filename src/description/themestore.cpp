/*
 * Reads and changes rows of the Themes table, where a lookup or a rewrite settles on the lowest ID
 * when several rows share a name, while a deletion takes all of them.
 */
#include "description/themestore.h"

#include "core/state.h"
#include "platform/db.h"

namespace lwb {

std::optional<ThemeRow> FindTheme(const QString& name) {
  const QList<QVariantList> rows = AppDb().query(
      QStringLiteral("SELECT Name, ThemeBlob, QFTheme, QFThemeId FROM Themes WHERE Name = ? ORDER BY ID LIMIT 1"),
      {name});
  if (rows.isEmpty()) return std::nullopt;
  const QVariantList& row = rows.first();
  // A Null template id becomes 10, the default of ThemeRow, and a Null QFTheme converts to 0 and
  // so reads as not designer.
  return ThemeRow{row[0].toString(), row[1].toString(), row[2].toInt() != 0,
                  row[3].isNull() ? 10 : row[3].toInt()};
}

QStringList ThemeNames(bool designer) {
  QStringList names;
  // COALESCE counts a Null flag as 0; a bare comparison would give Null and leave such a row out
  // of both lists.
  for (const QVariantList& row :
       AppDb().query(QStringLiteral("SELECT Name FROM Themes WHERE (COALESCE(QFTheme, 0) <> 0) = ? ORDER BY Name, ID"),
                   {int(designer)}))
    names << row[0].toString();
  return names;
}

bool ReplaceThemeBlob(const QString& name, const QString& blob) {
  // Only the first row of the name, as a lookup finds it.
  return AppDb().execute(QStringLiteral("UPDATE Themes SET ThemeBlob = ? WHERE ID = "
                                        "(SELECT ID FROM Themes WHERE Name = ? ORDER BY ID LIMIT 1)"),
                         {blob, name}) > 0;
}

void AddTheme(const QString& name, const QString& blob) {
  AppDb().execute(QStringLiteral("INSERT INTO Themes (Name, ThemeBlob) VALUES (?, ?)"), {name, blob});
}

void DeleteTheme(const QString& name) {
  Database& db = AppDb();
  // A failure between the two statements would otherwise leave listings naming a deleted theme.
  db.beginTrans();
  try {
    db.execute(QStringLiteral("DELETE FROM Themes WHERE Name = ?"), {name});
    db.execute(QStringLiteral("UPDATE Items SET ThemeName = 'Default' WHERE ThemeName = ?"), {name});
    db.commitTrans();
  } catch (const DbError&) {
    db.rollback();
    throw;
  }
}

}  // namespace lwb
