// GLib's headers come first: Qt's keyword macros ("signals") clash with them.
#include <gio/gio.h>
#include <proxy.h>

#include "platform/desktopproxy.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace lwb {

namespace {

// The first of the variables that the session sets, trimmed; empty when it sets none.
QString sessionVariable(const char* lower, const char* upper) {
  const QString value = qEnvironmentVariable(lower).trimmed();
  return value.isEmpty() ? qEnvironmentVariable(upper).trimmed() : value;
}

// An http:// proxy address as host and port (80 when it names none), with the user name and
// password it carries; none for any other.
std::optional<HttpProxy> httpProxy(const QString& address) {
  const QUrl url(address);
  if (url.scheme() != u"http" || url.host().isEmpty()) return std::nullopt;
  return HttpProxy{url.host(), url.port(80), url.userName(QUrl::FullyDecoded), url.password(QUrl::FullyDecoded)};
}

QList<HttpProxy> directly() { return {HttpProxy{}}; }

bool kdeSession() { return !qEnvironmentVariableIsEmpty("KDE_FULL_SESSION"); }

// Whether the session is GNOME's, or one of a desktop built on it that keeps its proxy
// settings in GNOME's (org.gnome.system.proxy): GNOME's own sessions (gnome, gnome-xorg,
// gnome-wayland, gnome-classic...), Ubuntu's, Unity, Cinnamon, MATE, Budgie and Pantheon, as
// XDG_CURRENT_DESKTOP (a list separated by ":") or DESKTOP_SESSION names them.
bool gnomeBasedSession() {
  if (kdeSession()) return false;
  if (!qEnvironmentVariableIsEmpty("GNOME_DESKTOP_SESSION_ID")) return true;
  QStringList names = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
  names << qEnvironmentVariable("DESKTOP_SESSION");
  static const QStringList kBuiltOnGnome{QStringLiteral("ubuntu"),   QStringLiteral("unity"),
                                         QStringLiteral("cinnamon"), QStringLiteral("x-cinnamon"),
                                         QStringLiteral("mate"),     QStringLiteral("budgie"),
                                         QStringLiteral("pantheon")};
  return std::any_of(names.cbegin(), names.cend(), [](const QString& name) {
    const QString lower = name.trimmed().toLower();
    return lower.contains(u"gnome") || std::any_of(kBuiltOnGnome.cbegin(), kBuiltOnGnome.cend(),
                                                   [&lower](const QString& kind) { return lower.startsWith(kind); });
  });
}

// Whether GNOME's proxy settings name a mode that was chosen: one the seller set ("None"
// too: the proxy switched off), or, as the system's default, one other than "None".  Read
// through GSettings, kept to the end of the process as libproxy's reader is.
bool gnomeProxyModeChosen() {
  static GSettings* const settings = []() -> GSettings* {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE) : nullptr;
    if (!schema) return nullptr;
    GSettings* made = g_settings_new_full(schema, nullptr, nullptr);
    g_settings_schema_unref(schema);
    return made;
  }();
  if (!settings) return false;
  GVariant* set = g_settings_get_user_value(settings, "mode");
  gchar* mode = g_settings_get_string(settings, "mode");
  const bool chosen = set || qstrcmp(mode, "none") != 0;
  if (set) g_variant_unref(set);
  g_free(mode);
  return chosen;
}

// Whether KDE's proxy settings (kioslaverc, in the folders of the configuration) name the
// proxy's type, as KDE's settings write it once the seller applied them.
bool kdeProxyTypeSet() {
  const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  return std::any_of(folders.cbegin(), folders.cend(), [](const QString& folder) {
    return QSettings(folder + QStringLiteral("/kioslaverc"), QSettings::IniFormat)
        .contains(QStringLiteral("Proxy Settings/ProxyType"));
  });
}

// libproxy's reader, made once: it loads the desktops' modules, and with GNOME's starts
// the helper that follows its settings (which ends with the program).  It takes GNOME's
// settings only where the session is "gnome" by name or GNOME_DESKTOP_SESSION_ID is set,
// as GNOME's own session sets it: a session of a desktop built on GNOME sets the latter
// here, before the reader is made.  The reader is kept to the end of the process, never
// freed: freeing it unloads its modules, while the JavaScript engine that runs a PAC
// script keeps threads running in their code, which then crash the program as it exits.
pxProxyFactory* factory() {
  static pxProxyFactory* const reader = [] {
    if (gnomeBasedSession() && qEnvironmentVariableIsEmpty("GNOME_DESKTOP_SESSION_ID"))
      qputenv("GNOME_DESKTOP_SESSION_ID", "this-is-deprecated");
    return px_proxy_factory_new();
  }();
  return reader;
}

// The ways the desktop's own settings give, through libproxy.
QList<HttpProxy> desktopsWays(const QString& url) {
  char** proxies = factory() ? px_proxy_factory_get_proxies(factory(), url.toUtf8().constData()) : nullptr;
  QList<HttpProxy> ways;
  for (char** proxy = proxies; proxy && *proxy; ++proxy) {
    const QString answer = QString::fromUtf8(*proxy);
    if (answer == u"direct://") ways << HttpProxy{};
    else if (const std::optional<HttpProxy> given = httpProxy(answer)) ways << *given;
  }
  px_proxy_factory_free_proxies(proxies);
  return ways.isEmpty() ? directly() : ways;
}

// The way the session's variables give, as the programs of a desktop read them: the https
// proxy for an https address, else the http proxy, else all_proxy; directly for a host
// no_proxy names, or where the variables name no HTTP proxy for the address.  Nothing where
// they name no proxy at all.
std::optional<QList<HttpProxy>> sessionsWay(const QString& url) {
  const QString secure = sessionVariable("https_proxy", "HTTPS_PROXY");
  const QString plain = sessionVariable("http_proxy", "HTTP_PROXY");
  const QString every = sessionVariable("all_proxy", "ALL_PROXY");
  if (secure.isEmpty() && plain.isEmpty() && every.isEmpty()) return std::nullopt;
  if (SessionSendsDirectly(url)) return directly();
  QString named = url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive) ? secure : QString();
  if (named.isEmpty()) named = plain;
  if (named.isEmpty()) named = every;
  if (const std::optional<HttpProxy> given = httpProxy(named)) return QList<HttpProxy>{*given};
  return directly();
}

}  // namespace

std::optional<QList<HttpProxy>> DesktopProxy(const QString& url) {
  // A desktop's own settings take the place of the session's variables, as its programs
  // read them, once they were chosen.
  if ((gnomeBasedSession() && gnomeProxyModeChosen()) || (kdeSession() && kdeProxyTypeSet()))
    return desktopsWays(url);
  return sessionsWay(url);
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
