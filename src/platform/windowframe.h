#pragma once
// The frame that the window manager gives a top-level window.
#include <QMargins>
#include <optional>

class QWidget;

namespace lwb {

// The margins of the frame that the window manager has given the shown top-level window
// on X11 (left, title bar, right, bottom) in the window's pixels, as it states them on the
// window (_NET_FRAME_EXTENTS, set before it maps the window); nothing while it states
// none, and on other platforms, where Qt knows a window's frame once the window shows.
// On X11 Qt's own figure may have been taken while the frame was still being made, and is
// kept until the window next moves.
std::optional<QMargins> WindowFrameMargins(const QWidget& window);

}  // namespace lwb
