#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <vector>

#include "platform/paths.h"
#include "platform/secrets.h"
#include "platform/settings_file.h"

namespace lwb {
namespace {

struct FileCache {
  QMutex mutex;
  QString folder;
  QHash<QString, std::shared_ptr<SettingsFile>> files;   // by file name
  std::optional<QList<std::shared_ptr<SettingsFile>>> systemFiles;   // of the machine-wide settings
  int batches = 0;                                       // SettingsBatch objects alive
  QList<std::shared_ptr<SettingsFile>> batched;          // files of the open batch
};

FileCache& cache() {
  static FileCache instance;
  return instance;
}

// Letters, digits, blank, "-", "_" and "." (not leading) stand as they are; every other
// byte of the UTF-8 text becomes %XX, so different names never share a file.
QString fileNameFor(const QString& appName) {
  const QByteArray utf8 = appName.toCaseFolded().toUtf8();
  QString name;
  name.reserve(utf8.size() + 4);
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '_' ||
        (c == '.' && i > 0))
      name += QLatin1Char(c);
    else
      name += QStringLiteral("%%1").arg(uchar(c), 2, 16, QLatin1Char('0')).toUpper();
  }
  return name + QLatin1String(".ini");
}

bool validAddress(const QString& appName, const QString& section, const QString& key) {
  return !appName.isEmpty() && !section.isEmpty() && !key.isEmpty();
}

// A secret found in plain text in the settings file goes to the SecretStore and leaves
// the file; it stays where it is when it could not be moved.  An empty one is no secret:
// it is left in the file, and never replaces what the SecretStore holds.
void moveToSecretStore(SettingsFile& file, const QString& appName, const QString& section,
                       const QString& key, const QString& value) {
  if (!value.isEmpty() && SecretStore::instance().write(appName, section, key, value) == SecretStatus::Ok)
    file.remove(section, key);
}

// Earlier versions kept every key of this section in the SecretStore, IDs that are not
// secret included.
bool wasSecretBefore(const QString& section) {
  return section.compare(QLatin1String("DeveloperKeys"), Qt::CaseInsensitive) == 0;
}

// A key that is not secret but was kept in the SecretStore by an earlier version comes back
// to the user's settings file; it is read from the store when it cannot be written back.
// A locked keyring is not asked to unlock for it.
std::optional<QString> takeBackFromSecretStore(SettingsFile& file, const QString& appName,
                                               const QString& section, const QString& key) {
  if (!wasSecretBefore(section)) return std::nullopt;
  const SecretStore::WithoutPrompt unasked;
  const std::optional<QString> kept = SecretStore::instance().read(appName, section, key).value;
  if (kept && file.setValue(section, key, *kept)) SecretStore::instance().remove(appName, section, key);
  return kept;
}

// The value of the system's files under the user's settings, the most important first.
std::optional<QString> systemValue(const QString& appName, const QString& section, const QString& key) {
  for (const auto& file : SystemSettingsFilesFor(appName))
    if (std::optional<QString> value = file->value(section, key)) return value;
  return std::nullopt;
}

// The folders of $XDG_CONFIG_DIRS in their order; relative paths are not taken.
QStringList systemConfigFolders() {
  const QString listed = qEnvironmentVariable("XDG_CONFIG_DIRS");
  QStringList folders;
  for (const QString& folder : listed.split(u':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(folder)) folders.append(QDir::cleanPath(folder));
  if (folders.isEmpty() && listed.isEmpty()) folders.append(QStringLiteral("/etc/xdg"));
  return folders;
}

}  // namespace

QString SettingsFolder() {
  FileCache& c = cache();
  QMutexLocker lock(&c.mutex);
  if (c.folder.isEmpty()) c.folder = ConfigFolder();
  return c.folder;
}

std::shared_ptr<SettingsFile> SettingsFileFor(const QString& appName) {
  if (appName.isEmpty()) return nullptr;
  const QString name = fileNameFor(appName);
  const QString folder = SettingsFolder();
  FileCache& c = cache();
  QMutexLocker lock(&c.mutex);
  std::shared_ptr<SettingsFile>& file = c.files[name];
  if (!file) file = std::make_shared<SettingsFile>(folder + u'/' + name);
  if (c.batches > 0 && !c.batched.contains(file)) {
    file->beginBatch();
    c.batched.append(file);
  }
  return file;
}

QList<std::shared_ptr<SettingsFile>> SystemSettingsFilesFor(const QString& appName) {
  if (appName.compare(MachineSettingsName(), Qt::CaseInsensitive) != 0) return {};
  const QString folder = SettingsFolder();
  FileCache& c = cache();
  QMutexLocker lock(&c.mutex);
  if (!c.systemFiles) {
    c.systemFiles.emplace();
    const QString own = QFileInfo(folder).canonicalFilePath();
    for (const QString& system : systemConfigFolders()) {
      const QString path = system + QStringLiteral("/lotwise-basic");
      if (!own.isEmpty() && QFileInfo(path).canonicalFilePath() == own) continue;
      c.systemFiles->append(std::make_shared<SettingsFile>(path + u'/' + fileNameFor(appName),
                                                           SettingsFile::Access::ReadOnly));
    }
  }
  return *c.systemFiles;
}

SettingsBatch::SettingsBatch() {
  FileCache& c = cache();
  QMutexLocker lock(&c.mutex);
  ++c.batches;
}

SettingsBatch::~SettingsBatch() { finish(); }

bool SettingsBatch::finish() {
  if (finished_) return written_;
  finished_ = true;
  QList<std::shared_ptr<SettingsFile>> files;
  {
    FileCache& c = cache();
    QMutexLocker lock(&c.mutex);
    if (--c.batches > 0) return written_;
    files.swap(c.batched);
  }
  for (const auto& file : files) written_ = file->endBatch() && written_;
  return written_;
}

namespace {

// The section of a settings file that notes the takeovers of secrets still to be done: the
// section taken over as key, the settings name it is taken from as value.
const QString kSecretsToTakeOver = QStringLiteral("SecretsToTakeOver");

// A setting as it is stored, none when it is not set; for a secret the keyring holds but
// cannot give, none with the reason.
SecretRead readStored(const QString& appName, const QString& section, const QString& key) {
  const auto file = SettingsFileFor(appName);
  const std::optional<QString> plain = file->value(section, key);
  if (plain && !IsSecretSetting(section, key)) return {SecretStatus::Ok, plain};
  if (plain && !plain->isEmpty()) {
    moveToSecretStore(*file, appName, section, key, *plain);
    return {SecretStatus::Ok, plain};
  }
  if (IsSecretSetting(section, key)) {
    const SecretRead kept = SecretStore::instance().read(appName, section, key);
    // A secret the keyring holds but cannot give is not replaced by the system's value,
    // nor by a key left empty in the user's file.
    if (kept.status != SecretStatus::Ok) return {kept.status, std::nullopt};
    if (kept.value) return kept;
    if (plain) return {SecretStatus::Ok, plain};
  } else if (const std::optional<QString> kept = takeBackFromSecretStore(*file, appName, section, key)) {
    return {SecretStatus::Ok, kept};
  }
  return {SecretStatus::Ok, systemValue(appName, section, key)};
}

}  // namespace

SecretStatus TakeOverSecrets(const QString& from, const QString& to, const QString& section) {
  if (from.isEmpty() || to.isEmpty() || section.isEmpty()) return SecretStatus::NotWritten;
  const SecretEntries given = ReadSecretSettings(from, section);
  SecretStatus status = given.status;
  for (const auto& [key, value] : given.entries) {
    if (value.isEmpty()) continue;   // no password
    const SecretRead held = readStored(to, section, key);
    if (held.status != SecretStatus::Ok) {
      status = held.status;
      continue;
    }
    if (held.value) continue;   // what `to` holds is never written over
    if (const SecretStatus written = WriteSetting(to, section, key, value); written != SecretStatus::Ok) status = written;
  }
  const auto file = SettingsFileFor(to);
  if (status == SecretStatus::Ok) {
    if (file->value(kSecretsToTakeOver, section) && !file->remove(kSecretsToTakeOver, section))
      return SecretStatus::NotWritten;
  } else if (file->value(kSecretsToTakeOver, section) != from && !file->setValue(kSecretsToTakeOver, section, from)) {
    return SecretStatus::NotWritten;
  }
  return status;
}

QString SecretsToTakeOverFrom(const QString& appName, const QString& section) {
  if (appName.isEmpty() || section.isEmpty()) return QString();
  return SettingsFileFor(appName)->value(kSecretsToTakeOver, section).value_or(QString());
}

SettingRead ReadSetting(const QString& appName, const QString& section, const QString& key,
                        const QString& def) {
  if (!validAddress(appName, section, key)) return {def};
  // A takeover of the section's secrets still to be done is tried again first; while it
  // fails, a secret not held here may be one it would bring: it reads as the reason.
  if (IsSecretSetting(section, key))
    if (const QString from = SecretsToTakeOverFrom(appName, section); !from.isEmpty())
      if (const SecretStatus status = TakeOverSecrets(from, appName, section); status != SecretStatus::Ok) {
        const SecretRead own = readStored(appName, section, key);
        if (own.status == SecretStatus::Ok && own.value) return {*own.value};
        return {def, own.status == SecretStatus::Ok ? status : own.status};
      }
  const SecretRead stored = readStored(appName, section, key);
  return {stored.value.value_or(def), stored.status};
}

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& def) {
  if (IsSecretSetting(section, key)) {
    qCritical("%s %s/%s/%s", kPlainSecretRead, qUtf8Printable(appName), qUtf8Printable(section), qUtf8Printable(key));
    return def;
  }
  return ReadSetting(appName, section, key, def).value;
}

SecretStatus WriteSetting(const QString& appName, const QString& section, const QString& key,
                          const QString& value) {
  if (!validAddress(appName, section, key)) return SecretStatus::NotWritten;
  const auto file = SettingsFileFor(appName);
  if (!IsSecretSetting(section, key))
    return file->setValue(section, key, value) ? SecretStatus::Ok : SecretStatus::NotWritten;
  const SecretStatus status = SecretStore::instance().write(appName, section, key, value);
  if (status != SecretStatus::Ok) return status;
  return file->remove(section, key) ? SecretStatus::Ok : SecretStatus::NotWritten;
}

bool SaveSetting(const QString& appName, const QString& section, const QString& key,
                 const QString& value) {
  return WriteSetting(appName, section, key, value) == SecretStatus::Ok;
}

void DeleteSetting(const QString& appName, const QString& section, const QString& key) {
  if (appName.isEmpty() || section.isEmpty()) return;
  const auto file = SettingsFileFor(appName);
  if (key.isEmpty()) {
    file->removeSection(section);
    SecretStore::instance().remove(appName, section);
    return;
  }
  if (IsSecretSetting(section, key)) SecretStore::instance().remove(appName, section, key);
  file->remove(section, key);
}

QList<QPair<QString, QString>> GetAllSettings(const QString& appName, const QString& section) {
  QList<QPair<QString, QString>> all;
  if (appName.isEmpty() || section.isEmpty()) return all;
  const auto file = SettingsFileFor(appName);
  QSet<QString> seen;
  for (const auto& [key, value] : file->entries(section)) {
    seen.insert(key.toCaseFolded());
    if (IsSecretSetting(section, key)) moveToSecretStore(*file, appName, section, key, value);
    else all.append({key, value});
  }
  if (wasSecretBefore(section)) {
    const SecretStore::WithoutPrompt unasked;
    for (const auto& [key, value] : SecretStore::instance().entries(appName, section).entries)
      if (!IsSecretSetting(section, key) && !seen.contains(key.toCaseFolded())) {
        if (const std::optional<QString> kept = takeBackFromSecretStore(*file, appName, section, key))
          all.append({key, *kept});
        seen.insert(key.toCaseFolded());
      }
  }
  for (const auto& system : SystemSettingsFilesFor(appName))
    for (const auto& entry : system->entries(section)) {
      if (!seen.contains(entry.first.toCaseFolded()) && !IsSecretSetting(section, entry.first)) all.append(entry);
      seen.insert(entry.first.toCaseFolded());
    }
  return all;
}

SecretEntries ReadSecretSettings(const QString& appName, const QString& section) {
  if (appName.isEmpty() || section.isEmpty()) return {};
  const auto file = SettingsFileFor(appName);
  for (const auto& [key, value] : file->entries(section))
    if (IsSecretSetting(section, key)) moveToSecretStore(*file, appName, section, key, value);
  // What the user's file still holds comes first (a secret the store did not take is newer
  // than what it holds), but for an empty key, then what the store holds, then the system's.
  QList<QPair<QString, QString>> left, empty;
  for (const auto& entry : file->entries(section))
    if (IsSecretSetting(section, entry.first)) (entry.second.isEmpty() ? empty : left).append(entry);
  const SecretEntries kept = SecretStore::instance().entries(appName, section);
  QList<QPair<QString, QString>> system;
  for (const auto& systemFile : SystemSettingsFilesFor(appName))
    for (const auto& entry : systemFile->entries(section))
      if (IsSecretSetting(section, entry.first)) system.append(entry);
  SecretEntries secrets{{}, kept.status};
  QSet<QString> seen;
  using Entries = QList<QPair<QString, QString>>;
  for (const Entries* entries : std::initializer_list<const Entries*>{&left, &kept.entries, &empty, &system})
    for (const auto& entry : *entries) {
      // (The store may still hold IDs that earlier versions kept there.)
      if (!seen.contains(entry.first.toCaseFolded()) && IsSecretSetting(section, entry.first))
        secrets.entries.append(entry);
      seen.insert(entry.first.toCaseFolded());
    }
  return secrets;
}

QStringList GetSettingSections(const QString& appName) {
  if (appName.isEmpty()) return {};
  QStringList sections = SettingsFileFor(appName)->sections();
  QSet<QString> seen;
  for (const QString& s : sections) seen.insert(s.toCaseFolded());
  QStringList more = SecretStore::instance().sections(appName);
  for (const auto& system : SystemSettingsFilesFor(appName)) more += system->sections();
  for (const QString& s : more) {
    if (!seen.contains(s.toCaseFolded())) sections.append(s);
    seen.insert(s.toCaseFolded());
  }
  return sections;
}

bool IsSecretSetting(const QString& section, const QString& key) {
  Q_UNUSED(section);
  return key.endsWith(QLatin1String("Password"), Qt::CaseInsensitive) ||
         key.endsWith(QLatin1String("Pass"), Qt::CaseInsensitive) ||
         key.endsWith(QLatin1String("CertificateId"), Qt::CaseInsensitive);
}

namespace {

// The checks alive on this thread, the newest last.
thread_local std::vector<SettingsWriteCheck*> writeChecks;

}  // namespace

SettingsWriteCheck::SettingsWriteCheck() { writeChecks.push_back(this); }

SettingsWriteCheck::~SettingsWriteCheck() { std::erase(writeChecks, this); }

void NoteRefusedSettingsWrite(const QString& reason) {
  for (SettingsWriteCheck* check : writeChecks)
    if (!check->refusals_.contains(reason)) check->refusals_.append(reason);
}

QList<UnreadSettingsFile> UnreadSettingsFiles() {
  QList<UnreadSettingsFile> unread;
  const QDir folder(SettingsFolder());
  // Whatever stands under a settings file's name: a folder, a pipe, a link too.
  const QStringList names = FolderEntries(
      folder.path(), {QStringLiteral("*.ini"), QStringLiteral("keyring.conf"), QStringLiteral("secrets.conf")}, Listed::All);
  for (const QString& name : names) {
    const QString path = folder.filePath(name);
    if (const QString reason = SettingsFile(path).refusal(); !reason.isEmpty())
      unread.append({path, reason, false});
  }
  for (const auto& system : SystemSettingsFilesFor(MachineSettingsName()))
    if (const QString reason = system->refusal(); !reason.isEmpty()) unread.append({system->path(), reason, true});
  return unread;
}

void ReloadSettings() {
  {
    FileCache& c = cache();
    QMutexLocker lock(&c.mutex);
    c.files.clear();
    c.systemFiles.reset();
    c.folder.clear();
  }
  SecretStore::instance().reset();
}

}  // namespace lwb
