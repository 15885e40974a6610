#pragma once
#include <QIODevice>
#include <QString>
#include <QStringList>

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
// Copies a file (a resource too) where none is; false when one is there or the copy
// failed, and then no part of it is left.  The copy can be written by its owner (a
// resource is read-only), and in the program's folders it is the seller's alone.
bool CopyFile(const QString& from, const QString& to);

}  // namespace lwb
