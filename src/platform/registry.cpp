/*
 * Keeps registry-style keys and values in settings files, so that callers go on working with
 * roots, key paths and handles. A root picks a settings name; reads go through the written file
 * and then the system's read-only ones, while writes go to the first alone. Values pass through a
 * small text encoding on their way in and out, which keeps strings and DWORDs apart. The two free
 * functions work from a root and path directly; the class first opens a key, which enters it in
 * one process-wide table under a mutex, and later calls look its handle up there.
 */
#include "platform/registry.h"

#include <QHash>
#include <QMutex>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/settings.h"
#include "platform/settings_file.h"

namespace lwb {
namespace {

// The registry's own return codes for the failures that can happen here.
constexpr qint32 kErrorFileNotFound = 2;
constexpr qint32 kErrorInvalidHandle = 6;
constexpr qint32 kErrorWriteFault = 29;
constexpr qint32 kErrorNotSupported = 50;
constexpr qint32 kErrorMoreData = 234;

constexpr qsizetype kStringBuffer = 255;   // characters, terminating NUL included

const QString& dwordTag() {
  static const QString tag = QChar(0) + QStringLiteral("dword:");
  return tag;
}
const QString& stringTag() {
  static const QString tag = QChar(0) + QStringLiteral("sz:");
  return tag;
}

// The added tag is what lets decode give back the same text: a string NUL "dword:5" is stored as
// NUL "sz:" NUL "dword:5", and decode strips only the first tag.
QString encodeString(const QString& text) {
  return text.startsWith(QChar(0)) ? stringTag() + text : text;
}

QString encodeDword(qint32 number) { return dwordTag() + QString::number(number); }

struct Value {
  bool isDword = false;
  QString text;   // a DWORD's signed decimal text
};

// The number is parsed and printed again, so "007" behind the tag reads as "7". One that does not
// fit 32 signed bits, such as 4294967295, falls through and reads as a plain string with its tag
// still in front.
std::optional<Value> decode(const std::optional<QString>& stored) {
  if (!stored) return std::nullopt;
  if (stored->startsWith(dwordTag())) {
    bool ok = false;
    const qint32 number = stored->mid(dwordTag().size()).toInt(&ok);
    if (ok) return Value{true, QString::number(number)};
  }
  if (stored->startsWith(stringTag())) return Value{false, stored->mid(stringTag().size())};
  return Value{false, *stored};
}

// Any other root gives an empty name, which the callers take as a failure.
QString settingsNameOf(qint32 root) {
  if (root == HKEY_LOCAL_MACHINE) return MachineSettingsName();
  if (root == HKEY_CURRENT_USER) return QStringLiteral("registry");
  return {};
}

// The file that takes the writes of a root.
std::shared_ptr<SettingsFile> fileForRoot(qint32 root) { return SettingsFileFor(settingsNameOf(root)); }

// The files a root is read from: the written one first, then the system's read-only ones.
QList<std::shared_ptr<SettingsFile>> filesForRoot(qint32 root) {
  const QString name = settingsNameOf(root);
  if (name.isEmpty()) return {};
  return QList<std::shared_ptr<SettingsFile>>{SettingsFileFor(name)} + SystemSettingsFilesFor(name);
}

// The first file that holds the value wins, so a value in the written file hides the system's.
std::optional<QString> storedValue(qint32 root, const QString& keyPath, const QString& valueName) {
  for (const auto& file : filesForRoot(root))
    if (std::optional<QString> value = file->value(keyPath, valueName)) return value;
  return std::nullopt;
}

bool keyExists(qint32 root, const QString& keyPath) {
  // The closing backslash keeps "Software\Maker" from being found through a section
  // "Software\MakerTwo".
  const QString prefix = keyPath.toCaseFolded() + u'\\';
  for (const auto& file : filesForRoot(root)) {
    if (file->hasSection(keyPath)) return true;
    for (const QString& section : file->sections()) {
      if (section.toCaseFolded().startsWith(prefix)) return true;
    }
  }
  return false;
}

// The table of open keys.
struct OpenKeys {
  struct Key {
    qint32 root;
    QString path;
  };
  QMutex mutex;
  QHash<qint32, Key> keys;
  // Raised before use, so the first handle is 1 and 0 stays free to mean no key.
  qint32 last = 0;
};

OpenKeys& openKeys() {
  static OpenKeys table;
  return table;
}

qint32 addHandle(qint32 root, const QString& keyPath) {
  OpenKeys& t = openKeys();
  QMutexLocker lock(&t.mutex);
  t.keys.insert(++t.last, {root, keyPath});
  return t.last;
}

// Gives a copy, so the caller can use the key after the lock is gone, even if another thread
// closes it.
std::optional<OpenKeys::Key> keyOf(qint32 handle) {
  OpenKeys& t = openKeys();
  QMutexLocker lock(&t.mutex);
  const auto it = t.keys.constFind(handle);
  if (it == t.keys.cend()) return std::nullopt;
  return *it;
}

}  // namespace

bool ReadRegistryString(qint32 root, const QString& keyPath, const QString& valueName,
                        QString& result) {
  result.clear();
  if (settingsNameOf(root).isEmpty() || keyPath.isEmpty() || !keyExists(root, keyPath)) return false;
  const std::optional<Value> value = decode(storedValue(root, keyPath, valueName));
  if (!value) return false;
  result = value->text;
  return true;
}

// The key and the value's type are looked up in the system's files too: a DWORD found only there
// is written to the user's file as a DWORD, and hides the system's from then on.
bool WriteRegistryString(qint32 root, const QString& keyPath, const QString& valueName,
                         const QString& value) {
  const auto file = fileForRoot(root);
  if (!file || keyPath.isEmpty() || !keyExists(root, keyPath)) return false;
  const std::optional<Value> existing = decode(storedValue(root, keyPath, valueName));
  if (!existing || !existing->isDword) return file->setValue(keyPath, valueName, encodeString(value));
  bool ok = false;
  const double number = std::nearbyint(value.trimmed().toDouble(&ok));
  // Written as a negated range test so that NaN, which fails every comparison, is refused too. The
  // test follows the rounding: 2147483647.4 is accepted, 2147483647.5 is not.
  if (!ok || !(number >= std::numeric_limits<qint32>::min() &&
               number <= std::numeric_limits<qint32>::max()))
    return false;
  return file->setValue(keyPath, valueName, encodeDword(qint32(number)));
}

CRegistry::~CRegistry() { CloseKey(hKey_); }

qint32 CRegistry::OpenKey(qint32 root, const QString& keyPath, bool create, qint32 errorCode,
                          qint32& disposition, bool hold, qint32 options, qint32 accessMask) {
  Q_UNUSED(errorCode);
  Q_UNUSED(options);
  Q_UNUSED(accessMask);
  disposition = 0;
  const auto file = fileForRoot(root);
  if (!file || keyPath.isEmpty()) return 0;
  if (keyExists(root, keyPath)) {
    if (create) disposition = REG_OPENED_EXISTING_KEY;
  } else {
    if (!create || !file->addSection(keyPath)) return 0;
    disposition = REG_CREATED_NEW_KEY;
  }
  const qint32 handle = addHandle(root, keyPath);
  // Without hold the caller must pass the handle to CloseKey, since the destructor closes only the
  // held one. A failed open has returned above and leaves the held key open.
  if (hold) {
    CloseKey(hKey_);
    hKey_ = handle;
  }
  return handle;
}

qint32 CRegistry::ReadStringValue(const QString& valueName, QString& value, const QString& def,
                                  qint32 key) {
  const qint32 handle = key ? key : hKey_;
  if (!handle) return 0;
  const auto open = keyOf(handle);
  if (!open) {
    value = def;
    return kErrorInvalidHandle;
  }
  const std::optional<Value> stored = decode(storedValue(open->root, open->path, valueName));
  if (!stored) {
    value = def;
    return kErrorFileNotFound;
  }
  // The 1 counts the terminating NUL: 254 characters fit, 255 do not.
  if (stored->text.size() + 1 > kStringBuffer) {
    value = def;
    return kErrorMoreData;
  }
  value = stored->text;
  return 0;
}

// Unlike WriteRegistryString, this does not look at the stored type: a DWORD written here becomes
// a string.
qint32 CRegistry::WriteStringValue(const QString& valueName, const QString& value, qint32 key) {
  const qint32 handle = key ? key : hKey_;
  if (!handle) return 0;
  const auto open = keyOf(handle);
  if (!open) return kErrorInvalidHandle;
  return fileForRoot(open->root)->setValue(open->path, valueName, encodeString(value))
             ? 0
             : kErrorWriteFault;
}

void CRegistry::CloseKey(qint32& key) {
  // Copied first because key may be hKey_ itself, as in the destructor and OpenKey.
  const qint32 handle = key;
  if (!handle) return;
  {
    OpenKeys& t = openKeys();
    QMutexLocker lock(&t.mutex);
    t.keys.remove(handle);
  }
  // Closing the held key through a caller's copy of its handle also ends the hold, so later calls
  // without a key do not use a closed handle.
  if (hKey_ == handle) hKey_ = 0;
  key = 0;
}

qint32 CRegistry::ConnectRegistry(const QString& computerName, qint32 root, qint32& errorCode,
                                  bool hold) {
  Q_UNUSED(computerName);
  Q_UNUSED(root);
  Q_UNUSED(hold);
  errorCode = kErrorNotSupported;
  return 0;
}

bool CRegistry::DeleteKey(const QString& keyPath, qint32 key) {
  Q_UNUSED(keyPath);
  Q_UNUSED(key);
  return false;
}

}  // namespace lwb
