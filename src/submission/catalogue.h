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

// The ID (as text) of a vehicle of the parts data by its display text: the make (a
// MotorValues row of type 33), the model of that year and make (type 54) and the engine of
// that year, make and model (type 51), as the parts finder offered them; a text that
// several makes (or models) share is told apart by the vehicle.  Nothing when there is no
// such vehicle or no such table.
std::optional<QString> MotorMakeCode(const QString& displayText);
std::optional<QString> MotorModelCode(const QString& displayText, qint64 year, const QString& makeCode);
std::optional<QString> MotorEngineCode(const QString& displayText, qint64 year, const QString& makeCode,
                                       const QString& modelCode);

}  // namespace lwb
