#pragma once
// The table Themes of the shared database: one row per named theme (Name, ThemeBlob,
// QFTheme: made from a designer template, QFThemeId: that template's Id).  Names match
// without regard to case, as the column compares them, and are always bound as values,
// so any name the seller can type (with "'" or "|") is found again as typed.
// Every function throws DbError when the database fails.
#include <QString>
#include <QStringList>
#include <optional>

namespace lwb {

struct ThemeRow {
  QString name;
  QString blob;
  bool designer = false;     // QFTheme
  qint32 templateId = 10;    // QFThemeId
};

// The first row of that name.
std::optional<ThemeRow> FindTheme(const QString& name);
// The names of the designer themes or of the seller's own themes, in name order.
QStringList ThemeNames(bool designer);
// Replaces the record of the row of that name; false when there is none.
bool ReplaceThemeBlob(const QString& name, const QString& blob);
// Adds a row of the seller's own (the name exactly as given, blanks included).
void AddTheme(const QString& name, const QString& blob);
// Deletes the rows of that name and gives their listings (Items.ThemeName) the theme
// "Default", in one transaction.
void DeleteTheme(const QString& name);

}  // namespace lwb
