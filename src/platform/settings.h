#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/secrets.h"

namespace lwb {

// The per-user settings store: values are texts addressed by settings name (one file per
// name in ConfigFolder(): the name in one case, made safe, + ".ini"), section and key.
// Settings names, sections and keys match without regard to case; the first spelling
// written is kept.  Every write is atomic (temporary file, then rename), and the files are
// their owner's alone (0600, in a 0700 folder).  A file changed by another program (the
// set-up wizard) is read again on the next access.  A text file with senseless lines gives
// what it can; before the first write over it, it is kept as "<file>.damaged".  A file
// that is not read at all (see SetSettingsFileReport) reads as empty, and every write to
// it fails: it is never written over.  No write makes a file larger than its read takes:
// it fails, naming the largest setting, and the file stays as it was.
//
// Passwords and certificate IDs (see IsSecretSetting) never reach a settings file: they
// are kept by the SecretStore under the same settings name, section and key, so callers
// don't see the difference.
//
// The machine-wide settings (MachineSettingsName()) are read from the user's own file
// first, then from the system's read-only files ("lotwise-basic/machine.ini" of the
// folders of $XDG_CONFIG_DIRS, default /etc/xdg, the first folder the most important), so
// the user's file overrides a packager's key by key.  A system file is never written, and
// its keys, secrets included, are read where they are: every write and deletion goes to
// the user's file (or the SecretStore), and a key deleted there reads the system's value
// again.

// Reads and writes a setting that is not a secret (see IsSecretSetting).  A secret never
// comes out of GetSetting: its read may fail (a locked keyring), and a caller that could
// not tell a password not read from none would send or store a blank.  Asked for one, it
// gives def and reports the mistake on the error output; read secrets with ReadSetting.
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& def = QString());
// How that report begins (the tests fail on it).
inline constexpr char kPlainSecretRead[] = "A secret was asked of the plain settings read:";
// Returns false when the value could not be stored (the caller may report it).
bool SaveSetting(const QString& appName, const QString& section, const QString& key,
                 const QString& value);

// The read of any setting with what became of it: a secret the keyring holds but cannot
// give reads as def (not as the system's value) with the reason (the keyring is locked),
// so that it is not taken for an empty one.  A setting that is not secret is always Ok.
struct SettingRead {
  QString value;
  SecretStatus status = SecretStatus::Ok;
  bool read() const { return status == SecretStatus::Ok; }
};
SettingRead ReadSetting(const QString& appName, const QString& section, const QString& key,
                        const QString& def = QString());
// NotWritten for a settings file that could not be written.
SecretStatus WriteSetting(const QString& appName, const QString& section, const QString& key,
                          const QString& value);

// Takes over into the settings name `to` the secrets of the section that the settings name
// `from` holds and `to` does not: what `to` holds (a password set there since) is never
// written over, and an empty secret is none.  Ok once every one was read and stored.
// Otherwise (the keyring is locked, or does not answer) why not: the takeover then waits,
// noted in the settings file of `to`, until a call of this or a read of a secret of the
// section of `to` (ReadSetting, which tries it again first) finishes it.  While it waits,
// a secret that `to` does not hold reads as why it waits, not as none.
SecretStatus TakeOverSecrets(const QString& from, const QString& to, const QString& section);
// The settings name whose secrets of the section wait to be taken over into appName;
// empty when none do.
QString SecretsToTakeOverFrom(const QString& appName, const QString& section);

// Deletes one key, or the whole section when key is empty.
void DeleteSetting(const QString& appName, const QString& section,
                   const QString& key = QString());
// Every key and value of a section that is not secret, in file order, then the keys that
// only the system's files hold.
QList<QPair<QString, QString>> GetAllSettings(const QString& appName, const QString& section);
// The secrets of a section (see SecretStore::entries).
SecretEntries ReadSecretSettings(const QString& appName, const QString& section);
QStringList GetSettingSections(const QString& appName);

// Gathers the writes of the settings files while it lives: every file changed meanwhile
// is written once, when the outermost batch ends, instead of once per key (the settings
// dialog's Apply stores well over a hundred keys).  Reads meanwhile see what was written.
class SettingsBatch {
 public:
  SettingsBatch();
  ~SettingsBatch();
  SettingsBatch(const SettingsBatch&) = delete;
  SettingsBatch& operator=(const SettingsBatch&) = delete;
  // Ends the batch now rather than at its end of life: false when a file of the batch
  // could not be written.  Inside another batch nothing is written yet, and it gives true.
  bool finish();

 private:
  bool finished_ = false;
  bool written_ = true;
};

// True for the settings that hold a secret: every key whose name ends with "Password",
// "Pass" or "CertificateId" (any case), in any section.  The other developer keys (the
// developer and application IDs) and user IDs are not secret.
bool IsSecretSetting(const QString& section, const QString& key);

// Settings name of the machine-wide settings: developer keys, the fallback account, the
// maker's addresses, registered controls and the machine registry keys.
inline QString MachineSettingsName() { return QStringLiteral("machine"); }

// Drops every cached file so the next access reads the files again (tests, and after
// another program has written them).
void ReloadSettings();

// A settings file that is not a plain file (a named pipe, a device, a folder), that holds
// far more than any settings file, that is not text or that cannot be opened is not read:
// its settings read as absent.  Each is named once, with the reason, to the report set
// here (the program writes it to its activity log), and so is each write that fails,
// with its reason; those found before a report is set go to it when it is set.  The
// report is made while the file is being read or written: it reads no settings.
void SetSettingsFileReport(std::function<void(const QString& message)> report);

// A settings file that is not read, and why ("it is a named pipe, not a plain file").
struct UnreadSettingsFile {
  QString path;
  QString reason;
  bool system = false;   // one of the system's read-only files
};
// The settings files that are not read now: those of the user's settings folder (every
// "*.ini" file, and the files of the SecretStore), then the system's files of the
// machine-wide settings.  Each of the user's files that is read is narrowed to its owner,
// as every read does.
QList<UnreadSettingsFile> UnreadSettingsFiles();
// Renames a settings file (or whatever stands in its place: a folder, a pipe, a link) to
// the first free "<file>.damaged[.N]", so that its settings start anew and it is kept;
// the new name, empty when it could not be renamed.  Call ReloadSettings() afterwards.
QString SetSettingsFileAside(const QString& path);

// Gathers why the settings writes made on this thread while it lives failed (a file that
// would grow past what its read takes, one that was not read, one that cannot be
// written), each once, as the seller is told it: a window that stores what the seller
// typed says what was not stored rather than drop it unseen.  Several may live at once;
// each hears every failure.
class SettingsWriteCheck {
 public:
  SettingsWriteCheck();
  ~SettingsWriteCheck();
  SettingsWriteCheck(const SettingsWriteCheck&) = delete;
  SettingsWriteCheck& operator=(const SettingsWriteCheck&) = delete;
  const QStringList& refusals() const { return refusals_; }

 private:
  friend void NoteRefusedSettingsWrite(const QString& reason);
  QStringList refusals_;
};

}  // namespace lwb
