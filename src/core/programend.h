#pragma once
// The program's end as its windows see it: before the program ends (its main window
// closes, an archive or a program update ends it), every other window is asked to close,
// one by one, and the first that refuses (it holds the seller's work, and the seller goes
// back to it) keeps the program, and the database under it, open.
#include <QList>
#include <QWidget>
#include <optional>

namespace lwb {

enum class ProgramEnd {
  Asked,        // the seller ends the program: a window may ask about what it holds
  Unattended,   // the desktop session ends, or the system stops the program: nobody to
                // ask; a window keeps what it can and names in the activity log what not
};

// Asks each window of the program (each top-level window, shown or hidden) but those kept
// to close.  Asked, it returns false at the first that refuses (the seller goes back to
// it); the windows after it stay.  Unattended, every window is asked, as nobody goes back
// to one that refuses; false when one did.
bool CloseProgramWindows(ProgramEnd how, const QList<const QWidget*>& keep);

// While CloseProgramWindows runs: how the program ends.  Nothing when a window is closed
// on its own.
std::optional<ProgramEnd> EndingProgram();

}  // namespace lwb
