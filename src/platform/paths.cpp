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
#include <mutex>
#include <set>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace lwb {
namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

// Where a program's folder is: the variable that names it, else its place in the user's folders.
struct Place {
  const char* variable;
  QStandardPaths::StandardLocation location;
};
constexpr Place kDataPlace{"LWBASIC_HOME", QStandardPaths::GenericDataLocation};
constexpr Place kConfigPlace{"LWBASIC_CONFIG", QStandardPaths::GenericConfigLocation};

// The folder's path, whether it is there or not.
QString folderPath(const Place& place) {
  QString path = qEnvironmentVariable(place.variable);
  if (path.isEmpty())
    path = QStandardPaths::writableLocation(place.location) + QStringLiteral("/lotwise-basic");
  return QDir::cleanPath(QDir(path).absolutePath());
}

// The program's folder that is the path or holds it (the innermost, should one hold the
// other); empty when none does.
QString programFolderHolding(const QString& path) {
  const QString cleaned = QDir::cleanPath(QDir(path).absolutePath());
  QString holding;
  for (const Place& place : {kDataPlace, kConfigPlace})
    if (const QString root = folderPath(place);
        (cleaned == root || cleaned.startsWith(root + QLatin1Char('/'))) && root.size() > holding.size())
      holding = root;
  return holding;
}

// Whether the seller named the program's folder by its variable: such a folder is the
// seller's, as what they keep in it.
bool namedBySeller(const QString& root) {
  for (const Place& place : {kDataPlace, kConfigPlace})
    if (!qEnvironmentVariableIsEmpty(place.variable) && folderPath(place) == root) return true;
  return false;
}

// A descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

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

// Why an entry of the program's folders was not opened, the system's error given: a link
// in its place is named as one.
QString whyNotOpened(int folder, const QByteArray& name, const QString& path, int error) {
  struct stat st {};
  if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    return QStringLiteral("%1 is a link, and Lotwise Basic follows no link in its own folders")
        .arg(QDir::toNativeSeparators(path));
  return qt_error_string(error);
}

// The parts of the path below the program's folder root that holds it.
QStringList partsBelow(const QString& root, const QString& path) {
  return QDir::cleanPath(QDir(path).absolutePath()).mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The folder below the program's folder root that the parts name, reached from the root
// down without following a link below it, each folder made 0700 on the way when make is
// set.  Not valid, with the reason in *why, when a folder on the way is missing (and not
// made), a link or no folder.
Descriptor folderBelow(const QString& root, const QStringList& parts, bool make, QString* why) {
  // The root itself may be a link: the seller's way to keep the folder elsewhere.
  Descriptor folder(::open(QFile::encodeName(root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) {
    *why = qt_error_string(errno);
    return folder;
  }
  QString reached = root;
  for (const QString& part : parts) {
    const QByteArray name = QFile::encodeName(part);
    reached += QLatin1Char('/') + part;
    // Made with its mode, not the umask's: nobody else may look in even for a moment.
    if (make && ::mkdirat(folder.get(), name.constData(), kPrivateFolder) != 0 && errno != EEXIST) {
      *why = qt_error_string(errno);
      return Descriptor();
    }
    Descriptor next(::openat(folder.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) {
      *why = whyNotOpened(folder.get(), name, reached, errno);
      return next;
    }
    folder = std::move(next);
  }
  return folder;
}

// Who is told that the program's files on a file system lie with the mount's modes, and the
// file systems told of already.
struct ModesOfTheMount {
  std::mutex lock;
  std::function<void(const QString&)> tell;
  std::set<dev_t> told;
};

ModesOfTheMount& modesOfTheMount() {
  static ModesOfTheMount notice;
  return notice;
}

// Tells, once for the file system of the folder at path, that its files keep the mount's modes.
void tellModesOfTheMount(dev_t device, const QString& folder) {
  std::function<void(const QString&)> tell;
  {
    ModesOfTheMount& notice = modesOfTheMount();
    const std::lock_guard<std::mutex> held(notice.lock);
    if (!notice.tell || !notice.told.insert(device).second) return;
    tell = notice.tell;
  }
  // Told outside the lock: the activity log it writes to may lie on that file system too.
  tell(QStringLiteral("The files of Lotwise Basic in %1 keep the modes the file system there was mounted with: it "
                      "keeps no modes of its own (a FAT or exFAT drive, a Windows share), so they cannot be kept "
                      "to you alone.")
           .arg(QDir::toNativeSeparators(folder)));
}

// Narrows the program's plain file open as fd (st: what fstat says of it, path: its path).
// The owner's change of a mode that the file system refuses or leaves undone is the answer of
// a file system that keeps no modes of its own: the file keeps the mount's, which is told,
// and true.  False, with the reason in *why, when the file cannot be narrowed otherwise (a
// file of another owner).
bool narrowProgramFile(int fd, const struct stat& st, const QString& path, QString* why) {
  const Narrowing narrowed = narrowOpen(fd, st);
  const int error = errno;
  struct stat after {};
  const bool owners = st.st_uid == ::geteuid();
  if (narrowed == Narrowing::Failed && !(owners && (error == EPERM || error == EOPNOTSUPP))) {
    *why = QStringLiteral("its permissions could not be narrowed to its owner (%1)").arg(qt_error_string(error));
    return false;
  }
  if (narrowed == Narrowing::Failed || (narrowed == Narrowing::Done && (st.st_mode & 077) &&
                                        ::fstat(fd, &after) == 0 && (after.st_mode & 077)))
    tellModesOfTheMount(st.st_dev, QFileInfo(path).path());
  return true;
}

// The file of the program's folders opened as mode asks, reached and opened without
// following a link; to be written: a new one made 0600, one there before narrowed (or left
// as it is when that would take its set-group-ID bit), and emptied only then when the mode
// asks, so that a file refused is left whole.  Not valid, with the reason in *why, when it
// cannot be opened, is no plain file or cannot be narrowed.
Descriptor openProgramFile(const QString& root, const QString& path, QIODevice::OpenMode mode, QString* why) {
  QStringList parts = partsBelow(root, path);
  if (parts.isEmpty()) {
    *why = QStringLiteral("it is a folder, not a plain file");
    return Descriptor();
  }
  const QByteArray name = QFile::encodeName(parts.takeLast());
  const Descriptor folder = folderBelow(root, parts, false, why);
  if (folder.get() < 0) return Descriptor();
  // The flags of the mode as the toolkit gives them: written alone, a file is emptied first.
  const bool writing = mode & (QIODevice::WriteOnly | QIODevice::Append);
  int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (writing) {
    flags |= (mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
    if (!(mode & QIODevice::ExistingOnly)) flags |= O_CREAT;
    if (mode & QIODevice::NewOnly) flags |= O_EXCL;
    if (mode & QIODevice::Append) flags |= O_APPEND;
  }
  const bool emptied = writing && ((mode & QIODevice::Truncate) ||
                                   !(mode & (QIODevice::ReadOnly | QIODevice::Append | QIODevice::NewOnly)));
  Descriptor file(::openat(folder.get(), name.constData(), flags, kPrivateFile));
  if (file.get() < 0) {
    *why = whyNotOpened(folder.get(), name, path, errno);
    return file;
  }
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) {
    *why = qt_error_string(errno);
    return Descriptor();
  }
  if (!S_ISREG(st.st_mode)) {
    *why = QStringLiteral("it is not a plain file");
    return Descriptor();
  }
  if (writing && !narrowProgramFile(file.get(), st, path, why)) return Descriptor();
  if (emptied && ::ftruncate(file.get(), 0) != 0) {
    *why = qt_error_string(errno);
    return Descriptor();
  }
  return file;
}

// The folder that holds the entry at path, opened, and the entry's name: in the program's
// folders reached from the program's folder down without following a link, elsewhere by
// its path.  Not valid, with the reason in *why, when it cannot be reached, or when the
// path is a program's folder itself.
Descriptor holdingFolder(const QString& path, QByteArray& name, QString* why) {
  const QString cleaned = QDir::cleanPath(QDir(path).absolutePath());
  const QString root = programFolderHolding(cleaned);
  if (root.isEmpty()) {
    const QFileInfo info(cleaned);
    name = QFile::encodeName(info.fileName());
    Descriptor folder(::open(QFile::encodeName(info.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) *why = qt_error_string(errno);
    return folder;
  }
  QStringList parts = partsBelow(root, cleaned);
  if (parts.isEmpty()) {
    *why = QStringLiteral("it is a folder of Lotwise Basic's own");
    return Descriptor();
  }
  name = QFile::encodeName(parts.takeLast());
  return folderBelow(root, parts, false, why);
}

// Renames from to to, replacing what is there when replace is set.
bool renameEntry(const QString& from, const QString& to, bool replace, QString* why) {
  QString reason;
  QByteArray fromName, toName;
  const Descriptor fromFolder = holdingFolder(from, fromName, &reason);
  const Descriptor toFolder = fromFolder.get() < 0 ? Descriptor() : holdingFolder(to, toName, &reason);
  if (toFolder.get() >= 0) {
    int done = ::renameat2(fromFolder.get(), fromName.constData(), toFolder.get(), toName.constData(),
                           replace ? 0 : RENAME_NOREPLACE);
    // A file system that cannot rename without replacing is asked whether the name is free first.
    if (done != 0 && !replace && errno == EINVAL) {
      struct stat st {};
      if (::fstatat(toFolder.get(), toName.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) errno = EEXIST;
      else done = ::renameat(fromFolder.get(), fromName.constData(), toFolder.get(), toName.constData());
    }
    if (done == 0) return true;
    reason = qt_error_string(errno);
  }
  if (why) *why = reason;
  return false;
}

// Gives the device the reason its open failed, as a failed open of its own would.
bool failedOpen(QFileDevice& file, const QString& why) {
  // The device's own classes set its error text; this one does it for the device's user.
  struct Telling : QFileDevice {
    using QIODevice::setErrorString;
  };
  (file.*&Telling::setErrorString)(why);
  return false;
}

// Makes the program's folder, with the folders above it as the umask has them, 0700.  One
// there before is narrowed at its own place; one the seller named by its variable is the
// seller's and keeps its modes.  A link there is the seller's too: neither followed to
// narrow nor changed.  False, with the reason in *why, when it cannot be made, is no folder,
// or cannot be written to.
bool makeProgramFolder(const QString& path, QString* why) {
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
  } else if (!namedBySeller(path)) {
    // A folder of another owner cannot be narrowed; it is used as it is.
    const Descriptor folder(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (folder.get() >= 0 && ::fstat(folder.get(), &opened) == 0) narrowOpen(folder.get(), opened);
  }
  if (!S_ISDIR(st.st_mode)) return fail(QStringLiteral("it is not a folder"));
  if (::access(name.constData(), W_OK | X_OK) != 0) return fail(qt_error_string(errno));
  return true;
}

QString madeFolder(const Place& place, QString* problem) {
  const QString path = folderPath(place);
  QString why;
  const bool made = makeProgramFolder(path, &why);
  if (problem) *problem = made ? QString() : why;
  return path;
}

}  // namespace

bool MakePrivateFile(const QString& path, QString* why) {
  const QString root = programFolderHolding(path);
  QString reason;
  Descriptor made;
  if (root.isEmpty()) {
    made = Descriptor(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFile));
    if (made.get() < 0) reason = qt_error_string(errno);
  } else {
    made = openProgramFile(root, path, QIODevice::WriteOnly | QIODevice::NewOnly, &reason);
  }
  if (why) *why = reason;
  return made.get() >= 0;
}

bool KeepToOwner(QFileDevice& file) {
  struct stat st {};
  return ::fstat(file.handle(), &st) == 0 && narrowOpen(file.handle(), st) == Narrowing::Done;
}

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

bool OpenForReading(QFile& file) {
  const QString path = QDir::cleanPath(QDir(file.fileName()).absolutePath());
  const QString root = programFolderHolding(path);
  if (root.isEmpty()) return file.open(QIODevice::ReadOnly);
  QString why;
  Descriptor opened = openProgramFile(root, path, QIODevice::ReadOnly, &why);
  if (opened.get() < 0) return failedOpen(file, why);
  return file.open(opened.release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
}

bool RemoveFile(const QString& path, QString* why) {
  QString reason;
  QByteArray name;
  const Descriptor folder = holdingFolder(path, name, &reason);
  if (folder.get() >= 0) {
    if (::unlinkat(folder.get(), name.constData(), 0) == 0) return true;
    reason = qt_error_string(errno);
  }
  if (why) *why = reason;
  return false;
}

bool RenameFile(const QString& from, const QString& to, QString* why) { return renameEntry(from, to, false, why); }

bool ReplaceFile(const QString& from, const QString& to, QString* why) { return renameEntry(from, to, true, why); }

QStringList FolderEntries(const QString& folder, const QStringList& patterns, Listed which, QString* why) {
  const QString cleaned = QDir::cleanPath(QDir(folder).absolutePath());
  const QString root = programFolderHolding(cleaned);
  QString reason;
  const Descriptor reached =
      root.isEmpty() ? Descriptor(::open(QFile::encodeName(cleaned).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
                     : folderBelow(root, partsBelow(root, cleaned), false, &reason);
  if (reached.get() < 0 && reason.isEmpty()) reason = qt_error_string(errno);
  const int listed = reached.get() < 0 ? -1 : ::openat(reached.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
  if (!entries) {
    if (listed >= 0) ::close(listed);
    if (reason.isEmpty()) reason = qt_error_string(errno);
    if (why) *why = reason;
    return {};
  }
  std::vector<QByteArray> wanted;
  for (const QString& pattern : patterns) wanted.push_back(QFile::encodeName(pattern));
  QStringList names;
  while (const dirent* entry = ::readdir(entries)) {
    const char* name = entry->d_name;
    if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0) continue;
    if (std::none_of(wanted.cbegin(), wanted.cend(),
                     [name](const QByteArray& pattern) { return ::fnmatch(pattern.constData(), name, FNM_PERIOD | FNM_CASEFOLD) == 0; }))
      continue;
    struct stat st {};
    if (which != Listed::All && ::fstatat(reached.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Elsewhere a link counts as what it leads to.
    if (which == Listed::PlainFiles && S_ISLNK(st.st_mode) && root.isEmpty() && ::fstatat(reached.get(), name, &st, 0) != 0)
      continue;
    if ((which == Listed::PlainFiles && !S_ISREG(st.st_mode)) || (which == Listed::NotFolders && S_ISDIR(st.st_mode)))
      continue;
    names << QFile::decodeName(name);
  }
  ::closedir(entries);
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int noCase = a.compare(b, Qt::CaseInsensitive);
    return noCase != 0 ? noCase < 0 : a < b;
  });
  if (why) why->clear();
  return names;
}

void SetModesOfTheMountNotice(std::function<void(const QString&)> tell) {
  ModesOfTheMount& notice = modesOfTheMount();
  const std::lock_guard<std::mutex> held(notice.lock);
  notice.tell = std::move(tell);
  notice.told.clear();
}

QString LinkFreeProgramPath(const QString& path) {
  const QString cleaned = QDir::cleanPath(QDir(path).absolutePath());
  const QString root = programFolderHolding(cleaned);
  if (root.isEmpty()) return {};
  const QString resolved = QFileInfo(root).canonicalFilePath();
  return (resolved.isEmpty() ? root : resolved) + cleaned.mid(root.size());
}

bool MakeFolder(const QString& path, QString* why) {
  auto fail = [&](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  const QString folder = QDir::cleanPath(QDir(path).absolutePath());
  const QString root = programFolderHolding(folder);
  if (root.isEmpty()) {
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("it could not be made"));
    return QFileInfo(folder).isDir() || fail(QStringLiteral("it is not a folder"));
  }
  if (!makeProgramFolder(root, why)) return false;
  // Each level below the program's folder is made with its mode, from the one above.
  QString reason;
  return folderBelow(root, partsBelow(root, folder), true, &reason).get() >= 0 || fail(reason);
}

bool OpenForWriting(QFileDevice& file, QIODevice::OpenMode mode) {
  const QString path = QDir::cleanPath(QDir(file.fileName()).absolutePath());
  const QString root = programFolderHolding(path);
  if (root.isEmpty()) return file.open(mode);
  QString why;
  if (auto* plain = qobject_cast<QFile*>(&file)) {
    Descriptor opened = openProgramFile(root, path, mode, &why);
    if (opened.get() < 0) return failedOpen(file, why);
    return plain->open(opened.release(), mode, QFileDevice::AutoCloseHandle);
  }
  // A saved file's temporary file is new, made beside the file; the toolkit would write
  // through a link in the file's place to the file it leads to, so a link there is refused.
  QStringList parts = partsBelow(root, path);
  const QByteArray name = parts.isEmpty() ? QByteArrayLiteral(".") : QFile::encodeName(parts.takeLast());
  const Descriptor folder = folderBelow(root, parts, false, &why);
  if (folder.get() < 0) return failedOpen(file, why);
  struct stat st {};
  if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    return failedOpen(file, whyNotOpened(folder.get(), name, path, ELOOP));
  // It takes the modes of a file there before: narrowed before anything is written.
  if (!file.open(mode)) return false;
  if (::fstat(file.handle(), &st) != 0) return failedOpen(file, qt_error_string(errno));
  return narrowProgramFile(file.handle(), st, path, &why) || failedOpen(file, why);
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

QString ProgramDataFolder(QString* problem) { return madeFolder(kDataPlace, problem); }

QString ConfigFolder(QString* problem) { return madeFolder(kConfigPlace, problem); }

QString ResourceFolder() {
  QString path = qEnvironmentVariable("LWBASIC_RESOURCES");
  if (!path.isEmpty()) return QDir::cleanPath(path);
  const QString exeDir = QCoreApplication::applicationDirPath();
  const QString shared = QDir::cleanPath(exeDir + QStringLiteral("/" LWB_INSTALLED_RESOURCES));
  if (QDir(shared).exists()) return shared;
  return exeDir;
}

}  // namespace lwb
