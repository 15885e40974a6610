/*
 * Builds a button row without a parent; the caller's layout takes ownership.
 */
#include "core/buttonrow.h"

namespace lwb {

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QWidget* button : buttons) row->addWidget(button);
  return row;
}

}  // namespace lwb
