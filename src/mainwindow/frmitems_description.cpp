// The main window's commands of the listing description: the theme editor and the two
// previews of the listing in the editor.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/forms.h"
#include "core/helpers.h"
#include "description/descriptionbuilder.h"
#include "description/frmadstudio.h"
#include "description/preview.h"
#include "editor/listingeditor.h"
#include "mainwindow/frmitems.h"

namespace lwb {
namespace {

// What a preview shows of the listing in the editor, saved or not.
EditorSnapshot PreviewSnapshot(const ListingEditor& editor) {
  EditorSnapshot s;
  s.title = editor.txtShortDescription->text();
  s.description = editor.txtDescription->toPlainText();
  bool number = false;
  const double reserve = QLocale().toDouble(TrimBlanks(editor.txtReserve->text()), &number);
  if (number) s.reserve = reserve;
  s.categoryNumber = ToNumber(editor.txtCategoryNumber->text());
  for (size_t i = 0; i < s.pictures.size(); ++i) s.pictures[i] = editor.txtPicturePath[i]->text();
  s.imageLocation = editor.cboImageLocation->currentText();
  return s;
}

}  // namespace

void frmItems::mnuToolsAdStudio_Click() {
  frmAdStudio& studio = Form<frmAdStudio>();
  studio.show();
  studio.raise();
  studio.activateWindow();
}

void frmItems::mnuListingLocally_Click() { PreviewListing(PreviewSnapshot(*editor), LocalPreview); }
void frmItems::mnuListingRemotely_Click() { PreviewListing(PreviewSnapshot(*editor), WebPreview); }

}  // namespace lwb
