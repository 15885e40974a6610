#pragma once
#include <QString>

namespace lwb {

// Makes a listing that is on the marketplace but has no row here into a new row of Items:
// fetches it with GetItem (account: SubscribedAccount()), writes one row from the answer,
// then fetches it a second time to add its catalogue data or its item specifics (through
// Neighbours().itemSpecifics, when the category has a row in DomainMappings).
//
// Every value is parsed to its column's type and bound, never pasted into SQL.  An
// element the answer lacks, or whose text the column cannot take, leaves that column at
// its default; the listing is still imported and one activity-log line names what was
// left out.  The reserve price keeps its cents.  A failed call is written to the activity
// log only (area "Items") and adds nothing; an answer without a listing adds nothing.
void ImportListing(const QString& itemNumber);

}  // namespace lwb
