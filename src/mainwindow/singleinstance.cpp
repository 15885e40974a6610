#include "mainwindow/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

#include "core/state.h"

namespace lwb {

QString SingleInstanceLockPath() {
  // The program folder's path, hashed, names the lock: copies on other folders (other
  // users' data, the tests' own folders) do not meet.
  const QByteArray folder = QDir(State().ProgramFolder).absolutePath().toUtf8();
  const QString id = QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  return runtime + QStringLiteral("/lotwise-basic-") + id + QStringLiteral(".lock");
}

bool TakeSingleInstanceLock() {
  static std::unique_ptr<QLockFile> lock;
  if (lock) return true;
  auto file = std::make_unique<QLockFile>(SingleInstanceLockPath());
  // Age never makes the lock stale (the first copy may run for days); a lock whose copy
  // is no longer running is taken over.
  file->setStaleLockTime(0);
  if (!file->tryLock(0)) return false;
  lock = std::move(file);
  return true;
}

}  // namespace lwb
