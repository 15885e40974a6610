#include "mainwindow/aftersalewiring.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/state.h"
#include "core/strings.h"
#include "editor/listingeditor.h"
#include "followup/aftersaleneighbours.h"
#include "followup/aftersalerow.h"
#include "followup/frmcleanup.h"
#include "followup/frmendingauction.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/listingsmodel.h"
#include "mainwindow/steps.h"
#include "marketplace/notsaved.h"
#include "platform/db.h"

namespace lwb {

void InstallAfterSaleHost(frmItems& window) {
  AfterSaleWindows().readRecord = [w = QPointer<frmItems>(&window)] {
    if (!w) return;
    w->ReadRecord();
    if (Recordset* items = State().ItemsRecordset.get())
      step([&] { w->SSDBGridMV->listings()->refreshRow(items->Bookmark()); });
  };
}

void frmItems::mnuEnding_Click() {
  // A listing that cannot be saved is told, and stays in the editor as typed; the
  // after-sale window shows what is stored.
  SaveBeforeLeaving();
  Form<frmEndingAuction>().ShowWindow();
}

void frmItems::mnuCleanup_Click() {
  SharedState& s = State();
  const qint32 id = s.CurrentItemID;
  // What the seller typed is saved first, as before every command that leaves the listing
  // (a listing that cannot be saved stops it there); the cleanup works on the picture
  // paths the editor shows.
  if (!SaveBeforeLeaving()) return;
  QStringList pictures;
  for (const QLineEdit* path : editor->txtPicturePath) pictures << path->text();
  if (!RunCleanup(pictures) || !s.ArchiveListing) return;
  if (editor->listingId() == id) {
    // An archive the database does not take is told; the editor keeps it as a change.
    editor->cboStatus->setCurrentIndex(editor->cboStatus->findText(LoadResString(1442)));
    SaveBeforeLeaving();
  } else {
    // The seller moved the editor to another listing meanwhile: the cleanup's own listing
    // is archived.
    try {
      SetListingColumn(id, QStringLiteral("Active"), false);
    } catch (const std::exception& e) {
      ReportNotSaved(QStringLiteral("Listing %1 could not be archived: it stays with the open listings.").arg(id),
                     GeneralErrorTextOf(e), this);
    }
  }
  cmdSort_Click();
}

}  // namespace lwb
