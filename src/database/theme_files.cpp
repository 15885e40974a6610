#include "database/theme_files.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <optional>

#include "core/state.h"
#include "database/upgrade_common.h"
#include "platform/dialogs.h"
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

// A theme of a file that was not added, and why.
struct NotTaken {
  QString name, why;
};

// Adds the themes of one file that are not stored yet, in one transaction: all of them,
// or after any failure none (nothing returned).  Returns the themes that were not added.
std::optional<QList<NotTaken>> StoreThemes(const QString& fileName, const QString& text) {
  Database& db = Db();
  const bool standard = fileName.toLower() == u"standard.ath";
  const QStringList lines = LinesOf(text);
  QList<NotTaken> notTaken;
  db.beginTrans();
  try {
    for (qsizetype i = kHeaderLines; i < lines.size(); ++i) {
      const QString& line = lines[i];
      const qsizetype comma = line.indexOf(QLatin1Char(','));
      if (comma < 0) continue;   // no name: not a theme
      QString name = line.left(comma);
      name.remove(QLatin1Char('"'));
      const QString trimmed = name.trimmed();
      if (name.isEmpty()) continue;
      // The theme "Default" comes only from the standard file.
      if (trimmed == u"Default" && !standard) {
        notTaken.append({name, QStringLiteral("the theme Default is taken only from standard.ath")});
        continue;
      }
      // A stored theme is never written over, not even by the seller's changed copy of it.
      if (db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Themes WHERE Name = ?)"), {trimmed})
              .toBool()) {
        notTaken.append({name, QStringLiteral("you have a theme of this name already")});
        continue;
      }
      db.execute(QStringLiteral("INSERT INTO Themes (Name, ThemeBlob) VALUES (?, ?)"), {name, line});
    }
    db.commitTrans();
    return notTaken;
  } catch (const DbError& e) {
    db.rollback();
    PassOnDamage(e);
    qWarning("Themes of %s not stored, the file is kept for a later start: %s", qUtf8Printable(fileName),
             qUtf8Printable(e.message()));
    return std::nullopt;
  }
}

// Gives a converted theme file the part of its name before the first "." followed by
// ".old" ("Blue.2004.ath" becomes "Blue.old"), or, when that name is taken, that part, a
// number from 2 and ".old": the file is kept, and nothing is renamed onto.  Returns the new
// name, or nothing when the file could not be renamed.
std::optional<QString> RetireThemeFile(const QDir& folder, const QFileInfo& info) {
  const QString base = info.fileName().section(QLatin1Char('.'), 0, 0);
  for (int n = 1;; ++n) {
    const QString name = base + (n == 1 ? QString() : u'.' + QString::number(n)) + QStringLiteral(".old");
    const QFileInfo target(folder.filePath(name));
    if (target.exists() || target.isSymLink()) continue;
    QString why;
    if (RenameFile(info.filePath(), target.filePath(), &why)) return name;
    qWarning("Theme file %s could not be renamed to %s: %s", qUtf8Printable(info.filePath()), qUtf8Printable(name),
             qUtf8Printable(why));
    return std::nullopt;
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
  QString report;
  for (const QFileInfo& info : files) {
    const auto text = ReadThemeFile(info);
    if (!text) continue;   // left for a later start
    const auto notTaken = StoreThemes(info.fileName(), *text);
    if (!notTaken) continue;   // left for a later start
    const auto retired = RetireThemeFile(folder, info);
    if (notTaken->isEmpty()) continue;
    report += u'\n' + info.fileName() +
              (retired ? QStringLiteral(" (kept as %1)").arg(*retired) : QString()) + QStringLiteral(":\n");
    for (const NotTaken& theme : *notTaken)
      report += QStringLiteral("    \"%1\": %2\n").arg(theme.name, theme.why);
  }
  // The seller hears once of the themes not added: the files are retired with them.
  if (!report.isEmpty())
    MsgBox(QStringLiteral("These themes of the theme files in %1 were not added to your themes, and the themes you "
                          "have were not changed:\n")
                   .arg(folder.path()) +
               report +
               QStringLiteral("\nTo add one of them, give it another name in its file, give the file the ending .ath "
                              "again and start %1 again.")
                   .arg(State().SettingsAppName),
           vbInformation, QStringLiteral("Themes Not Added"));
}

}  // namespace lwb::upgrade
