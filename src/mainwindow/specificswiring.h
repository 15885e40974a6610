#pragma once
// The editor's windows of the item specifics, catalogue and categories.
#include <QString>

namespace lwb {

class ListingEditor;

// Opens the window the editor asked for with call ("cmdCategory_Click(0)" ...); false
// when call names none of these windows.
bool OpenSpecificsWindow(ListingEditor& editor, const QString& call);

}  // namespace lwb
