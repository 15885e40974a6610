/*
 * Holds the one installed host in a function-local static, built on first use, with a do-nothing
 * fallback beside it.
 */
#include "options/optionshost.h"

namespace lwb {

namespace {
std::unique_ptr<OptionsHost>& installed() {
  static std::unique_ptr<OptionsHost> host;
  return host;
}
}  // namespace

OptionsHost& GetOptionsHost() {
  static OptionsHost nothing;
  return installed() ? *installed() : nothing;
}

void SetOptionsHost(std::unique_ptr<OptionsHost> host) { installed() = std::move(host); }

}  // namespace lwb
