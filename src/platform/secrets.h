#pragma once
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace lwb {

// Keeps passwords and keys, addressed like settings by settings name, section and key
// (sections and keys match without regard to case).  The settings store routes every key
// for which IsSecretSetting() is true here, so callers use GetSetting/SaveSetting as usual.
//
// Backends:
// - "keyring": the desktop keyring through the Secret Service, when one already runs on
//   the session bus (a keyring daemon is never started for us);
// - "file": ConfigFolder()/secrets.conf, readable and writable by the user only (0600),
//   otherwise.
// $LWBASIC_SECRETS = "file" or "keyring" forces one; a forced keyring that cannot be
// reached makes reads find nothing and writes fail.  When the keyring is in use, secrets
// left in secrets.conf from a session without one are moved into it.
// Secret values are never logged.
class SecretStore {
 public:
  static SecretStore& instance();

  // "keyring" or "file".
  QString backendName();

  std::optional<QString> read(const QString& appName, const QString& section,
                              const QString& key);
  bool write(const QString& appName, const QString& section, const QString& key,
             const QString& value);
  // Removes one key, or every key of the section when key is empty.  True when nothing of
  // it is left.
  bool remove(const QString& appName, const QString& section, const QString& key = QString());
  // The keys (first spelling) and values of a section.
  QList<QPair<QString, QString>> entries(const QString& appName, const QString& section);
  // The sections of a settings name that hold secrets.
  QStringList sections(const QString& appName);

  // Forgets the backend in use; the next call chooses again (ReloadSettings calls it).
  void reset();

  class Backend;   // the keyring or the file; defined with them

 private:
  SecretStore();
  ~SecretStore();
  Backend& backend();   // mutex_ held

  QMutex mutex_;
  std::unique_ptr<Backend> backend_;
};

}  // namespace lwb
