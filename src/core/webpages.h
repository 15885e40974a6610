#pragma once
// The maker's home page and the marketplace's web pages that the program opens or builds
// links from, until the settings (or the start-up checks) name others.
#include <QString>

namespace lwb {

QString DefaultHomePage();           // ends with "/": help pages are named after it
QString DefaultKivoStartPage();      // listing an item for sale
QString DefaultKivoLeaveFeedback();
QString DefaultKivoViewFeedback();   // ends with "&userid="
QString DefaultKivoSellerReport();   // ends with "&userid="
QString DefaultKivoListing();        // ends with "&item="

}  // namespace lwb
