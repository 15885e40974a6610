#pragma once
// Reading and writing the picture files of listings.  Every format Qt reads here counts
// (JPEG, GIF, PNG, BMP; TIFF through Qt's image-format plugins); a JPEG whose data ends
// before its end marker counts as unreadable, since it would show a grey band where its
// missing part was.  Pictures are written as JPEG only, and never half: a failed write
// leaves the file as it was.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace lwb {

// A failure as the program's error boxes show it: 53 the file is not there, 75 it
// cannot be read or written, 481 it holds no picture that can be shown.
struct PictureError {
  int number = 0;
  QString description;
};

struct PictureRead {
  QImage image;                        // null on failure
  std::optional<PictureError> error;
};

// The largest picture read at its full size: 100 megapixels.  A larger one, or a file
// whose header claims a larger size, is refused with a message that names its size; a
// reduced read (a bound, a size) of a larger picture is allowed.
constexpr qint64 kMaxPicturePixels = 100'000'000;
// What one picture may take while it is read, in megabytes: a picture of
// kMaxPicturePixels at 4 bytes a pixel.  Set as the image readers' allocation limit
// (QImageReader::setAllocationLimit) before the first read.
constexpr int kPictureAllocationLimitMb = int((kMaxPicturePixels * 4 + (1 << 20) - 1) >> 20);
void UsePictureAllocationLimit();

// The picture of a file, turned as its camera notes say.  bound: when valid, the picture
// comes reduced to fit within it (with its proportions; a smaller one is not enlarged).
// A reduced JPEG picture is decoded at a reduced size (libjpeg's scaling while it
// decodes), which is much faster and takes little memory.
PictureRead ReadPicture(const QString& path, const QSize& bound = QSize());
// The same from bytes already read.
PictureRead ReadPictureData(const QByteArray& data, const QSize& bound = QSize());
// The picture resampled (smoothly) to exactly size, turned as its camera notes say; a
// JPEG picture larger than size is decoded at a reduced size first.
PictureRead ReadPictureDataAtSize(const QByteArray& data, const QSize& size);

// True when the bytes are JPEG data that reaches its end marker.
bool JpegDataComplete(const QByteArray& data);

// The picture as JPEG data, in *bytes.
std::optional<PictureError> EncodeJpeg(const QImage& image, QByteArray* bytes);
// Writes bytes into path, replacing the file in one step: a reader, or the file after a
// crash, holds the old bytes or the new ones, never a part.
std::optional<PictureError> WriteFileBytes(const QByteArray& bytes, const QString& path);

}  // namespace lwb
