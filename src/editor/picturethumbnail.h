#pragma once
// A picture file shown whole in a small box, reduced to fit: the editor's six picture
// cards and its preview.  A click on the box is reported.
#include <QLabel>
#include <QString>

namespace lwb {

class PictureThumbnail : public QLabel {
  Q_OBJECT
 public:
  explicit PictureThumbnail(QWidget* parent = nullptr);

  // Shows the picture of path, or the picture of empty while path is empty.  A file that
  // cannot be shown (missing, no picture, cut short, a web address) shows unreadable
  // instead, and file() then names unreadable; with no unreadable given the box is blank.
  void showFile(const QString& path, const QString& empty, const QString& unreadable);
  // Blank, showing no file.
  void clearFile();
  // The file the box shows: the picture's path or a placeholder's; empty while blank.
  QString file() const { return file_; }

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString requested_;   // the path last asked for, so that the same path is not read again
  QString file_;
};

}  // namespace lwb
