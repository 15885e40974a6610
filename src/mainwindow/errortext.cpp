/*
 * Puts the text that GeneralErrorTextOf makes of an exception into a message box.
 */
#include "mainwindow/errortext.h"

#include "core/strings.h"
#include "platform/dialogs.h"

namespace lwb {

void ShowGeneralError(const std::exception& failure, QWidget* parent) {
  MsgBox(GeneralErrorTextOf(failure), vbOKOnly, LoadResString(12), parent);
}

}  // namespace lwb
