#include "wizard/wizardservices.h"

#include "core/pagedownload.h"
#include "core/webpages.h"

namespace lwb {

namespace {

class NoHelp : public HelpService {
 public:
  void showContext(int) override {}
  void close() override {}
};

// The proxy the program's downloads take from the system, to the maker's site.
class DownloadsSystemProxy : public SystemProxy {
 public:
  std::optional<int> ProxyEnable() override { return proxy().host.isEmpty() ? 0 : 1; }

  std::optional<QString> ProxyServer() override {
    const DownloadProxy given = proxy();
    if (given.host.isEmpty()) return std::nullopt;
    return given.host + u':' + QString::number(given.port);
  }

 private:
  static DownloadProxy proxy() { return SystemProxyFor(DefaultHomePage()); }
};

std::unique_ptr<HelpService>& help() {
  static std::unique_ptr<HelpService> instance = std::make_unique<NoHelp>();
  return instance;
}

std::unique_ptr<SystemProxy>& proxy() {
  static std::unique_ptr<SystemProxy> instance = std::make_unique<DownloadsSystemProxy>();
  return instance;
}

}  // namespace

HelpService& WizardHelp() { return *help(); }

void SetWizardHelp(std::unique_ptr<HelpService> service) {
  help() = service ? std::move(service) : std::make_unique<NoHelp>();
}

SystemProxy& WizardSystemProxy() { return *proxy(); }

void SetWizardSystemProxy(std::unique_ptr<SystemProxy> service) {
  proxy() = service ? std::move(service) : std::make_unique<DownloadsSystemProxy>();
}

}  // namespace lwb
