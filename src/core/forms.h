#pragma once
// Each window class has one program-wide instance, made on first use and kept until it
// is unloaded; windows reach each other through these instances:
//   Form<frmItems>().show();   ...   Unload<frmReminder>();
#include <QPointer>
#include <QWidget>

namespace lwb {

namespace detail {
template <class W>
QPointer<W>& FormInstance() {
  static QPointer<W> instance;
  return instance;
}
}  // namespace detail

// The instance of window class W, made (not shown) when there is none.
template <class W>
W& Form() {
  QPointer<W>& instance = detail::FormInstance<W>();
  if (!instance) instance = new W();
  return *instance;
}

// True while an instance of W exists (made and not unloaded or deleted).
template <class W>
bool IsLoaded() {
  return !detail::FormInstance<W>().isNull();
}

// Hides the instance of W and deletes it once control is back in the event loop, so a
// window may unload itself from one of its own event handlers.  The next Form<W>()
// makes a new instance.  Nothing happens when there is none.
template <class W>
void Unload() {
  QPointer<W>& instance = detail::FormInstance<W>();
  if (!instance) return;
  W* window = instance.data();
  instance.clear();
  window->hide();
  window->deleteLater();
}

}  // namespace lwb
