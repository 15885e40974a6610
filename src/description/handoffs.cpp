/*
 * Runs the opener registered for a window, or else notes the window's name. The openers and the
 * names live in function-local statics, so they exist from their first use, however early.
 */
#include "description/handoffs.h"

namespace lwb {
namespace {

QStringList& recorded() {
  static QStringList names;
  return names;
}

void Open(const std::function<void()>& opener, const QString& name) {
  if (opener) opener();
  else recorded() << name;
}

}  // namespace

DescriptionWindows& HandoffWindows() {
  static DescriptionWindows windows;
  return windows;
}

void OpenFtpWindow() { Open(HandoffWindows().openFtpWindow, QStringLiteral("frmFTP")); }
void OpenOptionsWindow() { Open(HandoffWindows().openOptionsWindow, QStringLiteral("frmOptions")); }

QStringList RecordedHandoffs() { return recorded(); }
void ClearRecordedHandoffs() { recorded().clear(); }

}  // namespace lwb
