#pragma once
// The follow-up work's use of the main window (MainWindowHost, registered by the main
// window): the holds on its marketplace commands, its status text and the listings a
// command works on.
#include <QList>
#include <QString>

#include "core/mainwindowhost.h"

namespace lwb {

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
