#include "core/picturefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <cstring>

namespace lwb {

namespace {

constexpr int kFileNotFound = 53;
constexpr int kFileAccess = 75;
constexpr int kInvalidPicture = 481;
constexpr int kJpegQuality = 90;

PictureRead failed(int number, const QString& description) { return {QImage(), PictureError{number, description}}; }

}  // namespace

bool JpegDataComplete(const QByteArray& data) {
  const auto* d = reinterpret_cast<const uchar*>(data.constData());
  const qsizetype n = data.size();
  if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
  qsizetype i = 2;
  while (i < n) {
    if (d[i] != 0xFF) return false;   // a marker must follow here
    while (i < n && d[i] == 0xFF) ++i;   // fill bytes
    if (i >= n) return false;
    const uchar marker = d[i++];
    if (marker == 0xD9) return true;   // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;   // markers without a segment
    if (i + 2 > n) return false;
    const qsizetype length = (qsizetype(d[i]) << 8) | d[i + 1];
    if (length < 2 || i + length > n) return false;
    i += length;
    if (marker != 0xDA) continue;
    // Scan data runs to the next marker; 0xFF 0x00 is a data byte, restart markers and
    // fill bytes belong to the run.
    for (;;) {
      const void* ff = std::memchr(d + i, 0xFF, size_t(n - i));
      if (!ff) return false;
      i = static_cast<const uchar*>(ff) - d;
      if (i + 1 >= n) return false;
      const uchar next = d[i + 1];
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
        i += 2;
      } else if (next == 0xFF) {
        i += 1;
      } else {
        break;
      }
    }
  }
  return false;
}

PictureRead ReadPictureData(const QByteArray& data, const QSize& bound) {
  QByteArray bytes = data;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QByteArray format = reader.format();
  if (format.isEmpty())
    return failed(kInvalidPicture, data.isEmpty() ? QStringLiteral("The file is empty.")
                                                  : QStringLiteral("The file holds no picture of a known kind."));
  if (format == "jpeg" && !JpegDataComplete(data))
    return failed(kInvalidPicture, QStringLiteral("The JPEG picture ends before its end: the file is cut short."));
  if (bound.isValid()) {
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
      reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  }
  QImage image = reader.read();
  if (image.isNull())
    return failed(kInvalidPicture, QStringLiteral("The picture cannot be read: %1").arg(reader.errorString()));
  return {image, std::nullopt};
}

PictureRead ReadPicture(const QString& path, const QSize& bound) {
  QFile file(path);
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return failed(kFileNotFound, QStringLiteral("File not found: %1").arg(path));
  if (!file.open(QIODevice::ReadOnly))
    return failed(kFileAccess, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
  return ReadPictureData(file.readAll(), bound);
}

std::optional<PictureError> WriteFileBytes(const QByteArray& bytes, const QString& path) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return std::nullopt;
  return PictureError{kFileAccess, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString())};
}

std::optional<PictureError> WriteJpeg(const QImage& image, const QString& path, QByteArray* written) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(kJpegQuality);
  if (!writer.write(image))
    return PictureError{kFileAccess, QStringLiteral("Cannot write %1: %2").arg(path, writer.errorString())};
  if (const auto error = WriteFileBytes(bytes, path)) return error;
  if (written) *written = bytes;
  return std::nullopt;
}

}  // namespace lwb
