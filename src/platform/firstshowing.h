#pragma once
// Writes "shown <ns>" to stderr once a window has been first exposed and painted (<ns>:
// CLOCK_MONOTONIC in nanoseconds), for those who time a start.  Header only, and Qt only,
// so that the start benchmark's bare-window yardstick reports the same moment in the same
// way without linking anything of the program's.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <time.h>

namespace lwb {

class FirstShowingReport : public QObject {
 public:
  // Watches window and goes with it (or once it has reported).
  explicit FirstShowingReport(QWidget* window) : QObject(window) { window->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The widget's platform window exists once the widget shows: watch it from then on.
    if (event->type() == QEvent::Show && watched == parent()) {
      watched->removeEventFilter(this);
      static_cast<QWidget*>(watched)->windowHandle()->installEventFilter(this);
      return false;
    }
    if (event->type() != QEvent::Expose) return false;
    watched->removeEventFilter(this);
    QCoreApplication::sendEvent(watched, event);   // painted and flushed
    if (!static_cast<QWindow*>(watched)->isExposed()) {
      watched->installEventFilter(this);
      return true;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "shown %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
    deleteLater();
    return true;
  }
};

}  // namespace lwb
