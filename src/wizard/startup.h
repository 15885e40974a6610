#pragma once
// The wizard program's start: the command line, the edition, the stores and the window.
#include <QString>

namespace lwb {

// Reads the command line (the program's arguments joined by one blank), opens the
// edition's stores and shows the wizard window, which ends the program when it closes.
// False when the program must end at once: an empty command line (the wizard was not
// started by the main program; a message says so) or stores that do not open.  Nothing
// is written then.
bool StartWizard(const QString& commandLine);

}  // namespace lwb
