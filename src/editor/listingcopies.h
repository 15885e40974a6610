#pragma once
// Batch changes of listings that the editor offers for the rows chosen in the grid:
// copies of listings and their scheduled start times.  Each runs in one transaction with
// one prepared statement; a failure rolls it back whole and is thrown as DbError.
#include <QDateTime>
#include <QList>
#include <QStringList>

namespace lwb {

// The columns whose values belong to a listing's time on the marketplace and after the
// sale; a copy starts them as a new listing does: no item number, dates, bidder, buyer
// or sale; last price 0, status Current, after-sale status "Pending" (10), a new UUID.
QStringList MarketplaceColumns();

// Copies each listing (in the order given) into a new row of Items: every column but ID
// and the marketplace columns, item specifics and catalogue data included.  Returns the
// IDs of the copies; an ID that names no listing makes none.
QList<qint64> DuplicateListings(const QList<qint64>& ids);

// Sets the scheduled start of the listings, or clears it when `when` is invalid.
void SetScheduleDate(const QList<qint64>& ids, const QDateTime& when);

}  // namespace lwb
