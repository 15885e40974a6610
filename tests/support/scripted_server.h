#pragma once
// A line server on 127.0.0.1 that plays a script against each connection, for tests of
// the FTP and SMTP clients against servers that misbehave in the middle of a
// conversation: a reply without end, a reply that trickles in, a line that no command
// asked for, a listing that never ends.  The script runs on the server's own thread,
// one connection after the other; every wait in it ends at once when the server goes,
// so a script simply returns when a step of its peer fails.
#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "support/test_server.h"

namespace lwbtest {

class ScriptedServer {
 public:
  // One connection as the script sees it.
  class Peer {
   public:
    Peer(ScriptedServer* server, int fd);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Sends the bytes as they are; false once the client has gone, it has not taken them
    // within five seconds, or the server is stopping.
    bool send(const QByteArray& bytes);
    // The next line from the client without its CR LF; nothing when the client has gone,
    // sent no whole line within timeoutMs, or the server is stopping.
    std::optional<QByteArray> readLine(int timeoutMs = 5000);
    // True when the client sent nothing more and closed its end within timeoutMs.
    bool closedByClient(int timeoutMs = 5000);
    // Waits; false when the server is stopping.
    bool pause(int ms);
    // The TLS handshake as the server (certificate of the test CA); false when it failed.
    bool startTls();

    // A listening socket for one data connection (FTP passive mode): its port.
    int listen();
    // The client's connection to that socket.
    std::unique_ptr<Peer> acceptData(int timeoutMs = 5000);

   private:
    // Waits until fd is ready for events; false when the server is stopping or time ran out.
    bool waitFor(short events, int timeoutMs);

    ScriptedServer* server_;
    int fd_;
    void* tls_ = nullptr;   // SSL of this connection once secured
    QByteArray buffer_;   // received, not yet taken as a line
    std::unique_ptr<LoopbackListener> dataListener_;
  };
  using Script = std::function<void(Peer&)>;

  explicit ScriptedServer(Script script);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  int port() const { return listener_.port; }
  // Every line the clients sent through readLine(), in order.
  QList<QByteArray> lines() const;

 private:
  void run();

  Script script_;
  LoopbackListener listener_;
  void* tlsContext_ = nullptr;   // SSL_CTX, made on the first handshake
  std::thread thread_;
  mutable std::mutex mutex_;
  QList<QByteArray> lines_;
};

}  // namespace lwbtest
