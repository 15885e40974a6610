#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace lwb {
namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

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

// Whether this process may keep the set-group-ID bit of a file whose group is not its own
// when it changes the file's mode (the capability CAP_FSETID, which root has as a rule).
bool mayKeepSetGroupId() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  return data[CAP_TO_INDEX(CAP_FSETID)].effective & CAP_TO_MASK(CAP_FSETID);
}

// Whether a change of the entry's mode would take its set-group-ID bit: the system takes it
// when the entry's group is none of the process's.
bool modeChangeTakesSetGroupId(const struct stat& st) {
  if (!(st.st_mode & S_ISGID) || st.st_gid == ::getegid()) return false;
  std::vector<gid_t> groups(std::max(::getgroups(0, nullptr), 0));
  groups.resize(std::max(::getgroups(int(groups.size()), groups.data()), 0));
  return std::find(groups.cbegin(), groups.cend(), st.st_gid) == groups.cend() && !mayKeepSetGroupId();
}

enum class Narrowing { Done, LeftOpen, Failed };

// Takes the group's and others' bits from the file or folder open as fd (st: what fstat
// says of it), keeping the owner's and the special bits.  One whose set-group-ID bit the
// change would take is left as it is.
Narrowing narrowOpen(int fd, const struct stat& st) {
  if (!(st.st_mode & 077)) return Narrowing::Done;
  if (modeChangeTakesSetGroupId(st)) return Narrowing::LeftOpen;
  return ::fchmod(fd, st.st_mode & 07700) == 0 ? Narrowing::Done : Narrowing::Failed;
}

// Narrows the entries of the folder open as folder (at path) whose names match one of the
// patterns (all of them when there are none), each folder among them with all it holds;
// adds to leftOpen the paths of those left open.
void narrowEntries(int folder, const QByteArray& path, const std::vector<QByteArray>& patterns,
                   QStringList& leftOpen) {
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
  if (!entries) {
    if (listed >= 0) ::close(listed);
    return;
  }
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(entries)) {
    const char* name = entry->d_name;
    if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0) continue;
    if (!patterns.empty() && std::none_of(patterns.cbegin(), patterns.cend(), [name](const QByteArray& pattern) {
          return ::fnmatch(pattern.constData(), name, 0) == 0;
        }))
      continue;
    struct stat seen {};
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || seen.st_uid != user) continue;
    const bool isFolder = S_ISDIR(seen.st_mode);
    if (!isFolder && (!S_ISREG(seen.st_mode) || !(seen.st_mode & 077))) continue;
    // Opened without following a link: one put in its place since is not opened at all.
    const int fd = ::openat(folder, name,
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (isFolder ? O_DIRECTORY : 0));
    if (fd < 0) continue;
    struct stat st {};
    const QByteArray entryPath = path + '/' + name;
    if (::fstat(fd, &st) == 0 && st.st_dev == seen.st_dev && st.st_ino == seen.st_ino) {
      if (narrowOpen(fd, st) == Narrowing::LeftOpen) leftOpen << QFile::decodeName(entryPath);
      if (isFolder) narrowEntries(fd, entryPath, {}, leftOpen);
    }
    ::close(fd);
  }
  ::closedir(entries);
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
  // What is checked is what is changed: the file opened, not its name looked up twice.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool narrowed = ::fstat(fd, &st) == 0 && narrowOpen(fd, st) == Narrowing::Done;
  ::close(fd);
  return narrowed;
}

bool KeepToOwner(QFileDevice& file) { return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); }

QStringList KeepToOwnerIn(const QString& folder, const QStringList& names) {
  QStringList leftOpen;
  std::vector<QByteArray> patterns;
  for (const QString& name : names) patterns.push_back(QFile::encodeName(name));
  if (patterns.empty()) return leftOpen;
  const QByteArray path = QFile::encodeName(folder);
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return leftOpen;
  narrowEntries(fd, path, patterns, leftOpen);
  ::close(fd);
  return leftOpen;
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
