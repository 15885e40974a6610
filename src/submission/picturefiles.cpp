/*
 * Sorts a slot's text by its form before the file system is asked, and tests separately for a web
 * prefix.
 */
#include "submission/picturefiles.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace lwb {

PathState ProbePicturePath(const QString& path) {
  static const QRegularExpression scheme(QStringLiteral("^\\s*[A-Za-z][A-Za-z0-9+.-]*://"));
  if (path.contains(QChar(0)) || scheme.match(path).hasMatch()) return PathState::Unusable;
  if (path.trimmed().isEmpty()) return PathState::Missing;
  return QFileInfo(path).isFile() ? PathState::Exists : PathState::Missing;
}

bool IsWebAddress(const QString& text, Qt::CaseSensitivity cs) {
  return text.startsWith(QLatin1String("http://"), cs) || text.startsWith(QLatin1String("https://"), cs);
}

}  // namespace lwb
