/*
 * Writes settings trees to a UTF-8 text file and reads them back. The file is a header line, then
 * a bracketed tree and section line before each group of quoted key and value lines. Secret
 * settings are left out on export and skipped on import. An import parses the whole file first,
 * then exports the current settings to a safety copy, and only then stores the entries, so an
 * unreadable line or a failed copy stops it before any setting is changed.
 */
#include "maintenance/settingsbackup.h"

#include <QFile>
#include <QSaveFile>

#include "core/helpers.h"
#include "core/state.h"
#include "core/strings.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace lwb {

namespace {

const QByteArray kHeader = "Lotwise Basic settings backup";

// Line breaks are escaped because the import splits the file into lines before it looks at quotes.
// The backslash is doubled so that C:\new is written as C:\\new and does not come back with a line
// break in it.
QString escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'\\') out += QStringLiteral("\\\\");
    else if (c == u'"') out += QStringLiteral("\\\"");
    else if (c == u'\n') out += QStringLiteral("\\n");
    else if (c == u'\r') out += QStringLiteral("\\r");
    else out += c;
  }
  return out;
}

// Reads a quoted text at from; moves from past it.  False when there is none.
bool readQuoted(const QString& line, qsizetype& from, QString& text) {
  if (from >= line.size() || line[from] != u'"') return false;
  text.clear();
  for (qsizetype i = from + 1; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == u'"') {
      from = i + 1;
      return true;
    }
    if (c != u'\\') {
      text += c;
      continue;
    }
    // Steps onto the character after the backslash, so an escaped quote does not end the text. A
    // backslash that ends the line, or stands before a character not listed below, makes the text
    // unreadable.
    if (++i >= line.size()) return false;
    switch (line[i].unicode()) {
      case '\\': text += u'\\'; break;
      case '"': text += u'"'; break;
      case 'n': text += u'\n'; break;
      case 'r': text += u'\r'; break;
      default: return false;
    }
  }
  return false;
}

struct Entry {
  QString tree, section, key, value;
};

}  // namespace

QStringList BackedUpSettingsTrees() {
  QStringList trees{State().SettingsAppName};
  const QString base = LoadResString(879);
  if (base.compare(trees.first(), Qt::CaseInsensitive) != 0) trees.append(base);
  return trees;
}

bool ExportSettings(const QString& path, const QStringList& trees, QString* error) {
  QString text = QString::fromLatin1(kHeader) + u'\n';
  for (const QString& tree : trees)
    for (const QString& section : GetSettingSections(tree)) {
      QString lines;
      for (const auto& [key, value] : GetAllSettings(tree, section))
        if (!IsSecretSetting(section, key))
          lines += QStringLiteral("\"%1\"=\"%2\"\n").arg(escaped(key), escaped(value));
      // The heading is added only when a key is left, so a section holding nothing but secret
      // settings does not appear in the file.
      if (!lines.isEmpty()) text += QStringLiteral("[%1\\%2]\n").arg(tree, section) + lines;
    }
  QSaveFile file(path);
  if (!OpenForWriting(file) || !KeepToOwner(file) || file.write(text.toUtf8()) < 0 || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

bool ImportSettings(const QString& path, const QStringList& trees, QString* error, QString* kept) {
  auto refuse = [error](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return refuse(file.errorString());
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  if (lines.isEmpty() || lines.first().trimmed().toUtf8() != kHeader)
    return refuse(QStringLiteral("The file is not a settings backup."));

  QList<Entry> entries;
  QString tree, section;
  for (qsizetype n = 1; n < lines.size(); ++n) {
    QString line = lines[n];
    // A carriage return inside a value is stored escaped, so one at the end can only belong to the
    // line ending.
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty()) continue;
    const QString where = QStringLiteral("Line %1 of the backup cannot be read.").arg(n + 1);
    if (line.startsWith(u'[')) {
      const qsizetype slash = line.indexOf(u'\\');
      // The first backslash divides tree from section, and neither may be empty. In [App\Main] the
      // size is 10 and slash is 4, so the tree is the 3 characters from 1 and the section the 4
      // from 5.
      if (!line.endsWith(u']') || slash < 2 || slash >= line.size() - 2) return refuse(where);
      tree = line.mid(1, slash - 1);
      section = line.mid(slash + 1, line.size() - slash - 2);
      continue;
    }
    qsizetype at = 0;
    Entry entry{tree, section, {}, {}};
    // Refuses an entry before the first heading, an empty key, and text after the closing quote;
    // an empty value is accepted. The order matters, as each readQuoted moves at to where the next
    // test looks.
    if (section.isEmpty() || !readQuoted(line, at, entry.key) || entry.key.isEmpty() || at >= line.size() ||
        line[at] != u'=' || !readQuoted(line, ++at, entry.value) || at != line.size())
      return refuse(where);
    entries.append(entry);
  }

  // The settings as they are go first into a file of their own, so that the seller can
  // take back what the restore changes.
  const QString copy = NewSafetyCopyPath(QStringLiteral("LWBasicSettingsUnrestore"), QStringLiteral(".reg"));
  if (QString why; !ExportSettings(copy, trees, &why))
    return refuse(QStringLiteral("The settings as they are could not be kept first in %1: %2").arg(copy, why));
  // Set before the first setting is stored, so the caller knows where the copy is even when a
  // later step fails.
  if (kept) *kept = copy;

  // Every settings file is written once, after its last key, as the settings dialog's
  // Apply writes it.
  const SettingsWriteCheck check;
  SettingsBatch batch;
  for (const Entry& entry : entries) {
    // Entries of a tree that was not asked for are passed over without an error, as secret ones
    // are.
    const bool ours = std::any_of(trees.begin(), trees.end(), [&](const QString& t) {
      return t.compare(entry.tree, Qt::CaseInsensitive) == 0;
    });
    if (ours && !IsSecretSetting(entry.section, entry.key) &&
        !SaveSetting(entry.tree, entry.section, entry.key, entry.value))
      return refuse(QStringLiteral("The setting %1\\%2\\%3 could not be stored.").arg(entry.tree, entry.section, entry.key));
  }
  if (!batch.finish()) return refuse(check.refusals().join(u'\n'));
  return true;
}

}  // namespace lwb
