#include <QScopeGuard>
#include <QTimer>
#include <stdexcept>

#include "platform/application.h"
#include "platform/dialogs.h"
#include "support/fixture.h"

namespace {

using lwb::DialogService;
using DialogsTest = lwbtest::LwbTest;

TEST_F(DialogsTest, ScriptedAnswersAreUsedInOrderAndRecorded) {
  auto& dialogs = DialogService::instance();
  dialogs.queueAnswer(lwb::vbNo);
  EXPECT_EQ(lwb::MsgBox("First\r\nline", lwb::vbYesNo | lwb::vbQuestion, "T1"), lwb::vbNo);
  // Nothing queued: the default button answers.
  EXPECT_EQ(lwb::MsgBox("Second", lwb::vbYesNo | lwb::vbDefaultButton2, "T2"), lwb::vbNo);
  EXPECT_EQ(lwb::MsgBox("Third", lwb::vbOKCancel, "T3"), lwb::vbOK);
  ASSERT_EQ(dialogs.shown().size(), 3);
  EXPECT_EQ(dialogs.shown()[0].title, "T1");
  EXPECT_EQ(dialogs.shown()[0].text, "First\nline");
  EXPECT_EQ(dialogs.shown()[0].style, lwb::vbYesNo | lwb::vbQuestion);
}

TEST_F(DialogsTest, InputBoxCancelGivesEmptyText) {
  auto& dialogs = DialogService::instance();
  dialogs.queueText("typed");
  dialogs.queueText("");
  bool ok = false;
  EXPECT_EQ(lwb::InputBox("Name?", "T", "def", &ok), "typed");
  EXPECT_TRUE(ok);
  EXPECT_EQ(lwb::InputBox("Name?", "T", "def", &ok), "");
  EXPECT_FALSE(ok);
}

TEST_F(DialogsTest, TerminateRunsTheTestHandlerAndStopsTheCaller) {
  int seen = -1;
  lwb::SetTerminateHandler([&](int code) { seen = code; });
  EXPECT_THROW(lwb::Terminate(3), lwb::TerminateCalled);
  EXPECT_EQ(seen, 3);
}

// The guard where the events are delivered: a failure that escapes an event's handler is
// reported (by default in a box with its text) and the event loop goes on; a failure of
// no known kind too.  The test's stand-in for the program's end passes through it.
TEST_F(DialogsTest, AFailureThatEscapesAnEventIsReportedAndTheEventLoopGoesOn) {
  auto& dialogs = DialogService::instance();
  QTimer::singleShot(0, [] { throw std::runtime_error("no such table: Categories"); });
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.shown().size(), 1);
  EXPECT_EQ(dialogs.shown()[0].text, "no such table: Categories");

  QStringList reported;
  lwb::SetUncaughtFailureReport([&](const std::exception& failure) { reported << failure.what(); });
  const auto restore = qScopeGuard([] { lwb::SetUncaughtFailureReport({}); });
  bool after = false;
  QTimer::singleShot(0, [] { throw 42; });
  QTimer::singleShot(0, [&after] { after = true; });
  QCoreApplication::processEvents();
  EXPECT_EQ(reported, QStringList{"A failure of an unknown kind."});
  EXPECT_TRUE(after);

  lwb::SetTerminateHandler([](int) {});
  QTimer::singleShot(0, [] { lwb::Terminate(1); });
  EXPECT_THROW(QCoreApplication::processEvents(), lwb::TerminateCalled);
  EXPECT_EQ(reported.size(), 1);
}

}  // namespace
