#pragma once
// The main window as its neighbours see it (MainWindowHost): its grid, tab strip, status
// bar, title box, marketplace commands and reload of the listings.

namespace lwb {

class frmItems;

// Registers the main window as the host of its neighbours (replacing an earlier one).
void InstallMainWindowHost(frmItems& window);

}  // namespace lwb
