#pragma once
// Windows with the frames a real window manager gives them.  The offscreen platform of
// the tests draws no frames: a test that places windows by their frames runs itself again
// in a child process on a screen of Xvfb that Openbox manages (which frames a window with
// 1, 1, 20 and 5 pixels: left, right, title bar, bottom).
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace lwbtest {

// Whether the test program runs on a window manager's screen (the test main puts it on
// the display that LWBTEST_DISPLAY names).
bool UnderWindowManager();

// Starts Xvfb on a free display with a screen of that size, named as LWBTEST_SCREEN names
// one ("1024x768", "2560x1600@2" for one scaled by 2), and Openbox on it, then runs the
// current test again in a child process on that screen; adds a failure when the child's
// test fails.  Both servers end with the call (or with the test process).
void RunCurrentTestUnderWindowManager(const QString& screen);

// Where the shown window's frame lies on the screen as the X server has it, in the
// screen's pixels: the window's ancestor just below the screen's root, which the window
// manager made.  Nothing while the window manager has not framed the window.
std::optional<QRect> FrameOnScreen(const QWidget& window);

}  // namespace lwbtest
