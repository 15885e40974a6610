#pragma once
// The after-sale work's hold on the main window: the editor and grid read a listing's row
// again after a note or the cleanup changed it.

namespace lwb {

class frmItems;

// Registers the main window with the after-sale work (replacing an earlier one).
void InstallAfterSaleHost(frmItems& window);

}  // namespace lwb
