#pragma once
// The updater's run: reads the update list Controls/Updater.txt of the per-user program
// folder (written by the main program's version check), downloads each listed file,
// installs it, and starts the main program again, also after a failure.
//
// Each record is three quoted, comma-separated fields: the target path, the download
// address and the SHA-256 of the file (hexadecimal).  A record is installed only when its
// address is https, its target a plain file name in the Controls folder and the download
// matches the digest; it is downloaded to a temporary name, checked, then renamed into
// place.  Only data files and control libraries are installed: a program record is
// refused, and nothing downloaded is ever started.  Control libraries (".so", also from
// inside a cabinet) are registered.  The list itself is never changed.
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace lwb::updater {

// A failure that ends the run, with its number.
struct UpdateError : std::runtime_error {
  UpdateError(int number, const QString& description);
  int number;
};

// The number of an interrupted or cancelled transfer.
constexpr int kTransferInterrupted = 20302;
// The number of a download that the server answered with an error status.
constexpr int kServerError = 20152;
// The number of a download that its proxy refused, or that was not sent because the proxy's
// user name and password are not at hand; the error's text says why.
constexpr int kProxyRefused = 407;

struct UpdateRecord {
  QString target;
  QString address;
  QString sha256;
};

// The records of the list's text (UTF-8, one record a line); lines with no field are
// passed over.
QList<UpdateRecord> ParseUpdateList(const QByteArray& text);

// The text after the last "\" or "/" (the whole text when it holds neither).
QString FileNamePart(const QString& path);
// The text up to and including the last "\" or "/" (empty when it holds neither).
QString FolderPart(const QString& path);

struct RunOptions {
  RunOptions();
  QString installFolder;   // where the programs are: the updater's own folder
  QString dataFolder;      // the per-user program folder
  // Starts a program with its arguments, not waiting for it, handed over to the seller;
  // false when it could not be started, with why.  Tests record the starts.
  std::function<bool(const QString& program, const QStringList& arguments, QString* why)> start;
  int tries = 3;                 // downloads of a record that the server refuses
  int retryDelayMs = 2000;
};

// The run.  The main program's version check passes "/Basic" and then the main program's
// own arguments: the run is for the edition they name (core/program.h), whose downloads
// go the way that edition's downloads go in the main program (UseProxy: the same proxy,
// user name and password), and starts the main program again with them.  An older
// caller's arguments without "/Basic" first select the larger edition by "/Pro" anywhere
// in them (in this letter case), else the base edition; the main program then starts
// again without arguments.  After a failure the seller is told why, then the
// main program starts again all the same; one that cannot be started is named, with why.
// Returns the exit code: 0 when every record was installed and the main program started
// again.
int Main(const QStringList& arguments, const RunOptions& options);

}  // namespace lwb::updater
