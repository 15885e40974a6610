// The program as a package installs it: `cmake --install` of the build, the installed
// tree moved elsewhere as a whole, and its programs started with the build folder out of
// their sight (an empty folder mounted over it, in a mount namespace of their own).
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <unistd.h>

#include "core/state.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "support/fixture.h"
#include "support/pcx_files.h"
#include "support/program_database.h"

namespace lwbtest {
namespace {

const QString kBuild = QStringLiteral(LWB_BUILD_DIR);

// Runs the program with the arguments where the build folder is an empty folder: in a
// user namespace (no privilege needed) with a mount namespace of its own.  A process
// group of its own, so that it is ended with whatever it started.
void startWithoutTheBuild(QProcess& process, const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  process.setChildProcessModifier([] { setpgid(0, 0); });
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral("unshare"),
                QStringList{"--user", "--map-root-user", "--mount", "--", "sh", "-c",
                            "mount -t tmpfs build-out-of-sight \"$0\" && exec \"$@\"", kBuild, program} +
                    arguments);
}

// Ends a program and its process group when the test leaves, however it leaves; then
// waits for the process, when it is the test's own.
struct EndsWithTheTest {
  qint64 pid = 0;
  QProcess* process = nullptr;
  ~EndsWithTheTest() {
    if (pid <= 0) return;
    ::kill(-pid_t(pid), SIGKILL);
    ::kill(pid_t(pid), SIGKILL);
    if (process) process->waitForFinished();
  }
};

// The report of the program driver (driver/program_driver.cpp): its process id and the
// colour in the middle of the first picture slot; empty when none came within the time
// or `running` ended first.
QStringList driverReport(const QString& file, QProcess* running = nullptr) {
  for (int waited = 0; waited < 1200; ++waited) {
    const QByteArray report = fileBytes(file);
    if (report.endsWith('\n')) return QString::fromLatin1(report.trimmed()).split(u' ');
    if (!running)
      QThread::msleep(100);
    else if (running->state() == QProcess::NotRunning || running->waitForFinished(100))
      break;
  }
  return {};
}

// The files a process has mapped: libraries, the program, plugins, from /proc/<pid>/maps.
QStringList mappedFiles(qint64 pid) {
  QStringList files;
  for (const QByteArray& line : fileBytes(QStringLiteral("/proc/%1/maps").arg(pid)).split('\n')) {
    const qsizetype path = line.indexOf(" /");
    if (path >= 0 && !files.contains(QString::fromLocal8Bit(line.mid(path + 1))))
      files << QString::fromLocal8Bit(line.mid(path + 1));
  }
  return files;
}

// The keys of a desktop entry's group "Desktop Entry".
QMap<QString, QString> desktopEntryKeys(const QString& file) {
  QMap<QString, QString> keys;
  bool inGroup = false;
  for (const QByteArray& line : fileBytes(file).split('\n')) {
    if (line.startsWith('[')) inGroup = line == "[Desktop Entry]";
    else if (const qsizetype equals = line.indexOf('='); inGroup && equals > 0)
      keys.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
  }
  return keys;
}

// Runs a program to its end; its exit code, or -1 when it did not end within two minutes.
int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  const bool ended = process.waitForFinished(120000);
  if (output) *output = process.readAll();
  return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class InstallTest : public LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    ASSERT_TRUE(root.isValid());
    // The build folder as the programs see it: empty.
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    startWithoutTheBuild(probe, QStringLiteral("ls"), {"-A", kBuild});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
      GTEST_SKIP() << "this system gives no mount namespace to an unprivileged process: "
                   << probe.readAll().toStdString();
    ASSERT_EQ(probe.readAll(), QByteArray());
  }

  QTemporaryDir root;
};

TEST_F(InstallTest, TheInstalledTreeRunsMovedAndWithoutItsBuildFolder) {
  // Installed for /usr into a staging folder, as a package is made, then moved.
  QProcess install;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DESTDIR"), root.path() + QStringLiteral("/stage"));
  install.setProcessEnvironment(environment);
  install.setProcessChannelMode(QProcess::MergedChannels);
  install.start(QStringLiteral(LWB_CMAKE_COMMAND), {"--install", kBuild, "--prefix", "/usr"});
  ASSERT_TRUE(install.waitForFinished(300000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
  const QString prefix = QFileInfo(root.path()).canonicalFilePath() + QStringLiteral("/moved");
  ASSERT_TRUE(QDir().rename(root.path() + QStringLiteral("/stage/usr"), prefix));
  const QString programs = prefix + QStringLiteral("/" LWB_INSTALL_PROGRAM_DIR);
  const QString data = prefix + QStringLiteral("/" LWB_INSTALL_DATA_DIR);
  for (const QString& file : {programs + "/lwbasic", programs + "/lwwizard", programs + "/updater",
                              programs + "/liblwb_platform.so", programs + "/controls/libcategory.so",
                              programs + "/controls/libhtmlqzv.so", programs + "/controls/libqzv.so",
                              programs + "/plugins/imageformats/liblwbpcx.so", data + "/license.txt",
                              data + "/LWBasicHelp.html"})
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
  const QString command = prefix + QStringLiteral("/" LWB_INSTALL_COMMAND_DIR "/lwbasic");
  EXPECT_EQ(QFileInfo(command).canonicalFilePath(), QFileInfo(programs + "/lwbasic").canonicalFilePath());

#ifndef LWB_BUILD_NAMES_ITS_SOURCES
  // Nothing installed names the build or the source folder, in a string of the program's
  // (UTF-16) or of the system's (UTF-8): a build in another folder installs the same files.
  const QString source = QDir::cleanPath(sourceTreePath("."));
  for (QDirIterator it(prefix, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories); it.hasNext();) {
    const QByteArray bytes = fileBytes(it.next());
    for (const QString& tree : {kBuild, source}) {
      const QByteArray utf16(reinterpret_cast<const char*>(tree.utf16()), tree.size() * 2);
      EXPECT_FALSE(bytes.contains(tree.toUtf8()) || bytes.contains(utf16))
          << it.filePath().toStdString() << " names " << tree.toStdString();
    }
  }
#endif

  // The desktop's menu entries, of the program and of its International edition, pass the
  // desktop's own check, not even with a hint; each starts the installed command, and the
  // icon they name is in the icon theme's folder of its size.
  const QString commandName = QFileInfo(command).fileName();
  QMap<QString, QStringList> started;   // entry -> its command line
  for (const auto& [name, commandLine] : {std::pair{"lwbasic.desktop", QStringList{commandName}},
                                          std::pair{"lwbasic-international.desktop",
                                                    QStringList{commandName, "/BLD:International"}}}) {
    SCOPED_TRACE(name);
    const QString entry = prefix + "/share/applications/" + name;
    QByteArray validation;
    EXPECT_EQ(run(QStringLiteral("desktop-file-validate"), {entry}, &validation), 0) << validation.toStdString();
    EXPECT_EQ(validation, QByteArray());
    const QMap<QString, QString> keys = desktopEntryKeys(entry);
    started[name] = keys.value("Exec").split(u' ');
    EXPECT_EQ(started[name], commandLine);
    EXPECT_EQ(keys.value("Icon"), "lwbasic");
    const QImage icon(prefix + "/share/icons/hicolor/128x128/apps/" + keys.value("Icon") + ".png");
    EXPECT_EQ(icon.size(), QSize(128, 128));
  }

  // A program folder after its first start, whose listing shows a PCX picture; the day's
  // start-up checks are over.
  OpenUpgradedProgramDatabase(homePath());
  const QColor colour(0x2a, 0x6f, 0xc4);
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(colour);
  const QString pcx = homePath() + QStringLiteral("/picture.pcx");
  QFile pcxFile(pcx);
  ASSERT_TRUE(pcxFile.open(QIODevice::WriteOnly));
  pcxFile.write(PcxFile(picture, PcxLayout::TrueColour).file);
  pcxFile.close();
  AddListing({{"Picture1Path", pcx}});
  lwb::State().AppDatabase.reset();
  for (const char* edition : {"Lotwise Basic", "Lotwise Basic International"}) {
    lwb::SaveSetting(edition, "Maint", "DateUpgraded", QDate::currentDate().toString(Qt::ISODate));
    lwb::SaveSetting(edition, "Maint", "FirstRun", "False");
  }

  // The input plugins that work the programs, outside the build folder.
  const QString plugins = root.path() + QStringLiteral("/plugins");
  QDir().mkpath(plugins + "/generic");
  for (const char* driver : {LWB_PROGRAM_DRIVER, LWB_WIZARD_DRIVER})
    ASSERT_TRUE(QFile::copy(driver, plugins + "/generic/" + QFileInfo(driver).fileName()));
  environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_PLUGIN_PATH"), plugins);
  const QString report = root.path() + QStringLiteral("/driven");
  environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), "lwbprogramdriver:" + report);

  // Started as the desktop's menu starts it (the entry's command, found on the path), the
  // program shows the picture, the licence and the category control, and every library
  // of its own comes from the installation.
  QProcessEnvironment desktop = environment;
  desktop.insert("PATH", QFileInfo(command).path() + ':' + environment.value("PATH"));
  {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList commandLine = started.value("lwbasic.desktop");
    ASSERT_FALSE(commandLine.isEmpty());
    startWithoutTheBuild(program, commandLine[0], commandLine.mid(1), desktop);
    EndsWithTheTest end{program.processId(), &program};
    const QStringList driven = driverReport(report, &program);
    ASSERT_EQ(driven.size(), 2) << "the program did not get to the category dialog";
    EXPECT_EQ(driven[1], colour.name());
    const QStringList mapped = mappedFiles(driven[0].toLongLong());
    for (const QString& library : {programs + "/lwbasic", programs + "/liblwb_platform.so",
                                   programs + "/controls/libcategory.so",
                                   programs + "/plugins/imageformats/liblwbpcx.so"})
      EXPECT_TRUE(mapped.contains(library)) << library.toStdString();
    for (const QString& file : mapped) EXPECT_FALSE(file.startsWith(kBuild + '/')) << file.toStdString();
  }
  EXPECT_EQ(fileBytes(homePath() + "/license.txt"), fileBytes(data + "/license.txt"));

  // The International edition's entry starts that edition, which keeps settings of its own.
  QFile::remove(report);
  {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList commandLine = started.value("lwbasic-international.desktop");
    ASSERT_FALSE(commandLine.isEmpty());
    startWithoutTheBuild(program, commandLine[0], commandLine.mid(1), desktop);
    EndsWithTheTest end{program.processId(), &program};
    ASSERT_EQ(driverReport(report, &program).size(), 2) << "the International edition did not get to the category dialog";
  }
  lwb::ReloadSettings();
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic International", "SystemData", "AppPath"), homePath());
  const auto registered = lwb::GetAllSettings(lwb::MachineSettingsName(), "Controls");
  EXPECT_EQ(registered.size(), 3);
  for (const auto& [identifier, file] : registered)
    EXPECT_TRUE(file.startsWith(programs + "/controls/")) << file.toStdString();

  // The updater ends by starting the installed program.
  QFile::remove(report);
  {
    QProcess updater;
    updater.setProcessChannelMode(QProcess::ForwardedChannels);
    startWithoutTheBuild(updater, programs + "/updater", {}, environment);
    EndsWithTheTest end{updater.processId(), &updater};
    ASSERT_TRUE(updater.waitForFinished(120000));
    EXPECT_EQ(updater.exitCode(), 0);
    const QStringList driven = driverReport(report);
    ASSERT_EQ(driven.size(), 2);
    EndsWithTheTest endProgram{driven[0].toLongLong()};   // a session of its own
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(driven[0])).symLinkTarget(), programs + "/lwbasic");
  }

  // The wizard starts, and ends by Escape.
  environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("lwbwizarddriver:escape"));
  QProcess wizard;
  wizard.setProcessChannelMode(QProcess::ForwardedChannels);
  startWithoutTheBuild(wizard, programs + "/lwwizard", {"Version=Basic"}, environment);
  EndsWithTheTest end{wizard.processId(), &wizard};
  ASSERT_TRUE(wizard.waitForFinished(120000));
  EXPECT_EQ(wizard.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(wizard.exitCode(), 0);

  // The README's uninstall, its commands run on the tree back in its staging folder (the
  // prefix /usr/local there): no file is left, and no folder but those a prefix has before
  // any install.  The install's list names the files without the staging folder: the
  // commands read a copy that names them in it.
  const QString staged = root.path() + QStringLiteral("/stage/usr");
  ASSERT_TRUE(QDir().rename(prefix, staged));
  QByteArray list;
  for (const QByteArray& file : fileBytes(kBuild + QStringLiteral("/install_manifest.txt")).split('\n')) {
    if (file.isEmpty()) continue;
    ASSERT_TRUE(file.startsWith("/usr/")) << file.toStdString();
    list += QFile::encodeName(staged) + file.mid(4) + '\n';
  }
  const QString manifest = root.path() + QStringLiteral("/install_manifest.txt");
  const QString installed = root.path() + QStringLiteral("/installed.txt");   // the README's copy of it
  QFile manifestFile(manifest);
  ASSERT_TRUE(manifestFile.open(QIODevice::WriteOnly));
  manifestFile.write(list);
  manifestFile.close();
  QStringList uninstall;
  const QList<QByteArray> readme = fileBytes(sourceTreePath("README.md")).split('\n');
  for (qsizetype line = 0; line < readme.size(); ++line) {
    if (!readme[line].startsWith("To uninstall")) continue;
    while (++line < readme.size() && !readme[line].startsWith("    ")) {
    }
    for (; line < readme.size() && readme[line].startsWith("    "); ++line)
      uninstall << QString::fromUtf8(readme[line]).section(QStringLiteral("  #"), 0, 0).trimmed();
    break;
  }
  ASSERT_GE(uninstall.size(), 3) << "the README's uninstall was not found";
  QString script = uninstall.join(QStringLiteral(" && "));
  script.replace(QStringLiteral("build/install_manifest.txt"), manifest)
      .replace(QStringLiteral("~/lotwise-basic-installed.txt"), installed)
      .replace(QStringLiteral("/usr/local"), staged);
  // Every path the commands name is the test's own.
  for (const QString& word : script.split(u' '))
    ASSERT_TRUE((!word.startsWith(u'/') && !word.startsWith(u'~')) || word.startsWith(root.path())) << word.toStdString();
  QByteArray said;
  EXPECT_EQ(run(QStringLiteral("sh"), {"-c", script}, &said), 0) << script.toStdString() << "\n" << said.toStdString();
  QStringList left;
  for (QDirIterator it(staged, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                       QDirIterator::Subdirectories);
       it.hasNext();)
    left << it.next().mid(staged.size() + 1);
  left.sort();
  EXPECT_EQ(left, (QStringList{"bin", "lib", "share"}));
}

// A tree of the program alone (the tests left out, and with them the benchmarks at their
// default) as a package configures it, configured once and again for each of a table's
// cases: every folder that the cases set is given each time, the prefix and the folders a
// case leaves out as their defaults.
class ProgramAloneTree {
 public:
  // Configures the tree with these options; empty when that worked, else what cmake said.
  QString configure(const QStringList& options) {
    QStringList given = {"-DCMAKE_INSTALL_PREFIX=/usr/local", "-DCMAKE_INSTALL_BINDIR=bin",
                         "-DCMAKE_INSTALL_LIBDIR=lib", "-DCMAKE_INSTALL_DATADIR=share"};
    for (const QString& option : options)
      given.removeIf([&](const QString& d) { return d.section(u'=', 0, 0) == option.section(u'=', 0, 0); });
    QByteArray output;
    const QStringList arguments = {"-S", sourceTreePath("."), "-B", path(), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                                   "-DLWB_BUILD_TESTS=OFF"};
    return run(QStringLiteral(LWB_CMAKE_COMMAND), arguments + given + options, &output) == 0
               ? QString()
               : QString::fromLocal8Bit(output);
  }
  QString path() const { return folder_.path(); }

 private:
  QTemporaryDir folder_;
};

// A package's build runs the test step after the build (`ninja test`, as Debian's does)
// whatever the tests it configured: the tree of the program alone has one, which finds
// no tests and passes.  The benchmarks, which use the tests' support library, are left
// out with the tests; asked for without them, they are refused at configure, with the
// reason.
TEST(ProgramAloneTest, HasTheTestStepThatAPackagesBuildRuns) {
  ProgramAloneTree tree;
  const QString failed = tree.configure({});
  ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
  EXPECT_FALSE(QFileInfo::exists(tree.path() + "/bench"));
  QByteArray said;
  EXPECT_EQ(run(QStringLiteral(LWB_CMAKE_COMMAND), {"--build", tree.path(), "--target", "test"}, &said), 0)
      << said.toStdString();
  EXPECT_TRUE(said.contains("No tests were found")) << said.toStdString();

  ProgramAloneTree withBenchmarks;
  const QString refused = withBenchmarks.configure({"-DLWB_BUILD_BENCH=ON"});
  EXPECT_TRUE(refused.simplified().contains(
      "LWB_BUILD_BENCH=ON needs LWB_BUILD_TESTS=ON: the benchmarks use the tests' support library"))
      << refused.toStdString();
}

// In a build folder configured before, the benchmarks follow the tests as in a new one,
// also where an earlier configure kept an ON as the benchmarks' own (a folder first
// configured with the defaults: the option's plain ON of the first versions, or the tests'
// value of later ones): the tests left out at a later configure take the benchmarks with
// them.  Asked for without the tests, they are refused, as in a new folder.  An OFF the
// builder gave the earlier option stays OFF.
TEST(ProgramAloneTest, TheBenchmarksFollowTheTestsInAFolderConfiguredBefore) {
  // The help texts the option had before, which a folder configured then keeps.
  for (const char* earlierHelp : {"Build the benchmarks", "Build the benchmarks (with the tests)"}) {
    SCOPED_TRACE(earlierHelp);
    ProgramAloneTree tree;
    const auto benchmarks = [&tree] {
      return fileBytes(tree.path() + QStringLiteral("/CMakeFiles/TargetDirectories.txt")).contains("/bench/");
    };
    QString failed = tree.configure({});
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    EXPECT_FALSE(benchmarks());

    // The option's entry in the folder's cache as an earlier configure left it.
    QFile cache(tree.path() + QStringLiteral("/CMakeCache.txt"));
    const QRegularExpression entry(QStringLiteral("//[^\n]*\nLWB_BUILD_BENCH:[A-Z]+=[^\n]*\n"));
    const auto keepEarlier = [&](const char* value) {
      const QString text = QString::fromUtf8(fileBytes(cache.fileName()));
      ASSERT_TRUE(text.contains(entry)) << text.toStdString();
      ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
      cache.write(QString(text)
                      .replace(entry, QStringLiteral("//%1\nLWB_BUILD_BENCH:BOOL=%2\n")
                                          .arg(QLatin1String(earlierHelp), QLatin1String(value)))
                      .toUtf8());
      cache.close();
    };
    keepEarlier("ON");
    failed = tree.configure({});
    EXPECT_TRUE(failed.isEmpty()) << "the tests left out were refused for the earlier ON of the benchmarks: "
                                  << failed.toStdString();
    EXPECT_FALSE(benchmarks()) << "the benchmarks stayed without the tests";

    const QString refused = tree.configure({"-DLWB_BUILD_BENCH=ON"});
    EXPECT_TRUE(refused.simplified().contains(
        "LWB_BUILD_BENCH=ON needs LWB_BUILD_TESTS=ON: the benchmarks use the tests' support library"))
        << refused.toStdString();

    // The option as a builder set it OFF before: it stays OFF, also for a configure with the
    // tests in.
    keepEarlier("OFF");
    failed = tree.configure({});
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    EXPECT_TRUE(fileBytes(cache.fileName()).contains("\nLWB_BUILD_BENCH:STRING=OFF\n"))
        << "the builder's OFF was dropped";
  }
}

// The README's list of the Debian packages that build the program is what a packager
// copies into the package's build dependencies, and a clean build root has nothing else:
// it names the package of every library that configuring the program alone looks for
// through pkg-config (asked whole or, as CMake's own modules ask, quietly).
TEST(ProgramAloneTest, TheReadmesBuildPackagesHoldEveryLibraryItsConfigureLooksFor) {
  if (QStandardPaths::findExecutable(QStringLiteral("dpkg")).isEmpty()) GTEST_SKIP() << "no Debian package manager";
  const QString readme = QString::fromUtf8(fileBytes(sourceTreePath("README.md"))).simplified();
  const QString listed = readme.section(QStringLiteral("Building the program takes these Debian packages:"), 1)
                             .section(QStringLiteral("(ccache is used when present)"), 0, 0);
  ASSERT_FALSE(listed.isEmpty()) << "the README's list of build packages was not found";
  QStringList packages;
  for (const QString& word : listed.split(QRegularExpression(QStringLiteral("[\\s,;()`]+")), Qt::SkipEmptyParts))
    packages << word;

  ProgramAloneTree tree;
  const QString failed = tree.configure({});
  ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
  QStringList modules;
  static const QRegularExpression asked(QStringLiteral(R"(^__pkg_config_arguments_\w+:INTERNAL=(.*)$)"));
  for (const QByteArray& line : fileBytes(tree.path() + QStringLiteral("/CMakeCache.txt")).split('\n'))
    if (const QRegularExpressionMatch m = asked.match(QString::fromUtf8(line)); m.hasMatch())
      for (const QString& argument : m.captured(1).split(u';'))
        if (argument != argument.toUpper())   // not an option: a module, with its version asked for
          modules << argument.section(QRegularExpression(QStringLiteral("[<>=]")), 0, 0);
  ASSERT_FALSE(modules.isEmpty()) << "the configure's pkg-config modules were not found in its cache";
  for (const QString& module : modules) {
    QByteArray folder;
    ASSERT_EQ(run(QStringLiteral("pkg-config"), {"--variable=pcfiledir", module}, &folder), 0) << module.toStdString();
    QByteArray owner;
    const QString file = QString::fromLocal8Bit(folder.trimmed()) + u'/' + module + ".pc";
    ASSERT_EQ(run(QStringLiteral("dpkg"), {"-S", file}, &owner), 0) << file.toStdString() << ": " << owner.toStdString();
    const QString package = QString::fromLocal8Bit(owner).section(u':', 0, 0).trimmed();
    EXPECT_TRUE(packages.contains(package)) << "the README's build packages leave out " << package.toStdString()
                                            << ", which holds the library " << module.toStdString();
  }
}

// A package may give the library or the data folder as an absolute path (some packaging
// passes CMAKE_INSTALL_LIBDIR=/usr/lib64): the command's link and the data folder the
// program looks for are relative paths between the full folders all the same.  Each case
// reads where the configured tree's link points and the data folder its platform library
// was given.
//
// The README's flow gives the prefix only at install (configured for /usr/local,
// installed under /usr into a staging folder).  Folders relative to the prefix move with
// it; a folder given in full does not, and where the command's link or the data folder
// the program looks for would then be wrong, the install stops before it places anything
// and names the mismatch.
struct InstallPlace {
  const char* name;
  QStringList options;
  QString programs;   // the program folder, in full
  QString data;       // the data folder, in full
};

struct PrefixAtInstall {
  const char* name;
  QStringList options;
  QStringList said;   // what the stopped install says; empty: it goes on
};

TEST(InstallPlacesTest, FoldersGivenInFullGiveTheirPlacesAndStopAnInstallUnderAnotherPrefixWhereItWouldMiss) {
  ProgramAloneTree tree;
  const InstallPlace places[] = {
      {"relative folders", {"-DCMAKE_INSTALL_PREFIX=/usr"}, "/usr/lib/lotwise-basic", "/usr/share/lotwise-basic"},
      {"an absolute library folder", {"-DCMAKE_INSTALL_PREFIX=/usr", "-DCMAKE_INSTALL_LIBDIR=/usr/lib64"},
       "/usr/lib64/lotwise-basic", "/usr/share/lotwise-basic"},
      {"absolute library and data folders",
       {"-DCMAKE_INSTALL_PREFIX=/usr", "-DCMAKE_INSTALL_LIBDIR=/usr/lib64", "-DCMAKE_INSTALL_DATADIR=/usr/share"},
       "/usr/lib64/lotwise-basic", "/usr/share/lotwise-basic"},
  };
  for (const InstallPlace& c : places) {
    SCOPED_TRACE(c.name);
    const QString failed = tree.configure(c.options);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const std::filesystem::path link =
        std::filesystem::read_symlink((tree.path() + "/src/app/command/lwbasic").toStdString());
    EXPECT_EQ(QDir::cleanPath("/usr/bin/" + QString::fromStdString(link.string())), c.programs + "/lwbasic");
    // The platform library's compile command names the data folder relative to the program's.
    const QByteArray commands = fileBytes(tree.path() + "/compile_commands.json");
    const QRegularExpressionMatch given =
        QRegularExpression(R"(-DLWB_INSTALLED_RESOURCES=[\\"]*([^\\"]*))").match(QString::fromUtf8(commands));
    ASSERT_TRUE(given.hasMatch());
    EXPECT_EQ(QDir::cleanPath(c.programs + '/' + given.captured(1)), c.data);
  }

  const PrefixAtInstall prefixes[] = {
      {"an absolute library folder",
       {"-DCMAKE_INSTALL_LIBDIR=/usr/lib64"},
       {"configured for the prefix /usr/local with CMAKE_INSTALL_LIBDIR=/usr/lib64",
        "the command /usr/bin/lwbasic would lead to /lib64/lotwise-basic/lwbasic, not to the program "
        "/usr/lib64/lotwise-basic/lwbasic",
        "the program would look for its data in /usr/local/share/lotwise-basic, not in /usr/share/lotwise-basic",
        "Nothing was installed: configure with -DCMAKE_INSTALL_PREFIX=/usr"}},
      {"an absolute data folder",
       {"-DCMAKE_INSTALL_DATADIR=/usr/share"},
       {"with CMAKE_INSTALL_DATADIR=/usr/share",
        "the program would look for its data in /share/lotwise-basic, not in /usr/share/lotwise-basic"}},
      {"absolute library and data folders",
       {"-DCMAKE_INSTALL_LIBDIR=/usr/lib64", "-DCMAKE_INSTALL_DATADIR=/usr/share"},
       {"the command /usr/bin/lwbasic would lead to /lib64/lotwise-basic/lwbasic"}},
      {"every folder absolute",
       {"-DCMAKE_INSTALL_BINDIR=/usr/bin", "-DCMAKE_INSTALL_LIBDIR=/usr/lib64", "-DCMAKE_INSTALL_DATADIR=/usr/share"},
       {}},
      {"the prefix given at configure too", {"-DCMAKE_INSTALL_PREFIX=/usr", "-DCMAKE_INSTALL_LIBDIR=/usr/lib64"}, {}},
  };
  const QString stage = tree.path() + QStringLiteral("/stage");
  for (const PrefixAtInstall& c : prefixes) {
    SCOPED_TRACE(c.name);
    const QString failed = tree.configure(c.options);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    QDir(stage).removeRecursively();
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESTDIR"), stage);
    install.setProcessEnvironment(environment);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(LWB_CMAKE_COMMAND), {"--install", tree.path(), "--prefix", "/usr"});
    ASSERT_TRUE(install.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(install.readAll()).simplified();
    EXPECT_NE(install.exitCode(), 0);   // stopped, or nothing built to install
    if (c.said.isEmpty()) {
      // Past the check, the install goes on to the program's files, which a folder only
      // configured does not hold.
      EXPECT_TRUE(said.contains("file INSTALL cannot find")) << said.toStdString();
      continue;
    }
    for (const QString& part : c.said) EXPECT_TRUE(said.contains(part)) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stage));
  }
}

}  // namespace
}  // namespace lwbtest
