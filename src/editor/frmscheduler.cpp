/*
 * Shows a modal window that stores one start time, or none, for a list of listings. The caller
 * fills Listings first and then calls Schedule, which may put a fee reminder in front and stops
 * there unless it is answered with OK. Set and Clear both end in store, which writes through
 * SetScheduleDate and closes the window only on success. The dialog result carries the outcome
 * back to the caller.
 */
#include "editor/frmscheduler.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/buttonrow.h"
#include "core/forms.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/reminder.h"
#include "core/state.h"
#include "core/strings.h"
#include "editor/listingcopies.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

frmScheduler::frmScheduler(QWidget* parent)
    : QDialog(parent),
      lblListings(new QLabel(this)),
      lblStartTime(new QLabel(QStringLiteral("Start time:"), this)),
      dtpStartTime(new QDateTimeEdit(this)),
      cmdSet(new QPushButton(QStringLiteral("Set"), this)),
      cmdClear(new QPushButton(QStringLiteral("Clear"), this)),
      cmdCancel(new QPushButton(LoadResString(3), this)) {
  setObjectName(QStringLiteral("frmScheduler"));
  // The object is gone once the window has closed, so neither Schedule nor its caller may touch a
  // member after exec returns.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(LoadResString(1366));
  setWindowIcon(ProgramIcon());
  dtpStartTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
  dtpStartTime->setCalendarPopup(true);
  const QDateTime now = QDateTime::currentDateTime();
  // Proposes the next full hour: 14:25 is cut to 14:00 and becomes 15:00. Adding to the whole
  // date-time also carries 23:10 over to 00:00 of the next day.
  dtpStartTime->setDateTime(QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3600));
  cmdSet->setToolTip(QStringLiteral("Start the listings at this time."));
  cmdClear->setToolTip(QStringLiteral("Start the listings when they are submitted."));
  cmdSet->setDefault(true);

  auto* form = new QGridLayout;
  form->addWidget(lblStartTime, 0, 0);
  form->addWidget(dtpStartTime, 0, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblListings);
  layout->addLayout(form);
  layout->addLayout(ButtonRow({cmdSet, cmdClear, cmdCancel}));
  // Wide enough for its title as well as its controls.
  setMinimumWidth(TitleBarWidth(windowTitle()));

  connect(cmdSet, &QPushButton::clicked, this, &frmScheduler::cmdSet_Click);
  connect(cmdClear, &QPushButton::clicked, this, &frmScheduler::cmdClear_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmScheduler::cmdCancel_Click);
}

bool frmScheduler::Schedule() {
  const QString app = State().SettingsAppName;
  // The reminder appears only when the option comes out as exactly 1, which is also the default
  // passed to both calls.
  if (SettingToNumber(GetSetting(app, QStringLiteral("Options"), QStringLiteral("RemindScheduleFees"),
                                 QStringLiteral("1")),
                      1) == 1) {
    frmReminder& reminder = Form<frmReminder>();
    reminder.setWindowTitle(QStringLiteral("Scheduled listings have an associated fee"));
    reminder.lblUpdate->setText(
        QStringLiteral("You are scheduling listings to start at a later time.  This is a reminder that there "
                       "is a fee associated with scheduled listings.  Press OK to continue or Cancel to abort."));
    reminder.chkRemind->setText(LoadResString(721));
    // The same option name as in the test above; the two have to stay equal.
    reminder.txtReminderReg->setText(QStringLiteral("RemindScheduleFees"));
    // Only OK goes on: closing the note any other way leaves the listings alone.
    State().ReminderResult.clear();
    reminder.exec();
    if (State().ReminderResult != u"OK") {
      // The window was never shown here, so closing cannot delete it and it is unloaded by hand.
      Unload<frmScheduler>();
      return false;
    }
  }
  lblListings->setText(QStringLiteral("Listings selected: %1").arg(Listings.size()));
  // The window deletes itself when it closes (before exec returns): its result tells
  // whether the start times were stored.
  return exec() == QDialog::Accepted;
}

void frmScheduler::store(const QDateTime& when) {
  try {
    // The order matters: a DbError skips accept, so the window stays open with the chosen time and
    // the seller can try again or cancel.
    SetScheduleDate(Listings, when);
    accept();
  } catch (const DbError& e) {
    MsgBox(e.message(), vbOKOnly | vbExclamation, windowTitle(), this);
  }
}

void frmScheduler::cmdSet_Click() { store(dtpStartTime->dateTime()); }

// An invalid date-time is what SetScheduleDate stores as Null, meaning no scheduled start.
void frmScheduler::cmdClear_Click() { store(QDateTime()); }

void frmScheduler::cmdCancel_Click() { reject(); }

}  // namespace lwb
