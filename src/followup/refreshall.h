#pragma once
#include <QtGlobal>

class QString;

namespace lwb {

class XmlNode;

// Brings the listings up to date with the marketplace's list of the seller's own
// listings (GetSellerList, 200 a page): every listing ending between the start of the
// window and its end goes into every row with its item number (see ApplySellerListItem);
// with getMissing a listing without a row is imported first.  Then the checkout refresh
// runs up to the marketplace's time of the last page read.
//
// The window starts at the mark (the Settings row "DateLastGetSellerList"), or pastDays
// before now when the mark lies more calendar days back; pastDays above 30 is taken as 30,
// and the 30 is left in pastDays and in Options/PastDays.  It ends at the marketplace's
// official time when Options/CompletedOnly is 1 and getMissing is false ("closed"
// listings), else a year from now ("all").  Only a run that read every page moves the
// mark, to the official time at its start; a failed page (reported in a box and the
// activity log, area "Refresh") ends the run and leaves the mark, so the next run asks
// again.  Without the official time nothing is asked for.  Without the seller's user ID
// the seller is asked for it in the settings dialog.  A closing box names the window's
// start and the number of listings of all pages read; the grid and the editor then show
// the new values.  The editor's typed values are saved first; a listing that cannot be
// saved stops the run.
void RefreshAll(qint32& pastDays, bool getMissing);

// One listing of a seller-list answer into every row with its item number: end time,
// price, time of the check, high bidder (store listings: the first buyer, asked for with
// GetItemTransactions, and a reminder when several items sold), listing type, and for a
// sold listing the sale price and buyer e-mail; an ended listing and a fixed-price listing
// with a buyer rise to the status "Ended-No contact" (20) when it is lower.  Sets
// pageFailed when the request for a store listing's sales fails.  Without a row the
// listing is skipped, or imported first with getMissing.  An element the answer lacks, or
// a value its column cannot take, leaves that column as it was.
void ApplySellerListItem(const XmlNode& item, bool getMissing, bool& pageFailed);

}  // namespace lwb
