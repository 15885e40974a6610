#pragma once
// The proxy the desktop gives, read where Linux desktops keep it: the desktop's own proxy
// settings (GNOME's, which the desktops built on it share, KDE's, a PAC address), through
// libproxy, where they were chosen; else the session's http_proxy, https_proxy, all_proxy
// and no_proxy (either case).
#include <QList>
#include <QString>
#include <optional>

#include "platform/http.h"

namespace lwb {

// The ways the desktop gives for a request to url, in the order to try them, each an HTTP
// proxy or directly (an empty host): a PAC script's list whole, its DIRECT where it names
// it; proxies of another kind (SOCKS) are left out.  A proxy's address may carry a user
// name and password (the session's "http://user:password@host:port", GNOME's
// authentication), which come with it.  Only directly where the desktop sends url so: a
// host its settings or no_proxy name, a PAC script's DIRECT, its proxy switched off.
// Nothing where the desktop gives no proxy at all: the session names no proxy, and its
// desktop keeps no proxy setting that was chosen (GNOME's proxy mode neither set nor other
// than "None", KDE's proxy type never set).
std::optional<QList<HttpProxy>> DesktopProxy(const QString& url);

// Whether the session's no_proxy (else NO_PROXY) names the host of url, as the programs of
// a desktop read it: a comma-separated list of names, each of which takes its subdomains
// too (a leading "." or "*." changes nothing), addresses, and "*" for every host.
bool SessionSendsDirectly(const QString& url);

}  // namespace lwb
