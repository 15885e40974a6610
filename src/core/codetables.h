#pragma once
// Code tables that the listing editor, the options dialog, the preview and the after-sale
// windows translate between the codes stored in a listing (PackageSize, ShippingMethod,
// AuctionLength) and the texts of their combo boxes.  Look-ups compare whole texts
// exactly and give the stated fallback for anything not in the table.
#include <QString>

namespace lwb {

class TwoColumnCombo;

// Package sizes 1 to 7; 0 for an unknown text.
int PackageSizeCode(const QString& text);
// Empty for an unknown code.
QString PackageSizeName(int code);

// Shipping services 3 to 11; 7 (Priority Mail) for an unknown text.
int ShippingServiceCode(const QString& text);
// "US Postal Service Priority Mail" for an unknown code.
QString ShippingServiceName(int code);

// The services a package size allows, as the mask FillShippingServiceCombo takes; 0 for
// a size that is not known.
int ShippingServiceMask(int packageSize);

// Appends one row "code<TAB>text" per service whose bit is set in mask, in the order
// First Class (1), Priority (2), Express (256), Parcel Post (4), Media Mail (8),
// Next Day Air Saver (16), 2nd Day Air (32), 3 Day Select (64), Ground (128).
// The combo is not emptied first.
void FillShippingServiceCombo(int mask, TwoColumnCombo& combo);

// Listing durations: the code is the number of days as text ("365" = good 'til
// cancelled).  "7 days" / "7" for anything not in the table.
QString DurationText(const QString& code);
QString DurationCode(const QString& text);

}  // namespace lwb
