#pragma once
// Text colours the program fixes (a required attribute's red caption, the current step's
// blue) on a background that the desktop's colour scheme chooses.
#include <QColor>

namespace lwb {

// The wanted text colour where it reads on the background: a contrast ratio of 4.5 at
// least, as the web's accessibility guidelines define it (a fixed colour meets it on the
// light backgrounds it was chosen for).  Elsewhere the wanted colour mixed with white on a
// dark background, with black on a light one, no further than it takes to read.
QColor ReadableOn(const QColor& wanted, const QColor& background);

}  // namespace lwb
