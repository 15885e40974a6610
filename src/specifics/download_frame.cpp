/*
 * Carries one item-specifics request from the account lookup to the answer, and reads and writes
 * the master rows. HaveAccount and CallForSpecifics both find the account through accountFor,
 * which logs its absence, so a caller that asks HaveAccount first can stop before a request is
 * built. An empty result of CallForSpecifics means there is no document to store.
 */
#include "specifics/download_frame.h"

#include "core/helpers.h"
#include "core/state.h"
#include "core/statusmessage.h"
#include "marketplace/apierror.h"
#include "marketplace/callapi.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "specifics/account.h"
#include "specifics/common.h"

namespace lwb::specifics {

namespace {

// The account of the item-specifics requests; none, with the reason in the activity log.
CategoryAccountChoice accountFor(const QString& verb) {
  CategoryAccountChoice account = CategoryRequestAccount();
  if (!account)
    LogError(QStringLiteral("The item specifics (%1) were not downloaded: %2").arg(verb, account.reason()),
             kSpecificsArea);
  return account;
}

}  // namespace

bool HaveAccount(const QString& verb) { return bool(accountFor(verb)); }

std::optional<XmlDocument> CallForSpecifics(const SpecificsCall& call) {
  const CategoryAccountChoice chosen = accountFor(call.verb);
  if (!chosen) return std::nullopt;
  const CategoryAccount& account = *chosen.account;
  ApiRequest request(ApiRequest::Layout::OneLine, ApiRequest::Encoding::Latin1);
  request.addCData(QStringLiteral("RequestUserId"), account.userId)
      .addCData(QStringLiteral("RequestPassword"), account.password);
  if (call.errorLanguage) request.add(QStringLiteral("ErrorLanguage"), QStringLiteral("1"));
  request.add(QStringLiteral("ErrorLevel"), QStringLiteral("1"))
      .add(QStringLiteral("DetailLevel"), QString::number(call.detailLevel));
  // The element is left out unless the caller gave a version, so a version check and a full
  // download go without it.
  if (call.version) request.add(QStringLiteral("Version"), *call.version);
  request.add(QStringLiteral("Verb"), call.verb).add(QStringLiteral("SiteId"), QStringLiteral("0"));

  int errNumber = 0;
  QString errSummary, errDetails;
  std::optional<XmlDocument> answer = CallApi(request, errNumber, errSummary, errDetails);
  // The error number alone marks a failure that still has to be told; it is shown here, so the
  // caller need not report it again.
  if (errNumber != 0) {
    ReportSpecificsError(errNumber, errSummary, errDetails);
    return std::nullopt;
  }
  return answer;   // none: the client has said why
}

void ReportSpecificsError(int number, const QString& summary, const QString& details) {
  // Number 17 with summary "A" and details "B" ends the text in " - 17 - A - B".
  const QString text = QStringLiteral("An error occurred while getting the attributes. - ") +
                       QString::number(number) + QStringLiteral(" - ") + summary +
                       QStringLiteral(" - ") + details;
  MsgBox(text);
}

void ShowUpdatingStatus() { ShowStatusMessage(QStringLiteral("Updating Item Specifics."), 8); }

MasterRows ReadMaster(Database& db, const QString& key) {
  // The order by rowid fixes which row counts as the first when a key has several. No row gives
  // count 0 and a null blob, which IsBlankText takes as blank.
  const QList<QVariantList> rows =
      db.query(QStringLiteral("SELECT XMLBlob FROM Domains WHERE Key = ? ORDER BY rowid"), {key});
  return {int(rows.size()), rows.isEmpty() ? QVariant() : rows.first().value(0)};
}

bool IsBlankText(const QVariant& text) { return text.isNull() || TrimBlanks(text.toString()).isEmpty(); }

void WriteMaster(Database& db, const QString& key, const QVariant& text) {
  // Both statements go to AllOrNothing together, because a delete without its insert would lose
  // the stored document.
  AllOrNothing(db, [&] {
    db.execute(QStringLiteral("DELETE FROM Domains WHERE Key = ?"), {key});
    // ?1 stands twice, so the key is stored as the Name too.
    db.execute(QStringLiteral("INSERT INTO Domains (Key, Name, XMLBlob) VALUES (?1, ?1, ?2)"), {key, text});
  });
}

}  // namespace lwb::specifics
