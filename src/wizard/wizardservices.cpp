/*
 * Keeps the help service and the proxy service in two function-local holders, each built with its
 * default on first use. The getters hand out references into the holders and the setters destroy
 * the object held before, so a reference must not be kept across a set. The default proxy service
 * asks the system afresh on each call and takes the first way that names a host.
 */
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

// The ways the program's downloads take from the system to the maker's site.
class DownloadsSystemProxy : public SystemProxy {
 public:
  std::optional<int> ProxyEnable() override {
    const std::optional<QList<HttpProxy>> ways = systemWays();
    if (!ways) return std::nullopt;
    // The system did answer here, so an empty list or ways without a host give 0, not nothing.
    return firstProxy(*ways).host.isEmpty() ? 0 : 1;
  }

  std::optional<QString> ProxyServer() override {
    const HttpProxy given = firstProxy(systemWays().value_or(QList<HttpProxy>{}));
    if (given.host.isEmpty()) return std::nullopt;
    return given.host + u':' + QString::number(given.port);
  }

 private:
  static std::optional<QList<HttpProxy>> systemWays() { return SystemProxyFor(DefaultHomePage()); }
  static HttpProxy firstProxy(const QList<HttpProxy>& ways) {
    for (const HttpProxy& way : ways)
      if (!way.host.isEmpty()) return way;
    // The empty host tells both callers that no way has a proxy.
    return {};
  }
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
