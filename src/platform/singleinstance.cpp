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

// The lock this copy holds: the open lock file, and which file it is.
struct HeldLock {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
};

HeldLock& held() {
  static HeldLock lock;
  return lock;
}

}  // namespace

QString DataFolderLockPath(const QString& folder) { return folder + QStringLiteral("/lwbasic.lock"); }

DataFolderLock TakeDataFolderLock(const QString& folder, QString* why) {
  const QString path = DataFolderLockPath(folder);
  // Made the seller's alone at the first start (one there already stays as it is).  The
  // lock is taken on the file opened, without following a link put in its name; the
  // programs this one starts do not inherit it.
  MakePrivateFile(path);
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *why = errno == ELOOP ? QStringLiteral("it is a link, which is not followed") : qt_error_string(errno);
    return DataFolderLock::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *why = QStringLiteral("it is not a file");
    return DataFolderLock::Failed;
  }
  HeldLock& lock = held();
  if (lock.fd >= 0 && lock.device == st.st_dev && lock.inode == st.st_ino) {
    ::close(fd);
    return DataFolderLock::Taken;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return DataFolderLock::HeldByAnotherCopy;
    *why = qt_error_string(error);
    return DataFolderLock::Failed;
  }
  if (lock.fd >= 0) ::close(lock.fd);
  lock = {fd, st.st_dev, st.st_ino};
  return DataFolderLock::Taken;
}

}  // namespace lwb
