#include "platform/http.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QFile>
#include <QMetaMethod>
#include <QSaveFile>
#include <QScopeGuard>
#include <chrono>

#include "platform/net.h"
#include "platform/paths.h"

namespace lwb {

namespace {

using Clock = std::chrono::steady_clock;
using Error = HttpResponse::Error;

// How long one wait for the network lasts before the Qt events get their turn.
constexpr int kPollMs = 10;

void initCurl() {
  static const bool once = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)once;
}

Error errorKind(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return Error::ConnectFailed;
    case CURLE_COULDNT_RESOLVE_HOST: case CURLE_COULDNT_RESOLVE_PROXY:
      return Error::ResolveFailed;
    case CURLE_OPERATION_TIMEDOUT:
      return Error::Timeout;
    case CURLE_TOO_MANY_REDIRECTS:
      return Error::TooManyRedirects;
    case CURLE_PEER_FAILED_VERIFICATION: case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM: case CURLE_SSL_CIPHER: case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: case CURLE_SSL_CRL_BADFILE: case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED: case CURLE_SSL_ENGINE_INITFAILED: case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_SHUTDOWN_FAILED: case CURLE_SSL_CLIENTCERT:
      return Error::TlsFailed;
    default:
      return Error::Other;
  }
}

// "Name: value" as libcurl takes a header; "Name;" sends a header with an empty value.
QByteArray headerLine(const QString& name, const QString& value) {
  return value.isEmpty() ? name.toUtf8() + ';' : name.toUtf8() + ": " + value.toUtf8();
}

bool hasHeader(const HttpRequestSpec& outgoing, const QString& name) {
  for (const auto& header : outgoing.headers)
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The sentence that tells where the proxy's user name and password are set, after a
// refusal's own; empty when the request names no place.
QString credentialsPlaceText(const HttpRequestSpec& outgoing, const QString& sentence) {
  return outgoing.proxyCredentialsPlace.isEmpty() ? QString() : sentence.arg(outgoing.proxyCredentialsPlace);
}

// Why the proxy answered 407, and where what it asks for is set.
QString proxyAuthenticationText(const HttpRequestSpec& outgoing) {
  if (outgoing.proxy.user.isEmpty())
    return QStringLiteral("The proxy %1 asks for a user name and password: the proxy user name and the proxy "
                          "password are not set.")
               .arg(outgoing.proxy.host) +
           credentialsPlaceText(outgoing, QStringLiteral("  Enter them on %1."));
  return QStringLiteral("The proxy %1 did not take the user name and password it was given: check the proxy user "
                        "name and the proxy password")
             .arg(outgoing.proxy.host) +
         credentialsPlaceText(outgoing, QStringLiteral(" on %1")) + u'.';
}

// Why the connection through the proxy failed before any server answered, and where the
// proxy is turned on.
QString proxyBrokenText(const HttpRequestSpec& outgoing, const QString& reason) {
  return QStringLiteral("The connection through the proxy %1 failed: %2.  Check that the proxy is working")
             .arg(outgoing.proxy.host, reason) +
         credentialsPlaceText(outgoing, QStringLiteral(", or turn it off on %1")) + u'.';
}

// The failures of a request through a proxy that come from the proxy: the connection to it,
// the proxy's name, and its tunnel (no CONNECT answered 200), while no server has answered.
bool brokenAtTheProxy(CURLcode code, long connectCode, int status) {
  if (status != 0 || connectCode == 200) return false;
  switch (code) {
    case CURLE_COULDNT_CONNECT: case CURLE_COULDNT_RESOLVE_PROXY: case CURLE_RECV_ERROR: case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: case CURLE_PROXY:
      return true;
    default:
      return false;
  }
}

}  // namespace

struct HttpRequest::Private {
  explicit Private(HttpRequest* owner) : q(owner) {
    initCurl();
    multi = curl_multi_init();
    easy = curl_easy_init();
  }
  ~Private() {
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
  }

  // One try of the request, through its proxy.
  HttpResponse perform(const HttpRequestSpec& outgoing);
  void configure(const HttpRequestSpec& outgoing);
  void finish(CURLcode code, const HttpRequestSpec& outgoing);

  bool contentEncoded() const {
    for (const auto& header : response.headers)
      if (header.first.compare(QLatin1String("Content-Encoding"), Qt::CaseInsensitive) == 0 &&
          header.second.compare(QLatin1String("identity"), Qt::CaseInsensitive) != 0)
        return true;
    return false;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static size_t onBody(char* data, size_t size, size_t count, void* self);
  static int onConnected(void* self, char*, char*, int, int);
  static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);

  HttpRequest* q;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  bool busy = false;
  bool abortRequested = false;
  // The last try reached neither its proxy nor its server: nothing was sent, the next way
  // may be tried.
  bool notReached = false;

  // State of the request under way.
  enum class Stage { StatusLine, Headers, Body } stage = Stage::StatusLine;
  bool informational = false;   // a 1xx response, whose headers are skipped
  QString reason;               // of the current status line
  HttpResponse response;
  curl_slist* headerList = nullptr;
  std::unique_ptr<QSaveFile> file;
  bool bodyToFile = false;
  bool decoding = false;   // libcurl decodes gzip answers
  QString fileError;
  qint64 received = 0;
  qint64 total = -1;
  bool connectedOnce = false;
  Clock::time_point lastActivity;
  curl_off_t lastUploaded = 0;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

HttpRequest::HttpRequest(QObject* parent) : QObject(parent), d_(std::make_unique<Private>(this)) {}

HttpRequest::~HttpRequest() = default;

bool HttpRequest::busy() const { return d_->busy; }

void HttpRequest::abort() {
  if (d_->busy) d_->abortRequested = true;
}

void HttpRequest::Private::configure(const HttpRequestSpec& outgoing) {
  curl_easy_reset(easy);   // keeps the connection and TLS session caches
  curl_easy_setopt(easy, CURLOPT_URL, outgoing.url.toUtf8().constData());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A request that starts over TLS stays on TLS when it is redirected.
  const bool secure = outgoing.url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);

  if (outgoing.method == HttpRequestSpec::Method::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(outgoing.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, outgoing.body.constData());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  for (const auto& header : outgoing.headers)
    headerList = curl_slist_append(headerList, headerLine(header.first, header.second).constData());
  if (outgoing.acceptGzip) {
    // Named here so that it keeps its place after the caller's headers; the option
    // makes libcurl decode the answer.
    if (!hasHeader(outgoing, QStringLiteral("Accept-Encoding")))
      headerList = curl_slist_append(headerList, "Accept-Encoding: gzip");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
  }
  decoding = outgoing.acceptGzip;
  // No "Expect: 100-continue" wait before a larger body.
  if (!hasHeader(outgoing, QStringLiteral("Expect")))
    headerList = curl_slist_append(headerList, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
  if (!outgoing.userAgent.isEmpty())
    curl_easy_setopt(easy, CURLOPT_USERAGENT, outgoing.userAgent.toUtf8().constData());

  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, outgoing.followRedirects ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(outgoing.maxRedirects));
  // Credentials never travel to another host on a redirect.
  curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);

  if (outgoing.connectTimeoutSecs > 0)
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(outgoing.connectTimeoutSecs));
  if (outgoing.totalTimeoutSecs > 0)
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, long(outgoing.totalTimeoutSecs));

  // An empty proxy turns off the environment's proxy variables as well.
  curl_easy_setopt(easy, CURLOPT_PROXY, outgoing.proxy.host.toUtf8().constData());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
  if (!outgoing.proxy.host.isEmpty()) {
    curl_easy_setopt(easy, CURLOPT_PROXYPORT, long(outgoing.proxy.port));
    if (!outgoing.proxy.user.isEmpty() || !outgoing.proxy.password.isEmpty()) {
      curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, outgoing.proxy.user.toUtf8().constData());
      curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, outgoing.proxy.password.toUtf8().constData());
    }
  }
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  const QByteArray caFile = QFile::encodeName(TlsCaFile());
  if (!caFile.isEmpty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
  }

  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Private::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Private::onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Private::onConnected);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Private::onProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

int HttpRequest::Private::onConnected(void* self, char*, char*, int, int) {
  auto* d = static_cast<Private*>(self);
  d->connectedOnce = true;
  d->lastActivity = Clock::now();
  emit d->q->connected();
  return CURL_PREREQFUNC_OK;
}

int HttpRequest::Private::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t,
                                     curl_off_t uploaded) {
  auto* d = static_cast<Private*>(self);
  if (uploaded != d->lastUploaded) {   // sending the body counts as activity
    d->lastUploaded = uploaded;
    d->lastActivity = Clock::now();
  }
  return 0;
}

size_t HttpRequest::Private::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* d = static_cast<Private*>(self);
  const size_t length = size * count;
  d->lastActivity = Clock::now();
  const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();

  if (line.startsWith("HTTP/")) {   // a new response begins
    const QList<QByteArray> parts = line.split(' ');
    const int status = parts.size() > 1 ? parts[1].toInt() : 0;
    d->informational = status >= 100 && status < 200;
    d->stage = Stage::Headers;
    if (!d->informational) {
      d->response.status = status;
      d->response.headers.clear();
      d->response.body.clear();
      d->reason = QString::fromUtf8(line).section(QLatin1Char(' '), 2);
      d->received = 0;
    }
    return length;
  }
  if (d->stage != Stage::Headers) return length;   // trailers after a chunked body
  if (line.isEmpty()) {
    if (d->informational) {
      d->stage = Stage::StatusLine;
    } else {
      d->stage = Stage::Body;
      emit d->q->transferStarted();
    }
    return length;
  }
  if (d->informational) return length;
  if ((data[0] == ' ' || data[0] == '\t') && !d->response.headers.isEmpty()) {
    d->response.headers.last().second += QLatin1Char(' ') + QString::fromUtf8(line);   // folded
    return length;
  }
  const qsizetype colon = line.indexOf(':');
  if (colon <= 0) return length;
  const QString name = QString::fromUtf8(line.left(colon).trimmed());
  const QString value = QString::fromUtf8(line.mid(colon + 1).trimmed());
  d->response.headers.append({name, value});
  emit d->q->headerReceived(name, value);
  return length;
}

size_t HttpRequest::Private::onBody(char* data, size_t size, size_t count, void* self) {
  auto* d = static_cast<Private*>(self);
  const size_t length = size * count;
  if (d->abortRequested) return 0;   // stops libcurl at once
  d->lastActivity = Clock::now();
  if (d->received == 0) {
    curl_off_t contentLength = -1;
    curl_easy_getinfo(d->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
    // A decoded body has no known size: Content-Length counts the encoded bytes.
    d->total = d->decoding && d->contentEncoded() ? -1 : contentLength;
    d->bodyToFile = d->file && d->response.status >= 200 && d->response.status < 300;
    if (!d->bodyToFile && contentLength > 0)
      d->response.body.reserve(qsizetype(std::min<curl_off_t>(contentLength, 64 << 20)));
  }
  if (d->bodyToFile) {
    if (d->file->write(data, qint64(length)) != qint64(length)) {
      d->fileError = d->file->errorString();
      return 0;
    }
  } else {
    d->response.body.append(data, qsizetype(length));
  }
  d->received += qint64(length);
  static const QMetaMethod dataSignal = QMetaMethod::fromSignal(&HttpRequest::dataReceived);
  if (d->q->isSignalConnected(dataSignal)) emit d->q->dataReceived(QByteArray(data, qsizetype(length)));
  emit d->q->progress(d->received, d->total);
  return length;
}

void HttpRequest::Private::finish(CURLcode code, const HttpRequestSpec& outgoing) {
  HttpResponse& r = response;
  char* url = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url)
    r.finalUrl = QString::fromUtf8(url);

  // The proxy's own 407: its answer to the tunnel's CONNECT (libcurl then ends the request
  // with a receive error), or to a plain http request it carries.
  long connectCode = 0;
  curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectCode);
  const bool proxyAsks =
      !outgoing.proxy.host.isEmpty() && (connectCode == 407 || (code == CURLE_OK && r.status == 407));
  // Neither the proxy nor (without one) the server was reached: its name is unknown, its
  // port refuses, or no connection to it was made in time.  Nothing was sent.
  curl_off_t connectTime = 0;
  curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime);
  notReached = !abortRequested && r.status == 0 && connectCode == 0 &&
               (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_PROXY ||
                code == CURLE_COULDNT_RESOLVE_HOST || (code == CURLE_OPERATION_TIMEDOUT && connectTime == 0));

  if (abortRequested) {
    r.error = Error::Aborted;
    r.errorText = QStringLiteral("The transfer was aborted.");
  } else if (proxyAsks) {
    r.curlCode = int(code);
    r.error = Error::ProxyAuthentication;
    r.errorText = proxyAuthenticationText(outgoing);
  } else if (code != CURLE_OK) {
    r.curlCode = int(code);
    const QString reason = errorBuffer[0] ? QString::fromUtf8(errorBuffer).trimmed()
                                          : QString::fromUtf8(curl_easy_strerror(code));
    if (!fileError.isEmpty()) {
      r.error = Error::Other;
      r.errorText = QStringLiteral("Cannot write %1: %2").arg(outgoing.outputFile, fileError);
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && r.status >= 300 && r.status < 400) {
      r.error = Error::BadRedirect;   // to a scheme not allowed (ftp:, or http: from https:)
      r.errorText = QString::fromUtf8(errorBuffer).trimmed();
    } else if (!outgoing.proxy.host.isEmpty() && brokenAtTheProxy(code, connectCode, r.status)) {
      r.error = Error::ProxyBroken;
      r.errorText = proxyBrokenText(outgoing, reason);
    } else {
      r.error = errorKind(code);
      r.errorText = reason;
    }
  } else if (r.status >= 300 && r.status < 400 && outgoing.followRedirects) {
    // libcurl follows every redirect that names where to go.
    r.error = Error::BadRedirect;
    r.errorText = QStringLiteral("The server answered %1 %2 without a usable Location.")
                      .arg(r.status).arg(reason).trimmed();
  } else if (r.status < 200 || r.status >= 300) {
    r.error = Error::HttpStatus;
    r.errorText = QStringLiteral("The server answered %1 %2").arg(r.status).arg(reason).trimmed();
  }

  if (file) {
    if (r.ok() && !file->commit()) {
      r.error = Error::Other;
      r.errorText = QStringLiteral("Cannot write %1: %2").arg(outgoing.outputFile, file->errorString());
    }
    if (!r.ok()) file->cancelWriting();
    file.reset();   // removes the temporary file when it was not committed
  }
}

HttpResponse HttpRequest::send(const HttpRequestSpec& request) {
  Private& d = *d_;
  if (d.busy) {
    HttpResponse refused;
    refused.error = Error::Busy;
    refused.errorText = QStringLiteral("Another request of this object is under way.");
    return refused;
  }
  // The caller's object may change while events are processed; libcurl also reads the
  // body from this copy during the transfer.
  HttpRequestSpec outgoing = request;
  d.busy = true;
  d.abortRequested = false;
  const auto notBusy = qScopeGuard([&d] { d.busy = false; });
  HttpResponse response = d.perform(outgoing);
  for (const HttpProxy& next : std::as_const(outgoing.proxyFallbacks)) {
    if (!d.notReached) break;
    outgoing.proxy = next;
    response = d.perform(outgoing);
  }
  emit finished();
  return response;
}

HttpResponse HttpRequest::Private::perform(const HttpRequestSpec& outgoing) {
  notReached = false;
  // The proxy's credentials go whole or not at all: a password never goes without its user.
  if (!outgoing.proxy.host.isEmpty() && outgoing.proxy.user.isEmpty() != outgoing.proxy.password.isEmpty()) {
    HttpResponse refused;
    refused.error = Error::NoCredential;
    refused.errorText = QStringLiteral("The proxy %1 is not set: nothing was sent to the proxy %2.")
                            .arg(outgoing.proxy.user.isEmpty() ? QStringLiteral("user name") : QStringLiteral("password"),
                                 outgoing.proxy.host) +
                        credentialsPlaceText(outgoing, QStringLiteral("  Enter it on %1."));
    return refused;
  }
  stage = Stage::StatusLine;
  informational = false;
  reason.clear();
  response = HttpResponse();
  fileError.clear();
  bodyToFile = false;
  received = 0;
  total = -1;
  connectedOnce = false;
  lastUploaded = 0;
  errorBuffer[0] = '\0';
  const auto cleanUp = qScopeGuard([this] {
    curl_slist_free_all(headerList);
    headerList = nullptr;
  });

  if (!outgoing.outputFile.isEmpty()) {
    file = std::make_unique<QSaveFile>(outgoing.outputFile);
    if (!OpenForWriting(*file)) {
      response.error = Error::Other;
      response.errorText = QStringLiteral("Cannot write %1: %2").arg(outgoing.outputFile, file->errorString());
      file.reset();
      return response;
    }
  }

  configure(outgoing);
  curl_multi_add_handle(multi, easy);
  const auto idleLimit = std::chrono::seconds(outgoing.idleTimeoutSecs);
  CURLcode result = CURLE_OK;
  bool idle = false;
  for (;;) {
    int running = 0;
    curl_multi_perform(multi, &running);
    bool done = false;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg == CURLMSG_DONE) {
        result = message->data.result;
        done = true;
      }
    }
    if (done) break;
    curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (abortRequested) break;
    if (outgoing.idleTimeoutSecs > 0 && connectedOnce && Clock::now() - lastActivity > idleLimit) {
      idle = true;
      break;
    }
  }
  curl_multi_remove_handle(multi, easy);   // closes the connection of an unfinished transfer

  if (idle) {
    result = CURLE_OPERATION_TIMEDOUT;
    qstrncpy(errorBuffer,
             QStringLiteral("Nothing sent or received for %1 seconds.").arg(outgoing.idleTimeoutSecs).toUtf8().constData(),
             sizeof errorBuffer);
  }
  finish(result, outgoing);
  return response;
}

}  // namespace lwb
