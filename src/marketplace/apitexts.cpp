/*
 * Supplies the wording that the error reports and the API calls have in common, so that a code is
 * explained alike wherever it turns up. The functions build their text at each call, some from the
 * string resources or the shared state, so those must be filled before the texts are asked for.
 */
#include "marketplace/apitexts.h"

#include <QStringList>

#include "core/state.h"
#include "core/strings.h"

namespace lwb::apitexts {

namespace {

// Joins without a closing line break; callers add their own where one is needed.
QString lines(const QStringList& parts) { return parts.join(kCrLf); }

// A sample logo picture on the maker's web site, named in the hint of error 85.
QString sampleLogoAddress() {
  // A copy, so trimming the slashes leaves the shared address as it is. An address ending in "//"
  // loses both, and the path below then adds exactly one.
  QString home = State().HomePageUrl;
  while (home.endsWith(QLatin1Char('/'))) home.chop(1);
  return home + QStringLiteral("/images/samplelogo.gif");
}

}  // namespace

QString baseSettingsName() { return LoadResString(879); }

// ReadApiAnswer puts this in place of the marketplace's own long message for code 84, and hintFor
// uses it too, so a change of wording shows in both.
QString galleryImage() {
  return lines({
      QStringLiteral("The image provided for the Gallery URL was not valid."),
      QStringLiteral("Possible causes for this error are:"),
      QString(),
      QStringLiteral("1) A missing Web Images URL setting (on the FTP (Listing Images) tab of the User Profile screen.)"),
      QStringLiteral("2) A space in the filename for the gallery image."),
      QStringLiteral("3) A special character like '<' or '>' appears in the filename for the gallery image."),
      QStringLiteral("4) Your image is a .gif image. You cannot use .gif images in the gallery."),
      QStringLiteral("5) If you are listing to Kivo Motors and have not specified a gallery image, then your Picture URL will be used for the gallery.  It must follow the rules of a gallery image.  It cannot be a .gif file."),
  });
}

// Appended by tokenErrorAdditions to the details the marketplace sent, not put in their place.
QString galleryImageForToken() {
  return lines({
      QStringLiteral("The image provided for the Gallery URL was not valid."),
      QStringLiteral("Possible causes for this error are:"),
      QString(),
      QStringLiteral("1) A missing Web Images URL setting (on the FTP (Listing Images) tab of the User Profile screen.)"),
      QStringLiteral("2) A space in the filename for the gallery image."),
      QStringLiteral("3) A special character like '<' or '>' appears in the filename for the gallery image."),
      QStringLiteral("4) If you are listing to Kivo Motors and have not specified a gallery image, then your Picture URL will be used for the gallery.  It must follow the rules of a gallery image."),
  });
}

// The last line depends on the home page address in the shared state, so this cannot become a
// constant.
QString logoImage() {
  return lines({
      QStringLiteral("The image provided on the \"Logo Image\" tab of your Users panel for the current user is invalid."),
      QStringLiteral("Possible causes for this error are:"),
      QStringLiteral("1) You may be pointing to an image on the Kivo site.  This is not allowed."),
      QStringLiteral("2) A special character like '<' or '>' appears in the filename for the Logo Image."),
      QStringLiteral("Possible solution: Try using ") + sampleLogoAddress() + QStringLiteral(" as the logo image."),
  });
}

QString itemSpecificsUnavailable() {
  return QStringLiteral("Item Specifics, a feature that allows you to enter additional item details used for search, is temporarily unavailable.");
}

QString itemSpecificsChanged() {
  return QStringLiteral("One or more of the Item Specifics available for this item have either changed or are no longer supported.");
}

// The token request removes "Call Customer Support." from the marketplace's details before adding
// this.
QString marketplaceDifficulties() {
  return QStringLiteral("This is usually caused when Kivo is having difficulties.  Please try again later.");
}

QString noResponse() { return QStringLiteral("No response from Kivo.  Please try again later."); }

// Begins with a blank. A lost answer does not tell whether the request was carried out, hence the
// advice to check before sending a listing twice.
QString verifyListingNotStarted() {
  return QStringLiteral(" If you were submitting a listing, then you will want to verify that that the listing did not start before trying to submit it again.");
}

// For an answer that has text but cannot be parsed; a blank or absent one gets noResponse()
// instead.
QString noData() { return QStringLiteral("No data returned from API."); }

QString noDataDetails() {
  return QStringLiteral("The call to the API failed to return data.") + kCrLf + kCrLf +
         verifyListingNotStarted() + kCrLf;
}

}  // namespace lwb::apitexts
