// A thread the program starts ends before what it works on goes: the Fleetlot import's
// read-ahead is joined when the import lets go of it, and no other thread is left running
// but the keyring's, on purpose.  The program's object files tell which sources start a
// thread and which leave one running (detach it).
#include <QRegularExpression>

#include "support/fixture.h"
#include "support/object_files.h"

namespace lwbtest {
namespace {

const QRegularExpression kStarts(R"(^(std::thread::_M_start_thread|pthread_create|QThread::start|QThread::create)\b)");
const QRegularExpression kDetaches(R"(^(std::thread::detach|pthread_detach)\()");

// Each source that starts a thread, and how its threads end: a new one is to be looked at
// for a thread that outlives what it works on before it is added here.
TEST(ThreadsSourceTest, AThreadIsLeftRunningOnlyWhereTheKeyringsCallsRun) {
  ExpectCalledOnlyByTheAllowed({"a thread started",
                                kStarts,
                                {"imports/fleetlotahead.cpp",   // the import's read-ahead, joined as it goes
                                 "platform/secrets.cpp"}});     // the keyring's calls (below)
  // A call that the keyring never ends must not hold the program's exit: its thread is
  // left to end when the call comes back, if ever.
  ExpectCalledOnlyByTheAllowed({"a thread left running past what it works on", kDetaches, {"platform/secrets.cpp"}});
}

// The guard finds a thread of its own: of a small build's sources, the one that starts a
// thread and leaves it running, not the one that waits for its own.
TEST(ThreadsSourceTest, TheGuardFindsAThreadLeftRunning) {
  PlantedBuild build;
  ASSERT_TRUE(build.compile(QStringLiteral("ahead.cpp"),
                            "#include <thread>\nvoid readAhead(int* rows) { std::thread([rows] { ++*rows; }).detach(); }\n"));
  ASSERT_TRUE(build.compile(QStringLiteral("joined.cpp"),
                            "#include <thread>\nvoid readAhead(int* rows) { std::thread([rows] { ++*rows; }).join(); }\n"));
  EXPECT_EQ(build.referringTo(kStarts).keys(), (QStringList{"elsewhere/ahead.cpp", "elsewhere/joined.cpp"}));
  EXPECT_EQ(build.referringTo(kDetaches).keys(), QStringList{"elsewhere/ahead.cpp"});
}

}  // namespace
}  // namespace lwbtest
