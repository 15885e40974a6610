#pragma once
#include <QDateTime>
#include <QString>

namespace lwb {

// Brings the listing with this item number up to date with the marketplace (GetItem; for
// a store or fixed-price listing also its first sale, by two GetItemTransactions) and
// writes what the answers say into its row: dates, prices, the high bidder or first
// buyer, categories, shipping and insurance terms (when the listing states them),
// counter, upgrades, gift services, payment terms, quantity, reserve and title.  An
// ended auction with bids, and every store or fixed-price listing, rises to the status
// "Ended-No contact" (20) when it is lower.  The seller is warned when more than one item
// of a store or fixed-price listing sold, as only the first buyer is recorded.
//
// Several rows may hold the item number: the first of the editor's recordset (else of
// the table) is refreshed, and the editor's recordset stands on it afterwards.  An element
// the answer lacks, or a value its column cannot take, leaves that column as it was.
//
// errorOccurred is set when the account is missing, no row holds the item number or a
// request fails (reported to the activity log only).  gmtRefreshed gets the
// marketplace's time of a GetItem answer that came without error, and keeps its value
// otherwise.  The editor shows its current listing again at the end, in every case.
void RefreshListing(const QString& itemId, bool& errorOccurred, QDateTime& gmtRefreshed);

}  // namespace lwb
