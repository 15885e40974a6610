/*
 * Keeps the edited picture twice, as pixels in working_ and as JPEG data in current_, beside the
 * data of the reference and of the file. Scaling, colours and effects decode reference_, change
 * the result and hand it to keep(), which sets both forms; crop() starts from working_ and moves
 * the reference along. Comparing current_ with saved_ decides whether save() writes. open() must
 * come first, and undoCrop() finds only what saveCropState() wrote before the crop.
 */
#include "pictures/picturesession.h"

#include <QFile>

#include "platform/paths.h"

namespace lwb {

PictureSession::PictureSession(const QString& folder) : folder_(folder) {}

QString PictureSession::origPath() const { return folder_ + QStringLiteral("/origimg.jpg"); }
QString PictureSession::cropPath() const { return folder_ + QStringLiteral("/crop.jpg"); }

QList<PictureError> PictureSession::open(const QString& path) {
  working_ = QImage();
  reference_.clear();
  referenceSize_ = QSize();
  saved_.clear();
  current_.clear();
  file_ = path;
  QFile source(path);
  QByteArray bytes;
  if (source.open(QIODevice::ReadOnly)) bytes = source.readAll();
  PictureRead read = bytes.isEmpty() ? ReadPicture(path) : ReadPictureData(bytes);
  if (read.error) return {*read.error};
  QImage picture = Opaque(read.image);
  // Drops the second hold on the pixels, so that Compact below can convert them in place.
  read.image = QImage();

  // The picture as JPEG data: the file's own bytes, or those made of a picture in another
  // format, which stays as it is until an edit is saved.
  if (!IsJpegPath(path))
    if (const auto error = EncodeJpeg(picture, &bytes)) return {*error};
  QList<PictureError> errors;
  RemoveStudioLeftovers(folder_);
  // A failure here is reported but does not stop the opening, as the picture is already in memory.
  if (const auto error = WriteFileBytes(bytes, origPath())) errors << *error;
  saved_ = current_ = reference_ = bytes;
  referenceSize_ = picture.size();
  working_ = Compact(std::move(picture));
  return errors;
}

QImage PictureSession::referencePreview(const QSize& bound) const {
  if (reference_.isEmpty()) return QImage();
  return ReadPictureData(reference_, bound).image;
}

void PictureSession::takeReference() {
  if (!hasPicture()) return;
  reference_ = current_;
  referenceSize_ = working_.size();
}

// Taking the reference's data for an unchanged result avoids another lossy encoding, and lets
// edited() turn false again when the reference equals the saved data. On an error working_ is left
// as it was, which is empty after wholeReference().
std::optional<PictureError> PictureSession::keep(const QImage& result, bool unchanged) {
  if (unchanged) {
    current_ = reference_;
  } else if (const auto error = EncodeJpeg(result, &current_)) {
    return error;
  }
  working_ = result;
  return std::nullopt;
}

// After a success working_ is empty: the caller must end with keep() or, if that fails,
// readWorkingBack(). A failed read is already put right here.
PictureRead PictureSession::wholeReference() {
  working_ = QImage();
  PictureRead read = ReadPictureData(reference_);
  if (read.error) readWorkingBack();
  else read.image = Opaque(std::move(read.image));
  return read;
}

void PictureSession::readWorkingBack() { working_ = Compact(ReadPictureData(current_).image); }

std::optional<PictureError> PictureSession::saveCropState() { return WriteFileBytes(current_, cropPath()); }

std::optional<PictureError> PictureSession::crop(const QRect& part) {
  const auto error = keep(working_.copy(part));
  // The reference follows only a crop that succeeded, so later operations start from the cut
  // picture.
  if (!error) {
    reference_ = current_;
    referenceSize_ = working_.size();
  }
  return error;
}

std::optional<PictureError> PictureSession::undoCrop() {
  QFile saved(cropPath());
  // A missing file has size 0, so having no crop to undo is not an error.
  if (saved.size() < 1 || !saved.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = saved.readAll();
  working_ = QImage();
  PictureRead read = ReadPictureData(bytes);
  if (read.error) {
    readWorkingBack();
    return read.error;
  }
  // Replaced only once the data has decoded, since readWorkingBack() above needs the old current_.
  // Going back to the very bytes last saved makes edited() false.
  current_ = reference_ = bytes;
  working_ = Compact(std::move(read.image));
  referenceSize_ = working_.size();
  return std::nullopt;
}

std::optional<PictureError> PictureSession::scale(const QSize& size) {
  // Read at the new size: a reduction never holds the reference whole.
  PictureRead read = ReadPictureDataAtSize(reference_, size);
  if (read.error) return read.error;
  // At the reference's own size its data is kept as it is. The working picture was not let go, so
  // a failure needs no reading back.
  return keep(Opaque(read.image), size == referenceSize_);
}

std::optional<PictureError> PictureSession::reduceColours(ColourDepth depth) {
  PictureRead read = wholeReference();
  if (read.error) return read.error;
  const QImage result = ReduceColours(std::move(read.image), depth);
  const auto error = keep(result);
  if (error) readWorkingBack();
  return error;
}

std::optional<PictureError> PictureSession::applyEffects(int brightness, int contrast, int quarterTurns) {
  PictureRead read = wholeReference();
  if (read.error) return read.error;
  // The turn holds the picture twice: at 24 bits a pixel that is one and a half times
  // what one 32-bit picture takes, not twice.
  const QImage result =
      Rotated(AdjustLevels(Compact(std::move(read.image)), brightness, contrast), quarterTurns);
  // Four quarter turns count as none, matching Rotated(), which then returns the picture
  // untouched.
  const auto error = keep(result, brightness == 0 && contrast == 0 && quarterTurns % 4 == 0);
  if (error) readWorkingBack();
  return error;
}

QString PictureSession::saveTarget(bool apart) const {
  return apart || !IsJpegPath(file_) ? JpegCopyPath(file_) : file_;
}

std::optional<PictureError> PictureSession::save(bool apart) {
  if (!edited()) return std::nullopt;
  // Worked out once, before writing: for "photo.png" it gives "photo.jpg", but asked again after
  // the write it would find that file and give "photo_1.jpg".
  const QString target = saveTarget(apart);
  if (const auto error = WriteFileBytes(current_, target)) return error;
  // Changed only after the write succeeded. For a picture that was not JPEG, the next save then
  // goes over the new JPEG instead of making another.
  file_ = target;
  saved_ = current_;
  return std::nullopt;
}

void PictureSession::finish() { RemoveFile(origPath()); }

void RemoveStudioLeftovers(const QString& folder) {
  // Made only for its two path names; constructing a session touches no file.
  const PictureSession named(folder);
  for (const QString& path : {named.origPath(), named.cropPath()}) RemoveFile(path);
}

}  // namespace lwb
