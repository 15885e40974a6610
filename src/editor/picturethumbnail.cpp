#include "editor/picturethumbnail.h"

#include <QMouseEvent>
#include <QPixmap>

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
  PictureRead read;
  if (!wanted.isEmpty() && !IsWebAddress(wanted)) read = ReadPicture(wanted, contentsRect().size());
  if (read.image.isNull() && !unreadable.isEmpty() && wanted != unreadable) {
    read = ReadPicture(unreadable, contentsRect().size());
    file_ = unreadable;
  } else {
    file_ = read.image.isNull() ? QString() : wanted;
  }
  setPixmap(QPixmap::fromImage(read.image));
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
