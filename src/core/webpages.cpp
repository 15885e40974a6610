/*
 * Supplies the default web addresses; the Kivo pages share one host constant, while the home page
 * has its own address.
 */
#include "core/webpages.h"

namespace lwb {

namespace {
const QString kKivoPages = QStringLiteral("https://cgi.kivo.example");
}

QString DefaultHomePage() { return QStringLiteral("https://www.lotwise.example/"); }
QString DefaultKivoStartPage() { return kKivoPages + QStringLiteral("/aw-cgi/KivoISAPI.dll?SellItem"); }
QString DefaultKivoLeaveFeedback() { return kKivoPages + QStringLiteral("/aw-cgi/KivoISAPI.dll?LeaveFeedbackShow"); }
QString DefaultKivoViewFeedback() {
  // Ends at "userid=", so a user id must be appended to complete the address.
  return kKivoPages + QStringLiteral("/aw-cgi/KivoISAPI.dll?ViewFeedback&userid=");
}
QString DefaultKivoSellerReport() {
  return kKivoPages + QStringLiteral("/ws/KivoISAPI.dll?MfcISAPICommand=ViewListedItems&rows=0&userid=");
}
// Likewise ends open, for an item number.
QString DefaultKivoListing() { return kKivoPages + QStringLiteral("/aw-cgi/KivoISAPI.dll?ViewItem&item="); }

}  // namespace lwb
