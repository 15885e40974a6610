#pragma once
// The two placeholder pictures of the editor's slots, shipped with the program: Click.jpg
// (an empty slot) and NoPic.jpg (a picture that cannot be shown).  They live in the
// program folder, where the slots compare thumbnail paths with them.
#include <QString>

namespace lwb {

// Copies the placeholders into folder where they are missing.
void CopyPlaceholderPictures(const QString& folder);

}  // namespace lwb
