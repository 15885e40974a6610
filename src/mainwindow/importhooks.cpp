// What the import windows use of the main window.
#include "followup/refreshall.h"
#include "imports/importhost.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/listingsgrid.h"

namespace lwb {

// Three hooks capture this, so DisconnectImportWindows must run before the window is destroyed.
// RefreshAll passes its arguments by reference.
void frmItems::ConnectImportWindows() {
  ImportHooks& hooks = ImportHost();
  hooks.reloadGrid = [this] { SSDBGridMV->reload(); };
  hooks.cmdSort_Click = [this] { cmdSort_Click(); };
  hooks.setImportFromQL = [this](bool on) { blnImportFromQL = on; };
  hooks.RefreshAll = [](qint32& pastDays, bool& getMissing) { RefreshAll(pastDays, getMissing); };
}

// Assigning an empty ImportHooks drops all the hooks at once.
void frmItems::DisconnectImportWindows() { ImportHost() = {}; }

}  // namespace lwb
