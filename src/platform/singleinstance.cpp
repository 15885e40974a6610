#include "platform/singleinstance.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace lwb {

namespace {

// The lock this copy holds: the open data folder and lock file, and which folder it is.
struct HeldLock {
  int folder = -1;
  int file = -1;
  dev_t device = 0;
  ino_t inode = 0;
};

HeldLock& held() {
  static HeldLock lock;
  return lock;
}

// Takes the lock of the open folder or file without waiting.  Any failure but another
// holder's lock is the file system's refusal (ENOLCK on a network folder whose lock service
// does not answer, EOPNOTSUPP or EINVAL where it has none).
DataFolderLock lockOpen(int fd, QString* why) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return DataFolderLock::Taken;
  if (errno == EWOULDBLOCK) return DataFolderLock::HeldByAnotherCopy;
  *why = qt_error_string(errno);
  return DataFolderLock::Refused;
}

}  // namespace

QString DataFolderLockPath(const QString& folder) { return folder + QStringLiteral("/lwbasic.lock"); }

DataFolderLock TakeDataFolderLock(const QString& folder, QString* why) {
  // The lock is held on the folder itself, which stays while the program's files are in
  // it, whatever is deleted there (a tidy-up, a folder sync), and on the lock file, where a
  // copy of an earlier version looks for it.  The programs this one starts do not inherit
  // either.
  const int opened = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st {};
  if (opened < 0 || ::fstat(opened, &st) != 0) {
    *why = qt_error_string(errno);
    if (opened >= 0) ::close(opened);
    return DataFolderLock::Failed;
  }
  HeldLock& lock = held();
  if (lock.folder >= 0 && lock.device == st.st_dev && lock.inode == st.st_ino) {
    ::close(opened);
    return DataFolderLock::Taken;
  }
  HeldLock taking{opened, -1, st.st_dev, st.st_ino};
  DataFolderLock taken = lockOpen(taking.folder, why);
  if (taken == DataFolderLock::Taken) {
    // Made the seller's alone at the first start (one there already stays as it is), and
    // locked as opened, without following a link put in its name.
    const QString path = DataFolderLockPath(folder);
    MakePrivateFile(path);
    taking.file = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (taking.file < 0) {
      *why = errno == ELOOP ? QStringLiteral("it is a link, which is not followed") : qt_error_string(errno);
      taken = DataFolderLock::Failed;
    } else if (::fstat(taking.file, &st) != 0 || !S_ISREG(st.st_mode)) {
      *why = QStringLiteral("it is not a file");
      taken = DataFolderLock::Failed;
    } else {
      taken = lockOpen(taking.file, why);
    }
  }
  if (taken != DataFolderLock::Taken) {
    for (const int fd : {taking.folder, taking.file})
      if (fd >= 0) ::close(fd);
    return taken;
  }
  for (const int fd : {lock.folder, lock.file})
    if (fd >= 0) ::close(fd);
  lock = taking;
  return DataFolderLock::Taken;
}

}  // namespace lwb
