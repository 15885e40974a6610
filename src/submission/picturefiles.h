#pragma once
// How the submission tests a picture slot's path against the file system.
#include <QString>

namespace lwb {

enum class PathState {
  Exists,     // a file is there
  Missing,    // no file (an empty path, a folder, a name that is not there)
  Unusable,   // no file name at all: a web address ("scheme://...") or a text holding NUL
};
PathState ProbePicturePath(const QString& path);

// Whether a slot's text names a web picture: it begins with "http://" or "https://",
// compared as the caller says.
bool IsWebAddress(const QString& text, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

}  // namespace lwb
