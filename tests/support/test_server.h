#pragma once
// Loopback peers for tests: an HTTP(S) server with handlers and a record of what it
// received, a raw TCP server for transport faults, and the test certificates.
// Everything listens on 127.0.0.1 only.
#include <httplib.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lwbtest {

// Certificates made once per test process in a temporary folder: a test CA with a
// server certificate for 127.0.0.1 and localhost and two made out to other hosts' names,
// and a second CA that nothing trusts with its own server certificate (EC P-256 keys, PEM
// files).
struct TestCertificates {
  QString caFile;              // point $LWBASIC_CA_FILE here
  QString serverCertFile, serverKeyFile;
  // Of the test CA, for another host: subject alternative names server123.hostco.test and
  // ftp.hostco.test (as a shared host's server has them); only the common name
  // machine.hostco.test (as a machine's own default certificate may have it).
  QString otherNameCertFile, otherNameKeyFile;
  QString commonNameCertFile, commonNameKeyFile;
  QString untrustedCaFile;
  QString untrustedCertFile, untrustedKeyFile;
};
const TestCertificates& testCertificates();
inline QString caFile() { return testCertificates().caFile; }

// A TCP port on 127.0.0.1 that nothing listens on (for "connection refused").
int freePort();

// True once data holds a whole HTTP request: the head and as many body bytes as it
// announces.
bool httpRequestComplete(const QByteArray& data);

class TestHttpServer {
 public:
  enum class Mode {
    Http,
    Https,            // certificate signed by the test CA
    HttpsUntrusted,   // certificate signed by the CA nobody trusts
  };
  // Handlers run on the server's threads: what they share with the test must be
  // thread-safe (atomics, or data only read after the request has ended).
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  struct Recorded {
    std::string method;
    std::string path;    // as received: an absolute URL when the server is used as a proxy
    std::string query;   // the raw text after "?"
    httplib::Headers headers;   // names without regard to case, not in the order sent
    std::string body;
  };

  // Listens on the port given, or on a free one (port 0).
  explicit TestHttpServer(Mode mode = Mode::Http, int port = 0);
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // Registers the handler of a method ("GET", "POST") and an exact path (without the
  // query).  Requests without a handler get 404.
  void on(const std::string& method, const std::string& path, Handler handler);
  // The handler of every request that no handler of its own path takes.
  void onOther(Handler handler);

  int port() const { return port_; }
  // "http://127.0.0.1:port" or "https://localhost:port" (the certificate's name), + path.
  QString url(const QString& path = QStringLiteral("/")) const;
  std::vector<Recorded> requests() const;

 private:
  void dispatch(const httplib::Request& request, httplib::Response& response);

  Mode mode_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Handler> handlers_;
  Handler other_;
  std::vector<Recorded> requests_;
};

// A listening socket on 127.0.0.1 and a free port, with an event that tells the server's
// own thread to stop.  Both are closed when it goes.
struct LoopbackListener {
  LoopbackListener();   // throws std::runtime_error when no socket can be had
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  void wake() const;    // makes wakeFd readable

  int listenFd = -1;
  int wakeFd = -1;
  int port = 0;
};

// Accepts TCP connections on 127.0.0.1 and misbehaves as told.
class RawTcpServer {
 public:
  enum class Behaviour {
    NeverAnswer,   // reads what comes and never writes
    CloseAtOnce,   // closes every connection as soon as it is accepted
    Reply,         // reads one request (head and Content-Length body), writes the reply, closes
    GreetAndClose, // writes the reply as soon as it accepts, then closes (a server that
                   // hangs up after its greeting)
  };
  explicit RawTcpServer(Behaviour behaviour, QByteArray reply = {});
  ~RawTcpServer();
  RawTcpServer(const RawTcpServer&) = delete;
  RawTcpServer& operator=(const RawTcpServer&) = delete;

  int port() const { return listener_.port; }
  QString url(const QString& path = QStringLiteral("/")) const;
  QByteArray received() const;   // every byte received so far, all connections in turn
  int connections() const { return connections_; }

 private:
  void run();

  Behaviour behaviour_;
  QByteArray reply_;
  LoopbackListener listener_;
  std::atomic<int> connections_{0};
  std::thread thread_;
  mutable std::mutex mutex_;
  QByteArray received_;
};

// A proxy on 127.0.0.1 that asks for a user name and password (Basic), as an office's
// proxy does: a CONNECT that brings them (one pair of those it takes, each user's own) is
// tunnelled to its target, which must be on this machine (127.0.0.1 or localhost; any
// other is refused with 403, so nothing leaves it).  Any other request, or one without
// them or with others, is answered 407 and closed.
class TunnellingProxy {
 public:
  TunnellingProxy(const QByteArray& user, const QByteArray& password);
  // Takes each of these users, with their passwords.
  explicit TunnellingProxy(const std::vector<std::pair<QByteArray, QByteArray>>& users);
  ~TunnellingProxy();
  TunnellingProxy(const TunnellingProxy&) = delete;
  TunnellingProxy& operator=(const TunnellingProxy&) = delete;

  int port() const { return listener_.port; }
  // The head of each request it received (the request line and its headers), in turn.
  std::vector<QByteArray> heads() const;

 private:
  void run();

  std::vector<QByteArray> credentials_;   // each "Basic " and user:password in base64
  LoopbackListener listener_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<QByteArray> heads_;
};

// Makes a proxy at 127.0.0.1 and the port the proxy of the program's downloads, as the
// system's settings give it (their switch on, their server) and the options of the
// settings name turn it on (UseProxy).
void UseDownloadProxyAt(int port, const QString& settingsName);

// Sets the session's proxy variables of this process as a desktop session sets them: each
// name to its value, every other proxy variable (http_proxy, https_proxy, all_proxy,
// no_proxy, in either case) cleared.
void SetSessionProxy(const QList<std::pair<const char*, QString>>& variables);

// Makes a proxy at 127.0.0.1 and the port the proxy of the program's downloads, as the
// desktop's session gives it (its variable, https_proxy unless named), with the settings
// folder's Internet settings taken away and the options of the settings name turning it on
// (UseProxy).
void UseDesktopProxyAt(int port, const QString& settingsName, const char* variable = "https_proxy");

}  // namespace lwbtest
