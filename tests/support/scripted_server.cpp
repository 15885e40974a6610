/*
 * Accepts clients on a loopback port and runs the test's script against one connection at a time,
 * on a thread of its own. The script talks through a Peer, whose waits poll the socket together
 * with the listener's wake descriptor; the destructor signals that descriptor, so a waiting step
 * fails and the thread can be joined. Lines read by a Peer, data connections included, go into one
 * list guarded by a mutex, because the test reads it from another thread.
 */
#include "support/scripted_server.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <chrono>
#include <stdexcept>

namespace lwbtest {

namespace {

SSL* tlsOf(void* tls) { return static_cast<SSL*>(tls); }

// Never negative, because poll takes a negative timeout as no limit at all.
int remainingMs(std::chrono::steady_clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  return int(std::max<long long>(0, left.count()));
}

}  // namespace

ScriptedServer::Peer::Peer(ScriptedServer* server, int fd) : server_(server), fd_(fd) {
  // A TLS read or write that blocks in the middle of a record gives up after five seconds.
  const timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

ScriptedServer::Peer::~Peer() {
  // SSL_set_fd leaves the descriptor with the Peer, so it is closed separately after SSL_free.
  if (tls_) SSL_free(tlsOf(tls_));
  ::close(fd_);
}

bool ScriptedServer::Peer::waitFor(short events, int timeoutMs) {
  // OpenSSL may hold decrypted bytes that poll cannot see: of a 5000-byte record, a 4096-byte read
  // leaves 904 here while the socket is silent.
  if (tls_ && (events & POLLIN) && SSL_pending(tlsOf(tls_)) > 0) return true;
  pollfd fds[2] = {{server_->listener_.wakeFd, POLLIN, 0}, {fd_, events, 0}};
  for (;;) {
    const int n = ::poll(fds, 2, timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 && !fds[0].revents && fds[1].revents;
  }
}

bool ScriptedServer::Peer::send(const QByteArray& bytes) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    // Five seconds for each piece, not for the whole of bytes.
    if (!waitFor(POLLOUT, 5000)) return false;
    const int piece = int(std::min<qsizetype>(bytes.size() - sent, 64 * 1024));
    const ssize_t n = tls_ ? SSL_write(tlsOf(tls_), bytes.constData() + sent, piece)
                           : ::send(fd_, bytes.constData() + sent, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += n;
    } else if (tls_ || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      return false;
    }
  }
  return true;
}

// Serves lines from buffer_ before touching the socket, so two commands that arrive together come
// out in two calls. The deadline is fixed at the start; trickling bytes do not extend it.
std::optional<QByteArray> ScriptedServer::Peer::readLine(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const qsizetype lineEnd = buffer_.indexOf('\n');
    if (lineEnd >= 0) {
      QByteArray line = buffer_.left(lineEnd);
      buffer_.remove(0, lineEnd + 1);
      if (line.endsWith('\r')) line.chop(1);
      std::lock_guard<std::mutex> lock(server_->mutex_);
      server_->lines_.append(line);
      return line;
    }
    if (!waitFor(POLLIN, remainingMs(end))) return std::nullopt;
    char chunk[4096];
    const ssize_t n = tls_ ? SSL_read(tlsOf(tls_), chunk, sizeof chunk) : ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return std::nullopt;
    buffer_.append(chunk, n);
  }
}

// Bytes that arrive here stay in buffer_, so a later readLine still finds them.
bool ScriptedServer::Peer::closedByClient(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (!buffer_.isEmpty() || !waitFor(POLLIN, remainingMs(end))) return false;
    char chunk[4096];
    const ssize_t n = tls_ ? SSL_read(tlsOf(tls_), chunk, sizeof chunk) : ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return true;
    buffer_.append(chunk, n);
  }
}

bool ScriptedServer::Peer::pause(int ms) {
  pollfd wake{server_->listener_.wakeFd, POLLIN, 0};
  return ::poll(&wake, 1, ms) == 0;
}

// OpenSSL reads from the socket, so handshake bytes already taken into buffer_ would be lost to
// it.
bool ScriptedServer::Peer::startTls() {
  if (!server_->tlsContext_) {
    const TestCertificates& certificates = testCertificates();
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx ||
        SSL_CTX_use_certificate_file(ctx, QFile::encodeName(certificates.serverCertFile).constData(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, QFile::encodeName(certificates.serverKeyFile).constData(), SSL_FILETYPE_PEM) != 1)
      throw std::runtime_error("scripted test server: certificate");
    server_->tlsContext_ = ctx;
  }
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(server_->tlsContext_));
  SSL_set_fd(ssl, fd_);
  // Set before the handshake, so that the destructor frees it after a failure too.
  tls_ = ssl;
  return SSL_accept(ssl) == 1;
}

int ScriptedServer::Peer::listen() {
  dataListener_ = std::make_unique<LoopbackListener>();
  return dataListener_->port;
}

std::unique_ptr<ScriptedServer::Peer> ScriptedServer::Peer::acceptData(int timeoutMs) {
  if (!dataListener_) return nullptr;
  pollfd fds[2] = {{server_->listener_.wakeFd, POLLIN, 0}, {dataListener_->listenFd, POLLIN, 0}};
  if (::poll(fds, 2, timeoutMs) <= 0 || fds[0].revents) return nullptr;
  const int fd = ::accept4(dataListener_->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<Peer>(server_, fd);
}

ScriptedServer::ScriptedServer(Script script) : script_(std::move(script)) {
  // Started in the body, when mutex_ and lines_, which are declared after thread_, exist already.
  thread_ = std::thread([this] { run(); });
}

ScriptedServer::~ScriptedServer() {
  listener_.wake();
  thread_.join();
  // Only after the join, since startTls uses the context on that thread.
  SSL_CTX_free(static_cast<SSL_CTX*>(tlsContext_));
}

QList<QByteArray> ScriptedServer::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void ScriptedServer::run() {
  for (;;) {
    pollfd fds[2] = {{listener_.wakeFd, POLLIN, 0}, {listener_.listenFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents) return;
    const int fd = ::accept4(listener_.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Peer peer(this, fd);
    // The Peer closes the connection when the script returns; clients that come meanwhile wait in
    // the listen queue.
    script_(peer);
  }
}

}  // namespace lwbtest
