// The build as packagers and other compilers take it: the build date that every build of
// one source shares, and the check that compiles every file with clang as well.
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/builddate.h"
#include "support/fixture.h"

namespace lwbtest {
namespace {

// The build date (the About windows, the description's comment) is the day of
// SOURCE_DATE_EPOCH when a package's build sets it, else of the commit built, else, for a
// source tree outside git, of the build: two builds of one source carry one date.
TEST(BuildDateTest, IsTheDayOfTheSourceDateEpochElseOfTheCommitBuilt) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The date the build gives a source tree in an environment (cmake/build_date.cmake).
  const auto dateOf = [&](const QString& source, const QProcessEnvironment& environment) {
    QProcess script;
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::MergedChannels);
    const QString header = folder.path() + QStringLiteral("/build_date.h");
    QFile::remove(header);
    script.start(QStringLiteral(LWB_CMAKE_COMMAND), {"-DSOURCE=" + source, "-DOUTPUT=" + header, "-P",
                                                     sourceTreePath("cmake/build_date.cmake")});
    EXPECT_TRUE(script.waitForFinished(60000));
    EXPECT_EQ(script.exitCode(), 0) << script.readAll().toStdString();
    const QRegularExpressionMatch date =
        QRegularExpression(R"re(#define LWB_BUILD_DATE "([0-9-]+)")re").match(QString::fromUtf8(fileBytes(header)));
    return date.hasMatch() ? QDate::fromString(date.captured(1), Qt::ISODate) : QDate();
  };
  QProcessEnvironment unset = QProcessEnvironment::systemEnvironment();
  unset.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
  QProcessEnvironment set = unset;
  set.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("1000000000"));   // 2001-09-09 01:46:40 UTC

  // A source tree at a commit of 3 February 2001, noon UTC.
  const QString tree = folder.path() + QStringLiteral("/tree");
  QProcessEnvironment committing = unset;
  committing.insert(QStringLiteral("GIT_COMMITTER_DATE"), QStringLiteral("2001-02-03T12:00:00Z"));
  for (const QStringList& arguments :
       {QStringList{"init", "-q", tree},
        QStringList{"-C", tree, "-c", "user.name=Seller", "-c", "user.email=seller@example.com", "commit", "-q",
                    "--allow-empty", "-m", "The listings"}}) {
    QProcess git;
    git.setProcessEnvironment(committing);
    git.setProcessChannelMode(QProcess::MergedChannels);
    git.start(QStringLiteral("git"), arguments);
    ASSERT_TRUE(git.waitForFinished(60000));
    ASSERT_EQ(git.exitCode(), 0) << git.readAll().toStdString();
  }
  EXPECT_EQ(dateOf(tree, unset), QDate(2001, 2, 3));
  EXPECT_EQ(dateOf(tree, set), QDate(2001, 9, 9));

  // A source tree outside git: the day of the build, or of the epoch when it is set.
  const QString outside = folder.path() + QStringLiteral("/outside");
  ASSERT_TRUE(QDir().mkpath(outside));
  const QDate before = QDateTime::currentDateTimeUtc().date();
  const QDate built = dateOf(outside, unset);
  EXPECT_TRUE(built == before || built == QDateTime::currentDateTimeUtc().date()) << built.toString().toStdString();
  EXPECT_EQ(dateOf(outside, set), QDate(2001, 9, 9));

  // The program of this build carries the date its source tree gives.
  EXPECT_EQ(lwb::BuildDate(), dateOf(QDir::cleanPath(sourceTreePath(".")), QProcessEnvironment::systemEnvironment()));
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

}  // namespace
}  // namespace lwbtest
