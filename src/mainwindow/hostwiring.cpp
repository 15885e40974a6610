/*
 * Lets neighbouring windows drive the main window through the MainWindowHost interface. The
 * adapter passes calls on to the grid, status bar, tabs or editor of the window, and switches the
 * marketplace commands as one action group. It holds only QPointers, which turn null when their
 * object is destroyed, so it can outlive the window.
 */
#include "mainwindow/hostwiring.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include "core/forms.h"
#include "core/mainwindowhost.h"
#include "editor/listingeditor.h"
#include "editor/picturethumbnail.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/listingsmodel.h"
#include "mainwindow/statusbar.h"
#include "options/frmoptions.h"

namespace lwb {

namespace {

// Every call does nothing once the main window is gone.
class MainWindowOfItems : public MainWindowHost {
 public:
  // The group is a child of the window and is destroyed with it, so commands_ needs the same null
  // test as window_. A QActionGroup is exclusive by default, which would tie the checked states of
  // its actions together.
  explicit MainWindowOfItems(frmItems& window) : window_(&window), commands_(new QActionGroup(&window)) {
    // While the group is off its commands stay off; what the window sets meanwhile takes
    // effect when it is on again.
    commands_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction* command : {window.mnuStart, window.mnuActionsRelist, window.mnuActionsRefreshCurrent,
                             window.mnuActionsRefreshAll, window.mnuActionsAfterbid, window.mnuActionsEndListings,
                             window.mnuActionsResendCheckout, window.mnuRefreshFeedbacks, window.mnuFileImportKivo})
      commands_->addAction(command);
    // A key for which the toolbar gives no button is passed over.
    for (const char* key : {"KAdd", "KRelist", "KList", "KAll", "ResendCheckout"})
      if (QAction* button = window.Toolbar1Button(QString::fromLatin1(key))) commands_->addAction(button);
  }

  QWidget* mainWindow() override { return window_; }
  void setStatusText(const QString& text) override {
    if (window_) window_->sbStatus->Panels(1)->setText(text);
  }

  QList<qint64> selectedListings() override {
    return window_ ? window_->SSDBGridMV->selectedBookmarks() : QList<qint64>();
  }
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
  // The cache goes first, so that the repaint does not draw from it; update() only schedules that
  // repaint.
  void rereadGrid() override {
    if (!window_) return;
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

  void setMarketplaceCommandsEnabled(bool enabled) override {
    if (commands_) commands_->setEnabled(enabled);
  }
  void reloadListings() override {
    if (window_) window_->cmdSort_Click();
  }
  // Needs no main window, as the form comes from Form(). Index 4 is the fifth tab, so reordering
  // the tabs of frmOptions needs a change here. exec() returns only when the dialog is closed.
  void showAccountSettings() override {
    frmOptions& options = Form<frmOptions>();
    options.SSTab1->setCurrentIndex(4);
    options.exec();
  }
  void clearPicturePreview() override {
    if (window_) window_->editor->Image1->clearFile();
  }
  void loadGlobalSettings() override {
    if (!window_) return;
    window_->LoadGlobalSettings();
    window_->SSDBGridMV->viewport()->update();   // money cells with the currency's sign
  }

 private:
  QPointer<frmItems> window_;
  QPointer<QActionGroup> commands_;
};

}  // namespace

// The adapter's ownership passes to SetMainWindowHost; the window itself is only watched.
void InstallMainWindowHost(frmItems& window) { SetMainWindowHost(std::make_unique<MainWindowOfItems>(window)); }

}  // namespace lwb
