#pragma once
// The calendar window for looking dates up: a month calendar with the month names and
// day letters of the string table, buttons to move by a month or a year, Today and Close.
#include <QDialog>
#include <array>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace lwb {

class frmCalendar : public QDialog {
  Q_OBJECT
 public:
  explicit frmCalendar(QWidget* parent = nullptr);

  QCalendarWidget* ctDate1;
  QLabel* lblMonth;                    // month name and year shown
  std::array<QLabel*, 7> lblDayName;   // day letters, Sunday first
  QPushButton* cmdPrevYear;
  QPushButton* cmdPrevMonth;
  QPushButton* cmdNextMonth;
  QPushButton* cmdNextYear;
  QPushButton* cmdToday;
  QPushButton* cmdClose;

 private slots:
  void cmdToday_Click();
  void showMonth(int year, int month);

 private:
  QStringList monthNames_;
};

}  // namespace lwb
