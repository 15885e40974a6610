// What the import windows use of the main window.
#include "imports/importhost.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/standins.h"

namespace lwb {

void frmItems::ConnectImportWindows() {
  ImportHooks& hooks = ImportHost();
  hooks.reloadGrid = [this] { SSDBGridMV->reload(); };
  hooks.cmdSort_Click = [this] { cmdSort_Click(); };
  hooks.setImportFromQL = [this](bool on) { blnImportFromQL = on; };
  // The marketplace refresh of the follow-up work is not built yet: the status bar says
  // so for the import command.
  DeclareStandIn(QStringLiteral("RefreshAll"));
  hooks.RefreshAll = [this](qint32& pastDays, bool& getMissing) {
    NotBuiltYet(QStringLiteral("RefreshAll(%1, %2)")
                    .arg(pastDays)
                    .arg(getMissing ? QStringLiteral("True") : QStringLiteral("False")),
                mnuFileImportKivo->text());
  };
}

void frmItems::DisconnectImportWindows() { ImportHost() = {}; }

}  // namespace lwb
