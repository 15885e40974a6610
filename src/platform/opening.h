#pragma once
// A window reads what it shows when it opens, not each time it is shown.  It opens when
// the program shows it (show(), exec(), setVisible()); it is shown again, with what the
// seller typed in it since, when the window system brings it back after it or the main
// window was minimised, and it becomes the active window again whenever the seller comes
// back to it from another window.  Neither of these reads the window anew.
#include <functional>

class QWidget;

namespace lwb {

// Runs read at each opening of the window (each time the program shows it), before the
// window's own show event.  The reading goes with the window.
void ReadOnOpening(QWidget& window, std::function<void()> read);

}  // namespace lwb
