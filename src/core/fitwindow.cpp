#include "core/fitwindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/windowframe.h"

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

int BoxWidthFor(const QLineEdit& box, const QString& text) {
  QStyleOptionFrame option;
  option.initFrom(&box);
  option.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
  // QLineEdit keeps two pixels clear on either side of its text, and its text margins.
  const QMargins margins = box.textMargins();
  const QSize contents(box.fontMetrics().horizontalAdvance(text) + 2 * 2 + margins.left() + margins.right(),
                       box.sizeHint().height());
  return box.style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, &box).width();
}

namespace {

const QScreen* ScreenOf(const QWidget& window, const QRect& frame) {
  if (const QScreen* screen = QGuiApplication::screenAt(frame.center())) return screen;
  if (const QScreen* screen = window.screen()) return screen;
  return QGuiApplication::primaryScreen();
}

// Where the shown window's frame lies.
QRect FrameOf(const QWidget& window) {
  const std::optional<QMargins> margins = WindowFrameMargins(window);
  return margins ? window.geometry().marginsAdded(*margins) : window.frameGeometry();
}

// Chooses the place of a window's frame (its top left corner) from the frame as it is and
// the available area of its screen.
using FrameCorner = std::function<QPoint(const QRect& frame, const QRect& room)>;

// Fits the window into the available area of its screen: no larger than that area leaves
// room for with the frame, and its frame wholly on it, at the place nearest to the one
// chosen.  margins: those the window manager states for the shown window's frame, by
// which the window is placed exactly; without them it is placed by Qt's own view of its
// frame, where pos() is the frame's corner (also the one it is to have while the window
// waits to show).
void FitFrame(QWidget& window, const std::optional<QMargins>& margins, const FrameCorner& corner) {
  if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QWindow* handle = window.windowHandle();
  const bool exact = margins && handle;
  const QRect inside = exact ? handle->geometry() : window.geometry();
  const QPoint offset = exact ? QPoint(margins->left(), margins->top()) : QPoint();
  const QSize border = exact ? QSize(margins->left() + margins->right(), margins->top() + margins->bottom())
                             : window.frameGeometry().size() - window.size();
  QRect frame(exact ? inside.topLeft() - offset : window.pos(), inside.size() + border);
  const QScreen* screen = ScreenOf(window, frame);
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QSize size = inside.size().boundedTo(room.size() - border);
  frame.setSize(size + border);
  const QPoint at = corner(frame, room);
  frame.moveTopLeft({std::max(room.left(), std::min(at.x(), room.right() + 1 - frame.width())),
                     std::max(room.top(), std::min(at.y(), room.bottom() + 1 - frame.height()))});
  if (exact) {
    window.setGeometry(QRect(frame.topLeft() + offset, size));
  } else {
    window.resize(size);
    window.move(frame.topLeft());
  }
}

// Fits its window (FitFrame) now, again when the window next shows, and once more when
// the window manager has given it its frame: with the window's exposure on the screen, or
// with the move or resize the frame brings.  Then it goes; also when the window hides
// before that.
class PlaceWithFrame : public QObject {
  static constexpr QLatin1StringView kName{"lwb-place-with-frame"};

 public:
  PlaceWithFrame(QWidget& window, FrameCorner corner) : QObject(&window), corner_(std::move(corner)) {
    // A later placing replaces one that has not ended.
    for (QObject* earlier : window.findChildren<QObject*>(kName, Qt::FindDirectChildrenOnly))
      if (earlier != this) delete earlier;
    setObjectName(kName);
    FitFrame(window, std::nullopt, corner_);
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (done_) return false;
    QWidget& window = *static_cast<QWidget*>(parent());
    switch (event->type()) {
      case QEvent::Show:
        if (watched != &window) break;
        FitFrame(window, std::nullopt, corner_);
        if (QWindow* handle = window.windowHandle()) handle->installEventFilter(this);
        break;
      case QEvent::Expose:
      case QEvent::Move:
      case QEvent::Resize:
        if (!window.isVisible()) break;
        if (const std::optional<QMargins> margins = WindowFrameMargins(window)) {
          FitFrame(window, margins, corner_);
          finish();
        }
        break;
      case QEvent::Hide:
        if (watched == &window) finish();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void finish() {
    done_ = true;
    deleteLater();
  }

  FrameCorner corner_;
  bool done_ = false;
};

}  // namespace

void FitStoredPlace(QWidget& window) {
  new PlaceWithFrame(window, [](const QRect& frame, const QRect&) { return frame.topLeft(); });
}

void FitCentred(QWidget& window, const QWidget* other) {
  new PlaceWithFrame(window, [over = QPointer<const QWidget>(other)](const QRect& frame, const QRect& room) {
    const QRect centre = over ? FrameOf(*over) : room;
    return QPoint(centre.left() + (centre.width() - frame.width()) / 2,
                  centre.top() + (centre.height() - frame.height()) / 2);
  });
}

}  // namespace lwb
