#pragma once
// What the parts beside the main window use of it: its listings grid, its tab strip, its
// status bar, the editor's title box and picture preview, and its marketplace commands.
// The follow-up work and the submission both use this one picture of it.  The main window
// registers its implementation when it loads; without one those parts work on the listing
// in the editor alone (no grid, no status text).
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace lwb {

class MainWindowHost {
 public:
  virtual ~MainWindowHost() = default;
  // The main window: parent and owner of the boxes, disabled while a submission or a
  // resend runs.
  virtual QWidget* mainWindow() = 0;
  // The first panel of the main window's status bar.
  virtual void setStatusText(const QString& text) = 0;

  // The listings grid: the IDs of the selected rows (top to bottom), the current row's
  // ID, and changes to both.
  virtual QList<qint64> selectedListings() = 0;
  virtual std::optional<qint64> currentListing() = 0;
  virtual void selectListing(qint64 id) = 0;
  virtual void clearSelection() = 0;
  virtual void setCurrentListing(qint64 id) = 0;
  // The grid reads its rows again (values changed behind it); its position stays.
  virtual void rereadGrid() = 0;
  // Off: the grid is not drawn until it is on again.
  virtual void setGridRedraw(bool on) = 0;
  // The tab the main window shows: 0 the grid, another an editor page (1 the page with
  // the title box).
  virtual int currentTab() = 0;
  virtual void focusTitle() = 0;

  // The main window's commands that talk to the marketplace (submit, relist, refresh,
  // resend, end, Afterbid, feedback, the import); off while a follow-up command runs,
  // and back to what they were afterwards.
  virtual void setMarketplaceCommandsEnabled(bool enabled) = 0;
  // The listings query run again, both recordsets back on the listing shown, the grid,
  // the editor and the listing count refreshed (the main window's cmdSort_Click).
  virtual void reloadListings() = 0;
  // The settings dialog, modal, on the page of the marketplace account.
  virtual void showAccountSettings() = 0;
  // The picture preview shows no picture (the files it showed may be deleted).
  virtual void clearPicturePreview() = 0;
  // Its copies of the options (accounts, mail and picture-hosting settings, pages) read
  // again from the settings: ReadSettingsAgain's last part.
  virtual void loadGlobalSettings() = 0;
};

// Registers the main window (replacing an earlier one; null for none).
void SetMainWindowHost(std::unique_ptr<MainWindowHost> host);
// The registered main window; null when none is.
MainWindowHost* HostWindow();

}  // namespace lwb
