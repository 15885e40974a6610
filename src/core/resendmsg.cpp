/*
 * Asks for one message text and hands it over in the shared state. The box starts with the stored
 * text, and the buttons lead to accept or to reject, each with the result written before the
 * dialog closes. What is typed is not saved back to the settings here, so the next prompt starts
 * from the stored text again.
 */
#include "core/resendmsg.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/buttonrow.h"
#include "core/state.h"
#include "platform/settings.h"

namespace lwb {

frmGetResendMsg::frmGetResendMsg(QWidget* parent)
    : QDialog(parent),
      Label1(new QLabel(QStringLiteral(
                            "If you would like to send a message to your buyer describing the "
                            "changes you are making, please enter it below and click OK.  "
                            "Clicking Cancel will not send a message."),
                        this)),
      Label2(new QLabel(QStringLiteral(
                            "Please note that if you are resending the Checkout Details for more "
                            "than 1 listing, the same message will be submitted for all."),
                        this)),
      txtBuyerMsg(new QPlainTextEdit(this)),
      cmdOK(new QPushButton(QStringLiteral("&OK"), this)),
      cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
  setObjectName(QStringLiteral("frmGetResendMsg"));
  // The text box goes away with the closed dialog, so the message must be in the shared state by
  // then.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Message to Buyer"));
  Label1->setWordWrap(true);
  Label2->setWordWrap(true);
  txtBuyerMsg->setPlainText(GetSetting(State().SettingsAppName, QStringLiteral("Options"),
                                       QStringLiteral("ResendCheckoutMsg")));

  QHBoxLayout* buttons = ButtonRow({cmdOK, cmdCancel});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(txtBuyerMsg);
  layout->addWidget(Label2);
  layout->addLayout(buttons);
  resize(460, 300);

  connect(cmdOK, &QPushButton::clicked, this, &frmGetResendMsg::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmGetResendMsg::cmdCancel_Click);
}

// Trimming turns a text of nothing but blanks and line breaks into an empty one. OK can therefore
// hand over an empty string, which is distinct from the marker that reject stores.
void frmGetResendMsg::cmdOK_Click() {
  State().ResendMessageText = txtBuyerMsg->toPlainText().trimmed();
  accept();
}

void frmGetResendMsg::cmdCancel_Click() { reject(); }

// The marker replaces whatever the shared state held, so an earlier message is not taken for the
// answer to this prompt.
void frmGetResendMsg::reject() {
  State().ResendMessageText = QStringLiteral("LWPCancel");
  QDialog::reject();
}

}  // namespace lwb
