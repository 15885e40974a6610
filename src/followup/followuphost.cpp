/*
 * Links follow-up commands to the main window: it switches the marketplace commands off and on,
 * passes on status texts and picks the listings to work on. Its functions ask for the host when
 * called and cope with there being none.
 */
#include "followup/followuphost.h"

#include <QLineEdit>

#include "editor/listingeditor.h"

namespace lwb {

namespace {

// Shared by all holds. Only the steps from 0 to 1 and from 1 to 0 reach the window.
int& holds() {
  static int count = 0;
  return count;
}

}  // namespace

MarketplaceCommandsHold::MarketplaceCommandsHold() {
  if (holds()++ == 0)
    if (MainWindowHost* h = HostWindow()) h->setMarketplaceCommandsEnabled(false);
}

MarketplaceCommandsHold::~MarketplaceCommandsHold() {
  if (--holds() == 0)
    if (MainWindowHost* h = HostWindow()) h->setMarketplaceCommandsEnabled(true);
}

void ShowFollowupStatus(const QString& text) {
  if (MainWindowHost* h = HostWindow()) h->setStatusText(text);
}

QList<qint64> ListingsToWorkOn(bool onlyShownFromEditorPages) {
  const ListingEditor* editor = ListingEditor::instance();
  const qint64 shown = editor ? editor->listingId() : 0;
  MainWindowHost* h = HostWindow();
  if (!h) return shown > 0 ? QList<qint64>{shown} : QList<qint64>{};
  // Away from tab 0 the grid's selection is replaced by the editor's listing, or left empty when
  // the editor has none with a valid ID.
  if (onlyShownFromEditorPages && h->currentTab() != 0) {
    h->clearSelection();
    if (shown <= 0) return {};
    h->selectListing(shown);
    return {shown};
  }
  QList<qint64> chosen = h->selectedListings();
  if (chosen.isEmpty()) {
    if (const std::optional<qint64> current = h->currentListing()) {
      h->selectListing(*current);
      chosen << *current;
    }
  }
  return chosen;
}

}  // namespace lwb
