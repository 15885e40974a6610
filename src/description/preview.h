#pragma once
// The main window's two preview commands (Preview on Hard Drive, Preview on Web): the
// description of the listing in the editor, unsaved edits included, in the theme the
// theme editor's list shows, opened from listing.htm in the default browser.  A refused
// build opens nothing (its message was shown); no failure is reported otherwise.
#include "editor/editorsnapshot.h"

namespace lwb {

void PreviewListing(const EditorSnapshot& listing, int buildKind);

}  // namespace lwb
