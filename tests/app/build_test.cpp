// The build as packagers and other compilers take it: the build date that every build of
// one source shares, and the check that compiles every file with clang as well.
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <unistd.h>

#include "platform/builddate.h"
#include "support/fixture.h"

namespace lwbtest {
namespace {

// The build date (the About windows, the description's comment) is the day of
// SOURCE_DATE_EPOCH when a package's build sets it, else of the commit built, taken only
// from the source tree's own repository; a tree at no commit of its own carries the day
// of its build, and the build says so.
TEST(BuildDateTest, IsTheDayOfTheSourceDateEpochElseOfTheSourceTreesOwnCommit) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Built {
    QDate date;
    QString said;
  };
  // The date the build gives a source tree in an environment (cmake/build_date.cmake).
  const auto build = [&](const QString& source, const QProcessEnvironment& environment) {
    QProcess script;
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::MergedChannels);
    const QString header = folder.path() + QStringLiteral("/build_date.h");
    QFile::remove(header);
    script.start(QStringLiteral(LWB_CMAKE_COMMAND), {"-DSOURCE=" + source, "-DOUTPUT=" + header, "-P",
                                                     sourceTreePath("cmake/build_date.cmake")});
    EXPECT_TRUE(script.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(script.readAll());
    EXPECT_EQ(script.exitCode(), 0) << said.toStdString();
    const QRegularExpressionMatch date =
        QRegularExpression(R"re(#define LWB_BUILD_DATE "([0-9-]+)")re").match(QString::fromUtf8(fileBytes(header)));
    return Built{date.hasMatch() ? QDate::fromString(date.captured(1), Qt::ISODate) : QDate(), said};
  };
  // Git as on a machine of its own: no setting of the user's trusts another user's folder.
  QProcessEnvironment unset = QProcessEnvironment::systemEnvironment();
  unset.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
  unset.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
  unset.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
  QProcessEnvironment empty = unset;
  empty.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QString());
  QProcessEnvironment set = unset;
  set.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1000000000"));   // 2001-09-09 01:46:40 UTC

  // A source tree at a commit of 3 February 2001, noon UTC.
  const QString tree = folder.path() + QStringLiteral("/tree");
  ASSERT_TRUE(QDir().mkpath(tree));
  QFile lists(tree + QStringLiteral("/CMakeLists.txt"));
  ASSERT_TRUE(lists.open(QIODevice::WriteOnly));
  lists.close();
  QProcessEnvironment committing = unset;
  committing.insert(QStringLiteral("GIT_COMMITTER_DATE"), QStringLiteral("2001-02-03T12:00:00Z"));
  for (const QStringList& arguments :
       {QStringList{"init", "-q", tree}, QStringList{"-C", tree, "add", "CMakeLists.txt"},
        QStringList{"-C", tree, "-c", "user.name=Seller", "-c", "user.email=seller@example.com", "commit", "-q",
                    "-m", "The listings"}}) {
    QProcess git;
    git.setProcessEnvironment(committing);
    git.setProcessChannelMode(QProcess::MergedChannels);
    git.start(QStringLiteral("git"), arguments);
    ASSERT_TRUE(git.waitForFinished(60000));
    ASSERT_EQ(git.exitCode(), 0) << git.readAll().toStdString();
  }
  // An archive unpacked outside git, and one unpacked into the folder of another
  // repository (at the commit of 3 February), which does not hold it.
  const QString outside = folder.path() + QStringLiteral("/outside");
  const QString inside = tree + QStringLiteral("/unpacked");
  for (const QString& archive : {outside, inside}) {
    ASSERT_TRUE(QDir().mkpath(archive));
    ASSERT_TRUE(QFile::copy(tree + QStringLiteral("/CMakeLists.txt"), archive + QStringLiteral("/CMakeLists.txt")));
  }
  // The checkout of another user, which git refuses to read.  Only the superuser can give
  // a folder away.
  const QString others = folder.path() + QStringLiteral("/others");
  const bool canGiveAway = ::geteuid() == 0;
  if (canGiveAway) {
    QProcess copy;
    copy.start(QStringLiteral("sh"), {"-c", "cp -a \"$0\" \"$1\" && chown -R 65534:65534 \"$1\"", tree, others});
    ASSERT_TRUE(copy.waitForFinished(60000));
    ASSERT_EQ(copy.exitCode(), 0);
  }

  const QDate commitDay(2001, 2, 3), epochDay(2001, 9, 9);
  struct Case {
    const char* name;
    QString source;
    QProcessEnvironment environment;
    QDate date;   // invalid: the day of the build
  };
  const Case cases[] = {
      {"at a commit", tree, unset, commitDay},
      {"at a commit, with the epoch", tree, set, epochDay},
      {"at a commit, with an empty epoch", tree, empty, commitDay},
      {"outside git", outside, unset, {}},
      {"outside git, with an empty epoch", outside, empty, {}},
      {"outside git, with the epoch", outside, set, epochDay},
      {"in another repository's folder", inside, unset, {}},
      {"in another repository's folder, with the epoch", inside, set, epochDay},
      {"another user's checkout", others, unset, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.source == others && !canGiveAway) continue;
    const QDate before = QDateTime::currentDateTimeUtc().date();
    const Built built = build(c.source, c.environment);
    if (c.date.isValid()) {
      EXPECT_EQ(built.date.toString(Qt::ISODate).toStdString(), c.date.toString(Qt::ISODate).toStdString());
      EXPECT_FALSE(built.said.contains(QStringLiteral("build date"))) << built.said.toStdString();
    } else {
      EXPECT_TRUE(built.date == before || built.date == QDateTime::currentDateTimeUtc().date())
          << built.date.toString(Qt::ISODate).toStdString();
      // The build says which date the program carries, and why: an empty epoch is told
      // as empty, not as missing.
      const QString epoch = c.environment.contains(QStringLiteral("SOURCE_DATE_EPOCH"))
                                ? QStringLiteral("SOURCE_DATE_EPOCH is empty")
                                : QStringLiteral("SOURCE_DATE_EPOCH is not set");
      EXPECT_TRUE(built.said.contains(QStringLiteral("build date is the day of this build")) &&
                  built.said.contains(c.source) && built.said.contains(epoch))
          << built.said.toStdString();
    }
  }

  // The program of this build carries the date its source tree gives.
  EXPECT_EQ(lwb::BuildDate(), build(QDir::cleanPath(sourceTreePath(".")), QProcessEnvironment::systemEnvironment()).date);
}

// The check that compiles every file of a build with clang (scripts/clang-check) names
// a file that clang 14 refuses or warns about, with clang's words, and fails; a build
// whose files clang takes passes.
TEST(ClangCheckTest, NamesTheFilesClangRefusesOrWarnsAbout) {
  QTemporaryDir build;
  ASSERT_TRUE(build.isValid());
  const auto write = [&](const QString& name, const QByteArray& text) {
    QFile file(build.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  };
  // A lambda that captures a structured binding (clang takes it from 16 on), one with a
  // capture it does not use, and a file clang takes as it is.
  write("binding.cpp", "#include <utility>\nint f() { auto [a, b] = std::pair{1, 2}; return [&] { return a + b; }(); }\n");
  write("unused.cpp", "int g() { int n = 1; return [n] { return 2; }(); }\n");
  write("clean.cpp", "int h() { int n = 1; return [n] { return n; }(); }\n");
  const auto check = [&](const QStringList& files, QByteArray* said) {
    QByteArray commands = "[";
    for (const QString& file : files)
      commands += QStringLiteral(R"({"directory": "%1", "command": "c++ -std=c++20 -Wall -Wextra -o %2.o -c %1/%2", "file": "%1/%2"},)")
                      .arg(build.path(), file)
                      .toUtf8();
    commands.chop(1);
    write("compile_commands.json", commands + "]");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(sourceTreePath("scripts/clang-check"), {build.path()});
    EXPECT_TRUE(process.waitForFinished(120000));
    *said = process.readAll();
    return process.exitCode();
  };
  QByteArray said;
  const int code = check({"binding.cpp", "unused.cpp", "clean.cpp"}, &said);
  if (code == 77) GTEST_SKIP() << said.toStdString();
  EXPECT_EQ(code, 1) << said.toStdString();
  EXPECT_TRUE(said.contains("binding.cpp:2:") && said.contains("'a'")) << said.toStdString();
  EXPECT_TRUE(said.contains("unused.cpp:1:") && said.contains("-Wunused-lambda-capture")) << said.toStdString();
  EXPECT_FALSE(said.contains("clean.cpp:")) << said.toStdString();
  EXPECT_TRUE(said.contains("clang checked 3 files")) << said.toStdString();
  EXPECT_EQ(check({"clean.cpp"}, &said), 0) << said.toStdString();
}

// The programs the main program starts sit beside it (the set-up wizard, the updater):
// building the program alone (`./scripts/build lwbasic`, as `./scripts/run` does) builds
// every one of them, so that none is missing when it starts it.  Ninja's graph of this
// build says what the program's build takes in.
TEST(ProgramsBesideTest, BuildingTheProgramBuildsEveryProgramBesideIt) {
  const QDir build(QStringLiteral(LWB_BUILD_DIR));
  const QFileInfo program(QStringLiteral(LWB_PROGRAM));
  QStringList beside;
  for (const QFileInfo& file : program.dir().entryInfoList(QDir::Files | QDir::Executable))
    if (file.fileName() != program.fileName()) beside << build.relativeFilePath(file.filePath());
  ASSERT_TRUE(beside.contains(QStringLiteral("src/app/lwwizard"))) << beside.join(u' ').toStdString();
  QProcess ninja;
  ninja.setProcessChannelMode(QProcess::MergedChannels);
  ninja.start(QStringLiteral("ninja"), {"-C", build.path(), "-t", "inputs", build.relativeFilePath(program.filePath())});
  ASSERT_TRUE(ninja.waitForFinished(60000));
  const QString said = QString::fromLocal8Bit(ninja.readAll());
  ASSERT_EQ(ninja.exitCode(), 0) << said.toStdString();
  const QStringList inputs = said.split(u'\n');
  for (const QString& other : beside) EXPECT_TRUE(inputs.contains(other)) << other.toStdString() << " is not built with the program";
}

}  // namespace
}  // namespace lwbtest
