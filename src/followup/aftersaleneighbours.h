#pragma once
// What the after-sale work needs of the main window; the main window fills it when it
// loads.
#include <functional>

namespace lwb {

struct AfterSaleNeighbours {
  // The main window's editor reads its listing's row again, and the grid shows the row as
  // stored.  Unset: the editor alone reads it.
  std::function<void()> readRecord;
};
AfterSaleNeighbours& AfterSaleWindows();

// Runs readRecord (or the editor's own ReadRecord while none is set).
void ReadEditorRecord();

}  // namespace lwb
