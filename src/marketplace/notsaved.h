#pragma once
// What a window does when a write of what the seller made fails (the database refuses it,
// the settings cannot hold it): it says so, and keeps what was made, so that nothing is
// lost without a word.  The window that calls these keeps the seller's work as it is
// (its boxes, its changed mark) and stays open unless the seller lets the work go.
#include <QString>

class QWidget;

namespace lwb {

// A save that failed: shows `notSaved` (what was not saved and where it is now, as
// "The changes to the theme Blue could not be saved.  They stay in the theme editor.")
// under the failure `why` (GeneralErrorTextOf of the failure, or the settings' refusals),
// titled "Error".
void ReportNotSaved(const QString& notSaved, const QString& why, QWidget* parent);

// The close of a window whose save failed.  `what` names what was not saved, as a
// sentence goes on after "without saving" ("the after-sale details of listing 12").
// Where the program ends with nobody to ask (EndingProgram() is ProgramEnd::Unattended)
// the activity log says that the program closed without it, and the close goes on (true).
// Otherwise the seller chooses: Yes closes without it (true), No goes back to the window
// with what was typed (false: the caller refuses the close).
bool CloseWithoutSaving(const QString& what, const QString& why, QWidget* parent);

}  // namespace lwb
