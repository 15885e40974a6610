/*
 * Sends the checkout details of the chosen listings again, one request after another, and moves on
 * the status of those that went through. The tax setting is checked and the message asked for
 * before any request goes out, so stopping at either point changes no listing's status. One
 * CheckoutResend serves the whole loop: the seller's options are filled in once, the listing's own
 * fields anew for each row. The message comes from the dialog by way of the shared state, where a
 * marker text stands for a cancel.
 */
#include "followup/resend.h"

#include <QWidget>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/resendmsg.h"
#include "core/state.h"
#include "database/wait_cursor.h"
#include "followup/followupbase.h"
#include "followup/followuphost.h"
#include "followup/requests.h"
#include "marketplace/answerchecks.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace lwb {

namespace {

// A null of a numeric type can convert to 0 with ok set, so isNull() is asked as well: a missing
// cost stays empty, while a stored 0 stays a cost of 0.
std::optional<double> amount(const QVariant& value) {
  bool ok = false;
  const double n = value.toDouble(&ok);
  return !value.isNull() && ok ? std::optional<double>(n) : std::nullopt;
}

}  // namespace

void ResendCheckoutDetails() {
  MarketplaceCommandsHold hold;
  SharedState& s = State();
  MainWindowHost* host = HostWindow();
  QWidget* main = host ? host->mainWindow() : nullptr;
  if (!SaveEditorRecord()) return;
  // A sales tax percentage the settings hold in no form of a number sends nothing: never
  // the number in front of its comma, nor none.  An empty one is no sales tax, as
  // submission takes it.
  const QString tax = Option(QStringLiteral("SalesTaxPercent"), QStringLiteral("0"));
  const NumberRead percent =
      TrimBlanks(tax).isEmpty() ? NumberRead{0.0, {}} : ReadNumberSetting("SalesTaxPercent", tax, SettingNumber::Percent);
  if (!percent.value) {
    MsgBox(percent.why + QStringLiteral("  No checkout details were sent."), vbExclamation,
           QStringLiteral("Resend Checkout Details"), main);
    return;
  }
  ShowFollowupStatus(QStringLiteral("Resending checkout details..."));
  // Without this, the text or cancel marker of an earlier resend would count again if the dialog
  // closed without writing one.
  s.ResendMessageText.clear();
  Form<frmGetResendMsg>().exec();
  if (s.ResendMessageText == u"LWPCancel") {
    ShowFollowupStatus(QStringLiteral("Done."));
    return;
  }
  // The early returns all come before this point, so none of them leaves the window disabled.
  if (main) main->setEnabled(false);
  {
    WaitCursor hourglass;
    CheckoutResend resend;
    resend.includeShipHand = Option(QStringLiteral("IncludeShipHand"), QStringLiteral("0"));
    resend.salesTaxPercent = *percent.value;
    resend.salesTaxState = Option(QStringLiteral("SalesTaxState"), QStringLiteral("null"));
    resend.checkoutInstructions = Option(QStringLiteral("PaymarqReturnMessage"));
    resend.allowSalesTax = s.AllowSalesTax;
    resend.message = s.ResendMessageText;
    for (qint64 id : ListingsToWorkOn(false)) {
      QVariantList row;
      // A failed query leaves the row empty, just as an ID with no record does, and the listing is
      // skipped without a message.
      try {
        row = AppDb()
                  .query(QStringLiteral("SELECT KivoID, TransactionID, ShippingCost, IPShippingXFee, InsuranceOption, "
                                        "InsuranceCost, FundraAccepted, FundraEmail, KPStatusID FROM Items WHERE ID = ?"),
                         {id})
                  .value(0);
      } catch (const DbError&) {
      }
      if (row.isEmpty()) continue;
      // Every field of the listing is assigned, empty costs too, so nothing of the previous
      // listing goes out with this one.
      resend.itemId = row[0].toString();
      resend.transactionId = row[1].toString();
      resend.shippingCost = amount(row[2]);
      resend.additionalShipping = amount(row[3]);
      resend.insuranceOption = row[4].toString();
      resend.insuranceCost = amount(row[5]);
      resend.fundraAccepted = AnswerTruth(row[6].toString()).value_or(false);
      resend.fundraEmail = row[7].toString();
      ApiResult sent = SendRequest(ReviseCheckoutRequest(SubscribedAccount(), s.CurrentSiteId, resend));
      // An answer about another listing says nothing of this one; otherwise the error
      // number alone decides.
      if (sent.answer)
        if (const std::optional<QString> other = OtherListingNamed(*sent.answer, resend.itemId)) sent = UnusableAnswer(*other);
      if (sent.failed()) {
        sent.report(QStringLiteral("Items2"),
                    QStringLiteral("The following error occured when refreshing the buyer checkout details for item: ") +
                        resend.itemId,
                    QStringLiteral("Result: Checkout details were not updated."), false);
        continue;
      }
      // A listing at another status has had its details sent but keeps that status. The UPDATE
      // tests for 30 again, so a status changed since the row was read is not overwritten.
      if (row[8].toInt() != 30) continue;
      try {
        AppDb().execute(QStringLiteral("UPDATE Items SET KPStatusID = 40, DateBuyerContacted = ? WHERE ID = ? AND KPStatusID = 30"),
                        {FollowupNow(), id});
      } catch (const std::exception& e) {
        ShowStatementError(e);
      }
      ReadEditorRecord();
    }
  }
  if (host) host->rereadGrid();
  ShowFollowupStatus(QStringLiteral("Done."));
  if (main) main->setEnabled(true);
}

}  // namespace lwb
