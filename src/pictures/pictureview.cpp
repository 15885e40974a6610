/*
 * Draws a picture from the top left corner, reduced to the widget or at its own size, and turns a
 * mouse drag into a rectangle in picture pixels. Setting a picture, or resizing in Fit mode,
 * rebuilds the reduced pixmap, which painting then merely copies; while that pixmap is null, the
 * picture itself is drawn. The same scale serves the reduction and the conversion of the drag, so
 * both agree.
 */
#include "pictures/pictureview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <cmath>

namespace lwb {

PictureView::PictureView(QWidget* parent) : QWidget(parent), band_(new QRubberBand(QRubberBand::Rectangle, this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::setPicture(const QImage& picture) {
  picture_ = picture;
  updateShown();
}

void PictureView::setPicture(const QImage& picture, Display display) {
  // Set first, because setPicture builds the reduced pixmap from a scale that depends on it.
  display_ = display;
  setPicture(picture);
}

void PictureView::setSelectionEnabled(bool on) {
  selecting_ = on;
  if (!on) {
    dragging_ = false;
    band_->hide();
  }
}

double PictureView::scale() const {
  if (picture_.isNull() || display_ == Display::ActualSize) return 1.0;
  // A 1600 by 900 picture in an 800 by 600 view gives min(0.5, 0.67, 1) = 0.5.
  return std::min({double(width()) / picture_.width(), double(height()) / picture_.height(), 1.0});
}

void PictureView::updateShown() {
  const double s = scale();
  shown_ = QPixmap();
  // At its own size the picture is drawn part by part as it shows.
  if (!picture_.isNull() && s < 1.0) {
    // Keeps a very thin picture at least one pixel wide and high where rounding would give 0.
    const QSize size(std::max(1, int(std::lround(picture_.width() * s))),
                     std::max(1, int(std::lround(picture_.height() * s))));
    QImage source = picture_;
    // Smooth reduction works on 32-bit pictures: a picture of another depth is first
    // thinned out to twice the size shown, rather than converted whole.
    const QImage::Format format = picture_.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied && source.width() > 2 * size.width())
      source = source.scaled(2 * size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    shown_ = QPixmap::fromImage(source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  update();
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // With WA_OpaquePaintEvent Qt clears nothing beforehand, so the area beside the picture must be
  // filled here.
  painter.fillRect(rect(), palette().color(QPalette::Dark));
  if (!shown_.isNull()) painter.drawPixmap(0, 0, shown_);
  else if (!picture_.isNull()) painter.drawImage(QPoint(0, 0), picture_, rect());
}

void PictureView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (display_ == Display::Fit) updateShown();
}

void PictureView::mousePressEvent(QMouseEvent* event) {
  if (!selecting_ || picture_.isNull() || event->button() != Qt::LeftButton) return;
  dragging_ = true;
  origin_ = event->position().toPoint();
  band_->setGeometry(QRect(origin_, QSize()));
  band_->show();
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) band_->setGeometry(QRect(origin_, event->position().toPoint()).normalized());
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  band_->hide();
  const QRect dragged = QRect(origin_, event->position().toPoint()).normalized();
  const double s = scale();
  // right() and bottom() are the last pixels inside, hence the + 1: at scale 0.5, a drag from 10
  // to 19 gives 20 and 40.
  emit selected(int(std::floor(dragged.left() / s)), int(std::floor(dragged.top() / s)),
                int(std::ceil((dragged.right() + 1) / s)), int(std::ceil((dragged.bottom() + 1) / s)));
}

}  // namespace lwb
