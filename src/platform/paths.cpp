#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

namespace lwb {
namespace {

// permissions: those of the folder when it is made here; an existing folder keeps its own.
QString folderFrom(const char* envName, QStandardPaths::StandardLocation location,
                   std::optional<QFile::Permissions> permissions = std::nullopt) {
  QString path = qEnvironmentVariable(envName);
  if (path.isEmpty())
    path = QStandardPaths::writableLocation(location) + QStringLiteral("/lotwise-basic");
  path = QDir::cleanPath(QDir(path).absolutePath());
  if (!permissions) {
    QDir().mkpath(path);
  } else if (!QFileInfo::exists(path)) {
    QDir().mkpath(QFileInfo(path).path());
    QDir().mkdir(path, *permissions);
  }
  return path;
}

}  // namespace

QString ProgramDataFolder() {
  // The program folder holds the database, with the buyers' names and addresses, and its
  // backups: readable by its owner only.
  return folderFrom("LWBASIC_HOME", QStandardPaths::GenericDataLocation,
                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString ConfigFolder() {
  // The settings folder holds the secrets file: readable by its owner only.
  return folderFrom("LWBASIC_CONFIG", QStandardPaths::GenericConfigLocation,
                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString ResourceFolder() {
  QString path = qEnvironmentVariable("LWBASIC_RESOURCES");
  if (!path.isEmpty()) return QDir::cleanPath(path);
  const QString exeDir = QCoreApplication::applicationDirPath();
  const QString shared = QDir::cleanPath(exeDir + QStringLiteral("/" LWB_INSTALLED_RESOURCES));
  if (QDir(shared).exists()) return shared;
  return exeDir;
}

}  // namespace lwb
