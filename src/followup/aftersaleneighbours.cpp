/*
 * Keeps one set of hooks, created on first use; a reread does nothing when neither hook nor editor
 * exists.
 */
#include "followup/aftersaleneighbours.h"

#include "editor/listingeditor.h"

namespace lwb {

AfterSaleNeighbours& AfterSaleWindows() {
  static AfterSaleNeighbours neighbours;
  return neighbours;
}

void ReadEditorRecord() {
  if (const auto& read = AfterSaleWindows().readRecord) read();
  else if (ListingEditor* editor = ListingEditor::instance()) editor->ReadRecord();
}

}  // namespace lwb
