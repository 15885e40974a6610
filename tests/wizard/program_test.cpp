// The wizard program as the main program runs it: a process of its own, worked through
// its window by an input plugin, that ends with exit code 0 however the seller leaves it,
// and with the signal's when a stop signal ends it: the main program reads from it whether
// the wizard ran to its end.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <cstring>

#include "platform/settings.h"
#include "support/keyring.h"
#include "wizard/wizard_fixture.h"

namespace lwbtest {
namespace {

class ProgramTest : public WizardTest {};

struct ProgramRun {
  bool ended = false;
  QProcess::ExitStatus status = QProcess::CrashExit;
  int exitCode = -1;
};

// Starts the wizard program offscreen with the driver's actions (see
// driver/wizard_driver.cpp).
void startWizard(QProcess& process, const QString& commandLine, const QString& actions) {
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
}

// Waits for its end, at most a minute.
ProgramRun endOf(QProcess& process) {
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

ProgramRun runWizard(const QString& commandLine, const QString& actions) {
  QProcess process;
  startWizard(process, commandLine, actions);
  return endOf(process);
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

// A stop signal (the system stops, the terminal is closed, Ctrl+C) ends the wizard at once
// as Cancel does, with the signal's exit code (128 + its number): the step left by Next is
// stored, the one typed and not left keeps its stored values.
TEST_F(ProgramTest, AStopSignalEndsItAsCancelDoes) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    freshStores();
    QFile::remove(listDatabasePath());
    makeListDatabase(listDatabasePath());
    lwb::SaveSetting("Lotwise Basic", "Options", "Location", "Springfield");

    const ProgramRun run = runWizard("Version=Basic", QStringLiteral("type=txtUserid(1)/seller@example.com+next+"
                                                                     "type=txtLocation/Typedville+signal=%1")
                                                          .arg(signal));
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, QProcess::NormalExit) << "the signal killed the wizard";
    EXPECT_EQ(run.exitCode, 128 + signal);
    lwb::ReloadSettings();
    EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "UserEmail"), QStringLiteral("seller@example.com"));
    EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "Location"), QStringLiteral("Springfield"));
  }
}

// A stop signal while Next stores a step, its password on its way to a keyring that does
// not answer: the step's settings are stored all or not at all, never some.
TEST_F(ProgramTest, AStopSignalWhileAStepIsStoredLeavesNoneOfIt) {
  DesktopKeyring keyring;
  ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
  makeListDatabase(listDatabasePath());
  lwb::SaveSetting("Lotwise Basic", "Options", "Location", "Springfield");
  lwb::SaveSetting("Lotwise Basic", "Options", "UserEmail", "old@example.com");
  lwb::SaveSetting("Lotwise Basic", "Options", "KivoPassword", "old-password");
  const QString typed = homePath() + QStringLiteral("/../typed");
  const QString go = homePath() + QStringLiteral("/../go");

  QProcess process;
  startWizard(process, "Version=Basic",
              QStringLiteral("type=txtUserid(1)/new@example.com+type=txtUserid(2)/new-password+report=%1+await=%2+"
                             "signal=%3/500+next")
                  .arg(typed, go)
                  .arg(SIGTERM));
  QElapsedTimer waited;
  waited.start();
  while (!fileBytes(typed).endsWith('\n') && process.state() != QProcess::NotRunning && waited.elapsed() < 60000)
    process.waitForFinished(50);
  ASSERT_TRUE(fileBytes(typed).endsWith('\n')) << "the wizard did not get to step 1";
  keyring.pause();
  ASSERT_TRUE(QFile(go).open(QIODevice::WriteOnly));
  const ProgramRun run = endOf(process);
  keyring.resume();

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.status, QProcess::NormalExit) << "the signal killed the wizard";
  EXPECT_EQ(run.exitCode, 128 + SIGTERM);
  lwb::ReloadSettings();
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "UserEmail"), QStringLiteral("old@example.com"))
      << "the wizard stored part of the step";
  EXPECT_EQ(keyring.secret("kivopassword"), QStringLiteral("old-password"));
}

}  // namespace
}  // namespace lwbtest
