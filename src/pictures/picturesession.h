#pragma once
// One picture edited in place by the Picture Studio.  The picture file holds the result
// of every operation at once, as JPEG; the working picture is what it holds, and the
// reference picture is what colour depth, effects and scaling start from, so that within
// one tab their changes never pile up.  Work files in the program folder: origimg.jpg
// (the picture as opened, saved as JPEG; removed by finish()) and crop.jpg (the picture
// before the crops, which Undo Crop brings back; it stays).
//
// A picture in another format than JPEG is edited in a JPEG copy beside it (the original
// file stays); that copy is then the picture file.  Cancel writes back, byte for byte,
// what the picture file held once it was opened.
//
// Memory: pictures of up to 100 megapixels open (picturefile.h).  The working picture is
// held whole; the reference picture is held as the file bytes it was read from and read
// again by the operation that starts from it: reduced while it is read when the result
// is smaller (scaling, the reference view), whole for the others.  An operation whose
// result is as large as the picture lets go of the working picture first (and reads it
// back from the picture file when it fails), so that no more than two pictures of full
// size are in memory at once: a caller that keeps a copy of working() drops it before
// such an operation.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

#include "core/picturefile.h"
#include "pictures/pictureops.h"

namespace lwb {

class PictureSession {
 public:
  // The work files go into folder.
  explicit PictureSession(const QString& folder);

  // Opens the picture of path.  The errors come in the order they happened; after a
  // failure to read the picture or to make its JPEG copy the session holds no picture
  // and nothing was changed.
  QList<PictureError> open(const QString& path);
  bool hasPicture() const { return !working_.isNull(); }

  QString file() const { return file_; }   // the picture file (the copy for a converted one)
  qint64 fileSize() const;
  const QImage& working() const { return working_; }
  QSize referenceSize() const { return referenceSize_; }
  // The reference picture reduced to fit within bound (as the reference view shows it).
  QImage referencePreview(const QSize& bound) const;

  // The working picture becomes the reference (a tab change).
  void takeReference();
  // Saves the working picture as crop.jpg.
  std::optional<PictureError> saveCropState();
  // Cuts the working picture to the rectangle; the result is also the new reference.
  std::optional<PictureError> crop(const QRect& part);
  // Brings back crop.jpg as the picture file, working and reference picture; nothing
  // when crop.jpg is missing or empty.
  std::optional<PictureError> undoCrop();
  // The reference picture scaled, with its colours reduced, or with the effects applied
  // (brightness, contrast, then quarter turns clockwise), becomes the working picture.
  std::optional<PictureError> scale(const QSize& size);
  std::optional<PictureError> reduceColours(ColourDepth depth);
  std::optional<PictureError> applyEffects(int brightness, int contrast, int quarterTurns);
  // Cancel: the picture file as it was once opened.
  std::optional<PictureError> restoreOriginal();
  // Removes origimg.jpg.
  void finish();

  QString origPath() const;
  QString cropPath() const;

 private:
  std::optional<PictureError> keep(const QImage& result);
  // The reference picture read whole, once the working picture has been let go.
  PictureRead wholeReference();
  // After a failed operation: the working picture as the picture file holds it.
  void readWorkingBack();

  QString folder_;
  QString file_;
  QByteArray opened_;      // the picture file's bytes once opened
  QByteArray current_;     // what the picture file holds now
  QImage working_;
  QByteArray reference_;   // the file bytes the reference picture is read from
  QSize referenceSize_;
};

}  // namespace lwb
