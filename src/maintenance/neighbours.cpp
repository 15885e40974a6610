#include "maintenance/neighbours.h"

#include <QCoreApplication>
#include <QProcess>

#include "core/helpers.h"
#include "specifics/partsdata.h"

namespace lwb {

namespace {

std::function<void()> standIn(const char* name) {
  return [name] { MaintenanceStandIns().append(QLatin1String(name)); };
}

}  // namespace

MaintenanceNeighbours::MaintenanceNeighbours()
    : unloadOptions(standIn("frmOptions.Unload")),
      saveCurrentListing(standIn("frmItems.SaveRecord")),
      showFirstRunImport(standIn("frmFirstRunImport")),
      importFromMarketplace(standIn("mnuFileImportKivo_Click")),
      importCollection(standIn("mnuFileBWImport_Click")),
      updateMotorsPartsData(UpdateMotorsPartsData),
      createMotorsTables(CreateMotorsTables),
      importMotorsPartsFiles(ImportMotorsPartsFiles),
      startProgram([](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
      }),
      runAndWait([](const QString& program, const QStringList& arguments) { RunAndWait(program, arguments); }),
      installFolder([] { return QCoreApplication::applicationDirPath(); }) {}

MaintenanceNeighbours& MaintNeighbours() {
  static MaintenanceNeighbours neighbours;
  return neighbours;
}

QStringList& MaintenanceStandIns() {
  static QStringList names;
  return names;
}

}  // namespace lwb
