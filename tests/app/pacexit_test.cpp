// The end of a built program after its download went through the proxy that a desktop's PAC
// script names.  libproxy runs the script in a JavaScript engine, whose threads may still
// be at work in libproxy's modules as the program ends: the program must end well all the
// same.  Such an end shows in some runs only, the more so on a busy machine, so the built
// updater, whose end follows its download at once, runs many times, several at a time,
// and each run's exit status is read.
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <vector>

#include "built_programs.h"
#include "platform/settings.h"
#include "support/test_server.h"

namespace lwbtest {
namespace {

constexpr int kRuns = 20;
constexpr int kAtATime = 4;

// A folder of programs as an installation has it: the built updater, the library it loads
// (found from its folder), and in place of the main program, which the updater starts
// again at its end, one that ends at once.
class Installation {
 public:
  Installation() {
    const QString built = QFileInfo(QStringLiteral(LWB_PROGRAM)).absolutePath();
    QDir().mkpath(folder_.filePath("bin"));
    EXPECT_TRUE(QFile::copy(built + "/updater", updater()));
    EXPECT_TRUE(QFile::link(QDir(built + "/../platform").canonicalPath(), folder_.filePath("platform")));
    QFile program(folder_.filePath("bin/lwbasic"));
    EXPECT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\nexit 0\n");
    program.close();
    program.setPermissions(program.permissions() | QFile::ExeOwner);
  }
  QString updater() const { return folder_.filePath("bin/updater"); }

 private:
  QTemporaryDir folder_;
};

TEST_F(BuiltProgramTest, TheUpdaterEndsWellAfterItsDownloadWentThroughAPacScriptsProxy) {
  TunnellingProxy proxy("seller", "s3cret");
  TestHttpServer pac;
  pac.on("GET", "/proxy.pac", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(QString("function FindProxyForURL(url, host) { return \"PROXY 127.0.0.1:%1\"; }\n")
                        .arg(proxy.port())
                        .toStdString(),
                    "application/x-ns-proxy-autoconfig");
  });
  const QByteArray file(20000, 'f');
  maker.serve("/file.dat", FakeMakerHost::Reply::bytes(file));
  const QString digest = QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex());
  // Each run's program folder, whose update list names the file: runs at a time install
  // into folders of their own.
  const auto folderOfRun = [&](int run) {
    const QString folder = homePath() + QStringLiteral("/../run%1").arg(run);
    QDir().mkpath(folder + "/Controls");
    QFile list(folder + "/Controls/Updater.txt");
    EXPECT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(QStringLiteral("\"%1/Controls/file.dat\",\"%2\",\"%3\"\r\n")
                   .arg(folder, maker.url("/file.dat"), digest)
                   .toUtf8());
    return folder;
  };
  for (const auto& [key, value] : {std::pair{"UseProxy", "1"}, {"ServerName", "seller"}, {"ServerPass", "s3cret"}})
    ASSERT_TRUE(lwb::SaveSetting("Lotwise Basic", "Options", key, value));

  // A GNOME desktop in its automatic mode, its settings in GSettings' key file; no host
  // ignored (GNOME's own list ignores the maker's, on this machine).
  const QTemporaryDir desktop;
  QDir().mkpath(desktop.filePath("glib-2.0/settings"));
  QFile settings(desktop.filePath("glib-2.0/settings/keyfile"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(QString("[system/proxy]\nmode='auto'\nautoconfig-url='%1'\nignore-hosts=@as []\n").arg(pac.url("/proxy.pac")).toUtf8());
  settings.close();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : {std::pair<QString, QString>{"DESKTOP_SESSION", "gnome"},
                                    {"XDG_CURRENT_DESKTOP", "GNOME"},
                                    {"GSETTINGS_BACKEND", "keyfile"},
                                    {"XDG_CONFIG_HOME", desktop.path()},
                                    {"LWBASIC_CA_FILE", caFile()},
                                    // Boxes are answered, and noted in the report.
                                    {"QT_PLUGIN_PATH", LWB_STOP_DRIVER_PLUGINS},
                                    {"QT_QPA_GENERIC_PLUGINS", "lwbsellerdriver:" + homePath() + "/../noted"}})
    environment.insert(name, value);

  const Installation installation;
  // Well within the case's own limit, so that a run that hangs is told by the assertion.
  const QDeadlineTimer deadline(std::chrono::minutes(5));
  QStringList ends;   // of the runs that did not end well
  for (int started = 0; started < kRuns;) {
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < kAtATime && started < kRuns; ++i, ++started) {
      running.push_back(std::make_unique<QProcess>());
      QProcess& updater = *running.back();
      QProcessEnvironment own = environment;
      own.insert("LWBASIC_HOME", folderOfRun(started));
      updater.setProcessEnvironment(own);
      updater.setProcessChannelMode(QProcess::ForwardedChannels);
      updater.start(installation.updater(), {"/Basic"});
    }
    for (const auto& updater : running) {
      EXPECT_TRUE(updater->waitForFinished(int(deadline.remainingTime()))) << "a run of the updater did not end";
      if (updater->exitStatus() != QProcess::NormalExit || updater->exitCode() != 0)
        ends << (updater->exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                               : QStringLiteral("exit code %1").arg(updater->exitCode()));
    }
  }
  EXPECT_EQ(ends, QStringList()) << "runs of the updater that did not end well, of " << kRuns;
  EXPECT_EQ(proxy.heads().size(), size_t(kRuns)) << "the updater's downloads did not each go through the PAC's proxy";
  int installed = 0;
  for (int run = 0; run < kRuns; ++run)
    installed += fileBytes(homePath() + QStringLiteral("/../run%1/Controls/file.dat").arg(run)) == file;
  EXPECT_EQ(installed, kRuns) << "runs that installed the file";
  EXPECT_EQ(fileBytes(homePath() + "/../noted").toStdString(), "") << "the updater told the seller something";
}

}  // namespace
}  // namespace lwbtest
