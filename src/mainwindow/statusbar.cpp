/*
 * Shows a message, four key states and the time and date in seven labels. A one-second timer
 * refreshes the clock, while an application-wide event filter passes key presses and releases to
 * keyEvent, which updates the flags that showLocks displays. The panel order is fixed, because the
 * other methods reach the labels by index.
 */
#include "mainwindow/statusbar.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTimer>

namespace lwb {

namespace {

// X11 modifier bits: Lock (Caps Lock) and Mod2 (Num Lock on nearly every keyboard map).
constexpr quint32 kX11Lock = 0x02;
constexpr quint32 kX11Mod2 = 0x10;

bool x11() { return QGuiApplication::platformName() == u"xcb"; }

}  // namespace

MainStatusBar::MainStatusBar(QWidget* parent) : QStatusBar(parent), clock_(new QTimer(this)) {
  setObjectName(QStringLiteral("sbStatus"));
  setToolTip(QStringLiteral("This is the status bar."));
  setSizeGripEnabled(true);
  static const char* const names[] = {"TextofMsg", "Caps", "Num", "Ins", "Scrl", "Time", "Date"};
  static const char* const texts[] = {"", "CAPS", "NUM", "INS", "SCRL", "", ""};
  for (int i = 0; i < 7; ++i) {
    auto* panel = new QLabel(QString::fromLatin1(texts[i]), this);
    panel->setObjectName(QString::fromLatin1(names[i]));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setContentsMargins(4, 0, 4, 0);
    panels_[size_t(i)] = panel;
    if (i == 0) {
      panel->setMinimumWidth(1);
      // Only the message panel stretches; its minimum width of 1 keeps a long text from widening
      // the window.
      addWidget(panel, 1);
    } else {
      addPermanentWidget(panel);
    }
  }
  showLocks();
  showClock();
  connect(clock_, &QTimer::timeout, this, &MainStatusBar::showClock);
  clock_->start(1000);
  // Filtering on the application lets the bar see keys whichever widget has the focus.
  qApp->installEventFilter(this);
}

// Stops the filtering before the members that eventFilter uses are destroyed.
MainStatusBar::~MainStatusBar() { qApp->removeEventFilter(this); }

// Numbers count from 1, so Panels(2) is the "CAPS" label at index 1.
QLabel* MainStatusBar::Panels(int number) const { return panels_.at(size_t(number - 1)); }

void MainStatusBar::setStatusText(const QString& text) { panels_[0]->setText(text); }

void MainStatusBar::showClock() {
  const QDateTime now = QDateTime::currentDateTime();
  panels_[5]->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
  panels_[6]->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
}

void MainStatusBar::showLocks() {
  // A lock that is off greys its label instead of hiding it, so the panels keep their places.
  panels_[1]->setEnabled(caps_);
  panels_[2]->setEnabled(num_);
  panels_[3]->setEnabled(insert_);
  panels_[4]->setEnabled(scroll_);
}

void MainStatusBar::keyEvent(const QKeyEvent& event) {
  // On X11 the event carries the Caps and Num Lock bits, so both flags are read afresh each time.
  // Elsewhere they are toggled below, as Insert and Scroll Lock are everywhere.
  if (x11()) {
    caps_ = event.nativeModifiers() & kX11Lock;
    num_ = event.nativeModifiers() & kX11Mod2;
  }
  const int key = event.key();
  if (key == Qt::Key_Insert || key == Qt::Key_ScrollLock || (!x11() && (key == Qt::Key_CapsLock || key == Qt::Key_NumLock))) {
    // A key event reaches the filter once for each widget it passes: a press counts only
    // when the key was up.
    if (event.type() == QEvent::KeyRelease) {
      held_.remove(key);
    } else if (!held_.contains(key)) {
      // If one Insert press passes three widgets, the first pass flips insert_ and the other two
      // find the key in held_ and change nothing.
      held_.insert(key);
      bool& on = key == Qt::Key_Insert ? insert_ : key == Qt::Key_ScrollLock ? scroll_ : key == Qt::Key_CapsLock ? caps_ : num_;
      on = !on;
    }
  }
  showLocks();
}

bool MainStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
    keyEvent(*static_cast<QKeyEvent*>(event));
  // The event is only watched, so it still reaches its widget.
  return QStatusBar::eventFilter(watched, event);
}

}  // namespace lwb
