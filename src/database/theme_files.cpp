#include "database/theme_files.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <optional>

#include "core/state.h"
#include "database/upgrade_common.h"
#include "platform/paths.h"

namespace lwb::upgrade {

namespace {

constexpr int kHeaderLines = 4;

// The lines of a text file, split at CR LF, CR or LF; a last line break ends the last
// line and starts no new one.
QStringList LinesOf(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines << text.mid(start, i - start);
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines << text.mid(start);
  return lines;
}

// Theme files are small texts; a file past this size is no theme file.
constexpr qint64 kMaxThemeFileBytes = 16 * 1024 * 1024;

// The file's text, read as Windows-1252; nothing when it cannot be read.  Only a regular
// file (a link counts by its target) is opened: a device or a pipe could give no end
// of bytes or none at all.
std::optional<QString> ReadThemeFile(const QFileInfo& info) {
  if (!info.isFile()) {
    qWarning("Theme file %s left alone: it is not a regular file.", qUtf8Printable(info.filePath()));
    return std::nullopt;
  }
  QFile file(info.filePath());
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.read(kMaxThemeFileBytes + 1);
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  if (bytes.size() > kMaxThemeFileBytes) {
    qWarning("Theme file %s left alone: it is larger than %lld bytes.", qUtf8Printable(info.filePath()),
             kMaxThemeFileBytes);
    return std::nullopt;
  }
  QStringDecoder decode("windows-1252");
  if (!decode.isValid()) return QString::fromLatin1(bytes);
  return QString(decode(bytes));
}

// Adds the themes of one file that are not stored yet, in one transaction: all of them,
// or after any failure none (false).
bool StoreThemes(const QString& fileName, const QString& text) {
  Database& db = Db();
  const bool standard = fileName.toLower() == u"standard.ath";
  const QStringList lines = LinesOf(text);
  db.beginTrans();
  try {
    for (qsizetype i = kHeaderLines; i < lines.size(); ++i) {
      const QString& line = lines[i];
      const qsizetype comma = line.indexOf(QLatin1Char(','));
      if (comma < 0) continue;   // no name: not a theme
      QString name = line.left(comma);
      name.remove(QLatin1Char('"'));
      const QString trimmed = name.trimmed();
      // The theme "Default" comes only from the standard file.
      if (name.isEmpty() || (trimmed == u"Default" && !standard)) continue;
      if (db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Themes WHERE Name = ?)"), {trimmed})
              .toBool())
        continue;
      db.execute(QStringLiteral("INSERT INTO Themes (Name, ThemeBlob) VALUES (?, ?)"), {name, line});
    }
    db.commitTrans();
    return true;
  } catch (const DbError& e) {
    db.rollback();
    PassOnDamage(e);
    qWarning("Themes of %s not stored, the file is kept for a later start: %s", qUtf8Printable(fileName),
             qUtf8Printable(e.message()));
    return false;
  }
}

}  // namespace

void ConvertThemeFiles() {
  const QDir folder(State().ProgramFolder);
  // System: links whose target is gone, devices and pipes are listed too (and left alone).
  QFileInfoList files;
  for (const QString& name : FolderEntries(folder.path(), {QStringLiteral("*.ath")}, Listed::NotFolders))
    files << QFileInfo(folder.filePath(name));
  if (files.isEmpty() || !Db().tableExists(QStringLiteral("Themes"))) return;
  for (const QFileInfo& info : files) {
    const auto text = ReadThemeFile(info);
    if (!text || !StoreThemes(info.fileName(), *text)) continue;   // left for a later start
    // Retire only this file: "Blue.2004.ath" becomes "Blue.old"; when that name is
    // taken, the file is deleted, its themes being stored.
    const QString retired = info.fileName().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".old");
    if (!RenameFile(info.filePath(), folder.filePath(retired))) RemoveFile(info.filePath());
  }
}

}  // namespace lwb::upgrade
