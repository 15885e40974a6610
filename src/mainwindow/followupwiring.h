#pragma once
// The follow-up work's hold on the main window: its grid, tab strip, status bar,
// marketplace commands and reload of the listings.

namespace lwb {

class frmItems;

// Registers the main window as the follow-up work's host (replacing an earlier one).
void InstallFollowupHost(frmItems& window);

}  // namespace lwb
