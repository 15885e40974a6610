/*
 * Copies two placeholder pictures from the program's built-in resources into a folder, leaving a
 * file that already exists there untouched.
 */
#include "pictures/placeholders.h"

#include <QFileInfo>

#include "platform/paths.h"

// Q_INIT_RESOURCE must be used outside any namespace.
static void initPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace lwb {

void CopyPlaceholderPictures(const QString& folder) {
  // The static runs the registration once, before the first copy reads from ":/".
  static const bool loaded = (initPictureResources(), true);
  Q_UNUSED(loaded);
  for (const char* name : {"Click.jpg", "NoPic.jpg"}) {
    const QString target = folder + u'/' + QLatin1String(name);
    if (!QFileInfo::exists(target)) CopyFile(QStringLiteral(":/lwb/pictures/") + QLatin1String(name), target);
  }
}

}  // namespace lwb
