/*
 * Builds PCX files in memory, each with the picture a reader should get back from it. PcxFile
 * writes a 128-byte header, then the rows, and for Palette256 a palette at the end. The expected
 * picture is filled in the same loop as the bytes, so it has lost the same colours as the file and
 * can be compared pixel by pixel.
 */
#include "support/pcx_files.h"

#include <climits>

namespace lwbtest {

namespace {

constexpr QRgb kStandardColours[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

// Takes the smallest squared distance over red, green and blue; on a tie the lower index stays.
// Grey 128 lies 3 * 42 * 42 = 5292 from entry 7 (170) and 5547 from entry 8 (85), so it gives 7.
int nearestStandard(QRgb colour) {
  int best = 0;
  int bestDistance = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    const int r = qRed(colour) - qRed(kStandardColours[i]);
    const int g = qGreen(colour) - qGreen(kStandardColours[i]);
    const int b = qBlue(colour) - qBlue(kStandardColours[i]);
    const int distance = r * r + g * g + b * b;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// Low byte first: 300 becomes 0x2C 0x01. Both bytes must already be in the array.
void putWord(QByteArray& bytes, int at, int value) {
  bytes[at] = char(value & 0xFF);
  bytes[at + 1] = char((value >> 8) & 0xFF);
}

// One line of all its planes' rows, run-length coded; no run goes past the line.
QByteArray coded(const QByteArray& line) {
  QByteArray out;
  for (qsizetype i = 0; i < line.size();) {
    const char value = line[i];
    int run = 1;
    while (i + run < line.size() && line[i + run] == value && run < 63) ++run;
    // A count byte has its two top bits set and the run in the other six, hence the limit of 63. A
    // lone byte of 0xC0 or more needs a count too, or a reader would take it for one: 0xC5 goes
    // out as 0xC1 0xC5, a lone 0x41 as it is.
    if (run > 1 || (uchar(value) & 0xC0) == 0xC0) out += char(0xC0 | run);
    out += value;
    i += run;
  }
  return out;
}

}  // namespace

PcxSample PcxFile(const QImage& source, PcxLayout layout, bool runLengthCoded, int extraRowBytes) {
  const QImage picture = source.convertToFormat(QImage::Format_RGB32);
  const int width = picture.width();
  const int height = picture.height();
  int bits = 8;
  int planes = 1;
  switch (layout) {
    case PcxLayout::Mono: bits = 1; break;
    case PcxLayout::FourPlanes: bits = 1; planes = 4; break;
    case PcxLayout::Nibbles: bits = 4; break;
    case PcxLayout::Palette256:
    case PcxLayout::Grey256: break;
    case PcxLayout::TrueColour: planes = 3; break;
  }
  // One plane's row, rounded up to whole bytes and then to an even number: at width 37, 1 bit
  // gives 5, then 6; 4 bits give 19, then 20.
  const int rowBytes = ((width * bits + 7) / 8 + 1) / 2 * 2 + extraRowBytes;

  QImage indexed;   // Palette256: the picture with its palette
  if (layout == PcxLayout::Palette256)
    indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);

  QByteArray file(128, '\0');
  file[0] = char(0x0A);
  file[1] = char(5);
  file[2] = char(runLengthCoded ? 1 : 0);
  file[3] = char(bits);
  // The header holds the last column and row, not the size; the first ones, at 4 and 6, stay zero.
  putWord(file, 8, width - 1);
  putWord(file, 10, height - 1);
  putWord(file, 12, 72);
  putWord(file, 14, 72);
  for (int i = 0; i < 16; ++i) {
    file[16 + 3 * i] = char(qRed(kStandardColours[i]));
    file[17 + 3 * i] = char(qGreen(kStandardColours[i]));
    file[18 + 3 * i] = char(qBlue(kStandardColours[i]));
  }
  file[65] = char(planes);
  putWord(file, 66, rowBytes);
  // This word is all that tells Grey256 from Palette256 in the header, both being 8 bits in 1
  // plane.
  putWord(file, 68, layout == PcxLayout::Grey256 ? 2 : 1);

  QImage shown(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // Zeroed because the bit and nibble layouts only OR into it, and the padding is not written
    // later.
    QByteArray line(qsizetype(planes) * rowBytes, '\0');
    const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(shown.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb colour = in[x];
      switch (layout) {
        case PcxLayout::Mono: {
          const bool white = qGray(colour) >= 128;
          // The leftmost pixel is the top bit: pixel 10 is 0x20 in byte 1.
          if (white) line[x / 8] = char(uchar(line[x / 8]) | (0x80 >> (x % 8)));
          out[x] = white ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
          break;
        }
        case PcxLayout::FourPlanes: {
          const int index = nearestStandard(colour);
          // Bit p of the index goes to plane p, whose row starts p * rowBytes into the line: index
          // 10 sets planes 1 and 3.
          for (int p = 0; p < 4; ++p)
            if (index & (1 << p)) line[p * rowBytes + x / 8] = char(uchar(line[p * rowBytes + x / 8]) | (0x80 >> (x % 8)));
          out[x] = kStandardColours[index];
          break;
        }
        case PcxLayout::Nibbles: {
          const int index = nearestStandard(colour);
          // The even pixel takes the high half: 10, then 3, make 0xA3.
          line[x / 2] = char(uchar(line[x / 2]) | (x % 2 ? index : index << 4));
          out[x] = kStandardColours[index];
          break;
        }
        case PcxLayout::Palette256: {
          const uchar index = indexed.constScanLine(y)[x];
          line[x] = char(index);
          out[x] = indexed.color(index) | 0xFF000000;
          break;
        }
        case PcxLayout::Grey256: {
          const int grey = qGray(colour);
          line[x] = char(grey);
          out[x] = qRgb(grey, grey, grey);
          break;
        }
        case PcxLayout::TrueColour:
          line[x] = char(qRed(colour));
          line[rowBytes + x] = char(qGreen(colour));
          line[2 * rowBytes + x] = char(qBlue(colour));
          out[x] = colour | 0xFF000000;
          break;
      }
    }
    file += runLengthCoded ? coded(line) : line;
  }
  if (layout == PcxLayout::Palette256) {
    // A reader finds this marker 769 bytes before the end, so the palette must have all 256
    // entries; a shorter one is filled up with black.
    file += char(0x0C);
    for (int i = 0; i < 256; ++i) {
      const QRgb colour = i < indexed.colorCount() ? indexed.color(i) : qRgb(0, 0, 0);
      file += char(qRed(colour));
      file += char(qGreen(colour));
      file += char(qBlue(colour));
    }
  }
  return {file, shown};
}

QImage PcxTestPicture() {
  QImage picture(37, 23, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      // Plain bands at the top (long runs), a pattern of many colours below.
      picture.setPixel(x, y, y < 6 ? qRgb(y * 50, 255 - y * 40, 200)
                                   : qRgb((x * 53) % 256, (y * 97) % 256, ((x + y) * 29) % 256));
  return picture;
}

QList<PcxLayout> AllPcxLayouts() {
  return {PcxLayout::Mono,       PcxLayout::FourPlanes, PcxLayout::Nibbles,
          PcxLayout::Palette256, PcxLayout::Grey256,    PcxLayout::TrueColour};
}

const char* PcxLayoutName(PcxLayout layout) {
  switch (layout) {
    case PcxLayout::Mono: return "Mono";
    case PcxLayout::FourPlanes: return "FourPlanes";
    case PcxLayout::Nibbles: return "Nibbles";
    case PcxLayout::Palette256: return "Palette256";
    case PcxLayout::Grey256: return "Grey256";
    case PcxLayout::TrueColour: return "TrueColour";
  }
  return "Unknown";
}

}  // namespace lwbtest
