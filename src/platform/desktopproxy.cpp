#include "platform/desktopproxy.h"

#include <proxy.h>

#include <QStringList>
#include <QUrl>

namespace lwb {

namespace {

// The first of the variables that the session sets, trimmed; empty when it sets none.
QString sessionVariable(const char* lower, const char* upper) {
  const QString value = qEnvironmentVariable(lower).trimmed();
  return value.isEmpty() ? qEnvironmentVariable(upper).trimmed() : value;
}

// An http:// proxy address as host and port (80 when it names none); none for any other.
DownloadProxy httpProxy(const QString& address) {
  const QUrl url(address);
  if (url.scheme() != u"http" || url.host().isEmpty()) return {};
  return {url.host(), url.port(80)};
}

// libproxy's reader, made once: it loads the desktops' modules, and with GNOME's starts
// the helper that follows its settings (which ends with the program).  Its lookups read the
// session's variables anew.  It is kept to the end of the process, never freed: freeing
// it unloads its modules, while the JavaScript engine that runs a PAC script keeps threads
// running in their code, which then crash the program as it exits.
pxProxyFactory* factory() {
  static pxProxyFactory* const reader = px_proxy_factory_new();
  return reader;
}

}  // namespace

DownloadProxy DesktopProxy(const QString& url) {
  char** proxies = factory() ? px_proxy_factory_get_proxies(factory(), url.toUtf8().constData()) : nullptr;
  QStringList answers;
  for (char** proxy = proxies; proxy && *proxy; ++proxy) answers << QString::fromUtf8(*proxy);
  px_proxy_factory_free_proxies(proxies);
  // Its answers in the order to try: the first that is direct or an HTTP proxy is taken.
  for (const QString& answer : answers) {
    if (answer == u"direct://") break;
    if (const DownloadProxy proxy = httpProxy(answer); !proxy.host.isEmpty()) return proxy;
  }
  if (!sessionVariable("http_proxy", "HTTP_PROXY").isEmpty() || !sessionVariable("https_proxy", "HTTPS_PROXY").isEmpty())
    return {};
  return httpProxy(sessionVariable("all_proxy", "ALL_PROXY"));
}

bool SessionSendsDirectly(const QString& url) {
  const QString host = QUrl(url).host().toLower();
  if (host.isEmpty()) return false;
  for (QString name : sessionVariable("no_proxy", "NO_PROXY").split(u',', Qt::SkipEmptyParts)) {
    name = name.trimmed().toLower();
    if (name == u"*") return true;
    if (name.startsWith(u"*.")) name.remove(0, 1);
    if (name.startsWith(u'.')) name.remove(0, 1);
    if (!name.isEmpty() && (host == name || host.endsWith(u'.' + name))) return true;
  }
  return false;
}

}  // namespace lwb
