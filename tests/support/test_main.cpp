// GoogleTest main of every test program: a QApplication on the offscreen platform,
// scripted dialogs, and program and configuration folders that are never the user's.
#include <QApplication>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/dialogs.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QTemporaryDir scratch;
  qputenv("LWBASIC_HOME", (scratch.path() + "/home").toLocal8Bit());
  qputenv("LWBASIC_CONFIG", (scratch.path() + "/config").toLocal8Bit());
  qputenv("LWBASIC_SECRETS", "file");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  lwb::DialogService::instance().setScripted(true);
  return RUN_ALL_TESTS();
}
