#pragma once
// The marketplace's official time and the window that compares it with the computer's
// clock and sets the clock from it.
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QTimeZone>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace lwb {

// Asks the marketplace for its official time (GMT, as the text of Kivo/KivoTime).  On
// failure the report goes to the activity log only (area "KivoTime") and the text is
// empty.  The account is SubscribedAccount().
QString GetOfficialTime();

// A marketplace time text ("yyyy-MM-dd HH:mm:ss", or ISO 8601 with "T" and an optional
// "Z" or fraction) as a UTC date-time; invalid when it is not one.
QDateTime ParseKivoTime(const QString& text);

// The two clocks of the window: the official time on the marketplace's home clock (GMT
// minus 8 hours, minus 7 when the local zone is on daylight time now or the home zone's
// daylight period is on for a zone without daylight time), and the local time derived
// from it by the zone's standard offset.  Both are wall-clock times.
struct SynchTimes {
  QDateTime home;
  QDateTime local;
};
SynchTimes ComputeSynchTimes(const QDateTime& officialGmt, const QDateTime& now,
                             const QTimeZone& zone);
// The local time for a home-clock time, as the window derives it (exact to the minute in
// zones whose offset is not a whole number of hours).
QDateTime LocalFromHomeTime(const QDateTime& home, const QDateTime& now, const QTimeZone& zone);

// "Synchronize Time with Kivo": shows both times running on, and sets the computer's
// clock to the shown local time through Neighbours().clock, or, when none is registered,
// the system's time service (timedatectl set-time).  A refused setting is reported with
// its reason.  Form_Load fetches the official time; when that fails it says so and
// returns false (the window is then not shown).
class frmSynchTime : public QDialog {
  Q_OBJECT
 public:
  explicit frmSynchTime(QWidget* parent = nullptr);

  bool Form_Load();

  QTimer* Timer1;
  QLabel* Label1;
  QLabel* Label4;
  QLabel* Label2;
  QLineEdit* txtKivoTime;
  QLineEdit* txtLocalTime;
  QPushButton* cmdSynchTime;
  QPushButton* cmdSetTimeZone;
  QPushButton* cmdCancel;

 public slots:
  void Timer1_Timer();
  void cmdSynchTime_Click();
  void cmdSetTimeZone_Click();
  void cmdCancel_Click();

 private:
  void ApplySynchTimeTexts();
  void ShowLocalTime();
};

// Opens the window modally (from the Tools menu).
void ShowSynchTimeWindow(QWidget* parent = nullptr);

}  // namespace lwb
