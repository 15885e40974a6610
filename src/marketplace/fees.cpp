/*
 * Turns the fee entries of an answer into amounts, labels and a text breakdown. FeeList finds the
 * node that the sums and the breakdown walk child by child, reading amounts through one helper.
 * The sum and the breakdown's lines share one filter, which leaves out the currency and the
 * listing fee. No state is kept but the label table.
 */
#include "marketplace/fees.h"

#include <QHash>
#include <QLocale>

#include "core/helpers.h"

namespace lwb {

namespace {

// Reads with a decimal point whatever the user's locale: "1.50" gives 1.5, while "1,50" or an
// empty text gives 0.
double amountOf(const XmlNode& node) {
  bool ok = false;
  const double value = TrimBlanks(node.text()).toDouble(&ok);
  return ok ? value : 0;
}

bool counted(const QString& name) { return name != u"CurrencyId" && name != u"ListingFee"; }

}  // namespace

XmlNode FeeList(const XmlDocument& answer) { return answer.selectSingleNode(QStringLiteral("Kivo/Item/Fees")); }

double FeeTotal(const XmlNode& fees) {
  // Each amount is narrowed to float before it is added, so the sum carries single-precision
  // rounding although the return type is double.
  float total = 0;
  for (const XmlNode& fee : fees.children())
    if (counted(fee.name())) total += float(amountOf(fee));
  return total;
}

QString FeeLabel(const QString& element) {
  static const QHash<QString, QString> labels = {
      {QStringLiteral("BoldFee"), QStringLiteral("Bold Fee")},
      {QStringLiteral("SnapbuyFee"), QStringLiteral("Snapbuy Fee")},
      {QStringLiteral("CategoryFeaturedFee"), QStringLiteral("Category Featured Fee")},
      {QStringLiteral("FeaturedFee"), QStringLiteral("Featured Fee")},
      {QStringLiteral("FixedPriceDurationFee"), QStringLiteral("Fixed Price Duration Fee")},
      {QStringLiteral("FeaturedGalleryFee"), QStringLiteral("Featured Gallery Fee")},
      {QStringLiteral("GalleryFee"), QStringLiteral("Gallery Fee")},
      {QStringLiteral("GiftIconFee"), QStringLiteral("Gift Services Fee")},
      {QStringLiteral("HighLightFee"), QStringLiteral("Hilight Fee")},
      {QStringLiteral("InsertionFee"), QStringLiteral("Insertion Fee")},
      {QStringLiteral("PhotoDisplayFee"), QStringLiteral("Photo Display Fee")},
      {QStringLiteral("PhotoFee"), QStringLiteral("Photo Fee")},
      {QStringLiteral("SchedulingFee"), QStringLiteral("Scheduling Fee")},
      {QStringLiteral("ReserveFee"), QStringLiteral("Reserve Fee")},
      {QStringLiteral("AuctionLengthFee"), QStringLiteral("Auction Length Fee")},
      {QStringLiteral("SubtitleFee"), QStringLiteral("Subtitle Fee")},
  };
  // The element name doubles as the default, so an unlisted fee still gets a line.
  return labels.value(element, element);
}

double ListingFeeOf(const XmlNode& fees) {
  double total = 0;
  for (const XmlNode& fee : fees.children())
    if (fee.name() == u"ListingFee") total = amountOf(fee);
  return total;
}

QString FeeBreakdownText(const XmlNode& fees) {
  QString text;
  for (const XmlNode& fee : fees.children())
    if (counted(fee.name()) && amountOf(fee) != 0)
      text += FeeLabel(fee.name()) + QStringLiteral(" : ") + CurrencyText(amountOf(fee)) + QStringLiteral("\r\n");
  // The total is the ListingFee entry, not a sum of the lines above it.
  return text + QStringLiteral("\r\nTotal : ") + CurrencyText(ListingFeeOf(fees));
}

}  // namespace lwb
