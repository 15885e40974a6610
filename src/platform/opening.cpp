#include "platform/opening.h"

#include <QEvent>
#include <QWidget>
#include <utility>

namespace lwb {

namespace {

class OpeningRead : public QObject {
 public:
  OpeningRead(QWidget& window, std::function<void()> read) : QObject(&window), read_(std::move(read)) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window system's own showings (a restore after a minimise) are spontaneous.
    if (watched == parent() && event->type() == QEvent::Show && !event->spontaneous()) read_();
    return false;
  }

 private:
  std::function<void()> read_;
};

}  // namespace

void ReadOnOpening(QWidget& window, std::function<void()> read) { new OpeningRead(window, std::move(read)); }

}  // namespace lwb
