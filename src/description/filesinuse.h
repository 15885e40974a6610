#pragma once
// Whether a file of the seller's is still used: the one test before the program deletes a
// picture or other file that a listing may refer to, on this computer or on the seller's
// web host, and before it uploads a picture under a name another picture has there (or
// puts up a listing's page that names it there).  The roads that do so take their files
// from the test's answer (FilesAnswer).  All three tests read what the listings and themes
// use in one way: a listing refers to a file by its picture slots (Picture1Path to
// Picture6Path, and their picture service columns), its gallery picture (GalleryImage) and
// the addresses in its description's HTML (src, href, background, CSS url()); a theme by
// its media (background image, sound, border, title and inline image).  A path or a file:
// address names a file on this computer; any other address (http: ...) a copy on the web,
// which a page shows by its file name, and an address in the seller's picture folder on
// the web (the image address) the copy of that name on the seller's host.  Every listing
// in the database counts, archived ones too.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/helpers.h"

namespace lwb {

// A file that is still used, as the caller named it, and who uses it: "listing 2
// ("Blue vase")", "the theme "Blue"".
struct FileInUse {
  QString file;
  QStringList users;
};

// A picture to upload whose file name, and so its name on the web host, another picture
// has too: uploaded, it would take the other's place on every page that shows that one.
struct NameClash {
  FileInUse upload;          // the picture's file and who uses it
  QList<FileInUse> others;   // each other file of the name (or the copy's web address), and who uses it
};

// The files of the list (paths as the caller has them; blanks around them are left out)
// that a listing other than those given, or a theme, refers to, in the order of the list.
// Two paths name one file as the file system tells it: the file they reach, a link
// followed (the same device and file number), however they are written (relative or
// absolute, "./", doubled slashes, a link).  Where the file system gives no answer for a
// path (other than that nothing is there), a path with the same file name counts as the
// same file: in doubt a file is kept.  Throws DbError when the listings or the themes
// cannot be read.
QList<FileInUse> FilesStillInUse(const QStringList& files, const QList<qint32>& leaving);

// What a road that acts on the seller's pictures does: deletes them here, deletes their
// copies on the web host, or uploads them there (and puts up a listing's page that names
// them there).
enum class Road { DeleteHere, DeleteOnTheHost, Upload };

// The answer of a road's question (below) for the list it was asked of.  The roads take
// their files from the answer of their own question: only the question makes one (the
// constructor is the questions' alone), and a road goes on only with a file that the answer
// leaves to it, a file of the list that nothing else uses.  A file the question was not
// asked of is never left, so a road that asked of another list, or of none, goes on with
// nothing.
template <Road road>
class FilesAnswer {
 public:
  // The files of the list that stay, as the caller named them (trimmed), with who uses
  // them, in the order of the list: still used (a deletion), or a picture whose name
  // another picture has (an upload).
  const QList<FileInUse>& used() const { return used_; }
  // An upload: each picture whose name another picture has, with each other file of the
  // name and who uses it.
  const QList<NameClash>& clashes() const
    requires(road == Road::Upload)
  {
    return clashes_;
  }
  // The entry of used() of a file (blanks around it left out; names on the web host are
  // compared without regard to case); null when it has none.
  const FileInUse* usedOf(const QString& file) const {
    const auto found = usedAt_.constFind(key(file));
    return found == usedAt_.cend() ? nullptr : &used_[*found];
  }
  // Whether the road may go on with the file: the question was asked of it, and nothing
  // else uses it.
  bool leaves(const QString& file) const { return asked_.contains(key(file)) && !usedAt_.contains(key(file)); }

 private:
  explicit FilesAnswer(const QStringList& asked) {
    for (const QString& file : asked)
      if (const QString asking = key(file); !asking.isEmpty()) asked_.insert(asking);
  }
  void add(const FileInUse& used) {
    usedAt_.insert(key(used.file), used_.size());
    used_ << used;
  }
  static QString key(const QString& file) {
    const QString trimmed = TrimBlanks(file);
    return road == Road::DeleteOnTheHost ? trimmed.toCaseFolded() : trimmed;
  }

  QSet<QString> asked_;
  QList<FileInUse> used_;
  QHash<QString, qsizetype> usedAt_;   // key -> place in used_
  QList<NameClash> clashes_;

  friend FilesAnswer<Road::DeleteHere> AskFilesStillInUse(const QStringList& files, const QList<qint32>& leaving);
  friend FilesAnswer<Road::DeleteOnTheHost> HostNamesStillInUse(const QStringList& names,
                                                                const QList<qint32>& leaving);
  friend FilesAnswer<Road::Upload> HostNameClashes(const QStringList& files);
};

// The question before the seller's files are deleted here: FilesStillInUse of the list, as
// the answer the deletion takes its files from.
FilesAnswer<Road::DeleteHere> AskFilesStillInUse(const QStringList& files, const QList<qint32>& leaving);
// Deletes a file that the answer leaves (RemoveFile); false, with why, when the answer does
// not leave it or it cannot be deleted.
bool RemoveFileNotInUse(const FilesAnswer<Road::DeleteHere>& answer, const QString& file, QString* why = nullptr);

// The question before copies on the seller's web host are deleted; its answer names those
// of the list (file names in the seller's picture folder there; blanks around them are left
// out) whose copy a listing other than those given, or a theme, still shows.
// A picture is uploaded under its file's name, and a web page names the copy by it: a
// listing or a theme shows the copy of the file name of each file and address it refers to
// (a web address of another host counts too: in doubt a copy is kept).  Names are compared
// without regard to case, as a host may.  Throws DbError when the listings or the themes
// cannot be read.
FilesAnswer<Road::DeleteOnTheHost> HostNamesStillInUse(const QStringList& names, const QList<qint32>& leaving);

// The question before pictures go up to the seller's web host, or a listing's page that
// names them there goes on the marketplace; its answer names the pictures of the list
// (local paths; blanks around them are left out) whose file name, and so their name on the
// host, another picture has.  Uploaded, such a picture would take the other's place on
// every page that shows that one.  Another picture of the name is a file of the
// name on this computer that a listing or a theme names, or another picture of the list,
// unless its bytes are the same (one that cannot be read here counts as another: the copy
// on the host may be all that is left of it); and the copy on the host that a listing or a
// theme names by its web address (an address in the seller's picture folder on the web,
// the image address), unless that listing or theme uses the picture itself.  Names are
// compared without regard to case, as a host may.  A picture of the list that cannot be
// read here is left to the upload, which says so.  A file that no listing or theme uses is
// named as used by "this upload".  Throws DbError when the listings or the themes cannot
// be read.
FilesAnswer<Road::Upload> HostNameClashes(const QStringList& files);

// Lines for a message: the path of each file kept after an empty line, then a line for
// each of its users.
QString FilesInUseLines(const QList<FileInUse>& kept);

}  // namespace lwb
