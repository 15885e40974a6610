// The listing requests: whole requests of the main kinds against stored files, byte for
// byte, and a table of single elements with the side effects on the listing and the
// settings.
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

#include "core/forms.h"
#include "core/state.h"
#include "description/filesinuse.h"
#include "description/frmadstudio.h"
#include "description/themerecord.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "platform/xml.h"
#include "submission/requestbuilder.h"
#include "submission_fixture.h"

namespace lwbtest {
namespace {

using lwb::AddItemMode;
using lwb::RelistItemMode;
using lwb::VerifyAddItemMode;

// The helpers of the tests below: build makes a request from a stored listing, withMarkers takes
// out what differs from run to run, and golden and parses judge the text that is left.
class BuilderTest : public SubmissionTest {
 protected:
  // The request text, or "" when the listing was refused; built with the answer of the
  // question for the listing's own pictures, as a submission asks it.
  QString build(qint64 id, int mode, bool relist = false, int photoCount = 0) {
    lwb::ListingRequestInput input = lwb::EditorRequestInput(id, photoCount, mode, relist);
    QStringList own;
    // All six picture slots are passed on, empty ones included, so that the answer covers the
    // listing whichever slots it uses.
    for (int n = 1; n <= 6; ++n) own << field(id, QStringLiteral("Picture%1Path").arg(n)).toString();
    const lwb::FilesAnswer<lwb::Road::Upload> answer = lwb::HostNameClashes(own);
    // The input holds a pointer to the local answer, so the answer has to live until the request
    // is built.
    input.ownPictures = &answer;
    const std::optional<lwb::ApiRequest> request = lwb::BuildAddItemRequest(input);
    // A refusal comes back as an empty text, so a test that expects "" expects that no request was
    // made.
    return request ? request->text() : QString();
  }
  // The text with the description's HTML (which the description's own tests cover) and
  // the listing's UUID replaced by markers.
  static QString withMarkers(QString text, const QString& uuid = QString()) {
    // The HTML runs over several lines, so the dot has to match line ends as well. The lazy .*?
    // stops at the first end of the CDATA block that is followed by the closing tag and leaves the
    // rest of the request alone.
    static const QRegularExpression description(QStringLiteral("<Description><!\\[CDATA\\[.*?\\]\\]></Description>"),
                                                QRegularExpression::DotMatchesEverythingOption);
    text.replace(description, QStringLiteral("<Description><![CDATA[{description}]]></Description>"));
    // Without a uuid the listing's own UUID stays in the text, and the comparison then covers it
    // too.
    if (!uuid.isEmpty()) text.replace(uuid, QStringLiteral("{uuid}"));
    return text;
  }
  // The stored request; with LWB_WRITE_GOLDEN set the file is written from the actual one.
  static QString golden(const QString& name, const QString& actual) {
    const QString path = fixturePath(QStringLiteral("submission/") + name);
    // The file is written first and then read back below, so a run with the variable set compares
    // the actual text with itself. The differences in the stored files have to be read by a person
    // before they are kept. If the file cannot be opened for writing, the old content is compared.
    if (qEnvironmentVariableIsSet("LWB_WRITE_GOLDEN")) {
      QFile file(path);
      if (file.open(QIODevice::WriteOnly)) file.write(actual.toUtf8());
    }
    return QString::fromUtf8(fileBytes(path));
  }
  // Tells only whether the text is well-formed XML, not whether the marketplace's elements are
  // complete or in order.
  static bool parses(const QString& text) {
    lwb::XmlDocument doc;
    return doc.loadXml(text);
  }
};

TEST_F(BuilderTest, GoldenRequestsOfTheMainKinds) {
  // The subtitle has blanks on both sides, and Reserve and SnapbuyPrice are both set, so the
  // stored file fixes how all of these appear in a plain auction.
  const qint64 auction = addAuction({{"SubTitle", " Lit "}, {"Reserve", 25.0}, {"SnapbuyPrice", 40.0},
                                     {"CounterStyle", "Green LED on black"}, {"Bold", true}});
  show(auction);
  const QString add = build(auction, AddItemMode);
  EXPECT_TRUE(parses(add));
  EXPECT_EQ(withMarkers(add), golden("auction-add.xml", withMarkers(add)));

  // A relist refers to an item that was listed before, so the listing gets an item number first.
  setField(auction, "KivoID", "110012345678");
  show(auction);
  const QString relist = build(auction, RelistItemMode);
  // Read after the build, because the build stores the new UUID in the listing. The value changes
  // with each run, so it is replaced by a marker on both sides of the comparison below.
  const QString uuid = field(auction, "UUID").toString();
  EXPECT_NE(uuid, "0123456789ABCDEF0123456789ABCDEF");   // a relist goes out under a new UUID
  EXPECT_TRUE(parses(relist));
  EXPECT_EQ(withMarkers(relist, uuid), golden("auction-relist.xml", withMarkers(relist, uuid)));

  // The fee estimate with the picture service and two pictures.
  setOption("UseIPIX", "True");
  // Slot 2 is empty between two filled ones, so a builder that stopped at the first gap would lose
  // the third picture. The photo count of 2 passed to build is the number of files, not the
  // highest slot.
  const qint64 pictures = addAuction({{"Picture1Path", makePicture("one.jpg", 40, 30)}, {"Picture2Path", ""},
                                      {"Picture3Path", makePicture("three.jpg", 40, 30)}, {"IpixOptions", 2},
                                      {"IncludeGallery", true}});
  show(pictures);
  const QString verify = build(pictures, VerifyAddItemMode, false, 2);
  EXPECT_TRUE(parses(verify));
  EXPECT_EQ(withMarkers(verify), golden("pictures-verify.xml", withMarkers(verify)));

  // A car with calculated shipping.
  addCategory(6001, 3);
  // Kind 3 of category 6001 makes this listing a car. PayCondition true with FlatRate false
  // selects calculated shipping, which is why a weight, a package size and a handling fee are
  // given instead of a shipping cost.
  const qint64 car = addAuction({{"CategoryNumber", 6001}, {"PayCondition", true}, {"FlatRate", false},
                                 {"HandlingFee", 2.5}, {"ShippingMethod", 4}, {"PackageSize", 5}, {"WeightLbs", 3},
                                 {"WeightOz", 4}, {"InsuranceOption", "Optional"}, {"Aux1Text20", "Coupe"},
                                 {"Aux2Text20", "LX"}, {"Aux3Text20", "1HGCM82633A004352"}, {"Aux1Num", 2004},
                                 {"Aux2Num", 61000.5}, {"Aux10Text20", "Inspected Vehicle"}, {"Aux3Boolean", true},
                                 {"DepositType", 1}, {"DepositAmount", 250.5}, {"kmGiftIconIndex", 3}});
  show(car);
  setOption("OriginZipCode", "60601");
  const QString carRequest = build(car, AddItemMode);
  EXPECT_TRUE(parses(carRequest));
  EXPECT_EQ(withMarkers(carRequest), golden("car-add.xml", withMarkers(carRequest)));

  // Real estate in a Canadian province with "5+" bedrooms.
  addCategory(1607, 1);
  // Kind 1 of category 1607 makes this real estate, for which the build brings the quantity down
  // to 1, as TheBuildWritesTheListingAndASetting checks. "Lake & Sons" holds an ampersand, which
  // would make the request unreadable as XML if it went out unescaped.
  const qint64 house = addAuction({{"CategoryNumber", 1607}, {"Quantity", 4}, {"Aux1Text20", "5+"}, {"Aux2Text20", "N/A"},
                                   {"Aux1Num", 0.75}, {"Aux2Num", 0}, {"Aux1Text100", "12 Elm St"},
                                   {"Aux2Text100", "Toronto"}, {"Aux3Text20", "ON"}, {"Aux4Text20", "M5V 2T6"},
                                   {"Aux5Text20", "Owner"}, {"Aux3Text100", "Lake & Sons"}});
  show(house);
  const QString houseRequest = build(house, AddItemMode);
  EXPECT_TRUE(parses(houseRequest));
  EXPECT_EQ(withMarkers(houseRequest), golden("realestate-add.xml", withMarkers(houseRequest)));
}


// One element case: the listing's columns, settings ("Section/Key"), the mode, and what
// the request must and must not hold.
struct ElementCase {
  // Becomes the end of the test's name, so GoogleTest needs it to be unique in the table and made
  // of letters, digits or underscores.
  const char* name;
  // Laid over the listing that addAuction makes. The texts "{one}" and "{three}" are replaced by
  // the paths of real picture files when the case runs.
  QVariantMap columns;
  // Two keys are no settings: "site" sets the current site and "flag/AllowReservePrice" sets the
  // flag of that name, both in the program's state.
  QList<std::pair<QString, QString>> settings;
  int mode = AddItemMode;
  // Matters for the fee estimate: with true, VerifyAddItem carries the ItemId and the RelistLink,
  // with false neither of them, although the listing has an item number in both cases.
  bool relist = false;
  // Exact pieces of the request. A piece that spans several elements also fixes their order and
  // the line ends between them, some of which are \r\n and some nothing.
  QStringList present;
  // Mostly bare opening tags, so that the element is caught whatever value it holds.
  QStringList absent;
};

// Runs the one test body below once for each row of the table, with BuilderTest's helpers at hand.
class ElementTable : public BuilderTest, public ::testing::WithParamInterface<ElementCase> {};

const QString CrLf = QStringLiteral("\r\n");

// GoogleTest calls this while it registers the tests, before any SetUp has run. No program folder,
// database or picture exists yet, so the rows hold plain data, and the picture paths are filled in
// later.
std::vector<ElementCase> ElementCases() {
  // Amounts go out with two decimals: the cost of 5 becomes 5.00 and the fee of 1.5 becomes 1.50.
  const QString flatCosts = QStringLiteral("<ShippingHandlingCosts>5.00</ShippingHandlingCosts>\r\n"
                                           "<AdditionalShippingCosts>1.50</AdditionalShippingCosts>");
  // Base of the tax and insurance cases. They tell apart a tax setting that is missing, which
  // sends 0 with the state "null", one that holds only blanks, which sends neither element, and a
  // negative one, which is sent as if it were missing. " 7.25 " and " IL " lose their blanks.
  const QVariantMap flat = {{"PayCondition", true}, {"FlatRate", true}, {"ShippingCost", 5}, {"IPShippingXFee", 1.5}};
  // Takes the base by value, so flat stays as it is for the next row. A key in both maps gets the
  // value of more: the 5 of ShippingCost turns into a Null in EmptyAmountsAreNoPrices.
  const auto with = [](QVariantMap base, const QVariantMap& more) {
    for (auto it = more.cbegin(); it != more.cend(); ++it) base.insert(it.key(), it.value());
    return base;
  };
  // The start price depends on the type. Type 9 sends SnapbuyPrice as the MinimumBid, so 40 gives
  // 40.00 and no SnapbuyPrice element. Type 7 does the same when UseStorefront is 1, but with a
  // SnapbuyPrice of 0.00 after it; when it is 0 the listing is sent like an auction, with 40.00
  // and the 9.50 of the default listing. OtherCountry settings count for HomeCountryPlus and for
  // an unknown destination, while Internationally sends 0 for Europe even though OtherCountry1 is
  // 1.
  return {
      {"MultiQuantityAuction", {{"Quantity", 3}}, {}, AddItemMode, false, {"<Type>2</Type>", "<Quantity>3</Quantity>"}, {}},
      {"FixedPrice", {{"ListingType", 9}, {"SnapbuyPrice", 40}}, {}, AddItemMode, false,
       {"<Type>9</Type>", "<MinimumBid>40.00</MinimumBid>\r\n<Duration>"}, {"<SnapbuyPrice>", "<ReservePrice>"}},
      {"StoreItemInStore", {{"ListingType", 7}, {"SnapbuyPrice", 40}}, {{"Options/UseStorefront", "1"}}, AddItemMode, false,
       {"<Type>7</Type>", "<MinimumBid>40.00</MinimumBid>\r\n<SnapbuyPrice>0.00</SnapbuyPrice>", "<StoreCategory>1</StoreCategory>"},
       {}},
      {"StoreItemWithoutStore", {{"ListingType", 7}, {"SnapbuyPrice", 40}}, {{"Options/UseStorefront", "0"}}, AddItemMode,
       false, {"<SnapbuyPrice>40.00</SnapbuyPrice>\r\n<MinimumBid>9.50</MinimumBid>"}, {"<StoreCategory>"}},
      {"ReserveNotAllowed", {{"Reserve", 25}}, {{"flag/AllowReservePrice", "0"}}, AddItemMode, false, {}, {"<ReservePrice>"}},
      {"HiddenCounter", {{"CounterStyle", "Hidden"}}, {}, AddItemMode, false,
       {"<Counter>3</Counter><ApplyShippingDiscount>0</ApplyShippingDiscount><BoldTitle>"}, {}},
      {"UnknownCounter", {{"CounterStyle", "Odometer"}}, {}, AddItemMode, false,
       {"\r\n<ApplyShippingDiscount>0</ApplyShippingDiscount><BoldTitle>"}, {"<Counter>"}},
      {"BothGalleries", {{"IncludeGallery", true}, {"FeaturedGallery", true}}, {}, VerifyAddItemMode, false,
       {"<Gallery>0</Gallery>\r\n<GalleryFeatured>1</GalleryFeatured>"}, {}},
      {"GiftServicesOff", {{"GiftWrap", true}, {"ExpressShip", true}}, {}, AddItemMode, false,
       {"<GiftIcon>0</GiftIcon>\r\n<GiftWrap>0</GiftWrap>\r\n<GiftExpressShipping>0</GiftExpressShipping>"}, {}},
      {"GiftServicesOn", {{"GiftServices", true}, {"GiftWrap", true}}, {}, AddItemMode, false,
       {"<GiftIcon>1</GiftIcon>\r\n<GiftWrap>1</GiftWrap>\r\n<GiftExpressShipping>0</GiftExpressShipping>"}, {}},
      {"GoodTilCancelled", {{"AuctionLength", "365"}}, {}, AddItemMode, false, {"<Duration>GTC</Duration>"}, {}},
      {"VerifyForRelist", {{"KivoID", "110099"}}, {}, VerifyAddItemMode, true,
       {"<Verb>VerifyAddItem</Verb>\r\n<ItemId>110099</ItemId>\r\n<RelistLink>1</RelistLink>\r\n<Title>"}, {}},
      {"VerifyNotForRelist", {{"KivoID", "110099"}}, {}, VerifyAddItemMode, false, {}, {"<RelistLink>", "<ItemId>"}},
      {"TaxMissing", flat, {}, AddItemMode, false,
       {flatCosts, "<SalesTaxPercent>0</SalesTaxPercent>\r\n<SalesTaxState>null</SalesTaxState>"}, {}},
      {"TaxBlank", flat, {{"Options/SalesTaxPercent", "  "}}, AddItemMode, false, {"<ShippingInTax>0</ShippingInTax>"},
       {"<SalesTaxPercent>", "<SalesTaxState>"}},
      {"TaxSet", flat, {{"Options/SalesTaxPercent", " 7.25 "}, {"Options/SalesTaxState", " IL "}}, AddItemMode, false,
       {"<SalesTaxPercent>7.25</SalesTaxPercent>\r\n<SalesTaxState>IL</SalesTaxState>"}, {}},
      {"TaxNegative", flat, {{"Options/SalesTaxPercent", "-1"}}, AddItemMode, false,
       {"<SalesTaxPercent>0</SalesTaxPercent>\r\n<SalesTaxState>null</SalesTaxState>"}, {}},
      {"NoShippingCosts", {{"PayCondition", false}}, {{"Options/ShippingOpt 1", "1"}}, AddItemMode, false,
       {"<SellerPays>1</SellerPays>", "<CheckoutDetailsSpecified>0</CheckoutDetailsSpecified>"},
       {"<ShippingHandlingCosts>", "<ShippingInTax>", "<SalesTaxPercent>", "<InsuranceFee>"}},
      {"OptionalInsuranceWithoutCost", with(flat, {{"InsuranceOption", "Optional"}, {"InsuranceCost", 0}}), {}, AddItemMode,
       false, {"<InsuranceOption>0</InsuranceOption>"}, {"<InsuranceFee>"}},
      {"RequiredInsurance", with(flat, {{"InsuranceOption", "Required"}, {"InsuranceCost", 3}}), {}, AddItemMode, false,
       {"<InsuranceOption>2</InsuranceOption>\r\n<InsuranceFee>3.00</InsuranceFee>"}, {}},
      {"EmptyAmountsAreNoPrices",
       with(flat, {{"Reserve", QVariant()}, {"SnapbuyPrice", QVariant()}, {"ShippingCost", QVariant()},
                   {"IPShippingXFee", QVariant()}}),
       {}, AddItemMode, false,
       {"<SnapbuyPrice>0.00</SnapbuyPrice>\r\n<MinimumBid>9.50</MinimumBid>",
        "<CheckoutDetailsSpecified>1</CheckoutDetailsSpecified>\r\n<ShippingInTax>0</ShippingInTax>"},
       {"<ReservePrice>", "<ShippingHandlingCosts>", "<AdditionalShippingCosts>"}},
      {"CalculatedShippingWithoutHandlingFee", {{"PayCondition", true}, {"FlatRate", false}, {"HandlingFee", QVariant()}},
       {}, AddItemMode, false, {"<ShippingType>2</ShippingType><ShippingService>"}, {"<PackagingHandlingCosts>"}},
      {"CalculatedShippingInsuranceTwice",
       {{"PayCondition", true}, {"FlatRate", false}, {"InsuranceOption", "Optional"}, {"InsuranceCost", 0}}, {},
       AddItemMode, false,
       {"<ShipFromZipCode></ShipFromZipCode><InsuranceOption>1</InsuranceOption>\r\n",
        "\r\n<InsuranceOption>0</InsuranceOption>\r\n"},
       {"<ShippingHandlingCosts>"}},
      {"ReturnMessageWithPercent", {}, {{"Options/PaymarqReturnMessage", "Restocking fee 10%"}}, AddItemMode, false,
       {"<CheckoutInstructions><![CDATA[Restocking fee 10%\r\n]]></CheckoutInstructions>"}, {}},
      {"HomeCountryPlus", {}, {{"Options/ShippingDestination", "HomeCountryPlus"}, {"Options/OtherCountry1", "1"}},
       AddItemMode, false, {"<ShippingOption>SitePlusRegions</ShippingOption>", "<ShipToEurope>1</ShipToEurope>"}, {}},
      {"Internationally", {}, {{"Options/ShippingDestination", "Internationally"}, {"Options/OtherCountry1", "1"}},
       AddItemMode, false, {"<ShippingOption>WorldWide</ShippingOption>", "<ShipToEurope>0</ShipToEurope>"}, {}},
      {"UnknownDestination", {}, {{"Options/ShippingDestination", "Moon"}, {"Options/OtherCountry2", "1"}}, AddItemMode,
       false, {"<AutoPay>0</AutoPay>\r\n<ShipToNorthAmerica>0</ShipToNorthAmerica>", "<ShipToOceania>1</ShipToOceania>"},
       {"<ShippingOption>"}},
      {"ImmediatePay", {{"ImmediatePay", true}}, {}, AddItemMode, false, {"<AutoPay>1</AutoPay>"},
       {"<ShippingOption>", "<ShipToEurope>"}},
      {"PaymentSettings", {}, {{"Options/PaymentOpt 5", "1"}, {"Options/PaymentOpt 10", "1"}}, AddItemMode, false,
       {"<VisaMaster>1</VisaMaster>"}, {"<MoneyXferAccepted>", "<CCAccepted>", "<Paybox>"}},
      {"FundraOnListing", {{"FundraAccepted", true}, {"FundraEmail", "pay@seller.example"}}, {}, AddItemMode, false,
       {"<FundraAccepted>1</FundraAccepted>\r\n<FundraEmailAddress>pay@seller.example</FundraEmailAddress>"}, {}},
      {"FundraOffSite", {{"FundraAccepted", true}, {"FundraEmail", "pay@seller.example"}}, {{"site", "2"}}, AddItemMode,
       false, {"<FundraAccepted>0</FundraAccepted>"}, {"<FundraEmailAddress>"}},
      {"ItemSpecificsSecondOnly",
       {{"AddItemXMLBlob", " "}, {"AddItemXMLBlob2", "<AttributeSet id=\"7\"><Attribute id=\"3\"><ValueList><Value id=\"9\"/>"
                                                    "</ValueList></Attribute></AttributeSet>"}},
       {}, AddItemMode, false,
       {"</UUID>\r\n<Attributes> <AttributeSet id=\"7\"><Attribute id=\"3\"><ValueList><Value id=\"9\"/></ValueList>"
        "</Attribute></AttributeSet></Attributes></request>"},
       {}},
      {"ItemSpecificsOffTheHomeSite", {{"AddItemXMLBlob", "<AttributeSet id=\"7\"/>"}}, {{"site", "3"}}, AddItemMode, false,
       {"<SiteId>3</SiteId>"}, {"<Attributes>"}},
      {"BlanksAreNoItemSpecifics", {{"AddItemXMLBlob", "  "}, {"AddItemXMLBlob2", " "}}, {}, AddItemMode, false, {},
       {"<Attributes>"}},
      {"OwnHostPictures", {{"Picture1Path", "/photos/my lamp.jpg"}, {"IncludeGallery", true}}, {{"Options/UseIPIX", "False"}},
       AddItemMode, false,
       {"<GalleryURL><![CDATA[https://pictures.example/seller/my lamp.jpg]]></GalleryURL>\r\n<PhotoDisplayType>0</PhotoDisplayType>",
        "<PictureURL><![CDATA[https://pictures.example/seller/my%20lamp.jpg]]></PictureURL>"},
       {}},
      {"GalleryWebAddressInCapitals", {{"Picture1Path", "HTTP://cdn.example/a/lamp.jpg"}, {"IncludeGallery", true}},
       {{"Options/UseIPIX", "False"}}, AddItemMode, false,
       {"<GalleryURL><![CDATA[https://pictures.example/seller/lamp.jpg]]></GalleryURL>",
        "<PictureURL><![CDATA[HTTP://cdn.example/a/lamp.jpg]]></PictureURL>"},
       {}},
      {"SecureWebPicture", {{"Picture1Path", " https://cdn.example/a/lamp.jpg "}, {"IncludeGallery", true}},
       {{"Options/UseIPIX", "False"}}, AddItemMode, false,
       {"<PictureURL><![CDATA[https://cdn.example/a/lamp.jpg]]></PictureURL>"}, {}},
      {"FlagPicture", {{"Picture2Path", "/photos/b.jpg"}}, {{"Options/UseIPIX", "False"}, {"Options/TBarImageIndex", "2"},
                                                            {"Options/PICImageURL", "https://flags.example/camera.gif"}},
       AddItemMode, false, {"<PictureURL><![CDATA[https://flags.example/camera.gif]]></PictureURL>"}, {}},
      {"PictureServiceAddresses",
       {{"Picture1Path", "{one}"}, {"Picture3Path", "{three}"}, {"Picture1IPIXPath", "https://kps.example/1.jpg"},
        {"Picture3IPIXPath", "https://kps.example/3.jpg"}, {"IpixOptions", 3}},
       {}, AddItemMode, false,
       {"<PhotoDisplayType>3</PhotoDisplayType>",
        "<PictureURL><![CDATA[https://kps.example/1.jpg;https://kps.example/3.jpg;]]></PictureURL>"},
       {}},
      {"PictureServiceMissingFile",
       {{"Picture1Path", "/gone/one.jpg"}, {"Picture3Path", "{three}"}, {"Picture1IPIXPath", "https://kps.example/1.jpg"},
        {"Picture3IPIXPath", "https://kps.example/3.jpg"}},
       {}, AddItemMode, false, {"<PictureURL><![CDATA[https://kps.example/3.jpg;]]></PictureURL>"}, {}},
  };
}

// Sets up the state and the listing from one row, builds the request once and looks for the row's
// pieces in it. The settings come before the listing and the build, so both see them.
TEST_P(ElementTable, Elements) {
  const ElementCase& c = GetParam();
  // Real files are needed because the build looks at them: in PictureServiceMissingFile slot 1
  // points to a file that is not there, and its stored address 1.jpg is expected to be left out,
  // so that 3.jpg goes out alone.
  const QString one = makePicture("one.jpg", 20, 20), three = makePicture("three.jpg", 20, 20);
  QVariantMap columns;
  // A value is replaced only when the whole of it is the placeholder; numbers, flags, Nulls and
  // other texts pass through unchanged.
  for (auto it = c.columns.cbegin(); it != c.columns.cend(); ++it)
    columns.insert(it.key(), it.value() == QVariant("{one}") ? QVariant(one)
                             : it.value() == QVariant("{three}") ? QVariant(three) : it.value());
  for (const auto& [key, value] : c.settings) {
    // The remaining keys are split at the first slash: "Options/ShippingOpt 1" gives the section
    // "Options" and the key "ShippingOpt 1".
    if (key == u"site") lwb::State().CurrentSiteId = value;
    else if (key == u"flag/AllowReservePrice") lwb::State().AllowReservePrice = value == u"1";
    else setSetting(key.section(u'/', 0, 0), key.section(u'/', 1), value);
  }
  const qint64 id = addAuction(columns);
  const QString request = build(id, c.mode, c.relist);
  // Stops here on a refusal and shows the program's messages. Without this an empty request would
  // pass each check for an absent piece.
  ASSERT_FALSE(request.isEmpty()) << boxes().join(u'\n').toStdString();
  EXPECT_TRUE(parses(request));
  for (const QString& part : c.present) EXPECT_TRUE(request.contains(part)) << part.toStdString() << "\nin\n" << request.toStdString();
  for (const QString& part : c.absent) EXPECT_FALSE(request.contains(part)) << part.toStdString();
}

// The row's name is used as the suffix, so a single case can be run by a filter, for example
// Builder/ElementTable.Elements/TaxSet.
INSTANTIATE_TEST_SUITE_P(Builder, ElementTable, ::testing::ValuesIn(ElementCases()),
                         [](const ::testing::TestParamInfo<ElementCase>& info) { return std::string(info.param.name); });

// Goes through the kinds 2, 4 and -1 of vehicle categories and checks the elements at the end of
// the request, where they differ. The motorcycle is changed step by step, and each build sees the
// changes made before it.
TEST_F(BuilderTest, VehicleKinds) {
  addCategory(6024, 2);   // motorcycles
  addCategory(6028, 4);   // parts
  addCategory(6038, -1);  // other vehicles
  // Names and their codes. In the rows below Type 33 holds makes, 54 models and 51 an engine, so
  // the same ID could stand for different things under different types.
  lwb::State().AppDatabase->execute(QStringLiteral("CREATE TABLE MotorValues (Type INT, ID INT, DisplayStr VARCHAR(100))"));
  // Two makes have a model "Mustang"; the part's make tells them apart.
  lwb::State().AppDatabase->execute(QStringLiteral(
      "INSERT INTO MotorValues VALUES (33, 43, 'Shelby'), (54, 56, 'Mustang'), (33, 44, 'Ford'), (54, 55, 'Mustang'), "
      "(51, 66, 'V8')"));
  lwb::State().AppDatabase->execute(QStringLiteral("CREATE TABLE MotorMakes (Year INT, Make INT, Model INT, Engine INT)"));
  // Each row ties a year, make, model and engine together by their codes. The Mustang of Shelby
  // (56) is stored before the one of Ford (55), so a search by the model's name alone could take
  // the wrong one.
  lwb::State().AppDatabase->execute(QStringLiteral("INSERT INTO MotorMakes VALUES (1968, 43, 56, 66), (1968, 44, 55, 66)"));

  // A motorcycle holds the odometer in Aux1Num and the year in Aux2Num, whereas the part further
  // down has its year in Aux1Num.
  const qint64 motorcycle = addAuction({{"CategoryNumber", 6024}, {"Aux1Num", 15000}, {"Aux2Num", 2001},
                                        {"DepositType", 1}, {"DepositAmount", 251.5}, {"kmGiftIconIndex", 2},
                                        {"SubTitle", "Never shown on the vehicle site"}});
  QString request = build(motorcycle, AddItemMode);
  EXPECT_TRUE(request.contains("<Year>2001</Year><Odometer>15000</Odometer>")) << request.toStdString();
  // The deposit goes out as a whole number: 251.5 becomes 252. The icon comes from
  // kmGiftIconIndex, and nothing may follow the deposit.
  EXPECT_TRUE(request.contains("<ExistingWarranty>0</ExistingWarranty><GiftIcon>2</GiftIcon>\r\n<DepositType>1</DepositType>"
                               "\r\n<DepositAmount>252</DepositAmount>\r\n</request>"));
  // The vehicle category moves the listing to site 100. On that site neither a second category nor
  // the subtitle is sent, although the listing has a subtitle.
  EXPECT_TRUE(request.contains("<SiteId>100</SiteId>"));
  EXPECT_FALSE(request.contains("<Category2>"));
  EXPECT_FALSE(request.contains("<SubtitleText>"));
  // The vehicle site takes Fundra payments from the seller's settings.
  setOption("FundraAccepted", "1");
  setOption("FundraEmail", "pay@seller.example");
  // The listing's own columns were given no Fundra values, so the address can come only from the
  // two settings. On the home site FundraOnListing takes it from the listing instead.
  request = build(motorcycle, AddItemMode);
  EXPECT_TRUE(request.contains("<FundraAccepted>1</FundraAccepted>\r\n<FundraEmailAddress>pay@seller.example"));

  // A deposit the listing leaves empty is not sent.
  setField(motorcycle, "DepositAmount", QVariant());
  EXPECT_TRUE(build(motorcycle, AddItemMode).contains("<DepositType>1</DepositType>\r\n</request>"));

  // A deposit of kind 2 leaves the payment methods out.
  setField(motorcycle, "DepositType", 2);
  // The amount is still Null from the step before, so the deposit type is again the last element
  // of the request.
  request = build(motorcycle, AddItemMode);
  EXPECT_FALSE(request.contains("<MOCashiers>"));
  EXPECT_TRUE(request.contains("<DepositType>2</DepositType>\r\n</request>"));

  // Aux1Boolean says that the part fits a certain vehicle. The make, model and engine are stored
  // as names and have to be turned into codes by the two tables above.
  const qint64 part = addAuction({{"CategoryNumber", 6028}, {"Aux1Boolean", true}, {"Aux1Num", 1968},
                                  {"Aux1Text100", "Ford"}, {"Aux2Text100", "Mustang"}, {"Aux3Text100", "V8"},
                                  {"kmGiftIconIndex", 4}});
  // Ford gives 44. Of the two models named Mustang the row for 1968 and make 44 holds 55, and V8
  // gives 66.
  request = build(part, AddItemMode);
  EXPECT_TRUE(request.contains("<Year>1968</Year><MakeCode>44</MakeCode><ModelCode>55</ModelCode><EngineCode>66</EngineCode>"
                               "<GiftIcon>4</GiftIcon>\r\n</request>"))
      << request.toStdString();
  // With the flag off the stored names no longer count: no year and no codes are written, and the
  // icon follows the UUID directly.
  setField(part, "Aux1Boolean", false);
  request = build(part, AddItemMode);
  EXPECT_TRUE(request.contains("</UUID>\r\n<GiftIcon>4</GiftIcon>\r\n</request>"));

  // Kind -1 has no details of its own, so the icon is all that is added after the UUID.
  const qint64 other = addAuction({{"CategoryNumber", 6038}, {"kmGiftIconIndex", 5}});
  request = build(other, AddItemMode);
  EXPECT_TRUE(request.contains("</UUID>\r\n<GiftIcon>5</GiftIcon>\r\n</request>"));
  EXPECT_EQ(request.count("<GiftIcon>"), 2);   // the gift services, and the vehicle's icon
}

// Building is not a mere read: it corrects columns of the listing and one setting, and what is
// stored must agree with what was sent. The mode here is the fee estimate, so these changes are
// made even when nothing is listed.
TEST_F(BuilderTest, TheBuildWritesTheListingAndASetting) {
  // Starts switched on, so that the check further down can tell that the build has switched it
  // off.
  setOption("ShippingOpt 1", "1");
  addCategory(1607, 1);
  addCategory(6001, 3);
  const QString picture = makePicture("only.jpg", 20, 20);
  // Each column meets one rule: a quantity above 1 for real estate, a shipping fee that is Null,
  // and a slide show (IpixOptions 1) with a single picture, which lies in slot 4 and not in the
  // first.
  const qint64 house = addAuction({{"CategoryNumber", 1607}, {"Quantity", 5}, {"PayCondition", true},
                                   {"IPShippingXFee", QVariant()}, {"Picture4Path", picture}, {"IpixOptions", 1}});
  const QString request = build(house, VerifyAddItemMode);
  // The 5 is lowered to 1 in the stored listing, and the request must show the same number.
  EXPECT_EQ(field(house, "Quantity").toInt(), 1);
  EXPECT_TRUE(request.contains("<Quantity>1</Quantity>"));
  // A slide show of one picture is switched off, with a notice.
  EXPECT_EQ(field(house, "IpixOptions").toInt(), 0);
  EXPECT_TRUE(request.contains("<PhotoDisplayType>0</PhotoDisplayType>"));
  EXPECT_EQ(boxes(), QStringList{"Slideshow not needed: You only have one image selected and you have the Slideshow "
                                 "feature selected.  Slideshow will be disabled for this listing."});
  // A Null means that no cost was entered. It must not come back from the build as a 0, which
  // would be an amount.
  EXPECT_TRUE(field(house, "IPShippingXFee").isNull()) << "an empty cost stored as " << field(house, "IPShippingXFee").toString().toStdString();
  EXPECT_EQ(option("ShippingOpt 1"), "0");
  EXPECT_EQ(field(house, "UUID").toString(), "0123456789ABCDEF0123456789ABCDEF");   // only a relist takes a new one

  // "Saturn" is not accepted as a certification, so None is sent and also stored in place of the
  // seller's text.
  const qint64 car = addAuction({{"CategoryNumber", 6001}, {"Aux10Text20", "Saturn"}});
  EXPECT_TRUE(build(car, VerifyAddItemMode).contains("<Certification>None</Certification>"));
  EXPECT_EQ(field(car, "Aux10Text20").toString(), "None");
}

// The theme editor may show another theme, with changes not saved: the request's
// description is built from the listing's own theme as stored, its images included.
TEST_F(BuilderTest, TheDescriptionIsInTheListingsOwnThemeAsStored) {
  setOption("UseIPIX", "False");
  // The theme is given two image files of its own, whose names show in the request where the
  // description's images came from.
  lwb::ThemeRecord autumn = lwb::NewThemeRecord("Autumn");
  autumn.borderImage = makeFile("Images/leaf-border.gif");
  autumn.titleImage = makeFile("Images/leaf-title.gif");
  // Only the stored row knows this theme's images; the theme editor is not used to make it.
  lwb::State().AppDatabase->execute("INSERT INTO Themes (Name, ThemeBlob) VALUES (?, ?)",
                                    {"Autumn", lwb::EncodeThemeRecord(autumn, lwb::ThemeFlagStyle::Saved)});
  lwb::frmAdStudio& studio = lwb::Form<lwb::frmAdStudio>();
  // The editor is put on another theme than the listing's.
  ASSERT_TRUE(studio.SelectTheme("Default"));
  studio.txtBorderImage->setText(makeFile("Images/unsaved-border.gif"));
  // Confirms that the editor really holds a change that is not saved. Otherwise the check for
  // unsaved-border.gif could pass without having tested anything.
  ASSERT_TRUE(studio.blnThemeChanged);

  const QString request = build(addAuction({{"ThemeName", "Autumn"}}), AddItemMode);
  // The description names its theme in an HTML comment, which shows the theme used without
  // comparing the whole page.
  EXPECT_TRUE(request.contains("<!-- Theme: Autumn -->"));
  EXPECT_TRUE(request.contains("/leaf-border.gif'>"));
  EXPECT_TRUE(request.contains("/leaf-title.gif'>"));
  EXPECT_FALSE(request.contains("unsaved-border.gif"));
  // A listing that names no theme takes the theme editor's.
  EXPECT_TRUE(build(addAuction({{"ThemeName", QVariant()}}), AddItemMode).contains("<!-- Theme: Default -->"));
}

// Each step makes a listing that the builder must turn down, or must accept in spite of an oddity,
// and checks which message was shown. The boxes are cleared between the steps, because they pile
// up and the counts below refer to one build.
TEST_F(BuilderTest, RefusalsAndTheirMessages) {
  // A gallery picture chosen but not there: the message, and no request; the fee estimate
  // still builds.
  const qint64 lamp = addAuction({{"IncludeGallery", true}, {"GalleryIndex", 0}});
  // GalleryIndex counts from 0, so 0 is the slot that the message calls Picture 1.
  EXPECT_EQ(build(lamp, AddItemMode), "");
  EXPECT_EQ(boxes(), QStringList{"Missing Gallery Image: This listing has Picture 1 set as a gallery image,\nbut the "
                                 "selected gallery image on the items page doesn't exist.\n\nThis item can not be "
                                 "listed until this is fixed."});
  lwb::DialogService::instance().clear();
  // The listing is unchanged; only the mode differs, and the fee estimate gives a request and no
  // box.
  EXPECT_NE(build(lamp, VerifyAddItemMode), "");
  EXPECT_TRUE(boxes().isEmpty());

  // The same listing as a car takes the placeholder.
  addCategory(6001, 3);
  setField(lamp, "CategoryNumber", 6001);
  show(lamp);
  EXPECT_TRUE(build(lamp, AddItemMode).contains("ghostedImage_240x181.jpg"));

  // Item specifics that are not XML, or that would end the block early.
  for (const char* blob : {"<AttributeSet id=\"1\">", "<A/></Attributes><SiteId>9</SiteId><Attributes>"}) {
    lwb::DialogService::instance().clear();
    const qint64 id = addAuction({{"AddItemXMLBlob", QString::fromLatin1(blob)}});
    EXPECT_EQ(build(id, AddItemMode), "");
    // An ASSERT and not an EXPECT, since first() below must not be called on an empty list.
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().startsWith("Item Specifics: The item specifics stored for this listing cannot be read"));
  }

  // A Null where a number is needed, a vehicle code not in the parts data, a gallery slot
  // that does not exist: the error box, and no request.
  addCategory(6028, 4);
  // The table exists but has no rows, so the lookup of the make fails for want of the name and not
  // for want of the table.
  lwb::State().AppDatabase->execute(QStringLiteral("CREATE TABLE MotorValues (Type INT, ID INT, DisplayStr VARCHAR(100))"));
  // In the last row the picture itself is present; it is the index 7 that fails, as the slots end
  // at Picture6.
  const QList<QVariantMap> broken = {
      {{"Quantity", QVariant()}},
      {{"CategoryNumber", 6028}, {"Aux1Boolean", true}, {"Aux1Num", 1968}, {"Aux1Text100", "Nowhere Motors"}},
      {{"IncludeGallery", true}, {"GalleryIndex", 7}, {"Picture1Path", "https://cdn.example/x.jpg"}},
  };
  // Each row must end in exactly one box, so a failure is neither passed over in silence nor
  // reported twice.
  for (const QVariantMap& columns : broken) {
    lwb::DialogService::instance().clear();
    const qint64 id = addAuction(columns);
    EXPECT_EQ(build(id, AddItemMode), "");
    ASSERT_EQ(shownBoxes().size(), 1);
    EXPECT_EQ(shownBoxes().first().title, "Error");
    // The builder's box runs "was generated by" straight into the program's name.
    EXPECT_TRUE(QRegularExpression("^Error #  \\d+ was generated byLotwise Basic\n").match(shownBoxes().first().text).hasMatch())
        << shownBoxes().first().text.toStdString();
  }

  // No price to start at (the check stops such a listing before): the box names the
  // listing and the price's box, and no request.
  const struct {
    // Type 9 sends the Snapbuy price as its start price, so for that type it is SnapbuyPrice whose
    // absence stops the request, and MinBid for an auction.
    QVariantMap columns;
    // The name the message must use for the missing price, so that the seller knows which box to
    // fill in.
    const char* box;
  } unpriced[] = {{{{"MinBid", QVariant()}}, "Minimum Bid"}, {{{"ListingType", 9}, {"SnapbuyPrice", QVariant()}}, "Snapbuy"}};
  for (const auto& c : unpriced) {
    lwb::DialogService::instance().clear();
    const qint64 id = addAuction(c.columns);
    EXPECT_EQ(build(id, AddItemMode), "");
    ASSERT_EQ(shownBoxes().size(), 1);
    EXPECT_TRUE(shownBoxes().first().text.endsWith(
        QStringLiteral("listing %1 has no %2, which the marketplace needs.").arg(id).arg(QLatin1String(c.box))))
        << shownBoxes().first().text.toStdString();
  }

  // A seller's Fundra setting that is not a number, read for a vehicle listing.
  addCategory(6024, 2);
  // The setting is read as a number, and "yes" is none. The message has to name the section and
  // the key, because the cause lies in the settings and not in the listing.
  setOption("FundraAccepted", "yes");
  lwb::DialogService::instance().clear();
  EXPECT_EQ(build(addAuction({{"CategoryNumber", 6024}, {"Aux1Num", 100}, {"Aux2Num", 2001}}), AddItemMode), "");
  ASSERT_EQ(shownBoxes().size(), 1);
  EXPECT_TRUE(shownBoxes().first().text.contains("Options/FundraAccepted")) << shownBoxes().first().text.toStdString();
  // Set back to a number, so that this setting cannot be the reason for a refusal in the steps
  // that follow.
  setOption("FundraAccepted", "0");

  // A category the local table lacks: reported, and built as one without a kind.
  lwb::DialogService::instance().clear();
  // A box and a request together: the error is shown, but the build goes on as for an ordinary
  // category, with a Category2 and site 0.
  const qint64 unknown = addAuction({{"CategoryNumber", 99999}});
  const QString request = build(unknown, AddItemMode);
  EXPECT_TRUE(request.contains("<Category>99999</Category>\r\n<Category2>0</Category2>\r\n<SiteId>0</SiteId>"));
  ASSERT_EQ(shownBoxes().size(), 1);
  EXPECT_EQ(shownBoxes().first().title, "Error");

  // No description: refused without a message of the request's own.
  lwb::DialogService::instance().clear();
  // Blanks alone count as no description.
  const qint64 empty = addAuction({{"Description", "   "}});
  EXPECT_EQ(build(empty, AddItemMode), "");
}

// A request that puts a listing's page up with the seller's own pictures names each by its
// file name on the FTP host: it is built only with the answer of the question asked of the
// listing's own pictures, which leaves each of them.  Without an answer, with the answer of
// another list or of none, or with one in which another picture has the name, the listing
// is refused with a message; the fee estimate puts no page up
// and needs none.
TEST_F(BuilderTest, APageGoesUpOnlyWithTheAnswerForTheListingsOwnPictures) {
  // With the picture service off the pictures are served from the seller's own host, where only
  // the file name tells them apart.
  setOption("UseIPIX", "False");
  const QString lamp = makePicture("lamp.jpg", 20, 20);
  // The second picture is also called lamp.jpg, but it is a web address and does not go to the
  // host. It needs no answer: the question asked for the lamp file alone is enough for the build
  // at the end.
  const qint64 id = addAuction({{"Picture1Path", lamp}, {"Picture2Path", " https://cdn.example/a/lamp.jpg "}});
  // Another listing uses a different file of the same name. This is what makes the question about
  // the lamp report a clash.
  const qint64 other = addAuction({{"Picture1Path", makeFile("other/lamp.jpg", "another lamp")}});
  // Does not use the build helper, because that one asks the question itself and would always pass
  // the listing's own answer.
  const auto built = [&](qint64 listing, int mode, const lwb::FilesAnswer<lwb::Road::Upload>* answer) {
    lwb::ListingRequestInput input = lwb::EditorRequestInput(listing, 0, mode, false);
    input.ownPictures = answer;
    return lwb::BuildAddItemRequest(input).has_value();
  };
  const lwb::FilesAnswer<lwb::Road::Upload> ofNone = lwb::HostNameClashes({});
  const lwb::FilesAnswer<lwb::Road::Upload> ofAnother = lwb::HostNameClashes({makePicture("elsewhere.jpg", 20, 20)});
  // Asked while the other listing is still there. An answer keeps what was found at that moment,
  // so this one goes on reporting the clash.
  const lwb::FilesAnswer<lwb::Road::Upload> clashing = lwb::HostNameClashes({lamp});
  // Makes sure that the clash was found, since the last of the four refusals below rests on it.
  ASSERT_EQ(clashing.clashes().size(), 1);
  // The same message serves both reasons, a picture that was not asked about and a name that
  // another picture has, so one text fits all four answers.
  const QString refused = QStringLiteral("Invalid procedure call: the picture %1 of listing %2 was not asked whether "
                                         "another picture has its name on the FTP host, or another has it.")
                              .arg(lamp)
                              .arg(id);
  // The null pointer needs the cast because all elements of the list must have the same type for
  // the loop to compile.
  for (const auto* answer : {static_cast<const lwb::FilesAnswer<lwb::Road::Upload>*>(nullptr), &ofNone, &ofAnother,
                             &clashing}) {
    // Both modes that put a page up are tried with each answer, which makes eight refusals.
    for (const int mode : {AddItemMode, RelistItemMode}) {
      lwb::DialogService::instance().clear();
      EXPECT_FALSE(built(id, mode, answer)) << "a page went up naming a picture its question did not leave";
      EXPECT_EQ(shownBoxes().size(), 1);
      // value(0) gives an empty box when none was shown, so the check fails with a message instead
      // of reading past the end of the list.
      EXPECT_TRUE(shownBoxes().value(0).text.contains(refused)) << shownBoxes().value(0).text.toStdString();
    }
  }
  // The missing answer that stopped the two listing modes does not stop the fee estimate.
  EXPECT_TRUE(built(id, VerifyAddItemMode, nullptr));
  // With the other listing gone nobody else uses the name lamp.jpg. The question is then asked
  // again, because the earlier answer would still hold the clash.
  lwb::AppDb().execute("DELETE FROM Items WHERE ID = ?", {other});
  const lwb::FilesAnswer<lwb::Road::Upload> own = lwb::HostNameClashes({lamp});
  EXPECT_TRUE(built(id, AddItemMode, &own));
}

// Builds from texts that contain markup and reads the request back as XML: the texts must return
// character for character, and no element may be added by them.
TEST_F(BuilderTest, TextsCannotChangeTheRequest) {
  // The title holds the mark that ends a CDATA block, followed by a SiteId element. Put in as it
  // stands, it would close the block early and give the request a second site.
  const qint64 id = addAuction({{"ShortDescription", " Lamp ]]> <SiteId>9</SiteId> & more"},
                                {"SubTitle", "a]]>b"}});
  setOption("Location", "Here & <there>");
  // Calls the builder directly, because the build helper returns only the text and the site number
  // of the request is needed as well.
  lwb::ListingRequestInput input = lwb::EditorRequestInput(id, 0, AddItemMode, false);
  const std::optional<lwb::ApiRequest> request = lwb::BuildAddItemRequest(input);
  ASSERT_TRUE(request);
  lwb::XmlDocument doc;
  ASSERT_TRUE(doc.loadXml(request->text()));
  // The leading blank is part of the comparison: the title is sent as stored, not trimmed.
  EXPECT_EQ(doc.selectSingleNode("request/Title").text(), " Lamp ]]> <SiteId>9</SiteId> & more");
  EXPECT_EQ(doc.selectSingleNode("request/SubtitleText").text(), "a]]>b");
  EXPECT_EQ(doc.selectSingleNode("request/Location").text(), "Here & <there>");
  // Only the builder's own SiteId may be there; the one in the title has to stay text.
  EXPECT_EQ(doc.selectNodes("request/SiteId").length(), 1);
  EXPECT_EQ(request->siteId(), 0);   // the header the transport sends
}

// A row with a Null in every column the builder reads: a request or a refusal with its
// message, never a crash.
TEST_F(BuilderTest, NullRowsGiveARequestOrARefusal) {
  // Starts from a complete listing and empties it column by column through the table's own field
  // list, so a column added to Items later is covered without a change here.
  const qint64 id = addAuction();
  for (const lwb::FieldInfo& f : lwb::State().AppDatabase->fields("Items")) {
    // The ID is needed to find the row again, and required columns cannot take a Null.
    if (f.name == u"ID" || f.required) continue;
    try {
      // A column for which the database still refuses the Null keeps its value, and the loop goes
      // on with the next one.
      setField(id, f.name, QVariant());
    } catch (const lwb::DbError&) {
    }
  }
  // Shown only after the columns are emptied, so the editor too has to read a row of Nulls.
  show(id);
  // The modes run one after another on the same row, so a later one also meets whatever an earlier
  // build has stored in it.
  for (int mode : {AddItemMode, VerifyAddItemMode, RelistItemMode}) {
    lwb::DialogService::instance().clear();
    const QString request = build(id, mode);
    // Either outcome is accepted, but a refusal without a box would leave the seller with no
    // reason, and a request has to be readable XML.
    if (request.isEmpty()) EXPECT_FALSE(shownBoxes().isEmpty()) << mode;
    else EXPECT_TRUE(parses(request)) << mode;
  }
}

}  // namespace
}  // namespace lwbtest
