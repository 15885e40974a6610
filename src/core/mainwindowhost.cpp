/*
 * Owns the one registered host; registering another destroys the earlier one, so a pointer from
 * HostWindow should not be kept.
 */
#include "core/mainwindowhost.h"

namespace lwb {

namespace {

std::unique_ptr<MainWindowHost>& host() {
  static std::unique_ptr<MainWindowHost> instance;
  return instance;
}

}  // namespace

void SetMainWindowHost(std::unique_ptr<MainWindowHost> h) { host() = std::move(h); }

MainWindowHost* HostWindow() { return host().get(); }

}  // namespace lwb
