/*
 * Builds the marketplace request that leaves feedback for a buyer, and provides the dialog in
 * which the seller confirms the comment and its kind. The dialog answers through State(): its
 * constructor clears FeedbackCancelled, Submit stores the text and the kind, and closing without
 * Submit sets the flag. A caller should therefore test FeedbackCancelled before using the other
 * two. The dialog sends nothing itself; the request is built separately from a FeedbackValues.
 */
#include "followup/leavefeedback.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/helpers.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "platform/settings.h"
#include "platform/typedinput.h"

namespace lwb {

// Two accounts go into one request: the API account comes from State(), the seller's own from the
// values passed in. The API pair and the comment are written as CDATA, in which characters such as
// & and < need no escaping.
ApiRequest LeaveFeedbackRequest(const FeedbackValues& v) {
  const SharedState& s = State();
  ApiRequest request(ApiRequest::Layout::Listing);
  request.addCData(QStringLiteral("RequestUserId"), s.ApiUserId).endLine();
  request.addCData(QStringLiteral("RequestPassword"), s.ApiPassword).endLine();
  request.add(QStringLiteral("ErrorLevel"), QStringLiteral("1")).endLine();
  request.add(QStringLiteral("DetailLevel"), QStringLiteral("0")).endLine();
  request.add(QStringLiteral("SiteId"), s.CurrentSiteId).endLine();
  request.add(QStringLiteral("Verb"), QStringLiteral("LeaveFeedback")).endLine();
  request.add(QStringLiteral("ItemId"), v.itemId).endLine();
  // An empty transaction id leaves the element out altogether instead of sending it empty.
  if (!v.transactionId.isEmpty()) request.add(QStringLiteral("TransactionId"), v.transactionId).endLine();
  request.add(QStringLiteral("UserId"), v.userId).endLine();
  request.add(QStringLiteral("UserPassword"), v.userPassword).endLine();
  request.add(QStringLiteral("TargetUser"), v.targetUser).endLine();
  request.add(QStringLiteral("CommentType"), v.commentType).endLine();
  request.addCData(QStringLiteral("Comment"), v.comment).endLine();
  return request;
}

// Both kinds of quote are dropped, not replaced: It's "fine" becomes Its fine. The result is never
// longer than the input. cmdSubmit_Click stores the text without this step.
QString FeedbackComment(const QString& text) {
  return ReplaceAll(ReplaceAll(text, QStringLiteral("'"), QString()), QStringLiteral("\""), QString());
}

frmFeedbackInfo::frmFeedbackInfo(QWidget* parent)
    : QDialog(parent),
      lblInstructions(new QLabel(this)),
      lblFeedbackMessage(new QLabel(this)),
      txtFBMsg(new QLineEdit(this)),
      optPositive(new QRadioButton(this)),
      optNeutral(new QRadioButton(this)),
      optNegative(new QRadioButton(this)),
      cmdSubmit(new QPushButton(this)),
      cmdCancel(new QPushButton(this)),
      chkPreview(new QCheckBox(this)) {
  setObjectName(QStringLiteral("frmFeedbackInfo"));
  setWindowIcon(ProgramIcon());
  // Clears what an earlier dialog left behind; done only ever sets the flag to true.
  State().FeedbackCancelled = false;
  SetTextLimit(txtFBMsg, 80, QStringLiteral("Feedback Message"));
  txtFBMsg->setText(GetSetting(State().SettingsAppName, QStringLiteral("Options"), QStringLiteral("Feedback")));
  // The three buttons share a parent and so exclude each other. With one checked from the start,
  // cmdSubmit_Click can take "neither positive nor neutral" to mean negative.
  optPositive->setChecked(true);
  cmdSubmit->setDefault(true);
  lblInstructions->setWordWrap(true);

  setWindowTitle(LoadResString(185));
  lblInstructions->setText(LoadResString(186));
  lblFeedbackMessage->setText(LoadResString(187));
  optPositive->setText(LoadResString(188));
  optNeutral->setText(LoadResString(189));
  optNegative->setText(LoadResString(190));
  cmdSubmit->setText(LoadResString(15));
  cmdCancel->setText(LoadResString(3));
  chkPreview->setText(LoadResString(191));

  auto* kinds = new QHBoxLayout;
  for (QRadioButton* kind : {optPositive, optNeutral, optNegative}) kinds->addWidget(kind);
  kinds->addStretch();
  auto* foot = new QHBoxLayout;
  foot->addWidget(cmdSubmit);
  foot->addWidget(cmdCancel);
  foot->addStretch();
  foot->addWidget(chkPreview);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInstructions);
  layout->addWidget(lblFeedbackMessage);
  layout->addWidget(txtFBMsg);
  layout->addLayout(kinds);
  layout->addLayout(foot);
  // The height is asked for after the texts are set, so that the size hint takes them into
  // account.
  resize(480, layout->sizeHint().height());

  connect(cmdSubmit, &QPushButton::clicked, this, &frmFeedbackInfo::cmdSubmit_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmFeedbackInfo::cmdCancel_Click);
}

void frmFeedbackInfo::cmdSubmit_Click() {
  SharedState& s = State();
  s.DefaultFeedbackText = txtFBMsg->text();
  s.FeedbackCommentType = optPositive->isChecked() ? QStringLiteral("positive")
                          : optNeutral->isChecked() ? QStringLiteral("neutral")
                                                    : QStringLiteral("negative");
  // Must be set before accept, because accept calls done, which would otherwise mark the feedback
  // as cancelled.
  answered_ = true;
  accept();
}

void frmFeedbackInfo::cmdCancel_Click() { reject(); }

// accept and reject both end up here, which makes it the one place to settle the flag and the
// preview setting. A ticked box is therefore stored even when the seller cancels.
void frmFeedbackInfo::done(int result) {
  // Cancel, Esc and the close box alike withdraw the feedback.
  if (!answered_) State().FeedbackCancelled = true;
  // The box asks not to preview again; left clear, the stored choice stays as it is.
  if (chkPreview->isChecked())
    SaveSetting(State().SettingsAppName, QStringLiteral("Options"), QStringLiteral("PreviewFeedback"), QStringLiteral("False"));
  // Called last, so that State() and the setting are final before the dialog hides and a waiting
  // exec returns.
  QDialog::done(result);
}

}  // namespace lwb
