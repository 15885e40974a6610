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

// The address's content, or empty; with why, when the proxy refused it or it was not sent
// for the proxy's user name and password (the seller was told).
QByteArray fetch(const QString& url, QString& refusal) {
  refusal.clear();
  const QUrl address(url, QUrl::StrictMode);
  if (!address.isValid() || address.scheme() != u"https" || address.host().isEmpty()) return {};
  HttpRequestSpec spec;
  spec.url = url;
  spec.userAgent = QStringLiteral("Mozilla/4.0");
  refusal = UseDownloadProxy(spec);
  if (!refusal.isEmpty()) return {};
  const PageDownloadLimits& limits = PageDownloadTimeLimits();
  spec.connectTimeoutSecs = limits.connectSecs;
  spec.idleTimeoutSecs = limits.idleSecs;
  spec.totalTimeoutSecs = limits.totalSecs;
  spec.maxRedirects = kMaxPageRedirects;
  HttpRequest request;
  const HttpResponse response = request.send(spec);   // redirects stay on https
  if (TellProxyRefusal(response)) refusal = response.errorText;
  return response.ok() ? response.body : QByteArray();
}

}  // namespace

QString UpgradeFileUrl() { return makerSetting("UpgradeFileURL", "https://www.lotwise.example/upgrade.txt"); }

QString UpgradeFileCopyUrl() {
  return makerSetting("UpgradeFileCopyURL", "https://data.kivo.example/lotwise/upgrade.txt");
}

QString DefaultVersionListUrl() { return makerSetting("VersionListURL", "https://www.lotwise.example/VersionsPr.xml"); }

QByteArray FetchMakerFile(const QString& url) {
  QString refusal;
  return fetch(url, refusal);
}

QString FetchUpgradeFile(QString* proxyRefusal) {
  QString refusal;
  QByteArray bytes = fetch(UpgradeFileUrl(), refusal);
  // The copy goes through the same proxy: it is not asked for once that was refused.
  if (bytes.isEmpty() && refusal.isEmpty()) bytes = fetch(UpgradeFileCopyUrl(), refusal);
  if (proxyRefusal) *proxyRefusal = refusal;
  return FromUtf8OrAnsi(bytes);
}

}  // namespace lwb
