// The wizard program as the main program runs it: a process of its own, worked through
// its window by an input plugin, that ends with exit code 0 however the seller leaves it.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/settings.h"
#include "wizard/wizard_fixture.h"

namespace lwbtest {
namespace {

class ProgramTest : public WizardTest {};

struct ProgramRun {
  bool ended = false;
  QProcess::ExitStatus status = QProcess::CrashExit;
  int exitCode = -1;
};

// Runs the wizard program offscreen with the driver's actions (see driver/wizard_driver.cpp).
ProgramRun runWizard(const QString& commandLine, const QString& actions) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("QT_PLUGIN_PATH", LWB_WIZARD_PLUGINS);
  environment.insert("QT_QPA_GENERIC_PLUGINS", "lwbwizarddriver:" + actions);
  // No desktop proxy: its question would wait for an answer nobody gives.
  environment.remove("http_proxy");
  environment.remove("HTTP_PROXY");
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(LWB_WIZARD_PROGRAM, {commandLine});
  ProgramRun run;
  run.ended = process.waitForFinished(60000);
  if (!run.ended) {
    process.kill();
    process.waitForFinished();
  }
  run.status = process.exitStatus();
  run.exitCode = process.exitCode();
  return run;
}

TEST_F(ProgramTest, CancelFinishAndEscapeEndTheProcess) {
  const struct {
    const char* commandLine;
    const char* actions;
    bool writes;   // whether the run stores settings
  } cases[] = {
      {"Version=Basic", "escape", false},
      {"Version=Basic", "next+cancel", false},   // the introduction's Next writes nothing
      {"Version=Basic", "finish", true},
      {"VERSION=PRO", "escape", false},
      {"VERSION=PRO", "next+cancel+next", false},   // a second Next would meet closed stores
      {"VERSION=PRO", "finish", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.commandLine) + " " + c.actions);
    freshStores();
    QFile::remove(listDatabasePath());
    QFile::remove(proDatabasePath());
    makeListDatabase(listDatabasePath());
    makeProDatabase()->execute(
        "INSERT INTO Users (UserID, Location, DefLength, DefInsuranceOption, FlatRate, CountryID) "
        "VALUES ('Default', 'Springfield', '7', 'Not Offered', -1, 1)");
    lwb::SaveSetting("Lotwise Basic", "Options", "Location", "Springfield");
    const QString appName = QString(c.commandLine) == "VERSION=PRO" ? "Lotwise Pro" : "Lotwise Basic";
    const QString before = settingsSnapshot(appName);

    const ProgramRun run = runWizard(c.commandLine, c.actions);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
    lwb::ReloadSettings();   // what the program wrote
    EXPECT_EQ(settingsSnapshot(appName) != before, c.writes);
  }
}

}  // namespace
}  // namespace lwbtest
