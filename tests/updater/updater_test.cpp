#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/pagedownload.h"
#include "core/state.h"
#include "platform/childprocesses.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "support/fake_maker_host.h"
#include "support/fixture.h"
#include "support/keyring.h"
#include "support/test_cabinets.h"
#include "support/test_server.h"
#include "support/windowfit.h"
#include "updater/downloadwindow.h"
#include "updater/updater.h"

namespace {

using lwbtest::FakeMakerHost;
using lwbtest::fileBytes;
namespace upd = lwb::updater;

const QString kEchoLibrary = QStringLiteral(LWB_ECHO_CONTROL);

QByteArray sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

class UpdaterTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    qputenv("LWBASIC_CA_FILE", lwbtest::caFile().toLocal8Bit());
    QDir().mkpath(controls());
    options.installFolder = "/opt/lotwise/bin";
    options.dataFolder = homePath();
    options.retryDelayMs = 10;
    options.start = [this](const QString& program, const QStringList& arguments, QString*) {
      starts << (QStringList{program} + arguments).join(' ');
      return true;
    };
  }

  QString controls() const { return homePath() + "/Controls"; }
  QString listPath() const { return controls() + "/Updater.txt"; }

  void writeList(const QByteArray& text) const {
    QFile list(listPath());
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(text);
  }
  static QByteArray record(const QString& target, const QString& url, const QByteArray& digest) {
    return QStringLiteral("\"%1\",\"%2\",\"%3\"\r\n").arg(target, url, QString::fromLatin1(digest)).toUtf8();
  }
  // One file of the maker's host, Controls/file.dat, as the list's one record; its bytes.
  QByteArray listOneFile() {
    const QByteArray file(20000, 'f');
    maker.serve("/file.dat", FakeMakerHost::Reply::bytes(file));
    writeList(record(controls() + "/file.dat", maker.url("/file.dat"), sha256(file)));
    return file;
  }

  int run(const QStringList& arguments = {"/Basic"}) { return upd::Main(arguments, options); }

  // The proxy of the downloads, as the system's settings give it, at 127.0.0.1 and port,
  // turned on in the base edition's settings.
  static void useProxyAt(int port) { lwbtest::UseDownloadProxyAt(port, "Lotwise Basic"); }

  // The proxy of the downloads, at 127.0.0.1, turned on in the settings of both editions,
  // each with its own user name and password, which the proxy takes.
  struct EditionsProxy {
    EditionsProxy() {
      const struct {
        const char *app, *user, *password;
      } editions[] = {{"Lotwise Basic", "base", "base-pw"}, {"Lotwise Basic International", "abroad", "abroad-pw"}};
      for (const auto& e : editions) {
        lwbtest::UseDownloadProxyAt(proxy.port(), e.app);
        EXPECT_TRUE(lwb::SaveSetting(e.app, "Options", "ServerName", e.user));
        EXPECT_TRUE(lwb::SaveSetting(e.app, "Options", "ServerPass", e.password));
      }
    }
    // Fails unless, since the proxy had `before` requests, it had `requests` more, the last
    // of them with the user name and password credentials ("user:password").
    void expectRequests(size_t before, size_t requests, const QByteArray& credentials) const {
      const std::vector<QByteArray> heads = proxy.heads();
      ASSERT_EQ(heads.size() - before, requests);
      if (requests) {
        EXPECT_TRUE(heads.back().contains("Proxy-Authorization: Basic " + credentials.toBase64()))
            << heads.back().toStdString();
      }
    }

    lwbtest::TunnellingProxy proxy{{{"base", "base-pw"}, {"abroad", "abroad-pw"}}};
  };

  static const QList<lwb::ShownDialog>& shown() { return lwb::DialogService::instance().shown(); }
  static QStringList messages() {
    QStringList texts;
    for (const auto& d : shown()) texts << d.title + ": " + d.text;
    return texts;
  }

  FakeMakerHost maker;
  upd::RunOptions options;
  QStringList starts;
};

TEST_F(UpdaterTest, WithoutAListOrWithAnEmptyOneTheMainProgramStartsAgain) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(starts, QStringList{"/opt/lotwise/bin/lwbasic"});
  writeList("");
  starts.clear();
  EXPECT_EQ(run({"/pro"}), 0);   // only "/Pro" in this letter case is the larger edition
  EXPECT_EQ(starts, QStringList{"/opt/lotwise/bin/lwbasic"});
  starts.clear();
  EXPECT_EQ(run({"/Pro"}), 0);
  EXPECT_EQ(starts, QStringList{"/opt/lotwise/bin/lwpro"});
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_TRUE(maker.paths().empty());
}

// A control library is downloaded under a temporary name, checked, put in place and
// registered; a cabinet record extracts the file just downloaded and installs the
// control libraries it holds.  The list stays as it was.
TEST_F(UpdaterTest, ControlAndCabinetRecordsAreInstalledAndRegistered) {
  const QByteArray library = fileBytes(kEchoLibrary);
  ASSERT_FALSE(library.isEmpty());
  const QString cabPath = homePath() + "/made/parts.cab";
  lwbtest::makeCabinet(cabPath, {{"liblwb_echo_control.so", library}, {"readme.txt", "read me"}});
  const QByteArray cabinet = fileBytes(cabPath);
  maker.serve("/files/echo.so", FakeMakerHost::Reply::bytes(library));
  maker.serve("/files/parts.cab", FakeMakerHost::Reply::bytes(cabinet));
  maker.serve("/files/notes.txt", FakeMakerHost::Reply::bytes("notes"));
  const QByteArray list = record(controls() + "/libecho.so", maker.url("/files/echo.so"), sha256(library)) +
                          record(controls() + "/parts.cab", maker.url("/files/parts.cab"), sha256(cabinet)) +
                          record(controls() + "/notes.txt", maker.url("/files/notes.txt"), sha256("notes"));
  writeList(list);

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(messages(), QStringList());
  EXPECT_EQ(fileBytes(controls() + "/libecho.so"), library);
  EXPECT_EQ(fileBytes(controls() + "/parts.cab"), cabinet);
  EXPECT_EQ(fileBytes(controls() + "/parts/readme.txt"), "read me");
  EXPECT_EQ(fileBytes(controls() + "/liblwb_echo_control.so"), library);   // copied out of the cabinet
  EXPECT_FALSE(QFile::exists(controls() + "/readme.txt"));
  EXPECT_EQ(fileBytes(controls() + "/notes.txt"), "notes");
  // The last registration of the identifier wins: the library from the cabinet.
  EXPECT_EQ(lwb::RegisteredControlPath("LwbTest.Echo"), controls() + "/liblwb_echo_control.so");
  EXPECT_EQ(fileBytes(listPath()), list);
  EXPECT_EQ(starts, QStringList{"/opt/lotwise/bin/lwbasic"});
  for (const QString& name : QDir(controls()).entryList(QDir::Files))
    EXPECT_FALSE(name.endsWith(".download")) << name.toStdString();
}

// Records the updater refuses: nothing is downloaded, the run ends with the failure
// message and the main program starts again.
TEST_F(UpdaterTest, RecordsOutsideWhatTheUpdaterInstallsAreRefused) {
  const QByteArray digest = sha256("x");
  struct Case {
    const char* what;
    QString target;
    QString url;
    QByteArray digest;
  };
  const Case cases[] = {
      {"http address", controls() + "/a.so", "http://localhost:1/a.so", digest},
      {"other scheme", controls() + "/a.so", "ftp://localhost/a.so", digest},
      {"no address", controls() + "/a.so", "", digest},
      {"outside Controls", homePath() + "/a.so", maker.url("/a.so"), digest},
      {"system folder", "/usr/lib/a.so", maker.url("/a.so"), digest},
      {"leaving Controls", controls() + "/../a.so", maker.url("/a.so"), digest},
      {"folder as target", controls() + "/", maker.url("/a.so"), digest},
      {"program", controls() + "/lwbasic.exe", maker.url("/a.exe"), digest},
      {"program in capitals", controls() + "/Setup.EXE", maker.url("/a.exe"), digest},
      {"no digest", controls() + "/a.so", maker.url("/a.so"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lwb::DialogService::instance().clear();
    starts.clear();
    writeList(record(c.target, c.url, c.digest));
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(messages(), QStringList{"Update Failure: Error #5 Unable to update controls, contact Lotwise Tech "
                                      "support.\n\nLotwise Basic starts again now."});
    EXPECT_EQ(shown().first().style, lwb::vbCritical);
    EXPECT_EQ(starts, QStringList{"/opt/lotwise/bin/lwbasic"});
  }
  EXPECT_TRUE(maker.paths().empty());
  EXPECT_EQ(QDir(controls()).entryList(QDir::Files), QStringList{"Updater.txt"});
}

// Downloads that fail: the file in place stays as it was, no temporary file is left, and
// the main program starts again.
TEST_F(UpdaterTest, FailedDownloadsEndTheRunWithTheirMessage) {
  lwbtest::RawTcpServer closing(lwbtest::RawTcpServer::Behaviour::CloseAtOnce);
  const QByteArray good(20000, 'g');
  maker.serve("/good.dat", FakeMakerHost::Reply::bytes(good));
  maker.serve("/cut.dat", FakeMakerHost::Reply::dropped(good));
  maker.serve("/gone.dat", FakeMakerHost::Reply::httpStatus(404));
  const QString interrupted =
      "Update Failure: Transfer interrupted.  The controls were not updated.\n\nLotwise Basic starts again now.";
  struct Case {
    const char* what;
    QString url;
    QByteArray digest;
    QStringList messages;
    int requests;   // of the path on the maker's host
  };
  const Case cases[] = {
      {"digest mismatch", maker.url("/good.dat"), sha256("other"),
       {"Update Failure: Error #13 Unable to update controls, contact Lotwise Tech support.\n\nLotwise Basic starts "
        "again now."},
       1},
      {"truncated", maker.url("/cut.dat"), sha256(good), {"Updater: Error:  20302 " , interrupted}, 1},
      {"not found, asked three times", maker.url("/gone.dat"), sha256(good),
       {"Updater: Error:  20152 ", "Update Failure: Error #20152 Unable to update controls, contact Lotwise Tech "
                                   "support.\n\nLotwise Basic starts again now."},
       3},
      {"connection dropped", closing.url("/x.dat").replace("http:", "https:"), sha256(good),
       {"Updater: Error:  20302 ", interrupted}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lwb::DialogService::instance().clear();
    starts.clear();
    writeList(record(controls() + "/data.dat", c.url, c.digest));
    QFile(controls() + "/data.dat").remove();
    {
      QFile old(controls() + "/data.dat");
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    EXPECT_EQ(run(), 1);
    QStringList seen = messages();
    // The transport's own words follow the number in the download window's message.
    for (QString& text : seen)
      if (text.startsWith("Updater: ")) text = text.left(text.indexOf(' ', 18) + 1);
    EXPECT_EQ(seen, c.messages);
    EXPECT_EQ(fileBytes(controls() + "/data.dat"), "old");
    EXPECT_FALSE(QFile::exists(controls() + "/data.dat.download"));
    EXPECT_EQ(starts, QStringList{"/opt/lotwise/bin/lwbasic"});
    const QString path = QUrl(c.url).path();
    if (c.requests) {
      EXPECT_EQ(maker.count(path.toStdString()), c.requests);
    }
  }
}

// Cancel, Escape and the close box stop the download under way: the run ends as an
// interrupted transfer, with its window on screen until then, and nothing is installed.
TEST_F(UpdaterTest, CancelEscapeAndTheCloseBoxEndTheRunAsAnInterruptedTransfer) {
  maker.serve("/slow.dat", FakeMakerHost::Reply::bytes("late").slow(20000));
  writeList(record(controls() + "/slow.dat", maker.url("/slow.dat"), sha256("late")));
  const struct {
    const char* what;
    std::function<void(upd::frmHTTP&)> stop;
  } cases[] = {
      {"Cancel", [](upd::frmHTTP& window) { window.cmdCancel->click(); }},
      {"Escape", [](upd::frmHTTP& window) { QTest::keyClick(window.windowHandle(), Qt::Key_Escape); }},
      {"the close box", [](upd::frmHTTP& window) { window.close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lwb::DialogService::instance().clear();
    starts.clear();
    QString progress;
    bool shownAfter = false;
    QTimer::singleShot(300, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<upd::frmHTTP*>(w); window && window->isVisible()) {
          window->activateWindow();
          c.stop(*window);
          progress = window->lblProgress->text();
          shownAfter = window->isVisible();
        }
    });
    EXPECT_EQ(run(), 1) << "the download went on after " << c.what;
    EXPECT_EQ(progress, "Download Cancelled.");
    EXPECT_TRUE(shownAfter) << c.what << " hid the window of the download";
    EXPECT_EQ(messages(), QStringList{"Update Failure: Transfer interrupted.  The controls were not updated.\n\n"
                                      "Lotwise Basic starts again now."});
    EXPECT_EQ(shown().first().style, lwb::vbInformation);
    EXPECT_FALSE(QFile::exists(controls() + "/slow.dat")) << "the file was installed after " << c.what;
    EXPECT_EQ(starts, QStringList{"/opt/lotwise/bin/lwbasic"});
  }
}

// The updater's download goes the way the program's downloads go in the edition it runs
// for, with the same user name and password: where the edition's settings turn the proxy
// on ("Detect my Windows proxy settings automatically." on the "Miscellaneous" tab),
// through the system's proxy (the settings folder's Internet settings where it has them,
// else the desktop's: the session's https_proxy, http_proxy or all_proxy), and only where
// the system gives no proxy at all, through the server and port the set-up wizard's proxy
// step stored; straight to the maker's host where they do not, where the system's proxy is
// switched off, or the session's no_proxy names the host.
// Each download is counted at the proxy, with what it received.
TEST_F(UpdaterTest, ItsDownloadsGoTheWayOfTheProgramsWithTheSameCredentials) {
  const EditionsProxy editions;
  const QByteArray file = listOneFile();
  maker.serve("/page", FakeMakerHost::Reply::bytes("page"));
  const QString internet = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
  const QString proxyAddress = QString("http://127.0.0.1:%1").arg(editions.proxy.port());
  const int nobody = lwbtest::freePort();   // a proxy that is not there
  enum class Wizard { None, Proxy, Elsewhere };   // the wizard's server and port: none, the proxy's, nobody's
  const struct {
    const char* what;
    QStringList arguments;      // the updater's
    const char* edition;        // whose settings both downloads go by
    const char* useProxy;       // its Options/UseProxy
    const char* systemSwitch;   // the Internet settings' ProxyEnable (its server the proxy); nullptr: none
    QList<std::pair<const char*, QString>> session;   // the session's proxy variables
    Wizard wizard;
    size_t requests;            // at the proxy, of each of the two downloads
    QByteArray credentials;     // what the proxy got
  } cases[] = {
      {"the system's proxy, detected", {"/Basic"}, "Lotwise Basic", "1", "1", {}, Wizard::None, 1, "base:base-pw"},
      {"the International edition's", {"/Basic", "/BLD:International"}, "Lotwise Basic International", "1", "1", {},
       Wizard::None, 1, "abroad:abroad-pw"},
      {"not detected", {"/Basic"}, "Lotwise Basic", "0", "1", {{"https_proxy", proxyAddress}}, Wizard::Proxy, 0, ""},
      {"the system's proxy switched off", {"/Basic"}, "Lotwise Basic", "1", "0", {}, Wizard::None, 0, ""},
      {"the system's proxy switched off: not the wizard's either", {"/Basic"}, "Lotwise Basic", "1", "0", {},
       Wizard::Proxy, 0, ""},
      {"the desktop's https_proxy", {"/Basic"}, "Lotwise Basic", "1", nullptr, {{"https_proxy", proxyAddress}},
       Wizard::None, 1, "base:base-pw"},
      {"the desktop's HTTP_PROXY, for https too", {"/Basic", "/BLD:International"}, "Lotwise Basic International", "1",
       nullptr, {{"HTTP_PROXY", proxyAddress}}, Wizard::None, 1, "abroad:abroad-pw"},
      {"the desktop's all_proxy", {"/Basic"}, "Lotwise Basic", "1", nullptr, {{"all_proxy", proxyAddress + "/"}},
       Wizard::None, 1, "base:base-pw"},
      {"the desktop's over the wizard's", {"/Basic"}, "Lotwise Basic", "1", nullptr, {{"https_proxy", proxyAddress}},
       Wizard::Elsewhere, 1, "base:base-pw"},
      {"the desktop gives none: the wizard's", {"/Basic"}, "Lotwise Basic", "1", nullptr, {}, Wizard::Proxy, 1,
       "base:base-pw"},
      {"no_proxy names the maker's host", {"/Basic"}, "Lotwise Basic", "1", nullptr,
       {{"https_proxy", proxyAddress}, {"no_proxy", "example.net, localhost"}}, Wizard::Proxy, 0, ""},
      {"NO_PROXY names every host", {"/Basic"}, "Lotwise Basic", "1", "1", {{"NO_PROXY", "*"}}, Wizard::None, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lwb::DialogService::instance().clear();
    QFile::remove(controls() + "/file.dat");
    ASSERT_TRUE(lwb::SaveSetting(c.edition, "Options", "UseProxy", c.useProxy));
    lwb::DeleteSetting("registry", internet);
    if (c.systemSwitch) {
      lwbtest::UseDownloadProxyAt(editions.proxy.port(), c.edition);
      ASSERT_TRUE(lwb::SaveSetting(c.edition, "Options", "UseProxy", c.useProxy));
      ASSERT_TRUE(lwb::WriteRegistryString(lwb::HKEY_CURRENT_USER, internet, "ProxyEnable", c.systemSwitch));
    }
    lwbtest::SetSessionProxy(c.session);
    ASSERT_TRUE(lwb::SaveSetting(c.edition, "Options", "ProxyServer", c.wizard == Wizard::None ? "" : "127.0.0.1"));
    ASSERT_TRUE(lwb::SaveSetting(
        c.edition, "Options", "ProxyPort",
        QString::number(c.wizard == Wizard::Proxy ? editions.proxy.port() : c.wizard == Wizard::Elsewhere ? nobody : 80)));

    size_t before = editions.proxy.heads().size();
    lwb::State().SettingsAppName = c.edition;
    EXPECT_EQ(lwb::LoadWebPage(maker.url("/page"), false), "page");
    {
      SCOPED_TRACE("the program's download");
      editions.expectRequests(before, c.requests, c.credentials);
    }
    before = editions.proxy.heads().size();
    EXPECT_EQ(run(c.arguments), 0);
    {
      SCOPED_TRACE("the updater's download");
      editions.expectRequests(before, c.requests, c.credentials);
    }
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(fileBytes(controls() + "/file.dat"), file);
  }
  EXPECT_EQ(maker.count("/page"), int(std::size(cases)));
  EXPECT_EQ(maker.count("/file.dat"), int(std::size(cases)));
}

// The edition's proxy asks for a user name and password, as the program's downloads pass
// it: the updater gives it those of the settings (the user name, and the password from the
// secrets), and the file arrives through it.  Where they are not set whole, or the
// proxy does not take them, the run ends at once saying why, and asks nothing again.
TEST_F(UpdaterTest, AProxyThatAsksForAPasswordGetsTheOneOfTheSettings) {
  lwbtest::TunnellingProxy proxy("seller", "s3cret");
  const QByteArray file = listOneFile();
  useProxyAt(proxy.port());
  const struct {
    const char *user, *password;
    QString told;   // empty: the file arrives
    size_t requests;   // at the proxy
  } cases[] = {
      {"seller", "s3cret", "", 1},
      {"", "",
       "The proxy 127.0.0.1 asks for a user name and password: the proxy user name and the proxy password are not "
       "set.  Enter them on the \"Miscellaneous\" tab of the Options window (File/Options).",
       1},
      {"seller", "wrong",
       "The proxy 127.0.0.1 did not take the user name and password it was given: check the proxy user name and the "
       "proxy password on the \"Miscellaneous\" tab of the Options window (File/Options).",
       1},
      {"seller", "",
       "The proxy password is not set: nothing was sent to the proxy 127.0.0.1.  Enter it on the \"Miscellaneous\" "
       "tab of the Options window (File/Options).",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "user \"" << c.user << "\", password \"" << c.password << "\"");
    lwb::DialogService::instance().clear();
    starts.clear();
    QFile::remove(controls() + "/file.dat");
    ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", "ServerName", c.user));
    ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", "ServerPass", c.password));
    const size_t before = proxy.heads().size();
    const int served = maker.count("/file.dat");

    EXPECT_EQ(run(), c.told.isEmpty() ? 0 : 1);
    const std::vector<QByteArray> heads = proxy.heads();
    ASSERT_EQ(heads.size() - before, c.requests);
    if (c.requests) {
      const QByteArray& head = heads.back();
      EXPECT_TRUE(head.startsWith("CONNECT localhost:" + QByteArray::number(maker.port()) + " ")) << head.toStdString();
      EXPECT_EQ(head.contains("Proxy-Authorization: Basic " + (QByteArray(c.user) + ':' + c.password).toBase64()),
                *c.user != 0)
          << head.toStdString();
    }
    if (c.told.isEmpty()) {
      EXPECT_EQ(messages(), QStringList());
      EXPECT_EQ(fileBytes(controls() + "/file.dat"), file);
      EXPECT_EQ(maker.count("/file.dat"), served + 1);
      EXPECT_EQ(starts, QStringList{"/opt/lotwise/bin/lwbasic"});
    } else {
      EXPECT_EQ(messages(), QStringList{"Update Failure: " + c.told +
                                        "\n\nThe controls were not updated.\n\nLotwise Basic starts again now."});
      EXPECT_FALSE(QFile::exists(controls() + "/file.dat"));
      EXPECT_EQ(maker.count("/file.dat"), served);
      EXPECT_EQ(starts, QStringList{"/opt/lotwise/bin/lwbasic"});
    }
  }
}

// A proxy that breaks off the connection (it takes the tunnel's CONNECT and closes) is
// named as the cause, with the tab where the proxy is turned on, as its refusal is; the run
// stops at once, and asks it nothing more.
TEST_F(UpdaterTest, AProxyThatBreaksOffTheConnectionIsNamedWithTheTab) {
  listOneFile();
  lwbtest::RawTcpServer breaking(lwbtest::RawTcpServer::Behaviour::Reply, "");
  useProxyAt(breaking.port());
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages(), QStringList{"Update Failure: The connection through the proxy 127.0.0.1 failed: Proxy CONNECT "
                                    "aborted.  Check that the proxy is working, or turn it off on the "
                                    "\"Miscellaneous\" tab of the Options window (File/Options).\n\nThe controls were "
                                    "not updated.\n\nLotwise Basic starts again now."});
  EXPECT_EQ(breaking.connections(), 1);
  EXPECT_EQ(maker.count("/file.dat"), 0);
  EXPECT_FALSE(QFile::exists(controls() + "/file.dat"));
}

// What the seller reads when a proxy did not take the International edition's user name
// and password.
const QString kAbroadRefused =
    "Update Failure: The proxy 127.0.0.1 did not take the user name and password it was given: check the proxy user "
    "name and the proxy password on the \"Miscellaneous\" tab of the Options window (File/Options).\n\nThe controls "
    "were not updated.\n\nLotwise Basic International starts again now.";

// The run is for the edition that started it: the version check passes "/Basic" and the
// program's own arguments.  The download goes through the proxy with that edition's user
// name and password, never another edition's, and the program starts again with the
// arguments it had, also when the proxy refused the download.  An older caller's "/Basic"
// alone is the base edition, and "/Pro" the larger one, whose settings turn on no proxy
// here.
TEST_F(UpdaterTest, TheRunIsForTheEditionThatStartedIt) {
  const EditionsProxy editions;
  const QByteArray file = listOneFile();
  const struct {
    QStringList arguments;
    const char* password;     // the International edition's
    size_t requests;          // at the proxy
    QByteArray credentials;   // what it got
    QString started;
    QStringList told;
  } cases[] = {
      {{"/Basic"}, "abroad-pw", 1, "base:base-pw", "/opt/lotwise/bin/lwbasic", {}},
      {{"/Basic", "/BLD:International", "/developer", "/qauser"}, "abroad-pw", 1, "abroad:abroad-pw",
       "/opt/lotwise/bin/lwbasic /BLD:International /developer /qauser", {}},
      {{"/Basic", "/BLD:International", "/developer"}, "wrong", 1, "abroad:wrong",
       "/opt/lotwise/bin/lwbasic /BLD:International /developer", {kAbroadRefused}},
      {{"/Pro"}, "abroad-pw", 0, "", "/opt/lotwise/bin/lwpro", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    lwb::DialogService::instance().clear();
    starts.clear();
    QFile::remove(controls() + "/file.dat");
    ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic International", "Options", "ServerPass", c.password));
    const size_t before = editions.proxy.heads().size();
    const int served = maker.count("/file.dat");

    EXPECT_EQ(run(c.arguments), c.told.isEmpty() ? 0 : 1);
    editions.expectRequests(before, c.requests, c.credentials);
    EXPECT_EQ(messages(), c.told);
    EXPECT_EQ(fileBytes(controls() + "/file.dat"), c.told.isEmpty() ? file : QByteArray());
    EXPECT_EQ(maker.count("/file.dat"), served + (c.told.isEmpty() ? 1 : 0));
    EXPECT_EQ(starts, QStringList{c.started});
  }
}

// A program that cannot be started again is named, with the system's why, for the seller
// to start by hand: the edition that started the run, whose settings the seller works in.
TEST_F(UpdaterTest, AProgramThatCannotStartAgainIsNamedWithWhy) {
  options.installFolder = homePath() + "/nowhere";
  options.start = lwb::HandOverProgram;
  const struct {
    QStringList arguments;
    QString edition;
  } cases[] = {{{"/Basic", "/BLD:International"}, "Lotwise Basic International"},
               {{"/Basic"}, "Lotwise Basic"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edition.toStdString());
    lwb::DialogService::instance().clear();
    EXPECT_EQ(run(c.arguments), 1);
    EXPECT_EQ(messages(), QStringList{"Updater: " + c.edition + " could not be started again: " + homePath() +
                                      "/nowhere/lwbasic cannot be started (execv: No such file or directory).\n\n"
                                      "Start " + c.edition + " by hand."});
  }
}

// The proxy's password is in a keyring that is locked, and stays locked when it asks: the
// updater sends nothing, to the proxy or elsewhere, and says why.
TEST_F(UpdaterTest, AProxyPasswordTheKeyringKeepsBackSendsNothing) {
  lwbtest::StandInKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore());
  lwbtest::TunnellingProxy proxy("seller", "s3cret");
  useProxyAt(proxy.port());
  ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", "ServerName", "seller"));
  ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", "ServerPass", "s3cret"));
  maker.serve("/file.dat", FakeMakerHost::Reply::bytes("file"));
  writeList(record(controls() + "/file.dat", maker.url("/file.dat"), sha256("file")));
  ASSERT_TRUE(lwbtest::LockKeyring());
  keyring.answerPrompts("dismiss");

  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages(), QStringList{"Update Failure: The proxy password could not be read: the keyring is locked: its "
                                    "unlock prompt was dismissed or could not be shown.  Nothing was sent: try again, "
                                    "and unlock the keyring when it asks.\n\nThe controls were not updated.\n\n"
                                    "Lotwise Basic starts again now."});
  EXPECT_EQ(keyring.prompts(), 1);
  EXPECT_TRUE(proxy.heads().empty());
  EXPECT_TRUE(maker.paths().empty());
  EXPECT_EQ(starts, QStringList{"/opt/lotwise/bin/lwbasic"});
}

TEST_F(UpdaterTest, ProgressShowsBytesOfTheAnnouncedLength) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  upd::frmHTTP window("Lotwise Basic");
  window.show();
  EXPECT_EQ(window.expectedTotal(), 1);
  struct Step {
    const char* header;   // Content-Length, or nullptr
    qint64 received;
    const char* percent;
    const char* text;
  };
  const Step steps[] = {
      {nullptr, 0, "0%", "Transferred 0 of 1 bytes"},
      {"52400", 1024, "2%", "Transferred 1,024 of 52,400 bytes"},
      {"8", 1, "12%", "Transferred 1 of 8 bytes"},    // 12.5 to the even neighbour
      {nullptr, 3, "38%", "Transferred 3 of 8 bytes"},  // 37.5
      {nullptr, 12, "150%", "Transferred 12 of 8 bytes"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    if (s.header) QMetaObject::invokeMethod(window.HTTP1, "headerReceived", Q_ARG(QString, "content-length"),
                                            Q_ARG(QString, s.header));
    QMetaObject::invokeMethod(window.HTTP1, "progress", Q_ARG(qint64, s.received), Q_ARG(qint64, -1));
    EXPECT_EQ(window.Label1[2]->text(), s.percent);
    EXPECT_EQ(window.lblProgress->text(), s.text);
  }
  // A long file name and a large download show whole, the window on the screen.
  window.Label1[1]->setText("lwbasic-controls-update-2024-05.cab...");
  QMetaObject::invokeMethod(window.HTTP1, "headerReceived", Q_ARG(QString, "content-length"),
                            Q_ARG(QString, "987654321"));
  QMetaObject::invokeMethod(window.HTTP1, "progress", Q_ARG(qint64, 123456789), Q_ARG(qint64, -1));
  QCoreApplication::processEvents();
  EXPECT_EQ(lwbtest::OffScreen(window), QString());
  EXPECT_EQ(lwbtest::ClippedTexts(window), QStringList());
  QLocale::setDefault(QLocale::c());
}

}  // namespace
