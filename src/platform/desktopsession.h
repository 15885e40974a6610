#pragma once
// The desktop session: the X session management protocol (XSMP), which the program speaks
// itself through libSM, and the stop signal (SIGTERM) of a system that ends the program
// without a session manager.  The toolkit's own session client is kept out of the
// session: it does not tell a checkpoint from the save before the session's end, and a
// session manager that dies takes a program with it (libICE's default handler of a lost
// connection ends the process).  Here a lost session manager leaves the program running
// without session management.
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

// From now on SIGTERM ends the program as the session's end does.  The signal handler
// only writes to a pipe; the event loop reads it and calls the end handler.
void WatchStopSignal();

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
  StopSignal,       // SIGTERM: the system stops, or another program ends this one
};

// What the program does at each of the session's messages.  An empty member keeps the
// default: a save that has nothing to store, an end that closes the database and ends
// the process, nothing on a cancelled end, and a lost session manager noted on the
// standard error.
struct DesktopSessionHandlers {
  std::function<SessionSaveAnswer(const SessionSaveRequest&)> save;
  std::function<void(SessionEnd)> end;
  std::function<void()> shutdownCancelled;
  std::function<void(const QString& message)> lost;
};
void SetDesktopSessionHandlers(DesktopSessionHandlers handlers);

}  // namespace lwb
