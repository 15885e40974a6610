/*
 * Replaces the stored list of the seller's storefront categories with the one the marketplace
 * returns. The stored account and the current seller are checked first, then GetStoreDetails is
 * called, and the names are gathered in full before the database is touched. The table is emptied
 * and refilled in one transaction, so a failure on the way leaves the old list in place.
 */
#include "marketplace/storecategories.h"

#include <QStringList>

#include "core/helpers.h"
#include "core/sharedsecrets.h"
#include "core/state.h"
#include "marketplace/apierror.h"
#include "marketplace/apitexts.h"
#include "marketplace/callapi.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

namespace {

const QString kArea = QStringLiteral("Categories");

}  // namespace

void RefreshStoreCategories(bool showMessage) {
  const QString app = State().SettingsAppName;
  const StoredAccount account = ReadStoredAccount(app, QStringLiteral("Options"), QStringLiteral("SubscribedUserid"),
                                                  QStringLiteral("SubscribedPassword"));
  // Credentials that could not be read are told apart from ones never entered, which the next test
  // handles with another message.
  if (account.unread()) {
    if (showMessage) TellSecretNotRead(QStringLiteral("Kivo password"), account.status, nullptr);
    return;
  }
  const QString& userId = account.userId;
  const QString& password = account.password;
  const QString seller = State().SellerUserId;
  // The account signs the request, while the seller names the store to fetch; the two can differ,
  // and both are needed.
  if (IsEmptyValue(userId) || IsEmptyValue(password) || IsEmptyValue(seller)) {
    if (showMessage)
      MsgBox(QStringList{QStringLiteral("Before you can refresh the Storefront Categories, your subscribed userid and password"),
                         QStringLiteral("must be entered under the Automated Entry tab of the options panel, and the current profile must have a Kivo user ID."),
                         QStringLiteral("Please fill in these values before attempting another refresh.")}
                 .join(apitexts::kCrLf),
             vbInformation);
    return;
  }

  ApiRequest request(ApiRequest::Layout::OneLine);
  request.addCData(QStringLiteral("RequestUserId"), userId)
      .addCData(QStringLiteral("RequestPassword"), password)
      .add(QStringLiteral("ErrorLevel"), QStringLiteral("1"))
      .add(QStringLiteral("DetailLevel"), QStringLiteral("0"))
      .add(QStringLiteral("SiteId"), State().CurrentSiteId)
      .add(QStringLiteral("Verb"), QStringLiteral("GetStoreDetails"))
      .addCData(QStringLiteral("StorefrontOwner"), seller);
  int errNumber = 0;
  QString errSummary, errDetails;
  const std::optional<XmlDocument> answer = CallApi(request, errNumber, errSummary, errDetails);
  if (errNumber >= 1) {
    const QString headline = QStringLiteral("The following error occurred while attempting to get the Kivo Store Category info.");
    // Error 319 passes on the caller's showMessage; other numbers pass false, even when the caller
    // asked for messages.
    if (errNumber == 319)
      ShowApiError(kArea, headline, QStringLiteral("Result: Information not retrieved."), errNumber,
                   errSummary, errDetails, showMessage);
    else
      ShowApiError(kArea, headline, QStringLiteral("Information not retrieved."), errNumber, errSummary,
                   errDetails, false);
    return;
  }
  if (!answer) return;

  QStringList names;
  // The path matches categories at any depth, so nested ones land in the same flat list, in
  // document order.
  for (const XmlNode& category : answer->selectNodes(QStringLiteral("//Category"))) {
    const XmlNode name = category.selectSingleNode(QStringLiteral("Name"));
    // One nameless category gives up the whole refresh while the table is still untouched.
    if (name.isNull()) {
      LogError(QStringLiteral("The store categories were not refreshed: the answer holds a category without a name."), kArea);
      return;
    }
    names << name.text();
  }
  Database* db = State().AppDatabase.get();
  if (!db) return;
  // Taken before beginTrans() so that the handler can tell whether this transaction was opened.
  // Inside an outer one at depth 1, a failed INSERT finds depth 2 and rolls back; a failed
  // beginTrans() finds 1 and leaves the outer transaction alone.
  const int depth = db->transactionDepth();
  try {
    db->beginTrans();
    // An answer without categories is a valid result and leaves the table empty.
    db->execute(QStringLiteral("DELETE FROM SFCategories"));
    // SFCatID is the place in the answer, counted from 1: three names get 1, 2 and 3. A category
    // can therefore get another number on the next refresh.
    for (int i = 0; i < names.size(); ++i)
      db->execute(QStringLiteral("INSERT INTO SFCategories (SFCatID, SFCatName) VALUES (?, ?)"),
                  {i + 1, names.at(i)});
    db->commitTrans();
  } catch (const DbError& e) {
    if (db->transactionDepth() > depth) db->rollback();
    LogError(QStringLiteral("The store categories were not refreshed: ") + e.message(), kArea);
  }
}

}  // namespace lwb
