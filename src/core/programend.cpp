#include "core/programend.h"

#include <QApplication>
#include <QPointer>
#include <QScopedValueRollback>

namespace lwb {

namespace {

std::optional<ProgramEnd> ending;

}  // namespace

bool CloseProgramWindows(ProgramEnd how, const QList<const QWidget*>& keep) {
  const QScopedValueRollback<std::optional<ProgramEnd>> during(ending, how);
  // A window's close may delete other windows (its own, unloaded with it): each is looked
  // at again before it is asked.
  QList<QPointer<QWidget>> windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (!window->parentWidget() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip &&
        window->windowType() != Qt::Desktop && !keep.contains(window))
      windows << window;
  bool closed = true;
  for (const QPointer<QWidget>& window : windows) {
    if (!window || window->close()) continue;
    if (how == ProgramEnd::Asked) return false;
    closed = false;
  }
  return closed;
}

std::optional<ProgramEnd> EndingProgram() { return ending; }

}  // namespace lwb
