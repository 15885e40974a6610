#pragma once
// The fee estimate of the submission queue: the listing sent as a verify request
// (VerifyAddItem: the marketplace prices it and lists nothing), its answer's fee list,
// the sum the fee line shows and the breakdown the Fees button shows (marketplace/fees.h).
#include <QString>
#include <optional>

#include "marketplace/fees.h"
#include "platform/xml.h"

namespace lwb {

// True when the seller's location (Options/Location) is set; otherwise says so (also in
// the activity log), opens the settings dialog on its Automated Entry page and returns
// false.  The location is not read again afterwards: the caller stops.
bool CheckLocationSet();
// True when the categories have been downloaded (the local category table is there);
// otherwise says that they must be refreshed first (also in the activity log) and returns
// false: nothing of a listing may be sent or uploaded without them.
bool CheckCategoriesDownloaded();

// The verify request for a listing and its answer.  Checks the location (false: nothing
// sent, error unchanged) and the categories (none downloaded: nothing sent, error true),
// reports a category missing from the local table, switches a
// slide show of one picture off, counts the pictures that are there, builds and sends the
// request.  error becomes true when the request could not be built or the marketplace
// answered with an error that is not a warning; its report is shown (unless silent or an
// item-specifics error, which also clears the listing's item specifics) and logged.
// lastReport: the report of that error when it went only to the log, for a caller that
// must show it after all.
std::optional<XmlDocument> RequestListingFees(qint64 listingId, bool silent, bool& error, bool relist,
                                              QString* lastReport = nullptr);

}  // namespace lwb
