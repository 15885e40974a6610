#pragma once
// The main window's general error message.
#include "core/helpers.h"
#include <exception>

class QWidget;

namespace lwb {

// Shows the general error message of a failure (GeneralErrorTextOf), titled "Error", with
// an OK button.
void ShowGeneralError(const std::exception& failure, QWidget* parent);

}  // namespace lwb
