// Package sizes, the carrier services each allows, and the weight rules.
#include "core/codetables.h"
#include "core/twocolumncombo.h"
#include "support/fixture.h"
#include "wizard/shipping.h"

namespace lwbtest {
namespace {

using lwb::WeightFocus;

// Checks the shipping functions on their own, without a wizard window. A package name is turned
// into a size code, the code into a carrier mask and the mask into the rows of a list, whose
// service names must lead back to their codes. The weight rules are fed a carrier, a package and
// the texts of the two weight boxes, and return the corrected texts, the messages and the field to
// go to.
class ShippingTest : public LwbTest {};

const QString kPriority = "US Postal Service Priority Mail";
const QString kParcel = "US Postal Service Parcel Post";
const QString kMedia = "US Postal Service Media Mail";
const QString kFirst = "US Postal Service First Class Mail";
const QString kGround = "UPS Ground";
const QString k3Day = "UPS 3 Day Select";
const QString k2Day = "UPS 2nd Day Air";
const QString kNextDay = "UPS Next Day Air Saver";

// The order of the services counts, as whole lists are compared. The last row shows that package
// names are matched by case: "letter" is no known size and leaves the list empty.
TEST_F(ShippingTest, CarrierServicesOfEachPackageSize) {
  const struct {
    const char* package;
    QStringList services;
  } cases[] = {
      {"Letter", {kFirst, kPriority, kNextDay, k2Day, k3Day, kGround}},
      {"Large Envelope", {kFirst, kPriority, kParcel, kNextDay, k2Day, k3Day, kGround}},
      {"USPS Flat Rate envelope", {kPriority}},
      {"UPS Letter", {kNextDay, k2Day}},
      {"Package / Thick Envelope", {kFirst, kPriority, kParcel, kMedia, kNextDay, k2Day, k3Day, kGround}},
      {"Large Package / Oversize 1", {kFirst, kPriority, kParcel, kMedia, kNextDay, k2Day, k3Day, kGround}},
      {"Oversize Package / Oversize 2", {kParcel, kNextDay, k2Day, k3Day, kGround}},
      {"letter", {}},
  };
  for (const auto& c : cases) {
    lwb::TwoColumnCombo combo;
    lwb::FillCarrierList(lwb::PackageCarrierMask(lwb::PackageSizeCode(c.package)), combo);
    QStringList services;
    for (int row = 0; row < combo.Rows(); ++row) {
      services.append(combo.cellText(row, 1));
      // Column 0 holds the code and column 1 the name. Looking the name up must give the code of
      // the same row, or a pick would be stored as another service.
      EXPECT_EQ(lwb::ReturnIndexForShippingOpt(combo.cellText(row, 1)), combo.cellText(row, 0).toInt());
    }
    EXPECT_EQ(services, c.services) << c.package;
  }
  // 0 stands for a name that is not known. Case matters here too: "UPS Ground" has a code, "ups
  // ground" has none.
  EXPECT_EQ(lwb::ReturnIndexForShippingOpt("US Postal Service Express Mail"), 0);
  EXPECT_EQ(lwb::ReturnIndexForShippingOpt("ups ground"), 0);
}

TEST_F(ShippingTest, WeightRules) {
  // Names the function a row goes to: the rules after a carrier pick, after the pounds or after
  // the ounces. The same weight can end differently in each.
  enum Trigger { Pick, Pounds, Ounces };
  const QString over70Pick = "USPS not available for items over 70 pounds. You may select a UPS option.";
  // Differs from the text for a pick only in the two spaces after the first sentence; the
  // comparison is exact, so both are needed.
  const QString over70 = "USPS not available for items over 70 pounds.  You may select a UPS option.";
  const QString over150 = "Calculated Shipping Rates not available over 150 pounds.  Please see the Cargodesk.";
  const QString firstClass = "USPS First Class Mail cannot be used for items over 13 oz.";
  const QString letter = "UPS 2nd Day Air Letters cannot be used for items over 13 oz.";
  const QString ounces = "Please enter between 0 and 15 ounces.";
  const struct {
    const char* name;
    Trigger trigger;
    // The same codes as in column 0 of the carrier list. The rows use 7, 8 and 9 for post, 10 for
    // first class, 3 for a UPS service and 5 for 2nd day air.
    int carrier;
    int package;
    const char* lbs;
    const char* oz;
    // The texts the boxes are to hold afterwards. A blank box becomes "0" without a message.
    const char* lbsAfter;
    const char* ozAfter;
    QStringList messages;
    // Where the seller is sent to correct the weight; None leaves the focus alone, even where a
    // message is shown.
    WeightFocus focus;
  } cases[] = {
      {"70 lb 0 oz by post", Pick, 7, 4, "70", "0", "70", "0", {}, WeightFocus::None},
      {"70 lb 1 oz by post", Pick, 7, 4, "70", "1", "0", "1", {over70Pick}, WeightFocus::None},
      {"71 lb by UPS", Pick, 3, 4, "71", "0", "71", "0", {}, WeightFocus::None},
      {"13 oz first class", Pick, 10, 4, "0", "13", "0", "13", {}, WeightFocus::None},
      {"14 oz first class", Pick, 10, 4, "0", "14", "0", "0", {firstClass}, WeightFocus::None},
      {"2nd day air letter, 14 oz", Pick, 5, 1, "0", "14", "0", "0", {letter}, WeightFocus::None},
      {"2nd day air UPS letter, 14 oz", Pick, 5, 7, "1", "14", "1", "14", {}, WeightFocus::None},
      {"blank pounds", Pounds, 3, 4, " ", "0", "0", "0", {}, WeightFocus::None},
      {"150 lb 1 oz", Pounds, 3, 4, "150", "1", "0", "1", {over150}, WeightFocus::Pounds},
      {"71 lb by post", Pounds, 8, 4, "71", "0", "0", "0", {over70}, WeightFocus::None},
      {"1 lb first class", Pounds, 10, 4, "1", "3", "0", "3", {firstClass}, WeightFocus::Pounds},
      {"1 lb 2nd day air letter", Pounds, 5, 1, "1", "0", "0", "0", {letter}, WeightFocus::Pounds},
      {"blank ounces", Ounces, 3, 4, "0", "", "0", "0", {}, WeightFocus::None},
      {"16 oz", Ounces, 3, 4, "1", "16", "1", "0", {ounces}, WeightFocus::Ounces},
      {"70 lb 1 oz by post", Ounces, 9, 4, "70", "1", "70", "0", {over70}, WeightFocus::Carrier},
      {"150 lb 1 oz", Ounces, 3, 4, "150", "1", "150", "0", {over150}, WeightFocus::None},
      {"pounds kept by first class", Ounces, 10, 4, "1", "2", "1", "0", {firstClass}, WeightFocus::Ounces},
      {"16 oz then first class", Ounces, 10, 4, "1", "16", "1", "0", {ounces, firstClass}, WeightFocus::Ounces},
      {"14 oz 2nd day air letter", Ounces, 5, 1, "0", "14", "0", "0", {letter}, WeightFocus::Ounces},
  };
  for (const auto& c : cases) {
    // The limits themselves are allowed: 70 lb 0 oz passes by post and 13 oz passes first class.
    // Beyond them the rules clear one box. For 70 lb 1 oz by post a pick clears the pounds and
    // leaves 0 lb 1 oz, while the ounces rules clear the ounces and leave 70 lb 0 oz.
    const lwb::WeightOutcome out =
        c.trigger == Pick     ? lwb::CarrierPickWeightRules(c.carrier, c.package, c.lbs, c.oz)
        : c.trigger == Pounds ? lwb::PoundsWeightRules(c.carrier, c.package, c.lbs, c.oz)
                              : lwb::OuncesWeightRules(c.carrier, c.package, c.lbs, c.oz);
    // The order of the messages counts. 1 lb 16 oz first class first fails the range of 0 to 15
    // and has its ounces set to 0; the pound that is left is still over 13 oz, so the second
    // message follows.
    QStringList texts;
    for (const auto& message : out.messages) texts.append(message.text);
    EXPECT_EQ(out.pounds, c.lbsAfter) << c.name;
    EXPECT_EQ(out.ounces, c.ozAfter) << c.name;
    EXPECT_EQ(texts, c.messages) << c.name;
    EXPECT_EQ(out.focus, c.focus) << c.name;
  }
}

}  // namespace
}  // namespace lwbtest
