#pragma once
// A listing tied to a catalogue product: its listing request names the product, says
// which of the product's prepared contents the listing takes over, and carries the item
// specifics entered for the product instead of the listing's own.
//
// The catalogue record (Items.XMLData) is
//   <HVSW><ProdID>id</ProdID><CatalogSelectedAtts><SelectedAttributes>...</SelectedAttributes>
//   </CatalogSelectedAtts></HVSW>
// (both children optional, in any order); with it stand the switches PreWrittenSummary,
// StockPhoto and StockPhotoAsGallery.
#include <QString>

#include "marketplace/request.h"

namespace lwb {

// The request with, after its own elements:
//   ProductInfo (id = the product; IncludeStockPhotoURL, IncludePrefilledItemInformation,
//     UseStockPhotoURLAsGallery as 1/0), when the record names a product;
//   Gallery 1 in place of the request's GalleryURL, Gallery and GalleryFeatured, when the
//     stock photo is shown and is also the gallery picture;
//   Attributes built from the record's item specifics (values the marketplace named for
//     an imported listing, those with a DisplayName, left out), in place of the
//     request's own Attributes, which go in any case.
// A listing that is not there, or whose record is not XML, leaves the request as it is.
ApiRequest AddCatalogueProduct(const ApiRequest& request, qint64 listingId);

}  // namespace lwb
