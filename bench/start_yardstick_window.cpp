// The yardstick of the program's start (process_start_bench): a bare Qt Widgets program
// that shows one window of the main window's default size and, like the program started
// with LWBASIC_REPORT_SHOWN=1, writes "shown <ns>" to stderr once that window has been
// first exposed and painted (<ns>: CLOCK_MONOTONIC in nanoseconds).  It then waits to be
// ended.
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <time.h>

namespace {

class FirstShowing : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The widget's platform window exists once the widget shows: watch it from then on.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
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
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Yardstick"));
  window.resize(813, 581);
  FirstShowing watcher;
  window.installEventFilter(&watcher);
  window.show();
  return app.exec();
}
