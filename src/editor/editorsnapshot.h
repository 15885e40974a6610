#pragma once
// The values of the listing in the editor as plain data, for the code that builds
// descriptions and listing requests and follows listings up without a window: the editor
// gives it (ListingEditor::Snapshot) and takes it back (ListingEditor::ApplySnapshot, then
// SaveRecord stores what changed); tests fill it directly; ReadListingSnapshot reads it
// from a listing row of the database.
//
// Every member is typed: texts as the seller typed them, numbers and money as numbers,
// dates as local date-times (invalid: none), flags as bool.  A money box that the seller
// left empty is std::nullopt.  Codes are those the listing row stores: listingType 1
// auction, 7 store item, 9 fixed price; auctionLength the duration in days as text ("365":
// good 'til cancelled); packageSize and shippingMethod the codes of core/codetables.h;
// kpStatus the after-sale status 10 ... 80; pictures[i] is slot i + 1 (a local path or a
// web address; slots 4 to 6 hold one blank when empty, as the row does).
//
// pictureServiceUrls are the addresses the picture service gave each slot (the row's
// Picture1IPIXPath to Picture6IPIXPath); no control shows them, so the snapshot carries
// them from the row and ApplySnapshot leaves them alone.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

namespace lwb {

struct EditorSnapshot {
  qint64 id = 0;   // the listing's ID; 0: no listing

  // What the listing says.
  QString title;
  QString subtitle;
  QString description;
  QString themeName;
  QString category;
  double categoryNumber = 0;   // 0: no category
  QString category2;
  double categoryNumber2 = 0;
  QString counterStyle;

  // Format, prices, quantity, duration.
  int listingType = 1;
  int quantity = 1;
  QString auctionLength = QStringLiteral("7");
  std::optional<double> minBid;
  std::optional<double> reserve;
  std::optional<double> snapbuyPrice;   // the price of a fixed-price or store listing
  int storeCategory = 1;
  bool privateListing = false;

  // Upgrades and gift services.
  bool bold = false;
  bool highlight = false;
  bool featuredCategory = false;   // Brightline
  bool featured = false;           // home page
  bool includeGallery = false;
  bool featuredGallery = false;
  bool giftServices = false;
  bool giftWrap = false;
  bool expressShip = false;
  bool shipToRecipient = false;
  int giftIcon = 0;   // 0 not selected, 1 to 15 the occasions

  // Shipping and payment.
  bool payCondition = false;   // shipping costs are stated in the listing
  bool flatRate = true;        // false: calculated shipping
  std::optional<double> shippingCost;
  std::optional<double> additionalShippingCost;
  std::optional<double> insuranceCost;
  QString insuranceOption;     // "Not Offered", "Optional", "Required" or "Included"
  bool shippingDiscount = false;
  int weightLbs = 0;
  int weightOz = 0;
  int packageSize = 1;
  int shippingMethod = 7;
  bool oddShaped = false;
  std::optional<double> handlingFee;
  QString originZipCode;       // the seller's zip code (a setting, not a listing column)
  bool fundraAccepted = false;
  QString fundraEmail;
  bool immediatePay = false;
  int charity = 0;             // CharityID; 0 none

  // Pictures.
  std::array<QString, 6> pictures;
  std::array<QString, 6> pictureServiceUrls;
  int galleryIndex = 0;        // slot index 0 to 5 of the gallery picture
  QString imageLocation;       // "Left", "Top", "Bottom", "Right", "Top Center", "Bottom Center"
  int ipixOptions = 0;         // 0 none, 1 slide show, 2 super size, 3 picture pack

  // The listing on the marketplace and after the sale.
  QDateTime scheduleDate;
  QString kivoId;              // the item number; empty until listed
  QDateTime dateStarted;
  QDateTime dateEnds;
  QDateTime lastChecked;
  QString currentBidder;
  double lastPrice = 0;
  QString group;
  bool active = true;          // false: archived
  std::optional<double> cost;
  int kpStatus = 10;
};

// The snapshot as column values of the listing row (column name -> value; Null for an
// empty money box or an invalid date), and back.  originZipCode has no column.
QVariantHash SnapshotColumns(const EditorSnapshot& snapshot);
EditorSnapshot SnapshotFromColumns(const QVariantHash& columns);

// The snapshot of a listing row of the shared database; id 0 when there is no such row.
// Throws DbError when the database cannot be read.
EditorSnapshot ReadListingSnapshot(qint64 id);

}  // namespace lwb
