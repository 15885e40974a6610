#pragma once
// One settings file and the cache of them, shared by the settings store, the secrets file
// and the registry layer.  Not for use outside src/platform.
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace lwb {

// A file of "[Section]" lines and "key=value" lines, kept in the order they were first
// written.  Sections and keys match without regard to case; the first spelling written is
// the one kept.  Escapes (\\ \n \r \t \s for a leading or trailing blank, \= and \[ in
// keys, \uXXXX for other control characters) make every text round-trip exactly.
//
// Every access first looks at the file's size, modification time and inode, and reads it
// again when another program has changed it.  Every change rewrites the whole file
// atomically, readable and writable by its owner only (0600), one that an earlier version
// left open to others too.
//
// Only a plain text file of a settings file's size is read at all (see
// SetSettingsFileReport); one that is not (a named pipe, a device, a folder, one too large,
// one that is not text or cannot be opened, and in the user's settings folder a link, which
// the program does not follow there) reads as empty and is refused: it is never
// written over, so what it holds is not lost; every change fails until it is set aside
// (SetSettingsFileAside).  No change makes a file larger than the read takes: it fails,
// and the file stays as it was.  A text file with lines that make no sense gives what can
// be read: before it is first written over, it is renamed to "<file>.damaged".  Every
// change that fails says why to the SettingsWriteCheck objects alive (settings.h) and to
// the report of SetSettingsFileReport.
class SettingsFile {
 public:
  // ReadOnly files (the system's) are read and never written: every change fails.
  enum class Access { ReadWrite, ReadOnly };
  explicit SettingsFile(QString path, Access access = Access::ReadWrite);

  QString path() const { return path_; }
  // Why the file there is not read ("it is a named pipe, not a plain file"); empty when it
  // is read, or there is none.
  QString refusal();

  std::optional<QString> value(const QString& section, const QString& key);
  // Keys (as first written) and values of a section, in file order.
  QList<QPair<QString, QString>> entries(const QString& section);
  QStringList sections();
  bool hasSection(const QString& section);

  // Each returns false when the file could not be written; memory then still matches
  // the file.  Changing nothing (same value, nothing to remove) writes nothing.
  bool setValue(const QString& section, const QString& key, const QString& value);
  bool addSection(const QString& section);
  bool remove(const QString& section, const QString& key);
  bool removeSection(const QString& section);

  // While a batch is open, changes stay in memory (reads see them) and the file is
  // written once, when the last open batch ends.  endBatch returns false when that write
  // failed; the next access then reads the file again.
  void beginBatch();
  bool endBatch();

 private:
  struct Section {
    QString name;
    QList<QPair<QString, QString>> entries;
    QHash<QString, qsizetype> index;   // folded key -> position in entries
  };
  struct Data {
    QList<Section> sections;
    QHash<QString, qsizetype> index;   // folded section name -> position in sections
  };
  struct Stamp {
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    bool operator==(const Stamp&) const = default;
  };

  static Stamp stampOf(const QString& path, Access access);
  static Section& sectionFor(Data& data, const QString& name);
  static void setIn(Section& section, const QString& key, const QString& value);
  static void reindex(Section& section);
  static void reindex(Data& data);
  static QByteArray serialize(const Data& data);
  // Returns false when the bytes are not text.  *partial is set when some lines were skipped.
  static bool parse(const QByteArray& bytes, Data& data, bool* partial);

  void refresh();                 // mutex held
  bool write(Data next);          // mutex held
  // Tells why a change failed; false.
  bool refused(const QString& reason);
  bool keepDamagedCopy();
  const Section* find(const QString& section) const;

  const QString path_;
  const Access access_;
  QMutex mutex_;
  Data data_;
  Stamp stamp_;
  bool loaded_ = false;
  bool damaged_ = false;   // read in part: kept aside before the first write
  QString refusal_;        // not read at all, and why: never written over
  int batches_ = 0;
  bool pending_ = false;   // changes of a batch not written yet
};

// The folder of the settings files: ConfigFolder() as it was at the first use after the
// last ReloadSettings().
QString SettingsFolder();

// Gives the reason of a change that failed to the SettingsWriteCheck objects alive on
// this thread.
void NoteRefusedSettingsWrite(const QString& reason);

// The cached file of a settings name; nullptr for an empty name.  The file name is the
// name, folded to one case and made safe, with ".ini" appended.
std::shared_ptr<SettingsFile> SettingsFileFor(const QString& appName);

// The system's read-only files under the settings of a name, most important first: for
// the machine-wide settings "lotwise-basic/machine.ini" of every folder of
// $XDG_CONFIG_DIRS (default /etc/xdg), whether it exists now or not; none for any other
// name.  A folder that is the user's own settings folder is left out.
QList<std::shared_ptr<SettingsFile>> SystemSettingsFilesFor(const QString& appName);

}  // namespace lwb
