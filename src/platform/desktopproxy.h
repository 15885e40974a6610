#pragma once
// The proxy the desktop gives, read where Linux desktops keep it: the session's
// http_proxy, https_proxy and no_proxy (either case), the desktop's own proxy settings
// (GNOME's, KDE's, a PAC address), through libproxy; and all_proxy, which libproxy does
// not read.
#include <QString>

namespace lwb {

// A proxy server: its host name or address (empty: none) and its port.
struct DownloadProxy {
  QString host;
  int port = 80;
};

// The HTTP proxy through which the desktop sends a request to url; none where it sends it
// directly (a no_proxy or ignored host among them) or gives only a proxy of another kind
// (SOCKS).  Where libproxy gives none and the session names no http or https proxy, the
// session's all_proxy (else ALL_PROXY) when it is an HTTP proxy.  A user name and password
// in the proxy's address are not taken.
DownloadProxy DesktopProxy(const QString& url);

// Whether the session's no_proxy (else NO_PROXY) names the host of url, as the programs of
// a desktop read it: a comma-separated list of names, each of which takes its subdomains
// too (a leading "." or "*." changes nothing), addresses, and "*" for every host.
bool SessionSendsDirectly(const QString& url);

}  // namespace lwb
