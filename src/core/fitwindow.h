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

// The place for the top left corner of the window's frame that centres it over the frame
// of other (on the screen when other is null), kept whole on the available area.
QPoint CentreOver(const QWidget& window, const QWidget* other);

// Fits a window given a stored size and place (the top left corner of its frame) into the
// available area of the screen that place lies on: no larger than that area leaves room
// for with the frame, and wholly on it.  Done now and again when the window next shows,
// once its frame is known.  A maximised or full-screen window is left as it is.
void FitStoredPlace(QWidget& window);

}  // namespace lwb
