#pragma once

namespace lwb {

// Refresh Selected: each listing chosen in the grid (from an editor page only the listing
// shown; with none chosen the grid's current row) is refreshed from the marketplace, with
// its progress in the status bar; then the checkout refresh runs up to the marketplace's
// time of the last listing that answered.  One box at the end names a failure of any
// listing (the details are in the activity log).  The editor's typed values are saved
// first; a listing that cannot be saved stops the command.
void RefreshSelectedListings();

// Refresh All: RefreshAll over Options/PastDays (7 when it holds no number), then the
// feedback refresh when Options/GetFeedbackReminder is 1.
void RefreshAllListings();

}  // namespace lwb
