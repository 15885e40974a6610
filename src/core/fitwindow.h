#pragma once
// Sizes and places of the program's windows.
#include <QPoint>

class QWidget;

namespace lwb {

// Makes a window with a layout at least as tall as its content needs at the window's
// width, word-wrapped texts included (a window's minimum size counts them as one line),
// within the screen.  Windows whose texts change after they are made call it then.
void FitHeightToContents(QWidget& window);

// The place for the top left corner of the window's frame nearest to corner at which the
// whole window lies on the available area of the screen it would be on (the window's own
// screen when corner is on none).  A window larger than that area keeps its top left
// corner on it.
QPoint PlaceOnScreen(const QWidget& window, QPoint corner);

// The place for the top left corner of the window's frame that centres the window on the
// available area of its screen.
QPoint CentreOnScreen(const QWidget& window);

}  // namespace lwb
