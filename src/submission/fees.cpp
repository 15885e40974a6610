/*
 * Checks that a listing can be priced, sends it as a verify request and sorts the outcome into
 * answer, warning or error. The two checks at the top can also be used on their own before
 * anything is sent. Requests are built from the stored listing, so corrections are written to the
 * table before the build. A DbError from the queries is not caught here; callers have to handle
 * it.
 */
#include "submission/fees.h"

#include "core/helpers.h"
#include "core/numbers.h"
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

}  // namespace

bool CheckLocationSet() {
  // A missing setting reads as the empty text, so it counts as not set.
  if (!GetSetting(State().SettingsAppName, QStringLiteral("Options"), QStringLiteral("Location"), QString()).isEmpty())
    return true;
  MsgBox(LoadResString(1197), vbInformation);
  LogError(LoadResString(1197), QString());
  ShowOptionsModal(4);
  return false;
}

bool CheckCategoriesDownloaded() {
  if (AppDb().tableExists(QStringLiteral("Categories"))) return true;
  const QString message = QStringLiteral(
      "The categories have not been downloaded yet, so no listing can be submitted or priced.  Please refresh your "
      "categories from the Category Refresh tab under \"File/Maintenance\" on the menu.");
  MsgBox(message, vbInformation, LoadResString(12));
  LogError(message, QString());
  return false;
}

std::optional<XmlDocument> RequestListingFees(qint64 listingId, bool silent, bool& error, bool relist,
                                              QString* lastReport) {
  if (!CheckLocationSet()) return std::nullopt;
  if (!CheckCategoriesDownloaded()) {
    error = true;
    return std::nullopt;
  }
  ListingRow row = ListingRow::read(listingId);
  if (row.isEmpty()) {
    error = true;
    return std::nullopt;
  }
  const QVariant category = row.value(QStringLiteral("CategoryNumber"));
  // An unknown category is only reported; the request is still built and sent.
  if (AppDb().query(QStringLiteral("SELECT AttributeIndex FROM Categories WHERE CatNumber = ? LIMIT 1"), {category}).isEmpty())
    MsgBox(QStringLiteral("The selected category could not be found.  Please refresh your categories from the Category "
                          "Refresh tab under \"File/Maintenance\" on the menu."),
           vbInformation, LoadResString(12));

  const bool pictureService = SettingToBool(
      GetSetting(State().SettingsAppName, QStringLiteral("Options"), QStringLiteral("UseIPIX"), QStringLiteral("True")), true);
  // filled counts the paths entered, photoCount those among them whose probe gives anything but
  // Missing. Six paths with two missing files give 6 and 4.
  int filled = 0, photoCount = 0;
  for (int n = 1; n <= 6; ++n) {
    const QString column = QStringLiteral("Picture%1Path").arg(n);
    const QString path = row.trimmed(column);
    if (!path.isEmpty()) ++filled;
    if (!row.isNull(column) && !path.isEmpty() && ProbePicturePath(path) != PathState::Missing) ++photoCount;
  }
  // Tests the paths entered, not the files found. The new value goes to the table and not to row,
  // and it has to be stored before the request is built from the listing's ID.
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
    // The inner scope removes the hourglass before an error dialog can open.
    WaitCursor hourglass;
    answer = CallApi(*request, number, summary, details);
  }
  if (number <= 0) return answer;
  error = true;
  // These errors go to the log only, whatever silent says, so the report is handed to lastReport
  // in either case.
  if (number >= 5000 && number <= 5999) {
    if (lastReport) *lastReport = ApiErrorReport(kHeadline, ItemSpecificsChangedText(), number, summary, details);
    ShowApiError(kArea, kHeadline, ItemSpecificsChangedText(), number, summary, details, true);
    ClearItemSpecifics(listingId);
    return std::nullopt;
  }
  const QString resultLine = QStringLiteral("Information not retrieved.");
  // Without silent the seller has just seen the report, so lastReport stays untouched and the
  // caller does not show it twice.
  if (lastReport && silent) *lastReport = ApiErrorReport(kHeadline, resultLine, number, summary, details);
  ShowApiError(kArea, kHeadline, resultLine, number, summary, details, silent);
  if (number == 96 || number == 98) ShowOptionsModal(-1);
  bool ok = false;
  const int severity =
      answer ? answer->selectSingleNode(QStringLiteral("Kivo/Errors/Error/SeverityCode")).text().trimmed().toInt(&ok) : 1;
  // Severity 2 is a warning: error is taken back and the answer is used. Without an answer, or
  // with a code that is no number, ok stays false and the call counts as failed.
  if (ok && severity == 2) {
    error = false;
    return answer;
  }
  return std::nullopt;
}

}  // namespace lwb
