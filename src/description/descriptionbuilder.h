#pragma once
// The HTML description of a listing: the listing as the editor holds it, its theme (a row
// of Themes, and for a designer theme the five HTML sections of its template), and the
// theme editor's sample texts and images as they stand.  Every build that gets through
// writes the text to listing.htm in the program folder (UTF-8 with a byte-order mark,
// CR LF line ends) and returns it.
//
// Build kinds:
//   1 local preview: every picture and media file the description names is tested first
//     and referred to as a local file (file:// address);
//   2 web preview: pictures and media under the web address of the seller's picture
//     folder (Options/ImageLoc);
//   3 submission: as 2, with the picture service's addresses of the listing, without the
//     preview placeholders and with only the database's file name in its comment.
#include <QString>

#include "description/themeeditorvalues.h"
#include "editor/editorsnapshot.h"

namespace lwb {

enum DescriptionBuildKind : int { LocalPreview = 1, WebPreview = 2, Submission = 3 };

// The description of the listing in the theme of that name, with the theme editor's
// values (which loads the theme editor when it is not loaded yet).  useEntities: the
// finished text gets HtmlEncodeEntities before it is stored and returned.
// includePaymentMessage false leaves the Payment Options text out.
//
// The result is the text with its control characters blanked (listing.htm keeps them),
// or empty when the build was refused (a theme not found, no title or description, a
// file missing in a local preview) or listing.htm could not be written; each refusal has
// shown its message, and listing.htm is then left as it was.  Throws DbError when the
// theme cannot be read.
QString CreateASListing(const EditorSnapshot& listing, const QString& theme, int buildKind, bool useEntities,
                        bool includePaymentMessage = true);
QString CreateASListing(const EditorSnapshot& listing, const ThemeEditorValues& editorValues, const QString& theme,
                        int buildKind, bool useEntities, bool includePaymentMessage = true);

// The description as a listing request sends it (with the Payment Options text, without
// entities): the media and decorative images, and their switches, are those stored with
// the theme, whatever the theme editor shows (another theme, or changes not yet saved);
// only the sample texts come from the theme editor.
QString CreateRequestDescription(const EditorSnapshot& listing, const QString& theme, int buildKind);

// listing.htm in the program folder.
QString ListingFilePath();

}  // namespace lwb
