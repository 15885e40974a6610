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
  if (const auto error = WriteJpeg(picture, origPath())) errors << *error;

  if (!IsJpegPath(path)) {
    const QString copy = JpegCopyPath(path);
    if (const auto error = WriteJpeg(picture, copy)) {
      errors << *error;
      return errors;
    }
    file_ = copy;
    QFile written(copy);
    bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
  }
  opened_ = bytes;
  working_ = reference_ = picture;
  return errors;
}

std::optional<PictureError> PictureSession::keep(const QImage& result) {
  if (const auto error = WriteJpeg(result, file_)) return error;
  working_ = result;
  return std::nullopt;
}

std::optional<PictureError> PictureSession::saveCropState() { return WriteJpeg(working_, cropPath()); }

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
  return WriteFileBytes(opened_, file_);
}

void PictureSession::finish() { QFile::remove(origPath()); }

}  // namespace lwb
