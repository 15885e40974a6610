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

}  // namespace

QString UpgradeFileUrl() { return makerSetting("UpgradeFileURL", "https://www.lotwise.example/upgrade.txt"); }

QString UpgradeFileCopyUrl() {
  return makerSetting("UpgradeFileCopyURL", "https://data.kivo.example/lotwise/upgrade.txt");
}

QString DefaultVersionListUrl() { return makerSetting("VersionListURL", "https://www.lotwise.example/VersionsPr.xml"); }

QByteArray FetchMakerFile(const QString& url) {
  const QUrl address(url, QUrl::StrictMode);
  if (!address.isValid() || address.scheme() != u"https" || address.host().isEmpty()) return {};
  HttpRequestSpec spec;
  spec.url = url;
  spec.userAgent = QStringLiteral("Mozilla/4.0");
  const DownloadProxy proxy = PageDownloadProxy();
  spec.proxyHost = proxy.host;
  spec.proxyPort = proxy.port;
  const PageDownloadLimits& limits = PageDownloadTimeLimits();
  spec.connectTimeoutSecs = limits.connectSecs;
  spec.idleTimeoutSecs = limits.idleSecs;
  spec.totalTimeoutSecs = limits.totalSecs;
  spec.maxRedirects = kMaxPageRedirects;
  HttpRequest request;
  const HttpResponse response = request.send(spec);   // redirects stay on https
  return response.ok() ? response.body : QByteArray();
}

QString FetchUpgradeFile() {
  QByteArray bytes = FetchMakerFile(UpgradeFileUrl());
  if (bytes.isEmpty()) bytes = FetchMakerFile(UpgradeFileCopyUrl());
  return FromUtf8OrAnsi(bytes);
}

}  // namespace lwb
