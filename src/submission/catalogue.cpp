#include "submission/catalogue.h"

#include "core/state.h"
#include "platform/db.h"
#include "platform/xml.h"

namespace lwb {

namespace {

std::optional<QString> motorCode(int type, const QString& displayText) {
  try {
    const QList<QVariantList> rows = AppDb().query(
        QStringLiteral("SELECT ID FROM MotorValues WHERE Type = ? AND DisplayStr = ? LIMIT 1"), {type, displayText});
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
  static ProductConverter converter;
  return converter;
}

ApiRequest ConvertToProductXML(const ApiRequest& request, qint64 listingId) {
  const ProductConverter& converter = CatalogueProductConverter();
  return converter ? converter(request, listingId) : request;
}

std::optional<QString> MotorMakeCode(const QString& displayText) { return motorCode(33, displayText); }
std::optional<QString> MotorModelCode(const QString& displayText) { return motorCode(54, displayText); }
std::optional<QString> MotorEngineCode(const QString& displayText) { return motorCode(51, displayText); }

}  // namespace lwb
