/*
 * Sets up the listings database on first use: the Items table, the status table KPStatus with its
 * eight rows, and SFCategories with six unnamed rows. Helper functions turn short lists of column
 * names into field definitions, and these go to the database within one transaction. The presence
 * of Items alone decides whether anything is done, so the three tables must appear together or not
 * at all.
 */
#include "mainwindow/itemstable.h"

#include "platform/db.h"

namespace lwb {

namespace {

// Text and Memo fields accept an empty string as a value; the other types do not get that flag. A
// size of 0 is passed on when the caller names none.
FieldDef field(const QString& name, JetType type, int size = 0, const QString& def = QString()) {
  FieldDef f;
  f.name = name;
  f.type = type;
  f.size = size;
  f.defaultValue = def;
  f.allowZeroLength = type == JetType::Text || type == JetType::Memo;
  return f;
}

// Columns are appended in the order of the calls, which becomes their order in the definition.
// Names such as ShortDescription and MinBid are also data fields of grid columns in
// InitialGridLayout, so renaming one means changing it there too.
QList<FieldDef> itemsFields() {
  using T = JetType;
  FieldDef id = field(QStringLiteral("ID"), T::Long);
  // ID is both the counter and the primary key.
  id.counter = id.primaryKey = true;
  QList<FieldDef> f{id};
  // Appends one Text column per name, all with the same size and default; typed below does the
  // same for other types and leaves the size at 0.
  auto text = [&](std::initializer_list<const char*> names, int size, const char* def = "") {
    for (const char* n : names) f << field(QString::fromLatin1(n), T::Text, size, QString::fromLatin1(def));
  };
  auto typed = [&](std::initializer_list<const char*> names, T type, const char* def = "") {
    for (const char* n : names) f << field(QString::fromLatin1(n), type, 0, QString::fromLatin1(def));
  };
  text({"KivoID"}, 20);
  text({"ShortDescription"}, 100);
  typed({"Description"}, T::Memo);
  text({"Category"}, 250);
  text({"Picture1Path", "Picture2Path", "Picture3Path"}, 250);
  typed({"MinBid", "Reserve", "Cost", "SalePrice", "LastPrice", "ShippingCost", "InsuranceCost"},
        T::Double);
  typed({"Active"}, T::Boolean, "Yes");
  typed({"DateAuctionStarted", "DateAuctionEnds"}, T::DateTime);
  text({"CurrentBidder"}, 100);
  typed({"LastChecked"}, T::DateTime);
  typed({"FeedbackComplete"}, T::Boolean, "No");
  text({"BuyerEmail", "BuyerName", "BuyerStreet1", "BuyerStreet2", "BuyerStreet3", "BuyerCity"}, 100);
  text({"BuyerState"}, 10);
  text({"BuyerZip", "BuyerPhone"}, 30);
  typed({"DateBuyerContacted", "DateBuyerResponded", "DatePaymentRecd", "DatePaymentClrd",
         "DateItemShipped"},
        T::DateTime);
  text({"TrackingNumber"}, 100);
  typed({"TransNotes"}, T::Memo);
  typed({"CategoryNumber"}, T::Long, "0");
  text({"BuyerKivoID", "FundraEmail"}, 80);
  typed({"FeedbackReceived"}, T::Long, "0");
  typed({"FundraAccepted"}, T::Boolean, "No");
  typed({"ScheduleDate"}, T::DateTime);
  typed({"ListingType"}, T::Integer, "1");
  typed({"FlatRate"}, T::Boolean, "Yes");
  typed({"ActualShipping"}, T::Double, "0");
  typed({"ShippingMethod", "WeightLbs", "WeightOz"}, T::Integer, "0");
  typed({"PackageSize"}, T::Integer, "1");
  typed({"OddShaped"}, T::Boolean, "No");
  typed({"HandlingFee"}, T::Double, "0");
  typed({"XMLBlob"}, T::Memo, "' '");
  typed({"Charity"}, T::Long);
  typed({"UseTBarImage"}, T::Boolean);
  typed({"IpixOptions"}, T::Integer, "0");
  typed({"kmGiftIconIndex"}, T::Double, "0");
  // FeatureGallery and FeaturedGallery are two separate columns; the initial grid layout uses only
  // the second.
  typed({"Bold", "Featured", "FeaturedCategory", "FeatureGallery", "FeaturedGallery", "Hilite",
         "Private", "IncludeGallery"},
        T::Boolean, "No");
  typed({"Quantity"}, T::Integer, "1");
  typed({"SnapbuyPrice", "IPShippingXFee"}, T::Double, "0");
  text({"Group"}, 50);
  typed({"GiftIcon"}, T::Integer, "0");
  text({"GalleryImage"}, 250);
  typed({"GalleryIndex"}, T::Integer, "0");
  typed({"UseCounter"}, T::Boolean, "No");
  text({"CounterStyle"}, 20, "Green LED on Black");
  text({"ImageLocation"}, 0);
  text({"AuctionLength"}, 0, "7");
  text({"Category2"}, 250);
  typed({"CategoryNumber2"}, T::Double, "0");
  text({"Aux2Text20", "Aux5Text20", "Aux1Text20"}, 20, "N/A");
  text({"Aux3Text20"}, 20, "NA");
  text({"Aux4Text20", "Aux6Text20", "Aux7Text20", "Aux8Text20", "Aux9Text20", "Aux10Text20",
        "Aux11Text20", "Aux12Text20"},
       20);
  text({"Aux1Text100", "Aux2Text100", "Aux3Text100"}, 100);
  typed({"Aux1Num", "Aux2Num", "Aux3Num"}, T::Double, "0");
  // Gives Aux1Boolean to Aux17Boolean, without a default of their own.
  for (int i = 1; i <= 17; ++i) f << field(QStringLiteral("Aux%1Boolean").arg(i), T::Boolean);
  text({"Picture4Path", "Picture5Path", "Picture6Path", "Picture1IPIXPath", "Picture2IPIXPath",
        "Picture3IPIXPath", "Picture4IPIXPath", "Picture5IPIXPath", "Picture6IPIXPath"},
       250);
  typed({"UseIPIX", "UseSlideshow"}, T::Boolean, "No");
  typed({"StoreCategory"}, T::Integer, "1");
  typed({"PayCondition"}, T::Boolean, "No");
  text({"InsuranceOption"}, 12, "Not Offered");
  text({"TransactionID"}, 20);
  typed({"SFFixedPrice"}, T::Boolean, "No");
  typed({"CheckLimitedWarranty"}, T::Boolean, "Yes");
  typed({"DepositAmount"}, T::Double, "0");
  typed({"DepositType"}, T::Integer, "0");
  text({"UUID"}, 32);
  typed({"GiftServices", "GiftWrap", "ExpressShip", "ShipToRecipient"}, T::Boolean, "No");
  // The default 10 is the code of "Pending", the first status inserted into KPStatus below, so a
  // new listing starts with a status that has a name.
  typed({"KPStatusID"}, T::Integer, "10");
  text({"ThemeName"}, 200);
  typed({"StockPhoto", "StockPhotoAsGallery", "PreWrittenSummary"}, T::Boolean, "No");
  typed({"XMLData"}, T::Memo, "'<HVSW></HVSW>'");
  typed({"AddItemXMLBlob", "AddItemXMLBlob2", "XMLBlob2"}, T::Memo, "' '");
  typed({"ShippingDiscount", "ImmediatePay"}, T::Boolean, "No");
  text({"SubTitle"}, 55);
  return f;
}

}  // namespace

// An existing Items table ends the work at once, whatever its columns are. A field added to
// itemsFields therefore reaches only databases created afterwards; existing ones need a separate
// change.
void CreateItemsTableIfMissing(Database& db) {
  if (db.tableExists(QStringLiteral("Items"))) return;
  // Without the transaction, a failure after Items was made would leave the other tables missing
  // for good, because the test above would skip the work next time. It begins outside the try
  // block, so a failed start is not followed by a rollback.
  db.beginTrans();
  try {
    db.createTable(QStringLiteral("Items"), itemsFields());

    // The key is a Double here, while Items holds its KPStatusID as an Integer; the codes used are
    // whole numbers that fit both.
    FieldDef statusId = field(QStringLiteral("KPStatusID"), JetType::Double);
    statusId.primaryKey = true;
    db.createTable(QStringLiteral("KPStatus"),
                   {statusId, field(QStringLiteral("KPStatusName"), JetType::Text, 50)});
    // The position in this list decides the code: the first name gets 10, the second 20, and
    // "Ended-Not Sold", the eighth, gets 80. Putting a name in the middle would shift the codes
    // after it and no longer match listings stored under the old ones.
    const char* const statuses[] = {"Pending",        "Ended-No contact", "Total Requested",
                                    "Total Sent",     "Ended-Not Paid",   "Ended-Paid by EC",
                                    "Ended-Paid",     "Ended-Not Sold"};
    int code = 10;
    for (const char* name : statuses) {
      db.execute(QStringLiteral("INSERT INTO KPStatus (KPStatusID, KPStatusName) VALUES (?, ?)"),
                 {code, QString::fromLatin1(name)});
      code += 10;
    }

    FieldDef storeId = field(QStringLiteral("SFCatID"), JetType::Double);
    storeId.primaryKey = true;
    db.createTable(QStringLiteral("SFCategories"),
                   {storeId, field(QStringLiteral("SFCatName"), JetType::Text, 250)});
    // Inserts the rows 1 to 6 with empty names, so each of these IDs exists from the start.
    for (int i = 1; i <= 6; ++i)
      db.execute(QStringLiteral("INSERT INTO SFCategories (SFCatID, SFCatName) VALUES (?, '')"), {i});
    db.commitTrans();
  } catch (...) {
    // Undoes the tables and rows made so far, then passes the original exception on, so the caller
    // learns of the failure and a later call can start afresh.
    db.rollback();
    throw;
  }
}

}  // namespace lwb
