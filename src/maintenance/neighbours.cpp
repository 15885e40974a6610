#include "maintenance/neighbours.h"

#include <QCoreApplication>
#include <QProcess>

#include "core/helpers.h"
#include "specifics/partsdata.h"

namespace lwb {

namespace {

// A member's stand-in: a type of its own, so that a member still holding it can be told
// from one the program filled.
struct StandIn {
  const char* name;
  void operator()() const { MaintenanceStandIns().append(QLatin1String(name)); }
};

struct StandInWithResult {
  const char* name;
  bool operator()() const {
    StandIn{name}();
    return false;
  }
};

template <class Hook>
bool isStandIn(const Hook& hook) {
  return hook.template target<StandIn>() || hook.template target<StandInWithResult>();
}

}  // namespace

MaintenanceNeighbours::MaintenanceNeighbours()
    : unloadOptions(StandIn{"frmOptions.Unload"}),
      saveCurrentListing(StandIn{"frmItems.SaveRecord"}),
      showFirstRunImport(StandIn{"frmFirstRunImport"}),
      importFromMarketplace(StandIn{"mnuFileImportKivo_Click"}),
      importCollection(StandIn{"mnuFileBWImport_Click"}),
      runWizard(StandInWithResult{"mnuFileConfWizard_Click"}),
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

QStringList MaintenanceHooksNotFilled() {
  const MaintenanceNeighbours& n = MaintNeighbours();
  const std::pair<const char*, bool> hooks[] = {
      {"unloadOptions", isStandIn(n.unloadOptions)},
      {"saveCurrentListing", isStandIn(n.saveCurrentListing)},
      {"showFirstRunImport", isStandIn(n.showFirstRunImport)},
      {"importFromMarketplace", isStandIn(n.importFromMarketplace)},
      {"importCollection", isStandIn(n.importCollection)},
      {"runWizard", isStandIn(n.runWizard)},
  };
  QStringList names;
  for (const auto& [name, standIn] : hooks)
    if (standIn) names << QLatin1String(name);
  return names;
}

}  // namespace lwb
