/*
 * Serves TLS connections on one background thread and keeps the raw bytes of each request. The
 * constructor loads the certificate and starts run(), which waits on the listener and a wake
 * descriptor together. The test's thread reads requests() while run() adds to them, so both hold
 * the mutex.
 */
#include "support/raw_tls_server.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <stdexcept>

#include "support/test_server.h"

namespace lwbtest {

QByteArray RawTlsServer::xmlReply(const QByteArray& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

RawTlsServer::RawTlsServer(QByteArray reply) : reply_(std::move(reply)) {
  const TestCertificates& certificates = testCertificates();
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx ||
      SSL_CTX_use_certificate_file(ctx, QFile::encodeName(certificates.serverCertFile).constData(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, QFile::encodeName(certificates.serverKeyFile).constData(), SSL_FILETYPE_PEM) != 1)
    throw std::runtime_error("raw TLS test server: certificate");
  context_ = ctx;

  // Started last, since run() uses the context and the listener at once.
  thread_ = std::thread([this] { run(); });
}

RawTlsServer::~RawTlsServer() {
  // The order matters: the wake ends the loop, the join waits for a connection still being served,
  // and only then is the context unused and free to go.
  listener_.wake();
  thread_.join();
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

QString RawTlsServer::url(const QString& path) const {
  return QStringLiteral("https://localhost:%1").arg(listener_.port) + path;
}

QList<QByteArray> RawTlsServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// Connections are served one after the other; a client that stalls for five seconds is
// dropped.
void RawTlsServer::run() {
  for (;;) {
    pollfd fds[2] = {{listener_.wakeFd, POLLIN, 0}, {listener_.listenFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    // Looked at before the listener, so a stop wins over a waiting client.
    if (fds[0].revents) return;
    const int fd = ::accept4(listener_.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // With one thread for all, a silent client would otherwise hold up the next ones and the
    // destructor's join.
    const timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
      QByteArray request;
      char buffer[4096];
      while (!httpRequestComplete(request)) {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, n);
      }
      {
        // Kept before the reply goes out, so a client that has its answer finds its request here.
        // A request cut short is kept too, but gets no reply.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.append(request);
      }
      if (httpRequestComplete(request)) SSL_write(ssl, reply_.constData(), int(reply_.size()));
      SSL_shutdown(ssl);
    }
    // SSL_set_fd leaves the socket to its caller, so it is closed separately.
    SSL_free(ssl);
    ::close(fd);
  }
}

}  // namespace lwbtest
