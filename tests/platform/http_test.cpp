/*
 * Drives lwb::HttpRequest against servers started by the tests themselves and compares the
 * HttpResponse with what those servers were told to send. TestHttpServer speaks real HTTP or HTTPS
 * and records the requests it gets; RawTcpServer replies with fixed bytes, stays silent or hangs
 * up, for cases a proper server could not produce. A test usually registers answers, fills an
 * HttpRequestSpec through get(), calls send() and then looks at both ends. send() hands back the
 * finished response, yet signals and timers run while it waits, which the abort and event tests
 * depend on. The HTTPS cases also need the CA file that the fixture names in the environment.
 */
#include "platform/http.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>
#include <chrono>
#include <thread>

#include "support/fixture.h"
#include "support/test_server.h"


namespace {

using lwb::HttpRequest;
using lwb::HttpRequestSpec;
using lwb::HttpResponse;
using lwbtest::RawTcpServer;
using lwbtest::TestHttpServer;
using Error = HttpResponse::Error;
using namespace std::chrono_literals;

// The variable is set again before each test, because OnlyTheConfiguredCaIsTrusted removes and
// then replaces it. Without that, HTTPS tests running later in the same process would fail with
// TlsFailed.
class HttpTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    qputenv("LWBASIC_CA_FILE", lwbtest::caFile().toLocal8Bit());
  }
};

// Sets nothing but the URL, so the callers rely on the defaults of HttpRequestSpec, among them
// that the method is GET.
HttpRequestSpec get(const QString& url) {
  HttpRequestSpec outgoing;
  outgoing.url = url;
  return outgoing;
}

// Compares names without regard to case, as HTTP does, and returns the first match. A missing
// header and one with an empty value both come back as an empty string, so a caller testing
// isEmpty() cannot tell them apart.
QString header(const HttpResponse& response, const QString& name) {
  for (const auto& h : response.headers)
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  return {};
}

// Registers a fixed reply to GET on one path. The lambda captures by value, so the status and
// strings are copied into the handler and may be temporaries at the call. With an empty location
// no Location header is sent at all, which the "/nowhere" redirect case needs.
void answer(TestHttpServer& server, const std::string& path, int status, const std::string& body,
            const std::string& location = {}) {
  server.on("GET", path, [=](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    if (!location.empty()) res.set_header("Location", location);
    res.set_content(body, "text/plain");
  });
}

TEST_F(HttpTest, GetWithAChunkedBody) {
  for (auto mode : {TestHttpServer::Mode::Http, TestHttpServer::Mode::Https}) {
    SCOPED_TRACE(int(mode));
    TestHttpServer server(mode);
    server.on("GET", "/page", [](const httplib::Request&, httplib::Response& res) {
      // httplib calls the provider again and again until done() is called or it returns false.
      // This one writes all three parts in a single call; the pauses between them give the client
      // a chance to read the parts separately.
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        for (const std::string part : {"one ", "two ", "three"}) {
          sink.write(part.data(), part.size());
          std::this_thread::sleep_for(30ms);
        }
        // Ends the chunked body. If the provider returned true without this, httplib would call it
        // again and the text would repeat.
        sink.done();
        return true;
      });
    });
    HttpRequest request;
    QByteArray streamed;
    int chunks = 0;
    QObject::connect(&request, &HttpRequest::dataReceived, [&](const QByteArray& chunk) {
      streamed += chunk;
      ++chunks;
    });
    const HttpResponse response = request.send(get(server.url("/page?a=1&b=two%20words")));
    ASSERT_TRUE(response.ok()) << response.errorText.toStdString();
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "one two three");
    EXPECT_EQ(streamed, response.body);
    // The network may join parts, so three chunks cannot be demanded. Two or more are enough to
    // show that data is passed on as it arrives and not in one piece at the end.
    EXPECT_GE(chunks, 2);
    EXPECT_EQ(header(response, "Transfer-Encoding"), "chunked");
    // The URL must come through with its escapes untouched: "%20" is neither decoded nor escaped a
    // second time, here or in the query the server records.
    EXPECT_EQ(response.finalUrl, server.url("/page?a=1&b=two%20words"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].query, "a=1&b=two%20words");
  }
}

TEST_F(HttpTest, PostSendsBodyAndHeadersInOrder) {
  // A raw server is used because the test compares the order of the header lines and the exact
  // bytes of the body, which a parsed request would not preserve.
  RawTcpServer server(RawTcpServer::Behaviour::Reply,
                      "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  HttpRequestSpec outgoing = get(server.url("/ws/api.dll"));
  outgoing.method = HttpRequestSpec::Method::Post;
  // The filler alone is 1100 * 1024 = 1,126,400 bytes, past the 1,048,576 at which libcurl adds an
  // Expect header by itself. The UTF-8 bytes and the CRLFs in front of it would show any
  // conversion of text or line ends on the way out.
  outgoing.body = "<?xml version='1.0' encoding='utf-8'?>\r\n<request>Caf\xc3\xa9 & co</request>\r\n" +
              QByteArray(1100 * 1024, 'x');   // large enough for libcurl to want 100-continue
  // The last header has an empty value. libcurl takes a custom header written as "Name:" as an
  // order to leave that header out, so an empty one has to be handed over in a different form to
  // reach the server.
  outgoing.headers = {{"X-KIVO-API-COMPATIBILITY-LEVEL", "309"},
                  {"X-KIVO-API-CALL-NAME", "GetItem"},
                  {"X-KIVO-API-SITEID", "0"},
                  {"X-KIVO-API-DETAIL-LEVEL", ""}};
  outgoing.acceptGzip = true;
  outgoing.userAgent = "Mozilla/4.0";
  HttpRequest request;
  const HttpResponse response = request.send(outgoing);
  ASSERT_TRUE(response.ok()) << response.errorText.toStdString();
  EXPECT_EQ(response.body, "ok");

  const QByteArray raw = server.received();
  const qsizetype headEnd = raw.indexOf("\r\n\r\n");
  ASSERT_GT(headEnd, 0);
  // Splitting at '\n' leaves a '\r' on each line, which trimmed() takes off further down. It also
  // removes a blank after the colon, so the empty header matches "X-KIVO-API-DETAIL-LEVEL:" with
  // or without one.
  const QList<QByteArray> lines = raw.left(headEnd).split('\n');
  EXPECT_EQ(lines[0].trimmed(), "POST /ws/api.dll HTTP/1.1");
  QList<QByteArray> sent;
  // Skips the request line and keeps just the headers whose order matters. Host, Content-Length
  // and whatever else libcurl adds may stand anywhere among them.
  for (const QByteArray& line : lines.mid(1))
    if (line.startsWith("X-KIVO") || line.startsWith("Accept-Encoding")) sent << line.trimmed();
  EXPECT_EQ(sent, QList<QByteArray>({"X-KIVO-API-COMPATIBILITY-LEVEL: 309",
                                     "X-KIVO-API-CALL-NAME: GetItem", "X-KIVO-API-SITEID: 0",
                                     "X-KIVO-API-DETAIL-LEVEL:", "Accept-Encoding: gzip"}));
  EXPECT_TRUE(raw.contains("\r\nUser-Agent: Mozilla/4.0\r\n"));
  // With an Expect header libcurl would hold the body back until the server sent 100 Continue or a
  // wait ran out.
  EXPECT_FALSE(raw.contains("Expect:"));
  // The 4 skips the "\r\n\r\n" that ends the head; everything after it must equal the body byte
  // for byte.
  EXPECT_EQ(raw.mid(headEnd + 4), outgoing.body);
}

TEST_F(HttpTest, GzipAnswerIsDecoded) {
  TestHttpServer server;
  std::string xml = "<Kivo>";
  for (int i = 0; i < 200; ++i) xml += "<Item><Title>Same title again</Title></Item>";
  xml += "</Kivo>";
  server.on("GET", "/items", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(xml, "text/xml");   // compressed when the request accepts gzip
  });
  HttpRequestSpec outgoing = get(server.url("/items"));
  outgoing.acceptGzip = true;
  HttpRequest request;
  qint64 lastReceived = 0, lastTotal = 0;
  QObject::connect(&request, &HttpRequest::progress, [&](qint64 received, qint64 total) {
    lastReceived = received;
    lastTotal = total;
  });
  const HttpResponse response = request.send(outgoing);
  ASSERT_TRUE(response.ok()) << response.errorText.toStdString();
  // The header list still shows the response as it was sent, although the body handed to the
  // caller is already decoded.
  EXPECT_EQ(header(response, "Content-Encoding"), "gzip");
  EXPECT_EQ(response.body.toStdString(), xml);
  // Progress counts decoded bytes: 200 items of 44 characters plus 13 for the outer tags make
  // 8813, however small the compressed transfer was.
  EXPECT_EQ(lastReceived, qint64(xml.size()));
  EXPECT_EQ(lastTotal, -1);   // the Content-Length counts compressed bytes
}

TEST_F(HttpTest, Redirects) {
  TestHttpServer server;
  answer(server, "/r1", 302, "first moved", "/r2");
  answer(server, "/r2", 301, "second moved", server.url("/final").toStdString());
  answer(server, "/final", 200, "done");
  answer(server, "/loop", 302, "again", "/loop");
  answer(server, "/nowhere", 302, "no location");
  answer(server, "/ftp", 302, "elsewhere", "ftp://127.0.0.1/file");

  // An empty body here means that the body is not compared. finalUrl is the address of the last
  // response, except for "/ftp", where it is the target that was refused.
  struct Case {
    const char* path;
    bool follow;
    Error error;
    int status;
    const char* body;
    QString finalUrl;
  };
  // "/r1" passes through a relative Location and then an absolute one before it arrives, so both
  // forms are resolved. The same path with following switched off must stop at the first response
  // and report its 302 as an HttpStatus error.
  const Case cases[] = {
      {"/r1", true, Error::None, 200, "done", server.url("/final")},
      {"/loop", true, Error::TooManyRedirects, 302, "", server.url("/loop")},
      {"/nowhere", true, Error::BadRedirect, 302, "no location", server.url("/nowhere")},
      {"/ftp", true, Error::BadRedirect, 302, "", "ftp://127.0.0.1/file"},
      {"/r1", false, Error::HttpStatus, 302, "first moved", server.url("/r1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.follow ? " followed" : " not followed"));
    // One server serves all the cases and its record keeps growing, so requests are counted from
    // here.
    const size_t before = server.requests().size();
    HttpRequestSpec outgoing = get(server.url(c.path));
    outgoing.followRedirects = c.follow;
    outgoing.maxRedirects = 3;
    HttpRequest request;
    const HttpResponse response = request.send(outgoing);
    EXPECT_EQ(response.error, c.error) << response.errorText.toStdString();
    EXPECT_EQ(response.ok(), c.error == Error::None);
    EXPECT_EQ(response.status, c.status);
    // The server does send "elsewhere" for "/ftp", but the case leaves open whether that text
    // reaches the caller.
    if (c.error != Error::TooManyRedirects && c.body[0]) {
      EXPECT_EQ(response.body, c.body);
    }
    EXPECT_EQ(response.finalUrl, c.finalUrl);
    if (c.error != Error::None) {
      EXPECT_FALSE(response.errorText.isEmpty());
    }
    if (c.error == Error::TooManyRedirects) {
      // With maxRedirects at 3, the first request and three followed redirects make 4. The fourth
      // 302 is the one that goes over the limit and is not followed.
      EXPECT_EQ(server.requests().size() - before, 4u);
    }
  }
  // Not followed: the caller gets the Location to decide for itself.
  HttpRequestSpec outgoing = get(server.url("/r1"));
  outgoing.followRedirects = false;
  HttpRequest request;
  EXPECT_EQ(header(request.send(outgoing), "Location"), "/r2");
}

TEST_F(HttpTest, HttpsIsNeverRedirectedToPlainHttp) {
  TestHttpServer plain;
  answer(plain, "/", 200, "unprotected");
  TestHttpServer secure(TestHttpServer::Mode::Https);
  answer(secure, "/down", 302, "", plain.url().toStdString());
  answer(secure, "/up", 302, "", secure.url("/end").toStdString());
  answer(secure, "/end", 200, "protected");
  HttpRequest request;
  EXPECT_EQ(request.send(get(secure.url("/up"))).body, "protected");
  const HttpResponse response = request.send(get(secure.url("/down")));
  EXPECT_EQ(response.error, Error::BadRedirect) << response.errorText.toStdString();
  // Shows that the redirect was refused before the plain server was contacted. This has to be
  // checked ahead of the next step, which does send a request there.
  EXPECT_TRUE(plain.requests().empty());
  // Plain http may move to https.
  answer(plain, "/secure", 302, "", secure.url("/end").toStdString());
  EXPECT_EQ(request.send(get(plain.url("/secure"))).body, "protected");
}

TEST_F(HttpTest, ErrorStatusKeepsTheBody) {
  TestHttpServer server;
  answer(server, "/missing", 404, "no such page");
  answer(server, "/broken", 500, "<Kivo><Errors/></Kivo>");
  HttpRequest request;
  // Deduction turns the string literals into const char*, so both tuples have the same type, which
  // a braced list in a range-for requires.
  for (auto [path, status, body] : {std::tuple{"/missing", 404, "no such page"},
                                    std::tuple{"/broken", 500, "<Kivo><Errors/></Kivo>"}}) {
    SCOPED_TRACE(path);
    const HttpResponse response = request.send(get(server.url(path)));
    // An error status is reported as an error, but status and body are still filled in, so a
    // caller can read the explanation the server sent.
    EXPECT_EQ(response.error, Error::HttpStatus);
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.status, status);
    EXPECT_EQ(response.body, body);
    EXPECT_TRUE(response.errorText.contains(QString::number(status))) << response.errorText.toStdString();
  }
}

TEST_F(HttpTest, TransportFailures) {
  RawTcpServer silent(RawTcpServer::Behaviour::NeverAnswer);
  RawTcpServer closing(RawTcpServer::Behaviour::CloseAtOnce);
  RawTcpServer truncated(RawTcpServer::Behaviour::Reply,
                         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
  RawTcpServer garbage(RawTcpServer::Behaviour::Reply, "hello\r\n\r\n");
  TestHttpServer untrusted(TestHttpServer::Mode::HttpsUntrusted);
  // Nothing listens on a port that was just found free, so the connection is refused.
  const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(lwbtest::freePort());

  // idle and total are limits in seconds, and 0 switches a limit off: the "never answers" and
  // "total limit" cases each set one of them to 1 and the other to 0, and must still last about a
  // second.
  struct Case {
    const char* name;
    QString url;
    int idle, total;
    Error error;
    int minMs, maxMs;
  };
  // The lower bound of 900 ms for the 1 second limits shows that the request really waited, with
  // 100 ms to spare for timer accuracy. The truncated reply promises 100 bytes and delivers 5, so
  // the missing rest has to be noticed and not taken for a short success.
  const Case cases[] = {
      // Upper bounds leave room for a loaded machine; the limits that must not be waited
      // for are a minute long.
      {"refused", refused, 60, 0, Error::ConnectFailed, 0, 5000},
      {"never answers", silent.url(), 1, 0, Error::Timeout, 900, 5000},
      {"total limit", silent.url(), 0, 1, Error::Timeout, 900, 5000},
      {"closed at once", closing.url(), 60, 0, Error::Other, 0, 5000},
      {"truncated body", truncated.url(), 60, 0, Error::Other, 0, 5000},
      {"not HTTP", garbage.url(), 60, 0, Error::Other, 0, 5000},
      {"untrusted certificate", untrusted.url(), 60, 0, Error::TlsFailed, 0, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequestSpec outgoing = get(c.url);
    outgoing.idleTimeoutSecs = c.idle;
    outgoing.totalTimeoutSecs = c.total;
    HttpRequest request;
    QElapsedTimer timer;
    timer.start();
    const HttpResponse response = request.send(outgoing);
    EXPECT_EQ(response.error, c.error) << response.errorText.toStdString();
    EXPECT_FALSE(response.ok());
    EXPECT_FALSE(response.errorText.isEmpty());
    // curlCode carries libcurl's own result, in which 0 stands for success.
    EXPECT_NE(response.curlCode, 0);
    EXPECT_GE(timer.elapsed(), c.minMs);
    EXPECT_LE(timer.elapsed(), c.maxMs);
  }
  // The certificate is checked during the TLS handshake, before any HTTP is sent, so the server
  // must not have seen a request.
  EXPECT_TRUE(untrusted.requests().empty());
}

TEST_F(HttpTest, OnlyTheConfiguredCaIsTrusted) {
  TestHttpServer server(TestHttpServer::Mode::Https);
  answer(server, "/", 200, "hello");
  // One object serves all three sends. Their differing results show that the CA file is looked up
  // at each send, and that a connection accepted earlier is not used again to get round the new
  // setting.
  HttpRequest request;
  EXPECT_TRUE(request.send(get(server.url())).ok());
  // Without the test CA the system's store applies, and it does not know the test CA.
  qunsetenv("LWBASIC_CA_FILE");
  EXPECT_EQ(request.send(get(server.url())).error, Error::TlsFailed);
  // The named file takes effect in place of the earlier one: a CA that did not issue this server's
  // certificate gives the same failure as having none named.
  qputenv("LWBASIC_CA_FILE", lwbtest::testCertificates().untrustedCaFile.toLocal8Bit());
  EXPECT_EQ(request.send(get(server.url())).error, Error::TlsFailed);
}

TEST_F(HttpTest, OneRequestAtATimeAndAbort) {
  RawTcpServer silent(RawTcpServer::Behaviour::NeverAnswer);
  HttpRequest request;
  HttpResponse nested;
  // Stays at -1 if the timer below never ran, which the check for 0 or more would catch.
  qint64 nestedMs = -1;
  // Both timers have to be set before the outer send(), which does not return until it is aborted.
  // They fire inside it: at 100 ms the nested send() is turned away as Busy, at 300 ms abort()
  // ends the outer one.
  QTimer::singleShot(100, [&] {
    QElapsedTimer timer;
    timer.start();
    nested = request.send(get(silent.url("/other")));
    nestedMs = timer.elapsed();
  });
  QTimer::singleShot(300, &request, &HttpRequest::abort);
  QElapsedTimer timer;
  timer.start();
  const HttpResponse response = request.send(get(silent.url()));
  EXPECT_EQ(response.error, Error::Aborted);
  EXPECT_FALSE(response.errorText.isEmpty());
  // The stopwatch starts a little after the 300 ms timer was set, so slightly less than 300 may be
  // measured.
  EXPECT_GE(timer.elapsed(), 280);
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_EQ(nested.error, Error::Busy);
  EXPECT_GE(nestedMs, 0);
  EXPECT_LT(nestedMs, 150);   // refused at once, not after the first request ends at 300 ms
  // The refused request must not have opened a connection of its own.
  EXPECT_EQ(silent.connections(), 1);
  EXPECT_FALSE(request.busy());

  // The object works again afterwards, and an abort between requests changes nothing.
  request.abort();
  TestHttpServer server;
  answer(server, "/", 200, "fine");
  EXPECT_EQ(request.send(get(server.url())).body, "fine");
}

TEST_F(HttpTest, AbortWhileTheBodyArrives) {
  TestHttpServer server;
  server.on("GET", "/slow", [](const httplib::Request&, httplib::Response& res) {
    // done() is never called, so this body has no end, and the client has to be the one to stop.
    res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
      std::this_thread::sleep_for(20ms);
      return sink.write("part ", 5);   // ends when the client has gone
    });
  });
  HttpRequest request;
  // abort() is called from within the delivery of a chunk, while send() is still on the stack. It
  // must therefore only end the transfer and leave the object usable until send() has returned. Qt
  // drops the chunk argument, as abort() takes none.
  QObject::connect(&request, &HttpRequest::dataReceived, &request, &HttpRequest::abort);
  const HttpResponse response = request.send(get(server.url("/slow")));
  EXPECT_EQ(response.error, Error::Aborted);
}

TEST_F(HttpTest, ProxyCredentialsGoOnlyToTheProxy) {
  // No proxy named: the credentials go nowhere.
  TestHttpServer origin;
  answer(origin, "/page", 200, "direct");
  HttpRequestSpec outgoing = get(origin.url("/page"));
  outgoing.proxy.user = "seller";
  outgoing.proxy.password = "s3cret";
  HttpRequest request;
  EXPECT_EQ(request.send(outgoing).body, "direct");
  ASSERT_EQ(origin.requests().size(), 1u);
  EXPECT_FALSE(origin.requests()[0].headers.count("Authorization"));
  EXPECT_FALSE(origin.requests()[0].headers.count("Proxy-Authorization"));

  // Through a proxy: the proxy gets them, as proxy credentials only.
  TestHttpServer proxy;
  // A plain request through a proxy names the whole URL in its request line, so the proxy's
  // handler is registered under the full address instead of a path. Nothing listens on the target
  // port, so "via proxy" can have come from the proxy alone.
  const std::string target = QStringLiteral("http://127.0.0.1:%1/page").arg(lwbtest::freePort()).toStdString();
  answer(proxy, target, 200, "via proxy");
  outgoing.url = QString::fromStdString(target);
  outgoing.proxy.host = "127.0.0.1";
  outgoing.proxy.port = proxy.port();
  const HttpResponse response = request.send(outgoing);
  EXPECT_EQ(response.body, "via proxy") << response.errorText.toStdString();
  ASSERT_EQ(proxy.requests().size(), 1u);
  const httplib::Headers headers = proxy.requests()[0].headers;
  EXPECT_FALSE(headers.count("Authorization"));
  ASSERT_TRUE(headers.count("Proxy-Authorization"));
  EXPECT_EQ(headers.find("Proxy-Authorization")->second,
            "Basic " + QByteArray("seller:s3cret").toBase64().toStdString());

  // A proxy user without a password, or a password without a user: nothing is sent, to
  // the proxy or anywhere else.
  for (const char* missing : {"password", "user name"}) {
    SCOPED_TRACE(missing);
    HttpRequestSpec partial = outgoing;
    (QLatin1String(missing) == u"password" ? partial.proxy.password : partial.proxy.user).clear();
    const HttpResponse refused = request.send(partial);
    EXPECT_EQ(refused.error, Error::NoCredential);
    EXPECT_EQ(refused.errorText,
              QStringLiteral("The proxy %1 is not set: nothing was sent to the proxy 127.0.0.1.").arg(missing));
    // Still the one request from the successful send above: both refusals happened before anything
    // reached the proxy.
    EXPECT_EQ(proxy.requests().size(), 1u);
  }
  // The credentials are now incomplete, which was an error a moment ago. Once the host is cleared
  // too, they are not needed and must not stop the request.
  outgoing.proxy.password.clear();
  // Without a proxy the user name goes nowhere, and the request goes as it is.
  outgoing.proxy.host.clear();
  outgoing.url = origin.url("/page");
  EXPECT_EQ(request.send(outgoing).body, "direct");
  // One request from the start of the test and this one; the refused sends did not fall back to
  // going direct.
  EXPECT_EQ(origin.requests().size(), 2u);
}

// A proxy's 407 is its asking for a user name and password, whether it answers the tunnel's
// CONNECT or a plain request it carries: said so, naming the settings that hold them, with
// none given told apart from those it did not take.  From a server reached without a proxy,
// 407 is that server's status like any other.
TEST_F(HttpTest, AProxysRequestForAUserNameAndPasswordIsSaidSo) {
  const QByteArray asks = "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
                          "Content-Length: 0\r\n\r\n";
  RawTcpServer tunnel(RawTcpServer::Behaviour::Reply, asks);
  RawTcpServer plain(RawTcpServer::Behaviour::Reply, asks);
  // The scheme decides how the proxy is used: for https, libcurl first asks it for a tunnel with
  // CONNECT, while an http request is handed to it directly. The targets are never reached, since
  // the proxy answers 407 to both.
  const struct {
    const char* via;
    int port;
    QString url;
  } proxies[] = {
      {"the tunnel's CONNECT", tunnel.port(), "https://localhost:1/file"},
      {"a plain request", plain.port(), "http://127.0.0.1:1/file"},
  };
  HttpRequest request;
  for (const auto& proxy : proxies)
    for (const bool given : {false, true}) {
      SCOPED_TRACE(testing::Message() << proxy.via << (given ? ", user name and password given" : ""));
      HttpRequestSpec outgoing = get(proxy.url);
      outgoing.proxy = {"127.0.0.1", proxy.port, given ? "seller" : "", given ? "s3cret" : ""};
      const HttpResponse response = request.send(outgoing);
      EXPECT_EQ(response.error, Error::ProxyAuthentication);
      EXPECT_EQ(response.errorText,
                given ? "The proxy 127.0.0.1 did not take the user name and password it was given: check the proxy "
                        "user name and the proxy password."
                      : "The proxy 127.0.0.1 asks for a user name and password: the proxy user name and the proxy "
                        "password are not set.");
    }
  // Two sends went to each proxy, without and with credentials, so a 407 is not followed by
  // another attempt on a new connection.
  EXPECT_EQ(tunnel.connections(), 2);
  EXPECT_EQ(plain.connections(), 2);

  // The same bytes as before, now from a server addressed directly, so that the missing proxy is
  // what makes the difference.
  RawTcpServer server(RawTcpServer::Behaviour::Reply, asks);
  const HttpResponse response = request.send(get(server.url("/file")));
  EXPECT_EQ(response.error, Error::HttpStatus);
  EXPECT_EQ(response.status, 407);
}

// The ways a request falls back on are taken in turn while the one before could not be
// reached (nothing was sent): a proxy that is down gives way to the next proxy, or to the
// server directly.  A proxy that answered, if only to refuse, ends the request there.
TEST_F(HttpTest, AWayThatCannotBeReachedGivesWayToTheNext) {
  const int down = lwbtest::freePort();
  TestHttpServer origin;
  answer(origin, "/page", 200, "direct");
  TestHttpServer proxy;
  answer(proxy, origin.url("/page").toStdString(), 200, "via proxy");
  // This 407 has no Proxy-Authenticate header, unlike the one in the test above; the status is
  // enough to be reported as ProxyAuthentication.
  RawTcpServer refusing(RawTcpServer::Behaviour::Reply,
                        "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n");
  const lwb::HttpProxy proxyDown{"127.0.0.1", down, {}, {}};
  const lwb::HttpProxy working{"127.0.0.1", proxy.port(), {}, {}};
  // A proxy without a host among the fallbacks, written {}, stands for going to the server
  // directly. The two counts are the requests that each server should gain. In "down, then
  // directly" the working proxy comes after a way that succeeds, so it must gain none; in
  // "refusing" it must gain none because the 407 has already ended the request.
  const struct {
    const char* what;
    lwb::HttpProxy first;
    QList<lwb::HttpProxy> fallbacks;
    QByteArray body;
    Error error;
    size_t atTheProxy, atTheServer;
  } cases[] = {
      {"down, then a proxy", proxyDown, {working}, "via proxy", Error::None, 1, 0},
      {"down, then directly", proxyDown, {{}, working}, "direct", Error::None, 0, 1},
      {"down, and down again", proxyDown, {proxyDown}, "", Error::ProxyBroken, 0, 0},
      {"refusing", {"127.0.0.1", refusing.port(), {}, {}}, {working}, "", Error::ProxyAuthentication, 0, 0},
  };
  HttpRequest request;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both servers are shared by the cases, so the counts are compared as differences.
    const size_t before[] = {proxy.requests().size(), origin.requests().size()};
    HttpRequestSpec outgoing = get(origin.url("/page"));
    outgoing.proxy = c.first;
    outgoing.proxyFallbacks = c.fallbacks;
    const HttpResponse response = request.send(outgoing);
    EXPECT_EQ(response.error, c.error) << response.errorText.toStdString();
    EXPECT_EQ(response.body, c.body);
    EXPECT_EQ(proxy.requests().size() - before[0], c.atTheProxy);
    EXPECT_EQ(origin.requests().size() - before[1], c.atTheServer);
  }
}

TEST_F(HttpTest, EnvironmentProxiesAreIgnored) {
  // This proxy hangs up on whoever connects, so a request that followed the environment would fail
  // as well as be counted.
  RawTcpServer proxy(RawTcpServer::Behaviour::CloseAtOnce);
  const QByteArray proxyUrl = proxy.url().toUtf8();
  // libcurl reads such variables by itself unless it is told otherwise. Both spellings are set,
  // since it does not treat upper and lower case alike for each of them.
  const char* const names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"};
  for (const char* name : names) qputenv(name, proxyUrl);
  // Clears the variables on every way out of the test, so that later tests in the process do not
  // run with a dead proxy in their environment.
  const auto restore = qScopeGuard([&] {
    for (const char* name : names) qunsetenv(name);
  });
  TestHttpServer origin;
  answer(origin, "/", 200, "direct");
  HttpRequest request;
  EXPECT_EQ(request.send(get(origin.url())).body, "direct");
  EXPECT_EQ(proxy.connections(), 0);
}

TEST_F(HttpTest, DownloadToAFile) {
  TestHttpServer server;
  answer(server, "/file.cab", 200, "cabinet bytes");
  answer(server, "/missing.cab", 404, "no such file");
  RawTcpServer truncated(RawTcpServer::Behaviour::Reply,
                         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial");
  // The folder must hold no other files, because the listing below expects data.cab and nothing
  // else.
  QDir folder(homePath());
  HttpRequest request;

  HttpRequestSpec outgoing = get(server.url("/file.cab"));
  outgoing.outputFile = folder.filePath("data.cab");
  HttpResponse response = request.send(outgoing);
  ASSERT_TRUE(response.ok()) << response.errorText.toStdString();
  // With an output file set, the bytes of a successful answer go to the file and are not kept in
  // memory too.
  EXPECT_TRUE(response.body.isEmpty());
  QFile file(outgoing.outputFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "cabinet bytes");
  // QFile::open() fails on a file that is already open, and the loop opens this one again to read
  // what is on disk after each failure.
  file.close();

  // Failures leave an existing file as it was and no temporary file behind.
  for (const QString& url : {server.url("/missing.cab"), truncated.url()}) {
    SCOPED_TRACE(url.toStdString());
    outgoing.url = url;
    response = request.send(outgoing);
    EXPECT_FALSE(response.ok());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "cabinet bytes");
    file.close();
    // Hidden files are listed as well, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"data.cab"});
  }
  // response still holds the last pass of the loop, the truncated download: 7 of the 100 promised
  // bytes arrived.
  EXPECT_EQ(response.error, Error::Other);
  outgoing.url = server.url("/missing.cab");
  outgoing.outputFile = folder.filePath("new.cab");
  response = request.send(outgoing);
  EXPECT_EQ(response.body, "no such file");   // an error body stays readable
  EXPECT_FALSE(QFile::exists(outgoing.outputFile));

  outgoing.url = server.url("/file.cab");
  // The folder does not exist, so the file cannot be created even though the server would answer
  // with 200. The error text has to name the file.
  outgoing.outputFile = folder.filePath("no-such-folder/data.cab");
  response = request.send(outgoing);
  EXPECT_EQ(response.error, Error::Other);
  EXPECT_TRUE(response.errorText.contains("data.cab"));
}

TEST_F(HttpTest, EventsComeInOrder) {
  TestHttpServer server;
  answer(server, "/start", 302, "moved", "/end");
  answer(server, "/end", 200, "hello");
  HttpRequest request;
  QStringList events;
  QObject::connect(&request, &HttpRequest::connected, [&] { events << "connected"; });
  QObject::connect(&request, &HttpRequest::headerReceived, [&](const QString& name, const QString& value) {
    // Other headers, such as Content-Type, are left out to keep the expected list short.
    if (name == "Location" || name == "Content-Length") events << name + "=" + value;
  });
  QObject::connect(&request, &HttpRequest::transferStarted, [&] { events << "started"; });
  QObject::connect(&request, &HttpRequest::dataReceived, [&](const QByteArray& chunk) { events << "data " + chunk; });
  QObject::connect(&request, &HttpRequest::progress, [&](qint64 received, qint64 total) {
    events << QStringLiteral("progress %1/%2").arg(received).arg(total);
  });
  QObject::connect(&request, &HttpRequest::finished, [&] { events << "finished"; });
  ASSERT_TRUE(request.send(get(server.url("/start"))).ok());
  // Each hop reports its connection, headers and start, even on the same server. The body of the
  // redirect, "moved", shows up neither as data nor as progress, and finished comes once, after
  // the last hop. Both bodies are 5 bytes long, hence the equal Content-Length entries.
  EXPECT_EQ(events, QStringList({"connected", "Content-Length=5", "Location=/end", "started",
                                 "connected", "Content-Length=5", "started", "data hello",
                                 "progress 5/5", "finished"}));
}

TEST_F(HttpTest, InterimResponsesAndTrailersAreNotPartOfTheAnswer) {
  // Two heads arrive on one connection, followed by a chunk of 5 bytes, the closing chunk of size
  // 0 and a trailer. libcurl passes interim heads and trailers through the same header callback as
  // the real head, so HttpRequest has to tell them apart.
  RawTcpServer server(RawTcpServer::Behaviour::Reply,
                      "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n"
                      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTrailer: X-Sum\r\n\r\n"
                      "5\r\nhello\r\n0\r\nX-Sum: 5\r\n\r\n");
  HttpRequest request;
  int started = 0;
  QObject::connect(&request, &HttpRequest::transferStarted, [&] { ++started; });
  const HttpResponse response = request.send(get(server.url()));
  ASSERT_TRUE(response.ok()) << response.errorText.toStdString();
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "hello");
  // The 100 Continue head must not count as the start of the transfer.
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(header(response, "X-Interim").isEmpty());
  EXPECT_TRUE(header(response, "X-Sum").isEmpty());
  // The Trailer header belongs to the real head and stays, while the X-Sum field that it announces
  // is left out.
  EXPECT_EQ(header(response, "Trailer"), "X-Sum");
}

}  // namespace
