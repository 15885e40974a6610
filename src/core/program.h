#pragma once
// Facts about the program itself that several windows show: its version text and icon.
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

// Path of a file compiled into the core library (":/lwb/" + name).
QString CoreResourcePath(const QString& name);

}  // namespace lwb
