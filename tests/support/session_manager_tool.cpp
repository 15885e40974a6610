// A desktop session manager for the tests: the X session management protocol (XSMP)
// through libSM, as a desktop's session manager speaks it, on this computer's local
// sockets only.  A test starts it, gives its address to the program in SESSION_MANAGER and
// works it through a control socket, one command a line:
//   checkpoint any|none   a save while the session goes on (the seller may be asked: any)
//   shutdown any|none     the save before the session ends
//   cancel                the session's end is cancelled
//   die                   the session ends
//   crash                 the session manager is gone at once, as when killed (kill -9)
// It answers there (and on its output) with what the program did, one event a line:
//   client                the program has registered and made the first save a new one makes
//   interact              the program asked to ask the seller, and may
//   save-done 1|0         the program's save ended (0: it asked that the session not end)
//   closed                the program left the session
//   error <line>          a command it did not take (or no program in the session yet)
// Usage: fake-session-manager <control socket>.  Once both listen it writes the line
// SESSION_MANAGER=<address>; it ends on SIGTERM or SIGINT.
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <sys/signalfd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The transport library's switch that leaves a transport out of the listening (here TCP:
// the session is this computer's only), which desktop session managers use as well.
extern "C" int _IceTransNoListen(const char* protocol);

namespace {

QLocalSocket* control = nullptr;
QByteArray unread;             // events from before the test connected
SmsConn client = nullptr;      // the program in the session
bool registering = false;      // the first save after the program's registration runs
bool shuttingDown = false;     // the save under way is the one before the session's end

void report(const QByteArray& event) {
  std::printf("%s\n", event.constData());
  std::fflush(stdout);
  unread += event + '\n';
  if (control) {
    control->write(unread);
    control->flush();
    unread.clear();
  }
}

// Connections from this computer only, with no cookie: the transports listen on local
// sockets alone.
Bool localOnly(char* host) {
  return host && (std::strncmp(host, "local/", 6) == 0 || std::strncmp(host, "unix/", 5) == 0);
}

void ignoreIOError(IceConn) {}   // the default handler ends the process

void forget(IceConn ice) {
  if (client && SmsGetIceConnection(client) == ice) {
    SmsCleanUp(client);
    client = nullptr;
    report("closed");
  }
  IceSetShutdownNegotiation(ice, False);
  IceCloseConnection(ice);
}

Status registerClient(SmsConn conn, SmPointer, char* previousId) {
  // A session of its own: an earlier session's client ID is refused, and the client
  // registers again without it.
  if (previousId) {
    std::free(previousId);
    return 0;
  }
  char* id = SmsGenerateClientID(conn);
  if (!id) return 0;
  SmsRegisterClientReply(conn, id);
  std::free(id);
  client = conn;
  // A new client saves its state at once, as the protocol asks of a session manager.
  registering = true;
  SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
  return 1;
}

void interactRequest(SmsConn conn, SmPointer, int) {
  report("interact");
  SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool) {}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void saveYourselfPhase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }

void saveYourselfDone(SmsConn conn, SmPointer, Bool success) {
  if (registering) {
    registering = false;
    SmsSaveComplete(conn);
    report("client");
    return;
  }
  // A checkpoint is complete; the session's end waits for the test's die or cancel.
  if (!shuttingDown) SmsSaveComplete(conn);
  report(success ? "save-done 1" : "save-done 0");
}

void closeConnection(SmsConn conn, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  forget(SmsGetIceConnection(conn));
}

void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i) SmFreeProperty(properties[i]);
  std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}

void getProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

Status newClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
  std::memset(callbacks, 0, sizeof *callbacks);
  callbacks->register_client.callback = registerClient;
  callbacks->interact_request.callback = interactRequest;
  callbacks->interact_done.callback = interactDone;
  callbacks->save_yourself_request.callback = saveYourselfRequest;
  callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
  callbacks->save_yourself_done.callback = saveYourselfDone;
  callbacks->close_connection.callback = closeConnection;
  callbacks->set_properties.callback = setProperties;
  callbacks->delete_properties.callback = deleteProperties;
  callbacks->get_properties.callback = getProperties;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  return 1;
}

// Each ICE connection's socket is read as messages come.
void watchConnection(IceConn ice, IcePointer, Bool opening, IcePointer* watchData) {
  if (opening) {
    auto* notifier = new QSocketNotifier(IceConnectionNumber(ice), QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [ice] {
      const IceProcessMessagesStatus status = IceProcessMessages(ice, nullptr, nullptr);
      if (status == IceProcessMessagesIOError || IceConnectionStatus(ice) == IceConnectRejected) forget(ice);
    });
    *watchData = notifier;
  } else {
    auto* notifier = static_cast<QSocketNotifier*>(*watchData);
    notifier->setEnabled(false);
    notifier->deleteLater();
  }
}

void command(const QByteArray& line) {
  const QList<QByteArray> words = line.simplified().split(' ');
  const QByteArray& verb = words.value(0);
  if (!client) {
    report("error no client");
  } else if ((verb == "checkpoint" || verb == "shutdown") && words.size() == 2) {
    shuttingDown = verb == "shutdown";
    SmsSaveYourself(client, SmSaveBoth, shuttingDown, words[1] == "any" ? SmInteractStyleAny : SmInteractStyleNone,
                    False);
  } else if (verb == "cancel") {
    shuttingDown = false;
    SmsShutdownCancelled(client);
  } else if (verb == "die") {
    SmsDie(client);
  } else if (verb == "crash") {
    std::raise(SIGKILL);
  } else {
    report("error " + line);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The stop signals come through a socket of their own, read by the event loop, so that
  // the listening sockets are removed at the end.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "Usage: fake-session-manager <control socket>\n");
    return 2;
  }
  QSocketNotifier stop(signalfd(-1, &stopSignals, SFD_CLOEXEC), QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

  IceSetIOErrorHandler(ignoreIOError);
  IceAddConnectionWatch(watchConnection, nullptr);
  char error[256] = "";
  if (!SmsInitialize("Lotwise Basic tests", "1.0", newClient, nullptr, localOnly, sizeof error, error)) {
    std::fprintf(stderr, "fake-session-manager: %s\n", error);
    return 1;
  }
  _IceTransNoListen("tcp");
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
    std::fprintf(stderr, "fake-session-manager: %s\n", error);
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    IceSetHostBasedAuthProc(listeners[i], localOnly);
    auto* notifier = new QSocketNotifier(IceGetListenConnectionNumber(listeners[i]), QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, [listener = listeners[i]] {
      IceAcceptStatus status;
      IceAcceptConnection(listener, &status);
    });
  }

  QLocalServer controlServer;
  if (!controlServer.listen(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "fake-session-manager: %s\n", qPrintable(controlServer.errorString()));
    return 1;
  }
  QObject::connect(&controlServer, &QLocalServer::newConnection, [&controlServer] {
    control = controlServer.nextPendingConnection();
    QObject::connect(control, &QLocalSocket::readyRead, [] {
      while (control->canReadLine()) command(control->readLine().trimmed());
    });
    control->write(unread);
    control->flush();
    unread.clear();
  });

  char* address = IceComposeNetworkIdList(count, listeners);
  std::printf("SESSION_MANAGER=%s\n", address);
  std::fflush(stdout);
  std::free(address);
  const int result = app.exec();
  IceFreeListenObjs(count, listeners);
  return result;
}
