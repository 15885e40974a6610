// The queue's detail list: the fixed rows with their value rules, calculated shipping's
// extra rows, money in a locale with a decimal comma, the attribute rows of real estate,
// motorcycles and cars, and the ship-to regions.
#include <QLocale>
#include <QScopeGuard>

#include "core/state.h"
#include "submission/detaillist.h"
#include "submission_fixture.h"

namespace lwbtest {
namespace {

// The tests store a listing, let PreviewDetailRows build the queue's detail rows from it and
// compare the cells as text. Each full row holds two pairs of label and value, and the first 24
// rows are the same for every listing. Calculated shipping, attribute and region rows follow them,
// so the tests reach these by position, and a row added further up moves every later number.
struct CellCase {
  const char* name;
  QVariantMap columns;
  int row;      // from 1
  int cell;     // 0 to 3: label 1, value 1, label 2, value 2
  QString text;
};

// Flags are stored as -1 or 0 and mostly show as Yes or No, but the shipping discount shows as
// True. An amount gets the currency sign and two decimals, so 2.5 becomes $2.50, while a null
// amount stays empty and does not turn into $0.00. Cases without columns rest on the fixture's
// default listing and settings.
std::vector<CellCase> CellCases() {
  return {
      {"MinimumBidIsAPrice", {}, 2, 1, "$9.50"},
      {"BoldTrue", {{"Bold", -1}}, 2, 3, "Yes"},
      {"BoldFalse", {{"Bold", 0}}, 2, 3, "No"},
      {"NullReserveStaysEmpty", {{"Reserve", QVariant()}}, 3, 1, ""},
      {"Quantity", {{"Quantity", 3}}, 5, 1, "3"},
      {"LocationSetting", {}, 7, 1, "Springfield"},
      {"RegionDefault", {}, 8, 1, "Do Not List Regionally"},
      {"PrivateFalse", {{"Private", 0}}, 8, 3, "No"},
      {"ImmediatePay", {{"ImmediatePay", -1}}, 17, 1, "Yes"},
      {"ExtraItemShipping", {{"IPShippingXFee", 2.5}}, 17, 3, "$2.50"},
      {"ShippingDiscountAsStored", {{"ShippingDiscount", -1}}, 20, 1, "True"},
      {"Subtitle", {{"SubTitle", "Like new"}}, 21, 1, "Like new"},
      {"ShippingCost", {{"ShippingCost", 4.5}}, 23, 3, "$4.50"},
  };
}

// Each case becomes a test of its own, so a wrong cell is reported by its name and does not hide
// the others.
class DetailCells : public SubmissionTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(DetailCells, Value) {
  const CellCase& c = GetParam();
  // Only the ID is handed over, so the rows are built from the stored listing and not from the
  // case's map.
  const QList<lwb::DetailRow> rows = lwb::PreviewDetailRows(addAuction(c.columns));
  // Both size checks must end the test on failure, since the next line indexes the row and the
  // cell without a check.
  ASSERT_GE(rows.size(), c.row);
  ASSERT_EQ(rows[c.row - 1].size(), 4);
  // The case counts rows from 1 and the list from 0. A failure prints the whole row, which shows
  // at once whether the value is wrong or the rows have moved.
  EXPECT_EQ(rows[c.row - 1][c.cell], c.text) << rows[c.row - 1].join(u';').toStdString();
}

INSTANTIATE_TEST_SUITE_P(DetailList, DetailCells, ::testing::ValuesIn(CellCases()),
                         [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

// Amounts that an older file holds as texts show, in either locale, as the amounts the
// stored reader reads; a text it refuses stands as it is, never dropped nor taken for
// another amount.
TEST_F(SubmissionTest, AmountsStoredAsTextsShowAsTheirAmountOrAsTheyStand) {
  // The locale is process-wide, so it is put back even when an assertion leaves the loop early.
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const struct {
    const char* locale;
    const char* minimumBid;   // row 1
    // This text is refused in both locales, so it shows without the currency sign that the two
    // readable amounts receive.
    const char* additional;   // row 16
    const char* shipping;     // row 22
  } cases[] = {{"de_DE", "$12,50", "1,250", "$4,95"}, {"en_US", "$12.50", "1,250", "$4.95"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // The stored texts stay the same and only the output follows the locale: "12,50" shows as
    // $12,50 in German and as $12.50 in English.
    QLocale::setDefault(QLocale(c.locale));
    const QList<lwb::DetailRow> rows = lwb::PreviewDetailRows(
        addAuction({{"MinBid", "12,50"}, {"IPShippingXFee", "1,250"}, {"ShippingCost", "4,95"}}));
    // The highest index used below is 22, so at least 23 rows must be there.
    ASSERT_GE(rows.size(), 23);
    EXPECT_EQ(rows[1][1], c.minimumBid);    // Minimum Bid
    EXPECT_EQ(rows[16][3], c.additional);   // Additional Shipping
    EXPECT_EQ(rows[22][3], c.shipping);     // Shipping
  }
}

TEST_F(SubmissionTest, CalculatedShippingAddsFourRows) {
  struct {
    int payCondition, flatRate;
    // The four extra rows need PayCondition on and FlatRate off together: 24 + 4 = 28. Changing
    // either of the two leaves the 24 fixed rows.
    qsizetype rows;
  } cases[] = {{-1, 0, 28}, {-1, -1, 24}, {0, 0, 24}};
  for (const auto& c : cases) {
    const QList<lwb::DetailRow> rows = lwb::PreviewDetailRows(
        addAuction({{"PayCondition", c.payCondition}, {"FlatRate", c.flatRate}, {"HandlingFee", 1.5}, {"OddShaped", 0}}));
    // A category without attributes and shipping to the home country only: no further rows.
    ASSERT_EQ(rows.size(), c.rows) << c.payCondition << c.flatRate;
    // Row 27 exists only with calculated shipping; in the other two cases the index would lie past
    // the end.
    if (c.rows == 28) {
      EXPECT_EQ(rows[27], (QStringList{"Odd Shaped", "No", "Handling Fee", "$1.50"}));
    }
  }
  // An ID that no listing has gives an empty list and not rows with empty values.
  EXPECT_TRUE(lwb::PreviewDetailRows(999999).isEmpty());
}

// Amounts are written as the grid writes them (a sign that ends with a letter apart from
// the number), and the sales tax percentage in the locale's form beside them.
TEST_F(SubmissionTest, MoneyAndTheSalesTaxFollowTheLocale) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  // The setting is stored with a decimal point, and the expected 7,5% shows that it is read as a
  // number and written anew in the locale's form.
  setOption("SalesTaxPercent", "7.5");
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  // PayCondition on and FlatRate off bring in the package rows, so the handling fee in the last
  // row can be checked in the same locale.
  QList<lwb::DetailRow> rows = lwb::PreviewDetailRows(
      addAuction({{"MinBid", 1234.5}, {"PayCondition", -1}, {"FlatRate", 0}, {"HandlingFee", 1.5}, {"ShippingCost", 4.95}}));
  ASSERT_EQ(rows.size(), 28);
  // French groups thousands with a narrow no-break space, so an ordinary blank would not match
  // here.
  EXPECT_EQ(rows[1][1], "$1\u202F234,50");
  EXPECT_EQ(rows[18][3], "7,5%");
  EXPECT_EQ(rows[22][3], "$4,95");
  EXPECT_EQ(rows[27][3], "$1,50");
  // The symbol is read anew for each list. It ends with a letter, so a blank is expected before
  // the number, which the dollar sign does not get.
  lwb::State().CurrencySymbol = QStringLiteral("CDN");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  rows = lwb::PreviewDetailRows(addAuction({{"MinBid", 42.5}}));
  EXPECT_EQ(rows[1][1], "CDN 42,50");
  EXPECT_EQ(rows[18][3], "7,5%");
}

// The rows as the list takes them: the cells joined by ";".
QStringList joined(const QList<lwb::DetailRow>& rows, qsizetype from = 0) {
  QStringList out;
  for (qsizetype i = from; i < rows.size(); ++i) out << rows[i].join(u';');
  return out;
}

TEST_F(SubmissionTest, TheFixedRowsOfAListing) {
  setOption("PaymentOpt 1", "1");
  setOption("PaymentOpt 5", "0");
  setOption("PaymentOpt 7", "");   // an empty setting leaves its value empty
  setOption("PaymentOpt 2", "2");
  setOption("SalesTaxState", "IL");
  // The semicolon inside the message must come through unchanged, although the same sign separates
  // the cells.
  setOption("PaymarqReturnMessage", "No returns; sorry");
  // The blanks around the number are not to appear: the row shows 8.25%.
  setOption("SalesTaxPercent", " 8.25 ");
  setOption("ShippingDestination", "Internationally");
  // Several values are picked for their special forms. A length of 1 gives "1 day." in the
  // singular, the Fundra address is stored but stays hidden while Fundra is not accepted, and the
  // gift text names wrapping and the recipient but not the express shipping that is off.
  const qint64 id = addAuction({{"CategoryNumber2", 0}, {"Category2", " "}, {"Bold", true}, {"Reserve", 25},
                                {"Hilite", false}, {"SnapbuyPrice", 40}, {"Featured", false}, {"FeaturedCategory", false},
                                {"AuctionLength", "1"}, {"IncludeGallery", true}, {"FeaturedGallery", false},
                                {"Private", true}, {"IpixOptions", 2}, {"UseTBarImage", true}, {"ListingType", 9},
                                {"StoreCategory", 3}, {"FundraAccepted", false}, {"FundraEmail", "pay@seller.example"},
                                {"GiftServices", true}, {"GiftWrap", true}, {"ExpressShip", false},
                                {"ShipToRecipient", true}, {"ImmediatePay", true}, {"IPShippingXFee", 1.5},
                                {"ShippingDiscount", false}, {"SubTitle", "Like new; boxed"}, {"PayCondition", false},
                                {"ShippingCost", 12.5}, {"InsuranceOption", "Not Offered"}, {"InsuranceCost", 0},
                                {"FlatRate", true}});
  // The complete list is compared, so this also fixes the order of the rows and the empty cells,
  // which keep a half-filled row at four cells.
  EXPECT_EQ(joined(lwb::PreviewDetailRows(id)),
            (QStringList{
                "Category 1;1234 - Lamps;Category 2;0 -  ",
                "Minimum Bid;$9.50;Bold Title;Yes",
                "Reserve Price;$25.00;Hilight;No",
                "Snapbuy Price;$40.00;Home Featured;No",
                "Quantity;1;Brightline;No",
                "Duration;1 day.;Gallery;Yes",
                "Location;Springfield;Gallery Featured;No",
                "Region;Do Not List Regionally;Private Auction;Yes",
                "M.O. Cashiers Check;Yes;KPS Options;Super Size / Title Bar Image",
                "Visa/Mastercard;No;Discover;",
                "American Express;No;See Description;No",
                "Personal Checks;No;Other Payment Method;No",
                ";;COD;Yes",
                "Listing Type;Fixed Price;Store Category;3",
                "Fundra Payments;No;;",
                "Fundra Email Address;;Gift Services;Yes: -Gift Wrap -Ship to Gift Recipient ",
                "Immediate Pay;Yes;Additional Shipping;$1.50",
                ";;Tax State;IL",
                "Return Policy;No returns; sorry;Sales Tax;8.25%",
                "Shipping Discount;False;Seller pays shipping;No",
                "Subtitle;Like new; boxed;;",
                "Will Ship;Will Ship Internationally;Country;US",
                "Send Shipping Costs;No;Shipping;$12.50",
                "Insurance Option;Not Offered;Insurance;$0.00",
            }));

  // Calculated shipping: the package rows follow the insurance row.
  setOption("OriginZipCode", "60601");
  // This listing is paid by calculated shipping, so the package details count. A package size of 0
  // has no name and leaves its value empty, and method 7 shows as its full name.
  const qint64 parcel = addAuction({{"PayCondition", true}, {"FlatRate", false}, {"ShippingMethod", 7}, {"WeightLbs", 3},
                                    {"PackageSize", 0}, {"WeightOz", 4}, {"OddShaped", true}, {"HandlingFee", 2.5},
                                    {"ShippingCost", 0}, {"InsuranceOption", "Optional"}, {"InsuranceCost", 1.25}});
  const QList<lwb::DetailRow> rows = lwb::PreviewDetailRows(parcel);
  ASSERT_EQ(rows.size(), 28);
  // The comparison starts at the last two fixed rows to show that the package rows come directly
  // after the insurance row.
  EXPECT_EQ(joined(rows, 22), (QStringList{
                                  "Send Shipping Costs;Yes;Shipping;$0.00",
                                  "Insurance Option;Optional;Insurance;$1.25",
                                  "Flat Rate;No;Shipping Method;US Postal Service Priority Mail",
                                  "Seller Zip Code;60601;Weight (Pounds);3",
                                  "Package Size;;Weight (Ounces);4",
                                  "Odd Shaped;Yes;Handling Fee;$2.50",
                              }));
}

TEST_F(SubmissionTest, AttributeRowsOfRealEstateMotorcyclesAndCars) {
  // The second argument decides which attribute rows a category gets: 1 for real estate, 2 for
  // motorcycles and 3 for cars. The categories must exist before the rows are built.
  addCategory(1607, 1);
  addCategory(6024, 2);
  addCategory(6001, 3);
  // Shipping to chosen regions shows no regions for these kinds.
  setOption("ShippingDestination", "HomeCountryPlus");
  // The Aux columns are shared, and their meaning depends on the kind: Aux1Text20 is the number of
  // bedrooms here and the model for vehicles. The null zip code must leave an empty value and keep
  // its row.
  const qint64 house = addAuction({{"CategoryNumber", 1607}, {"Aux1Text20", "5+"}, {"Aux2Text20", "2"}, {"Aux1Num", 0.75},
                                   {"Aux2Num", 1800}, {"Aux1Text100", "12 Elm St"}, {"Aux2Text100", "Toronto"},
                                   {"Aux3Text20", "ON"}, {"Aux4Text20", QVariant()}, {"Aux5Text20", "Owner"},
                                   {"Aux3Text100", "Lake & Sons"}});
  EXPECT_EQ(joined(lwb::PreviewDetailRows(house), 24), (QStringList{
                                                           "Number of Bedrooms;5+;Number of Bathrooms;2",
                                                           "Lot Size(acres);0.75;Living Area (sq. feet);1800",
                                                           "Street;12 Elm St;City;Toronto",
                                                           "State;ON;Zip Code;",
                                                           "For Sale By;Owner;Title/Escrow Agent;Lake & Sons",
                                                       }));

  // For a motorcycle Aux2Num is the year and Aux1Num the odometer; for a car it is the other way
  // round. The different numbers would reveal a mix-up.
  const qint64 motorcycle =
      addAuction({{"CategoryNumber", 6024}, {"Aux1Text20", "Sportster"}, {"Aux2Text20", "VIN1"}, {"Aux2Num", 2001},
                  {"Aux1Num", 15000}, {"Aux3Text20", "Black"}, {"Aux2Text100", "883cc"}, {"Aux4Text20", "Used"},
                  {"Aux5Text20", "Clear"}, {"Aux1Text100", "One owner"}, {"Aux1Boolean", true}});
  // The warranty shows as True, since attribute flags are not turned into Yes or No as most of the
  // fixed rows are.
  EXPECT_EQ(joined(lwb::PreviewDetailRows(motorcycle), 24), (QStringList{
                                                                "Model;Sportster;Vin;VIN1",
                                                                "Year;2001;Odometer;15000",
                                                                "Exterior Color;Black;Engine;883cc",
                                                                "New/Used;Used;Type of Title;Clear",
                                                                "SubTitle;One owner;Existing Warranty;True",
                                                            }));

  QVariantMap car = {{"CategoryNumber", 6001}, {"Aux1Text20", "Civic"}, {"Aux2Text20", "LX"}, {"Aux3Text20", "VIN2"},
                     {"Aux1Num", 2004}, {"Aux2Num", 61000.5}, {"Aux4Text20", "Red"}, {"Aux5Text20", "Grey"},
                     {"Aux6Text20", "V4"}, {"Aux7Text20", "Used"}, {"Aux8Text20", "Manual"}, {"Aux9Text20", "4"},
                     {"Aux10Text20", "Other"}, {"Aux11Text20", "Clear"}, {"Aux1Text100", "Sunroof"},
                     {"Aux12Text20", "60601"}};
  // Only flags 3 and 16 are true, so just Convertible and Existing Warranty may show True. A flag
  // read from the wrong column would put True in another cell.
  for (int i = 1; i <= 17; ++i) car.insert(QStringLiteral("Aux%1Boolean").arg(i), i == 3 || i == 16);
  const qint64 coupe = addAuction(car);
  // The text columns do not follow the order of the rows: Aux11Text20 and Aux12Text20 come after
  // all the flags but the last. The stored certification "Other" already shows as None.
  EXPECT_EQ(joined(lwb::PreviewDetailRows(coupe), 24), (QStringList{
                                                           "Model;Civic;Sub Model;LX",
                                                           "Vin;VIN2;Year;2004",
                                                           "Odometer;61000.5;Exterior Color;Red",
                                                           "Interior Color;Grey;Engine;V4",
                                                           "New/Used;Used;Transmission;Manual",
                                                           "Doors;4;Certification;None",
                                                           "Air Conditioning;False;CD Player;False",
                                                           "Convertible;True;Four Wheel Drive;False",
                                                           "Driver Airbag;False;Anti-Lock Brakes;False",
                                                           "Cruise Control;False;Leather Seats;False",
                                                           "Passenger Airbag;False;Power Locks;False",
                                                           "Sunroof;False;Side Airbags;False",
                                                           "Power Seats;False;Cassette;False",
                                                           "Power Windows;False;Existing Warranty;True",
                                                           "Type Of Title;Clear;SubTitle;Sunroof",
                                                           "Post to Vehicle Classifieds;False;Zip;60601",
                                                       }));
}

// Building the rows also writes to the listing: a certification that is no longer taken is
// replaced in the database, not just in the list.
TEST_F(SubmissionTest, CarCertificationsNoLongerTakenAreStoredAsNone) {
  addCategory(6001, 3);
  const struct {
    const char* stored;
    const char* after;
  } cases[] = {{"Other", "None"}, {"Saturn", "None"}, {"other", "other"}, {"Inspected Vehicle", "Inspected Vehicle"}};
  for (const auto& c : cases) {
    const qint64 id = addAuction({{"CategoryNumber", 6001}, {"Aux10Text20", c.stored}});
    // This call makes the replacement, so it has to come before the stored field is read.
    const QList<lwb::DetailRow> rows = lwb::PreviewDetailRows(id);
    // A car has 16 attribute rows after the 24 fixed ones, which makes 40.
    ASSERT_EQ(rows.size(), 40) << c.stored;
    // Index 29 is the sixth attribute row. The doors are not set for this listing, so their value
    // is empty.
    EXPECT_EQ(rows[29].join(u';'), QStringLiteral("Doors;;Certification;") + c.after) << c.stored;
    EXPECT_EQ(field(id, "Aux10Text20").toString(), c.after) << c.stored;
  }
}

TEST_F(SubmissionTest, ShipToRegionRows) {
  addCategory(6028, 4);   // parts: no attribute rows
  setOption("OtherCountry0", "1");
  // Any number other than 0 counts as Yes, so this 2 has the same effect as the 1 of the settings
  // around it.
  setOption("OtherCountry2", "2");
  setOption("OtherCountry3", "0");
  setOption("OtherCountry4", "");   // not a number: the row of South America and Africa is left out
  setOption("OtherCountry8", "1");
  // Regions stand in pairs, and one setting that is not a number removes its whole row, both
  // regions included. The Caribbean has no partner, so its row has two cells where the others have
  // four.
  const QStringList regions = {
      "Canada;Yes;Europe;No",
      "Australia;Yes;Asia;No",
      "Mexico and Central America;No;Middle East;No",
      "Caribbean;Yes",
  };
  const struct {
    const char* destination;
    // The regions show only for the exact spelling "HomeCountryPlus"; the same word in small
    // letters gives none.
    bool regions;
  } cases[] = {{"HomeCountryPlus", true}, {"homecountryplus", false}, {"Internationally", false},
               {"HomeCountryOnly", false}, {"WillNotShip", false}};
  for (const auto& c : cases) {
    setOption("ShippingDestination", c.destination);
    // Each destination is tried with the default category and with parts. Neither has attribute
    // rows, so the regions must start directly after the 24 fixed rows in both.
    for (const qint64 id : {addAuction(), addAuction({{"CategoryNumber", 6028}})})
      EXPECT_EQ(joined(lwb::PreviewDetailRows(id), 24), c.regions ? regions : QStringList()) << c.destination;
  }
}

}  // namespace
}  // namespace lwbtest
