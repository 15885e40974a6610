#include "core/pagedownload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "core/forms.h"
#include "core/state.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "support/fixture.h"
#include "support/test_server.h"

namespace {

using lwb::DialogService;
using lwb::LoadWebPage;
using lwb::State;
using lwbtest::RawTcpServer;
using lwbtest::TestHttpServer;
using namespace std::chrono_literals;

const QString kInternetSettings = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

class PageDownloadTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    qputenv("LWBASIC_CA_FILE", lwbtest::caFile().toLocal8Bit());
    State().SettingsAppName = "LWBasic";
    lwb::PageDownloadTimeLimits() = {2, 1, 10};
  }

  static void option(const QString& key, const QString& value) {
    ASSERT_TRUE(lwb::SaveSetting("LWBasic", "Options", key, value));
  }
  // The system's proxy values; nullopt leaves a value out.
  static void systemProxy(const std::optional<QString>& enable, const std::optional<QString>& server) {
    lwb::CRegistry registry;
    qint32 disposition = 0;
    ASSERT_NE(registry.OpenKey(lwb::HKEY_CURRENT_USER, kInternetSettings, true, 0, disposition, true, 0, 15), 0);
    if (enable) {
      ASSERT_TRUE(lwb::WriteRegistryString(lwb::HKEY_CURRENT_USER, kInternetSettings, "ProxyEnable", *enable));
    }
    if (server) {
      ASSERT_TRUE(lwb::WriteRegistryString(lwb::HKEY_CURRENT_USER, kInternetSettings, "ProxyServer", *server));
    }
  }

  static const QList<lwb::ShownDialog>& dialogs() { return DialogService::instance().shown(); }
};

void answer(TestHttpServer& server, const std::string& method, const std::string& path, int status,
            const std::string& body, const std::string& location = {}) {
  server.on(method, path, [=](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    if (!location.empty()) res.set_header("Location", location);
    res.set_content(body, "text/plain");
  });
}

std::string header(const TestHttpServer::Recorded& request, const std::string& name) {
  const auto it = request.headers.find(name);
  return it == request.headers.end() ? std::string() : it->second;
}

TEST_F(PageDownloadTest, TextOfAPage) {
  TestHttpServer server;
  server.on("GET", "/chunked", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
      for (const std::string part : {"one ", "two ", "three"}) {
        sink.write(part.data(), part.size());
        std::this_thread::sleep_for(20ms);
      }
      sink.done();
      return true;
    });
  });
  answer(server, "GET", "/utf8", 200, "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac");
  answer(server, "GET", "/latin1", 200, "Gr\xfc\xdf" "e");
  answer(server, "GET", "/empty", 200, "");

  const struct {
    std::string path;
    QString text;
  } cases[] = {
      {"/chunked", "one two three"},
      {"/utf8", QString::fromUtf8("Grüße €")},
      {"/latin1", QString::fromUtf8("Grüße")},
      {"/empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    State().PageText = "earlier";
    State().PageLoadFailed = true;
    EXPECT_EQ(LoadWebPage(server.url(QString::fromStdString(c.path)), false), c.text);
    EXPECT_EQ(State().PageText, c.text);
    EXPECT_FALSE(State().PageLoadFailed);
    EXPECT_FALSE(State().PageDownloadBusy);
  }
  EXPECT_TRUE(dialogs().isEmpty());
  EXPECT_EQ(header(server.requests().front(), "User-Agent"), "Mozilla/4.0");
}

// Addresses holding "MfcISAPI" (exactly so) are posted with their query as the body;
// every other address is fetched with its query.
// A page past the size limit is not kept: the download stops there and says so.
TEST_F(PageDownloadTest, APageLargerThanTheLimitIsRefused) {
  lwb::PageDownloadTimeLimits().maxBytes = 100000;
  TestHttpServer server;
  answer(server, "GET", "/fits", 200, std::string(100000, 'a'));
  answer(server, "GET", "/large", 200, std::string(100001, 'a'));
  // A body that never ends (without a length), stopped at the limit.
  server.on("GET", "/endless", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
      return sink.write(std::string(16384, 'b').data(), 16384);
    });
  });
  EXPECT_EQ(LoadWebPage(server.url("/fits"), false).size(), 100000);
  EXPECT_TRUE(dialogs().isEmpty());
  for (const char* path : {"/large", "/endless"}) {
    SCOPED_TRACE(path);
    DialogService::instance().clear();
    EXPECT_EQ(LoadWebPage(server.url(path), false), QString());
    EXPECT_TRUE(State().PageLoadFailed);
    ASSERT_EQ(dialogs().size(), 1);
    EXPECT_EQ(dialogs()[0].text, "The page " + server.url(path) + " is larger than 98 kB.  Its download was stopped.");
  }
}

TEST_F(PageDownloadTest, GetKeepsTheQueryAndMfcIsapiIsPosted) {
  TestHttpServer server;
  for (const std::string path : {"/page.asp", "/scripts/MfcISAPI.dll", "/scripts/mfcisapi.dll"})
    for (const std::string method : {"GET", "POST"}) answer(server, method, path, 200, method + " answer");

  const struct {
    QString address;
    std::string method, path, query, body;
  } cases[] = {
      {"/page.asp?a=1&b=two%20words", "GET", "/page.asp", "a=1&b=two%20words", ""},
      {"/scripts/MfcISAPI.dll?a=1&b=2?c", "POST", "/scripts/MfcISAPI.dll", "", "a=1&b=2?c"},
      {"/scripts/MfcISAPI.dll", "POST", "/scripts/MfcISAPI.dll", "", ""},
      {"/scripts/mfcisapi.dll?a=1", "GET", "/scripts/mfcisapi.dll", "a=1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    const size_t before = server.requests().size();
    EXPECT_EQ(LoadWebPage(server.url(c.address), false), QString::fromStdString(c.method + " answer"));
    ASSERT_EQ(server.requests().size(), before + 1);
    const auto request = server.requests().back();
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.query, c.query);
    EXPECT_EQ(request.body, c.body);
  }
}

// A get goes to the whole Location, a post to its part before "?" with the first body;
// only the last answer's text is the result.
TEST_F(PageDownloadTest, RedirectsAreFollowed) {
  const struct {
    const char* name;
    QString address;
    int status;
    std::string location;   // "@" stands for the server's own address
    std::string method, path, query, body;
  } cases[] = {
      {"get", "/start?x=1", 302, "@/end?y=2", "GET", "/end", "y=2", ""},
      {"post", "/MfcISAPI.dll?a=1&b=2", 302, "@/MfcISAPI2.dll?y=2", "POST", "/MfcISAPI2.dll", "", "a=1&b=2"},
      {"moved for good, relative", "/start", 301, "/end?z=3", "GET", "/end", "z=3", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHttpServer server;
    std::string location = c.location;
    if (location[0] == '@') location = server.url().chopped(1).toStdString() + location.substr(1);
    const std::string first = c.address.section('?', 0, 0).toStdString();
    answer(server, c.method, first, c.status, "moved away", location);
    answer(server, c.method, c.path, 200, "final text");
    EXPECT_EQ(LoadWebPage(server.url(c.address), false), "final text");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, c.method);
    EXPECT_EQ(requests[1].path, c.path);
    EXPECT_EQ(requests[1].query, c.query);
    EXPECT_EQ(requests[1].body, c.body);
  }
  EXPECT_TRUE(dialogs().isEmpty());
}

TEST_F(PageDownloadTest, RedirectsThatGoNowhereGiveNothing) {
  TestHttpServer server;
  answer(server, "GET", "/nowhere", 302, "no address");
  answer(server, "GET", "/loop", 302, "again", "/loop");
  TestHttpServer secure(TestHttpServer::Mode::Https);
  answer(secure, "GET", "/down", 302, "to plain http", server.url("/plain").toStdString());
  answer(server, "GET", "/plain", 200, "plain text");

  State().PageText = "earlier";
  EXPECT_EQ(LoadWebPage(server.url("/nowhere"), false), "");
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(LoadWebPage(server.url("/loop"), false), "");
  EXPECT_EQ(server.requests().size(), 1u + 1 + lwb::kMaxPageRedirects);
  EXPECT_EQ(LoadWebPage(secure.url("/down"), false), "");
  EXPECT_EQ(server.requests().size(), 1u + 1 + lwb::kMaxPageRedirects);
  EXPECT_EQ(State().PageText, "");
  EXPECT_TRUE(State().PageLoadFailed);
  EXPECT_TRUE(dialogs().isEmpty());
}

// Error pages are never taken for the page; only 400 has a message.
TEST_F(PageDownloadTest, ErrorStatusesGiveNothing) {
  TestHttpServer server;
  for (int status : {400, 404, 500}) {
    SCOPED_TRACE(status);
    DialogService::instance().clear();
    const QString path = QString("/%1").arg(status);
    answer(server, "GET", path.toStdString(), status, "an error page");
    State().PageText = "earlier";
    EXPECT_EQ(LoadWebPage(server.url(path), false), "");
    EXPECT_EQ(State().PageText, "");
    if (status != 400) {
      EXPECT_TRUE(dialogs().isEmpty());
      continue;
    }
    ASSERT_EQ(dialogs().size(), 1);
    EXPECT_EQ(dialogs()[0].title, "Server Error");
    EXPECT_EQ(dialogs()[0].style, lwb::vbCritical);
    EXPECT_EQ(dialogs()[0].text,
              "The program sent a response the server could not understand.\n\n"
              "This can occur if you are attempting to use Kivo Payments\n"
              "and you are not a registered Kivo Payments user, or if the server handling\n"
              "the Kivo Payments is experiencing problems.  Please check\n"
              "your Kivo Payments settings.");
  }
}

TEST_F(PageDownloadTest, TransportFailures) {
  RawTcpServer silent(RawTcpServer::Behaviour::NeverAnswer);
  TestHttpServer untrusted(TestHttpServer::Mode::HttpsUntrusted);
  const QString connectionError =
      "Unable to connect to the server to check for upgrades.\n\n"
      "Possible causes are:\n\n"
      "Cause: An Internet connection could not be found.\n"
      "Solution: Check to make sure you are connected to the Internet, and try the operation again.\n\n"
      "Cause: The upgrade server is temporarily unavailable.\n"
      "Solution: Check for upgrades at a later time.";
  const struct {
    const char* name;
    QString url;
    QString title, text;   // text: the whole message, or its first line when it ends in "\n"
  } cases[] = {
      {"refused", QString("http://127.0.0.1:%1/").arg(lwbtest::freePort()), "Connection Error", connectionError},
      {"never answers", silent.url(), "Connection Error", connectionError},
      {"untrusted certificate", untrusted.url(), "Error", "Error #  60 was generated by libcurl\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogService::instance().clear();
    State().PageText = "earlier";
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(LoadWebPage(c.url, false), "");
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(State().PageText, "");
    EXPECT_TRUE(State().PageLoadFailed);
    EXPECT_FALSE(State().PageDownloadBusy);
    ASSERT_EQ(dialogs().size(), 1);
    EXPECT_EQ(dialogs()[0].title, c.title);
    EXPECT_EQ(dialogs()[0].style, lwb::vbOKOnly);
    if (c.text.endsWith('\n')) {
      EXPECT_TRUE(dialogs()[0].text.startsWith(c.text)) << dialogs()[0].text.toStdString();
      EXPECT_GT(dialogs()[0].text.size(), c.text.size());   // the reason follows
    } else {
      EXPECT_EQ(dialogs()[0].text, c.text);
    }
  }
}

TEST_F(PageDownloadTest, ProxyChoice) {
  const struct {
    const char* useProxy;
    std::optional<QString> enable, server;
    QString host;
    int port;
  } cases[] = {
      {"0", "1", "proxy.example:8080", "", 80},
      {"1", "1", "proxy.example:8080", "proxy.example", 8080},
      {"1", "1", "proxy.example", "proxy.example", 80},
      {"1", "True", " 10.0.0.1:3128 ", "10.0.0.1", 3128},
      {"1", "1", "http=a:1;https=b:2", "", 80},
      {"1", "1", "proxy.example:port", "", 80},
      {"1", "1", "proxy.example:99999", "", 80},
      {"1", "1", ":8080", "", 80},
      {"1", "1", "", "", 80},
      {"1", "1", std::nullopt, "", 80},
      {"1", "0", "proxy.example:8080", "", 80},
      {"1", "", "proxy.example:8080", "", 80},
      {"1", std::nullopt, "proxy.example:8080", "", 80},
      {"2", "1", "proxy.example:8080", "", 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.useProxy << " " << c.enable.value_or("(none)").toStdString() << " "
                                    << c.server.value_or("(none)").toStdString());
    lwb::DeleteSetting("registry", kInternetSettings);
    option("UseProxy", c.useProxy);
    systemProxy(c.enable, c.server);
    const lwb::HttpProxy proxy = lwb::PageDownloadProxy(State().SettingsAppName, "https://www.lotwise.example/").value(0);
    EXPECT_EQ(proxy.host, c.host);
    EXPECT_EQ(proxy.port, c.port);
  }
}

// The proxy's user name and password in the options, and the box that turns the proxy on;
// the server (127.0.0.1 unless given) and port of the set-up wizard's proxy step.
void proxyOptions(int typedPort, bool credentials = true, const QString& typedServer = "127.0.0.1") {
  for (const auto& [key, value] :
       {std::pair<const char*, QString>{"UseProxy", "1"}, {"ServerName", credentials ? "seller" : ""},
        {"ServerPass", credentials ? "s3cret" : ""}, {"ProxyServer", typedServer},
        {"ProxyPort", QString::number(typedPort)}})
    ASSERT_TRUE(lwb::SaveSetting("LWBasic", "Options", key, value));
}

// Where the settings folder has no Internet settings and the desktop's own settings were
// never chosen, the proxy is the one the session's variables name: its https_proxy for an
// https address, else its http_proxy, else all_proxy (either case), none for a host its
// no_proxy names; only where the session names no proxy at all, the server and port that
// the set-up wizard's proxy step stored.  The proxy takes the options' user name and
// password, and where they give none, those its address carries.  Counted at the two
// proxies, the session's and the wizard's, with what each received.
TEST_F(PageDownloadTest, TheSessionsProxyElseTheWizardsServer) {
  lwbtest::TunnellingProxy session({{"seller", "s3cret"}, {"proxy seller", "p@ss:word"}});
  lwbtest::TunnellingProxy typed("seller", "s3cret");
  TestHttpServer site(TestHttpServer::Mode::Https);
  answer(site, "GET", "/page", 200, "page");
  const QString at = QString("127.0.0.1:%1").arg(session.port());
  const QString proxy = "http://" + at;
  enum class Via { Session, Typed, Directly };
  const struct {
    const char* what;
    QList<std::pair<const char*, QString>> variables;
    const char* host;           // of the page's address
    bool optionsCredentials;    // the options give the proxy's user name and password
    Via via;
    QByteArray credentials;     // what the proxy received
    const char* typedServer = "127.0.0.1";   // the wizard's, its port the wizard's proxy's
  } cases[] = {
      {"https_proxy", {{"https_proxy", proxy}, {"http_proxy", "http://127.0.0.1:1"}}, "127.0.0.1", true, Via::Session,
       "seller:s3cret"},
      {"HTTP_PROXY for https too", {{"HTTP_PROXY", proxy + "/"}}, "127.0.0.1", true, Via::Session, "seller:s3cret"},
      {"ALL_PROXY", {{"ALL_PROXY", proxy}}, "127.0.0.1", true, Via::Session, "seller:s3cret"},
      {"a SOCKS proxy is not taken", {{"all_proxy", "socks5://" + at}}, "127.0.0.1", true, Via::Directly, ""},
      {"the wizard's where the session names none", {}, "127.0.0.1", true, Via::Typed, "seller:s3cret"},
      {"the wizard's server, blanks around it", {}, "127.0.0.1", true, Via::Typed, "seller:s3cret", " 127.0.0.1 "},
      {"the wizard's port alone is none", {}, "127.0.0.1", true, Via::Directly, "", ""},
      {"no_proxy names the domain", {{"https_proxy", proxy}, {"no_proxy", "other.example,.localhost"}}, "localhost",
       true, Via::Directly, ""},
      {"NO_PROXY names the host", {{"NO_PROXY", "localhost"}}, "localhost", true, Via::Directly, ""},
      {"no_proxy names another", {{"no_proxy", "localhost.example"}}, "localhost", true, Via::Typed, "seller:s3cret"},
      {"the address's own user name and password", {{"https_proxy", "http://proxy%20seller:p%40ss%3Aword@" + at}},
       "127.0.0.1", false, Via::Session, "proxy seller:p@ss:word"},
      {"the options' over the address's", {{"https_proxy", "http://proxy%20seller:p%40ss%3Aword@" + at}}, "127.0.0.1",
       true, Via::Session, "seller:s3cret"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lwbtest::SetSessionProxy(c.variables);
    proxyOptions(typed.port(), c.optionsCredentials, c.typedServer);
    const size_t before[] = {session.heads().size(), typed.heads().size()};
    EXPECT_EQ(LoadWebPage(QString("https://%1:%2/page").arg(c.host).arg(site.port()), false), "page");
    const std::vector<QByteArray> heads[] = {session.heads(), typed.heads()};
    EXPECT_EQ(heads[0].size() - before[0], c.via == Via::Session ? 1u : 0u) << "at the session's proxy";
    EXPECT_EQ(heads[1].size() - before[1], c.via == Via::Typed ? 1u : 0u) << "at the wizard's proxy";
    if (c.via == Via::Directly) continue;
    const QByteArray& head = heads[c.via == Via::Session ? 0 : 1].back();
    EXPECT_TRUE(head.contains("Proxy-Authorization: Basic " + c.credentials.toBase64())) << head.toStdString();
  }
  for (const auto& request : site.requests()) EXPECT_EQ(header(request, "Proxy-Authorization"), "");
  EXPECT_TRUE(dialogs().isEmpty());
}

// A desktop session whose settings file (under its XDG_CONFIG_HOME, which the folder
// becomes) holds that text.
void desktopSession(const QTemporaryDir& folder, const QString& file, const QString& text,
                    const std::vector<std::pair<const char*, const char*>>& variables) {
  const QString path = folder.filePath(file);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile settings(path);
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(text.toUtf8());
  settings.close();
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
  for (const auto& [name, value] : variables) qputenv(name, value);
}

// The desktop gives the proxy, which asks for the options' user name and password: a
// download from 127.0.0.1 goes through it (once, named by the harm in `through`), and one
// from localhost, which the desktop's settings send directly, does not (`around`), though
// the set-up wizard's proxy step stored the same proxy as the server to take where the
// desktop gives none.
void expectTheDesktopsProxy(lwbtest::TunnellingProxy& proxy, const char* through, const char* around) {
  TestHttpServer site(TestHttpServer::Mode::Https);
  answer(site, "GET", "/page", 200, "page");
  proxyOptions(proxy.port());

  const QString port = QString::number(site.port());
  EXPECT_EQ(LoadWebPage("https://127.0.0.1:" + port + "/page", false), "page");
  const std::vector<QByteArray> heads = proxy.heads();
  ASSERT_EQ(heads.size(), 1u) << through;
  EXPECT_TRUE(heads[0].startsWith("CONNECT 127.0.0.1:" + port.toLatin1() + " ")) << heads[0].toStdString();
  EXPECT_TRUE(heads[0].contains("Proxy-Authorization: Basic " + QByteArray("seller:s3cret").toBase64()))
      << heads[0].toStdString();

  EXPECT_EQ(LoadWebPage("https://localhost:" + port + "/page", false), "page");
  EXPECT_EQ(proxy.heads().size(), 1u) << around;
  EXPECT_TRUE(DialogService::instance().shown().isEmpty());
}

// A session of GNOME, or of a desktop built on it that keeps GNOME's proxy settings: as its
// variables name it.
struct GnomeSession {
  const char* name;
  std::vector<std::pair<const char*, const char*>> variables;
};

class GnomeSessionTest : public PageDownloadTest, public ::testing::WithParamInterface<GnomeSession> {};

// GNOME's own proxy settings are the downloads' proxy in every session of GNOME and of the
// desktops built on it, however the session names itself: they name a proxy that asks for
// a user name and password, counted there, and a host to reach directly.  libproxy reads
// them the first time a download asks, as the program does once in its run.
TEST_P(GnomeSessionTest, ItsProxySettingsAreTheDownloadsProxy) {
  lwbtest::TunnellingProxy proxy("seller", "s3cret");
  const QTemporaryDir desktop;
  std::vector<std::pair<const char*, const char*>> variables = GetParam().variables;
  variables.emplace_back("GSETTINGS_BACKEND", "keyfile");
  desktopSession(desktop, "glib-2.0/settings/keyfile",
                 QString("[system/proxy]\nmode='manual'\nignore-hosts=['localhost']\n\n"
                         "[system/proxy/https]\nhost='127.0.0.1'\nport=%1\n")
                     .arg(proxy.port()),
                 variables);
  expectTheDesktopsProxy(proxy, "the download did not go through the proxy of GNOME's settings",
                         "a host GNOME's settings ignore went through the proxy");
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, GnomeSessionTest,
    ::testing::Values(GnomeSession{"Gnome", {{"DESKTOP_SESSION", "gnome"}, {"XDG_CURRENT_DESKTOP", "GNOME"}}},
                      GnomeSession{"GnomeOnXorg", {{"DESKTOP_SESSION", "gnome-xorg"}, {"XDG_CURRENT_DESKTOP", "GNOME"}}},
                      GnomeSession{"Cinnamon", {{"DESKTOP_SESSION", "cinnamon"}, {"XDG_CURRENT_DESKTOP", "X-Cinnamon"}}},
                      GnomeSession{"Ubuntu", {{"DESKTOP_SESSION", "ubuntu"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}},
                      GnomeSession{"GnomeNamedByItsDesktopAlone", {{"XDG_CURRENT_DESKTOP", "GNOME"}}}),
    [](const ::testing::TestParamInfo<GnomeSession>& info) { return std::string(info.param.name); });

// A PAC script of a desktop (GNOME's automatic mode here), where %1 is the proxy's port and
// %2 one where no proxy listens; the harm of a download to 127.0.0.1 that does not go
// through the proxy, and of one to localhost that does.
struct PacScript {
  const char* name;
  const char* script;
  const char* through;
  const char* around;
};

class PacScriptTest : public PageDownloadTest, public ::testing::WithParamInterface<PacScript> {};

// A desktop whose proxy is a PAC address gives the proxies that its script names for each
// address, tried in their order, as a browser tries them: the download goes through the
// first that can be reached, with the options' user name and password, and a host the
// script sends directly, or whose proxies are all down before its DIRECT, is reached
// directly.  Nothing is told the seller.
TEST_P(PacScriptTest, TheDownloadTakesTheProxiesItsScriptNames) {
  lwbtest::TunnellingProxy proxy("seller", "s3cret");
  const QString script = QString(GetParam().script).arg(proxy.port()).arg(lwbtest::freePort());
  TestHttpServer pac;
  pac.on("GET", "/proxy.pac", [script](const httplib::Request&, httplib::Response& res) {
    res.set_content(script.toStdString(), "application/x-ns-proxy-autoconfig");
  });
  const QTemporaryDir desktop;
  // No host ignored: GNOME's own list ignores 127.0.0.0/8 unless the seller changed it.
  desktopSession(desktop, "glib-2.0/settings/keyfile",
                 QString("[system/proxy]\nmode='auto'\nautoconfig-url='%1'\nignore-hosts=@as []\n").arg(pac.url("/proxy.pac")),
                 {{"DESKTOP_SESSION", "gnome"}, {"GSETTINGS_BACKEND", "keyfile"}});
  expectTheDesktopsProxy(proxy, GetParam().through, GetParam().around);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PacScriptTest,
    ::testing::Values(
        PacScript{"OneProxy",
                  "function FindProxyForURL(url, host) {\n"
                  "  if (host == \"localhost\") return \"DIRECT\";\n"
                  "  return \"PROXY 127.0.0.1:%1\";\n}\n",
                  "the download did not go through the proxy the desktop's PAC script names",
                  "a host the PAC script sends directly went through the proxy"},
        PacScript{"TheFirstProxyDown",
                  "function FindProxyForURL(url, host) {\n"
                  "  if (host == \"localhost\") return \"PROXY 127.0.0.1:%2; DIRECT\";\n"
                  "  return \"PROXY 127.0.0.1:%2; PROXY 127.0.0.1:%1; DIRECT\";\n}\n",
                  "the download did not go on to the PAC script's second proxy when its first was down",
                  "a host whose PAC proxy is down was not reached through the script's DIRECT"}),
    [](const ::testing::TestParamInfo<PacScript>& info) { return std::string(info.param.name); });

// A KDE desktop's proxy settings (System Settings > Network > Proxy, kept in kioslaverc):
// the proxy it names for https addresses, a host it names to reach directly not through it.
TEST_F(PageDownloadTest, AKdeDesktopsOwnProxySettings) {
  lwbtest::TunnellingProxy proxy("seller", "s3cret");
  const QTemporaryDir desktop;
  // KDE writes a proxy's port after a blank.
  desktopSession(desktop, "kioslaverc",
                 QString("[Proxy Settings]\nProxyType=1\nhttpsProxy=http://127.0.0.1 %1\nNoProxyFor=localhost\n")
                     .arg(proxy.port()),
                 {{"KDE_FULL_SESSION", "true"}, {"XDG_CURRENT_DESKTOP", "KDE"}});
  expectTheDesktopsProxy(proxy, "the download did not go through the KDE desktop's proxy",
                         "a host the KDE desktop's settings send directly went through the proxy");
}

// The set-up wizard's server and port stand in for the desktop's proxy only where the
// desktop gives none at all: a desktop whose proxy the seller switched off sends every
// download directly (the wizard stored the desktop's proxy when the seller took it, and it
// may not be there now); one whose proxy was never set gives none, and the wizard's server
// is the proxy.  Counted at that proxy.
struct DesktopSetting {
  const char* name;
  const char* file;
  const char* text;
  std::vector<std::pair<const char*, const char*>> variables;
  size_t requests;   // at the wizard's proxy
};

class DesktopSettingTest : public PageDownloadTest, public ::testing::WithParamInterface<DesktopSetting> {};

TEST_P(DesktopSettingTest, TheWizardsServerOnlyWhereTheDesktopGivesNoProxyAtAll) {
  const DesktopSetting& c = GetParam();
  lwbtest::TunnellingProxy typed("seller", "s3cret");
  TestHttpServer site(TestHttpServer::Mode::Https);
  answer(site, "GET", "/page", 200, "page");
  const QTemporaryDir desktop;
  desktopSession(desktop, c.file, c.text, c.variables);
  proxyOptions(typed.port());
  EXPECT_EQ(LoadWebPage(QString("https://127.0.0.1:%1/page").arg(site.port()), false), "page");
  const std::vector<QByteArray> heads = typed.heads();
  ASSERT_EQ(heads.size(), c.requests) << (c.requests ? "the wizard's server was not taken where the desktop gives no proxy"
                                                     : "a download the desktop sends directly went to the wizard's server");
  if (c.requests) {
    EXPECT_TRUE(heads[0].contains("Proxy-Authorization: Basic " + QByteArray("seller:s3cret").toBase64()));
  }
  EXPECT_TRUE(dialogs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopSettingTest,
    ::testing::Values(
        DesktopSetting{"GnomeSwitchedOff", "glib-2.0/settings/keyfile", "[system/proxy]\nmode='none'\n",
                       {{"DESKTOP_SESSION", "gnome-xorg"}, {"XDG_CURRENT_DESKTOP", "GNOME"}, {"GSETTINGS_BACKEND", "keyfile"}}, 0},
        DesktopSetting{"KdeSwitchedOff", "kioslaverc", "[Proxy Settings]\nProxyType=0\n",
                       {{"KDE_FULL_SESSION", "true"}, {"XDG_CURRENT_DESKTOP", "KDE"}}, 0},
        DesktopSetting{"GnomeNeverSet", "glib-2.0/settings/keyfile", "",
                       {{"DESKTOP_SESSION", "gnome-xorg"}, {"XDG_CURRENT_DESKTOP", "GNOME"}, {"GSETTINGS_BACKEND", "keyfile"}}, 1},
        DesktopSetting{"KdeNeverSet", "kioslaverc", "[Proxy Settings]\nNoProxyFor=localhost\n",
                       {{"KDE_FULL_SESSION", "true"}, {"XDG_CURRENT_DESKTOP", "KDE"}}, 1}),
    [](const ::testing::TestParamInfo<DesktopSetting>& info) { return std::string(info.param.name); });

// The options' server name and password are proxy credentials: they go to the proxy
// and never to a site, and a proxy that cannot be used does not stop the download.  The
// file transfer takes the same proxy as the page download.
TEST_F(PageDownloadTest, ServerCredentialsGoOnlyToTheProxy) {
  option("ServerName", "seller");
  option("ServerPass", "s3cret");
  TestHttpServer origin;
  answer(origin, "GET", "/page", 200, "direct");
  option("UseProxy", "1");
  systemProxy("1", "http=a:1;https=b:2");
  EXPECT_EQ(LoadWebPage(origin.url("/page"), false), "direct");
  option("UseProxy", "0");
  systemProxy("1", "127.0.0.1:1");
  EXPECT_EQ(LoadWebPage(origin.url("/page"), false), "direct");
  for (const auto& request : origin.requests()) {
    EXPECT_EQ(header(request, "Authorization"), "");
    EXPECT_EQ(header(request, "Proxy-Authorization"), "");
  }
  EXPECT_TRUE(dialogs().isEmpty());

  TestHttpServer proxy;
  const QString target = QString("http://127.0.0.1:%1/page").arg(lwbtest::freePort());
  answer(proxy, "GET", target.toStdString(), 200, "via proxy");
  option("UseProxy", "1");
  systemProxy("1", QString("127.0.0.1:%1").arg(proxy.port()));
  lwb::frmLoadWebPage window;
  window.tmrStartDownload->stop();
  window.show();
  window.txtLoadWebPageURL->setText(target);
  window.StartDownload();
  EXPECT_EQ(State().PageText, "via proxy");
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_EQ(header(proxy.requests()[0], "Authorization"), "");
  EXPECT_EQ(header(proxy.requests()[0], "Proxy-Authorization"),
            "Basic " + QByteArray("seller:s3cret").toBase64().toStdString());
  EXPECT_EQ(window.lstStatus->item(0)->text(), "Using proxy 127.0.0.1");

  lwb::frmHTTP& transfer = lwb::Form<lwb::frmHTTP>();
  transfer.LocalFile = homePath() + "/transferred.txt";
  EXPECT_TRUE(transfer.Get(target).ok());
  lwb::Unload<lwb::frmHTTP>();
  EXPECT_EQ(lwbtest::fileBytes(homePath() + "/transferred.txt"), "via proxy");
  ASSERT_EQ(proxy.requests().size(), 2u) << "the file transfer went around the proxy";
  EXPECT_EQ(header(proxy.requests()[1], "Proxy-Authorization"),
            "Basic " + QByteArray("seller:s3cret").toBase64().toStdString());

  // The desktop's proxy, and a host its no_proxy names, which both downloads reach directly
  // without the proxy's user name and password.
  lwb::DeleteSetting("registry", kInternetSettings);
  lwbtest::SetSessionProxy(
      {{"http_proxy", QString("http://127.0.0.1:%1").arg(proxy.port())}, {"no_proxy", "localhost,127.0.0.1"}});
  const size_t before = origin.requests().size();
  EXPECT_EQ(LoadWebPage(origin.url("/page"), false), "direct");
  lwb::frmHTTP& directly = lwb::Form<lwb::frmHTTP>();
  directly.LocalFile = homePath() + "/direct.txt";
  EXPECT_TRUE(directly.Get(origin.url("/page")).ok());
  lwb::Unload<lwb::frmHTTP>();
  EXPECT_EQ(proxy.requests().size(), 2u) << "a host that no_proxy names went through the proxy";
  ASSERT_EQ(origin.requests().size(), before + 2);
  for (size_t i = before; i < origin.requests().size(); ++i)
    EXPECT_EQ(header(origin.requests()[i], "Proxy-Authorization"), "") << "the proxy's credentials went to a site";
}

TEST_F(PageDownloadTest, StatusLinesFollowTheDownload) {
  TestHttpServer server;
  server.on("GET", "/page", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
      for (const std::string part : {"abcd", "ef"}) {
        sink.write(part.data(), part.size());
        std::this_thread::sleep_for(30ms);
      }
      sink.done();
      return true;
    });
  });
  lwb::frmLoadWebPage window;
  window.tmrStartDownload->stop();
  window.show();
  window.txtLoadWebPageURL->setText(server.url("/page"));
  window.StartDownload();
  EXPECT_EQ(State().PageText, "abcdef");
  QStringList lines;
  for (int i = 0; i < window.lstStatus->count(); ++i) lines << window.lstStatus->item(i)->text();
  // One line per piece received (pieces may arrive together), with the running count.
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(lines.mid(0, 3), QStringList({"Attempting to make connection, please wait...", "Connected to page...",
                                          "Downloading info... please wait..."}));
  if (lines.size() > 5) {
    EXPECT_EQ(lines[3], "Retrieving page.... ( bytes read  4)");
  }
  EXPECT_EQ(lines[lines.size() - 2], "Retrieving page.... ( bytes read  6)");
  EXPECT_EQ(lines.last(), "Disconnected.");
  EXPECT_EQ(window.lstStatus->currentRow(), window.lstStatus->count() - 1);
}

TEST_F(PageDownloadTest, ShownWindow) {
  TestHttpServer server;
  answer(server, "GET", "/page", 200, "shown page");
  QString title;
  bool visible = false;
  QTimer::singleShot(100, [&] {
    visible = lwb::Form<lwb::frmLoadWebPage>().isVisible();
    title = lwb::Form<lwb::frmLoadWebPage>().windowTitle();
  });
  EXPECT_EQ(LoadWebPage(server.url("/page"), true), "shown page");
  EXPECT_TRUE(visible);
  EXPECT_EQ(title, "Loading Web Page");
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmLoadWebPage>());
}

// A download asked for while another one waits for the network (from a timer, say)
// gets nothing and leaves the running one alone.
TEST_F(PageDownloadTest, OneDownloadAtATime) {
  TestHttpServer server;
  server.on("GET", "/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(400ms);
    res.set_content("slow page", "text/plain");
  });
  answer(server, "GET", "/quick", 200, "quick page");
  std::optional<QString> nested;
  QTimer::singleShot(100, [&] { nested = LoadWebPage(server.url("/quick"), false); });
  EXPECT_EQ(LoadWebPage(server.url("/slow"), false), "slow page");
  EXPECT_EQ(nested, "");
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_TRUE(dialogs().isEmpty());
}

// The abort button, Esc and the close box end the download with nothing, also before
// it has started.
TEST_F(PageDownloadTest, AbortInTheShownWindow) {
  lwb::PageDownloadTimeLimits().idleSecs = 30;
  RawTcpServer silent(RawTcpServer::Behaviour::NeverAnswer);
  const struct {
    const char* name;
    bool connected;   // the seller acts once the download has connected, else at once
    std::function<void(lwb::frmLoadWebPage&)> act;
    int connections;
  } cases[] = {
      {"abort button", true, [](lwb::frmLoadWebPage& w) { w.cmdAbort->click(); }, 1},
      {"before the start", false, [](lwb::frmLoadWebPage& w) { w.cmdAbort->click(); }, 0},
      {"Esc", true, [](lwb::frmLoadWebPage& w) { QTest::keyClick(&w, Qt::Key_Escape); }, 1},
      {"close box", true, [](lwb::frmLoadWebPage& w) { w.close(); }, 1},
  };
  int connections = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    State().PageText = "earlier";
    QTimer seller;
    QObject::connect(&seller, &QTimer::timeout, [&] {
      if (c.connected && silent.connections() == connections) return;
      seller.stop();
      c.act(lwb::Form<lwb::frmLoadWebPage>());
    });
    seller.start(c.connected ? 20 : 50);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(LoadWebPage(silent.url(), true), "");
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(State().PageText, "");
    EXPECT_TRUE(State().PageLoadFailed);
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmLoadWebPage>());
    QTest::qWait(300);   // a download that was wrongly left running would connect now
    connections += c.connections;
    EXPECT_EQ(silent.connections(), connections);
  }
  EXPECT_TRUE(dialogs().isEmpty());
}

TEST_F(PageDownloadTest, FileTransfer) {
  TestHttpServer server;
  answer(server, "GET", "/parts.cab", 200, "cabinet bytes");
  answer(server, "GET", "/missing.cab", 404, "no such file");
  QDir folder(homePath());
  ASSERT_TRUE(folder.mkpath("MotorsPartsData"));
  ASSERT_TRUE(folder.cd("MotorsPartsData"));

  lwb::frmHTTP& transfer = lwb::Form<lwb::frmHTTP>();
  EXPECT_FALSE(transfer.blnDoneTransfer);
  EXPECT_FALSE(transfer.isVisible());
  std::optional<bool> doneWhileReceiving;
  QObject::connect(transfer.HTTP1, &lwb::HttpRequest::dataReceived,
                   [&] { doneWhileReceiving = transfer.blnDoneTransfer; });
  transfer.LocalFile = folder.filePath("parts.cab");
  EXPECT_TRUE(transfer.Get(server.url("/parts.cab")).ok());
  EXPECT_TRUE(transfer.blnDoneTransfer);
  EXPECT_EQ(doneWhileReceiving, false);
  QFile file(transfer.LocalFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "cabinet bytes");

  // A failed transfer ends too, and leaves no file behind.
  for (const QString& url : {server.url("/missing.cab"), QString("http://127.0.0.1:%1/x.cab").arg(lwbtest::freePort())}) {
    SCOPED_TRACE(url.toStdString());
    transfer.LocalFile = folder.filePath("other.cab");
    EXPECT_FALSE(transfer.Get(url).ok());
    EXPECT_TRUE(transfer.blnDoneTransfer);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"parts.cab"});
  }
  lwb::Unload<lwb::frmHTTP>();
}

}  // namespace
