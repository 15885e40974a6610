#pragma once
// The two listings recordsets of the shared state as the main window uses them.
#include <QString>

#include "core/state.h"
#include "platform/db.h"

namespace lwb {

// The editor's and the grid's recordsets; DbError (object invalid) when one is not open.
Recordset& ItemsRs();
Recordset& ViewRs();
// Closes both recordsets and opens them again on the listings query (ViewSql), each on
// its first row.  When the query cannot be opened the recordsets stay as they were and
// the error is thrown.
void ReopenListings();
// Moves a recordset to the listing with that ID (a listing's bookmark is its ID); false,
// and the recordset where it was, when the listing is not in it.
bool FindListing(Recordset& rs, qint64 id);
// The ID of the recordset's current listing.
qint64 CurrentListing(const Recordset& rs);

}  // namespace lwb
