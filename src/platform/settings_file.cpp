#include "platform/settings_file.h"

#include "platform/paths.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringView>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace lwb {
namespace {

enum class Part { Section, Key, Value };

QString fold(const QString& text) { return text.toCaseFolded(); }

QString escape(const QString& text, Part part) {
  QString out;
  out.reserve(text.size() + 8);
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    const char16_t u = c.unicode();
    if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
    } else if (u == u'\\') {
      out += QLatin1String("\\\\");
    } else if (u == u'\n') {
      out += QLatin1String("\\n");
    } else if (u == u'\r') {
      out += QLatin1String("\\r");
    } else if (u == u'\t') {
      out += QLatin1String("\\t");
    } else if (u == u' ' && (i == 0 || i == n - 1)) {
      out += QLatin1String("\\s");   // raw blanks at either end are trimmed on reading
    } else if (part == Part::Key && (u == u'=' || (u == u'[' && i == 0))) {
      out += QLatin1Char('\\');
      out += c;
    } else if (u < 0x20 || u == 0x7f || c.isSurrogate()) {
      out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  return out;
}

// Unknown escapes are kept as they stand, so a hand-written backslash survives.
QString unescape(QStringView text) {
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != u'\\' || i + 1 == n) {
      out += c;
      continue;
    }
    const char16_t next = text[i + 1].unicode();
    switch (next) {
      case u'\\': out += u'\\'; ++i; break;
      case u'n': out += u'\n'; ++i; break;
      case u'r': out += u'\r'; ++i; break;
      case u't': out += u'\t'; ++i; break;
      case u's': out += u' '; ++i; break;
      case u'=': out += u'='; ++i; break;
      case u'[': out += u'['; ++i; break;
      case u'u': {
        bool ok = false;
        const uint code = i + 6 <= n ? text.mid(i + 2, 4).toUInt(&ok, 16) : 0;
        if (ok) {
          out += QChar(char16_t(code));
          i += 5;
        } else {
          out += c;
        }
        break;
      }
      default: out += c; break;
    }
  }
  return out;
}

// Blanks and tabs only: every other character at either end is part of the text.
QStringView trimBlanks(QStringView text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && (text[begin] == u' ' || text[begin] == u'\t')) ++begin;
  while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
  return text.mid(begin, end - begin);
}

// Position of the first "=" that is not escaped, -1 when there is none.
qsizetype keyEnd(QStringView line) {
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == u'\\') ++i;
    else if (line[i] == u'=') return i;
  }
  return -1;
}

// A settings file holds a few kilobytes; a megabyte is far more than any.  A larger one is
// not a settings file (a log or a disk image put in its place by mistake), and reading it
// would hold the start for about a second per megabyte.  The same bound holds for what is
// written: no write makes a file that the read refuses.
constexpr qint64 kLargestSettingsFile = 1024 * 1024;

// "1.1 MB", "640 KB": rounded up, so that a size just past the bound never reads as the bound.
QString sizeText(qint64 bytes) {
  constexpr qint64 kb = 1024, mb = 1024 * 1024;
  if (bytes >= mb) {
    const qint64 tenths = (bytes * 10 + mb - 1) / mb;
    return tenths % 10 == 0 ? QStringLiteral("%1 MB").arg(tenths / 10)
                            : QStringLiteral("%1.%2 MB").arg(tenths / 10).arg(tenths % 10);
  }
  return QStringLiteral("%1 KB").arg((bytes + kb - 1) / kb);
}

// The files not read and the report that names them (see SetSettingsFileReport).
struct Refusals {
  QMutex mutex;
  std::function<void(const QString&)> report;
  QStringList waiting;   // found before there was a report
  QSet<QString> told;
};

Refusals& refusals() {
  static Refusals r;
  return r;
}

// Names a file not read, or a write refused, to the report once.
void tell(const QString& message) {
  Refusals& r = refusals();
  QMutexLocker lock(&r.mutex);
  if (r.told.contains(message)) return;
  r.told.insert(message);
  if (!r.report) {
    r.waiting.append(message);
    return;
  }
  const auto report = r.report;
  lock.unlock();
  report(message);
}

void tellRefused(const QString& path, const QString& reason) {
  tell(QStringLiteral("The settings file %1 was not read, and its settings are not used: %2.")
           .arg(QDir::toNativeSeparators(path), reason));
}

QString kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("a folder");
  if (S_ISFIFO(mode)) return QStringLiteral("a named pipe");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
  return QStringLiteral("a file of another kind");
}

// Reads a whole settings file into *bytes.  Only a plain file of a settings file's size
// is read: a named pipe would hold the reader until something writes to it, a device
// never ends; and the seller's own file is read only as itself: a link in its place is
// not followed, as nothing in the program's folders follows one.  False, with the reason
// in *refusal, when it is not read; a file that has gone in the meantime gives no reason.
bool readSettingsBytes(const QString& path, bool own, QByteArray* bytes, QString* refusal) {
  // Opened without waiting for a writer, should it be a named pipe.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (own ? O_NOFOLLOW : 0));
  if (fd < 0) {
    if (errno == ELOOP && own) *refusal = QStringLiteral("it is a link, not a plain file");
    else if (errno != ENOENT) *refusal = QStringLiteral("it cannot be opened (%1)").arg(qt_error_string(errno));
    return false;
  }
  QFile file;
  file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *refusal = QStringLiteral("it is %1, not a plain file").arg(kindOf(st.st_mode));
    return false;
  }
  // The size read, not the size stated: the file may grow meanwhile.
  if (st.st_size <= kLargestSettingsFile) *bytes = file.read(kLargestSettingsFile + 1);
  if (st.st_size > kLargestSettingsFile || bytes->size() > kLargestSettingsFile) {
    *refusal = QStringLiteral("it holds more than %1, far more than any settings file").arg(sizeText(kLargestSettingsFile));
    return false;
  }
  if (file.error() != QFileDevice::NoError) {
    *refusal = QStringLiteral("it cannot be read (%1)").arg(file.errorString());
    return false;
  }
  return true;
}

}  // namespace

void SetSettingsFileReport(std::function<void(const QString& message)> report) {
  Refusals& r = refusals();
  QMutexLocker lock(&r.mutex);
  r.report = std::move(report);
  if (!r.report) return;
  const QStringList waiting = std::exchange(r.waiting, {});
  const auto told = r.report;
  lock.unlock();
  for (const QString& message : waiting) told(message);
}

SettingsFile::SettingsFile(QString path, Access access) : path_(std::move(path)), access_(access) {}

SettingsFile::Stamp SettingsFile::stampOf(const QString& path, Access access) {
  struct stat st;
  const QByteArray name = QFile::encodeName(path);
  // The seller's own file as itself, a link too; the system's as what it leads to.
  if ((access == Access::ReadWrite ? ::lstat(name.constData(), &st) : ::stat(name.constData(), &st)) != 0) return {};
  return {true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          quint64(st.st_ino)};
}

void SettingsFile::refresh() {
  if (pending_) return;   // the batch's changes are newer than the file
  const Stamp now = stampOf(path_, access_);
  if (loaded_ && now == stamp_) return;
  loaded_ = true;
  stamp_ = now;
  data_ = Data();
  damaged_ = false;
  refusal_.clear();
  if (!now.exists) return;
  QByteArray bytes;
  bool partial = false;
  if (!readSettingsBytes(path_, access_ == Access::ReadWrite, &bytes, &refusal_)) {
    // Gone in the meantime: as absent.
    if (!refusal_.isEmpty()) tellRefused(path_, refusal_);
  } else if (!parse(bytes, data_, &partial)) {
    data_ = Data();
    refusal_ = QStringLiteral("it is not text");
    tellRefused(path_, refusal_);
  } else {
    damaged_ = partial;
  }
}

QString SettingsFile::refusal() {
  QMutexLocker lock(&mutex_);
  refresh();
  return refusal_;
}

bool SettingsFile::parse(const QByteArray& bytes, Data& data, bool* partial) {
  if (bytes.contains('\0')) return false;
  QStringDecoder decoder(QStringDecoder::Utf8);   // drops a leading byte-order mark
  const QString text = decoder(bytes);
  if (decoder.hasError()) return false;
  Section* current = nullptr;
  for (QStringView line : QStringView(text).split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    const QStringView trimmed = trimBlanks(line);
    if (trimmed.isEmpty()) continue;
    if (trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']') {
      const QString name = unescape(trimBlanks(trimmed.mid(1, trimmed.size() - 2)));
      if (name.isEmpty()) {
        *partial = true;
        current = nullptr;
      } else {
        current = &sectionFor(data, name);
      }
      continue;
    }
    const qsizetype eq = keyEnd(trimmed);
    const QString key = eq > 0 ? unescape(trimBlanks(trimmed.left(eq))) : QString();
    if (!current || key.isEmpty()) {
      *partial = true;
      continue;
    }
    setIn(*current, key, unescape(trimBlanks(trimmed.mid(eq + 1))));
  }
  return true;
}

QByteArray SettingsFile::serialize(const Data& data) {
  QString out;
  for (const Section& section : data.sections) {
    if (!out.isEmpty()) out += u'\n';
    out += u'[' + escape(section.name, Part::Section) + QLatin1String("]\n");
    for (const auto& [key, value] : section.entries)
      out += escape(key, Part::Key) + u'=' + escape(value, Part::Value) + u'\n';
  }
  return out.toUtf8();
}

SettingsFile::Section& SettingsFile::sectionFor(Data& data, const QString& name) {
  const QString folded = fold(name);
  const auto it = data.index.constFind(folded);
  if (it != data.index.cend()) return data.sections[*it];
  data.index.insert(folded, data.sections.size());
  data.sections.append(Section{name, {}, {}});
  return data.sections.last();
}

void SettingsFile::setIn(Section& section, const QString& key, const QString& value) {
  const QString folded = fold(key);
  const auto it = section.index.constFind(folded);
  if (it != section.index.cend()) {
    section.entries[*it].second = value;
  } else {
    section.index.insert(folded, section.entries.size());
    section.entries.append({key, value});
  }
}

void SettingsFile::reindex(Section& section) {
  section.index.clear();
  for (qsizetype i = 0; i < section.entries.size(); ++i)
    section.index.insert(fold(section.entries[i].first), i);
}

void SettingsFile::reindex(Data& data) {
  data.index.clear();
  for (qsizetype i = 0; i < data.sections.size(); ++i)
    data.index.insert(fold(data.sections[i].name), i);
}

const SettingsFile::Section* SettingsFile::find(const QString& section) const {
  const auto it = data_.index.constFind(fold(section));
  return it == data_.index.cend() ? nullptr : &data_.sections[*it];
}

std::optional<QString> SettingsFile::value(const QString& section, const QString& key) {
  QMutexLocker lock(&mutex_);
  refresh();
  const Section* s = find(section);
  if (!s) return std::nullopt;
  const auto it = s->index.constFind(fold(key));
  if (it == s->index.cend()) return std::nullopt;
  return s->entries[*it].second;
}

QList<QPair<QString, QString>> SettingsFile::entries(const QString& section) {
  QMutexLocker lock(&mutex_);
  refresh();
  const Section* s = find(section);
  return s ? s->entries : QList<QPair<QString, QString>>();
}

QStringList SettingsFile::sections() {
  QMutexLocker lock(&mutex_);
  refresh();
  QStringList names;
  names.reserve(data_.sections.size());
  for (const Section& s : data_.sections) names.append(s.name);
  return names;
}

bool SettingsFile::hasSection(const QString& section) {
  QMutexLocker lock(&mutex_);
  refresh();
  return find(section) != nullptr;
}

bool SettingsFile::setValue(const QString& section, const QString& key, const QString& value) {
  QMutexLocker lock(&mutex_);
  refresh();
  if (const Section* s = find(section)) {
    const auto it = s->index.constFind(fold(key));
    if (it != s->index.cend() && s->entries[*it].second == value) return true;
  }
  if (batches_ > 0) {
    // Changed where it stands: a copy per key would make a batch of many keys quadratic.
    setIn(sectionFor(data_, section), key, value);
    pending_ = true;
    return true;
  }
  Data next = data_;
  setIn(sectionFor(next, section), key, value);
  return write(std::move(next));
}

bool SettingsFile::addSection(const QString& section) {
  QMutexLocker lock(&mutex_);
  refresh();
  if (find(section)) return true;
  Data next = data_;
  sectionFor(next, section);
  return write(std::move(next));
}

bool SettingsFile::remove(const QString& section, const QString& key) {
  QMutexLocker lock(&mutex_);
  refresh();
  const auto sit = data_.index.constFind(fold(section));
  if (sit == data_.index.cend()) return true;
  const auto kit = data_.sections[*sit].index.constFind(fold(key));
  if (kit == data_.sections[*sit].index.cend()) return true;
  Data next = data_;
  Section& s = next.sections[*sit];
  s.entries.removeAt(*kit);
  reindex(s);
  return write(std::move(next));
}

bool SettingsFile::removeSection(const QString& section) {
  QMutexLocker lock(&mutex_);
  refresh();
  const auto it = data_.index.constFind(fold(section));
  if (it == data_.index.cend()) return true;
  Data next = data_;
  next.sections.removeAt(*it);
  reindex(next);
  return write(std::move(next));
}

void SettingsFile::beginBatch() {
  QMutexLocker lock(&mutex_);
  if (access_ == Access::ReadOnly) return;
  ++batches_;
}

bool SettingsFile::endBatch() {
  QMutexLocker lock(&mutex_);
  if (batches_ == 0 || --batches_ > 0 || !pending_) return true;
  pending_ = false;
  if (write(data_)) return true;
  loaded_ = false;
  return false;
}

bool SettingsFile::write(Data next) {
  if (access_ == Access::ReadOnly) return false;
  if (batches_ > 0) {
    data_ = std::move(next);
    pending_ = true;
    return true;
  }
  const QString file = QDir::toNativeSeparators(path_);
  // What was not read is not written over: its settings would be lost.
  if (!refusal_.isEmpty())
    return refused(QStringLiteral("The settings file %1 was not read (%2): it is kept as it is, and nothing is "
                                  "written to it.")
                       .arg(file, refusal_));
  const QByteArray bytes = serialize(next);
  if (bytes.size() > kLargestSettingsFile) {
    QString largest;
    qsizetype largestSize = -1;
    for (const Section& section : next.sections)
      for (const auto& [key, value] : section.entries)
        if (const qsizetype size = escape(value, Part::Value).toUtf8().size(); size > largestSize) {
          largestSize = size;
          largest = section.name + u'\\' + key;
        }
    return refused(QStringLiteral("The settings file %1 would hold %2, more than the %3 a settings file may hold: "
                                  "the setting %4 alone holds %5.  Nothing was written, and the file is as it was.")
                       .arg(file, sizeText(bytes.size()), sizeText(kLargestSettingsFile), largest,
                            sizeText(largestSize)));
  }
  if (damaged_ && stamp_.exists && !keepDamagedCopy())
    return refused(QStringLiteral("The settings file %1 could not be renamed to keep what it held.").arg(file));
  // A file not there yet is made 0600 first: the temporary file of the rewrite takes its
  // modes, so the text is never readable by others, not even for a moment.
  QString why;
  if (!stampOf(path_, access_).exists && !MakePrivateFile(path_, &why))
    return refused(QStringLiteral("The settings file %1 could not be written: %2.").arg(file, why));
  QSaveFile out(path_);
  if (!OpenForWriting(out) || out.write(bytes) != bytes.size() || !out.commit())
    return refused(QStringLiteral("The settings file %1 could not be written: %2.").arg(file, out.errorString()));
  data_ = std::move(next);
  damaged_ = false;
  stamp_ = stampOf(path_, access_);
  return true;
}

bool SettingsFile::refused(const QString& reason) {
  NoteRefusedSettingsWrite(reason);
  tell(reason);
  return false;
}

// Renames the damaged file out of the way, to the first free "<file>.damaged[.N]".
bool SettingsFile::keepDamagedCopy() { return !SetSettingsFileAside(path_).isEmpty(); }

QString SetSettingsFileAside(const QString& path) {
  // Whatever stands there is renamed, not followed: a folder, a pipe, a link.
  const auto taken = [](const QString& name) {
    struct stat st {};
    return ::lstat(QFile::encodeName(name).constData(), &st) == 0;
  };
  QString target = path + QLatin1String(".damaged");
  for (int n = 2; taken(target); ++n) target = path + QLatin1String(".damaged.") + QString::number(n);
  return RenameFile(path, target) ? target : QString();
}

}  // namespace lwb
