#pragma once
// Facts about the program itself: its version text and icon, which several windows show,
// and its editions, which the program and the updater tell from the command line alike.
#include <QIcon>
#include <QString>

namespace lwb {

// A version as the windows show it: major, ".", minor, "." and the revision with at
// least three digits ("3.4.005").
QString FormatVersionText(int major, int minor, int revision);
// This program's version in that form.
QString ProgramVersionText();

// The program's icon, set on the windows that show one.
QIcon ProgramIcon();

// The edition the program's command line (its arguments joined by blanks) names by the
// switch "/BLD:<word>": "International" for that word in this letter case, else "Core",
// the base edition.
QString EditionOf(const QString& commandLine);
// The settings name of an edition: text 879 ("Lotwise Basic"), with " International" for
// the International edition, which keeps its settings, account and passwords apart.  It is
// also the edition's name as the seller knows it (its menu entry's): the words that tell
// the seller to start the program name the edition with it.
QString EditionSettingsName(const QString& edition);

// Path of a file compiled into the core library (":/lwb/" + name).
QString CoreResourcePath(const QString& name);

}  // namespace lwb
