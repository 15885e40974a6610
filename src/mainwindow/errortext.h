#pragma once
// The main window's general error message.
#include "core/helpers.h"
#include <exception>

class QWidget;

namespace lwb {

// The general error message of a failure: its number, where it came from and what it says.
QString GeneralErrorTextOf(const std::exception& failure);
// Shows the general error message of a failure, titled "Error", with an OK button.
void ShowGeneralError(const std::exception& failure, QWidget* parent);

}  // namespace lwb
