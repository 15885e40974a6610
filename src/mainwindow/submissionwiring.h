#pragma once
// The windows of other parts that the submission opens from the main window: the
// picture transfer choice, and the FTP window of the theme editor's media upload.

namespace lwb {

// Registers the openers of those windows.
void InstallSubmissionWindows();

}  // namespace lwb
