#pragma once
#include <QDateTime>

namespace lwb {

// Brings the marketplace's checkout and payment state of the seller's sales into the
// listings: every sale modified between the mark (State().LastSellerTransactionDate,
// never more than 29 days back and never after the window's end) and gmtRefreshTo (a
// GMT time) is asked for, 200 a page, and written into every listing with its item
// number: the transaction number and, by the state of its checkout, the after-sale
// status (30 total requested; 70 or 60 paid; 50 not paid, only over a lower status), the
// buyer's e-mail, name, address and phone, the sale price and the dates of the buyer's
// response and of the payment (local times).  The editor shows its listing again after
// every page.
//
// Only a run that read every page moves the mark to the window's end (in the shared
// state and in the Settings row "DateLastGetSellerTransaction"); after a failed page
// (reported in a box and the activity log, area "Checkout") the next run asks for the
// same window again.  A value the answer lacks, or that its column cannot take, leaves
// that column as it was.
void RefreshAllCheckoutInfo(const QDateTime& gmtRefreshTo);

}  // namespace lwb
