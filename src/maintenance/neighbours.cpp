#include "maintenance/neighbours.h"

#include <QCoreApplication>

#include "core/helpers.h"
#include "platform/childprocesses.h"
#include "specifics/partsdata.h"

namespace lwb {

namespace {

// A member's stand-in: a type of its own, so that a member still holding it can be told
// from one the program filled.
struct StandIn {
  const char* name;
  template <class... Arguments>
  void operator()(const Arguments&...) const {
    MaintenanceStandIns().append(QLatin1String(name));
  }
};

struct StandInWithResult {
  const char* name;
  template <class... Arguments>
  bool operator()(const Arguments&...) const {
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
    : closeOptions(StandInWithResult{"frmOptions.Close"}),
      readyToEnd(StandInWithResult{"frmItems.ReadyToEnd"}),
      showFirstRunImport(StandIn{"frmFirstRunImport"}),
      importFromMarketplace(StandIn{"mnuFileImportKivo_Click"}),
      importCollection(StandIn{"mnuFileBWImport_Click"}),
      runWizard(StandInWithResult{"mnuFileConfWizard_Click"}),
      updateMotorsPartsData(UpdateMotorsPartsData),
      createMotorsTables(CreateMotorsTables),
      importMotorsPartsFiles(ImportMotorsPartsFiles),
      startProgram([](const QString& program, const QStringList& arguments) { return HandOverProgram(program, arguments); }),
      runAndWait(RunAndWait),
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
      {"closeOptions", isStandIn(n.closeOptions)},
      {"readyToEnd", isStandIn(n.readyToEnd)},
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
