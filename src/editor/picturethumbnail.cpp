#include "editor/picturethumbnail.h"

#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>

#include "core/picturefile.h"
#include "editor/listingrules.h"

namespace lwb {

PictureThumbnail::PictureThumbnail(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setFrameShape(QFrame::StyledPanel);
}

void PictureThumbnail::showFile(const QString& path, const QString& empty, const QString& unreadable) {
  const QString wanted = path.isEmpty() ? empty : path;
  if (wanted == requested_ && !wanted.isEmpty()) return;
  requested_ = wanted;
  // Read at the screen's density: on a screen of 2 device pixels a point, the picture
  // takes twice as many pixels each way, so that it shows sharp.
  const QSize box = contentsRect().size();
  const QSize bound = (QSizeF(box) * devicePixelRatioF()).toSize();
  PictureRead read;
  if (!wanted.isEmpty() && !IsWebAddress(wanted)) read = ReadPicture(wanted, bound);
  if (read.image.isNull() && !unreadable.isEmpty() && wanted != unreadable) {
    read = ReadPicture(unreadable, bound);
    file_ = unreadable;
  } else {
    file_ = read.image.isNull() ? QString() : wanted;
  }
  QPixmap picture = QPixmap::fromImage(read.image);
  // A picture larger than the box shows reduced to fit it; a smaller one at its size.
  if (!picture.isNull() && !box.isEmpty())
    picture.setDevicePixelRatio(
        std::max({1.0, qreal(picture.width()) / box.width(), qreal(picture.height()) / box.height()}));
  setPixmap(picture);
}

void PictureThumbnail::clearFile() {
  requested_.clear();
  file_.clear();
  clear();
}

void PictureThumbnail::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace lwb
