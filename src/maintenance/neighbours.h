#pragma once
// What the maintenance and update windows use of other parts of the program: those that
// sit above them (the main window, the settings dialog, the import windows), which the
// program fills at start, and the vehicle parts data and program starts, which hold the
// program's own routines until a test replaces them.  Until a member of the first kind
// is filled, a stand-in records that it was asked for (MaintenanceStandIns) and does
// nothing else (one with a result gives false); MaintenanceHooksNotFilled names them.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/helpers.h"

class QWidget;

namespace lwb {

struct MaintenanceNeighbours {
  MaintenanceNeighbours();

  // Closes the settings dialog when it is loaded, asking it first: the seller may apply
  // the settings changed in it, or go back to it (false: the dialog stays).
  std::function<bool()> closeOptions;
  // Before the program ends for the updater or after an archive: the listing open in the
  // main window saved (or let go by the seller) and every other window of the program but
  // those kept closed.  False when the seller keeps the listing or a window open.
  std::function<bool(const QList<const QWidget*>& keep)> readyToEnd;
  // The first-run import choice, modal; leaves its choice in State().FirstRunImportChoice.
  std::function<void()> showFirstRunImport;
  // The main window's imports from the marketplace and from a collection file.
  std::function<void()> importFromMarketplace;
  std::function<void()> importCollection;
  // Runs the set-up wizard and waits for it; the program then reads the settings it
  // wrote.  True when it ran to its end (the seller finished or cancelled it); false,
  // after a message saying why, when it could not be run or did not end normally.
  std::function<bool()> runWizard;

  // The vehicle parts data: true when newer data was downloaded or the tables are missing.
  std::function<bool()> updateMotorsPartsData;
  // Creates the vehicle tables (again, with rebuild) and loads the data files.
  std::function<void(bool rebuild)> createMotorsTables;
  // Loads the data files into the vehicle tables; false when one is missing.
  std::function<bool(bool quiet)> importMotorsPartsFiles;

  // Starts a program without waiting for it, handed over (the updater outlives the
  // program it replaces); false when it could not be started.
  std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
  // Starts a program and waits until it has ended (returns at once when it cannot start);
  // it ends with the program.  Says how it ended.
  std::function<ProgramRun(const QString& program, const QStringList& arguments)> runAndWait;
  // The folder of the program's executables (the updater and the set-up wizard sit there).
  std::function<QString()> installFolder;
};

MaintenanceNeighbours& MaintNeighbours();

// The names of the stand-ins asked for, in order.
QStringList& MaintenanceStandIns();

// The names of the members of MaintNeighbours() that still hold their stand-in.
QStringList MaintenanceHooksNotFilled();

}  // namespace lwb
