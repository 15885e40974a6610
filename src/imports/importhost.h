#pragma once
// What the import windows use of the main window.  The main window fills these in when
// it loads and clears them when it goes; an empty hook is skipped, so the windows also
// work without a main window (tests, the first-run path before it shows).
#include <QString>
#include <functional>

namespace lwb {

struct ImportHooks {
  // The listings grid reads its rows again (its recordset was opened anew).
  std::function<void()> reloadGrid;
  // The main window's cmdSort_Click: the listings query rebuilt, both recordsets reopened
  // on the same listing, the grid and the editor refreshed.
  std::function<void()> cmdSort_Click;
  // The main window's RefreshAll: the seller's marketplace listings of the past days
  // brought in, with getMissing those that have no row yet.
  std::function<void(qint32& pastDays, bool& getMissing)> RefreshAll;
  // The main window's blnImportFromQL, read by its Fleetlot menu command.
  std::function<void(bool)> setImportFromQL;
};

ImportHooks& ImportHost();

// Reopens the shared listings recordsets on the main window's query (ViewSql) after rows
// were added: both stand on the listing that was current before, or on the first when
// there was none, and the grid reloads.  Without a query (no main window) only the grid
// hook runs.  DbError when the query cannot be opened.
void RefreshSharedListings();

}  // namespace lwb
