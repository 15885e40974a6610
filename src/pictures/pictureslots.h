#pragma once
// The editor's six picture slots as the seller fills them: Browse, files dropped on a
// path box, a thumbnail's own file choice, Process (the Picture Studio on a slot's
// picture) and the picture the full-size preview shows.  The main window attaches one
// to its editor; the editor's own rules (the path box rules, the view and gallery
// options, removing a picture) stay in the editor.
//
// A path box holds at most 100 characters: a longer path, chosen or dropped, is refused
// with a message and the slot stays as it was.  The folder of the last picture chosen
// with Browse is remembered (States/ImageDefFolder) and Browse opens there next time.
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

class QLineEdit;
class QMimeData;

namespace lwb {

class ListingEditor;

// The picture file types a slot takes, in the file dialog's form.
extern const char kPictureFileFilter[];
// Whether a file name ends in one of those types' extensions (any letter case).
bool HasPictureExtension(const QString& path);

class PictureSlots : public QObject {
  Q_OBJECT
 public:
  // Watches the editor's path boxes and thumbnails; lives as long as the editor.
  explicit PictureSlots(ListingEditor& editor);

  void cmdFind_Click(int index);
  void cmdProcess_Click(int index);

  // What the preview window shows for the slot chosen for viewing: the picture file as
  // the listing last stored it, and a window size that fits the picture (at most the
  // screen's).  A stored path that is empty, a web address or names no file gets the
  // message "Image not found" and nothing is returned.
  struct Preview {
    QString path;
    QSize windowSize;
  };
  std::optional<Preview> Image1_DblClick();

  // Makes strFN the whole text of the box, caret at the start; the box's change rule
  // runs as for typing.
  static void DropFile(QLineEdit* txt, const QString& strFN);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ImageMan1_Click(int index);
  void txtPicturePath_OLEDragDrop(int index, const QStringList& files);
  bool refusedAsTooLong(const QString& path);
  void save();

  ListingEditor& editor_;
};

// The local files of dropped data, in the order the drop delivers them.
QStringList DroppedFiles(const QMimeData* data);

}  // namespace lwb
