#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lwb {
namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;
constexpr QFile::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

QString folderFrom(const char* envName, QStandardPaths::StandardLocation location, QString* problem) {
  QString path = qEnvironmentVariable(envName);
  if (path.isEmpty())
    path = QStandardPaths::writableLocation(location) + QStringLiteral("/lotwise-basic");
  path = QDir::cleanPath(QDir(path).absolutePath());
  QString why;
  const bool made = MakePrivateFolder(path, &why);
  if (problem) *problem = made ? QString() : why;
  return path;
}

}  // namespace

bool MakePrivateFolder(const QString& path, QString* why) {
  const QByteArray name = QFile::encodeName(path);
  auto fail = [&](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  struct stat st {};
  if (::stat(name.constData(), &st) != 0) {
    if (errno != ENOENT) return fail(qt_error_string(errno));
    const QString parent = QFileInfo(path).path();
    if (parent != path && !QFileInfo::exists(parent) && !QDir().mkpath(parent))
      return fail(QStringLiteral("the folder %1 above it could not be made").arg(QDir::toNativeSeparators(parent)));
    // Made with its mode, not the umask's: nobody else may look in even for a moment.
    if (::mkdir(name.constData(), kPrivateFolder) != 0 && errno != EEXIST) return fail(qt_error_string(errno));
    if (::stat(name.constData(), &st) != 0) return fail(qt_error_string(errno));
  }
  if (!S_ISDIR(st.st_mode)) return fail(QStringLiteral("it is not a folder"));
  // A folder of another owner cannot be narrowed; it is used as it is.
  KeepToOwner(path);
  if (::access(name.constData(), W_OK | X_OK) != 0) return fail(qt_error_string(errno));
  return true;
}

bool MakePrivateFile(const QString& path, QString* why) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFile);
  if (fd < 0 || ::close(fd) != 0) {
    if (why) *why = qt_error_string(errno);
    return false;
  }
  return true;
}

bool KeepToOwner(const QString& path) {
  const QFile::Permissions now = QFile::permissions(path);
  return !(now & kOthers) || QFile::setPermissions(path, now & ~kOthers);
}

bool KeepToOwner(QFileDevice& file) { return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); }

QString ProgramDataFolder(QString* problem) {
  return folderFrom("LWBASIC_HOME", QStandardPaths::GenericDataLocation, problem);
}

QString ConfigFolder(QString* problem) {
  return folderFrom("LWBASIC_CONFIG", QStandardPaths::GenericConfigLocation, problem);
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
