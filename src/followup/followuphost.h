#pragma once
// What the follow-up commands use of the main window: its listings grid, its tab strip,
// its status bar, its marketplace commands and its reload of the listings.  The main
// window registers its implementation when it loads; without one the commands work on
// the listing in the editor alone (no grid, no status text).
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace lwb {

class FollowupHost {
 public:
  virtual ~FollowupHost() = default;
  // The main window: parent of the boxes, disabled while a resend runs.
  virtual QWidget* mainWindow() = 0;
  // The first panel of the main window's status bar.
  virtual void setStatusText(const QString& text) = 0;
  // The listings grid: the IDs of the selected rows (top to bottom), the current row's
  // ID, and changes to the selection.
  virtual QList<qint64> selectedListings() = 0;
  virtual std::optional<qint64> currentListing() = 0;
  virtual void selectListing(qint64 id) = 0;
  virtual void clearSelection() = 0;
  // The grid reads its rows again (values changed behind it); its position stays.
  virtual void reloadGrid() = 0;
  // The tab the main window shows: 0 the grid, another an editor page.
  virtual int currentTab() = 0;
  // The main window's commands that talk to the marketplace (submit, relist, refresh,
  // resend, end, Afterbid, feedback, the import); off while a follow-up command runs,
  // and back to what they were afterwards.
  virtual void setMarketplaceCommandsEnabled(bool enabled) = 0;
  // The listings query run again, both recordsets back on the listing shown, the grid,
  // the editor and the listing count refreshed (the main window's cmdSort_Click).
  virtual void reloadListings() = 0;
  // The settings dialog, modal, on the page of the marketplace account.
  virtual void showAccountSettings() = 0;
};

void SetFollowupHost(std::unique_ptr<FollowupHost> host);
// The registered host; null when none is.
FollowupHost* FollowupWindow();

// Holds the main window's marketplace commands off while it lives.  Nested holds keep
// them off until the outermost one ends.
class MarketplaceCommandsHold {
 public:
  MarketplaceCommandsHold();
  ~MarketplaceCommandsHold();
  MarketplaceCommandsHold(const MarketplaceCommandsHold&) = delete;
  MarketplaceCommandsHold& operator=(const MarketplaceCommandsHold&) = delete;
};

// Status texts of the follow-up work (nothing without a host).
void ShowFollowupStatus(const QString& text);

// The listings a command on the selection works on.  From an editor page only the
// listing shown (the selection is emptied first); with no row selected the grid's
// current row, which then stays selected; without a grid the editor's listing, if any.
QList<qint64> ListingsToWorkOn(bool onlyShownFromEditorPages);

}  // namespace lwb
