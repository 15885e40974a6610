/*
 * Shows a month grid below a navigation row of its own, with Today and Close at the foot. The
 * buttons steer the calendar widget and leave the caption alone; the widget's currentPageChanged
 * signal then runs showMonth, so the caption follows the grid whichever way the page turned. Month
 * names and day letters are comma-separated lists in the string table, picked by position.
 */
#include "core/calendar.h"

#include <QCalendarWidget>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/program.h"
#include "core/strings.h"

namespace lwb {

frmCalendar::frmCalendar(QWidget* parent)
    : QDialog(parent),
      ctDate1(new QCalendarWidget(this)),
      lblMonth(new QLabel(this)),
      lblDayName{},
      cmdPrevYear(new QPushButton(QStringLiteral("<<"), this)),
      cmdPrevMonth(new QPushButton(QStringLiteral("<"), this)),
      cmdNextMonth(new QPushButton(QStringLiteral(">"), this)),
      cmdNextYear(new QPushButton(QStringLiteral(">>"), this)),
      cmdToday(new QPushButton(LoadResString(153), this)),
      cmdClose(new QPushButton(LoadResString(9), this)),
      monthNames_(LoadResString(151).split(QLatin1Char(','))) {
  setObjectName(QStringLiteral("frmCalendar"));
  // The window deletes itself when closed, so it must be created with new, and a pointer to it is
  // invalid after that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(LoadResString(154));
  setWindowIcon(ProgramIcon());

  // The calendar's own navigation bar and day header would show the locale's names;
  // this window shows the names of the string table above the grid instead.
  ctDate1->setNavigationBarVisible(false);
  ctDate1->setHorizontalHeaderFormat(QCalendarWidget::NoHorizontalHeader);
  // Without the week number column the grid has seven columns, which line up with the seven
  // equally stretched day labels above it.
  ctDate1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // Must agree with the order of the day letters, which are placed by position with Sunday first.
  ctDate1->setFirstDayOfWeek(Qt::Sunday);
  ctDate1->setGridVisible(true);

  cmdPrevYear->setToolTip(QStringLiteral("Previous year"));
  cmdPrevMonth->setToolTip(QStringLiteral("Previous month"));
  cmdNextMonth->setToolTip(QStringLiteral("Next month"));
  cmdNextYear->setToolTip(QStringLiteral("Next year"));
  for (QPushButton* button : {cmdPrevYear, cmdPrevMonth, cmdNextMonth, cmdNextYear})
    button->setMaximumWidth(40);
  lblMonth->setAlignment(Qt::AlignCenter);
  auto* navigation = new QHBoxLayout;
  navigation->addWidget(cmdPrevYear);
  navigation->addWidget(cmdPrevMonth);
  navigation->addWidget(lblMonth, 1);
  navigation->addWidget(cmdNextMonth);
  navigation->addWidget(cmdNextYear);

  const QStringList letters = LoadResString(152).split(QLatin1Char(','));
  auto* days = new QGridLayout;
  days->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < int(lblDayName.size()); ++i) {
    // value() gives an empty text past the end of the list, so a short string table entry leaves a
    // blank label.
    lblDayName[i] = new QLabel(letters.value(i), this);
    lblDayName[i]->setAlignment(Qt::AlignCenter);
    days->addWidget(lblDayName[i], 0, i);
    days->setColumnStretch(i, 1);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdToday);
  buttons->addStretch();
  buttons->addWidget(cmdClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(navigation);
  layout->addLayout(days);
  layout->addWidget(ctDate1);
  layout->addLayout(buttons);

  connect(ctDate1, &QCalendarWidget::currentPageChanged, this, &frmCalendar::showMonth);
  connect(cmdPrevYear, &QPushButton::clicked, ctDate1, &QCalendarWidget::showPreviousYear);
  connect(cmdPrevMonth, &QPushButton::clicked, ctDate1, &QCalendarWidget::showPreviousMonth);
  connect(cmdNextMonth, &QPushButton::clicked, ctDate1, &QCalendarWidget::showNextMonth);
  connect(cmdNextYear, &QPushButton::clicked, ctDate1, &QCalendarWidget::showNextYear);
  connect(cmdToday, &QPushButton::clicked, this, &frmCalendar::cmdToday_Click);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
  // The signal comes when the page changes, not for the page shown at the start, so the first
  // caption is set by hand.
  showMonth(ctDate1->yearShown(), ctDate1->monthShown());
}

void frmCalendar::cmdToday_Click() {
  const QDate today = QDate::currentDate();
  ctDate1->setSelectedDate(today);
  // Selecting a date that is already selected does not turn the page. Setting the page as well
  // brings back the current month after the user has browsed away from it.
  ctDate1->setCurrentPage(today.year(), today.month());
}

void frmCalendar::showMonth(int year, int month) {
  // Months count from 1 and the list from 0: month 3 takes entry 2. A missing entry gives an empty
  // name before the year.
  lblMonth->setText(monthNames_.value(month - 1) + QLatin1Char(' ') + QString::number(year));
}

}  // namespace lwb
