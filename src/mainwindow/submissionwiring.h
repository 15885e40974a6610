#pragma once
// The submission's hold on the main window: its grid, tab strip, status bar and enabled
// state, as the submit, relist and queue steps use them.

namespace lwb {

class frmItems;

// Registers the main window as the submission's host (replacing an earlier one).
void InstallSubmissionHost(frmItems& window);

}  // namespace lwb
