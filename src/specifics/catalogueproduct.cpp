/*
 * Rewrites a listing request for a catalogue product, working on a copy so the caller's request
 * stays as it was. The item's record and its three switches are read first; from them come the
 * product block, the gallery choice and the attributes, in that order. Each markup block passes
 * through one local helper that checks it before it is added.
 */
#include "specifics/catalogueproduct.h"

#include <cmath>

#include "core/state.h"
#include "platform/db.h"
#include "platform/xml.h"
#include "specifics/conversions.h"

namespace lwb {

namespace {

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// Any nonzero number counts as on, so -1 and 1 both give "1"; null or text that is no number gives
// "0".
QString flag(const QVariant& stored) { return std::fabs(stored.toDouble()) != 0 ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

ApiRequest AddCatalogueProduct(const ApiRequest& request, qint64 listingId) {
  QList<QVariantList> rows;
  try {
    rows = AppDb().query(QStringLiteral("SELECT XMLData, StockPhotoAsGallery, StockPhoto, PreWrittenSummary "
                                        "FROM Items WHERE ID = ?"),
                         {listingId});
  } catch (const DbError&) {
    return request;
  }
  XmlDocument record;
  if (rows.size() != 1 || !record.loadXml(rows.first().value(0).toString())) return request;
  const QString asGallery = flag(rows.first().value(1));
  const QString stockPhoto = flag(rows.first().value(2));
  const QString preWritten = flag(rows.first().value(3));

  ApiRequest out = request;
  const auto append = [&](const QString& name, const QString& markup) {
    XmlDocument check;
    // The markup is parsed as a trial and left out when it is not well-formed, for example when a
    // product ID holds a character XML forbids, which escaping does not remove.
    if (check.loadXml(markup)) out.add(MarkupElement(name, markup)).endLine();
  };
  const XmlNode product = record.selectSingleNode(QStringLiteral("HVSW/ProdID"));
  if (!product.isNull())
    append(QStringLiteral("ProductInfo"),
           QStringLiteral("<ProductInfo id=\"") + escaped(product.text()) + QStringLiteral("\">") +
               QStringLiteral("<IncludeStockPhotoURL>") + stockPhoto + QStringLiteral("</IncludeStockPhotoURL>") +
               QStringLiteral("<IncludePrefilledItemInformation>") + preWritten +
               QStringLiteral("</IncludePrefilledItemInformation>") + QStringLiteral("<UseStockPhotoURLAsGallery>") +
               asGallery + QStringLiteral("</UseStockPhotoURLAsGallery></ProductInfo>"));
  if (asGallery == u"1" && stockPhoto == u"1") {
    for (const char* gallery : {"GalleryURL", "Gallery", "GalleryFeatured"}) out.remove(QLatin1String(gallery));
    out.add(QStringLiteral("Gallery"), QStringLiteral("1")).endLine();
  }
  // Must come before the append below, which adds an element of the same name.
  out.remove(QStringLiteral("Attributes"));
  const XmlNode set = record.selectSingleNode(QStringLiteral("HVSW/CatalogSelectedAtts/SelectedAttributes/AttributeSet"));
  if (!set.isNull()) {
    XmlDocument selected;
    // Parsing the set into a document of its own gives it the SelectedAttributes root that the
    // XPath below starts from, and keeps the removals out of record.
    if (selected.loadXml(QStringLiteral("<SelectedAttributes>") + set.xml() + QStringLiteral("</SelectedAttributes>"))) {
      // Removing while looping works because the list is complete before the first removal and
      // removed nodes stay valid as long as their document.
      for (const XmlNode& named : selected.selectNodes(QStringLiteral("SelectedAttributes/AttributeSet/Attribute[Value/DisplayName]")))
        named.parentNode().removeChild(named);
      if (const std::optional<QString> built = BuildAttributeSetXml(selected))
        append(QStringLiteral("Attributes"), QStringLiteral("<Attributes>") + *built + QStringLiteral("</Attributes>"));
    }
  }
  return out;
}

}  // namespace lwb
