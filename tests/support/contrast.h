#pragma once
// Texts as a desktop with a dark colour scheme shows them.
#include <QPalette>

class QWidget;

namespace lwbtest {

// A dark colour scheme as a desktop's dark theme hands it to the program: light texts on
// dark windows, boxes and buttons.
QPalette DarkPalette();

// The contrast ratio, as the web's accessibility guidelines define it (1 for one colour,
// 21 for black on white), between a shown widget's background (the colour most of its
// pixels have) and its text (the drawn colour that stands out most from it).
double TextContrast(QWidget& widget);

}  // namespace lwbtest
