/*
 * Routes one scheme's URLs to the open slot by name, from construction until destruction.
 */
#include "support/url_catcher.h"

#include <QDesktopServices>

namespace lwbtest {

UrlCatcher::UrlCatcher(const QString& scheme) : scheme_(scheme) { QDesktopServices::setUrlHandler(scheme_, this, "open"); }

UrlCatcher::~UrlCatcher() { QDesktopServices::unsetUrlHandler(scheme_); }

}  // namespace lwbtest
