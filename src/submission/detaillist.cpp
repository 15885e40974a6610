/*
 * Turns one listing and the seller's options into the label-value rows of the detail list. The
 * listing is read once, and a small formatter renders its columns as plain text, yes/no or money;
 * payment, tax and destination values come from the stored options instead. The fixed rows come
 * first, then the package rows for calculated shipping, then rows chosen by the category's
 * attribute index or, failing that, by the shipping destination. Labels are mostly resource
 * numbers, so a row's position and its number belong together.
 */
#include "submission/detaillist.h"

#include <QLocale>
#include <cmath>
#include <functional>
#include <optional>

#include "core/codetables.h"
#include "core/helpers.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/strings.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "submission/listingrow.h"

namespace lwb {

namespace {

QString option(const QString& key, const QString& def) {
  return GetSetting(State().SettingsAppName, QStringLiteral("Options"), key, def);
}

// A setting read as a number; nothing for a text that is none (an empty text included).
std::optional<double> settingNumber(const QString& key) { return ReadStoredNumber(option(key, QStringLiteral("0"))).value; }

// The sales tax percentage with its sign; nothing for a text that is no percentage.
QString salesTaxShown() {
  // An unreadable percentage leaves the whole value empty, so no lone percent sign appears.
  const std::optional<double> percent = ReadStoredPercent(option(QStringLiteral("SalesTaxPercent"), QStringLiteral("0"))).value;
  return percent ? NumberShown(*percent) + u'%' : QString();
}

// Formats the columns of one ListingRow for display. It keeps a reference and no copy, so the row
// must outlive it, and a column set on the row later shows up in the next call; the certification
// step in PreviewDetailRows relies on that.
class Details {
 public:
  explicit Details(const ListingRow& row) : row_(row) {}

  // A value as it stands: a number in general form with the locale's decimal separator,
  // a flag as "True"/"False"; Null gives the empty text.  A number field's text is the
  // number it holds; one that holds none stands as it is.
  QString plain(const QString& column) const {
    const QVariant v = row_.value(column);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // A text column is read as a number only when it is a known number field, so "007" in an
    // ordinary text column keeps its zeros.
    const std::optional<double> number =
        v.typeId() != QMetaType::QString || FindListingNumberField(column) ? row_.number(column) : std::nullopt;
    if (!number) return v.toString();
    const double d = *number;
    QLocale locale;
    // Without this a quantity of 1500 could show as "1,500", depending on the locale.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Whole values print as integers, so 3.0 gives "3"; the bound keeps the cast to qint64 in
    // range and sends infinity to the general form. Other values get up to 15 significant digits,
    // so 2.5 shows as "2.5" or "2,5" by locale.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return locale.toString(qint64(d));
    return locale.toString(d, 'g', 15);
  }
  std::optional<double> number(const QString& column) const { return row_.number(column); }
  bool isNull(const QString& column) const { return row_.isNull(column); }

  // Yes/no rules; a Null field gives the empty value.
  QString yesNo(const QString& column, bool yesIfTrue, bool fixed) const {
    const std::optional<double> n = number(column);
    if (!n) return {};
    // With yesIfTrue only -1 and 1 mean yes, so a stored 2 shows No; without it any number but 0
    // means yes.
    const bool yes = yesIfTrue ? *n == -1 || *n == 1 : *n != 0;
    // The fixed form gives the English words, the other one the resource texts: 1160 for yes, 1159
    // for no.
    if (fixed) return yes ? QStringLiteral("Yes") : QStringLiteral("No");
    return LoadResString(yes ? 1160 : 1159);
  }
  // Money: the stored amount with the currency's sign, as the grid writes it (CurrencyText),
  // two decimals also with whole currency units when asked; Null gives the empty value, a
  // text that holds no amount stands as it is.
  QString money(const QString& column, bool fixedTwoDecimals = false) const {
    const std::optional<double> n = number(column);
    // Covers both cases without a number: the row's own text is passed on, whatever it is.
    if (!n) return row_.text(column);
    const SharedState& s = State();
    return CurrencyText(*n, QLocale(), s.CurrencySymbol, s.WholeCurrencyUnits && !fixedTwoDecimals);
  }
  static QString settingYesNo(const QString& key) {
    // A setting that was never stored reads as "0" and shows No; a stored text that holds no
    // number shows nothing.
    const std::optional<double> n = settingNumber(key);
    if (!n) return {};
    return LoadResString(*n == 0 ? 1159 : 1160);
  }

 private:
  const ListingRow& row_;
};

// The separator stays even when both parts are Null, so a listing without a second category shows
// just " - ".
QString categoryValue(const Details& d, const QString& number, const QString& name) {
  return d.plain(number) + QStringLiteral(" - ") + d.plain(name);
}

}  // namespace

QList<DetailRow> PreviewDetailRows(qint64 listingId) {
  // Not const, because the certification step further down changes a column in it.
  ListingRow row = ListingRow::read(listingId);
  if (row.isEmpty()) return {};
  const Details d(row);
  const auto text = [](int number) { return LoadResString(number); };

  QString duration;
  // 365 shows as "GTC", 1 as "1 day.", and any other length is followed by text 1161. Null leaves
  // the duration empty.
  if (const QString length = row.text(QStringLiteral("AuctionLength")); length == u"365")
    duration = QStringLiteral("GTC");
  else if (!row.isNull(QStringLiteral("AuctionLength")))
    duration = length + (row.number(QStringLiteral("AuctionLength")) == 1.0 ? QStringLiteral(" day.") : text(1161));

  QString pictureOptions;
  // Only the whole values 0 to 3 have a text: 0 gives 1098 and 3 gives 1101. Other values leave it
  // empty, and the UseTBarImage text is then added to whatever is there.
  if (const std::optional<double> o = d.number(QStringLiteral("IpixOptions")); o && *o >= 0 && *o <= 3 && *o == std::floor(*o))
    pictureOptions = text(1098 + int(*o));
  if (row.flag(QStringLiteral("UseTBarImage"))) pictureOptions += text(1102);

  // Any value but 7 and 9, Null included, shows as an auction.
  QString listingType = QStringLiteral("Auction");
  if (d.number(QStringLiteral("ListingType")) == 7.0) listingType = QStringLiteral("Store Item");
  else if (d.number(QStringLiteral("ListingType")) == 9.0) listingType = QStringLiteral("Fixed Price");

  QString gifts;
  // Null leaves the text empty and 0 gives "None". Any other number starts a list of the services
  // that are switched on; when none is, "Yes: " stands alone.
  if (const std::optional<double> g = d.number(QStringLiteral("GiftServices")); g && *g == 0) {
    gifts = QStringLiteral("None");
  } else if (g) {
    gifts = QStringLiteral("Yes: ");
    const auto on = [&](const char* column) {
      const std::optional<double> n = d.number(QLatin1String(column));
      return n && (*n == -1 || *n == 1);
    };
    if (on("GiftWrap")) gifts += QStringLiteral("-Gift Wrap ");
    if (on("ExpressShip")) gifts += QStringLiteral("-Express Shipping ");
    if (on("ShipToRecipient")) gifts += QStringLiteral("-Ship to Gift Recipient ");
  }

  // Used twice: for the ship-to text here, and at the end to decide whether the region rows
  // follow. An unknown setting leaves shipTo empty.
  const QString destination = option(QStringLiteral("ShippingDestination"), QStringLiteral("HomeCountryOnly"));
  QString shipTo;
  if (destination == u"HomeCountryOnly") shipTo = text(1132);
  else if (destination == u"Internationally") shipTo = text(1133);
  else if (destination == u"HomeCountryPlus") shipTo = text(1134);
  else if (destination == u"WillNotShip") shipTo = QStringLiteral("Will Not Ship");

  // The same test as yesNo with yesIfTrue, so the address appears exactly when the row above it
  // says Yes. A Null field compares unequal to both numbers.
  const bool fundra = d.number(QStringLiteral("FundraAccepted")) == -1.0 || d.number(QStringLiteral("FundraAccepted")) == 1.0;
  const auto code = [&](const char* column, QString (*name)(int)) {
    const std::optional<double> n = d.number(QLatin1String(column));
    // The column is rounded to the nearest whole code before the name lookup; Null skips the
    // lookup and gives the empty text.
    return n ? name(int(std::lround(*n))) : QString();
  };

  // Each row is a plain string list, so nothing checks its length: a forgotten QString() in a row
  // would shift the later texts one column to the left. Values read through option or settingYesNo
  // belong to the seller's options and are the same for each listing.
  QList<DetailRow> rows = {
      {text(1081), categoryValue(d, QStringLiteral("CategoryNumber"), QStringLiteral("Category")), text(1082),
       categoryValue(d, QStringLiteral("CategoryNumber2"), QStringLiteral("Category2"))},
      {text(1083), d.money(QStringLiteral("MinBid")), text(1084), d.yesNo(QStringLiteral("Bold"), false, false)},
      {text(1085), d.money(QStringLiteral("Reserve")), text(1086), d.yesNo(QStringLiteral("Hilite"), false, false)},
      {text(1087), d.money(QStringLiteral("SnapbuyPrice")), text(1088), d.yesNo(QStringLiteral("Featured"), false, false)},
      {text(1089), d.plain(QStringLiteral("Quantity")), text(1090), d.yesNo(QStringLiteral("FeaturedCategory"), false, false)},
      {text(1091), duration, text(1092), d.yesNo(QStringLiteral("IncludeGallery"), false, false)},
      {text(1093), option(QStringLiteral("Location"), QString()), text(1094),
       d.yesNo(QStringLiteral("FeaturedGallery"), false, false)},
      {text(1095), option(QStringLiteral("Region"), text(1162)), text(1096), d.yesNo(QStringLiteral("Private"), false, true)},
      {text(1097), Details::settingYesNo(QStringLiteral("PaymentOpt 1")), text(1103), pictureOptions},
      {text(1104), Details::settingYesNo(QStringLiteral("PaymentOpt 5")), text(1105),
       Details::settingYesNo(QStringLiteral("PaymentOpt 7"))},
      {text(1106), Details::settingYesNo(QStringLiteral("PaymentOpt 6")), text(1107),
       Details::settingYesNo(QStringLiteral("PaymentOpt 9"))},
      {text(1108), Details::settingYesNo(QStringLiteral("PaymentOpt 3")), text(1109),
       Details::settingYesNo(QStringLiteral("PaymentOpt 8"))},
      {QString(), QString(), text(1114), Details::settingYesNo(QStringLiteral("PaymentOpt 2"))},
      {text(1128), listingType, text(1130), d.plain(QStringLiteral("StoreCategory"))},
      {QStringLiteral("Fundra Payments"), d.yesNo(QStringLiteral("FundraAccepted"), true, true), QString(), QString()},
      {QStringLiteral("Fundra Email Address"), fundra ? d.plain(QStringLiteral("FundraEmail")) : QString(),
       QStringLiteral("Gift Services"), gifts},
      {QStringLiteral("Immediate Pay"), d.yesNo(QStringLiteral("ImmediatePay"), true, true), text(1120),
       d.money(QStringLiteral("IPShippingXFee"))},
      {QString(), QString(), text(1122), option(QStringLiteral("SalesTaxState"), QString())},
      {text(1123), option(QStringLiteral("PaymarqReturnMessage"), QString()), text(1121),
       salesTaxShown()},
      {QStringLiteral("Shipping Discount"),
       d.isNull(QStringLiteral("ShippingDiscount"))
           ? QString()
           : (d.number(QStringLiteral("ShippingDiscount")) == -1.0 || d.number(QStringLiteral("ShippingDiscount")) == 1.0
                  ? QStringLiteral("True")
                  : QStringLiteral("False")),
       text(1125), Details::settingYesNo(QStringLiteral("ShippingOpt 1"))},
      {QStringLiteral("Subtitle"), d.plain(QStringLiteral("SubTitle")), QString(), QString()},
      {text(1135), shipTo, text(1136),
       GetSetting(State().SettingsAppName, QStringLiteral("SystemData"), QStringLiteral("CountryCode"), QStringLiteral("US"))},
      {text(1131), d.yesNo(QStringLiteral("PayCondition"), true, false), QStringLiteral("Shipping"),
       d.money(QStringLiteral("ShippingCost"))},
      {text(1129), d.plain(QStringLiteral("InsuranceOption")), QStringLiteral("Insurance"),
       d.money(QStringLiteral("InsuranceCost"))},
  };
  // Calculated shipping: the package.
  const std::optional<double> payCondition = d.number(QStringLiteral("PayCondition"));
  // FlatRate must hold a stored 0: a Null field is an empty optional, which does not equal 0.0, so
  // the package rows are then left out. PayCondition must be -1 or 1, as for the Yes in its own
  // row.
  if (payCondition && (*payCondition == -1 || *payCondition == 1) && d.number(QStringLiteral("FlatRate")) == 0.0) {
    // Handling Fee passes true to money, so it keeps two decimals even when whole currency units
    // are switched on.
    rows << DetailRow{QStringLiteral("Flat Rate"), d.yesNo(QStringLiteral("FlatRate"), false, true),
                      QStringLiteral("Shipping Method"), code("ShippingMethod", &ShippingServiceName)}
         << DetailRow{QStringLiteral("Seller Zip Code"), option(QStringLiteral("OriginZipCode"), QString()),
                      QStringLiteral("Weight (Pounds)"), d.plain(QStringLiteral("WeightLbs"))}
         << DetailRow{QStringLiteral("Package Size"), code("PackageSize", &PackageSizeName),
                      QStringLiteral("Weight (Ounces)"), d.plain(QStringLiteral("WeightOz"))}
         << DetailRow{QStringLiteral("Odd Shaped"), d.yesNo(QStringLiteral("OddShaped"), false, true),
                      QStringLiteral("Handling Fee"), d.money(QStringLiteral("HandlingFee"), true)};
  }

  // The category's attributes, or the ship-to regions.
  std::optional<int> kind;
  // A Null category number, a category that is not in the table, a Null index and a DbError all
  // leave kind empty. The chain below then passes over the attribute branches and looks at the
  // shipping destination.
  try {
    if (const QVariant number = row.value(QStringLiteral("CategoryNumber")); !number.isNull()) {
      const QList<QVariantList> found = AppDb().query(
          QStringLiteral("SELECT AttributeIndex FROM Categories WHERE CatNumber = ? LIMIT 1"), {number});
      if (!found.isEmpty() && !found.first().value(0).isNull()) kind = int(std::lround(found.first().value(0).toDouble()));
    }
  } catch (const DbError&) {
  }
  // The numbers are resource labels, the texts are column names of the listing.
  const auto pair = [&](int label1, const char* value1, int label2, const char* value2) {
    return DetailRow{text(label1), d.plain(QLatin1String(value1)), text(label2), d.plain(QLatin1String(value2))};
  };
  if (kind == 1) {
    rows << pair(1137, "Aux1Text20", 1138, "Aux2Text20") << pair(1139, "Aux1Num", 1140, "Aux2Num")
         << pair(1141, "Aux1Text100", 1142, "Aux2Text100") << pair(1143, "Aux3Text20", 1144, "Aux4Text20")
         << pair(1145, "Aux5Text20", 1146, "Aux3Text100");
  } else if (kind == 2) {
    // The Aux columns are shared between the kinds and mean something else in each. Label 1150
    // reads Aux2Text20 here but Aux3Text20 for kind 3, and Aux2Num comes before Aux1Num. So a pair
    // cannot be copied from one branch to another by its label.
    rows << pair(1149, "Aux1Text20", 1150, "Aux2Text20") << pair(1151, "Aux2Num", 1152, "Aux1Num")
         << pair(1153, "Aux3Text20", 1154, "Aux2Text100") << pair(1155, "Aux4Text20", 1156, "Aux5Text20")
         << pair(1157, "Aux1Text100", 1158, "Aux1Boolean");
  } else if (kind == 3) {
    rows << pair(1149, "Aux1Text20", 1164, "Aux2Text20") << pair(1150, "Aux3Text20", 1151, "Aux1Num")
         << pair(1152, "Aux2Num", 1153, "Aux4Text20") << pair(1165, "Aux5Text20", 1154, "Aux6Text20")
         << pair(1155, "Aux7Text20", 1166, "Aux8Text20");
    // Certifications the marketplace no longer takes are stored as "None".
    const QString certification = row.text(QStringLiteral("Aux10Text20"));
    if (certification == u"Other" || certification == u"Saturn") {
      try {
        // The table is written first and the row in memory only after that has worked. On a
        // DbError both keep the old text, and the row below shows what is really stored.
        SetListingColumn(listingId, QStringLiteral("Aux10Text20"), QStringLiteral("None"));
        row.set(QStringLiteral("Aux10Text20"), QStringLiteral("None"));
      } catch (const DbError&) {
      }
    }
    rows << pair(1167, "Aux9Text20", 1168, "Aux10Text20");
    // Seven rows cover fourteen flags: i = 0 gives Aux1Boolean and Aux2Boolean under 1169 and
    // 1170, i = 6 gives Aux13Boolean and Aux14Boolean under 1181 and 1182. The next label, 1183,
    // continues with Aux15Boolean.
    for (int i = 0; i < 7; ++i) {
      const QString a = QStringLiteral("Aux%1Boolean").arg(2 * i + 1), b = QStringLiteral("Aux%1Boolean").arg(2 * i + 2);
      rows << DetailRow{text(1169 + 2 * i), d.plain(a), text(1170 + 2 * i), d.plain(b)};
    }
    rows << DetailRow{text(1183), d.plain(QStringLiteral("Aux15Boolean")), QStringLiteral("Existing Warranty"),
                      d.plain(QStringLiteral("Aux16Boolean"))}
         << pair(1184, "Aux11Text20", 1157, "Aux1Text100") << pair(1185, "Aux17Boolean", 1026, "Aux12Text20");
  } else if (destination == u"HomeCountryPlus") {
    // The settings count from OtherCountry0. Row r = 0 pairs 0 and 1 under labels 1186 and 1187, r
    // = 3 pairs 6 and 7 under 1192 and 1193, and OtherCountry8 ends alone under 1194.
    const auto region = [&](int n) { return settingNumber(QStringLiteral("OtherCountry%1").arg(n)); };
    const auto yesNo = [&](double n) { return text(n == 0 ? 1159 : 1160); };
    for (int r = 0; r < 4; ++r) {
      const std::optional<double> a = region(2 * r), b = region(2 * r + 1);
      // One unreadable setting drops the whole row, its readable neighbour included. Later rows
      // keep their labels, because these are computed from r and not from the rows added so far.
      if (a && b) rows << DetailRow{text(1186 + 2 * r), yesNo(*a), text(1187 + 2 * r), yesNo(*b)};
    }
    if (const std::optional<double> last = region(8)) rows << DetailRow{text(1194), yesNo(*last)};
  }
  return rows;
}

}  // namespace lwb
