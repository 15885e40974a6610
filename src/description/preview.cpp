/*
 * Builds the listing's page in the theme selected in the theme editor, loading that window first
 * if needed, and opens the file only when the build returned text.
 */
#include "description/preview.h"

#include <QComboBox>
#include <exception>

#include "core/forms.h"
#include "core/helpers.h"
#include "description/descriptionbuilder.h"
#include "description/frmadstudio.h"

namespace lwb {

void PreviewListing(const EditorSnapshot& listing, int buildKind) {
  try {
    const QString theme = Form<frmAdStudio>().cboThemes->currentText();
    if (!CreateASListing(listing, theme, buildKind, false, true).isEmpty()) OpenInBrowser(ListingFilePath());
  } catch (const std::exception&) {
    // A database that cannot be read: no preview.
  }
}

}  // namespace lwb
