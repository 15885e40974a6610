#pragma once
// Fixed texts of the marketplace client that several of its parts use: the explanations
// of some marketplace error codes and the "no answer" sentences.
#include <QString>

namespace lwb::apitexts {

inline const QString kCrLf = QStringLiteral("\r\n");

// The settings name under which a few settings are read whatever the running edition:
// the program's title "Lotwise Basic".
QString baseSettingsName();

// Error 84 (gallery picture), as the call reports it: five possible causes.
QString galleryImage();
// Error 84 as the token request reports it: four causes, other wording.
QString galleryImageForToken();
// Error 85 (logo picture).
QString logoImage();
// Warnings 471 and 474 (item specifics).
QString itemSpecificsUnavailable();
QString itemSpecificsChanged();
// Errors 248 to 251.
QString marketplaceDifficulties();

QString noResponse();            // "No response from Kivo.  Please try again later."
QString verifyListingNotStarted();   // " If you were submitting a listing, then ..."
QString noData();                // "No data returned from API."
QString noDataDetails();         // "The call to the API failed to return data." ...

}  // namespace lwb::apitexts
