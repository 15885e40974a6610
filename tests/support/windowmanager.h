#pragma once
// Windows with the frames a real window manager gives them.  The offscreen platform of
// the tests draws no frames: a test that places windows by their frames runs itself again
// in a child process on a screen of Xvfb that Openbox manages (which frames a window with
// 1, 1, 20 and 5 pixels: left, right, title bar, bottom).
#include <QByteArray>
#include <QLocalSocket>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <optional>

class QWidget;

namespace lwbtest {

// What the screen runs besides the window manager: nothing, or a desktop session manager
// that the test program joins (support/session_manager_tool.cpp).
enum class Session { None, Managed };

// Whether the test program runs on a window manager's screen (the test main puts it on
// the display that LWBTEST_DISPLAY names).
bool UnderWindowManager();

// Starts Xvfb on a free display with a screen of that size, named as LWBTEST_SCREEN names
// one ("1024x768", "2560x1600@2" for one scaled by 2), Openbox on it and, when asked, the
// session manager, then runs the current test again in a child process on that screen, in
// that session, and with the style of the desktop that LWBTEST_DESKTOP names, when set (as
// XDG_CURRENT_DESKTOP names one: "GNOME"); adds a failure when the child's test fails.  The
// servers end with the call (or with the test process).
void RunCurrentTestUnderWindowManager(const QString& screen, Session session = Session::None);

// Where the shown window's frame lies on the screen as the X server has it, in the
// screen's pixels: the window's ancestor just below the screen's root, which the window
// manager made.  Nothing while the window manager has not framed the window.
std::optional<QRect> FrameOnScreen(const QWidget& window);

// Asks the window manager to close the window, as a taskbar does; the window manager asks
// the program as for its close box or Alt+F4.
void CloseThroughWindowManager(const QWidget& window);

// The tests' session manager (support/session_manager_tool.cpp), running while the object
// lives: its address, for SESSION_MANAGER, and its control socket, for SessionControl.
// The test fails when it does not start.
class TestSessionManager {
 public:
  TestSessionManager();
  ~TestSessionManager();
  QString address() const { return address_; }
  QString controlSocket() const;

 private:
  QTemporaryDir folder_;
  QProcess process_;
  QString address_;
};

// The session manager of the test's session, worked through its control socket: the
// commands and events that support/session_manager_tool.cpp lists.
class SessionControl {
 public:
  // Connects, and waits until the test program (or the program a test started in the
  // session) has joined the session.
  explicit SessionControl(const QString& controlSocket = qEnvironmentVariable("LWBTEST_SESSION_CONTROL"));
  void send(const QByteArray& command);
  // The next event, the test program's own events handled meanwhile; empty when none
  // comes in time.
  QByteArray next();

 private:
  QLocalSocket socket_;
};

}  // namespace lwbtest
