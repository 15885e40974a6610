#pragma once
// One picture edited by the Picture Studio.  The operations are trial edits: they change
// the working picture and its JPEG data in memory, and the picture file keeps what it
// held until save() (the Studio's OK) puts the result in its place in one step, and then
// only when it differs from what the file holds; Cancel, Escape and the close box leave
// the file as the seller had it.  The reference picture is what colour depth, effects and
// scaling start from, so that within one tab their changes never pile up.  Work files in
// the program folder: origimg.jpg (the picture as opened; removed by finish()) and
// crop.jpg (the picture before the crops, which Undo Crop brings back; it stays until the
// next opening or the program's next start, RemoveStudioLeftovers).
//
// A picture in another format than JPEG (a PNG, a GIF, a BMP) keeps its file: only an
// edit saved makes a JPEG, in a new file beside it, which is then the picture file.
//
// Memory: pictures of up to 100 megapixels open (picturefile.h).  The working picture is
// held whole; the reference picture is held as the JPEG data it was read from and read
// again by the operation that starts from it: reduced while it is read when the result
// is smaller (scaling, the reference view), whole for the others.  An operation whose
// result is as large as the picture lets go of the working picture first (and reads it
// back from its data when it fails), so that no more than two pictures of full size are
// in memory at once: a caller that keeps a copy of working() drops it before such an
// operation.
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
  // failure to read the picture or to make its JPEG data the session holds no picture
  // and nothing was changed.
  QList<PictureError> open(const QString& path);
  bool hasPicture() const { return !working_.isNull(); }

  QString file() const { return file_; }   // the picture file: as opened, or as saved
  // True when the working picture differs from what the picture file holds.
  bool edited() const { return hasPicture() && current_ != saved_; }
  // Where save() writes: the picture file itself when it is a JPEG picture; else, or
  // apart, a new file beside it (JpegCopyPath), which no file of the seller's is written
  // over for.
  QString saveTarget(bool apart) const;
  qint64 fileSize() const { return current_.size(); }   // of the picture as edited, as JPEG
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
  // Brings back crop.jpg as the working and reference picture; nothing
  // when crop.jpg is missing or empty.
  std::optional<PictureError> undoCrop();
  // The reference picture scaled, with its colours reduced, or with the effects applied
  // (brightness, contrast, then quarter turns clockwise), becomes the working picture.
  std::optional<PictureError> scale(const QSize& size);
  std::optional<PictureError> reduceColours(ColourDepth depth);
  std::optional<PictureError> applyEffects(int brightness, int contrast, int quarterTurns);
  // OK: when the picture was edited, saveTarget(apart) takes the picture as edited, in
  // one step, and becomes the picture file; on a failure every file keeps what it held.
  std::optional<PictureError> save(bool apart = false);
  // Removes origimg.jpg.
  void finish();

  QString origPath() const;
  QString cropPath() const;

 private:
  // The result of an operation becomes the working picture; one that left the reference
  // as it was (unchanged) keeps the reference's own data, not a JPEG of it made anew.
  std::optional<PictureError> keep(const QImage& result, bool unchanged = false);
  // The reference picture read whole, once the working picture has been let go.
  PictureRead wholeReference();
  // After a failed operation: the working picture from its data.
  void readWorkingBack();

  QString folder_;
  QString file_;
  QByteArray saved_;       // the picture as the file holds it: as opened (as JPEG data), or as saved
  QByteArray current_;     // the working picture as JPEG data
  QImage working_;
  QByteArray reference_;   // the file bytes the reference picture is read from
  QSize referenceSize_;
};

// Removes the Picture Studio's work files from the folder: the start does, as an edit the
// program did not end (it was killed, the power went) leaves them, and nothing of them is
// the seller's: the picture file keeps what it held until an OK.
void RemoveStudioLeftovers(const QString& folder);

}  // namespace lwb
