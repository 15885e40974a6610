/*
 * Fetches the marketplace's time, derives a home clock and a local clock from it, and sets the
 * computer's clock to the local one. Form_Load drives the chain GetOfficialTime, ParseKivoTime,
 * ComputeSynchTimes and has to succeed before the window is shown; a failed fetch passes down it
 * as an empty text and then as an invalid date. After loading, the two text boxes themselves hold
 * the running times: the timer and the synchronise button read them back from there.
 */
#include "marketplace/officialtime.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/buttonrow.h"
#include "core/helpers.h"
#include "core/kivotime.h"
#include "core/program.h"
#include "core/state.h"
#include "marketplace/account.h"
#include "core/strings.h"
#include "marketplace/apierror.h"
#include "marketplace/apitexts.h"
#include "marketplace/callapi.h"
#include "marketplace/neighbours.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// Wall-clock times are held as UTC values, so adding to them never meets a daylight-saving
// change of the computer's own zone.
QDateTime wallClock(const QDateTime& value) {
  // Keeps the digits and changes only the label: 14:00 local becomes 14:00 UTC, not the UTC moment
  // that 14:00 local stands for.
  return value.isValid() ? QDateTime(value.date(), value.time(), Qt::UTC) : QDateTime();
}

// The system's time service; an answer (the system may ask for the administrator's
// permission first) is awaited for at most ten seconds, the windows kept alive meanwhile.
class TimedatectlClock : public SystemClock {
 public:
  bool setLocalDateTime(const QDateTime& local, QString* reason) override {
    // The date and time travel as one argument, blank included, since the arguments are passed as
    // a list.
    const ProgramRun run = RunAndWaitAtMost(
        QStringLiteral("timedatectl"),
        {QStringLiteral("set-time"), local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}, 10000);
    if (run.exitCode == 0) return true;
    // The time-out is tested first, so it is the reason given even when there is error text too;
    // the exit code is used only when there is no such text.
    if (run.timedOut)
      *reason = QStringLiteral("The system's time service did not answer within 10 seconds.");
    else if (!run.errorOutput.isEmpty())
      *reason = run.errorOutput;
    else if (run.exitCode < 0)
      *reason = QStringLiteral("The system's time service (timedatectl) could not be run.");
    else
      *reason = QStringLiteral("The system's time service refused (code %1).").arg(run.exitCode);
    return false;
  }
};

SystemClock& systemClock() {
  static TimedatectlClock clock;
  // The registration is looked up on each call, so a clock registered or cleared later takes
  // effect at once.
  return Neighbours().clock ? *Neighbours().clock : clock;
}

}  // namespace

QString GetOfficialTime() {
  const ApiAccount account = SubscribedAccount();
  ApiRequest request(ApiRequest::Layout::OneLine);
  request.addCData(QStringLiteral("RequestUserId"), account.user)
      .addCData(QStringLiteral("RequestPassword"), account.password)
      .add(QStringLiteral("ErrorLevel"), QStringLiteral("1"))
      .add(QStringLiteral("DetailLevel"), QStringLiteral("0"))
      .add(QStringLiteral("SiteId"), State().CurrentSiteId)
      .add(QStringLiteral("Verb"), QStringLiteral("GetKivoOfficialTime"));
  int errNumber = 0;
  QString errSummary, errDetails;
  const std::optional<XmlDocument> answer = CallApi(request, errNumber, errSummary, errDetails);
  if (errNumber != 0) {
    ShowApiError(QStringLiteral("KivoTime"), QStringLiteral("An error occured while getting Kivo Time."),
                 QStringLiteral("Result: Kivo time not retrieved."), errNumber, errSummary, errDetails, true);
    return {};
  }
  // A call can end without an error number and without an answer; that gives the empty text as
  // well.
  if (!answer) return {};
  return answer->selectSingleNode(QStringLiteral("Kivo/KivoTime")).text();
}

QDateTime ParseKivoTime(const QString& text) {
  const QString trimmed = text.trimmed();
  QDateTime value = QDateTime::fromString(trimmed, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!value.isValid()) value = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
  if (!value.isValid()) return {};
  // A text without a zone is parsed as local time although its digits are GMT, so it is
  // relabelled, not converted. One with an offset is converted: "2024-05-01T12:00:00+02:00"
  // becomes 10:00 UTC.
  return value.timeSpec() == Qt::LocalTime ? QDateTime(value.date(), value.time(), Qt::UTC)
                                           : value.toUTC();
}

QDateTime LocalFromHomeTime(const QDateTime& home, const QDateTime& now, const QTimeZone& zone) {
  if (!home.isValid()) return {};
  const int daylight = IsDaylightSavingTime(now, zone) ? 60 : 0;
  // Qt counts the offset in seconds east of GMT, so the sign is turned: five hours west is -18000
  // and gives 300.
  const int bias = -zone.standardTimeOffset(now) / 60;   // minutes from local to GMT
  // 480 is the home clock's standard distance from GMT in minutes. With home 05:00 (12:00 GMT on
  // daylight time) and a bias of 300, 180 minutes are added and the result is 08:00. Where
  // IsDaylightSavingTime holds, the 60 takes back the hour the home clock is ahead: a bias of 420
  // then adds nothing, and 05:00 stays 05:00, seven hours behind GMT.
  return wallClock(home).addSecs(qint64((480 - bias) - daylight) * 60);
}

SynchTimes ComputeSynchTimes(const QDateTime& officialGmt, const QDateTime& now,
                             const QTimeZone& zone) {
  if (!officialGmt.isValid()) return {};
  // Has to cover the case in which LocalFromHomeTime subtracts its 60 minutes; otherwise the local
  // time would come out an hour early there.
  const bool homeDaylight = zone.isDaylightTime(now) || IsDaylightSavingTime(now, zone);
  SynchTimes times;
  times.home = wallClock(officialGmt.toUTC()).addSecs(qint64(homeDaylight ? -7 : -8) * 3600);
  times.local = LocalFromHomeTime(times.home, now, zone);
  return times;
}

// Builds the controls without their texts, which Form_Load sets. All are children of the dialog
// and are deleted with it.
frmSynchTime::frmSynchTime(QWidget* parent) : QDialog(parent) {
  Timer1 = new QTimer(this);
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Label4 = new QLabel(this);
  Label2 = new QLabel(this);
  Label2->setWordWrap(true);
  txtKivoTime = new QLineEdit(this);
  txtLocalTime = new QLineEdit(this);
  // Each shows the day the clock is on whole, whatever the date and time.
  for (QLineEdit* box : {txtKivoTime, txtLocalTime}) box->setMinimumWidth(GeneralDateBoxWidth(*box));
  cmdSynchTime = new QPushButton(this);
  cmdSetTimeZone = new QPushButton(this);
  cmdCancel = new QPushButton(this);

  auto* times = new QGridLayout;
  times->addWidget(Label4, 0, 0);
  times->addWidget(txtKivoTime, 0, 1);
  times->addWidget(Label2, 1, 0);
  times->addWidget(txtLocalTime, 1, 1);
  QHBoxLayout* buttons = ButtonRow({cmdSynchTime, cmdSetTimeZone, cmdCancel});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(times);
  layout->addLayout(buttons);

  connect(Timer1, &QTimer::timeout, this, &frmSynchTime::Timer1_Timer);
  connect(cmdSynchTime, &QPushButton::clicked, this, &frmSynchTime::cmdSynchTime_Click);
  connect(cmdSetTimeZone, &QPushButton::clicked, this, &frmSynchTime::cmdSetTimeZone_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmSynchTime::cmdCancel_Click);
}

void frmSynchTime::ApplySynchTimeTexts() {
  setWindowIcon(ProgramIcon());
  Label1->setText(LoadResString(813));
  setWindowTitle(LoadResString(1215));
  Label4->setText(LoadResString(1216));
  Label2->setText(LoadResString(1217));
  cmdSetTimeZone->setText(LoadResString(1218));
  cmdSynchTime->setText(LoadResString(1219));
  cmdCancel->setText(LoadResString(3));
}

bool frmSynchTime::Form_Load() {
  ApplySynchTimeTexts();
  // Set before ShowLocalTime, which reads the zone from the shared state.
  State().TimeZoneInfo = QTimeZone::systemTimeZone();
  const SynchTimes times = ComputeSynchTimes(ParseKivoTime(GetOfficialTime()),
                                             QDateTime::currentDateTime(), State().TimeZoneInfo);
  if (!times.home.isValid()) {
    MsgBox(LoadResString(1214), vbExclamation);
    return false;
  }
  txtKivoTime->setText(GeneralDateText(times.home));
  // The local box is derived from the text of the home box, so that box has to be filled first.
  ShowLocalTime();
  Timer1->start(1000);
  return true;
}

void frmSynchTime::ShowLocalTime() {
  txtLocalTime->setText(GeneralDateText(LocalFromHomeTime(
      ParseGeneralDate(txtKivoTime->text()), QDateTime::currentDateTime(), State().TimeZoneInfo)));
}

// Adds a second to whatever each box shows, without asking the clock again, so a time typed by
// hand runs on from there. A text that does not parse is left alone until it is a date again.
void frmSynchTime::Timer1_Timer() {
  for (QLineEdit* box : {txtKivoTime, txtLocalTime}) {
    const QDateTime value = ParseGeneralDate(box->text());
    if (value.isValid()) box->setText(GeneralDateText(wallClock(value).addSecs(1)));
  }
}

// Sets the clock to the text of the local box as it stands, typed changes included. When that text
// is no date the clock is not touched. The window closes in each case, after a refusal once its
// reason has been shown.
void frmSynchTime::cmdSynchTime_Click() {
  const WindowAtWork atWork(*this);
  const QDateTime local = ParseGeneralDate(txtLocalTime->text());
  if (local.isValid()) {
    QString reason;
    if (!systemClock().setLocalDateTime(local, &reason))
      MsgBox(QStringLiteral("The computer's clock was not set.") + apitexts::kCrLf + reason, vbExclamation);
  }
  accept();
}

void frmSynchTime::cmdSetTimeZone_Click() {
  MsgBox(QStringLiteral("The time zone is set in the date and time settings of your desktop.  Change it there, then open this window again."),
         vbInformation);
  reject();
}

void frmSynchTime::cmdCancel_Click() { reject(); }

void ShowSynchTimeWindow(QWidget* parent) {
  frmSynchTime window(parent);
  if (window.Form_Load()) window.exec();
}

}  // namespace lwb
