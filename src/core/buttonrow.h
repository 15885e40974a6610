#pragma once
// The row of command buttons at the foot of the program's small windows.
#include <QHBoxLayout>
#include <QWidget>
#include <initializer_list>

namespace lwb {

// The buttons side by side, pushed to the right edge, in the order given.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> buttons);

}  // namespace lwb
