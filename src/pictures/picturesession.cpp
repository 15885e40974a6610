#include "pictures/picturesession.h"

#include <QFile>
#include <QFileInfo>

namespace lwb {

PictureSession::PictureSession(const QString& folder) : folder_(folder) {}

QString PictureSession::origPath() const { return folder_ + QStringLiteral("/origimg.jpg"); }
QString PictureSession::cropPath() const { return folder_ + QStringLiteral("/crop.jpg"); }

qint64 PictureSession::fileSize() const { return QFileInfo(file_).size(); }

QList<PictureError> PictureSession::open(const QString& path) {
  working_ = reference_ = QImage();
  opened_.clear();
  current_.clear();
  file_ = path;
  QFile source(path);
  QByteArray bytes;
  if (source.open(QIODevice::ReadOnly)) bytes = source.readAll();
  PictureRead read = bytes.isEmpty() ? ReadPicture(path) : ReadPictureData(bytes);
  if (read.error) return {*read.error};
  const QImage picture = Opaque(read.image);

  QList<PictureError> errors;
  QFile::remove(origPath());
  QFile::remove(cropPath());
  if (IsJpegPath(path)) {
    if (const auto error = WriteFileBytes(bytes, origPath())) errors << *error;
  } else {
    // The JPEG copy beside the picture is what gets edited.
    const QString copy = JpegCopyPath(path);
    if (const auto error = WriteJpeg(picture, copy, &bytes)) {
      errors << *error;
      return errors;
    }
    file_ = copy;
    if (const auto error = WriteFileBytes(bytes, origPath())) errors << *error;
  }
  opened_ = current_ = bytes;
  working_ = reference_ = picture;
  return errors;
}

std::optional<PictureError> PictureSession::keep(const QImage& result) {
  if (const auto error = WriteJpeg(result, file_, &current_)) return error;
  working_ = result;
  return std::nullopt;
}

std::optional<PictureError> PictureSession::saveCropState() { return WriteFileBytes(current_, cropPath()); }

std::optional<PictureError> PictureSession::crop(const QRect& part) {
  const auto error = keep(working_.copy(part));
  if (!error) reference_ = working_;
  return error;
}

std::optional<PictureError> PictureSession::undoCrop() {
  QFile saved(cropPath());
  if (saved.size() < 1 || !saved.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = saved.readAll();
  PictureRead read = ReadPictureData(bytes);
  if (read.error) return read.error;
  if (const auto error = WriteFileBytes(bytes, file_)) return error;
  current_ = bytes;
  working_ = reference_ = read.image;
  return std::nullopt;
}

std::optional<PictureError> PictureSession::scale(const QSize& size) { return keep(Scaled(reference_, size)); }

std::optional<PictureError> PictureSession::reduceColours(ColourDepth depth) {
  return keep(ReduceColours(reference_, depth));
}

std::optional<PictureError> PictureSession::applyEffects(int brightness, int contrast, int quarterTurns) {
  return keep(Rotated(AdjustLevels(reference_, brightness, contrast), quarterTurns));
}

std::optional<PictureError> PictureSession::restoreOriginal() {
  if (working_.width() < 1) return std::nullopt;
  if (const auto error = WriteFileBytes(opened_, file_)) return error;
  current_ = opened_;
  return std::nullopt;
}

void PictureSession::finish() { QFile::remove(origPath()); }

}  // namespace lwb
