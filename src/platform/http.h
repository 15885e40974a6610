#pragma once
// HTTP(S) requests on libcurl.
//
// send() is synchronous for its caller but keeps the windows alive: while it waits it
// processes Qt events, so an abort button or a timer can call abort().  One object
// runs one request at a time; a second send() while one is under way fails at once with
// Busy.  Certificates are always verified ($LWBASIC_CA_FILE names the CA bundle to use
// instead of the system's).  Proxy variables of the environment are never used.
// Nothing here logs request bodies or credentials.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <utility>

namespace lwb {

// A way a request takes: through an HTTP proxy, or directly (an empty host).
struct HttpProxy {
  QString host;       // the proxy's name or address; empty: none
  int port = 80;
  QString user;       // sent to the proxy only, never to a server
  QString password;   // empty with a user, or set without one: refused, nothing sent (NoCredential)
};

struct HttpRequestSpec {
  enum class Method { Get, Post };
  Method method = Method::Get;
  QString url;                                  // http:// or https://
  QList<std::pair<QString, QString>> headers;   // sent in this order
  QByteArray body;                              // posted as it is
  QString userAgent;                            // empty: no User-Agent header
  bool acceptGzip = false;                      // ask for gzip; the body comes back decoded
  bool followRedirects = true;
  int maxRedirects = 10;
  int connectTimeoutSecs = 30;                  // 0: libcurl's default
  int idleTimeoutSecs = 60;                     // no byte either way for this long once connected: Timeout; 0: none
  int totalTimeoutSecs = 0;                     // 0: none
  HttpProxy proxy;                              // an empty host: directly
  // Where the proxy cannot be reached (its name unknown, its port refusing or silent), these
  // are taken in turn, as a browser takes the list of a PAC script: nothing had been sent.
  QList<HttpProxy> proxyFallbacks;
  // Where the seller sets the proxy's user name and password and turns the proxy on (the
  // Options tab that holds them), which that refusal, a proxy's 407 (ProxyAuthentication)
  // and a proxy that breaks off (ProxyBroken) name; empty: they name no place.
  QString proxyCredentialsPlace;
  // When set, a 2xx body is written to this file: to a temporary file beside it that
  // takes its name once the transfer is complete.  A failed transfer leaves the file as
  // it was.  Other bodies stay in the response.
  QString outputFile;
};

struct HttpResponse {
  enum class Error {
    None,
    ConnectFailed,      // refused, unreachable
    ResolveFailed,      // host (or proxy) name unknown
    Timeout,            // connect, idle or total limit reached
    TlsFailed,          // certificate not verified, handshake failed
    HttpStatus,         // the final status is outside 2xx; status, headers and body are kept
    TooManyRedirects,
    BadRedirect,        // a redirect without a usable Location
    Aborted,
    Busy,               // the object was running another request
    NoCredential,       // a proxy user without its password, or a password without its user: nothing was sent
    ProxyAuthentication,   // the proxy asks for a user name and password (407): none was given, or it did
                           // not take those given
    ProxyBroken,        // the proxy could not be reached, broke off the connection or refused to make it
                        // (its answer to CONNECT), before any server answered
    Other,
  };
  Error error = Error::None;
  QString errorText;   // readable reason; empty when ok
  int curlCode = 0;    // libcurl's result code when libcurl ended the request with a failure
  int status = 0;      // HTTP status of the final response, 0 when none came
  QList<std::pair<QString, QString>> headers;   // of the final response, in order
  QByteArray body;     // of the final response (empty when written to the output file)
  QString finalUrl;

  bool ok() const { return error == Error::None; }
  // The proxy stopped the request: NoCredential, ProxyAuthentication or ProxyBroken, whose
  // texts name the proxy and where the seller sets it.
  bool proxyFailed() const {
    return error == Error::NoCredential || error == Error::ProxyAuthentication || error == Error::ProxyBroken;
  }
};

class HttpRequest : public QObject {
  Q_OBJECT
 public:
  explicit HttpRequest(QObject* parent = nullptr);
  ~HttpRequest() override;   // never while send() runs

  HttpResponse send(const HttpRequestSpec& request);
  bool busy() const;

 public slots:
  // Ends the request under way with an Aborted failure; nothing when none runs.
  void abort();

 signals:
  // For windows that show progress.  Emitted from inside send(), in this order for
  // each response of a redirect chain: connected, headerReceived for each header,
  // transferStarted when the headers are complete, then dataReceived and progress as
  // body bytes arrive (total is -1 when unknown).  finished ends every send() that ran.
  void connected();
  void headerReceived(const QString& name, const QString& value);
  void transferStarted();
  void dataReceived(const QByteArray& chunk);
  void progress(qint64 received, qint64 total);
  void finished();

 private:
  struct Private;
  std::unique_ptr<Private> d_;
};

}  // namespace lwb
