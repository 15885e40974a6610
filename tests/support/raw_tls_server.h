#pragma once
// A TLS server on 127.0.0.1 (certificate of the test CA) that keeps every request exactly
// as it came over the wire, for tests that look at what HTTP libraries hide, such as the
// order of the request headers.  It reads one request per connection (head and
// Content-Length body), answers it with a fixed reply and closes the connection.
#include <QByteArray>
#include <QList>
#include <QString>
#include <mutex>
#include <thread>

#include "support/test_server.h"

namespace lwbtest {

class RawTlsServer {
 public:
  explicit RawTlsServer(QByteArray reply);
  ~RawTlsServer();
  RawTlsServer(const RawTlsServer&) = delete;
  RawTlsServer& operator=(const RawTlsServer&) = delete;

  int port() const { return listener_.port; }
  QString url(const QString& path = QStringLiteral("/")) const;   // https://localhost:port + path
  QList<QByteArray> requests() const;   // one per connection, in order

  // An HTTP 200 reply carrying that XML body.
  static QByteArray xmlReply(const QByteArray& body);

 private:
  void run();

  QByteArray reply_;
  LoopbackListener listener_;
  void* context_ = nullptr;   // SSL_CTX
  std::thread thread_;
  mutable std::mutex mutex_;
  QList<QByteArray> requests_;
};

}  // namespace lwbtest
