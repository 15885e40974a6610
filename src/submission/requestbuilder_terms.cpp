// The listing request builder, continued: shipping, insurance, payment and checkout, the
// fields of the category's kind (real estate, motorcycles, cars, parts) and the item
// specifics.
#include <cmath>

#include "core/helpers.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/strings.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/xml.h"
#include "submission/catalogue.h"
#include "submission/requestbuilder_internal.h"

namespace lwb {
namespace requestbuilder {

namespace {

// Codes 1 to 3 go to the three known choices. Other text, an empty column included, becomes 0, so
// an unknown choice goes out as no insurance instead of stopping the build.
QString insuranceCode(const QString& option) {
  if (option == u"Optional") return QStringLiteral("1");
  if (option == u"Required") return QStringLiteral("2");
  if (option == u"Included") return QStringLiteral("3");
  return QStringLiteral("0");
}

// Ties a seller's setting to a request element. The index is fenced by commas because it is looked
// up as plain text in a list: ",1," cannot match inside ",10," or ",11,".
struct PaymentMethod {
  const char* key;
  const char* index;
  const char* element;
};

// The rows stand in the order in which their elements go out, which is not the order of their
// numbers. In each row the key's number is one more than the index, as in "PaymentOpt 10" with
// ",9,"; a new row has to keep that pairing.
const PaymentMethod kPayments[] = {
    {"PaymentOpt 1", ",0,", "MOCashiers"},   {"PaymentOpt 3", ",2,", "PersonalCheck"},
    {"PaymentOpt 5", ",4,", "VisaMaster"},   {"PaymentOpt 6", ",5,", "AmEx"},
    {"PaymentOpt 7", ",6,", "Discover"},     {"PaymentOpt 8", ",7,", "PaymentOther"},
    {"PaymentOpt 2", ",1,", "COD"},          {"PaymentOpt 9", ",8,", "PaymentSeeDescription"},
    {"PaymentOpt 10", ",9,", "MoneyXferAccepted"}, {"PaymentOpt 11", ",10,", "CCAccepted"},
    {"PaymentOpt 12", ",11,", "CashOnPickupAccepted"}, {"PaymentOpt 13", ",12,", "Paybox"},
};

// The position is the number in the setting's name: ShipToAsia stands at 3 and is read from
// OtherCountry3. Reordering the list would attach the seller's stored choices to other regions.
const char* const kRegions[] = {"ShipToNorthAmerica", "ShipToEurope",       "ShipToOceania",
                                "ShipToAsia",         "ShipToSouthAmerica", "ShipToAfrica",
                                "ShipToLatinAmerica", "ShipToMiddleEast",   "ShipToCaribbean"};

// A deposit as a whole number, halves to the even neighbour, in the 16-bit range.
QString depositText(double amount) {
  const double whole = std::nearbyint(amount);
  // The range is tested after rounding, so 32767.4 passes as 32767, while 32767.5 rounds up to
  // 32768 and throws.
  if (whole < -32768 || whole > 32767)
    throw Failure{6, QStringLiteral("Overflow: the deposit %1 is too large.").arg(NumberText(amount))};
  return NumberText(whole);
}

}  // namespace

// Appends the terms in the order the request needs, so the steps are not free to move. The run
// calls keep adding to the current line, and the next line call ends it.
void Builder::shippingAndCheckout() {
  const QString options = QStringLiteral("Options");
  // A null PayCondition counts as 0, that is, as costs not stated.
  const bool payCondition = row_.number(QStringLiteral("PayCondition")).value_or(0) != 0;
  // Kept optional because null and 0 mean different things below: 0 selects calculated shipping,
  // another number a flat rate, and null neither of the two.
  const std::optional<double> flatRate = row_.number(QStringLiteral("FlatRate"));
  const QString insurance = text("InsuranceOption");

  // Calculated shipping: one line of ten elements.
  if (payCondition && flatRate && *flatRate == 0) {
    run(QStringLiteral("ShippingType"), QStringLiteral("2"));
    // An empty handling fee leaves its element out, and the line then has nine elements instead of
    // ten.
    if (const std::optional<double> handling = money("HandlingFee"))
      run(QStringLiteral("PackagingHandlingCosts"), NumberText(*handling));
    run(QStringLiteral("ShippingService"), numberText("ShippingMethod"));
    run(QStringLiteral("ShippingPackage"), numberText("PackageSize"));
    run(QStringLiteral("ShippingIrregular"), flag("OddShaped"));
    run(QStringLiteral("WeightUnit"), QStringLiteral("1"));
    run(QStringLiteral("WeightMajor"), numberText("WeightLbs"));
    run(QStringLiteral("WeightMinor"), numberText("WeightOz"));
    run(QStringLiteral("ShipFromZipCode"), Setting(options, QStringLiteral("OriginZipCode"), QString()));
    line(QStringLiteral("InsuranceOption"), insuranceCode(insurance));
  }
  if (pictureText_ != u"http://") cdataLine(QStringLiteral("PictureURL"), pictureText_);
  line(QStringLiteral("Highlight"), flag("Hilite"));

  // Decides four things below: whether payment methods may be left out, what
  // CheckoutDetailsSpecified says, whether checkout costs are sent, and where the Fundra account
  // comes from.
  const bool vehicle = kind_ == Motorcycles || kind_ == Cars;
  // Only a motorcycle or car with deposit type 2 goes without payment elements. A null DepositType
  // is not equal to 2.0, so such a listing keeps them.
  if (!(row_.number(QStringLiteral("DepositType")) == 2.0 && vehicle)) {
    const QString& indexes = State().ListingPaymentIndexes;
    for (const PaymentMethod& m : kPayments) {
      const QString value = settingFlag(options, QLatin1String(m.key), QStringLiteral("0"));
      // The index list decides whether the element is written at all, the setting only its value.
      // A listed method that the seller has not chosen still goes out, with the setting's 0.
      if (indexes.contains(QLatin1String(m.index))) line(QLatin1String(m.element), value);
    }
  }
  line(QStringLiteral("Region"), Setting(QStringLiteral("SystemData"), QStringLiteral("Region"), QStringLiteral("0")));
  // A listing that states its shipping costs switches the seller's "seller pays" default off.
  if (payCondition) SaveSetting(State().SettingsAppName, options, QStringLiteral("ShippingOpt 1"), QStringLiteral("0"));
  // Has to follow the save above, since both use the same key. That save changes the stored
  // setting, so the 0 also applies to later listings until the setting is changed again.
  line(QStringLiteral("SellerPays"), settingFlag(options, QStringLiteral("ShippingOpt 1"), QStringLiteral("0")));
  line(QStringLiteral("AutoPay"), flag("ImmediatePay"));

  // Needs a stored 0. A null ImmediatePay does not compare equal to 0.0, so it skips the
  // destination and the regions just as a set flag does.
  if (row_.number(QStringLiteral("ImmediatePay")) == 0.0) {
    if (kind_ == Cars) {
      run(QStringLiteral("ShippingOption"), QStringLiteral("WillNotShip"));
    } else {
      const QString destination =
          Setting(options, QStringLiteral("ShippingDestination"), QStringLiteral("HomeCountryOnly"));
      // Translates the stored destination into the marketplace's word, for example HomeCountryPlus
      // into SitePlusRegions. A stored text outside the table writes no ShippingOption element.
      static const QHash<QString, QString> choices = {
          {QStringLiteral("Internationally"), QStringLiteral("WorldWide")},
          {QStringLiteral("HomeCountryPlus"), QStringLiteral("SitePlusRegions")},
          {QStringLiteral("HomeCountryOnly"), QStringLiteral("SiteOnly")},
          {QStringLiteral("WillNotShip"), QStringLiteral("WillNotShip")},
      };
      if (const auto choice = choices.constFind(destination); choice != choices.cend())
        line(QStringLiteral("ShippingOption"), *choice);
      // For these two destinations the nine region elements still go out, but each as 0, so region
      // choices left in the settings from earlier do not reach the request.
      const bool regions = destination != u"HomeCountryOnly" && destination != u"Internationally";
      // The bound has to equal the number of entries in kRegions.
      for (int i = 0; i < 9; ++i)
        line(QLatin1String(kRegions[i]),
             regions ? Setting(options, QStringLiteral("OtherCountry%1").arg(i), QStringLiteral("0")) : QStringLiteral("0"));
    }
  }
  // Vehicles state 0 whatever PayCondition holds, in step with the next block, which sends no
  // checkout costs for them.
  line(QStringLiteral("CheckoutDetailsSpecified"), vehicle ? QStringLiteral("0") : flag("PayCondition"));

  if (payCondition && !vehicle) {
    // A cost the seller left empty is not stated: no element, never 0.00.
    if (flatRate && *flatRate != 0) {
      moneyLine(QStringLiteral("ShippingHandlingCosts"), QStringLiteral("ShippingCost"));
      moneyLine(QStringLiteral("AdditionalShippingCosts"), QStringLiteral("IPShippingXFee"));
    }
    line(QStringLiteral("ShippingInTax"), TrimBlanks(Setting(options, QStringLiteral("IncludeShipHand"), QStringLiteral("0"))));
    const QString tax = Setting(options, QStringLiteral("SalesTaxPercent"), QStringLiteral("0"));
    // There are three outcomes: a blank setting writes neither tax element, a percentage above 0
    // writes the rate and the state, and 0 or less writes 0 with the word null as the state.
    if (!TrimBlanks(tax).isEmpty()) {
      // The stored form, or the locale's text an earlier settings dialog stored ("7,5"),
      // goes in the stored form.
      const NumberRead read = ReadNumberSetting("SalesTaxPercent", tax, SettingNumber::Percent);
      // Text that cannot be read as a percentage ends the build here, so that a listing never goes
      // out with a guessed tax rate.
      if (!read.value) throw Failure{13, QStringLiteral("Type mismatch: ") + read.why};
      const double percent = *read.value;
      if (percent > 0) {
        line(QStringLiteral("SalesTaxPercent"), NumberText(percent));
        line(QStringLiteral("SalesTaxState"), TrimBlanks(Setting(options, QStringLiteral("SalesTaxState"), QString())));
      } else {
        line(QStringLiteral("SalesTaxPercent"), QStringLiteral("0"));
        line(QStringLiteral("SalesTaxState"), QStringLiteral("null"));
      }
    }
    const std::optional<double> insuranceCost = money("InsuranceCost");
    const bool flat = flatRate && *flatRate != 0;
    // Optional and Required count only with a cost above 0: Required with an empty cost falls
    // through to the last branch and goes out as 0. Included needs no cost, because the buyer is
    // not charged for it separately.
    if ((insurance == u"Optional" || insurance == u"Required") && insuranceCost && *insuranceCost > 0) {
      line(QStringLiteral("InsuranceOption"), insuranceCode(insurance));
      // The fee is stated only beside a flat rate. With calculated shipping the option goes out
      // alone.
      if (flat) line(QStringLiteral("InsuranceFee"), PlainMoneyText(*insuranceCost));
    } else if (insurance == u"Included") {
      line(QStringLiteral("InsuranceOption"), QStringLiteral("3"));
    } else {
      line(QStringLiteral("InsuranceOption"), QStringLiteral("0"));
    }
  }

  QString instructions = Setting(options, QStringLiteral("PaymarqReturnMessage"), QString());
  // Instructions that end in a percent sign get a line break after it, so the sign is never the
  // last character of the element.
  if (instructions.endsWith(u'%')) instructions += QStringLiteral("\r\n");
  cdataLine(QStringLiteral("CheckoutInstructions"), instructions);

  // The listing's own Fundra data wins if the account is allowed. If not, a vehicle falls back on
  // the seller's settings, and other kinds state a plain 0.
  if (row_.number(QStringLiteral("FundraAccepted")).value_or(0) != 0 && fundraAllowed_) {
    line(QStringLiteral("FundraAccepted"), flag("FundraAccepted"));
    line(QStringLiteral("FundraEmailAddress"), text("FundraEmail"));
  } else if (vehicle) {
    const double accepted = settingNumber(options, QStringLiteral("FundraAccepted"), QStringLiteral("0"));
    const QString email = Setting(options, QStringLiteral("FundraEmail"), QString());
    // Needs both the 1 and an address. A vehicle that lacks either gets no FundraAccepted element
    // at all, not a 0.
    if (accepted == 1 && !email.isEmpty()) {
      line(QStringLiteral("FundraAccepted"), QStringLiteral("1"));
      line(QStringLiteral("FundraEmailAddress"), email);
    }
  } else {
    line(QStringLiteral("FundraAccepted"), QStringLiteral("0"));
  }
  // The count comes from the caller: StartAuction passes the number the picture service reported,
  // or 0 when the seller hosts the pictures.
  line(QStringLiteral("PhotoCount"), QString::number(in_.photoCount));
  line(QStringLiteral("Private"), flag("Private"));
  if (!IsEmptyValue(row_.value(QStringLiteral("UUID")))) line(QStringLiteral("UUID"), text("UUID"));
  if (!row_.isNull(QStringLiteral("StoreCategory")) && storeFlag_)
    line(QStringLiteral("StoreCategory"), numberText("StoreCategory"));
}

void Builder::deposit() {
  // The sign is dropped, so a type stored as -1 is sent and treated as 1.
  line(QStringLiteral("DepositType"), NumberText(std::fabs(number("DepositType"))));
  // Only type 1 carries an amount. An empty amount leaves the element out, and one outside the
  // range of depositText throws.
  if (std::fabs(number("DepositType")) != 1) return;
  if (const std::optional<double> amount = money("DepositAmount")) line(QStringLiteral("DepositAmount"), depositText(*amount));
}

// The Aux columns are shared by all kinds and change their meaning with kind_: Aux1Num is the lot
// size of real estate, the odometer of a motorcycle and the year of a car or part. A column must
// therefore be read only inside the case of its own kind.
void Builder::kindFields() {
  const auto cdata = [](const QString& name, const QString& value) { return CDataElement(name, value); };
  switch (kind_) {
    case RealEstate: {
      // "5+" goes out as 6 and other counts as they stand. For an empty column or "N/A" the
      // element is still written, with nothing in it.
      const auto rooms = [&](const char* column) {
        const QString value = text(column);
        if (value.isEmpty() || value == u"N/A") return QString();
        return value == u"5+" ? QStringLiteral("6") : value;
      };
      line(QStringLiteral("Bedrooms"), rooms("Aux1Text20"));
      line(QStringLiteral("Bathrooms"), rooms("Aux2Text20"));
      // Null and 0 both mean that no size is given, so the element is left out instead of stating
      // 0.
      if (row_.number(QStringLiteral("Aux1Num")).value_or(0) != 0) line(QStringLiteral("LotSize"), numberText("Aux1Num"));
      if (row_.number(QStringLiteral("Aux2Num")).value_or(0) != 0) line(QStringLiteral("SqFootage"), numberText("Aux2Num"));
      if (!text("Aux1Text100").isEmpty()) line(cdata(QStringLiteral("Address"), text("Aux1Text100")));
      if (!text("Aux2Text100").isEmpty()) line(cdata(QStringLiteral("City"), text("Aux2Text100")));
      if (const QString state = text("Aux3Text20"); !state.isEmpty())
        // Canadian provinces (and "NA", no state) go out empty.
        line(QStringLiteral("State"),
             QStringLiteral("AB BC MB NA NB NF NS NT ON PE QC SK YT").contains(state) ? QString() : state);
      if (!text("Aux4Text20").isEmpty()) line(QStringLiteral("PostalCode"), text("Aux4Text20"));
      if (const QString by = text("Aux5Text20"); !by.isEmpty())
        line(QStringLiteral("ForSaleBy"), by == u"N/A" ? by : by.toLower());
      if (!text("Aux3Text100").isEmpty()) line(QStringLiteral("Agency"), text("Aux3Text100"));
      break;
    }
    // The fields form one long line, the subtitle's CDATA among them, which the GiftIcon call
    // ends. The deposit has to come after that call to start on a line of its own.
    case Motorcycles:
      run(QStringLiteral("Vin"), text("Aux2Text20"));
      run(QStringLiteral("Year"), numberText("Aux2Num"));
      run(QStringLiteral("Odometer"), numberText("Aux1Num"));
      run(QStringLiteral("ExteriorColor"), text("Aux3Text20"));
      run(QStringLiteral("Engine"), text("Aux2Text100"));
      run(QStringLiteral("NewUsed"), text("Aux4Text20"));
      run(QStringLiteral("TypeOfTitle"), text("Aux5Text20"));
      request_.add(cdata(QStringLiteral("SubTitle"), text("Aux1Text100")));
      run(QStringLiteral("ExistingWarranty"), yesNo("Aux1Boolean"));
      line(QStringLiteral("GiftIcon"), numberText("kmGiftIconIndex"));
      deposit();
      break;
    case Cars: {
      const QString certification = text("Aux10Text20");
      // The replacement is written to the column, not just to the request, and so has to come
      // before Certification is read below.
      if (certification == u"Other" || certification == u"Saturn") write("Aux10Text20", QStringLiteral("None"));
      // The order is bound to the column numbers: AirConditioning is read from Aux1Boolean, and
      // ExistingWarranty, the sixteenth, from Aux16Boolean. An inserted name would shift all the
      // columns after it.
      static const char* const features[] = {
          "AirConditioning", "CDPlayer",       "Convertible",     "FourWheelDrive", "DriverAirbag",
          "AntiLockBrakes",  "CruiseControl",  "LeatherSeats",    "PassengerAirbag", "PowerLocks",
          "Sunroof",         "SideAirbags",    "PowerSeats",      "Cassette",        "PowerWindows",
          "ExistingWarranty"};
      run(QStringLiteral("SubModel"), text("Aux2Text20"));
      run(QStringLiteral("Vin"), text("Aux3Text20"));
      run(QStringLiteral("Year"), numberText("Aux1Num"));
      run(QStringLiteral("Odometer"), numberText("Aux2Num"));
      run(QStringLiteral("ExteriorColor"), text("Aux4Text20"));
      run(QStringLiteral("InteriorColor"), text("Aux5Text20"));
      run(QStringLiteral("Engine"), text("Aux6Text20"));
      run(QStringLiteral("NewUsed"), text("Aux7Text20"));
      run(QStringLiteral("Transmission"), text("Aux8Text20"));
      run(QStringLiteral("Doors"), text("Aux9Text20"));
      // Read again instead of reusing the value above, which still holds the text from before the
      // replacement.
      const QString cert = text("Aux10Text20");
      // Two stored names stand for the same certificate and go out under one.
      run(QStringLiteral("Certification"),
          cert == u"Inspected Vehicle" || cert == u"Inspection Solution" ? QStringLiteral("Inspection Solution") : cert);
      for (int i = 0; i < 16; ++i)
        run(QLatin1String(features[i]), yesNo(QStringLiteral("Aux%1Boolean").arg(i + 1)));
      run(QStringLiteral("TypeOfTitle"), text("Aux11Text20"));
      request_.add(cdata(QStringLiteral("SubTitle"), text("Aux1Text100")));
      run(QStringLiteral("PostZipCodeToATC"), yesNo("Aux17Boolean"));
      run(QStringLiteral("Zip"), text("Aux12Text20"));
      line(QStringLiteral("GiftIcon"), numberText("kmGiftIconIndex"));
      line(QStringLiteral("CheckLimitedWarranty"), yesNo("CheckLimitedWarranty"));
      deposit();
      break;
    }
    case Parts:
      // Without this flag the part is not tied to a vehicle, and only GiftIcon is sent.
      if (isTrue("Aux1Boolean")) {
        run(QStringLiteral("Year"), numberText("Aux1Num"));
        // The make, then the model of that year and make, then the engine of that vehicle.
        const qint64 year = qint64(std::llround(number("Aux1Num")));
        // Writes the code it was given and hands it back for the next lookup. A lookup that found
        // nothing throws before its element is written, naming the text the seller stored.
        const auto code = [&](const char* element, const char* column, std::optional<QString> found,
                              const char* what) {
          if (!found)
            throw Failure{3021, QStringLiteral("No current record: the vehicle %1 \"%2\" is not in the parts data.")
                                    .arg(QLatin1String(what), text(column))};
          run(QLatin1String(element), *found);
          return *found;
        };
        // The order is forced by the data: the model is looked up within the year and make, the
        // engine within the year, make and model.
        const QString make = code("MakeCode", "Aux1Text100", MotorMakeCode(text("Aux1Text100")), "make");
        const QString model =
            code("ModelCode", "Aux2Text100", MotorModelCode(text("Aux2Text100"), year, make), "model");
        code("EngineCode", "Aux3Text100", MotorEngineCode(text("Aux3Text100"), year, make, model), "engine");
      }
      line(QStringLiteral("GiftIcon"), numberText("kmGiftIconIndex"));
      break;
    case OtherVehicle:
      line(QStringLiteral("GiftIcon"), numberText("kmGiftIconIndex"));
      break;
    default:
      break;
  }
}

// True also means that there was nothing to send. False comes only after the seller has seen the
// message, and the caller must then give up the request.
bool Builder::itemSpecifics() {
  const QString first = text("AddItemXMLBlob"), second = text("AddItemXMLBlob2");
  // Both columns are trimmed because ClearItemSpecifics leaves one blank in the second, which must
  // still count as empty. Only site 0 sends item specifics.
  if ((TrimBlanks(first).isEmpty() && TrimBlanks(second).isEmpty()) || State().CurrentSiteId != u"0") return true;
  // The columns are joined with nothing between them, since the markup may run on from the first
  // into the second. Only the joined text can be checked.
  const QString block = QStringLiteral("<Attributes>") + first + second + QStringLiteral("</Attributes>");
  // Used for the test alone. What goes into the request is the block's own text, not a rewritten
  // copy from the parser.
  XmlDocument check;
  if (!check.loadXml(block)) {
    MsgBox(QStringLiteral("The item specifics stored for this listing cannot be read, so the listing cannot be sent.  "
                          "Please select its item specifics again."),
           vbOKOnly | vbExclamation, QStringLiteral("Item Specifics"));
    return false;
  }
  request_.add(MarkupElement(QStringLiteral("Attributes"), block));
  return true;
}

}  // namespace requestbuilder
}  // namespace lwb
