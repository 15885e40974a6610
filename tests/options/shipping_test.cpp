// The Shipping Defaults page: the weight, service and fee checks where the seller
// leaves a box, picks a service and applies; the service lists by package size; the zip
// code handed to the listing editor.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

#include "core/twocolumncombo.h"
#include "options/optionrules.h"
#include "options/options_fixture.h"
#include "support/amount_cases.h"

namespace {

using lwb::frmOptions;
using lwb::ShippingMessage;
namespace shipping = lwb::shipping;

// These must match the rows of the service list letter for letter, since one test looks them up
// with findText.
const char* const kPriority = "US Postal Service Priority Mail";
const char* const kFirstClass = "US Postal Service First Class Mail";
const char* const kGround = "UPS Ground";
const char* const kSecondDay = "UPS 2nd Day Air";

// Builds "title: text", the form in which boxes() returns the message boxes that were shown, so
// both sides compare as plain strings.
QString shownAs(const ShippingMessage& m) { return m.title + QStringLiteral(": ") + m.text; }
QStringList shownAs(const QList<ShippingMessage>& messages) {
  QStringList out;
  for (const ShippingMessage& m : messages) out << shownAs(m);
  return out;
}

class ShippingTest : public lwbtest::OptionsTest {
 protected:
  // The base class sets up first. Both options are then in the store before a test calls open(),
  // which is when the dialog reads its settings.
  void SetUp() override {
    OptionsTest::SetUp();
    putOpt(QStringLiteral("PayCondition"), QStringLiteral("1"));
    putOpt(QStringLiteral("FlatRate"), QStringLiteral("False"));
  }
  // The package and service as the seller picks them.
  static void setPackage(frmOptions& w, const char* lbs, const char* oz, const char* service,
                         const char* size = "Package / Thick Envelope") {
    // The size comes first because its CloseUp refills the service list. Setting the texts runs
    // none of the LostFocus or service checks, so a test calls the handler it wants to examine.
    w.SSDBComboPackageSize->setText(QString::fromLatin1(size));
    w.SSDBComboPackageSize_CloseUp();
    w.SSDBComboShippingOpt->setText(QString::fromLatin1(service));
    w.txtWeightLbs->setText(QString::fromLatin1(lbs));
    w.txtWeightOz->setText(QString::fromLatin1(oz));
  }
  static QStringList rows(const lwb::TwoColumnCombo* list) {
    QStringList out;
    // Column 1 holds the service names as the seller reads them.
    for (int row = 0; row < list->count(); ++row) out << list->cellText(row, 1);
    return out;
  }
};

// A weight that is refused is corrected in the store but doesn't stop the rest of Apply: the
// service and the location typed beside it are saved in the same pass.
TEST_F(ShippingTest, ApplyWarnsStoresTheCorrectedWeightAndGoesOn) {
  frmOptions& w = open();
  setPackage(w, "200", "0", kPriority);
  w.txtLocation->setText(QStringLiteral("Springfield"));
  w.cmdApply->click();
  EXPECT_EQ(boxes(), shownAs({shipping::kOver150, shipping::kOver70}));
  EXPECT_EQ(opt(QStringLiteral("WeightLbs")), QStringLiteral("0"));
  EXPECT_EQ(opt(QStringLiteral("WeightOz")), QStringLiteral("0"));
  EXPECT_EQ(opt(QStringLiteral("ShippingMethod")), QStringLiteral("7"));
  EXPECT_EQ(opt(QStringLiteral("Location")), QStringLiteral("Springfield"));
  // One Apply makes the main window read the settings once, not once for each value stored.
  EXPECT_EQ(mainWindow->settingsReads, 1);
  // The box keeps what was typed, so the next Apply says it again.
  EXPECT_EQ(w.txtWeightLbs->text(), QStringLiteral("200"));
  clearBoxes();
  w.cmdApply->click();
  EXPECT_EQ(boxes().size(), 2);
}

// Leaving a box corrects the box itself, whereas Apply corrects only what it stores. The rules
// differ too: 71 lb by priority mail stays in the box after its warning, while Apply stores 0 for
// such a weight, and 150 lb 1 oz by ground loses its ounce here but its pounds at Apply.
TEST_F(ShippingTest, LeavingAWeightBoxChecksIt) {
  struct Case {
    const char* name;
    const char* lbs;
    const char* oz;
    const char* service;
    const char* size;
    // Chooses the handler to run: the ounces box's when true, the pounds box's when false.
    bool leaveOunces;
    QList<ShippingMessage> messages;
    const char* lbsAfter;
    const char* ozAfter;
  };
  const char* package = "Package / Thick Envelope";
  // The two handlers blame different boxes. At 150 lb 1 oz, leaving the ounces clears the ounce
  // and keeps the pounds. The First Class and letter rules clear the box that was left, and the
  // other one is already 0 in these rows.
  const Case cases[] = {
      {"pounds over 150", "151", "0", kGround, package, false, {shipping::kOver150}, "0", "0"},
      {"postal over 70 pounds only warns", "71", "0", kPriority, package, false, {shipping::kOver70}, "71", "0"},
      {"UPS over 70 pounds", "71", "0", kGround, package, false, {}, "71", "0"},
      {"First Class with pounds", "1", "0", kFirstClass, package, false, {shipping::kFirstClass}, "0", "0"},
      {"2nd Day Air letter with pounds", "1", "0", kSecondDay, "Letter", false, {shipping::kSecondDayLetter}, "0", "0"},
      {"2nd Day Air UPS letter", "1", "0", kSecondDay, "UPS Letter", false, {}, "1", "0"},
      {"blank pounds", " ", "0", kGround, package, false, {}, "0", "0"},
      // A text that is no whole number stays as typed, for Apply to refuse naming the box.
      {"pounds that are no whole number", "1,5", "0", kGround, package, false, {}, "1,5", "0"},
      {"ounces that are no whole number", "0", "x", kFirstClass, package, true, {}, "0", "x"},
      {"ounces at 150 pounds", "150", "1", kGround, package, true, {shipping::kOver150}, "150", "0"},
      {"postal ounces at 70 pounds", "70", "1", kPriority, package, true, {shipping::kOver70}, "70", "0"},
      {"more than 15 ounces", "0", "16", kGround, package, true, {shipping::kOuncesLeave}, "0", "0"},
      {"First Class over 13 ounces", "0", "14", kFirstClass, package, true, {shipping::kFirstClass}, "0", "0"},
      {"First Class at 13 ounces", "0", "13", kFirstClass, package, true, {}, "0", "13"},
      {"16 ounces for First Class: set to 0, then within 13", "0", "16", kFirstClass, package, true,
       {shipping::kOuncesLeave}, "0", "0"},
  };
  frmOptions& w = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    // All rows share one dialog, so each fills in size, service and both weights again. A
    // correction made for one row would otherwise leak into the next.
    setPackage(w, c.lbs, c.oz, c.service, c.size);
    if (c.leaveOunces) w.txtWeightOz_LostFocus();
    else w.txtWeightLbs_LostFocus();
    EXPECT_EQ(boxes(), shownAs(c.messages));
    EXPECT_EQ(w.txtWeightLbs->text(), QString::fromLatin1(c.lbsAfter));
    EXPECT_EQ(w.txtWeightOz->text(), QString::fromLatin1(c.ozAfter));
  }
}

// Picking a service only informs: the weight boxes must read the same afterwards, even where
// leaving a box or applying would set them to 0. The priority warning also has a text of its own
// here, kOver70Choice.
TEST_F(ShippingTest, PickingAServiceWarnsWithoutChangingAnything) {
  struct Case {
    const char* lbs;
    const char* oz;
    const char* service;
    const char* size;
    QList<ShippingMessage> messages;
  };
  const Case cases[] = {
      {"70", "1", kPriority, "Package / Thick Envelope", {shipping::kOver70Choice}},
      {"70", "1", kGround, "Package / Thick Envelope", {}},
      {"0", "14", kFirstClass, "Package / Thick Envelope", {shipping::kFirstClass}},
      {"0", "14", kSecondDay, "Letter", {shipping::kSecondDayLetter}},
  };
  frmOptions& w = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    clearBoxes();
    // Starts from ground, so that the messages compared below come from the service picked next.
    // The size must be set by now, because it decides which rows findText can find.
    setPackage(w, c.lbs, c.oz, kGround, c.size);
    // Selecting the row stands in for the seller's choice in the open list, and the CloseUp call
    // below for closing it. The rows with size "Letter" work because that size offers the 2nd Day
    // Air service.
    w.SSDBComboShippingOpt->setCurrentRow(w.SSDBComboShippingOpt->findText(QString::fromLatin1(c.service)));
    w.SSDBComboShippingOpt_CloseUp();
    EXPECT_EQ(boxes(), shownAs(c.messages));
    EXPECT_EQ(w.txtWeightLbs->text(), QString::fromLatin1(c.lbs));
    EXPECT_EQ(w.txtWeightOz->text(), QString::fromLatin1(c.oz));
  }
}

// The list is compared in full and in order, so a service added, dropped or moved for one of these
// sizes fails the test.
TEST_F(ShippingTest, ThePackageSizeDecidesTheServicesOffered) {
  struct Case {
    const char* size;
    QStringList services;
  };
  const Case cases[] = {
      {"USPS Flat Rate envelope", {"US Postal Service Priority Mail", "US Postal Service Express Mail"}},
      {"UPS Letter", {"UPS Next Day Air Saver", "UPS 2nd Day Air"}},
      {"Letter",
       {"US Postal Service First Class Mail", "US Postal Service Priority Mail", "US Postal Service Express Mail",
        "UPS Next Day Air Saver", "UPS 2nd Day Air", "UPS 3 Day Select", "UPS Ground"}},
      {"Oversize Package / Oversize 2",
       {"US Postal Service Parcel Post", "UPS Next Day Air Saver", "UPS 2nd Day Air", "UPS 3 Day Select", "UPS Ground"}},
  };
  frmOptions& w = open();
  // Set once, before the loop, to show that it survives each refill. Three of the four sizes don't
  // offer First Class.
  w.SSDBComboShippingOpt->setText(QString::fromLatin1(kFirstClass));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    w.SSDBComboPackageSize->setText(QString::fromLatin1(c.size));
    w.SSDBComboPackageSize_CloseUp();
    EXPECT_EQ(rows(w.SSDBComboShippingOpt), c.services);
    // The service shown stays, offered or not, and is what Apply stores.
    EXPECT_EQ(w.SSDBComboShippingOpt->text(), QString::fromLatin1(kFirstClass));
  }
  // The last size of the loop is still chosen, so 6 is the code of "Oversize Package / Oversize
  // 2". The service is stored as 10 although that size doesn't offer it.
  w.cmdApply->click();
  EXPECT_EQ(opt(QStringLiteral("ShippingMethod")), QStringLiteral("10"));
  EXPECT_EQ(opt(QStringLiteral("PackageSize")), QStringLiteral("6"));
  // A size that no row names stores 0.
  w.SSDBComboPackageSize->setText(QString());
  w.cmdApply->click();
  EXPECT_EQ(opt(QStringLiteral("PackageSize")), QStringLiteral("0"));
}

TEST_F(ShippingTest, FeesAndAmountsTakeTheirFormAndTheFeeItsLimit) {
  frmOptions& w = open();
  w.txtPackHandlingFee->setText(QStringLiteral("2.5"));
  w.txtPackHandlingFee_LostFocus();
  EXPECT_EQ(w.txtPackHandlingFee->text(), QStringLiteral("2.50"));
  EXPECT_EQ(boxes(), QStringList());
  w.txtPackHandlingFee->setText(QStringLiteral("1000"));
  w.txtPackHandlingFee_LostFocus();
  EXPECT_EQ(w.txtPackHandlingFee->text(), QStringLiteral("1000.00"));
  EXPECT_EQ(boxes(), QStringList{shownAs(shipping::kFeeLeave)});
  clearBoxes();
  w.cmdApply->click();
  EXPECT_EQ(boxes(), QStringList{shownAs(shipping::kFeeApply)});
  EXPECT_EQ(opt(QStringLiteral("HandlingFee")), QStringLiteral("0"));
  EXPECT_EQ(w.txtPackHandlingFee->text(), QStringLiteral("1000.00"));

  for (const auto& [typed, shown] : {std::pair{"", "0.00"}, {"4", "4.00"}}) {
    w.txtShipCostDef->setText(QString::fromLatin1(typed));
    w.FlatAmount_LostFocus(w.txtShipCostDef);
    EXPECT_EQ(w.txtShipCostDef->text(), QString::fromLatin1(shown));
  }

  // What each box lets the seller type: the pounds every key of a number, an amount box
  // every key, for the box's reader to read or refuse.
  w.SSTab1->setCurrentIndex(16);
  struct Typed {
    QLineEdit* box;
    const char* keys;
    const char* text;
  };
  w.optFlatRate->setChecked(true);
  for (const Typed& t : {Typed{w.txtShipCostDef, "1,5.0x", "1,5.0x"}}) {
    t.box->clear();
    // Keys pass through the box's own filtering one by one, which setText would bypass.
    QTest::keyClicks(t.box, QString::fromLatin1(t.keys));
    EXPECT_EQ(t.box->text(), QString::fromLatin1(t.text));
  }
  w.optProvideNow->setChecked(true);
  // The pounds box drops the letter but keeps the point, so "1a2." leaves "12." for Apply to
  // judge. The fee box keeps even a second point.
  for (const Typed& t : {Typed{w.txtWeightLbs, "1a2.", "12."}, Typed{w.txtPackHandlingFee, "1.5.0", "1.5.0"}}) {
    t.box->clear();
    QTest::keyClicks(t.box, QString::fromLatin1(t.keys));
    EXPECT_EQ(t.box->text(), QString::fromLatin1(t.text));
  }
}

// Under German and French settings the amounts show the decimal comma and are stored with
// a point; one of an older settings file, in the locale's text, reads as its amount and
// stays as stored until the seller changes it.
TEST_F(ShippingTest, AmountsShowTheLocalesFormAndAreStoredWithAPoint) {
  // The default locale belongs to the whole process. The guard puts it back however the test ends,
  // so later tests don't inherit German or French number forms.
  const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
  for (const char* locale : {"de_DE", "fr_FR"}) {
    SCOPED_TRACE(locale);
    // Must come before open(), because the dialog writes the amounts into its boxes in the locale
    // that is current while it loads.
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    // "2,50" is the older form, in the locale's own text. The other three have the point, and
    // "1.5" also lacks its second decimal, which the box adds.
    const std::pair<const char*, const char*> stored[] = {
        {"DefaultMinimumBid", "1.00"}, {"DefaultReserveBid", "2,50"}, {"DefShipCost", "3.75"}, {"HandlingFee", "1.5"}};
    for (const auto& [key, value] : stored) putOpt(QString::fromLatin1(key), QString::fromLatin1(value));
    frmOptions& w = open();
    EXPECT_EQ(w.txtMinimumBid->text(), QStringLiteral("1,00"));
    EXPECT_EQ(w.txtReserveBid->text(), QStringLiteral("2,50"));
    EXPECT_EQ(w.txtShipCostDef->text(), QStringLiteral("3,75"));
    EXPECT_EQ(w.txtPackHandlingFee->text(), QStringLiteral("1,50"));
    // Typed as the seller types.
    w.txtInsCostDef->setText(QStringLiteral("4,2"));
    w.FlatAmount_LostFocus(w.txtInsCostDef);
    EXPECT_EQ(w.txtInsCostDef->text(), QStringLiteral("4,20"));
    w.SSTab1->setCurrentIndex(16);
    w.optProvideNow->setChecked(true);
    w.txtPackHandlingFee->clear();
    QTest::keyClicks(w.txtPackHandlingFee, QStringLiteral("12,50"));
    EXPECT_EQ(w.txtPackHandlingFee->text(), QStringLiteral("12,50"));
    w.txtPackHandlingFee_LostFocus();
    EXPECT_EQ(w.txtPackHandlingFee->text(), QStringLiteral("12,50"));
    w.cmdApply->click();
    // Only the two boxes changed above get a new stored text: 4,2 becomes 4.20 and 12,50 becomes
    // 12.50. The untouched reserve price keeps its comma in the store, since Apply doesn't rewrite
    // it.
    const std::pair<const char*, const char*> applied[] = {{"DefaultMinimumBid", "1.00"}, {"DefaultReserveBid", "2,50"},
                                                           {"DefShipCost", "3.75"},       {"DefInsCost", "4.20"},
                                                           {"HandlingFee", "12.50"}};
    for (const auto& [key, value] : applied) EXPECT_EQ(opt(QString::fromLatin1(key)), QString::fromLatin1(value)) << key;
    EXPECT_EQ(boxes(), QStringList());
    // The next locale needs a dialog loaded afresh, as this one was filled under the current
    // locale.
    unload();
  }
}

// The texts of the one table of typed amounts in the settings dialog's amount boxes:
// Apply stores each as the amount the table gives, in the stored form, or stores nothing
// and says why, naming the box, which keeps the text.
TEST_F(ShippingTest, AmountsAreReadByTheOneTableOfTypedAmounts) {
  const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
  // The dialog is opened once, under the locale in force before the loop. The cases then switch
  // locale beneath it, so they hold only if Apply reads the boxes by the locale current at the
  // click.
  frmOptions& w = open();
  const struct { QLineEdit* box; const char* key; const char* name; } amountBoxes[] = {
      {w.txtMinimumBid, "DefaultMinimumBid", "Minimum Bid"},
      {w.txtReserveBid, "DefaultReserveBid", "Reserve Price"},
      {w.txtShipCostDef, "DefShipCost", "Shipping Cost"},
      {w.txtPackHandlingFee, "HandlingFee", "Packaging and handling fee"}};
  for (const lwbtest::TypedAmountCase& c : lwbtest::TypedAmountCases()) {
    QLocale::setDefault(QLocale(c.locale));
    for (const auto& b : amountBoxes) {
      SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.toStdString() + "\" in " + b.name);
      // Each amount box gets a text that reads the same in every locale, including the two that
      // aren't under test. Without this, the text refused in the previous round would bring up a
      // second message.
      for (QLineEdit* box : {w.txtMinimumBid, w.txtReserveBid, w.txtShipCostDef, w.txtAddlShipCostDef, w.txtInsCostDef,
                             w.txtPackHandlingFee})
        box->setText(QStringLiteral("1"));
      // A known value in the store makes a refusal visible: 7.00 must still be there afterwards,
      // not 0 or an empty text.
      putOpt(QString::fromLatin1(b.key), QStringLiteral("7.00"));
      lwbtest::TypeInto(b.box, c.text);
      EXPECT_EQ(b.box->text(), c.text);
      clearBoxes();
      w.cmdApply->click();
      if (!c.amount) {
        // An ASSERT, because the next line takes the first element, which an empty list doesn't
        // have.
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].startsWith("Invalid Amount: " + c.refusalIn(b.name))) << boxes()[0].toStdString();
        EXPECT_EQ(opt(QString::fromLatin1(b.key)), QStringLiteral("7.00"));
        EXPECT_EQ(b.box->text(), c.text);
      } else if (b.box == w.txtPackHandlingFee && *c.amount > 999.99) {
        EXPECT_EQ(boxes(), QStringList{shownAs(shipping::kFeeApply)});   // the fee's own limit
        EXPECT_EQ(opt(QString::fromLatin1(b.key)), QStringLiteral("0"));
      } else {
        EXPECT_EQ(boxes(), QStringList());
        // QString::number writes a point whatever the default locale is, which is the stored form:
        // an amount of 4.2 is expected as "4.20".
        EXPECT_EQ(opt(QString::fromLatin1(b.key)), QString::number(*c.amount, 'f', 2));
      }
    }
  }
}

// The sales tax percentage, the weights and the counter days keep every key typed: Apply
// stores the number meant (the percentage in the stored form "7.5" that the marketplace
// requests read, the weights and days as whole numbers), or stores nothing and says why,
// naming the box, which keeps the text.
TEST_F(ShippingTest, NumberBoxesKeepTheirKeysAndApplyStoresTheNumberMeant) {
  const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
  frmOptions& w = open();
  // Ground with no weight keeps the postal, First Class and letter rules quiet, so a message can
  // only come from reading a number.
  setPackage(w, "0", "0", kGround);
  // The values index numberBoxes below, so the two must keep the same order.
  enum Box { Percent, Pounds, Ounces, Days };
  const struct {
    QLineEdit* box;
    const char* key;
    const char* name;
  } numberBoxes[] = {{w.txtSalesTaxPerc, "SalesTaxPercent", "Sales Tax Percentage"},
                     {w.txtWeightLbs, "WeightLbs", "Package weight (lbs.)"},
                     {w.txtWeightOz, "WeightOz", "Package weight (oz.)"},
                     {w.txtTallyhitDays, "TallyhitDays", "Counter list days"}};
  constexpr char kNoPercent[] = "is not a percentage.";
  constexpr char kNoWhole[] = "is not a whole number.";
  // The same keys can mean different things: "7.5" is refused under German settings but stored
  // under French and American ones. A whole number is stored without its leading zero, so "07"
  // becomes 7. The ounces stop at 15 here, since 16 would meet the weight rule and bring up its
  // message.
  const struct {
    const char* locale;
    Box box;
    const char* typed;
    const char* stored;   // nothing: refused, naming the box
    const char* refusal = nullptr;
  } cases[] = {
      {"de_DE", Percent, "7,5", "7.5"},
      {"de_DE", Percent, "8,875", "8.875"},
      {"de_DE", Percent, "7.5", nullptr, kNoPercent},     // the point groups digits here
      {"de_DE", Percent, "8.875", nullptr, kNoPercent},   // not 8875 %
      {"de_DE", Percent, "7,1234", nullptr, "has more than 3 decimals."},
      {"de_DE", Percent, "-2", nullptr, "is a negative percentage."},
      {"de_DE", Pounds, "12", "12"},
      {"de_DE", Pounds, "1,5", nullptr, kNoWhole},   // not 15, not 1, not 0
      {"de_DE", Pounds, "1.5", nullptr, kNoWhole},
      {"de_DE", Days, "1,5", nullptr, kNoWhole},
      {"de_DE", Days, "07", "7"},
      {"fr_FR", Percent, "7,25", "7.25"},
      {"fr_FR", Percent, "7.5", "7.5"},
      {"fr_FR", Pounds, "1 5", nullptr, kNoWhole},
      {"fr_FR", Ounces, "-1", nullptr, "is a negative number."},
      {"fr_FR", Days, "12", "12"},
      {"en_US", Percent, "7.5", "7.5"},
      {"en_US", Percent, "7,5", nullptr, kNoPercent},   // not 75 %
      {"en_US", Pounds, "1.5", nullptr, kNoWhole},
      {"en_US", Ounces, "15", "15"},
      {"en_US", Days, "1.5", nullptr, kNoWhole},
  };
  for (const auto& c : cases) {
    const auto& b = numberBoxes[c.box];
    SCOPED_TRACE(std::string(c.locale) + " \"" + c.typed + "\" in " + b.name);
    QLocale::setDefault(QLocale(c.locale));
    // Sets every number and amount box to 0, so the only box Apply can refuse is the one typed
    // into next.
    for (QLineEdit* box : {w.txtMinimumBid, w.txtReserveBid, w.txtShipCostDef, w.txtAddlShipCostDef, w.txtInsCostDef,
                           w.txtPackHandlingFee, w.txtSalesTaxPerc, w.txtWeightLbs, w.txtWeightOz, w.txtTallyhitDays})
      box->setText(QStringLiteral("0"));
    // No row stores 3, so finding it afterwards proves that a refused text wrote nothing, and
    // finding another number proves that Apply wrote it.
    putOpt(QString::fromLatin1(b.key), QStringLiteral("3"));
    lwbtest::TypeInto(b.box, QString::fromLatin1(c.typed));
    EXPECT_EQ(b.box->text(), QString::fromLatin1(c.typed));
    clearBoxes();
    w.cmdApply->click();
    if (c.stored) {
      EXPECT_EQ(boxes(), QStringList());
      EXPECT_EQ(opt(QString::fromLatin1(b.key)), QString::fromLatin1(c.stored));
    } else {
      ASSERT_EQ(boxes().size(), 1);
      // Only the part before the first double space is compared, so whatever follows it may change
      // freely. For "1,5" in the pounds box that part ends with: "1,5" is not a whole number.
      EXPECT_EQ(boxes()[0].section(QStringLiteral("  "), 0, 0),
                QStringLiteral("Invalid Number: %1: \"%2\" %3").arg(b.name, c.typed, c.refusal));
      EXPECT_EQ(opt(QString::fromLatin1(b.key)), QStringLiteral("3"));
      EXPECT_EQ(b.box->text(), QString::fromLatin1(c.typed));
    }
  }

  // A stored percentage shows in the locale's form, and so reads back as it was.
  unload();
  // The locale is set before the dialog opens again, so the box is filled in the German form. If
  // it showed 8.875 as stored, this Apply would refuse it, as the table above does for that text.
  QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
  putOpt(QStringLiteral("SalesTaxPercent"), QStringLiteral("8.875"));
  frmOptions& again = open();
  EXPECT_EQ(again.txtSalesTaxPerc->text(), QStringLiteral("8,875"));
  clearBoxes();
  again.cmdApply->click();
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_EQ(opt(QStringLiteral("SalesTaxPercent")), QStringLiteral("8.875"));
}

// The texts of the one table of typed whole numbers, and those with group separators, key
// by key, in every whole-number box of the dialog that takes them: Apply stores the number the table gives, or stores nothing and names the
// box.  No box's length cuts a number first ("10.5" in the pounds box once left "10.").
TEST_F(ShippingTest, WholeNumberBoxesAreReadByTheOneTableOfWholeNumbers) {
  const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
  frmOptions& w = open();
  setPackage(w, "0", "0", kGround);
  const struct { QLineEdit* box; const char* key; const char* name; } numberBoxes[] = {
      {w.txtWeightLbs, "WeightLbs", "Package weight (lbs.)"}, {w.txtWeightOz, "WeightOz", "Package weight (oz.)"},
      {w.txtTallyhitDays, "TallyhitDays", "Counter list days"}, {w.txtCategoryNum, "DefCategory", "Category Num"}};
  // The shared tables are joined with two cases of this test: one text too long for a short box,
  // and one number large enough that only the category box takes it.
  std::vector<lwbtest::TypedWholeNumberCase> cases = lwbtest::TypedWholeNumberCases();
  for (const lwbtest::TypedWholeNumberCase& c : lwbtest::GroupedWholeNumberCases()) cases.push_back(c);
  cases.push_back({"en_US", "100.5", "100.5", std::nullopt, "is not a whole number."});
  cases.push_back({"de_DE", "123456", "123456", 123456});
  for (const lwbtest::TypedWholeNumberCase& c : cases) {
    QLocale::setDefault(QLocale(c.locale));
    for (const auto& b : numberBoxes) {
      // An empty optional compares as less than any number, so refused texts are not skipped and
      // go through all four boxes. A number above 15, such as 123456, is tried only in the
      // category box, because the ounces box would answer 16 or more with its own message.
      if (c.number > 15.0 && b.box != w.txtCategoryNum) continue;   // beyond the weight and day rules
      SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.toStdString() + "\" in " + b.name);
      for (QLineEdit* box : {w.txtMinimumBid, w.txtReserveBid, w.txtShipCostDef, w.txtAddlShipCostDef, w.txtInsCostDef,
                             w.txtPackHandlingFee, w.txtSalesTaxPerc, w.txtWeightLbs, w.txtWeightOz, w.txtTallyhitDays,
                             w.txtCategoryNum})
        box->setText(QStringLiteral("0"));
      putOpt(QString::fromLatin1(b.key), QStringLiteral("3"));
      lwbtest::TypeInto(b.box, c.text);
      // Compares with the case's shown text, not the one sent, as the two can differ for a box
      // that filters or reshapes keys.
      EXPECT_EQ(b.box->text(), c.shown);
      clearBoxes();
      w.cmdApply->click();
      if (c.number) {
        EXPECT_EQ(boxes(), QStringList());
        EXPECT_EQ(opt(QString::fromLatin1(b.key)), QString::number(*c.number));
      } else {
        ASSERT_EQ(boxes().size(), 1);
        // Checks the start of the message only: the kind of error, then the refusal that names
        // this box.
        EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Invalid Number: ") + c.refusalIn(b.name))) << boxes()[0].toStdString();
        EXPECT_EQ(opt(QString::fromLatin1(b.key)), QStringLiteral("3"));
        EXPECT_EQ(b.box->text(), c.shown);
      }
    }
  }
}

TEST_F(ShippingTest, TheFirstApplyAfterTheEditorsZipButtonCopiesTheZipCode) {
  frmOptions& w = open();
  // Marks the dialog as called from the editor's zip button. The first Apply hands the code over
  // and empties strCaller, so the second stores 62702 but must not send it.
  w.strCaller = QStringLiteral("ZipEdit");
  w.txtOrigZipCode->setText(QStringLiteral("62701"));
  w.cmdApply->click();
  w.txtOrigZipCode->setText(QStringLiteral("62702"));
  w.cmdApply->click();
  // Comparing the whole filtered list also proves that there was exactly one call. A second one
  // would add an entry with 62702.
  EXPECT_EQ(host->calls.filter(QStringLiteral("SetEditorZipCode")), QStringList{QStringLiteral("SetEditorZipCode 62701")});
  EXPECT_EQ(opt(QStringLiteral("OriginZipCode")), QStringLiteral("62702"));
  EXPECT_TRUE(w.strCaller.isEmpty());
}

}  // namespace
