#pragma once
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>

class QFile;
class QFileDevice;

namespace lwb {

// The writable per-user folder that holds everything the program keeps: the database,
// the activity log, grid layouts, theme files, work files.  $LWBASIC_HOME when set,
// else the per-user data location + "/lotwise-basic".  A private folder (below): made
// when missing; at its own place in the user's folders, narrowed when an earlier version
// left it open to others, while a folder that the seller names by the variable and that is
// there before keeps the modes the seller gave it (a folder shared with a group).  Never
// ends with a separator.  *problem (when given) says why it is not a folder the program can
// write to: it could not be made, or it cannot be written; empty when it is.
QString ProgramDataFolder(QString* problem = nullptr);

// The folder of the settings files and the secrets file.  $LWBASIC_CONFIG when set,
// else the per-user configuration location + "/lotwise-basic".  Made and kept as the
// program's data folder is; *problem as there.
QString ConfigFolder(QString* problem = nullptr);

// Read-only files installed with the program (licence text, built-in grid layouts).
// $LWBASIC_RESOURCES when set, else the shared data folder of the installation the
// executable belongs to (share/lotwise-basic, found relative to the executable's folder)
// when that exists, else the folder of the executable.
QString ResourceFolder();

// The program's folders (the data folder and the settings folder) hold the buyers' names
// and addresses and the seller's settings: every file and folder the programs make in them
// is the seller's alone, a folder 0700 and a file 0600, from the moment it is made,
// whatever the umask; one of the program's that an earlier version left open to others is
// narrowed.  What the seller keeps there of their own keeps its modes.  No link in them is
// followed to write, or to change a mode: a path there is opened from the program's folder
// down, each folder and the file without following a link (the program's folder itself may
// be one the seller made), and a mode is changed through what was opened, never by a name.
// Every file and folder the programs make goes through the functions below, and every such
// mode is set here.
// Outside those folders (an export to a folder the seller chose, a picture of the seller's
// own) a file gets the modes the seller's umask gives, as any program's does.

// Makes a new, empty file 0600 (in the program's folders, reached without following a
// link).  False, with the reason in *why, when it exists already or cannot be made.
bool MakePrivateFile(const QString& path, QString* why = nullptr);
// Takes the reading and writing of the open file (for a QSaveFile, the temporary file that
// becomes the file) from everyone but its owner, through its descriptor: its owner's bits
// and its set-user-ID, set-group-ID and sticky bits stay as they are.  False when its
// permissions could not be changed, or when the change would take its set-group-ID bit (the
// system takes it from a file whose group is not the user's), and then it is left as it is.
bool KeepToOwner(QFileDevice& file);
// Narrows, as KeepToOwner does, the entries of the folder that the names give (the
// program's own names; a wildcard, as a shell's, stands only for the number of a numbered
// one: "lwbasicBackup???.db"), and a folder among them with all it holds: the program's own
// files and folders that an earlier version left open to others.  What the seller keeps
// beside them is left as it is.  The walk goes from one open folder to the next and changes
// each entry through what it opened, never by its name: a link is neither followed nor
// changed, not even one put in an entry's place while the walk runs, and only the owner's
// files and folders are narrowed (no pipe, device or socket).  Returns the paths left open
// because narrowing them would take their set-group-ID bit.
QStringList KeepToOwnerIn(const QString& folder, const QStringList& names);

// The path in the program's folders with the program's folder given as the system names it
// (a link the seller made for the folder itself resolved), for a library that opens the
// file by its name (the database engine): told to follow no link in this path, it follows
// none below the program's folder.  Empty outside the program's folders.
QString LinkFreeProgramPath(const QString& path);
// Makes the folder with the folders above it that are missing; in the program's folders,
// each one made 0700.  False, with the reason in *why, when it cannot be made or is no
// folder.
bool MakeFolder(const QString& path, QString* why = nullptr);
// Opens a file (a QFile or a QSaveFile) for writing.  In the program's folders the file is
// the seller's alone: a new one made so, one there before narrowed (one whose set-group-ID
// bit that would take is left as it is); a link in its place, or in place of a folder on
// its way, is not followed and the open fails, saying so in the file's errorString().  A
// QFile there is opened on the descriptor opened here: its fileName() is empty from then on.
bool OpenForWriting(QFileDevice& file, QIODevice::OpenMode mode = QIODevice::WriteOnly);
// Opens a file for reading; in the program's folders reached and opened without following a
// link, as OpenForWriting does (a QFile there is opened on the descriptor opened here).
bool OpenForReading(QFile& file);

// Every entry of the program's folders is removed, renamed and listed here, from the
// descriptor of the folder that holds it: the folder is reached from the program's folder
// down without following a link (a link in place of a folder on the way is named as one in
// the reason, and nothing is done), and an entry is removed or renamed as itself, a link as
// a link, never what it leads to.  Elsewhere (a file the seller chose) the folder is reached
// by its path, as any program's is.

// Removes the file (a link as itself; never a folder).  False, with the reason in *why,
// when it is not there or cannot be removed.
bool RemoveFile(const QString& path, QString* why = nullptr);
// Gives the file (a link as itself) the name to, where nothing may be yet.  False, with the
// reason in *why, when something is there or the rename fails.
bool RenameFile(const QString& from, const QString& to, QString* why = nullptr);
// Puts the file from in place of the file to, in one step: a reader sees the old file or
// the new one.  False, with the reason in *why, when it fails; a folder at to stays.
bool ReplaceFile(const QString& from, const QString& to, QString* why = nullptr);
// Which entries a listing gives.  Plain files: in the program's folders only a plain file,
// never a link; elsewhere a link that leads to a plain file too.  Not folders: every entry
// but a folder, a link, pipe or device as itself.  All: every entry.
enum class Listed { PlainFiles, NotFolders, All };
// The names of the entries of the folder that match one of the patterns (a shell's
// wildcards: "*.grd", without regard to case; a name that begins with "." only where the
// pattern does), sorted by name without regard to case.  Empty, with the reason in *why, when the folder cannot be
// read: a link in its place in the program's folders is not followed.
QStringList FolderEntries(const QString& folder, const QStringList& patterns, Listed which, QString* why = nullptr);

// Where a file of the program's folders lies on a file system that keeps no modes of its
// own (a FAT or exFAT stick, a Windows share), its modes are the mount's: the file is
// written all the same, and the function given here is told so once for each such file
// system in the program's run, with a sentence naming the folder (the start gives the
// activity log's).
void SetModesOfTheMountNotice(std::function<void(const QString&)> tell);

// Copies a file (a resource too) where none is; false when one is there or the copy
// failed, and then no part of it is left.  The copy can be written by its owner (a
// resource is read-only), and in the program's folders it is the seller's alone.
bool CopyFile(const QString& from, const QString& to);

}  // namespace lwb
