/*
 * Links the submission to the dialogs and listings of other parts of the program. Callbacks in one
 * shared struct open the dialogs; without one, the settings dialog is opened directly and the
 * upload choice is only noted in a shared list. The listing functions ask the main window first or
 * move the shared recordset, and cope with either being absent.
 */
#include "submission/submissionhost.h"

#include <QLineEdit>
#include <QStringList>
#include <QTabWidget>

#include "core/forms.h"
#include "core/state.h"
#include "editor/listingeditor.h"
#include "options/frmoptions.h"
#include "platform/db.h"

namespace lwb {

namespace {

QStringList& recorded() {
  static QStringList names;
  return names;
}

}  // namespace

SubmissionWindows& SubmissionOpeners() {
  static SubmissionWindows openers;
  return openers;
}

void ShowOptionsModal(int page) {
  if (const auto& open = SubmissionOpeners().showOptions) {
    open(page);
    return;
  }
  frmOptions& options = Form<frmOptions>();
  if (page >= 0) options.SSTab1->setCurrentIndex(page);
  options.exec();
}

void ShowUploadChoice() {
  if (const auto& open = SubmissionOpeners().showUploadChoice) open();
  else recorded() << QStringLiteral("frmUploadImages");
}

QStringList RecordedSubmissionWindows() { return recorded(); }
void ClearRecordedSubmissionWindows() { recorded().clear(); }

QList<qint64> ChosenListings() {
  QList<qint64> chosen;
  if (MainWindowHost* host = HostWindow()) {
    chosen = host->selectedListings();
    if (chosen.isEmpty()) {
      if (const std::optional<qint64> current = host->currentListing()) {
        // Selected as well as returned, so that the grid shows which listing is being worked on.
        host->selectListing(*current);
        chosen << *current;
      }
    }
  } else if (ListingEditor* editor = ListingEditor::instance(); editor && editor->listingId() > 0) {
    chosen << editor->listingId();
  }
  return chosen;
}

bool ShowListingInEditor(qint64 id) {
  Recordset* items = State().ItemsRecordset.get();
  if (!items) return false;
  try {
    items->setBookmark(id);   // a listing's bookmark is its ID
  } catch (const DbError&) {
    return false;
  }
  // Read only after the bookmark has moved, since the editor takes its record from the recordset's
  // position.
  if (ListingEditor* editor = ListingEditor::instance()) editor->ReadRecord();
  return true;
}

}  // namespace lwb
