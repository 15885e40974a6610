#include "description/filesinuse.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <sys/stat.h>

#include "core/helpers.h"
#include "core/state.h"
#include "description/themerecord.h"
#include "platform/db.h"
#include "platform/paths.h"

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

// The SHA-256 of a file's bytes; none when it cannot be read.
std::optional<QByteArray> contentHash(const QString& path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) return std::nullopt;
  return hash.result();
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

// One thing a listing or a theme refers to: a file on this computer, or a copy on the web
// (its address's path, and the address).  A web page shows the copy on the seller's host by
// its file name.
struct Reference {
  QString path;
  bool web = false;
  QString address = {};
};

// A scheme of two characters or more: "C:" is a drive, not a scheme.
const QRegularExpression& schemeOf() {
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
  return scheme;
}

// What a value names: a file: address as its path, any other address (http:, data:,
// mailto: ...) or a "www." name as a web address, anything else as a path.
Reference referenceOf(const QString& value) {
  const QString text = TrimBlanks(value);
  if (const QRegularExpressionMatch s = schemeOf().match(text); s.hasMatch()) {
    if (s.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) return {QUrl(text).toLocalFile()};
    return {QUrl(text).path(QUrl::FullyDecoded), true, text};
  }
  if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) return {text, true, text};
  return {text};
}

// The name of the copy on the seller's web host that a web address names: an address in
// the seller's picture folder on the web (the image address, where an upload puts each
// picture under its file name, and a page names it so); empty for any other address.
// http and https name the same folder, and a port only one of the two names (":80") does not
// tell them apart (in doubt a copy is used); the host's name and the folder are compared
// without regard to case, as a host may.
QString hostCopyNamed(const QString& address, const QUrl& imageAddress) {
  const QUrl url = QUrl::fromUserInput(address);
  const auto onTheWeb = [](const QUrl& u) {
    return u.isValid() && !u.host().isEmpty() && (u.scheme() == u"http" || u.scheme() == u"https");
  };
  const bool portsDiffer = url.port() != -1 && imageAddress.port() != -1 && url.port() != imageAddress.port();
  if (!onTheWeb(url) || !onTheWeb(imageAddress) || portsDiffer ||
      url.host().compare(imageAddress.host(), Qt::CaseInsensitive) != 0)
    return {};
  QString folder = imageAddress.path(QUrl::FullyDecoded);
  if (!folder.endsWith(u'/')) folder += u'/';
  const QString path = url.path(QUrl::FullyDecoded);
  if (!path.startsWith(folder, Qt::CaseInsensitive)) return {};
  const QString name = path.mid(folder.size());
  return name.contains(u'/') ? QString() : name;
}

// The addresses a description's HTML names: those of its src, href, background, data and
// poster attributes and of CSS url().
QList<Reference> referencesIn(const QString& html) {
  static const QRegularExpression address(
      QStringLiteral(R"re(\b(?:src|href|background|data|poster)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+))|)re"
                     R"re(\burl\(\s*(?:"([^"]*)"|'([^']*)'|([^\s"')]+))\s*\))re"),
      QRegularExpression::CaseInsensitiveOption);
  QList<Reference> found;
  for (QRegularExpressionMatchIterator each = address.globalMatch(html); each.hasNext();) {
    const QRegularExpressionMatch m = each.next();
    QString value;
    for (int i = 1; i <= m.lastCapturedIndex() && value.isEmpty(); ++i) value = m.captured(i);
    if (const Reference r = referenceOf(value.replace(QLatin1String("&amp;"), QLatin1String("&"))); !r.path.isEmpty())
      found << r;
  }
  return found;
}

QString listingName(qint64 id, const QString& title) {
  const QString shown = TrimBlanks(title);
  return shown.isEmpty() ? QStringLiteral("listing %1").arg(id)
                         : QStringLiteral("listing %1 (\"%2\")").arg(id).arg(shown);
}

// The one reading of what the listings and themes use: each listing but those leaving, in
// the order of their IDs, by its picture slots (Picture1Path to Picture6Path and their
// picture service columns), its gallery picture and the addresses of its description's
// HTML; then each theme by its media (background image, sound, border, title and inline
// image).  Each reference with its user's name for a line; blank ones are left out.
void eachUse(const QList<qint32>& leaving, const std::function<void(const QString& user, const Reference&)>& each) {
  const auto refer = [&](const QString& user, const Reference& r) {
    if (!r.path.isEmpty()) each(user, r);
  };
  QString columns;
  for (int slot = 1; slot <= 6; ++slot) columns += QStringLiteral("Picture%1Path, Picture%1IPIXPath, ").arg(slot);
  AppDb().eachRow(QStringLiteral("SELECT ID, ShortDescription, %1GalleryImage, Description FROM Items "
                                 "WHERE ID NOT IN (SELECT value FROM json_each(?)) ORDER BY ID")
                      .arg(columns),
                  {IdListParameter(leaving)}, [&](const RowView& row) {
                    const QString user = listingName(row.integer(0).value_or(0), row.value(1).toString());
                    const int description = row.columns() - 1;
                    for (int column = 2; column < description; ++column)
                      refer(user, referenceOf(row.value(column).toString()));
                    for (const Reference& r : referencesIn(row.value(description).toString())) refer(user, r);
                  });
  Database& db = AppDb();
  if (!db.tableExists(QStringLiteral("Themes"))) return;
  for (const QVariantList& theme : db.query(QStringLiteral("SELECT Name, ThemeBlob FROM Themes ORDER BY ID"))) {
    const ThemeRecord r = DecodeThemeRecord(theme.value(1).toString(), State().ProgramFolder);
    const QString user = QStringLiteral("the theme \"%1\"").arg(theme.value(0).toString());
    for (const QString* media : {&r.backgroundImage, &r.soundFile, &r.borderImage, &r.titleImage, &r.inlineImage})
      refer(user, referenceOf(*media));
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
  eachUse(leaving, [&](const QString& user, const Reference& r) {
    if (r.web) return;   // a copy on the web is no file here
    const QString& path = r.path;
    auto known = reachedBefore.constFind(path);
    if (known == reachedBefore.cend()) known = reachedBefore.insert(path, reach(path));
    for (Candidate& candidate : candidates)
      if (sameFile(candidate, path, *known) && !candidate.users.contains(user)) candidate.users << user;
  });

  QList<FileInUse> kept;
  for (const Candidate& candidate : candidates)
    if (!candidate.users.isEmpty()) kept << FileInUse{candidate.path, candidate.users};
  return kept;
}

FilesAnswer<Road::DeleteHere> AskFilesStillInUse(const QStringList& files, const QList<qint32>& leaving) {
  FilesAnswer<Road::DeleteHere> answer(files);
  for (const FileInUse& used : FilesStillInUse(files, leaving)) answer.add(used);
  return answer;
}

bool RemoveFileNotInUse(const FilesAnswer<Road::DeleteHere>& answer, const QString& file, QString* why) {
  if (answer.leaves(file)) return RemoveFile(TrimBlanks(file), why);
  if (why)
    *why = answer.usedOf(file) ? QStringLiteral("another listing or a theme still uses it")
                               : QStringLiteral("it was not asked whether another listing or a theme uses it");
  return false;
}

FilesAnswer<Road::DeleteOnTheHost> HostNamesStillInUse(const QStringList& names, const QList<qint32>& leaving) {
  FilesAnswer<Road::DeleteOnTheHost> answer(names);
  QList<FileInUse> asked;
  QHash<QString, qsizetype> byName;   // a name without regard to case -> its place in asked
  for (const QString& entry : names) {
    const QString name = TrimBlanks(entry);
    if (name.isEmpty() || byName.contains(name.toCaseFolded())) continue;
    byName.insert(name.toCaseFolded(), asked.size());
    asked << FileInUse{name, {}};
  }
  if (asked.isEmpty()) return answer;

  eachUse(leaving, [&](const QString& user, const Reference& r) {
    const auto found = byName.constFind(FileNameOf(r.path).toCaseFolded());
    if (found == byName.cend()) return;
    QStringList& users = asked[*found].users;
    if (!users.contains(user)) users << user;
  });

  for (const FileInUse& name : asked)
    if (!name.users.isEmpty()) answer.add(name);
  return answer;
}

FilesAnswer<Road::Upload> HostNameClashes(const QStringList& files) {
  FilesAnswer<Road::Upload> answer(files);
  QHash<QString, std::optional<QByteArray>> hashes;   // listings share their pictures: each file is read once
  const auto hashOf = [&](const QString& path) {
    auto known = hashes.constFind(path);
    if (known == hashes.cend()) known = hashes.insert(path, contentHash(path));
    return *known;
  };
  struct Upload {
    NameClash clash;
    QString name;   // the file name, without regard to case
    QByteArray hash;
  };
  QList<Upload> uploads;
  for (const QString& file : files) {
    const QString path = TrimBlanks(file);
    if (path.isEmpty() ||
        std::any_of(uploads.cbegin(), uploads.cend(), [&](const Upload& u) { return u.clash.upload.file == path; }))
      continue;
    // A picture that cannot be read here is left to the upload, which says so.
    if (const std::optional<QByteArray> hash = hashOf(path))
      uploads << Upload{{{path, {}}, {}}, FileNameOf(path).toCaseFolded(), *hash};
  }
  if (uploads.isEmpty()) return answer;

  const auto use = [&](const QString& user, const QString& path) {
    const QString name = FileNameOf(path).toCaseFolded();
    for (Upload& u : uploads) {
      if (u.name != name) continue;
      // Another file of the name: another picture unless its bytes are the same.
      FileInUse* file = &u.clash.upload;
      if (hashOf(path) != u.hash) {
        QList<FileInUse>& others = u.clash.others;
        auto found = std::find_if(others.begin(), others.end(), [&](const FileInUse& o) { return o.file == path; });
        file = found != others.end() ? &*found : &others.emplace_back(FileInUse{path, {}});
      }
      if (!user.isEmpty() && !file->users.contains(user)) file->users << user;
    }
  };
  // A copy on the web is no file here to compare; one in the seller's picture folder there
  // is the copy of its name on the host, which an upload replaces.
  const QUrl imageAddress = QUrl::fromUserInput(TrimBlanks(State().ImageBaseUrl));
  QList<std::pair<QString, QString>> shownByAddress;   // (user, the copy's name without regard to case)
  eachUse({}, [&](const QString& user, const Reference& r) {
    if (!r.web) use(user, r.path);
    else if (const QString copy = hostCopyNamed(r.address, imageAddress); !copy.isEmpty())
      shownByAddress.append({user, copy.toCaseFolded()});
  });
  // The other pictures of the list.
  for (qsizetype i = 0; i < uploads.size(); ++i) use(QString(), QString(uploads[i].clash.upload.file));
  // The copy on the host is another picture for a user that does not use the picture to
  // upload itself: its page shows whatever the host holds under the name.
  for (const auto& [user, copy] : shownByAddress)
    for (Upload& u : uploads) {
      if (u.name != copy || u.clash.upload.users.contains(user)) continue;
      QString address = imageAddress.toString();
      if (!address.endsWith(u'/')) address += u'/';
      address += FileNameOf(u.clash.upload.file);
      QList<FileInUse>& others = u.clash.others;
      auto found = std::find_if(others.begin(), others.end(), [&](const FileInUse& o) { return o.file == address; });
      FileInUse& other = found != others.end() ? *found : others.emplace_back(FileInUse{address, {}});
      if (!other.users.contains(user)) other.users << user;
    }

  const auto named = [](FileInUse& file) {
    if (file.users.isEmpty()) file.users << QStringLiteral("this upload");
  };
  for (Upload& u : uploads) {
    if (u.clash.others.isEmpty()) continue;
    named(u.clash.upload);
    for (FileInUse& other : u.clash.others) named(other);
    answer.add(u.clash.upload);
    answer.clashes_ << u.clash;
  }
  return answer;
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
