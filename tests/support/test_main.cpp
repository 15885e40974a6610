// GoogleTest main of every test program: a QApplication on the offscreen platform with a
// screen of 1280 by 800, scripted dialogs, program and configuration folders that are
// never the user's, and no proxy of the user's.  The tests are offscreen by design: whatever platform, scaling or
// system settings folders the caller's environment names, every test runs on this screen.
// Tests registered for another screen name it in LWBTEST_SCREEN, as "<width>x<height>"
// in pixels of the screen, with "@<scale>" for a high-density screen scaled as
// QT_SCALE_FACTOR does ("2560x1600@2" gives windows 1280 by 800 of its pixels).  Tests of
// windows with their frames run on an X server with a window manager instead
// (support/windowmanager.h).
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/application.h"
#include "platform/browserengine.h"
#include "platform/desktopsession.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// A secret asked of the plain settings read is a mistake of the program, which the test that
// makes it fails on.
void failOnPlainSecretReads(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg && message.startsWith(QLatin1String(lwb::kPlainSecretRead)))
    ADD_FAILURE() << message.toStdString();
  if (qtHandler) qtHandler(type, context, message);
  else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir scratch;
  // One screen of 1280 by 800 at 96 dpi, as a small laptop's: every window must fit it.
  int width = 1280, height = 800;
  double scale = 1;
  if (const QByteArray named = qgetenv("LWBTEST_SCREEN"); !named.isEmpty() &&
      std::sscanf(named.constData(), "%dx%d@%lf", &width, &height, &scale) < 2) {
    std::fprintf(stderr, "LWBTEST_SCREEN is not <width>x<height>[@<scale>]: %s\n", named.constData());
    return 2;
  }
  QFile screens(scratch.filePath(QStringLiteral("screens.json")));
  if (screens.open(QIODevice::WriteOnly))
    screens.write(QStringLiteral(R"({"screens": [{"name": "screen-1", "x": 0, "y": 0, "width": %1, "height": %2,
                                     "logicalDpi": %3, "logicalBaseDpi": 96, "dpr": 1}]})")
                      .arg(width)
                      .arg(height)
                      .arg(96 * scale)
                      .toUtf8());
  screens.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
  for (const char* scaling : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                              "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI",
                              "QT_USE_PHYSICAL_DPI", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE"})
    qunsetenv(scaling);
  // A test that places windows by their frames runs again on the X server of a window
  // manager that LWBTEST_DISPLAY names (support/windowmanager.h), scaled as named.
  if (const QByteArray display = qgetenv("LWBTEST_DISPLAY"); !display.isEmpty()) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", display);
    if (scale != 1) qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
  }
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  qputenv("LWBASIC_HOME", (scratch.path() + "/home").toLocal8Bit());
  qputenv("LWBASIC_CONFIG", (scratch.path() + "/config").toLocal8Bit());
  qputenv("XDG_CONFIG_DIRS", (scratch.path() + "/system").toLocal8Bit());
  qputenv("LWBASIC_SECRETS", "file");
  // No proxy of the caller's session or desktop reaches a test (the program's downloads take
  // the desktop's): a test that gives one sets it in its own process.
  for (const char* proxy : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                            "no_proxy", "NO_PROXY", "ftp_proxy", "FTP_PROXY", "DESKTOP_SESSION",
                            "XDG_CURRENT_DESKTOP", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION", "GSETTINGS_BACKEND"})
    qunsetenv(proxy);
  // A test under a window manager may ask for a desktop's style (LWBTEST_DESKTOP, as
  // XDG_CURRENT_DESKTOP names one), which the toolkit takes from the desktop's name.
  if (const QByteArray desktop = qgetenv("LWBTEST_DESKTOP"); !desktop.isEmpty() && qEnvironmentVariableIsSet("LWBTEST_DISPLAY"))
    qputenv("XDG_CURRENT_DESKTOP", desktop);
  lwb::DeferBrowserEngineGraphics();   // as the program does
  // As the program does: a failure that a command does not catch is reported where the
  // events are delivered, and the desktop session of a test under a session manager is
  // joined by the program's own session client.
  lwb::TakeSessionManagerAddress();
  lwb::Application app(argc, argv);
  lwb::JoinDesktopSession();
  ::testing::InitGoogleMock(&argc, argv);
  qtHandler = qInstallMessageHandler(failOnPlainSecretReads);
  lwb::DialogService::instance().setScripted(true);
  return RUN_ALL_TESTS();
}
