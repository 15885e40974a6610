#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/forms.h"
#include "core/state.h"
#include "maintenance/neighbours.h"
#include "maintenance/updates.h"
#include "maintenance/versioncheck.h"
#include "maintenance_fixture.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "specifics/partsdata.h"
#include "support/test_server.h"

namespace {

using lwb::IsVersionCurrent;
using lwbtest::fileBytes;

class VersionCheckTest : public lwbtest::MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    QDir().mkpath(homePath() + "/Controls");
  }
  QString controls() const { return homePath() + "/Controls"; }
  // The version of the program as a minimum: current exactly.
  static QString programMinimum() {
    return QString("%1.%2.%3").arg(LWB_VERSION_MAJOR).arg(LWB_VERSION_MINOR).arg(LWB_VERSION_PATCH);
  }
};

// The comparison the version check makes, on the versions the maker's list is written for.
TEST(IsVersionCurrentTest, ComparesThreeNumbersWithTheRestOfTheLocalVersionAsTheThird) {
  const struct {
    const char* local;
    const char* major;
    const char* minor;
    const char* subminor;
    std::optional<bool> current;
  } cases[] = {
      {"3.5.0.44", "3", "5", "44", true},   {"3.5.0.44", "3", "5", "45", false},
      {"3.5.0.44", "3", "4", "99", true},   {"3.5.0.44", "4", "0", "0", false},
      {"2.1.3.45", "2", "1", "344", true},  {"2.1.3.45", "2", "1", "346", false},
      {"", "0", "0", "0", false},           {"3", "0", "0", "0", false},
      {"3.5", "0", "0", "0", false},        {"4.0.5.44444", "4", "0", "544443", true},
      {"x.1.1.1", "0", "0", "0", std::nullopt}, {"3.5.0.44", "3", "5", "many", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.local) + " against " + c.major + "." + c.minor + "." + c.subminor);
    EXPECT_EQ(IsVersionCurrent(c.local, c.major, c.minor, c.subminor, false), c.current);
  }
}

// An outdated file's record is written byte for byte, appended or as a new list; a
// current file, a list that cannot be read and a file the list does not know write
// nothing.
TEST_F(VersionCheckTest, OutdatedFilesAreListedForTheUpdater) {
  serveVersionList({{"libcategory.so", "2.1.5", "https://files.example/libcategory.so", "0011aa"},
                    {"libqzv.so", "1.0.0", "https://files.example/libqzv.so", "ff"}});
  const QString list = controls() + "/Updater.txt";
  QFile(list).remove();
  {
    QFile old(list);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("\"old\",\"record\",\"00\"\r\n");
  }
  EXPECT_TRUE(lwb::IsUpdateRequired("libcategory.so", "2.1.0.4", controls() + "/libcategory.so", true, true));
  const QByteArray record = "\"" + controls().toUtf8() + "/libcategory.so\",\"https://files.example/libcategory.so\",\"0011aa\"\r\n";
  EXPECT_EQ(fileBytes(list), "\"old\",\"record\",\"00\"\r\n" + record);
  EXPECT_TRUE(lwb::IsUpdateRequired("libcategory.so", "", controls() + "/libcategory.so", true, false));
  EXPECT_EQ(fileBytes(list), record);
  EXPECT_FALSE(lwb::IsUpdateRequired("libqzv.so", "1.0.0.0", controls() + "/libqzv.so", true, true));
  EXPECT_EQ(fileBytes(list), record);
  EXPECT_TRUE(shown().isEmpty());

  // No entry for the file: its message; not XML, or the host down: silently nothing.
  EXPECT_FALSE(lwb::IsUpdateRequired("libhtml.so", "", controls() + "/libhtml.so", true, true));
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown().first().text, "Error occured while checking for new version of the libhtml.so control. 91: "
                                  "The version list has no entry for libhtml.so.");
  lwb::DialogService::instance().clear();
  maker.serve("/VersionsPr.xml", lwbtest::FakeMakerHost::Reply::bytes("<VERSION_INFO><FILE_VERSION>"));
  EXPECT_FALSE(lwb::IsUpdateRequired("libcategory.so", "", controls() + "/x.so", true, true));
  lwb::SaveSetting("Lotwise Basic", "Maint", "MPFVersionURL", "https://localhost:" + QString::number(lwbtest::freePort()) + "/v.xml");
  EXPECT_FALSE(lwb::IsUpdateRequired("libcategory.so", "", controls() + "/x.so", true, true));
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_EQ(fileBytes(list), record);
}

TEST_F(VersionCheckTest, TestMarketplacesGetNoCheckAndAnOutdatedProgramIsPointedToThePackageManager) {
  serveUpgradeFile();
  serveVersionList({{"lwbasic", "99.0.0", "https://files.example/lwbasic", "00"}});
  for (const char* address : {"https://api.sandbox.kivo.example/ws/api.dll", "https://api.qa.kivo.example/ws"}) {
    lwb::State().ApiServerUrl = address;
    lwb::CheckForProgramUpdates();
  }
  EXPECT_TRUE(maker.paths().empty());
  EXPECT_TRUE(shown().isEmpty());

  market.connectProgram();
  lwb::State().TestServerMode = true;   // a test account: no upgrade file, the checks still run
  lwb::DialogService::instance().queueAnswer(lwb::vbOK);
  lwb::CheckForProgramUpdates();
  EXPECT_EQ(maker.count("/upgrade.txt"), 0);
  ASSERT_EQ(shown().size(), 2);
  EXPECT_EQ(shown()[0].title, "New Program Update");
  EXPECT_EQ(shown()[0].text, "Lotwise needs to download the current version to continue.\n\n"
                             "This may take awhile and the Setup program will start once it has completed downloading.");
  EXPECT_EQ(shown()[0].style, lwb::vbOKCancel);
  EXPECT_TRUE(shown()[1].text.contains("package manager"));
  EXPECT_FALSE(QFile::exists(controls() + "/Updater.txt"));
  EXPECT_TRUE(calls.isEmpty());   // nothing started, the program goes on
}

// The control libraries of a build declare the program's version: a list that asks for
// that version lists none of them.
TEST_F(VersionCheckTest, TheControlsOfTheBuildAreCurrent) {
  ASSERT_GT(lwb::RegisterControlsIn(LWB_BUILD_CONTROLS_DIR), 0);
  QList<Entry> entries{{"lwbasic", programMinimum(), "https://files.example/lwbasic", "00"}};
  for (const auto& [identifier, path] : lwb::GetAllSettings(lwb::MachineSettingsName(), "Controls"))
    entries << Entry{QFileInfo(path).fileName(), programMinimum(), "https://files.example/control", "ab"};
  serveVersionList(entries);
  lwb::CheckForProgramUpdates();
  EXPECT_TRUE(shown().isEmpty()) << shownTexts().join('\n').toStdString();
  EXPECT_FALSE(QFile::exists(controls() + "/Updater.txt"));
  EXPECT_TRUE(calls.isEmpty());
}

// A check that the proxy refuses asks it once: the refused user name and password reach
// the proxy once, the seller reads why once, and nothing more is asked of it, however many
// files the check compares (the program and the controls of the build); so also when the
// check asks for the upgrade file first.
TEST_F(VersionCheckTest, AProxyThatRefusesTheCheckIsAskedOnce) {
  ASSERT_GT(lwb::RegisterControlsIn(LWB_BUILD_CONTROLS_DIR), 0);
  serveUpgradeFile();
  serveVersionList({{"lwbasic", "99.0.0", "https://files.example/lwbasic", "00"}});
  lwbtest::TunnellingProxy proxy("seller", "s3cret");
  lwbtest::UseDownloadProxyAt(proxy.port(), "Lotwise Basic");
  ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", "ServerName", "seller"));
  ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", "ServerPass", "wrong"));
  const struct {
    const char* what;
    bool testAccount;   // which asks for no upgrade file
  } cases[] = {{"the version list", true}, {"the upgrade file first", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lwb::DialogService::instance().clear();
    lwb::State().TestServerMode = c.testAccount;
    const size_t before = proxy.heads().size();

    lwb::CheckForProgramUpdates();
    const std::vector<QByteArray> heads = proxy.heads();
    ASSERT_EQ(heads.size(), before + 1) << "the proxy was asked again after it refused";
    EXPECT_TRUE(heads.back().contains("Proxy-Authorization: Basic " + QByteArray("seller:wrong").toBase64()))
        << heads.back().toStdString();
    EXPECT_EQ(shownTexts(), QStringList{"Error: The proxy 127.0.0.1 did not take the user name and password it was "
                                        "given: check the proxy user name and the proxy password on the "
                                        "\"Miscellaneous\" tab of the Options window (File/Options)."});
    EXPECT_TRUE(maker.paths().empty());
    EXPECT_FALSE(QFile::exists(controls() + "/Updater.txt"));
  }
}

// The registered control libraries are checked by file name; an outdated one is listed
// and, on the seller's OK, the seller's work is stored and every other window closed, the
// updater started (with the program's own arguments, to start it again as it was) and the
// program ended; a window that the seller keeps open stops it.  The upgrade file is read
// first when the checks window is not open.
TEST_F(VersionCheckTest, AnOutdatedControlLibraryHandsOverToTheUpdater) {
  ASSERT_TRUE(lwb::RegisterControl(LWB_ECHO_CONTROL));
  const QString fileName = QFileInfo(LWB_ECHO_CONTROL).fileName();
  serveUpgradeFile();
  serveVersionList({{"lwbasic", programMinimum(), "https://files.example/lwbasic", "00"},
                    {fileName, "1.0.0", "https://files.example/" + fileName, "abcd"}});
  {
    QFile old(controls() + "/Updater.txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("\"stale\",\"record\",\"00\"\r\n");
  }
  lwb::DialogService::instance().queueAnswer(lwb::vbCancel);
  lwb::CheckForProgramUpdates();
  EXPECT_EQ(maker.count("/upgrade.txt"), 1);
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "LWLogo"), "value of LWLogo");
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmUpdates>());
  const QByteArray list = "\"" + controls().toUtf8() + "/" + fileName.toUtf8() + "\",\"https://files.example/" +
                          fileName.toUtf8() + "\",\"abcd\"\r\n";
  EXPECT_EQ(fileBytes(controls() + "/Updater.txt"), list);   // written anew, kept after Cancel
  ASSERT_EQ(shown().size(), 1);
  EXPECT_EQ(shown()[0].title, "Updating Controls");
  EXPECT_TRUE(calls.isEmpty());

  // A window the seller keeps open (its work not stored) stops the hand-over: the program
  // goes on.
  lwb::MaintNeighbours().readyToEnd = [this](const QList<const QWidget*>&) {
    calls << "readyToEnd";
    return false;
  };
  lwb::DialogService::instance().clear();
  lwb::DialogService::instance().queueAnswer(lwb::vbOK);
  int endedWith = -1;
  lwb::SetTerminateHandler([&](int code) { endedWith = code; });
  lwb::CheckForProgramUpdates();
  EXPECT_EQ(calls, QStringList({"readyToEnd"}));
  EXPECT_EQ(endedWith, -1);

  calls.clear();
  lwb::MaintNeighbours().readyToEnd = [this](const QList<const QWidget*>&) {
    calls << "readyToEnd";
    return true;
  };
  lwb::DialogService::instance().clear();
  lwb::DialogService::instance().queueAnswer(lwb::vbOK);
  lwb::State().Arguments = QStringList{"/BLD:International", "/developer"};   // as the program was started
  EXPECT_THROW(lwb::CheckForProgramUpdates(), lwb::TerminateCalled);
  EXPECT_EQ(calls, QStringList({"readyToEnd", "start /opt/lotwise/bin/updater /Basic /BLD:International /developer"}));
  EXPECT_EQ(endedWith, 0);
  EXPECT_EQ(fileBytes(controls() + "/Updater.txt"), list);
}

}  // namespace
