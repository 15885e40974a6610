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
  HttpRequestSpec outgoing;
  outgoing.url = url;
  outgoing.userAgent = QStringLiteral("Mozilla/4.0");
  refusal = UseDownloadProxy(outgoing);
  if (!refusal.isEmpty()) return {};
  const PageDownloadLimits& limits = PageDownloadTimeLimits();
  outgoing.connectTimeoutSecs = limits.connectSecs;
  outgoing.idleTimeoutSecs = limits.idleSecs;
  outgoing.totalTimeoutSecs = limits.totalSecs;
  outgoing.maxRedirects = kMaxPageRedirects;
  HttpRequest request;
  const HttpResponse response = request.send(outgoing);   // redirects stay on https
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
