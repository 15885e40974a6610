#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/state.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwbtest {

void LwbTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  QDir(dir_.path()).mkpath(QStringLiteral("home"));
  QDir(dir_.path()).mkpath(QStringLiteral("config"));
  qputenv("LWBASIC_HOME", homePath().toLocal8Bit());
  qputenv("LWBASIC_CONFIG", configPath().toLocal8Bit());
  qputenv("LWBASIC_SECRETS", "file");
  lwb::ReloadSettings();
  lwb::ResetSharedState();
  lwb::DialogService::instance().setScripted(true);
  lwb::DialogService::instance().clear();
  lwb::SetTerminateHandler([](int) {});
}

void LwbTest::TearDown() {
  lwb::SetTerminateHandler({});
  lwb::DialogService::instance().clear();
}

QString LwbTest::homePath() const { return dir_.path() + QStringLiteral("/home"); }
QString LwbTest::configPath() const { return dir_.path() + QStringLiteral("/config"); }

QString LwbTest::fixturePath(const QString& relative) {
  return sourceTreePath(QStringLiteral("tests/fixtures/") + relative);
}

QString LwbTest::sharedPath(const QString& relative) {
  const QString root = qEnvironmentVariable("LWB_SHARED_DIR", QStringLiteral(LWB_DEFAULT_SHARED_DIR));
  if (root.isEmpty() || !QFileInfo(root).isDir()) return {};
  return QDir::cleanPath(root + QLatin1Char('/') + relative);
}

QString sourceTreePath(const QString& relative) {
  const QString root = qEnvironmentVariable("LWB_SOURCE_DIR", QStringLiteral(LWB_DEFAULT_SOURCE_DIR));
  return root + QLatin1Char('/') + relative;
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace lwbtest
