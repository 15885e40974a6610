#include "pictures/placeholders.h"

#include <QFile>
#include <QFileInfo>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace lwb {

void CopyPlaceholderPictures(const QString& folder) {
  static const bool loaded = (initPictureResources(), true);
  Q_UNUSED(loaded);
  for (const char* name : {"Click.jpg", "NoPic.jpg"}) {
    const QString target = folder + u'/' + QLatin1String(name);
    if (QFileInfo::exists(target)) continue;
    if (QFile::copy(QStringLiteral(":/lwb/pictures/") + QLatin1String(name), target))
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
}

}  // namespace lwb
