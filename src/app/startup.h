#pragma once
// The program's start: the edition and settings name, the database opened and brought up
// to date, the shared state filled from the settings, the splash and main windows, and
// the start-up checks when they are due.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace lwb {

// What the start calls of the other parts of the program.  A default-made value holds the
// program's own; tests replace members with recording fakes.
struct StartupServices {
  StartupServices();

  std::function<void(const QString& path)> createShippedDatabase;   // a new program folder
  std::function<void()> updateDatabase;       // schema upgrade, first pass
  std::function<void()> updateDatabase2;      // schema upgrade, second pass
  std::function<bool()> isOldDatabaseFormat;  // an older release's file waits for conversion
  std::function<void()> convertDatabase;      // the conversion window, modal
  std::function<QWidget*()> loadMainWindow;   // loads (does not show) the main window
  std::function<int()> screenHeight;          // primary screen, logical pixels
  // The start-up checks window, modal, with that order in txtForce.
  std::function<void(const QString& force)> showStartupChecks;
  double splashSeconds = 1.0;                 // shortest showing of the splash window
  // The folder of the running program, where an installation puts the controls and the
  // picture formats that come with it.
  std::function<QString()> programFolder;
};

// Starts the program.  arguments: the command line after the program's name; the
// switches "/BLD:<edition>", "/developer" and "/qauser" count anywhere in it, in this
// letter case.  Ends the program through Terminate when it cannot run (no usable
// database, a screen too small).  Returns whether the main window is open, that is,
// whether the program goes on.
bool Main(const QStringList& arguments, const StartupServices& services = StartupServices());

// The build folder when the program runs from one: a program of the build (the program,
// a test, a benchmark) has a note beside it, "lwbasic-build-folder", that names the
// build folder relative to its own; there it loads the build's controls and picture
// formats.  An installation has no such note: empty, and nothing of a build is loaded.
QString BuildFolderOf(const QString& programFolder);

// The switch with which the program only tries its browser engine in a child process
// (platform/browserengine.h): the program's main() answers it with RunBrowserEngineCheck.
inline constexpr char kBrowserEngineCheckSwitch[] = "--check-browser-engine";
// Has the browser engine tried, before the first page is made, in a child process of the
// program beside this one (an installation, or the program itself), else of the program
// of the build folder this runs from (BuildFolderOf).  Main does it.
void RegisterBrowserEngineCheck();
// Makes a page of the browser engine and loads a small text into it; 0 when that worked.
// Where the engine cannot start it ends the process itself, with its own message.
int RunBrowserEngineCheck();

}  // namespace lwb
