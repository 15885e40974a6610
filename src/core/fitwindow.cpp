#include "core/fitwindow.h"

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

}  // namespace lwb
