#pragma once
// Sizes and places of the program's windows.
class QLineEdit;
class QString;
class QWidget;

namespace lwb {

// Makes a window with a layout at least as tall as its content needs at the window's
// width, word-wrapped texts included (a window's minimum size counts them as one line),
// within the screen.  Windows whose texts change after they are made call it then.
void FitHeightToContents(QWidget& window);

// The width at which the box shows the text whole: the text, the room the box keeps clear
// beside it, and its frame.
int BoxWidthFor(const QLineEdit& box, const QString& text);

// Fits a window given a stored size and place (the top left corner of its frame) into the
// available area of the screen that place lies on: no larger than that area leaves room
// for with the frame, and wholly on it.  A window manager gives a window its frame only
// after the window shows (on X11 a moment later), and until then the frame's size is not
// known: the fit is done now, again when the window next shows, and once more when its
// frame is known.  A maximised or full-screen window is left as it is.
void FitStoredPlace(QWidget& window);

// Fits a window's size as FitStoredPlace does and centres it over the frame of other (on
// the screen when other is null), now, when the window next shows and when its frame is
// known.
void FitCentred(QWidget& window, const QWidget* other);

}  // namespace lwb
