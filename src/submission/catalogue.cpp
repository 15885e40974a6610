/*
 * Answers whether a listing names a catalogue product, hands requests to an exchangeable converter
 * and looks up vehicle codes in the local tables. A DbError becomes a plain false or an empty
 * optional, so callers see "not found" instead of an exception. The vehicle lookups build on one
 * another: the make's code goes into the model query, and both codes go into the engine query.
 */
#include "submission/catalogue.h"

#include "core/state.h"
#include "platform/db.h"
#include "platform/xml.h"

namespace lwb {

namespace {

// No row, a Null in the first column and a DbError all give the same empty result, so a caller
// cannot tell a missing table from an unknown name.
std::optional<QString> firstId(const QString& sql, const QVariantList& params) {
  try {
    const QList<QVariantList> rows = AppDb().query(sql, params);
    if (rows.isEmpty() || rows.first().value(0).isNull()) return std::nullopt;
    return rows.first().value(0).toString();
  } catch (const DbError&) {
    return std::nullopt;
  }
}

}  // namespace

bool HasCatalogueProduct(qint64 listingId) {
  try {
    const QList<QVariantList> rows =
        AppDb().query(QStringLiteral("SELECT XMLData FROM Items WHERE ID = ?"), {listingId});
    if (rows.size() != 1) return false;
    XmlDocument doc;
    return doc.loadXml(rows.first().value(0).toString()) &&
           !doc.selectSingleNode(QStringLiteral("HVSW/ProdID")).isNull();
  } catch (const DbError&) {
    return false;
  }
}

ProductConverter& CatalogueProductConverter() {
  // Built on first use, so code in another file may set it even during static initialisation. All
  // callers share this one object.
  static ProductConverter converter;
  return converter;
}

ApiRequest ConvertToProductXML(const ApiRequest& request, qint64 listingId) {
  const ProductConverter& converter = CatalogueProductConverter();
  // Calling an empty std::function would throw, hence the test.
  return converter ? converter(request, listingId) : request;
}

std::optional<QString> MotorMakeCode(const QString& displayText) {
  return firstId(QStringLiteral("SELECT ID FROM MotorValues WHERE Type = 33 AND DisplayStr = ? LIMIT 1"), {displayText});
}

std::optional<QString> MotorModelCode(const QString& displayText, qint64 year, const QString& makeCode) {
  // The code comes in as text and is bound as a number; a text that is no number becomes 0.
  return firstId(QStringLiteral("SELECT m.Model FROM MotorMakes m JOIN MotorValues v ON v.ID = m.Model AND v.Type = 54 "
                                "WHERE v.DisplayStr = ? AND m.Year = ? AND m.Make = ? LIMIT 1"),
                 {displayText, year, makeCode.toLongLong()});
}

std::optional<QString> MotorEngineCode(const QString& displayText, qint64 year, const QString& makeCode,
                                       const QString& modelCode) {
  return firstId(QStringLiteral("SELECT m.Engine FROM MotorMakes m JOIN MotorValues v ON v.ID = m.Engine AND v.Type = 51 "
                                "WHERE v.DisplayStr = ? AND m.Year = ? AND m.Make = ? AND m.Model = ? LIMIT 1"),
                 {displayText, year, makeCode.toLongLong(), modelCode.toLongLong()});
}

}  // namespace lwb
