#pragma once
// Sizes of the program's small windows.
class QWidget;

namespace lwb {

// Makes a window with a layout at least as tall as its content needs at the window's
// width, word-wrapped texts included (a window's minimum size counts them as one line),
// within the screen.  Windows whose texts change after they are made call it then.
void FitHeightToContents(QWidget& window);

}  // namespace lwb
