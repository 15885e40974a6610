/*
 * Translates a listing between a row of named column values and the typed EditorSnapshot.
 * SnapshotColumns writes each member under its column name, and SnapshotFromColumns reads the same
 * names back through the Columns helper, which supplies a fallback where a column is missing or
 * holds no usable number. ReadListingSnapshot fetches one Items row, turns it into such a hash and
 * hands it to SnapshotFromColumns. The two translations have to stay in step, since nothing but
 * the spelled column names connects them.
 */
#include "editor/editorsnapshot.h"

#include <cmath>

#include "core/numbers.h"
#include "core/state.h"
#include "platform/db.h"

namespace lwb {

namespace {

// A default QVariant stands for Null, so a price left empty stays distinct from a price of 0.
QVariant orNull(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant orNull(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// Typed reading of the column hash. The numeric readers all go through money, so integers and
// flags share one rule for what counts as a number, and each caller chooses the fallback.
class Columns {
 public:
  explicit Columns(const QVariantHash& c) : c_(c) {}
  QString text(const char* name) const { return c_.value(QLatin1String(name)).toString(); }
  // A number field; nothing for Null or a text that is no number.
  std::optional<double> money(const char* name) const {
    // An absent column reaches the number reader as an invalid QVariant, the same as a Null one.
    const QString column = QLatin1String(name);
    return ReadListingNumber(column, c_.value(column)).value;
  }
  double number(const char* name, double def = 0) const { return money(name).value_or(def); }
  int integer(const char* name, int def = 0) const {
    // Rounds to the nearest whole number, halves away from zero, before narrowing: 2.6 gives 3,
    // where a plain cast would give 2.
    return int(std::lround(number(name, def)));
  }
  bool flag(const char* name, bool def = false) const {
    const std::optional<double> n = money(name);
    // Any number other than 0 is on, so 1 and -1 both count as set; the fallback applies only when
    // there is no number at all.
    return n ? *n != 0 : def;
  }
  QDateTime date(const char* name) const {
    const QVariant v = c_.value(QLatin1String(name));
    return v.isNull() ? QDateTime() : v.toDateTime();
  }
  // For names put together at run time, such as those of the picture slots; string literals choose
  // the overload above.
  QString text(const QString& name) const { return c_.value(name).toString(); }

 private:
  // A reference, not a copy: the hash has to outlive this reader, as the parameter of
  // SnapshotFromColumns does.
  const QVariantHash& c_;
};

}  // namespace

// A new member that belongs to the row needs a line here and one in SnapshotFromColumns; with only
// one of them its value is lost on the way there and back.
QVariantHash SnapshotColumns(const EditorSnapshot& s) {
  QVariantHash c;
  c.insert(QStringLiteral("ID"), s.id);
  c.insert(QStringLiteral("ShortDescription"), s.title);
  c.insert(QStringLiteral("SubTitle"), s.subtitle);
  c.insert(QStringLiteral("Description"), s.description);
  c.insert(QStringLiteral("ThemeName"), s.themeName);
  c.insert(QStringLiteral("Category"), s.category);
  c.insert(QStringLiteral("CategoryNumber"), s.categoryNumber);
  c.insert(QStringLiteral("Category2"), s.category2);
  c.insert(QStringLiteral("CategoryNumber2"), s.categoryNumber2);
  c.insert(QStringLiteral("CounterStyle"), s.counterStyle);
  c.insert(QStringLiteral("ListingType"), s.listingType);
  c.insert(QStringLiteral("Quantity"), s.quantity);
  c.insert(QStringLiteral("AuctionLength"), s.auctionLength);
  c.insert(QStringLiteral("MinBid"), orNull(s.minBid));
  c.insert(QStringLiteral("Reserve"), orNull(s.reserve));
  c.insert(QStringLiteral("SnapbuyPrice"), orNull(s.snapbuyPrice));
  c.insert(QStringLiteral("StoreCategory"), s.storeCategory);
  c.insert(QStringLiteral("Private"), s.privateListing);
  c.insert(QStringLiteral("Bold"), s.bold);
  c.insert(QStringLiteral("Hilite"), s.highlight);
  c.insert(QStringLiteral("FeaturedCategory"), s.featuredCategory);
  c.insert(QStringLiteral("Featured"), s.featured);
  c.insert(QStringLiteral("IncludeGallery"), s.includeGallery);
  c.insert(QStringLiteral("FeaturedGallery"), s.featuredGallery);
  c.insert(QStringLiteral("GiftServices"), s.giftServices);
  c.insert(QStringLiteral("GiftWrap"), s.giftWrap);
  c.insert(QStringLiteral("ExpressShip"), s.expressShip);
  c.insert(QStringLiteral("ShipToRecipient"), s.shipToRecipient);
  c.insert(QStringLiteral("GiftIcon"), s.giftIcon);
  c.insert(QStringLiteral("PayCondition"), s.payCondition);
  c.insert(QStringLiteral("FlatRate"), s.flatRate);
  c.insert(QStringLiteral("ShippingCost"), orNull(s.shippingCost));
  c.insert(QStringLiteral("IPShippingXFee"), orNull(s.additionalShippingCost));
  c.insert(QStringLiteral("InsuranceCost"), orNull(s.insuranceCost));
  c.insert(QStringLiteral("InsuranceOption"), s.insuranceOption);
  c.insert(QStringLiteral("ShippingDiscount"), s.shippingDiscount);
  c.insert(QStringLiteral("WeightLbs"), s.weightLbs);
  c.insert(QStringLiteral("WeightOz"), s.weightOz);
  c.insert(QStringLiteral("PackageSize"), s.packageSize);
  c.insert(QStringLiteral("ShippingMethod"), s.shippingMethod);
  c.insert(QStringLiteral("OddShaped"), s.oddShaped);
  c.insert(QStringLiteral("HandlingFee"), orNull(s.handlingFee));
  c.insert(QStringLiteral("FundraAccepted"), s.fundraAccepted);
  c.insert(QStringLiteral("FundraEmail"), s.fundraEmail);
  c.insert(QStringLiteral("ImmediatePay"), s.immediatePay);
  c.insert(QStringLiteral("Charity"), s.charity);
  // The arrays count from 0 and the columns from 1: i = 0 fills Picture1Path and i = 5 fills
  // Picture6Path.
  for (int i = 0; i < 6; ++i) {
    c.insert(QStringLiteral("Picture%1Path").arg(i + 1), s.pictures[size_t(i)]);
    c.insert(QStringLiteral("Picture%1IPIXPath").arg(i + 1), s.pictureServiceUrls[size_t(i)]);
  }
  c.insert(QStringLiteral("GalleryIndex"), s.galleryIndex);
  c.insert(QStringLiteral("ImageLocation"), s.imageLocation);
  c.insert(QStringLiteral("IpixOptions"), s.ipixOptions);
  c.insert(QStringLiteral("ScheduleDate"), orNull(s.scheduleDate));
  c.insert(QStringLiteral("KivoID"), s.kivoId);
  c.insert(QStringLiteral("DateAuctionStarted"), orNull(s.dateStarted));
  c.insert(QStringLiteral("DateAuctionEnds"), orNull(s.dateEnds));
  c.insert(QStringLiteral("LastChecked"), orNull(s.lastChecked));
  c.insert(QStringLiteral("CurrentBidder"), s.currentBidder);
  c.insert(QStringLiteral("LastPrice"), s.lastPrice);
  c.insert(QStringLiteral("Group"), s.group);
  c.insert(QStringLiteral("Active"), s.active);
  c.insert(QStringLiteral("Cost"), orNull(s.cost));
  c.insert(QStringLiteral("KPStatusID"), s.kpStatus);
  return c;
}

EditorSnapshot SnapshotFromColumns(const QVariantHash& columns) {
  const Columns c(columns);
  // Every member except originZipCode is assigned below, so the defaults of the struct do not show
  // through: a missing AuctionLength gives an empty text, not "7".
  EditorSnapshot s;
  // The ID passes through a double, which holds whole numbers exactly up to 2^53.
  s.id = qint64(c.number("ID"));
  s.title = c.text("ShortDescription");
  s.subtitle = c.text("SubTitle");
  s.description = c.text("Description");
  s.themeName = c.text("ThemeName");
  s.category = c.text("Category");
  s.categoryNumber = c.number("CategoryNumber");
  s.category2 = c.text("Category2");
  s.categoryNumber2 = c.number("CategoryNumber2");
  s.counterStyle = c.text("CounterStyle");
  // Fallbacks other than 0 are spelled out in the calls and repeat the defaults of the struct, so
  // a change to one belongs in the other too.
  s.listingType = c.integer("ListingType", 1);
  s.quantity = c.integer("Quantity", 1);
  s.auctionLength = c.text("AuctionLength");
  // Read with money rather than number, so that an empty price stays empty instead of becoming 0.
  s.minBid = c.money("MinBid");
  s.reserve = c.money("Reserve");
  s.snapbuyPrice = c.money("SnapbuyPrice");
  s.storeCategory = c.integer("StoreCategory", 1);
  s.privateListing = c.flag("Private");
  s.bold = c.flag("Bold");
  s.highlight = c.flag("Hilite");
  s.featuredCategory = c.flag("FeaturedCategory");
  s.featured = c.flag("Featured");
  s.includeGallery = c.flag("IncludeGallery");
  s.featuredGallery = c.flag("FeaturedGallery");
  s.giftServices = c.flag("GiftServices");
  s.giftWrap = c.flag("GiftWrap");
  s.expressShip = c.flag("ExpressShip");
  s.shipToRecipient = c.flag("ShipToRecipient");
  s.giftIcon = c.integer("GiftIcon");
  s.payCondition = c.flag("PayCondition");
  // The one flag that falls back to on; the others read as off when the row holds no number.
  s.flatRate = c.flag("FlatRate", true);
  s.shippingCost = c.money("ShippingCost");
  s.additionalShippingCost = c.money("IPShippingXFee");
  s.insuranceCost = c.money("InsuranceCost");
  s.insuranceOption = c.text("InsuranceOption");
  s.shippingDiscount = c.flag("ShippingDiscount");
  s.weightLbs = c.integer("WeightLbs");
  s.weightOz = c.integer("WeightOz");
  s.packageSize = c.integer("PackageSize", 1);
  s.shippingMethod = c.integer("ShippingMethod", 7);
  s.oddShaped = c.flag("OddShaped");
  s.handlingFee = c.money("HandlingFee");
  s.fundraAccepted = c.flag("FundraAccepted");
  s.fundraEmail = c.text("FundraEmail");
  s.immediatePay = c.flag("ImmediatePay");
  s.charity = c.integer("Charity");
  for (int i = 0; i < 6; ++i) {
    s.pictures[size_t(i)] = c.text(QStringLiteral("Picture%1Path").arg(i + 1));
    // Indexes 3 to 5 are slots 4 to 6. An empty path there becomes one blank while slots 1 to 3
    // stay empty, so a plain isEmpty test does not find an unused later slot.
    if (i > 2 && s.pictures[size_t(i)].isEmpty()) s.pictures[size_t(i)] = QStringLiteral(" ");
    s.pictureServiceUrls[size_t(i)] = c.text(QStringLiteral("Picture%1IPIXPath").arg(i + 1));
  }
  s.galleryIndex = c.integer("GalleryIndex");
  s.imageLocation = c.text("ImageLocation");
  s.ipixOptions = c.integer("IpixOptions");
  s.scheduleDate = c.date("ScheduleDate");
  s.kivoId = c.text("KivoID");
  s.dateStarted = c.date("DateAuctionStarted");
  s.dateEnds = c.date("DateAuctionEnds");
  s.lastChecked = c.date("LastChecked");
  s.currentBidder = c.text("CurrentBidder");
  s.lastPrice = c.number("LastPrice");
  s.group = c.text("Group");
  s.active = c.flag("Active");   // no status: not among the open listings
  s.cost = c.money("Cost");
  s.kpStatus = c.integer("KPStatusID", 10);
  return s;
}

EditorSnapshot ReadListingSnapshot(qint64 id) {
  Database* db = State().AppDatabase.get();
  if (!db) throw DbError(DbErrorKind::ObjectInvalid, QStringLiteral("The database is not open."));
  const auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Items WHERE ID = ?"), {id});
  // This snapshot has the defaults of the struct, among them active true and a duration of "7", so
  // a caller has to test id before using the rest.
  if (rs->EOF()) return EditorSnapshot{};
  QVariantHash columns;
  const QStringList names = rs->fieldNames();
  // Hash keys are compared with regard to case, so a field name must be spelled exactly as
  // SnapshotFromColumns asks for it; otherwise the member silently takes its fallback.
  for (int i = 0; i < names.size(); ++i) columns.insert(names[i], rs->value(i));
  return SnapshotFromColumns(columns);
}

}  // namespace lwb
