#pragma once
// The desktop session: the X session management protocol (XSMP), which the program speaks
// itself through libSM, and the stop signals with which a system, another program or a
// closed terminal ends the program without a session manager.  The toolkit's own session
// client is kept out of the session: it does not tell a checkpoint from the save before
// the session's end, and a session manager that dies takes a program with it (libICE's
// default handler of a lost connection ends the process).  Here a lost session manager
// leaves the program running without session management.
#include <QString>
#include <functional>

namespace lwb {

// Takes the session manager's address out of the environment, so that the toolkit's own
// session client does not join the session.  Call it before the QApplication is made.
void TakeSessionManagerAddress();

// Joins the session whose address TakeSessionManagerAddress took, and gives the address
// back to the environment for the programs this one starts.  Without an address, or when
// the session manager cannot be reached, the program runs without session management.
// True when joined.
bool JoinDesktopSession();
bool InDesktopSession();

// From now on a stop signal ends the program as the session's end does: SIGTERM (the
// system stops, or another program ends this one), SIGHUP (the terminal that started it is
// closed) and SIGINT (Ctrl+C in that terminal).  SIGQUIT keeps its meaning (an end with a
// core dump, for debugging); SIGKILL cannot be caught.  The signal handler only writes to a
// pipe; the event loop reads it, in whatever loop runs then, and ends the program there.
// A write to a pipe whose reader is gone (the terminal's) fails instead of ending the
// program unsaved.
void WatchStopSignal();
// "SIGTERM", "SIGHUP", "SIGINT"; "signal <n>" for another.
QString StopSignalName(int signal);

// The session manager's request to save: a checkpoint while the session goes on, or the
// save before the session ends.
struct SessionSaveRequest {
  bool shutdown = false;
  // Asks the session manager for the program's turn to ask the seller: true once given,
  // false where the request allows no questions (or the session's end was cancelled
  // meanwhile).
  std::function<bool()> mayAsk;
};
struct SessionSaveAnswer {
  bool saved = true;             // the seller's work is stored (or the seller let it go)
  bool cancelShutdown = false;   // the seller goes back to it: the session is not to end
};

// How the program is ended without the seller's word.
enum class SessionEnd {
  SessionManager,   // the desktop session ends
  StopSignal,       // a stop signal (WatchStopSignal)
};

// What the program does at each of the session's messages.  An empty member keeps the
// default: a save that has nothing to store, nothing before the end, nothing on a
// cancelled end, and a lost session manager noted on the standard error.
//
// The end may come at any moment: in the main event loop, or in a dialog, a check or a
// transfer under way that runs an event loop of its own.  The end handler keeps what can
// be kept without asking anybody (signal: the stop signal's number, 0 for the session
// manager); then the program leaves the session and the process ends through Terminate(0)
// right there.  The work under way is never returned to: it would find its windows and
// the database closed under it.  A second end while the first runs adds nothing.
struct DesktopSessionHandlers {
  std::function<SessionSaveAnswer(const SessionSaveRequest&)> save;
  std::function<void(SessionEnd how, int signal)> end;
  std::function<void()> shutdownCancelled;
  std::function<void(const QString& message)> lost;
};
void SetDesktopSessionHandlers(DesktopSessionHandlers handlers);

}  // namespace lwb
