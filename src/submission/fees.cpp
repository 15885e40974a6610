#include "submission/fees.h"

#include <QLocale>

#include "core/helpers.h"
#include "core/state.h"
#include "core/strings.h"
#include "database/wait_cursor.h"
#include "marketplace/apierror.h"
#include "marketplace/callapi.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "submission/catalogue.h"
#include "submission/listingrow.h"
#include "submission/picturefiles.h"
#include "submission/requestbuilder.h"
#include "submission/startauction.h"
#include "submission/submissionhost.h"

namespace lwb {

namespace {

const QString kArea = QStringLiteral("Preview");
const QString kHeadline = QStringLiteral("The following error occurred while getting the current fees.");

double amountOf(const XmlNode& node) {
  bool ok = false;
  const double value = TrimBlanks(node.text()).toDouble(&ok);
  return ok ? value : 0;
}

bool counted(const QString& name) { return name != u"CurrencyId" && name != u"ListingFee"; }

}  // namespace

bool CheckLocationSet() {
  if (!GetSetting(State().SettingsAppName, QStringLiteral("Options"), QStringLiteral("Location"), QString()).isEmpty())
    return true;
  MsgBox(LoadResString(1197), vbInformation);
  LogError(LoadResString(1197), QString());
  ShowOptionsModal(4);
  return false;
}

std::optional<XmlDocument> RequestListingFees(qint64 listingId, bool silent, bool& error, bool relist,
                                              QString* lastReport) {
  if (!CheckLocationSet()) return std::nullopt;
  ListingRow row = ListingRow::read(listingId);
  if (row.isEmpty()) {
    error = true;
    return std::nullopt;
  }
  const QVariant category = row.value(QStringLiteral("CategoryNumber"));
  if (AppDb().query(QStringLiteral("SELECT AttributeIndex FROM Categories WHERE CatNumber = ? LIMIT 1"), {category}).isEmpty())
    MsgBox(QStringLiteral("The selected category could not be found.  Please refresh your categories from the Category "
                          "Refresh tab under \"File/Maintenance\" on the menu."),
           vbInformation, LoadResString(12));

  const bool pictureService = SettingToBool(
      GetSetting(State().SettingsAppName, QStringLiteral("Options"), QStringLiteral("UseIPIX"), QStringLiteral("True")), true);
  int filled = 0, photoCount = 0;
  for (int n = 1; n <= 6; ++n) {
    const QString column = QStringLiteral("Picture%1Path").arg(n);
    const QString path = row.trimmed(column);
    if (!path.isEmpty()) ++filled;
    if (!row.isNull(column) && !path.isEmpty() && ProbePicturePath(path) != PathState::Missing) ++photoCount;
  }
  if (pictureService && filled == 1 && row.number(QStringLiteral("IpixOptions")) == 1.0) {
    MsgBox(LoadResString(1460), vbOKOnly, LoadResString(1461));
    SetListingColumn(listingId, QStringLiteral("IpixOptions"), 0);
  }

  std::optional<ApiRequest> request =
      BuildAddItemRequest(EditorRequestInput(listingId, photoCount, VerifyAddItemMode, relist));
  if (request && HasCatalogueProduct(listingId)) request = ConvertToProductXML(*request, listingId);
  if (!request) {
    error = true;
    return std::nullopt;
  }

  int number = 0;
  QString summary, details;
  std::optional<XmlDocument> answer;
  {
    WaitCursor hourglass;
    answer = CallApi(*request, number, summary, details);
  }
  if (number <= 0) return answer;
  error = true;
  if (number >= 5000 && number <= 5999) {
    if (lastReport) *lastReport = ApiErrorReport(kHeadline, ItemSpecificsChangedText(), number, summary, details);
    ShowApiError(kArea, kHeadline, ItemSpecificsChangedText(), number, summary, details, true);
    ClearItemSpecifics(listingId);
    return std::nullopt;
  }
  const QString resultLine = QStringLiteral("Information not retrieved.");
  if (lastReport && silent) *lastReport = ApiErrorReport(kHeadline, resultLine, number, summary, details);
  ShowApiError(kArea, kHeadline, resultLine, number, summary, details, silent);
  if (number == 96 || number == 98) ShowOptionsModal(-1);
  bool ok = false;
  const int severity =
      answer ? answer->selectSingleNode(QStringLiteral("Kivo/Errors/Error/SeverityCode")).text().trimmed().toInt(&ok) : 1;
  if (ok && severity == 2) {
    error = false;
    return answer;
  }
  return std::nullopt;
}

XmlNode FeeList(const XmlDocument& answer) { return answer.selectSingleNode(QStringLiteral("Kivo/Item/Fees")); }

double FeeTotal(const XmlNode& fees) {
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
  return labels.value(element, element);
}

QString CurrencyText(double amount) { return QLocale().toCurrencyString(amount); }

QString FeeBreakdownText(const XmlNode& fees) {
  QString text;
  double total = 0;
  for (const XmlNode& fee : fees.children()) {
    if (fee.name() == u"ListingFee") total = amountOf(fee);
    else if (counted(fee.name()) && amountOf(fee) != 0)
      text += FeeLabel(fee.name()) + QStringLiteral(" : ") + CurrencyText(amountOf(fee)) + QStringLiteral("\r\n");
  }
  return text + QStringLiteral("\r\nTotal : ") + CurrencyText(total);
}

}  // namespace lwb
