#pragma once
// The main window's compiled-in files (built-in grid layouts, toolbar pictures) under
// ":/lwb/mainwindow/".
#include <QIcon>
#include <QString>

namespace lwb {

// Registers the compiled-in files; a static library needs the call, or the linker may
// drop them.  Calling it again does nothing.
void InitMainWindowResources();

// The picture of a toolbar button by its picture key ("First", "SaveGL" ...): the
// desktop icon theme's icon for that command, or else the program's own picture.  An
// unknown key gives an empty icon.
QIcon ToolbarPicture(const QString& pictureKey);

}  // namespace lwb
