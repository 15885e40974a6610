#include "support/windowmanager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "support/fixture.h"

namespace lwbtest {
namespace {

// How long the servers may take to start, and the child its test, on a loaded machine.
constexpr int kStartLimitMs = 60000;

// The first whole line of the process's output that holds the text (any line for an
// empty text); empty when the process ends or the time runs out first.
QByteArray waitForLine(QProcess& process, const QByteArray& text) {
  const QDeadlineTimer deadline(kStartLimitMs);
  while (!deadline.hasExpired()) {
    while (process.canReadLine())
      if (const QByteArray line = process.readLine(); line.contains(text)) return line;
    if (process.state() == QProcess::NotRunning) break;
    process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
  }
  return {};
}

// Asks the server to end; one that does not in time is killed.
void endServer(QProcess& server) {
  server.terminate();
  if (!server.waitForFinished(kStartLimitMs)) server.kill();
  server.waitForFinished();
}

}  // namespace

bool UnderWindowManager() { return qEnvironmentVariableIsSet("LWBTEST_DISPLAY"); }

void RunCurrentTestUnderWindowManager(const QString& screen, Session session) {
  int width = 0, height = 0;
  double scale = 1;
  ASSERT_GE(std::sscanf(screen.toLatin1().constData(), "%dx%d@%lf", &width, &height, &scale), 2)
      << screen.toStdString();

  // Xvfb chooses a free display and writes its number once it takes connections.
  QProcess xvfb;
  EndWithTheTest(xvfb);
  xvfb.setStandardErrorFile(QProcess::nullDevice());
  xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                      QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                                      QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-nolisten"),
                                      QStringLiteral("tcp")});
  const QByteArray number = waitForLine(xvfb, QByteArray()).trimmed();
  ASSERT_FALSE(number.isEmpty()) << "Xvfb did not start";
  const QString display = QStringLiteral(":") + QString::fromLatin1(number);

  // Openbox with settings, cache and log of its own; it runs its start-up command once it
  // manages the screen.
  QTemporaryDir wmHome;
  QProcessEnvironment wmEnvironment = QProcessEnvironment::systemEnvironment();
  wmEnvironment.insert(QStringLiteral("DISPLAY"), display);
  for (const char* folder : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    wmEnvironment.insert(QString::fromLatin1(folder), wmHome.path());
  QProcess openbox;
  EndWithTheTest(openbox);
  openbox.setProcessEnvironment(wmEnvironment);
  openbox.setStandardErrorFile(QProcess::nullDevice());
  openbox.start(QStringLiteral("openbox"),
                {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("echo lwbtest-wm-ready")});
  ASSERT_FALSE(waitForLine(openbox, "lwbtest-wm-ready").isEmpty()) << "Openbox did not start";

  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LWBTEST_DISPLAY"), display);
  environment.insert(QStringLiteral("LWBTEST_SCREEN"), screen);
  // The child joins the test's own session manager, never the desktop's of the caller.
  environment.remove(QStringLiteral("SESSION_MANAGER"));
  std::optional<TestSessionManager> sessionManager;
  if (session == Session::Managed) {
    sessionManager.emplace();
    ASSERT_FALSE(sessionManager->address().isEmpty());
    environment.insert(QStringLiteral("SESSION_MANAGER"), sessionManager->address());
    environment.insert(QStringLiteral("LWBTEST_SESSION_CONTROL"), sessionManager->controlSocket());
  }
  // The X platform's keyboard library copies key names with strndup from a counted buffer
  // that has no terminating zero; the sanitizer's strict string check reads on past it.
  if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
  QProcess child;
  EndWithTheTest(child);
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                                          QString::fromLatin1(test->name()))});
  EXPECT_TRUE(child.waitForFinished(-1));
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << "the test failed on " << screen.toStdString() << " under Openbox";

  sessionManager.reset();
  for (QProcess* server : {&openbox, &xvfb}) endServer(*server);
}

TestSessionManager::TestSessionManager() {
  EndWithTheTest(process_);
  process_.start(QStringLiteral(LWB_SESSION_MANAGER), {controlSocket()});
  address_ = QString::fromLocal8Bit(waitForLine(process_, "SESSION_MANAGER=").trimmed().mid(16));
  EXPECT_FALSE(address_.isEmpty()) << "the session manager did not start";
}

TestSessionManager::~TestSessionManager() { endServer(process_); }

QString TestSessionManager::controlSocket() const { return folder_.filePath(QStringLiteral("control")); }

std::optional<QRect> FrameOnScreen(const QWidget& window) {
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> x(xcb_connect(nullptr, nullptr),
                                                                           xcb_disconnect);
  if (xcb_connection_has_error(x.get())) return std::nullopt;
  // The window's ancestors up to the one just below the root.
  xcb_window_t top = xcb_window_t(window.winId());
  for (;;) {
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), top), nullptr), std::free);
    if (!tree) return std::nullopt;
    if (tree->parent == tree->root) break;
    top = tree->parent;
  }
  if (top == xcb_window_t(window.winId())) return std::nullopt;
  const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> frame(
      xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), top), nullptr), std::free);
  if (!frame) return std::nullopt;
  return QRect(frame->x, frame->y, frame->width + 2 * frame->border_width, frame->height + 2 * frame->border_width);
}

void CloseThroughWindowManager(const QWidget& window) {
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> x(xcb_connect(nullptr, nullptr),
                                                                           xcb_disconnect);
  ASSERT_FALSE(xcb_connection_has_error(x.get()));
  const QByteArray name = "_NET_CLOSE_WINDOW";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(x.get(), xcb_intern_atom(x.get(), false, uint16_t(name.size()), name.constData()), nullptr),
      std::free);
  ASSERT_TRUE(atom);
  xcb_client_message_event_t close{};
  close.response_type = XCB_CLIENT_MESSAGE;
  close.format = 32;
  close.window = xcb_window_t(window.winId());
  close.type = atom->atom;
  close.data.data32[0] = XCB_CURRENT_TIME;
  close.data.data32[1] = 2;   // from a pager or taskbar
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
  // Checked: the X server has taken the request before the connection closes (one that
  // closes at once may be dropped with its requests still unread).
  const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
      xcb_request_check(x.get(), xcb_send_event_checked(
                                     x.get(), false, root,
                                     XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                     reinterpret_cast<const char*>(&close))),
      std::free);
  EXPECT_FALSE(error) << "the window manager was not asked: X error " << int(error->error_code);
}

SessionControl::SessionControl(const QString& controlSocket) {
  socket_.connectToServer(controlSocket);
  EXPECT_TRUE(socket_.waitForConnected(kStartLimitMs)) << socket_.errorString().toStdString();
  EXPECT_EQ(next(), "client");
}

void SessionControl::send(const QByteArray& command) {
  socket_.write(command + '\n');
  socket_.flush();
}

QByteArray SessionControl::next() {
  // The program answers the session manager from its event loop: it runs while the test waits.
  if (!QTest::qWaitFor([this] { return socket_.canReadLine(); }, kStartLimitMs)) return {};
  return socket_.readLine().trimmed();
}

}  // namespace lwbtest
