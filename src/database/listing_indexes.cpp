#include "database/listing_indexes.h"

#include <QSet>

#include "database/upgrade_common.h"

namespace lwb {

using namespace upgrade;

const QString kImageLocationMissing = QStringLiteral("ImageLocation IS NULL");
const QString kItemSpecificsToConvert = QStringLiteral(
    "substr(XMLBlob, 1, 5) = '<Doma' "
    "OR (trim(XMLBlob, ' ') <> '' AND trim(AddItemXMLBlob, ' ') = '') "
    "OR (trim(XMLBlob2, ' ') <> '' AND trim(AddItemXMLBlob2, ' ') = '')");
const QString kStoreDurationTooShort =
    QStringLiteral("ListingType = 7 AND trim(KivoID) = '' AND NOT CAST(AuctionLength AS REAL) >= 30");
const QString kInspectionValueOld = QStringLiteral("Aux10Text20 = 'Inspection Solution'");

const QStringList& SortableListingFields() {
  static const QStringList fields{
      QStringLiteral("Category"),           QStringLiteral("Category2"),          QStringLiteral("CategoryNumber"),
      QStringLiteral("CategoryNumber2"),    QStringLiteral("ShortDescription"),   QStringLiteral("SubTitle"),
      QStringLiteral("Picture1Path"),       QStringLiteral("Picture2Path"),       QStringLiteral("Picture3Path"),
      QStringLiteral("Picture4Path"),       QStringLiteral("Picture5Path"),       QStringLiteral("Picture6Path"),
      QStringLiteral("LastChecked"),        QStringLiteral("CurrentBidder"),      QStringLiteral("DateAuctionStarted"),
      QStringLiteral("DateAuctionEnds"),    QStringLiteral("DateBuyerContacted"), QStringLiteral("DateBuyerResponded"),
      QStringLiteral("BuyerEmail"),         QStringLiteral("BuyerName"),          QStringLiteral("BuyerStreet1"),
      QStringLiteral("BuyerStreet2"),       QStringLiteral("BuyerStreet3"),       QStringLiteral("BuyerCity"),
      QStringLiteral("BuyerState"),         QStringLiteral("BuyerZip"),           QStringLiteral("BuyerPhone"),
      QStringLiteral("DatePaymentRecd"),    QStringLiteral("DatePaymentClrd"),    QStringLiteral("DateItemShipped"),
      QStringLiteral("TrackingNumber"),     QStringLiteral("FeedbackComplete"),   QStringLiteral("FeedbackReceived"),
      QStringLiteral("AuctionLength"),      QStringLiteral("KivoID"),             QStringLiteral("Group"),
      QStringLiteral("Quantity"),           QStringLiteral("SalePrice"),          QStringLiteral("Reserve"),
      QStringLiteral("Cost"),               QStringLiteral("LastPrice"),          QStringLiteral("ShippingCost"),
      QStringLiteral("ShippingDiscount"),   QStringLiteral("InsuranceCost"),      QStringLiteral("MinBid"),
      QStringLiteral("ID"),                 QStringLiteral("Active"),             QStringLiteral("GiftServices"),
      QStringLiteral("ImmediatePay"),
  };
  return fields;
}

namespace {

const QString kItems = QStringLiteral("Items");

struct PartialIndex {
  const char* name;
  const char* column;
  const QString& condition;
};

}  // namespace

void CreateListingIndexes() {
  Database& db = Db();
  if (!db.tableExists(kItems)) return;
  const QList<IndexDef> existing = db.indexes(kItems);
  // Lower case: index names, and the first field of each.  The table itself is in key
  // order, but an index of the key is far smaller to read for the keys of a view.
  QSet<QString> names, leading;
  for (const IndexDef& index : existing) {
    names << index.name.toLower();
    if (!index.fields.isEmpty() && !index.primary) leading << index.fields.first().toLower();
  }
  const PartialIndex partial[] = {
      {"FixImageLocation", "ImageLocation", kImageLocationMissing},
      {"FixItemSpecifics", "ID", kItemSpecificsToConvert},
      {"FixStoreDuration", "ID", kStoreDurationTooShort},
      {"FixInspectionValue", "Aux10Text20", kInspectionValueOld},
  };
  bool missing = false;
  for (const QString& field : SortableListingFields())
    missing |= !leading.contains(field.toLower());
  for (const PartialIndex& p : partial) missing |= !names.contains(QString::fromLatin1(p.name).toLower());
  if (!missing) return;

  AllOrNothing([&] {
    for (const QString& field : SortableListingFields()) {
      if (leading.contains(field.toLower()) || !db.fieldExists(kItems, field)) continue;
      db.createIndex(kItems, IndexDef{QStringLiteral("SortBy") + field, {field}});
    }
    for (const PartialIndex& p : partial) {
      if (names.contains(QString::fromLatin1(p.name).toLower())) continue;
      // A field of the condition that is missing leaves this index to a later start.
      Try([&] {
        db.execute(QStringLiteral("CREATE INDEX \"Items.%1\" ON Items (%2) WHERE %3")
                       .arg(QLatin1String(p.name), QLatin1String(p.column), p.condition));
      });
    }
  });
}

}  // namespace lwb
