#pragma once
// What a description takes from the theme editor window as its controls stand (saved or
// not): the sample texts and the three decorative images with their switches, and the
// five media paths that a local preview tests.
#include <QString>
#include <array>

namespace lwb {

struct ThemeEditorValues {
  std::array<QString, 7> sampleTexts;   // by text part; the builder uses 1 and 3 to 6
  QString backgroundImage;
  QString soundFile;
  QString borderImage;
  QString titleImage;
  QString inlineImage;
  bool borderTop = false;
  bool borderBottom = false;
  bool titleLeft = false;
  bool titleRight = false;
  bool includeInline = false;
};

}  // namespace lwb
