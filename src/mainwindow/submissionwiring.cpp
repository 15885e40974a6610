#include "mainwindow/submissionwiring.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include "core/forms.h"
#include "description/handoffs.h"
#include "editor/listingeditor.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/listingsmodel.h"
#include "mainwindow/statusbar.h"
#include "pictures/frmftp.h"
#include "pictures/frmuploadimages.h"
#include "submission/submissionhost.h"
#include "submission/submitcheck.h"
#include "submission/webpictures.h"

namespace lwb {

namespace {

// Every call does nothing once the main window is gone.
class MainWindowHost : public SubmissionHost {
 public:
  explicit MainWindowHost(frmItems& window) : window_(&window) {}

  QWidget* mainWindow() override { return window_; }
  void setStatusText(const QString& text) override {
    if (window_) window_->sbStatus->Panels(1)->setText(text);
  }
  QList<qint64> selectedListings() override { return window_ ? window_->SSDBGridMV->selectedBookmarks() : QList<qint64>(); }
  std::optional<qint64> currentListing() override {
    return window_ ? window_->SSDBGridMV->currentBookmark() : std::nullopt;
  }
  void selectListing(qint64 id) override {
    if (window_) window_->SSDBGridMV->selectBookmark(id);
  }
  void clearSelection() override {
    if (window_) window_->SSDBGridMV->clearRowSelection();
  }
  void setCurrentListing(qint64 id) override {
    if (window_) window_->SSDBGridMV->setCurrentBookmark(id);
  }
  void rereadGrid() override {
    if (!window_) return;
    // The submitted listings' new item numbers and dates show.
    window_->SSDBGridMV->listings()->dropCache();
    window_->SSDBGridMV->viewport()->update();
  }
  void setGridRedraw(bool on) override {
    if (window_) window_->SSDBGridMV->setRedraw(on);
  }
  int currentTab() override { return window_ ? window_->SSTab1->currentIndex() : 0; }
  void focusTitle() override {
    if (window_) window_->editor->txtShortDescription->setFocus();
  }

 private:
  QPointer<frmItems> window_;
};

}  // namespace

void InstallSubmissionHost(frmItems& window) {
  SetSubmissionHost(std::make_unique<MainWindowHost>(window));
  // Manage Images on the Web: the choice of upload or removal, not waited for.
  SubmissionOpeners().showUploadChoice = [] {
    frmUploadImages& choice = Form<frmUploadImages>();
    choice.show();
    choice.raise();
  };
  // The theme editor's media upload: the FTP window on the shared list, not waited for.
  HandoffWindows().openFtpWindow = [] { StartFtpTransfer(FtpRequestFromState(false), false); };
}

void frmItems::mnuStart_Click() { SubmitListings(false); }

void frmItems::mnuActionsRelist_Click() { SubmitListings(true); }

void frmItems::mnuUpload_Click() { ManageWebPictures(); }

}  // namespace lwb
