#pragma once
// The marketplace's designer templates (call GetDescriptionTemplates): every template is
// kept in the table DesignerTemplates, and every template of the type "Theme" becomes a
// designer theme in Themes (QFTheme true, QFThemeId the template's Id) whose table colour
// comes from the template.
#include <QString>

namespace lwb {

// Downloads the templates and makes their themes; the seller's own themes are never
// overwritten (a template named like one is left out, with a line in the activity log).
// Says "Quillframe Templates are up to date." at the end and returns true.  Returns
// false when it ended earlier: a failed call (reported unless Maint/FirstRun is still
// true), an answer it cannot read (silently; rows stored before stay) or no theme
// templates at all (after its message).
bool RefreshDesignerTemplates();

// The table colour of a designer theme: a fixed colour for some template names, else
// the last BGCOLOR="..." of the first of the parts ThemeUserContent, ThemeUserCellTop and
// ThemeTop that has one, else white.
qint32 PickDesignerThemeColor(const QString& templateXml, const QString& name);

// The value of a hexadecimal text ("ff" is 255, "0010" is 16, "" is 0).  A text with any
// other character says "Number given is not in Hex format" and gives 0.
double HexToLong(const QString& text);

}  // namespace lwb
