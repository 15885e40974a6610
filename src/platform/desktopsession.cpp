#include "platform/desktopsession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/dialogs.h"

namespace lwb {

namespace {

QByteArray& sessionAddress() {
  static QByteArray address;
  return address;
}

DesktopSessionHandlers& handlers() {
  static DesktopSessionHandlers installed;
  return installed;
}

// The program's connection to the session manager, and what its messages left to do.
struct Session {
  SmcConn connection = nullptr;
  QPointer<QSocketNotifier> notifier;
  int dispatching = 0;          // the depth of IceProcessMessages calls under way
  bool lost = false;            // the connection broke: nothing more goes over it
  QEventLoop* waitingForTurn = nullptr;
  bool turnGiven = false;
} session;

// Runs once no message of the session manager is being handled (libSM and libICE may not
// have their connection closed under their own feet).
void outsideDispatch(std::function<void()> work) {
  QMetaObject::invokeMethod(
      qApp,
      [work = std::move(work)]() mutable {
        if (session.dispatching > 0) outsideDispatch(std::move(work));
        else work();
      },
      Qt::QueuedConnection);
}

void leaveSession() {
  if (!session.connection) return;
  if (session.notifier) session.notifier->deleteLater();
  // On a broken connection nothing is written: the connection is only freed.
  SmcCloseConnection(session.connection, 0, nullptr);
  session.connection = nullptr;
}

void loseSession(const QString& why) {
  if (!session.connection || session.lost) return;
  session.lost = true;
  if (session.notifier) session.notifier->setEnabled(false);
  if (session.waitingForTurn) session.waitingForTurn->quit();
  outsideDispatch([why] {
    leaveSession();
    const QString message =
        QStringLiteral("The desktop session manager can no longer be reached (%1): Lotwise Basic goes on without "
                       "session management.")
            .arg(why);
    if (handlers().lost) handlers().lost(message);
    else qWarning("%s", qPrintable(message));
  });
}

// libICE's default handlers of a lost connection and of a fatal protocol error end the
// process; these leave the session instead.
void iceIOError(IceConn ice) {
  if (session.connection && SmcGetIceConnection(session.connection) == ice)
    loseSession(QStringLiteral("its connection was lost"));
}

void iceError(IceConn ice, Bool, int, unsigned long, int, int severity, IcePointer) {
  if (severity != IceCanContinue && session.connection && SmcGetIceConnection(session.connection) == ice)
    loseSession(QStringLiteral("it sent a message that could not be read"));
}

void smcError(SmcConn connection, Bool, int, unsigned long, int, int severity, SmPointer) {
  if (severity != IceCanContinue && connection == session.connection)
    loseSession(QStringLiteral("it sent a message that could not be read"));
}

void turnGiven(SmcConn, SmPointer) {
  session.turnGiven = true;
  if (session.waitingForTurn) session.waitingForTurn->quit();
}

// Asks for the program's turn to ask the seller, and waits for it (the session manager
// gives the turns one program at a time).
bool askForTurn(int interactStyle) {
  if (interactStyle != SmInteractStyleAny || session.lost || session.waitingForTurn) return false;
  session.turnGiven = false;
  if (!SmcInteractRequest(session.connection, SmDialogNormal, turnGiven, nullptr)) return false;
  QEventLoop loop;
  session.waitingForTurn = &loop;
  if (!session.turnGiven && !session.lost) loop.exec();
  session.waitingForTurn = nullptr;
  return session.turnGiven && !session.lost;
}

void saveYourself(SmcConn connection, SmPointer, int saveType, Bool shutdown, int interactStyle, Bool) {
  SessionSaveAnswer answer;
  bool asked = false;
  bool turn = false;
  // A local save is of the program's own session state, which it has none of: only a
  // global one (or both) stores the seller's work.
  if (saveType != SmSaveLocal && handlers().save) {
    SessionSaveRequest request;
    request.shutdown = shutdown;
    request.mayAsk = [&] {
      if (!asked) turn = askForTurn(interactStyle);
      asked = true;
      return turn;
    };
    try {
      answer = handlers().save(request);
    } catch (...) {
      answer = {false, false};
    }
  }
  if (session.lost) return;
  if (turn) SmcInteractDone(connection, shutdown && answer.cancelShutdown);
  SmcSaveYourselfDone(connection, answer.saved && !answer.cancelShutdown);
}

// Ends the program for the session's end or a stop signal, wherever the event loop that
// brought it runs (see DesktopSessionHandlers).
void endProgram(SessionEnd how, int signal) {
  static bool ending = false;
  if (ending) return;
  const QScopedValueRollback<bool> once(ending, true);
  try {
    try {
      if (handlers().end) handlers().end(how, signal);
    } catch (const TerminateCalled&) {
      throw;
    } catch (...) {
      // A failure of the end does not keep the program running.
    }
    // Not under a message of the session manager's, whose handling libSM is in.
    if (session.dispatching == 0) leaveSession();
    Terminate(0);
  } catch (const TerminateCalled&) {
    // A test's Terminate returns: nothing may leave an event handler.
  }
}

void die(SmcConn, SmPointer) {
  outsideDispatch([] { endProgram(SessionEnd::SessionManager, 0); });
}

void shutdownCancelled(SmcConn, SmPointer) {
  if (session.waitingForTurn) session.waitingForTurn->quit();
  outsideDispatch([] {
    if (handlers().shutdownCancelled) handlers().shutdownCancelled();
  });
}

void saveComplete(SmcConn, SmPointer) {}

void readMessages() {
  if (!session.connection || session.lost) return;
  ++session.dispatching;
  IceProcessMessages(SmcGetIceConnection(session.connection), nullptr, nullptr);
  --session.dispatching;
}

// What the session manager keeps of the program: how to start it again.
void describeProgram() {
  QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
  const passwd* account = getpwuid(getuid());
  QByteArray user = account ? QByteArray(account->pw_name) : QByteArray::number(getuid());
  QList<QByteArray> arguments;
  for (const QString& argument : QCoreApplication::arguments()) arguments << argument.toLocal8Bit();
  if (!arguments.isEmpty()) arguments.first() = program;
  std::vector<SmPropValue> command;
  for (QByteArray& argument : arguments) command.push_back({int(argument.size()), argument.data()});
  char restartStyle = SmRestartIfRunning;
  SmPropValue programValue{int(program.size()), program.data()};
  SmPropValue userValue{int(user.size()), user.data()};
  SmPropValue restartStyleValue{1, &restartStyle};
  SmProp properties[] = {
      {const_cast<char*>(SmProgram), const_cast<char*>(SmARRAY8), 1, &programValue},
      {const_cast<char*>(SmUserID), const_cast<char*>(SmARRAY8), 1, &userValue},
      {const_cast<char*>(SmRestartCommand), const_cast<char*>(SmLISTofARRAY8), int(command.size()), command.data()},
      {const_cast<char*>(SmCloneCommand), const_cast<char*>(SmLISTofARRAY8), int(command.size()), command.data()},
      {const_cast<char*>(SmRestartStyleHint), const_cast<char*>(SmCARD8), 1, &restartStyleValue},
  };
  SmProp* list[std::size(properties)];
  for (size_t i = 0; i < std::size(properties); ++i) list[i] = &properties[i];
  SmcSetProperties(session.connection, int(std::size(properties)), list);
}

constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT};

int stopPipe[2] = {-1, -1};

// Writes the signal's number to the pipe (each fits in a byte).
void onStopSignal(int signal) {
  const int saved = errno;
  const char byte = char(signal);
  [[maybe_unused]] const ssize_t written = write(stopPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void TakeSessionManagerAddress() {
  sessionAddress() = qgetenv("SESSION_MANAGER");
  qunsetenv("SESSION_MANAGER");
}

bool JoinDesktopSession() {
  const QByteArray address = sessionAddress();
  if (address.isEmpty() || session.connection) return session.connection != nullptr;
  qputenv("SESSION_MANAGER", address);
  // A session manager gone while the program writes to it must not end the program
  // through the signal of a broken connection.
  std::signal(SIGPIPE, SIG_IGN);
  IceSetIOErrorHandler(iceIOError);
  IceSetErrorHandler(iceError);
  SmcSetErrorHandler(smcError);
  SmcCallbacks callbacks{};
  callbacks.save_yourself.callback = saveYourself;
  callbacks.die.callback = die;
  callbacks.save_complete.callback = saveComplete;
  callbacks.shutdown_cancelled.callback = shutdownCancelled;
  char error[256] = "";
  char* clientId = nullptr;
  QByteArray networkIds = address;
  session = Session();
  session.connection = SmcOpenConnection(networkIds.data(), nullptr, SmProtoMajor, SmProtoMinor,
                                         SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask |
                                             SmcShutdownCancelledProcMask,
                                         &callbacks, nullptr, &clientId, sizeof error, error);
  std::free(clientId);
  if (!session.connection) {
    qWarning("The desktop session manager could not be reached (%s): Lotwise Basic runs without session management.",
             error);
    return false;
  }
  session.notifier = new QSocketNotifier(IceConnectionNumber(SmcGetIceConnection(session.connection)),
                                         QSocketNotifier::Read, qApp);
  QObject::connect(session.notifier, &QSocketNotifier::activated, qApp, readMessages);
  describeProgram();
  return true;
}

bool InDesktopSession() { return session.connection && !session.lost; }

void WatchStopSignal() {
  if (stopPipe[0] >= 0 || pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    // Signals that came together end the program once, for the first of them.
    char bytes[16];
    int signal = 0;
    while (read(stopPipe[0], bytes, sizeof bytes) > 0)
      if (!signal) signal = bytes[0];
    if (signal) endProgram(SessionEnd::StopSignal, signal);
  });
  std::signal(SIGPIPE, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

QString StopSignalName(int signal) {
  switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGHUP: return QStringLiteral("SIGHUP");
    case SIGINT: return QStringLiteral("SIGINT");
    default: return QStringLiteral("signal %1").arg(signal);
  }
}

void SetDesktopSessionHandlers(DesktopSessionHandlers installed) { handlers() = std::move(installed); }

}  // namespace lwb
