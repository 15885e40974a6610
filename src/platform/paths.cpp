#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace lwb {
namespace {

QString folderFrom(const char* envName, QStandardPaths::StandardLocation location) {
  QString path = qEnvironmentVariable(envName);
  if (path.isEmpty())
    path = QStandardPaths::writableLocation(location) + QStringLiteral("/lotwise-basic");
  path = QDir::cleanPath(QDir(path).absolutePath());
  QDir().mkpath(path);
  return path;
}

}  // namespace

QString ProgramDataFolder() {
  return folderFrom("LWBASIC_HOME", QStandardPaths::GenericDataLocation);
}

QString ConfigFolder() {
  return folderFrom("LWBASIC_CONFIG", QStandardPaths::GenericConfigLocation);
}

QString ResourceFolder() {
  QString path = qEnvironmentVariable("LWBASIC_RESOURCES");
  if (!path.isEmpty()) return QDir::cleanPath(path);
  const QString exeDir = QCoreApplication::applicationDirPath();
  const QString shared = QDir::cleanPath(exeDir + QStringLiteral("/../share/lotwise-basic"));
  if (QDir(shared).exists()) return shared;
  return exeDir;
}

}  // namespace lwb
