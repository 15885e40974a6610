#pragma once
// What the listing requests need of the catalogue and the vehicle parts data.
#include <QString>
#include <functional>
#include <optional>

#include "marketplace/request.h"

namespace lwb {

// Whether the listing's catalogue data (Items.XMLData) names a catalogue product (an
// HVSW/ProdID element).  False for a listing without such data, data that is not XML and
// a listing that is not there.
bool HasCatalogueProduct(qint64 listingId);

// The request with the listing's catalogue product added.  The catalogue's owner sets the
// converter; until one is set the request goes out as it is.
using ProductConverter = std::function<ApiRequest(const ApiRequest& request, qint64 listingId)>;
ProductConverter& CatalogueProductConverter();
ApiRequest ConvertToProductXML(const ApiRequest& request, qint64 listingId);

// The ID (as text) of the MotorValues row of that display text: of type 33 (make), 54
// (model) or 51 (engine).  Nothing when there is no such row or no such table.
std::optional<QString> MotorMakeCode(const QString& displayText);
std::optional<QString> MotorModelCode(const QString& displayText);
std::optional<QString> MotorEngineCode(const QString& displayText);

}  // namespace lwb
