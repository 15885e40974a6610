/*
 * Creates the indexes that the Items table lacks, in two ways that share createSortIndex.
 * CreateListingIndexes reads the existing indexes once, compares them with the ID index and four
 * partial ones, and makes the missing ones as one group. CreateSortIndex handles a single field on
 * demand and accepts it only if SortableListingFields names it.
 */
#include "database/listing_indexes.h"

#include <QSet>
#include <algorithm>

#include "database/upgrade_common.h"

namespace lwb {

using namespace upgrade;

// The four conditions below go unchanged into CREATE INDEX. An existing index is recognised by its
// name, not its condition, so new wording needs a new index name to reach databases that already
// have one.
const QString kImageLocationMissing = QStringLiteral("ImageLocation IS NULL");
// In the last two alternatives a Null makes the test Null, not true: a row with text in XMLBlob is
// picked there when AddItemXMLBlob is empty or blanks, but not when it is Null.
const QString kItemSpecificsToConvert = QStringLiteral(
    "substr(XMLBlob, 1, 5) = '<Doma' "
    "OR (trim(XMLBlob, ' ') <> '' AND trim(AddItemXMLBlob, ' ') = '') "
    "OR (trim(XMLBlob2, ' ') <> '' AND trim(AddItemXMLBlob2, ' ') = '')");
// The cast keeps the comparison numeric: '7' becomes 7.0 and matches, '30' does not, while as text
// '7' would sort after '30'. NOT applies to the whole comparison. A Null length or a Null KivoID
// does not match.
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
// The field the default view is ordered by.
const QString kDefaultOrder = QStringLiteral("ID");

void createSortIndex(Database& db, const QString& field) {
  db.createIndex(kItems, IndexDef{QStringLiteral("SortBy") + field, {field}});
}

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
  // Lower case: index names, and the first field of each.
  QSet<QString> names, leading;
  for (const IndexDef& index : existing) {
    names << index.name.toLower();
    // Only the first field counts, since an index gives rows in the order of its leading field.
    // The primary key is left out so that ID still gets an index of its own.
    if (!index.fields.isEmpty() && !index.primary) leading << index.fields.first().toLower();
  }
  const PartialIndex partial[] = {
      {"FixImageLocation", "ImageLocation", kImageLocationMissing},
      {"FixItemSpecifics", "ID", kItemSpecificsToConvert},
      {"FixStoreDuration", "ID", kStoreDurationTooShort},
      {"FixInspectionValue", "Aux10Text20", kInspectionValueOld},
  };
  bool missing = !leading.contains(kDefaultOrder.toLower());
  for (const PartialIndex& p : partial) missing |= !names.contains(QString::fromLatin1(p.name).toLower());
  if (!missing) return;

  AllOrNothing([&] {
    // The table itself is in key order, but an index of the key is far smaller to read
    // for the keys of the default view.
    if (!leading.contains(kDefaultOrder.toLower())) createSortIndex(db, kDefaultOrder);
    for (const PartialIndex& p : partial) {
      if (names.contains(QString::fromLatin1(p.name).toLower())) continue;
      // A field of the condition that is missing leaves this index to a later start.
      Try([&] {
        // The quotes are needed because of the dot: unquoted, SQLite would take Items for a schema
        // name. FixInspectionValue becomes "Items.FixInspectionValue" here, while the lookup above
        // uses the name without the prefix.
        db.execute(QStringLiteral("CREATE INDEX \"Items.%1\" ON Items (%2) WHERE %3")
                       .arg(QLatin1String(p.name), QLatin1String(p.column), p.condition));
      });
    }
  });
}

void CreateSortIndex(const QString& field) {
  // A field as a query names it: "[Group]" is the field Group.
  const QString name = field.startsWith(u'[') && field.endsWith(u']') ? field.mid(1, field.size() - 2) : field;
  // Both calls return the same static list, so the two iterators belong together. The match
  // ignores letter case: "[group]" finds Group, and the list's own spelling is used from here on.
  const auto sortable = std::find_if(SortableListingFields().cbegin(), SortableListingFields().cend(),
                                     [&](const QString& f) { return f.compare(name, Qt::CaseInsensitive) == 0; });
  if (sortable == SortableListingFields().cend()) return;
  Database& db = Db();
  // seqno = 0 picks the leading column of an index. Partial indexes are excluded because they lack
  // the rows outside their condition: FixStoreDuration is led by ID but cannot order a whole view.
  const bool indexed = db.scalar(QStringLiteral(
                                     "SELECT count(*) FROM pragma_index_list('Items') AS l, pragma_index_info(l.name) AS i "
                                     "WHERE i.seqno = 0 AND l.partial = 0 AND i.name = ? COLLATE NOCASE"),
                                 {*sortable})
                           .toInt() > 0;
  if (!indexed && db.fieldExists(kItems, *sortable)) createSortIndex(db, *sortable);
}

}  // namespace lwb
