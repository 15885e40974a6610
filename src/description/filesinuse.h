#pragma once
// Whether a file of the seller's is still used: the one test before the program deletes a
// picture or other file that a listing may refer to, on this computer or on the seller's
// web host, and before it uploads a picture under a name another picture has there.  All
// three read what the listings and themes use in one way: a listing refers to a file by
// its picture slots (Picture1Path to Picture6Path, and their picture service columns), its
// gallery picture (GalleryImage) and the addresses in its description's HTML (src, href,
// background, CSS url()); a theme by its media (background image, sound, border, title and
// inline image).  A path or a file: address names a file on this computer; any other
// address (http: ...) a copy on the web, which a page shows by its file name.  Every
// listing in the database counts, archived ones too.
#include <QList>
#include <QString>
#include <QStringList>

namespace lwb {

// A file that is still used, as the caller named it, and who uses it: "listing 2
// ("Blue vase")", "the theme "Blue"".
struct FileInUse {
  QString file;
  QStringList users;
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

// The names of the list (file names in the seller's picture folder on the web host; blanks
// around them are left out) whose copy there a listing other than those given, or a theme,
// still shows, in the order of the list.  A picture is uploaded under its file's name, and
// a web page names the copy by it: a listing or a theme shows the copy of the file name of
// each file and address it refers to (a web address of another host counts too: in doubt
// a copy is kept).  Names are compared without regard to case, as a host may.  Throws
// DbError when the listings or the themes cannot be read.
QList<FileInUse> HostNamesStillInUse(const QStringList& names, const QList<qint32>& leaving);

// A picture to upload whose file name, and so its name on the web host, another picture
// has too: uploaded, it would take the other's place on every page that shows that one.
struct NameClash {
  FileInUse upload;          // the picture's file and who uses it
  QList<FileInUse> others;   // each other file of the name, and who uses it
};
// The pictures of the list (local paths; blanks around them are left out) whose file name
// a listing or a theme also names for another file on this computer, or another picture of
// the list has, in the order of the list.  Another file is another picture unless its
// bytes are the same; one that cannot be read here counts as another (the copy on the host
// may be all that is left of it).  Web addresses name no file here and are left out.
// Names are compared without regard to case, as a host may.  A picture of the list that
// cannot be read here is left to the upload, which says so.  A file that no listing or
// theme uses is named as used by "this upload".  Throws DbError when the listings or the
// themes cannot be read.
QList<NameClash> HostNameClashes(const QStringList& files);

// Lines for a message: the path of each file kept after an empty line, then a line for
// each of its users.
QString FilesInUseLines(const QList<FileInUse>& kept);

}  // namespace lwb
