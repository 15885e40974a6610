#include "maintenance/makerfiles.h"

#include <QUrl>

#include "core/pagedownload.h"
#include "platform/ansi.h"
#include "platform/http.h"
#include "platform/settings.h"

namespace lwb {

namespace {

QString makerSetting(const char* key, const char* def) {
  return GetSetting(MachineSettingsName(), QStringLiteral("Maker"), QLatin1String(key), QLatin1String(def));
}

// The address's content, or empty; refused when the proxy's credentials stopped it (the
// seller was told why).
QByteArray fetch(const QString& url, bool& refused) {
  refused = false;
  const QUrl address(url, QUrl::StrictMode);
  if (!address.isValid() || address.scheme() != u"https" || address.host().isEmpty()) return {};
  HttpRequestSpec spec;
  spec.url = url;
  spec.userAgent = QStringLiteral("Mozilla/4.0");
  if (!UseDownloadProxy(spec)) {
    refused = true;
    return {};
  }
  const PageDownloadLimits& limits = PageDownloadTimeLimits();
  spec.connectTimeoutSecs = limits.connectSecs;
  spec.idleTimeoutSecs = limits.idleSecs;
  spec.totalTimeoutSecs = limits.totalSecs;
  spec.maxRedirects = kMaxPageRedirects;
  HttpRequest request;
  const HttpResponse response = request.send(spec);   // redirects stay on https
  refused = response.error == HttpResponse::Error::NoCredential;
  TellProxyRefusal(response);
  return response.ok() ? response.body : QByteArray();
}

}  // namespace

QString UpgradeFileUrl() { return makerSetting("UpgradeFileURL", "https://www.lotwise.example/upgrade.txt"); }

QString UpgradeFileCopyUrl() {
  return makerSetting("UpgradeFileCopyURL", "https://data.kivo.example/lotwise/upgrade.txt");
}

QString DefaultVersionListUrl() { return makerSetting("VersionListURL", "https://www.lotwise.example/VersionsPr.xml"); }

QByteArray FetchMakerFile(const QString& url) {
  bool refused = false;
  return fetch(url, refused);
}

QString FetchUpgradeFile() {
  bool refused = false;
  QByteArray bytes = fetch(UpgradeFileUrl(), refused);
  // The copy goes through the same proxy: it is not asked for once that was refused.
  if (bytes.isEmpty() && !refused) bytes = fetch(UpgradeFileCopyUrl(), refused);
  return FromUtf8OrAnsi(bytes);
}

}  // namespace lwb
