#include "core/fitwindow.h"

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

}  // namespace lwb
