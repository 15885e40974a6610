#include "description/filesinuse.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/stat.h>

#include "core/helpers.h"
#include "core/state.h"
#include "description/themerecord.h"
#include "platform/db.h"

namespace lwb {

namespace {

// What the file system answers for a path: the file it reaches (a link followed), that
// nothing is there, or no answer (no permission to look, a loop of links, ...).
struct Reached {
  enum Kind { File, Nothing, Unknown } kind = Nothing;
  dev_t device = 0;
  ino_t number = 0;
};

Reached reach(const QString& path) {
  if (path.isEmpty()) return {};
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0) return {Reached::File, st.st_dev, st.st_ino};
  return {errno == ENOENT || errno == ENOTDIR ? Reached::Nothing : Reached::Unknown};
}

// A file the caller means to delete.
struct Candidate {
  QString path;   // as the caller gave it
  Reached reached;
  QStringList users;
};

// Whether the reference reaches the candidate's file; in doubt, by the file name.
bool sameFile(const Candidate& candidate, const QString& reference, const Reached& reached) {
  if (candidate.reached.kind == Reached::File && reached.kind == Reached::File)
    return candidate.reached.device == reached.device && candidate.reached.number == reached.number;
  if (candidate.reached.kind != Reached::Unknown && reached.kind != Reached::Unknown) return false;
  return FileNameOf(TrimBlanks(candidate.path)).compare(FileNameOf(reference), Qt::CaseInsensitive) == 0;
}

// The local files a description's HTML names: the addresses of its src, href, background,
// data and poster attributes and of CSS url(), a file: address as its path, anything else
// as a path; an address of another kind (http:, data:, mailto: ...) names none.
QStringList filesNamedIn(const QString& html) {
  static const QRegularExpression address(
      QStringLiteral(R"re(\b(?:src|href|background|data|poster)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+))|)re"
                     R"re(\burl\(\s*(?:"([^"]*)"|'([^']*)'|([^\s"')]+))\s*\))re"),
      QRegularExpression::CaseInsensitiveOption);
  // A scheme of two characters or more: "C:" is a drive, not a scheme.
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
  QStringList files;
  for (QRegularExpressionMatchIterator found = address.globalMatch(html); found.hasNext();) {
    const QRegularExpressionMatch m = found.next();
    QString value;
    for (int i = 1; i <= m.lastCapturedIndex() && value.isEmpty(); ++i) value = m.captured(i);
    value = TrimBlanks(value.replace(QLatin1String("&amp;"), QLatin1String("&")));
    if (const QRegularExpressionMatch s = scheme.match(value); s.hasMatch()) {
      if (s.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) continue;
      value = QUrl(value).toLocalFile();
    }
    if (!value.isEmpty()) files << value;
  }
  return files;
}

QString listingName(qint64 id, const QString& title) {
  const QString shown = TrimBlanks(title);
  return shown.isEmpty() ? QStringLiteral("listing %1").arg(id)
                         : QStringLiteral("listing %1 (\"%2\")").arg(id).arg(shown);
}

// Each listing but those leaving, in the order of their IDs: its name for a line and its
// row, the columns asked for after its ID and ShortDescription.
void eachOtherListing(const QList<qint32>& leaving, const QString& columns,
                      const std::function<void(const QString& user, const RowView& row)>& each) {
  AppDb().eachRow(QStringLiteral("SELECT ID, ShortDescription, %1 FROM Items "
                                 "WHERE ID NOT IN (SELECT value FROM json_each(?)) ORDER BY ID")
                      .arg(columns),
                  {IdListParameter(leaving)},
                  [&](const RowView& row) { each(listingName(row.integer(0).value_or(0), row.value(1).toString()), row); });
}

// Each medium of each theme (background image, sound, border, title and inline image),
// with the theme's name for a line.
void eachThemeMedium(const std::function<void(const QString& user, const QString& medium)>& each) {
  Database& db = AppDb();
  if (!db.tableExists(QStringLiteral("Themes"))) return;
  for (const QVariantList& theme : db.query(QStringLiteral("SELECT Name, ThemeBlob FROM Themes ORDER BY ID"))) {
    const ThemeRecord r = DecodeThemeRecord(theme.value(1).toString(), State().ProgramFolder);
    const QString user = QStringLiteral("the theme \"%1\"").arg(theme.value(0).toString());
    for (const QString* media : {&r.backgroundImage, &r.soundFile, &r.borderImage, &r.titleImage, &r.inlineImage})
      each(user, *media);
  }
}

}  // namespace

QList<FileInUse> FilesStillInUse(const QStringList& files, const QList<qint32>& leaving) {
  QList<Candidate> candidates;
  for (const QString& file : files) {
    const QString path = TrimBlanks(file);
    if (path.isEmpty() ||
        std::any_of(candidates.cbegin(), candidates.cend(), [&](const Candidate& c) { return c.path == path; }))
      continue;
    candidates << Candidate{path, reach(path), {}};
  }
  if (candidates.isEmpty()) return {};

  QHash<QString, Reached> reachedBefore;   // listings share their pictures: each path is asked once
  const auto refer = [&](const QString& user, const QString& reference) {
    const QString path = TrimBlanks(reference);
    if (path.isEmpty()) return;
    auto known = reachedBefore.constFind(path);
    if (known == reachedBefore.cend()) known = reachedBefore.insert(path, reach(path));
    for (Candidate& candidate : candidates)
      if (sameFile(candidate, path, *known) && !candidate.users.contains(user)) candidate.users << user;
  };

  QString columns;
  for (int slot = 1; slot <= 6; ++slot) columns += QStringLiteral("Picture%1Path, Picture%1IPIXPath, ").arg(slot);
  eachOtherListing(leaving, columns + QStringLiteral("GalleryImage, Description"),
                   [&](const QString& user, const RowView& row) {
                     const int description = row.columns() - 1;
                     for (int column = 2; column < description; ++column) refer(user, row.value(column).toString());
                     for (const QString& file : filesNamedIn(row.value(description).toString())) refer(user, file);
                   });
  eachThemeMedium(refer);

  QList<FileInUse> kept;
  for (const Candidate& candidate : candidates)
    if (!candidate.users.isEmpty()) kept << FileInUse{candidate.path, candidate.users};
  return kept;
}

QList<FileInUse> HostNamesStillInUse(const QStringList& names, const QList<qint32>& leaving) {
  QList<FileInUse> asked;
  QHash<QString, qsizetype> byName;   // a name without regard to case -> its place in asked
  for (const QString& entry : names) {
    const QString name = TrimBlanks(entry);
    if (name.isEmpty() || byName.contains(name.toCaseFolded())) continue;
    byName.insert(name.toCaseFolded(), asked.size());
    asked << FileInUse{name, {}};
  }
  if (asked.isEmpty()) return {};

  const auto refer = [&](const QString& user, const QString& reference) {
    const auto found = byName.constFind(FileNameOf(TrimBlanks(reference)).toCaseFolded());
    if (found == byName.cend()) return;
    QStringList& users = asked[*found].users;
    if (!users.contains(user)) users << user;
  };
  QString columns;
  for (int slot = 1; slot <= 6; ++slot) columns += QStringLiteral("Picture%1Path, ").arg(slot);
  eachOtherListing(leaving, columns + QStringLiteral("GalleryImage"), [&](const QString& user, const RowView& row) {
    for (int column = 2; column < row.columns(); ++column) refer(user, row.value(column).toString());
  });
  eachThemeMedium(refer);

  asked.removeIf([](const FileInUse& name) { return name.users.isEmpty(); });
  return asked;
}

QString FilesInUseLines(const QList<FileInUse>& kept) {
  QStringList lines;
  for (const FileInUse& file : kept) {
    lines << QString() << file.file + QStringLiteral(", used by:");
    for (const QString& user : file.users) lines << QStringLiteral("    ") + user;
  }
  return lines.join(u'\n');
}

}  // namespace lwb
