#include "core/fitwindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace lwb {

void FitHeightToContents(QWidget& window) {
  QLayout* layout = window.layout();
  if (!layout) return;
  layout->invalidate();
  const int width = std::max(window.width(), layout->totalMinimumSize().width());
  int height = std::max(window.height(), layout->totalMinimumSize().height());
  if (layout->hasHeightForWidth()) height = std::max(height, layout->totalHeightForWidth(width));
  if (const QScreen* screen = window.screen()) height = std::min(height, screen->availableGeometry().height());
  window.resize(width, height);
}

namespace {

const QScreen* ScreenOf(const QWidget& window, const QRect& frame) {
  if (const QScreen* screen = QGuiApplication::screenAt(frame.center())) return screen;
  if (const QScreen* screen = window.screen()) return screen;
  return QGuiApplication::primaryScreen();
}

}  // namespace

QPoint PlaceOnScreen(const QWidget& window, QPoint corner) {
  const QSize size = window.frameGeometry().size();
  const QScreen* screen = ScreenOf(window, QRect(corner, size));
  if (!screen) return corner;
  const QRect room = screen->availableGeometry();
  corner.setX(std::max(room.left(), std::min(corner.x(), room.left() + room.width() - size.width())));
  corner.setY(std::max(room.top(), std::min(corner.y(), room.top() + room.height() - size.height())));
  return corner;
}

QPoint CentreOnScreen(const QWidget& window) {
  const QSize size = window.frameGeometry().size();
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return window.pos();
  const QRect room = screen->availableGeometry();
  return PlaceOnScreen(window, QPoint(room.left() + (room.width() - size.width()) / 2,
                                      room.top() + (room.height() - size.height()) / 2));
}

QPoint CentreOver(const QWidget& window, const QWidget* other) {
  if (!other) return CentreOnScreen(window);
  const QRect over = other->frameGeometry();
  const QSize size = window.frameGeometry().size();
  return PlaceOnScreen(window, QPoint(over.left() + (over.width() - size.width()) / 2,
                                      over.top() + (over.height() - size.height()) / 2));
}

namespace {

void FitNow(QWidget& window) {
  if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QRect frame = window.frameGeometry();
  const QScreen* screen = ScreenOf(window, frame);
  if (!screen) return;
  const QSize room = screen->availableGeometry().size() - (frame.size() - window.size());
  const QSize size = window.size().boundedTo(room);
  if (size != window.size()) window.resize(size);
  window.move(PlaceOnScreen(window, window.pos()));
}

// Fits its window again at the window's next showing, then goes.
class FitAtShowing : public QObject {
 public:
  explicit FitAtShowing(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) {
      FitNow(*static_cast<QWidget*>(watched));
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void FitStoredPlace(QWidget& window) {
  FitNow(window);
  new FitAtShowing(window);
}

}  // namespace lwb
