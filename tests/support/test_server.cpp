#include "support/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/settings.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace lwbtest {

// ---- certificates --------------------------------------------------------------------

namespace {

[[noreturn]] void fail(const char* what) { throw std::runtime_error(what); }

// value is in OpenSSL's configuration syntax. The context names both certificates, since key
// identifiers such as "hash" and "keyid" are worked out from them.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext || !X509_add_ext(cert, ext, -1)) fail("certificate extension");
  // X509_add_ext stored a copy, so this one is still ours to free.
  X509_EXTENSION_free(ext);
}

// A certificate for key, signed by issuerKey (self-signed when issuer is null).
// names: its subject alternative names ("DNS:…,IP:…"), none when empty.
X509* makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                      bool isCa, const char* names = "DNS:localhost,IP:127.0.0.1") {
  // Gives each certificate of this process its own serial number, as clients may tell an issuer's
  // certificates apart by it. No lock is needed: this runs only inside the one-time initialisation
  // in testCertificates.
  static long serial = 1;
  X509* cert = X509_new();
  // The field counts from zero: 2 means X.509 version 3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 30L * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : cert;
  addExtension(cert, signer, NID_subject_key_identifier, "hash");
  if (isCa) {
    addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    addExtension(cert, signer, NID_basic_constraints, "CA:FALSE");
    addExtension(cert, signer, NID_key_usage, "critical,digitalSignature");
    addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    // With no names the extension is left out, and the host stands in the common name alone.
    if (*names) addExtension(cert, signer, NID_subject_alt_name, names);
    // Copied from the issuer's subject key identifier, so the CA certificate must be complete
    // before a server certificate is made.
    addExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
  }
  // Last, because the signature covers the fields and extensions set above.
  if (!X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256())) fail("certificate signature");
  return cert;
}

void writeCertificate(X509* cert, const QString& path) {
  FILE* f = std::fopen(QFile::encodeName(path).constData(), "w");
  if (!f || !PEM_write_X509(f, cert)) fail("writing a certificate");
  std::fclose(f);
}

void writeKey(EVP_PKEY* key, const QString& path) {
  FILE* f = std::fopen(QFile::encodeName(path).constData(), "w");
  // No cipher and no passphrase: the key is written unencrypted, so a server loads it without a
  // prompt.
  if (!f || !PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr)) fail("writing a key");
  std::fclose(f);
}

// A server certificate of the CA, written as <prefix>-<name>.pem and <prefix>-<name>-key.pem.
void makeServer(const QString& folder, const QString& prefix, const QString& name, X509* ca, EVP_PKEY* caKey,
                const char* commonName, const char* names, QString* certFile, QString* keyFile) {
  EVP_PKEY* serverKey = EVP_EC_gen("P-256");
  if (!serverKey) fail("key generation");
  X509* server = makeCertificate(serverKey, commonName, ca, caKey, false, names);
  *certFile = folder + "/" + prefix + "-" + name + ".pem";
  *keyFile = folder + "/" + prefix + "-" + name + "-key.pem";
  writeCertificate(server, *certFile);
  writeKey(serverKey, *keyFile);
  X509_free(server);
  EVP_PKEY_free(serverKey);
}

// A CA and a server certificate for localhost signed by it, written as <prefix>-ca.pem,
// <prefix>-server.pem and <prefix>-server-key.pem; with others, the CA's certificates made
// out to other hosts' names too.
void makeChain(const QString& folder, const QString& prefix, const char* caName, QString* caFile,
               QString* certFile, QString* keyFile, TestCertificates* others = nullptr) {
  // The CA's key is never written to a file and is freed at the end, so all certificates of this
  // CA have to be made within this call.
  EVP_PKEY* caKey = EVP_EC_gen("P-256");
  if (!caKey) fail("key generation");
  X509* ca = makeCertificate(caKey, caName, nullptr, nullptr, true);
  *caFile = folder + "/" + prefix + "-ca.pem";
  writeCertificate(ca, *caFile);
  makeServer(folder, prefix, "server", ca, caKey, "localhost", "DNS:localhost,IP:127.0.0.1", certFile, keyFile);
  if (others) {
    makeServer(folder, prefix, "othername", ca, caKey, "server123.hostco.test",
               "DNS:server123.hostco.test,DNS:ftp.hostco.test", &others->otherNameCertFile,
               &others->otherNameKeyFile);
    makeServer(folder, prefix, "commonname", ca, caKey, "machine.hostco.test", "", &others->commonNameCertFile,
               &others->commonNameKeyFile);
  }
  X509_free(ca);
  EVP_PKEY_free(caKey);
}

}  // namespace

// folder is declared before certificates so that it exists when they are written; it lives until
// the program ends, and the files with it. Initialisation of a static is thread-safe, so a test
// and a server thread may call this at the same time.
const TestCertificates& testCertificates() {
  static QTemporaryDir folder;
  static const TestCertificates certificates = [] {
    if (!folder.isValid()) fail("temporary folder for certificates");
    TestCertificates c;
    makeChain(folder.path(), "trusted", "Lotwise Basic Test CA", &c.caFile, &c.serverCertFile,
              &c.serverKeyFile, &c);
    makeChain(folder.path(), "untrusted", "Untrusted Test CA", &c.untrustedCaFile,
              &c.untrustedCertFile, &c.untrustedKeyFile);
    return c;
  }();
  return certificates;
}

// The kernel picks the port, since the address asks for port 0, and getsockname reads it back.
// Nothing keeps the port reserved after the return.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    fail("no free port");
  ::close(fd);   // bound but never listening: nobody accepts on it
  return ntohs(address.sin_port);
}

// ---- TestHttpServer ------------------------------------------------------------------

TestHttpServer::TestHttpServer(Mode mode, int port) : mode_(mode) {
  if (mode == Mode::Http) {
    server_ = std::make_unique<httplib::Server>();
  } else {
    const TestCertificates& c = testCertificates();
    const bool trusted = mode == Mode::Https;
    server_ = std::make_unique<httplib::SSLServer>(
        QFile::encodeName(trusted ? c.serverCertFile : c.untrustedCertFile).constData(),
        QFile::encodeName(trusted ? c.serverKeyFile : c.untrustedKeyFile).constData());
  }
  if (!server_->is_valid()) fail("test HTTP server");
  // One request per connection: a kept-alive connection would hold up stop() for seconds.
  server_->set_keep_alive_max_count(1);
  auto route = [this](const httplib::Request& request, httplib::Response& response) {
    dispatch(request, response);
  };
  // These patterns match every path, so that dispatch sees each GET and POST, records it and picks
  // the handler. httplib passes HEAD requests to the Get routes as well.
  server_->Get(".*", route);
  server_->Post(".*", route);
  if (port > 0)
    port_ = server_->bind_to_port("127.0.0.1", port) ? port : 0;
  else
    port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) fail("binding the test HTTP server");
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    // Lets the constructor's wait end even when listening fails at once.
    listenEnded_ = true;
  });
  // stop() only reaches a server whose loop has begun: a server stopped before that would
  // run on and never be joined.
  while (!server_->is_running() && !listenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestHttpServer::~TestHttpServer() {
  server_->stop();
  thread_.join();
}

// A second call for the same method and path replaces the handler, also while the server runs. The
// path is compared without its query.
void TestHttpServer::on(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[{method, path}] = std::move(handler);
}

void TestHttpServer::onOther(Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  other_ = std::move(handler);
}

QString TestHttpServer::url(const QString& path) const {
  const QString base = mode_ == Mode::Http ? QStringLiteral("http://127.0.0.1:%1")
                                           : QStringLiteral("https://localhost:%1");
  return base.arg(port_) + path;
}

std::vector<TestHttpServer::Recorded> TestHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// Runs on httplib's threads. The request is recorded and the handler copied under the lock, but
// the handler is called without it, so it may itself call on() or requests(), and a slow one does
// not hold up the others.
void TestHttpServer::dispatch(const httplib::Request& request, httplib::Response& response) {
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // For the target /a?x=1 the path is /a and the recorded query x=1; without a question mark the
    // query is empty.
    const size_t mark = request.target.find('?');
    requests_.push_back({request.method, request.path,
                         mark == std::string::npos ? std::string() : request.target.substr(mark + 1),
                         request.headers, request.body});
    // HEAD requests are answered by the GET handler, as servers do.
    const std::string method = request.method == "HEAD" ? "GET" : request.method;
    auto it = handlers_.find({method, request.path});
    handler = it != handlers_.end() ? it->second : other_;
  }
  if (handler) {
    handler(request, response);
  } else {
    response.status = 404;
    response.set_content("Not Found", "text/plain");
  }
}

// ---- RawTcpServer --------------------------------------------------------------------

LoopbackListener::LoopbackListener() {
  listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd, 16) != 0 ||
      ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The destructor does not run for an object whose constructor throws.
    if (listenFd >= 0) ::close(listenFd);
    fail("listening on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  wakeFd = ::eventfd(0, EFD_CLOEXEC);
}

LoopbackListener::~LoopbackListener() {
  ::close(wakeFd);
  ::close(listenFd);
}

void LoopbackListener::wake() const {
  // The loops here only poll the counter and never read it, so it stays readable: one wake ends
  // the current wait and each later one.
  const uint64_t one = 1;
  (void)!::write(wakeFd, &one, sizeof one);
}

RawTcpServer::RawTcpServer(Behaviour behaviour, QByteArray reply)
    : behaviour_(behaviour), reply_(std::move(reply)) {
  thread_ = std::thread([this] { run(); });
}

RawTcpServer::~RawTcpServer() {
  listener_.wake();
  thread_.join();
}

QString RawTcpServer::url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1").arg(listener_.port) + path;
}

QByteArray RawTcpServer::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

// Complete means the blank line has come and as many body bytes as Content-Length says, none when
// the header is absent. With a 34-byte head before the blank line and a length of 5, that takes 34
// + 4 + 5 = 43 bytes.
bool httpRequestComplete(const QByteArray& data) {
  const qsizetype headEnd = data.indexOf("\r\n\r\n");
  if (headEnd < 0) return false;
  qsizetype bodyLength = 0;
  for (const QByteArray& line : data.left(headEnd).split('\n')) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.toLower().startsWith("content-length:"))
      bodyLength = trimmed.mid(int(sizeof "content-length:") - 1).trimmed().toLongLong();
  }
  return data.size() >= headEnd + 4 + bodyLength;
}

// The connections are all served by this one thread, so clients needs no lock; received_ does, as
// the test reads it.
void RawTcpServer::run() {
  struct Client {
    int fd;
    QByteArray request;
  };
  std::vector<Client> clients;
  for (;;) {
    // Rebuilt each round: slot 0 is the wake descriptor, slot 1 the listener, and client k has
    // slot k + 2. A client accepted below gets its slot in the next round.
    std::vector<pollfd> fds = {{listener_.wakeFd, POLLIN, 0}, {listener_.listenFd, POLLIN, 0}};
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents) break;
    if (fds[1].revents & POLLIN) {
      const int fd = ::accept4(listener_.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        ++connections_;
        if (behaviour_ == Behaviour::GreetAndClose) (void)!::write(fd, reply_.constData(), reply_.size());
        if (behaviour_ == Behaviour::CloseAtOnce || behaviour_ == Behaviour::GreetAndClose)
          ::close(fd);
        else
          clients.push_back({fd, {}});
      }
    }
    for (size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      Client& client = clients[i - 2];
      char buffer[4096];
      const ssize_t n = ::read(client.fd, buffer, sizeof buffer);
      if (n > 0) {
        client.request.append(buffer, n);
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(buffer, n);
      }
      // Only Reply answers, once the whole request is in, and then closes. Other behaviours that
      // get this far just collect what comes until the client leaves.
      const bool answer = behaviour_ == Behaviour::Reply && httpRequestComplete(client.request);
      if (answer) (void)!::write(client.fd, reply_.constData(), reply_.size());
      if (n <= 0 || answer) {
        ::close(client.fd);
        // Only marked here and erased after the loop, because erasing now would shift the clients
        // against their poll slots.
        client.fd = -1;
      }
    }
    std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
  }
  for (const Client& c : clients) ::close(c.fd);
}

// ---- TunnellingProxy ---------------------------------------------------------------------

TunnellingProxy::TunnellingProxy(const QByteArray& user, const QByteArray& password)
    : TunnellingProxy(std::vector<std::pair<QByteArray, QByteArray>>{{user, password}}) {}

TunnellingProxy::TunnellingProxy(const std::vector<std::pair<QByteArray, QByteArray>>& users) {
  // Stored in the form the header carries, so a plain comparison is enough: user a with password b
  // becomes Basic YTpi.
  for (const auto& [user, password] : users) credentials_.push_back("Basic " + (user + ':' + password).toBase64());
  thread_ = std::thread([this] { run(); });
}

TunnellingProxy::~TunnellingProxy() {
  listener_.wake();
  thread_.join();
}

std::vector<QByteArray> TunnellingProxy::heads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return heads_;
}

namespace {

// Writes all of data; false when the peer has gone.
bool writeAll(int fd, const char* data, ssize_t size) {
  // write may take only part of the data, so the rest is tried again. A size of 0 succeeds without
  // writing.
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

// A TCP connection to 127.0.0.1 at port; -1 when none could be made.
int connectToLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(uint16_t(port));
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

}  // namespace

void TunnellingProxy::run() {
  // While target is -1 the head is still being read; after that, bytes pass both ways. A client of
  // -1 marks a connection whose descriptors are closed, to be erased at the end of the round.
  struct Connection {
    int client;
    int target = -1;   // once the tunnel stands
    QByteArray head;
  };
  std::vector<Connection> connections;
  auto refuse = [](Connection& c, const char* reply) {
    (void)writeAll(c.client, reply, ssize_t(std::strlen(reply)));
    ::close(c.client);
    c.client = -1;
  };
  for (;;) {
    std::vector<pollfd> fds = {{listener_.wakeFd, POLLIN, 0}, {listener_.listenFd, POLLIN, 0}};
    // Two slots for each connection: client i at 2 + 2i, its target right after.
    for (const Connection& c : connections) {
      fds.push_back({c.client, POLLIN, 0});
      fds.push_back({c.target, POLLIN, 0});   // a negative descriptor is passed over
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents) break;
    if (fds[1].revents & POLLIN) {
      const int fd = ::accept4(listener_.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) connections.push_back({fd, -1, {}});
    }
    // The bound on fds leaves out a connection accepted in this round, which has no slots yet.
    for (size_t i = 0; i < connections.size() && 2 + 2 * i < fds.size(); ++i) {
      Connection& c = connections[i];
      char buffer[16384];
      if (fds[2 + 2 * i + 1].revents && c.target >= 0) {   // from the target to the client
        const ssize_t n = ::read(c.target, buffer, sizeof buffer);
        // The end of one side closes both; the tunnel is never left half open.
        if (n <= 0 || !writeAll(c.client, buffer, n)) {
          ::close(c.target);
          ::close(c.client);
          c.client = -1;
          continue;
        }
      }
      if (!fds[2 + 2 * i].revents || c.client < 0) continue;
      const ssize_t n = ::read(c.client, buffer, sizeof buffer);
      if (c.target >= 0) {   // through the tunnel
        if (n <= 0 || !writeAll(c.target, buffer, n)) {
          ::close(c.target);
          ::close(c.client);
          c.client = -1;
        }
        continue;
      }
      if (n <= 0) {
        ::close(c.client);
        c.client = -1;
        continue;
      }
      c.head.append(buffer, n);
      const qsizetype end = c.head.indexOf("\r\n\r\n");
      if (end < 0) continue;
      const QByteArray head = c.head.left(end);
      {
        // Recorded before the checks, so heads() shows refused requests too.
        std::lock_guard<std::mutex> lock(mutex_);
        heads_.push_back(head);
      }
      const QList<QByteArray> lines = head.split('\n');
      const QList<QByteArray> request = lines.first().trimmed().split(' ');
      bool authorized = false;
      // The header's name is matched in any case, its value exactly; the first line, which is the
      // request itself, is left out.
      for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "proxy-authorization")
          authorized = std::ranges::find(credentials_, line.mid(colon + 1).trimmed()) != credentials_.end();
      }
      // A request that is not a three-word CONNECT gets the same 407 as one without valid
      // credentials. The connection closes with it, so the client has to try again on a new one.
      if (request.size() != 3 || request[0] != "CONNECT" || !authorized) {
        refuse(c, "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"office\"\r\n"
                  "Content-Length: 0\r\nConnection: close\r\n\r\n");
        continue;
      }
      const QByteArray host = request[1].left(request[1].lastIndexOf(':'));
      const int port = request[1].mid(request[1].lastIndexOf(':') + 1).toInt();
      // Hosts other than this computer are refused, and so is a port where nothing answers. target
      // is then still -1, so refuse has only the client to close.
      if ((host != "127.0.0.1" && host != "localhost") || (c.target = connectToLoopback(port)) < 0) {
        refuse(c, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        continue;
      }
      const char established[] = "HTTP/1.1 200 Connection established\r\n\r\n";
      const QByteArray early = c.head.mid(end + 4);   // what the client sent after the head
      // The read that completed the head may have taken tunnel bytes with it; they have to be
      // passed on now, as the socket will not give them again.
      if (!writeAll(c.client, established, ssize_t(sizeof established - 1)) ||
          !writeAll(c.target, early.constData(), early.size())) {
        ::close(c.target);
        ::close(c.client);
        c.client = -1;
      }
    }
    std::erase_if(connections, [](const Connection& c) { return c.client < 0; });
  }
  for (const Connection& c : connections) {
    ::close(c.client);
    if (c.target >= 0) ::close(c.target);
  }
}

// The registry wrapper's key of the system's Internet settings.
const QString kInternetSettings = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

// Stores the proxy's address in the current user's Internet settings and turns UseProxy on for
// settingsName. A failed ASSERT returns from this function only, so the calling test goes on
// unless it checks for the failure.
void UseDownloadProxyAt(int port, const QString& settingsName) {
  const QString& internet = kInternetSettings;
  lwb::CRegistry registry;
  qint32 disposition = 0;
  ASSERT_NE(registry.OpenKey(lwb::HKEY_CURRENT_USER, internet, true, 0, disposition, true, 0, 15), 0);
  ASSERT_TRUE(lwb::WriteRegistryString(lwb::HKEY_CURRENT_USER, internet, QStringLiteral("ProxyEnable"),
                                       QStringLiteral("1")));
  ASSERT_TRUE(lwb::WriteRegistryString(lwb::HKEY_CURRENT_USER, internet, QStringLiteral("ProxyServer"),
                                       QStringLiteral("127.0.0.1:%1").arg(port)));
  ASSERT_TRUE(lwb::SaveSetting(settingsName, QStringLiteral("Options"), QStringLiteral("UseProxy"), QStringLiteral("1")));
}

// Clears all eight names first, so that just the given variables remain; an empty list leaves no
// proxy. The environment belongs to the whole process and is not restored here.
void SetSessionProxy(const QList<std::pair<const char*, QString>>& variables) {
  for (const char* name :
       {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
    qunsetenv(name);
  for (const auto& [name, value] : variables) qputenv(name, value.toUtf8());
}

void UseDesktopProxyAt(int port, const QString& settingsName, const char* variable) {
  // Removes what UseDownloadProxyAt may have stored, so that the environment variable is what
  // names the proxy.
  lwb::DeleteSetting(QStringLiteral("registry"), kInternetSettings);
  SetSessionProxy({{variable, QStringLiteral("http://127.0.0.1:%1").arg(port)}});
  ASSERT_TRUE(lwb::SaveSetting(settingsName, QStringLiteral("Options"), QStringLiteral("UseProxy"), QStringLiteral("1")));
}

}  // namespace lwbtest
