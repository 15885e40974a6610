#pragma once

namespace lwb {

// Asks the marketplace for the seller's store details (GetStoreDetails, with the account
// Options/SubscribedUserid and SubscribedPassword of the running edition and the seller's
// user ID as store owner) and replaces the rows of SFCategories by the answer's
// categories: SFCatID 1, 2, 3 ... in answer order, SFCatName the category's Name.  All
// names are read first and the table is replaced in one transaction, so any failure
// leaves the old rows.  Without the account or the user ID nothing is sent; showMessage
// then tells the seller what is missing.
void RefreshStoreCategories(bool showMessage);

}  // namespace lwb
