#include "wizard/wizardservices.h"

namespace lwb {

namespace {

class NoHelp : public HelpService {
 public:
  void showContext(int) override {}
  void close() override {}
};

class EnvironmentProxy : public SystemProxy {
 public:
  std::optional<int> ProxyEnable() override { return variable().isEmpty() ? 0 : 1; }

  std::optional<QString> ProxyServer() override {
    QString server = variable();
    if (server.isEmpty()) return std::nullopt;
    const qsizetype scheme = server.indexOf(QLatin1String("://"));
    if (scheme >= 0) server = server.mid(scheme + 3);
    // Credentials in the address are the proxy's, never shown or stored by the wizard.
    const qsizetype at = server.lastIndexOf(u'@');
    if (at >= 0) server = server.mid(at + 1);
    while (server.endsWith(u'/')) server.chop(1);
    return server;
  }

 private:
  static QString variable() {
    QString value = qEnvironmentVariable("http_proxy").trimmed();
    if (value.isEmpty()) value = qEnvironmentVariable("HTTP_PROXY").trimmed();
    return value;
  }
};

std::unique_ptr<HelpService>& help() {
  static std::unique_ptr<HelpService> instance = std::make_unique<NoHelp>();
  return instance;
}

std::unique_ptr<SystemProxy>& proxy() {
  static std::unique_ptr<SystemProxy> instance = std::make_unique<EnvironmentProxy>();
  return instance;
}

}  // namespace

HelpService& WizardHelp() { return *help(); }

void SetWizardHelp(std::unique_ptr<HelpService> service) {
  help() = service ? std::move(service) : std::make_unique<NoHelp>();
}

SystemProxy& WizardSystemProxy() { return *proxy(); }

void SetWizardSystemProxy(std::unique_ptr<SystemProxy> service) {
  proxy() = service ? std::move(service) : std::make_unique<EnvironmentProxy>();
}

}  // namespace lwb
