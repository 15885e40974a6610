// The programs the program starts: one of its work ends with it, and is killed when it
// does not end when asked; one handed over to the seller runs on, in a session of its own.
// And no program is started any other way.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <unistd.h>

#include "platform/childprocesses.h"
#include "support/fixture.h"
#include "support/object_files.h"

namespace {

using ChildProcessesTest = lwbtest::LwbTest;

// The session of the process (the sixth field of its stat line, after its name in
// parentheses); -1 when it has ended.
qint64 sessionOf(qint64 pid) {
  const QByteArray stat = lwbtest::fileBytes(QStringLiteral("/proc/%1/stat").arg(pid));
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 3 && !fields[0].startsWith('Z') ? fields[3].toLongLong() : -1;
}

// Waits at most ten seconds for the file to hold a process id; 0 when it does not.
qint64 reportedProcess(const QString& path) {
  QElapsedTimer waited;
  waited.start();
  while (!lwbtest::fileBytes(path).endsWith('\n') && waited.elapsed() < 10000) QThread::msleep(20);
  return lwbtest::fileBytes(path).trimmed().toLongLong();
}

// The program's end asks each program of its work to end, kills the one that does not
// within five seconds, and waits for both; the programs handed over run on in sessions
// of their own.
TEST_F(ChildProcessesTest, TheProgramsOfItsWorkEndWithItAndThoseHandedOverRunOn) {
  QProcess asked;
  asked.setProgram(QStringLiteral("sleep"));
  asked.setArguments({QStringLiteral("60")});
  QProcess deaf;   // takes no notice of SIGTERM
  deaf.setProgram(QStringLiteral("sh"));
  deaf.setArguments({QStringLiteral("-c"), QStringLiteral("trap '' TERM; echo; exec sleep 60")});
  for (QProcess* own : {&asked, &deaf}) {
    lwb::StartOwnProgram(*own);
    ASSERT_TRUE(own->waitForStarted());
  }
  ASSERT_TRUE(deaf.waitForReadyRead(10000)) << "the shell did not set SIGTERM aside";

  QTemporaryDir folder;
  const QString detachedReport = folder.filePath(QStringLiteral("detached"));
  ASSERT_TRUE(lwb::HandOverProgram(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                          QStringLiteral("echo $$ > '%1'; exec sleep 60").arg(detachedReport)}));
  auto* composer = new QProcess;
  composer->setProgram(QStringLiteral("sleep"));
  composer->setArguments({QStringLiteral("60")});
  lwb::StartHandedOver(*composer);
  ASSERT_TRUE(composer->waitForStarted());
  const qint64 composerPid = composer->processId();
  lwb::LetRunOn(composer);
  const qint64 detachedPid = reportedProcess(detachedReport);
  ASSERT_GT(detachedPid, 0) << "the program handed over did not start";
  const QPointer<QProcess> composerObject(composer);

  QElapsedTimer ending;
  ending.start();
  lwb::EndOwnPrograms();
  const qint64 took = ending.elapsed();
  EXPECT_EQ(asked.state(), QProcess::NotRunning) << "a program of its work ran on";
  EXPECT_EQ(deaf.state(), QProcess::NotRunning) << "a program of its work that was not asked to end ran on";
  EXPECT_GE(took, 4500) << "the program that takes no notice was not given its time";
  EXPECT_LT(took, 9000);

  for (const qint64 pid : {composerPid, detachedPid}) {
    SCOPED_TRACE(pid == composerPid ? "watched, then let run on" : "handed over at once");
    EXPECT_NE(sessionOf(pid), -1) << "a program handed over was ended";
    EXPECT_NE(sessionOf(pid), getsid(0)) << "a program handed over shares the program's session";
    ::kill(pid_t(pid), SIGKILL);
  }
  // Its end heard, the process object goes.
  QElapsedTimer waited;
  waited.start();
  while (composerObject && waited.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_FALSE(composerObject) << "the process let run on was not deleted once it had ended";
}

// Every program the programs start is started here, one of the two ways, and so is every
// document or address handed to the desktop.  The object files answer what the programs
// call, however the source spells it.
TEST_F(ChildProcessesTest, EveryProgramIsStartedOneOfTheTwoWays) {
  const lwbtest::Calls calls[] = {
      {"a program started by the toolkit",
       QRegularExpression(R"(^QProcess::(start|startDetached|startCommand|execute|open|setChildProcessModifier)\()"),
       {"platform/childprocesses.cpp"}},
      {"a document or address handed to the desktop", QRegularExpression(R"(^QDesktopServices::openUrl\()"),
       {"platform/childprocesses.cpp"}},
      {"a program started by the system's calls",
       QRegularExpression(
           R"(^(fork|vfork|_Fork|clone|clone3|daemon|system|popen|posix_spawnp?|execl|execlp|execle|execv|execvp|execvpe|execve|execveat|fexecve)$|^g_spawn_|^g_subprocess_|^g_app_info_launch|^gtk_show_uri)"),
       {}},
  };
  for (const auto& call : calls) lwbtest::ExpectCalledOnlyByTheAllowed(call);
}

}  // namespace
