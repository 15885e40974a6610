#pragma once
// Whether a file of the seller's is still used: the one test before the program deletes a
// picture or other file that a listing may refer to, on this computer or on the seller's
// web host.  A listing refers to a local file by its picture slots (Picture1Path to
// Picture6Path, and their picture service columns), its gallery picture (GalleryImage) and
// the addresses in its description's HTML (src, href, background, CSS url(): a file:
// address or a path); a theme by its media (background image, sound, border, title and
// inline image).  Every listing in the database counts, archived ones too.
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
// a web page names the copy by it: a listing shows the copy of the name of a picture slot
// (Picture1Path to Picture6Path) or of its gallery picture, a theme that of each of its
// media.  Names are compared without regard to case, as a host may.  Throws DbError when
// the listings or the themes cannot be read.
QList<FileInUse> HostNamesStillInUse(const QStringList& names, const QList<qint32>& leaving);

// Lines for a message: the path of each file kept after an empty line, then a line for
// each of its users.
QString FilesInUseLines(const QList<FileInUse>& kept);

}  // namespace lwb
