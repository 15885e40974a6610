/*
 * Turns the bytes of a PCX file into a QImage. Decode has ReadHeader check the header, refuses a
 * file too short for its picture before allocating, builds the colour table, then expands one line
 * at a time into a row buffer and repacks it into the image's scan line. The steps after
 * ReadHeader rely on its checks: that the layout is known and that each plane's row holds the full
 * width. A refusal returns an empty result and, if the caller gave an error string, the reason.
 */
#include "imageformats/pcx/pcxdecoder.h"

#include <QImageIOHandler>
#include <QList>
#include <cstring>

namespace lwb::pcx {

namespace {

constexpr uchar kManufacturer = 0x0A;
constexpr uchar kPaletteMarker = 0x0C;
constexpr int kPaletteBytes = 1 + 256 * 3;   // the marker and 256 colours
constexpr int kLongestRun = 0x3F;

// The 16 colours of the standard EGA palette, for files whose header gives none.
constexpr QRgb kStandardColours[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

// Header numbers are little-endian: the bytes 0x80 0x02 read as 128 + 512 = 640.
int word(const uchar* at) { return at[0] | (at[1] << 8); }

bool knownVersion(int version) { return version == 0 || version == 2 || version == 3 || version == 4 || version == 5; }

enum class Layout { Mono, Planar, Nibbles, Palette256, TrueColour };

// Two bits a pixel passes LooksLikePcx but has no layout here, so such a file is recognised as PCX
// and then refused with a reason of its own.
std::optional<Layout> layoutOf(int bits, int planes) {
  if (bits == 1 && planes == 1) return Layout::Mono;
  if (bits == 1 && planes >= 2 && planes <= 4) return Layout::Planar;
  if (bits == 4 && planes == 1) return Layout::Nibbles;
  if (bits == 8 && planes == 1) return Layout::Palette256;
  if (bits == 8 && planes == 3) return Layout::TrueColour;
  return std::nullopt;
}

// T() is an empty optional or a null image, so a caller can set the reason and return in one
// statement.
template <class T>
T refuse(QString* error, const QString& reason) {
  if (error) *error = reason;
  return T();
}

}  // namespace

// The size test comes first because the fixed offsets after it reach up to byte 67. The corners at
// 4 to 10 are inclusive, so equal ones are valid: a picture one pixel wide or high.
bool LooksLikePcx(const QByteArray& start) {
  if (start.size() < kHeaderBytes) return false;
  const auto* h = reinterpret_cast<const uchar*>(start.constData());
  const int bits = h[3];
  return h[0] == kManufacturer && knownVersion(h[1]) && h[2] <= 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8) &&
         h[65] >= 1 && h[65] <= 4 && word(h + 66) > 0 && word(h + 8) >= word(h + 4) && word(h + 10) >= word(h + 6);
}

std::optional<Header> ReadHeader(const QByteArray& data, QString* error) {
  using Result = std::optional<Header>;
  if (!LooksLikePcx(data.left(kHeaderBytes)))
    return refuse<Result>(error, QStringLiteral("The file holds no PCX header."));
  const auto* h = reinterpret_cast<const uchar*>(data.constData());
  Header header;
  header.version = h[1];
  header.encoding = h[2];
  header.bitsPerPixel = h[3];
  header.planes = h[65];
  header.bytesPerLine = word(h + 66);
  // Both corners belong to the picture, hence the + 1: columns 0 to 639 make a width of 640.
  header.size = QSize(word(h + 8) - word(h + 4) + 1, word(h + 10) - word(h + 6) + 1);
  if (!layoutOf(header.bitsPerPixel, header.planes))
    return refuse<Result>(error, QStringLiteral("PCX pictures of %1 bits in %2 planes are not read.")
                                     .arg(header.bitsPerPixel)
                                     .arg(header.planes));
  // A row must hold the line's pixels; what is left of it pads the line.
  const qint64 rowBits = qint64(header.size.width()) * header.bitsPerPixel;
  // With 1 bit a pixel and a width of 10, a row of 1 byte is refused (8 < 10), while one of 2
  // bytes passes with 6 bits of padding.
  if (qint64(header.bytesPerLine) * 8 < rowBits)
    return refuse<Result>(error, QStringLiteral("The PCX file's rows of %1 bytes are too short for its width of %2 "
                                                "pixels.")
                                     .arg(header.bytesPerLine)
                                     .arg(header.size.width()));
  // Version 3 files carry no palette, and a palette of nothing but black is none either.
  bool anyColour = false;
  for (int i = 0; i < 48; ++i) anyColour = anyColour || h[16 + i] != 0;
  for (int i = 0; i < 16; ++i)
    header.palette16[i] = header.version != 3 && anyColour ? qRgb(h[16 + 3 * i], h[17 + 3 * i], h[18 + 3 * i])
                                                           : kStandardColours[i];
  return header;
}

QImage Decode(const QByteArray& data, QString* error) {
  const std::optional<Header> header = ReadHeader(data, error);
  if (!header) return QImage();
  const Layout layout = *layoutOf(header->bitsPerPixel, header->planes);
  const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
  qsizetype end = data.size();
  // The 256-colour palette, when the file ends with one, is not picture data.
  const bool palette256 = layout == Layout::Palette256 && end >= kHeaderBytes + kPaletteBytes &&
                          bytes[end - kPaletteBytes] == kPaletteMarker;
  // From here on, end is the offset of the palette's marker byte, so the line loop stops before it
  // and the colours start at end + 1.
  if (palette256) end -= kPaletteBytes;

  const int width = header->size.width();
  const int height = header->size.height();
  const qsizetype lineBytes = qsizetype(header->planes) * header->bytesPerLine;
  // The fewest bytes that can hold the picture: a coded line takes two bytes for each
  // longest run and, for the rest, one byte that stands for itself or a run of two
  // bytes.  A shorter file is refused before anything is allocated.
  const qint64 fewestCoded = 2 * (lineBytes / kLongestRun) + qMin<qint64>(lineBytes % kLongestRun, 2);
  // A coded line of 640 bytes needs at least 2 * 10 bytes for ten runs of 63 and 2 for the
  // remaining 10, so 22; 200 such lines need 4400.
  const qint64 fewest = qint64(height) * (header->encoding == 1 ? fewestCoded : lineBytes);
  if (end - kHeaderBytes < fewest)
    return refuse<QImage>(error, QStringLiteral("The PCX file is too short for a picture of %1 x %2 pixels: it is cut "
                                                "short or its header is wrong.")
                                     .arg(width)
                                     .arg(height));

  // The palette layouts other than Mono all get one byte a pixel, whatever their packing in the
  // file.
  QImage::Format format = QImage::Format_Indexed8;
  if (layout == Layout::Mono) format = QImage::Format_Mono;
  if (layout == Layout::TrueColour) format = QImage::Format_RGB888;
  QImage image;
  if (!QImageIOHandler::allocateImage(header->size, format, &image))
    return refuse<QImage>(error, QStringLiteral("A picture of %1 x %2 pixels is too large to be read.")
                                     .arg(width)
                                     .arg(height));

  QList<QRgb> colours;
  switch (layout) {
    case Layout::Mono:
      colours = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
      break;
    case Layout::Planar:
    case Layout::Nibbles:
      // The table has one colour for each number the bits can form: 3 planes of 1 bit give 1 << 3
      // = 8, one plane of 4 bits gives 16, which is all palette16 holds.
      colours = QList<QRgb>(header->palette16, header->palette16 + (1 << (header->bitsPerPixel * header->planes)));
      break;
    case Layout::Palette256:
      for (int i = 0; i < 256; ++i) {
        if (palette256) {
          const uchar* c = bytes + end + 1 + 3 * i;
          colours << qRgb(c[0], c[1], c[2]);
        } else {
          colours << qRgb(i, i, i);
        }
      }
      break;
    case Layout::TrueColour:
      break;
  }
  if (!colours.isEmpty()) image.setColorTable(colours);

  // Holds the rows of all planes one after another, plane p starting at p * bpl. Each line fills
  // it completely before it is used, so nothing of the line before remains.
  QByteArray row(lineBytes, '\0');
  auto* line = reinterpret_cast<uchar*>(row.data());
  const int bpl = header->bytesPerLine;
  qsizetype at = kHeaderBytes;
  for (int y = 0; y < height; ++y) {
    // One line of all its planes' rows.
    qsizetype filled = 0;
    // Filling goes by the whole line, so a run may cross from one plane's row into the next,
    // though not into the next line.
    while (filled < lineBytes) {
      if (at >= end)
        return refuse<QImage>(error, QStringLiteral("The PCX file is cut short: its picture data ends in line %1 of "
                                                    "%2.")
                                         .arg(y + 1)
                                         .arg(height));
      const uchar b = bytes[at++];
      if (header->encoding == 1 && (b & 0xC0) == 0xC0) {
        // The bytes 0xC5 0x00 give five zeros. A count of 0 writes nothing but still consumes both
        // bytes, so the loop moves on.
        const int count = b & kLongestRun;
        if (at >= end)
          return refuse<QImage>(error, QStringLiteral("The PCX file is cut short: its picture data ends in line %1 "
                                                      "of %2.")
                                           .arg(y + 1)
                                           .arg(height));
        if (filled + count > lineBytes)
          return refuse<QImage>(error, QStringLiteral("A run of the PCX file's picture data goes past the end of "
                                                      "line %1.")
                                           .arg(y + 1));
        std::memset(line + filled, bytes[at++], size_t(count));
        filled += count;
      } else {
        // In a coded file a single value of 0xC0 or more cannot stand here; it has to be written
        // as a run of one, such as 0xC1 0xFF.
        line[filled++] = b;
      }
    }

    uchar* out = image.scanLine(y);
    switch (layout) {
      case Layout::Mono:
        // Both sides keep the leftmost pixel in the top bit, so the bytes are copied as they are,
        // without the row's padding: a width of 10 copies 2.
        std::memcpy(out, line, size_t((width + 7) / 8));
        break;
      case Layout::Planar:
        // Pixel 10 is bit 5 of byte 1 in each plane's row; set in planes 0 and 2 only, it gives
        // the index 1 + 4 = 5.
        for (int x = 0; x < width; ++x) {
          const int bit = 7 - (x & 7);
          uchar index = 0;
          for (int p = 0; p < header->planes; ++p) index |= uchar(((line[p * bpl + (x >> 3)] >> bit) & 1) << p);
          out[x] = index;
        }
        break;
      case Layout::Nibbles:
        // The byte 0x3A gives index 3 for the even pixel and 10 for the odd one after it.
        for (int x = 0; x < width; ++x) out[x] = (x & 1) ? (line[x >> 1] & 0x0F) : (line[x >> 1] >> 4);
        break;
      case Layout::Palette256:
        std::memcpy(out, line, size_t(width));
        break;
      case Layout::TrueColour:
        // The separate red, green and blue rows are interleaved into the three bytes a pixel that
        // Format_RGB888 wants.
        for (int x = 0; x < width; ++x) {
          out[3 * x] = line[x];
          out[3 * x + 1] = line[bpl + x];
          out[3 * x + 2] = line[2 * bpl + x];
        }
        break;
    }
  }
  return image;
}

}  // namespace lwb::pcx
