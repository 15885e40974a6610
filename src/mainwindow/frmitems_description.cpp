// The main window's commands of the listing description: the theme editor and the two
// previews of the listing in the editor.
#include "core/forms.h"
#include "description/descriptionbuilder.h"
#include "description/frmadstudio.h"
#include "description/preview.h"
#include "editor/listingeditor.h"
#include "mainwindow/frmitems.h"

namespace lwb {

void frmItems::mnuToolsAdStudio_Click() {
  frmAdStudio& studio = Form<frmAdStudio>();
  studio.show();
  studio.raise();
  studio.activateWindow();
}

// The listing as the editor shows it, saved or not.
void frmItems::mnuListingLocally_Click() { PreviewListing(editor->Snapshot(), LocalPreview); }
void frmItems::mnuListingRemotely_Click() { PreviewListing(editor->Snapshot(), WebPreview); }

}  // namespace lwb
