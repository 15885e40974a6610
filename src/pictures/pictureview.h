#pragma once
// The Picture Studio's view of a picture: the whole picture reduced to fit the view
// (never enlarged), or the picture at its actual size, one picture pixel to a screen
// pixel; both from the view's top left corner.  While selection is on, a rectangle
// dragged over the picture is reported in picture pixels when the mouse is released.
#include <QImage>
#include <QPixmap>
#include <QWidget>

class QRubberBand;

namespace lwb {

class PictureView : public QWidget {
  Q_OBJECT
 public:
  enum class Display { Fit, ActualSize };

  explicit PictureView(QWidget* parent = nullptr);

  void setPicture(const QImage& picture);
  void setPicture(const QImage& picture, Display display);
  const QImage& picture() const { return picture_; }
  Display display() const { return display_; }
  void setSelectionEnabled(bool on);
  bool selectionEnabled() const { return selecting_; }
  // Screen pixels per picture pixel (1 when there is no picture).
  double scale() const;

  QSize sizeHint() const override { return {480, 360}; }

 signals:
  // The rectangle dragged, in picture pixels: left and top inside it, right and bottom
  // just outside; not cut to the picture.
  void selected(int left, int top, int right, int bottom);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
  QPixmap shown_;   // the reduced picture as it is drawn to fit
  Display display_ = Display::Fit;
  bool selecting_ = false;
  QRubberBand* band_;
  QPoint origin_;
  bool dragging_ = false;
  void updateShown();
};

}  // namespace lwb
