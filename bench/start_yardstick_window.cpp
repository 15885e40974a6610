// The yardstick of the program's start (process_start_bench): a bare Qt Widgets program
// that shows one window of the main window's default size and, like the program started
// with LWBASIC_REPORT_SHOWN=1, writes "shown <ns>" to stderr once that window has been
// first exposed and painted (<ns>: CLOCK_MONOTONIC in nanoseconds).  It then waits to be
// ended.  The report is a header of Qt code alone: nothing of the program is linked.
#include <QApplication>
#include <QWidget>

#include "platform/firstshowing.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Yardstick"));
  window.resize(813, 581);
  new lwb::FirstShowingReport(&window);
  window.show();
  return app.exec();
}
