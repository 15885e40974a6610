#pragma once
// The listing requests: AddItem (list a listing), VerifyAddItem (the fees listing it would
// cost, nothing listed) and RelistItem (list an ended listing again under its item
// number), built from a listing row, the seller's settings and the editor's boxes.
//
// The request keeps the marketplace's element order and line layout (several runs of
// elements share a line); every value is escaped or wrapped, so nothing the seller typed
// can change its structure.  Numbers go out with "." whatever the locale.
//
// An amount the seller left empty goes out as no price: an optional one (a reserve price,
// a shipping or handling cost, a deposit) sends no element, an empty Snapbuy price sends
// 0.00, which the marketplace reads as none; the price a listing starts at is needed.
//
// Building also writes to the listing row, in every mode, the fee estimate included:
// Quantity 1 for a real-estate listing, IpixOptions 0 after the slideshow notice, a new
// UUID for a relist request, "None" for a car certification of "Other" or "Saturn"; and
// the setting Options/"ShippingOpt 1" becomes "0" for a listing that states its shipping
// costs.
#include <QString>
#include <optional>

#include "description/filesinuse.h"
#include "marketplace/request.h"

namespace lwb {

enum ListingRequestMode : int { AddItemMode = 1, VerifyAddItemMode = 2, RelistItemMode = 3 };

struct ListingRequestInput {
  qint64 listingId = 0;
  int photoCount = 0;          // sent as PhotoCount
  int mode = AddItemMode;
  bool relist = false;         // VerifyAddItem only: the fees of a relist
  // The editor's boxes as the listing shows there: its item number (the relist request's
  // ItemId) and its duration code ("365": good 'til cancelled).
  QString editorKivoId;
  QString editorAuctionLength;
  // A request that puts the listing's page up (AddItem, RelistItem) with the seller's own
  // pictures names each by its file name on the FTP host: the answer of the question for
  // the listing's own pictures (HostNameClashes), which must leave each of them.
  const FilesAnswer<Road::Upload>* ownPictures = nullptr;
};

// The input for the listing the editor shows: its boxes.  The description is built in the
// listing's own theme (the theme editor's choice when the listing names none).
ListingRequestInput EditorRequestInput(qint64 listingId, int photoCount, int mode, bool relist);

// The request, or nothing when the listing is refused: an empty description (the
// description builder has said why), a picture of the seller's own that the answer of its
// question does not leave (a page that goes up), a chosen gallery picture that is missing,
// item specifics that are not XML, or a value that cannot go into the request (a Null
// where a value is needed, a number field holding a text that is no number, a vehicle code
// not found).  Each refusal but the first shows its message.  A category missing from the
// local table is reported and the listing is built as one of a category without a kind.
// Throws DbError when the database cannot be read.
std::optional<ApiRequest> BuildAddItemRequest(const ListingRequestInput& input);

// The placeholder pictures the requests name, under the maker's picture host (machine-wide
// Maker/PictureHost).
QString PlaceholderPicture(const QString& fileName);

}  // namespace lwb
