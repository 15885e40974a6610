/*
 * Shows a note whose outcome travels through the shared state instead of the dialog. The check box
 * writes its setting as soon as it is clicked, while OK and Cancel record only how the note was
 * left. The Cancel button has no result code of its own: it goes through reject, which records the
 * cancel.
 */
#include "core/reminder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/buttonrow.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "platform/settings.h"

namespace lwb {

frmReminder::frmReminder(QWidget* parent)
    : QDialog(parent),
      lblUpdate(new QLabel(this)),
      lblReminder(new QLabel(QStringLiteral("In the future, you can turn this window back on "
                                            "from the Reminders tab on the Options panel."),
                             this)),
      chkRemind(new QCheckBox(QStringLiteral("&Do Not Show this note at Startup"), this)),
      txtReminderReg(new QLineEdit(this)),
      cmdOK(new QPushButton(LoadResString(2), this)),
      cmdCancel(new QPushButton(LoadResString(3), this)) {
  setObjectName(QStringLiteral("frmReminder"));
  // The dialog is deleted when it closes, so the answer has to be read from
  // State().ReminderResult, not from the widgets.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Checking for Updates..."));
  setWindowIcon(ProgramIcon());
  lblUpdate->setWordWrap(true);
  lblReminder->setWordWrap(true);
  txtReminderReg->hide();
  cmdOK->setDefault(true);

  QHBoxLayout* buttons = ButtonRow({cmdOK, cmdCancel});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblUpdate);
  layout->addSpacing(8);
  layout->addWidget(lblReminder);
  layout->addWidget(chkRemind);
  layout->addLayout(buttons);
  setMinimumWidth(420);

  // clicked, not toggled: only the user's clicks write the setting.
  connect(chkRemind, &QCheckBox::clicked, this, &frmReminder::chkRemind_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmReminder::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmReminder::cmdCancel_Click);
}

// The setting says whether to show the note, the reverse of the check box: checked stores "0",
// unchecked "1". Cancel does not undo it. With no key in txtReminderReg nothing is stored.
void frmReminder::chkRemind_Click() {
  const QString key = txtReminderReg->text();
  if (key.isEmpty()) return;
  SaveSetting(State().SettingsAppName, QStringLiteral("Options"), key,
              chkRemind->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
}

// accept does not pass through reject, so "OK" is not overwritten.
void frmReminder::cmdOK_Click() {
  State().ReminderResult = QStringLiteral("OK");
  accept();
}

void frmReminder::cmdCancel_Click() { reject(); }

void frmReminder::reject() {
  State().ReminderResult = QStringLiteral("CANCEL");
  QDialog::reject();
}

}  // namespace lwb
