/*
 * Reads the window frame's size from the X11 property _NET_FRAME_EXTENTS and converts it to Qt's
 * margins and scale, giving nothing where it can't be had.
 */
#include "platform/windowframe.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace lwb {

namespace {

// The frame extents the window manager states on the X11 window, in the screen's pixels
// (left, right, top, bottom); nothing when it states none.
std::optional<QMargins> statedFrameExtents(xcb_connection_t* x, xcb_window_t window, qreal scale) {
  constexpr char kName[] = "_NET_FRAME_EXTENTS";
  // The 1 asks for the atom only if it already exists, so none is created on the server.
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(x, xcb_intern_atom(x, 1, sizeof kName - 1, kName), nullptr), std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return std::nullopt;
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
      xcb_get_property_reply(x, xcb_get_property(x, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr),
      std::free);
  // Accepts exactly four 32-bit cardinals, 16 bytes, so the reads of extents[0] to extents[3] stay
  // inside the reply.
  if (!property || property->type != XCB_ATOM_CARDINAL || property->format != 32 ||
      xcb_get_property_value_length(property.get()) != 4 * 4)
    return std::nullopt;
  const auto* extents = static_cast<const quint32*>(xcb_get_property_value(property.get()));
  // QMargins takes left, top, right, bottom, hence the order 0, 2, 1, 3. Extents 2, 2, 60, 2 at
  // scale 2 give margins 1, 30, 1, 1.
  return QMargins(qRound(extents[0] / scale), qRound(extents[2] / scale), qRound(extents[1] / scale),
                  qRound(extents[3] / scale));
}

}  // namespace

std::optional<QMargins> WindowFrameMargins(const QWidget& window) {
  QWindow* handle = window.windowHandle();
  // Checked before winId(), which could otherwise create the native window.
  if (!window.isWindow() || !handle || !handle->handle()) return std::nullopt;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() != u"xcb" || !x11 || !x11->connection()) return std::nullopt;
  return statedFrameExtents(x11->connection(), xcb_window_t(handle->winId()), handle->devicePixelRatio());
}

}  // namespace lwb
