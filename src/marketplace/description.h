#pragma once
// What the import of a listing needs from the description HTML that comes back from the
// marketplace: the seller's own text and the name-value comments the description builder
// writes ("<!-- Theme: Blue Sky -->", "<!-- ImagePlacement: Left Top -->").
#include <QString>

namespace lwb {

// The trimmed value of the first comment "<!-- " + name + ": " + value + " -->" (names
// match exactly, with regard to case); empty when there is none.
QString HtmlCommentValue(const QString& name, const QString& html);

// The seller's description text out of a listing's description HTML, with CR LF line
// ends and without outer blanks:
// - between the builder's markers "<!-- Begin Description -->" and
//   "<!-- End Description -->" (each on a line of its own);
// - from the layouts of three other listing services, recognised by texts of the
//   machine-wide settings section "ListingServices": TemplateAddress (a template address
//   whose path is "/my/templates"), PictureAddress (an image host with the path
//   "/images") and PictureHost (an image host name, whose layout cannot be read);
// - the whole HTML when none of these applies, unless it is longer than 30000
//   characters.
// Where no text can be identified, the result is a comment that asks the seller to
// enter the description again.
QString ExtractDescription(const QString& html);

}  // namespace lwb
