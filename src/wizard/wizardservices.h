#pragma once
// Services of the desktop the wizard uses, behind interfaces tests replace.
#include <QString>
#include <memory>
#include <optional>

namespace lwb {

// Context help by number.  No help is installed with the program: the default does
// nothing.
class HelpService {
 public:
  virtual ~HelpService() = default;
  virtual void showContext(int contextId) = 0;
  virtual void close() = 0;   // closes what showContext opened
};
HelpService& WizardHelp();
void SetWizardHelp(std::unique_ptr<HelpService> help);   // nullptr: the default again

// The desktop's proxy settings: whether a proxy is in use (1) or its settings send directly
// (0), and the proxy's "host:port".  Nothing when the value cannot be read, or the desktop
// gives no proxy at all.  The default is the way that the program's downloads take from the
// system (SystemProxyFor) to the maker's site: its first proxy.
class SystemProxy {
 public:
  virtual ~SystemProxy() = default;
  virtual std::optional<int> ProxyEnable() = 0;
  virtual std::optional<QString> ProxyServer() = 0;
};
SystemProxy& WizardSystemProxy();
void SetWizardSystemProxy(std::unique_ptr<SystemProxy> proxy);   // nullptr: the default

}  // namespace lwb
