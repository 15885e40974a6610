/*
 * Runs the two refresh commands: one listing after another for the chosen rows, or a single run
 * over a window of days. Both keep a MarketplaceCommandsHold for their whole length. The first
 * passes one time variable through its RefreshListing calls, and the value left in it at the end
 * bounds the checkout refresh.
 */
#include "followup/refreshcommands.h"

#include <QDateTime>

#include "core/helpers.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/strings.h"
#include "followup/checkout.h"
#include "followup/feedback.h"
#include "followup/followupbase.h"
#include "followup/followuphost.h"
#include "followup/refreshall.h"
#include "followup/refreshlisting.h"
#include "marketplace/apitexts.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

void RefreshSelectedListings() {
  MarketplaceCommandsHold hold;
  if (!SaveEditorRecord()) return;
  MainWindowHost* host = HostWindow();
  const QList<qint64> chosen = ListingsToWorkOn(true);
  bool anyFailed = false;
  QDateTime latest;
  for (int i = 0; i < chosen.size(); ++i) {
    // A failed lookup leaves the item number empty, so the row counts in the status line but is
    // then skipped without being marked as failed.
    QString itemId;
    try {
      itemId = AppDb().scalar(QStringLiteral("SELECT KivoID FROM Items WHERE ID = ?"), {chosen[i]}).toString();
    } catch (const DbError&) {
    }
    ShowFollowupStatus(LoadResString(1517) + u' ' + itemId + QStringLiteral(" ( ") + QString::number(i + 1) + u' ' +
                       LoadResString(1195) + u' ' + QString::number(chosen.size()) + QStringLiteral(" )"));
    if (TrimBlanks(itemId).isEmpty()) continue;
    bool failed = false;
    // RefreshListing clears failed at its start, so anyFailed gathers the results across the loop.
    RefreshListing(itemId, failed, latest);
    anyFailed = anyFailed || failed;
  }
  if (host) host->rereadGrid();
  ReadEditorRecord();
  if (latest.isValid()) {
    RefreshAllCheckoutInfo(latest);
    ReadEditorRecord();
    if (host) host->rereadGrid();
  }
  ShowFollowupStatus(QString());
  if (anyFailed)
    MsgBox(LoadResString(1519) + apitexts::kCrLf + apitexts::kCrLf + LoadResString(1520) + apitexts::kCrLf +
               LoadResString(1521),
           vbOKOnly | vbExclamation, QString(), host ? host->mainWindow() : nullptr);
}

void RefreshAllListings() {
  MarketplaceCommandsHold hold;
  // Bounded to the 16-bit range before the cast: 40000 becomes 32767, which RefreshAll then takes
  // as 30.
  qint32 pastDays = qint32(qBound(-32768.0, SettingToNumber(Option(QStringLiteral("PastDays"), QStringLiteral("7")), 7), 32767.0));
  RefreshAll(pastDays, false);
  if (SettingToNumber(Option(QStringLiteral("GetFeedbackReminder"), QStringLiteral("0")), 0) == 1) RefreshFeedback();
}

}  // namespace lwb
