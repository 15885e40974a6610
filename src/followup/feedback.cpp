/*
 * Records the feedback that buyers left on the seller's sales. RefreshFeedback first asks for the
 * totals to work out the number of pages, then walks the pages and matches entries to listings by
 * item number and buyer. The transaction number kept in Settings under kMarker joins one run to
 * the next: meeting it again stops the walk, and the first one seen in this run replaces it at the
 * end. This relies on entries coming newest first.
 */
#include "followup/feedback.h"

#include <QCoreApplication>
#include <climits>
#include <cmath>

#include "core/state.h"
#include "followup/followupbase.h"
#include "followup/followuphost.h"
#include "followup/requests.h"
#include "platform/db.h"

namespace lwb {

namespace {

const QString kMarker = QStringLiteral("FBTransID");

int kindOf(const std::optional<QString>& comment) {
  if (comment == QStringLiteral("Praise")) return 1;
  if (comment == QStringLiteral("Neutral")) return 2;
  if (comment == QStringLiteral("Complaint")) return 3;
  // A missing or unknown type gives 0, which makes the caller skip the entry.
  return 0;
}

// The marker of the last run; the row is made with "0" when there is none.
QString previousMarker(Database& db) {
  const QList<QVariantList> rows =
      db.query(QStringLiteral("SELECT SettingValue FROM Settings WHERE SettingName = ? ORDER BY SettingID"), {kMarker});
  // If several rows carry the name, the one with the lowest SettingID counts.
  if (!rows.isEmpty()) return rows.first().value(0).toString();
  db.execute(QStringLiteral("INSERT INTO Settings (SettingName, SettingValue) VALUES (?, '0')"), {kMarker});
  return QStringLiteral("0");
}

}  // namespace

void RefreshFeedback() {
  // Lives until the function returns by whichever path, and so spans the processEvents calls
  // below, during which the windows can handle input.
  MarketplaceCommandsHold hold;
  const auto finish = [] {
    ShowFollowupStatus(QStringLiteral("Done getting feedback info."));
    QCoreApplication::processEvents();
    ReadEditorRecord();
    if (MainWindowHost* host = HostWindow()) host->rereadGrid();
  };
  // Reports and then finishes as a normal run does, so listings updated by earlier pages show up
  // in the editor and grid.
  const auto failed = [&](const ApiResult& result) {
    result.report(QStringLiteral("Items3"),
                  QStringLiteral("The following error occurred while attempting to get the feedback info from Kivo."),
                  QStringLiteral("Result: Feedback not updated."), true);
    finish();
  };
  QString previous;
  try {
    previous = previousMarker(AppDb());
  } catch (const std::exception& e) {
    ShowStatementError(e);
    return;
  }
  ShowFollowupStatus(QStringLiteral("Refreshing feedback info..."));
  const QString seller = State().SellerUserId;
  const ApiResult totals = SendRequest(FeedbackTotalsRequest(SellerAccount(), seller));
  if (totals.failed()) return failed(totals);
  // Each count is a whole number a 32-bit number holds, and so is the page count.
  qint64 total = 0;
  for (const char* count : {"PositiveFeedbackCount", "NeutralCommentCount", "NegativeFeedbackCount"}) {
    const std::optional<QString> text =
        ElementText(*totals.answer, QStringLiteral("Kivo/Feedback/FeedbackScoreSummary/") + QLatin1String(count));
    // A count that is missing or no number is taken as 0; -1 or 12.5 ends the run.
    const double n = AnswerNumber(text).value_or(0);
    if (n < 0 || n > INT_MAX || n != std::floor(n))
      return failed(UnusableAnswer(QStringLiteral("The totals of the answer give \"%1\" as %2.")
                                       .arg(text.value_or(QString()), QLatin1String(count))));
    // Summed in 64 bits, because three counts that each fit in 32 bits can together exceed them.
    total += qint64(n);
  }
  // Rounds up to pages of 200 entries: 200 give 1 page, 201 give 2, and 0 give none, so the loop
  // is skipped.
  const int pages = int((total + 199) / 200);

  QString newest;   // the marker of this run: its newest entry with a transaction
  bool stopped = false;
  PageSeries series(pages);
  for (int page = 1; page <= pages && !stopped; ++page) {
    const ApiResult got = SendRequest(FeedbackPageRequest(SellerAccount(), seller, page));
    if (got.failed()) return failed(got);
    const XmlNodeList entries = got.answer->selectNodes(QStringLiteral("Kivo/Feedback/FeedbackDetail/FeedbackDetailItem"));
    QStringList keys;
    for (const XmlNode& entry : entries) {
      QStringList parts;
      for (const char* name : {"TransactionId", "ItemNumber", "CommentingUser", "CommentType"})
        parts.append(ElementText(entry, QLatin1String(name)).value_or(QString()));
      keys.append(parts.join(u'\n'));
    }
    if (const std::optional<QString> fault = series.take(page, keys)) return failed(UnusableAnswer(*fault));
    ShowFollowupStatus(QStringLiteral("Getting feedback info... page ") + QString::number(page));
    QCoreApplication::processEvents();
    PageTransaction batch(AppDb());
    for (const XmlNode& entry : entries) {
      const std::optional<QString> transaction = ElementText(entry, QStringLiteral("TransactionId"));
      if (!transaction) continue;
      // Taken before the entry is tested further, so the marker can come from an entry that
      // updates no listing.
      if (newest.isEmpty() && *transaction != u"0") newest = *transaction;
      const std::optional<QString> itemId = ElementText(entry, QStringLiteral("ItemNumber"));
      if (!itemId || *itemId == u"0") continue;
      QCoreApplication::processEvents();
      // "0" stands for no transaction and is also the marker of a first run; it must not stop the
      // walk, so a first run reads every page.
      if (*transaction != u"0" && *transaction == previous) {
        // Leaves the entries only; what this page has updated so far is still committed below, and
        // the flag then ends the page loop.
        stopped = true;
        break;
      }
      const std::optional<QString> buyer = ElementText(entry, QStringLiteral("CommentingUser"));
      const int kind = kindOf(ElementText(entry, QStringLiteral("CommentType")));
      if (!buyer || kind == 0) continue;
      try {
        // Both item and buyer must match, since one item number can belong to sales to different
        // buyers.
        if (ItemsUpdate().set(QStringLiteral("FeedbackReceived"), QVariant(kind))
                .run(AppDb(), QStringLiteral("KivoID = ? AND BuyerKivoID = ?"), {*itemId, *buyer}) > 0)
          ShowFollowupStatus(QStringLiteral("Getting feedback info for Kivo Listing # ") + *itemId);
      } catch (const std::exception& e) {
        ShowStatementError(e);
      }
    }
    // A page taken back keeps the marker of the last run: the next run reads it again.
    if (!batch.commit()) {
      newest.clear();
      break;
    }
  }
  // Empty when no entry had a transaction or a page was not stored. A failed request returns
  // earlier, so there too the old marker stays and the next run covers the same entries again.
  if (!newest.isEmpty()) {
    try {
      AppDb().execute(QStringLiteral("UPDATE Settings SET SettingValue = ? WHERE SettingName = ?"), {newest, kMarker});
    } catch (const std::exception& e) {
      ShowStatementError(e);
    }
  }
  finish();
}

}  // namespace lwb
