#pragma once
// Submitting one listing: the listing the editor shows (the queue has moved it there).
// The seller's reminders, the picture-service upload when the service hosts the pictures,
// the add or relist request (with the catalogue product when the listing has one), the
// marketplace's answer written into the listing: its item number, start and end, the
// categories the marketplace confirmed and, for a relist, a fresh after-sale status and
// price.
#include <QString>

namespace lwb {

// errorOccurred comes back true when the listing was not submitted: the picture upload
// failed (always shown), no request could be built or no answer came (one log line), the
// marketplace's item specifics no longer fit (logged, never shown; the listing's stored
// item specifics are cleared), or another error that is not a warning (shown unless
// runSilent, always logged).  A warning is reported and the listing counts as submitted;
// so does a duplicate whose item number no other listing holds, which the listing adopts.
// Cancel on a reminder returns with errorOccurred false and nothing sent.
void StartAuction(qint64 listingId, bool runSilent, bool& errorOccurred, bool relist = false);

// The result line of an item-specifics error (marketplace errors 5000 to 5999).
QString ItemSpecificsChangedText();
// Clears a listing's stored item specifics (the last column keeps one blank).
void ClearItemSpecifics(qint64 listingId);

}  // namespace lwb
