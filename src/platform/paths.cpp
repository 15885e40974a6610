#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

// The folder's path, whether it is there or not.
QString folderPath(const char* envName, QStandardPaths::StandardLocation location) {
  QString path = qEnvironmentVariable(envName);
  if (path.isEmpty())
    path = QStandardPaths::writableLocation(location) + QStringLiteral("/lotwise-basic");
  return QDir::cleanPath(QDir(path).absolutePath());
}

QString dataFolderPath() { return folderPath("LWBASIC_HOME", QStandardPaths::GenericDataLocation); }
QString configFolderPath() { return folderPath("LWBASIC_CONFIG", QStandardPaths::GenericConfigLocation); }

// The program's folder that is the path or holds it (the innermost, should one hold the
// other); empty when none does.
QString programFolderHolding(const QString& path) {
  const QString cleaned = QDir::cleanPath(QDir(path).absolutePath());
  QString holding;
  for (const QString& root : {dataFolderPath(), configFolderPath()})
    if ((cleaned == root || cleaned.startsWith(root + QLatin1Char('/'))) && root.size() > holding.size())
      holding = root;
  return holding;
}

QString madeFolder(const QString& path, QString* problem) {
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

void KeepTreeToOwner(const QString& folder) {
  // Without FollowSymlinks the walk goes into no linked folder.
  QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
  const uid_t user = ::geteuid();
  while (entries.hasNext()) {
    const QByteArray name = QFile::encodeName(entries.next());
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode) || st.st_uid != user || !(st.st_mode & 077))
      continue;
    ::chmod(name.constData(), st.st_mode & 0700);
  }
}

bool InProgramFolders(const QString& path) { return !programFolderHolding(path).isEmpty(); }

bool MakeFolder(const QString& path, QString* why) {
  auto fail = [&](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  const QString folder = QDir::cleanPath(QDir(path).absolutePath());
  const QString root = programFolderHolding(folder);
  if (root.isEmpty()) {
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("it could not be made"));
  } else {
    if (!MakePrivateFolder(root, why)) return false;
    // Each level below the program's folder is made with its mode.
    QString level = root;
    for (const QString& part : folder.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      level += QLatin1Char('/') + part;
      if (::mkdir(QFile::encodeName(level).constData(), kPrivateFolder) != 0 && errno != EEXIST)
        return fail(qt_error_string(errno));
    }
  }
  return QFileInfo(folder).isDir() || fail(QStringLiteral("it is not a folder"));
}

bool OpenForWriting(QFileDevice& file, QIODevice::OpenMode mode) {
  if (!InProgramFolders(file.fileName())) return file.open(mode);
  auto* plain = qobject_cast<QFile*>(&file);
  const bool opened = plain ? plain->open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner) : file.open(mode);
  // A file there before keeps its modes, as a saved file's temporary file takes them: both
  // are narrowed before anything is written.
  return opened && KeepToOwner(file);
}

bool CopyFile(const QString& from, const QString& to) {
  if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) return false;
  QFile source(from);
  QSaveFile copy(to);
  if (!source.open(QIODevice::ReadOnly) || !OpenForWriting(copy)) return false;
  for (QByteArray chunk; !(chunk = source.read(qint64(1) << 20)).isEmpty();)
    if (copy.write(chunk) != chunk.size()) return false;
  return source.error() == QFileDevice::NoError && copy.commit();
}

QString ProgramDataFolder(QString* problem) { return madeFolder(dataFolderPath(), problem); }

QString ConfigFolder(QString* problem) { return madeFolder(configFolderPath(), problem); }

QString ResourceFolder() {
  QString path = qEnvironmentVariable("LWBASIC_RESOURCES");
  if (!path.isEmpty()) return QDir::cleanPath(path);
  const QString exeDir = QCoreApplication::applicationDirPath();
  const QString shared = QDir::cleanPath(exeDir + QStringLiteral("/" LWB_INSTALLED_RESOURCES));
  if (QDir(shared).exists()) return shared;
  return exeDir;
}

}  // namespace lwb
