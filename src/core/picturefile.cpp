/*
 * Decodes pictures from files or bytes, and encodes and writes them. The three read functions end
 * in readPicture, which rejects unknown, cut-short and oversized data and otherwise returns the
 * decoded image. Failures come back as values with a number and a text. Encoding and writing are
 * separate steps, so a picture that fails to encode need not touch its file.
 */
#include "core/picturefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <cstring>

#include "platform/paths.h"

namespace lwb {

namespace {

constexpr int kFileNotFound = 53;
constexpr int kFileAccess = 75;
constexpr int kInvalidPicture = 481;
constexpr int kJpegQuality = 90;

PictureRead failed(int number, const QString& description) { return {QImage(), PictureError{number, description}}; }

}  // namespace

// Walks from marker to marker without decoding. Segments are skipped by their length, so an FF D9
// inside one, as in an embedded thumbnail, is not taken for the end. Bytes after the real end
// marker are ignored.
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
    // The length is big-endian and counts its own two bytes, hence the minimum of 2: 00 10 moves i
    // on by 16, to the next marker.
    const qsizetype length = (qsizetype(d[i]) << 8) | d[i + 1];
    if (length < 2 || i + length > n) return false;
    i += length;
    // Only a scan header (DA) is followed by data without a length. A file may hold several scans,
    // so the outer loop goes on after each.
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
        // Moves one byte only, since the second FF may itself start a marker: in FF FF D9 the next
        // round sees FF D9.
        i += 1;
      } else {
        // i stays on the FF, which the outer loop expects to find.
        break;
      }
    }
  }
  return false;
}

void UsePictureAllocationLimit() {
  // A static's initializer runs once, even with several threads, so later calls cost nothing.
  static const bool set = [] {
    QImageReader::setAllocationLimit(kPictureAllocationLimitMb);
    return true;
  }();
  Q_UNUSED(set);
}

namespace {

// Widened before multiplying: 50,000 x 50,000 is 2.5 billion, too much for an int. Exactly
// kMaxPicturePixels still passes.
bool tooLarge(const QSize& size) { return qint64(size.width()) * size.height() > kMaxPicturePixels; }

PictureRead tooLargeFailure(const QSize& size) {
  return failed(kInvalidPicture, QStringLiteral("The picture is %1 x %2 pixels: pictures of more than %3 megapixels "
                                                "cannot be opened.")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(kMaxPicturePixels / 1'000'000));
}

// Whole ignores the size given; Within keeps the proportions and never enlarges; Exactly may
// enlarge or distort.
enum class Fit { Whole, Within, Exactly };

// Reads the picture of data whole, reduced to fit within size, or resampled to size.
PictureRead readPicture(const QByteArray& data, Fit fit, const QSize& size) {
  UsePictureAllocationLimit();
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
  // The stored size, before the turn the camera notes ask for; a reduced size is asked
  // for in the stored orientation.
  const QSize stored = reader.size();
  // The Rotate90 bit is also set in the 270 degree turn and the mirrored quarter turns, so each
  // case that swaps width and height is caught. The reader scales before it turns, so a bound of
  // 800 x 600 is then asked for as 600 x 800.
  const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
  const QSize wanted = turned ? size.transposed() : size;
  QSize scaled;
  if (fit == Fit::Exactly) {
    scaled = wanted;
  } else if (fit == Fit::Within && stored.isValid() &&
             (stored.width() > wanted.width() || stored.height() > wanted.height())) {
    // A very flat picture could round to nothing: 10000 x 10 within 100 x 100 gives 100 x 0,
    // raised here to 100 x 1.
    scaled = stored.scaled(wanted, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  }
  // Checked before decoding, from the size the header states, and only when no reduction is asked
  // for. A bound the picture already fits within counts as a full-size read.
  if (!scaled.isValid() && stored.isValid() && tooLarge(stored)) return tooLargeFailure(stored);
  if (scaled.isValid()) reader.setScaledSize(scaled);
  QImage image = reader.read();
  if (image.isNull())
    return failed(kInvalidPicture, QStringLiteral("The picture cannot be read: %1").arg(reader.errorString()));
  // A kind of file that tells its size only once read.
  if (!scaled.isValid() && tooLarge(image.size())) return tooLargeFailure(image.size());
  return {image, std::nullopt};
}

}  // namespace

PictureRead ReadPictureData(const QByteArray& data, const QSize& bound) {
  return readPicture(data, bound.isValid() ? Fit::Within : Fit::Whole, bound);
}

// A size with either side zero or negative is refused, the default QSize() included.
PictureRead ReadPictureDataAtSize(const QByteArray& data, const QSize& size) {
  if (size.isEmpty()) return failed(kInvalidPicture, QStringLiteral("No size to read the picture at."));
  return readPicture(data, Fit::Exactly, size);
}

// A missing path or a folder gives 53; a file that exists but cannot be opened gives 75.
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
  // The order matters: commit() puts the new file in place only after every byte was written. If
  // an earlier step fails, it is not called and the old file stays.
  if (OpenForWriting(file) && file.write(bytes) == bytes.size() && file.commit()) return std::nullopt;
  return PictureError{kFileAccess, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString())};
}

// Encodes into a local array first, so *bytes keeps its former content on failure.
std::optional<PictureError> EncodeJpeg(const QImage& image, QByteArray* bytes) {
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(kJpegQuality);
  if (!writer.write(image))
    return PictureError{kFileAccess, QStringLiteral("Cannot make a JPEG picture: %1").arg(writer.errorString())};
  *bytes = std::move(encoded);
  return std::nullopt;
}

}  // namespace lwb
