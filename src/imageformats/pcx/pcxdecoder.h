#pragma once
// Reading PCX picture files (the program's own image-format plugin, pcxplugin.cpp, hands
// Qt what this reads).
//
// A PCX file is a 128-byte header, then the picture line by line from the top, each line
// as one row of bytes per colour plane (bytesPerLine bytes each, the end of a row padding
// when the width needs fewer), usually run-length coded: a byte with its two top bits set
// repeats the next byte (its low six bits) times, any other byte stands for itself, and
// no run goes past the end of its line.  An 8-bit picture with a palette ends with the
// byte 12 and 256 colours of three bytes.  The layouts read:
//   1 bit, 1 plane              black and white
//   1 bit, 2 to 4 planes        a colour of the 16-colour (EGA) palette in the header,
//                               each plane one bit of its number
//   4 bits, 1 plane             the same, two pixels a byte (the high half first)
//   8 bits, 1 plane             the 256-colour palette at the end of the file, else grey
//   8 bits, 3 planes            true colour: a red, a green and a blue row a line
// Everything else, and every file that does not hold what its header says (cut short,
// lines shorter than the width, a run past the end of a line, a size no file of that
// length can hold), is refused with a reason; nothing is ever read outside the bytes.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace lwb::pcx {

constexpr int kHeaderBytes = 128;

struct Header {
  int version = 0;
  int encoding = 0;       // 1: run-length coded; 0: plain bytes
  int bitsPerPixel = 0;   // a pixel's bits in one plane
  int planes = 0;
  int bytesPerLine = 0;   // of one plane's row
  QSize size;
  QRgb palette16[16] = {};   // the header's 16 colours (or the standard ones)
};

// Whether these first bytes of a file start a PCX header (the first kHeaderBytes are
// enough; fewer never are).
bool LooksLikePcx(const QByteArray& start);

// The header of the file's bytes, checked; the reason when it cannot be read.
std::optional<Header> ReadHeader(const QByteArray& data, QString* error = nullptr);

// The picture of the file's bytes: Format_Mono, Format_Indexed8 or Format_RGB888.  A
// null picture and the reason when it cannot be read.  The picture is allocated through
// QImageIOHandler::allocateImage, so the image readers' allocation limit holds.
QImage Decode(const QByteArray& data, QString* error = nullptr);

}  // namespace lwb::pcx
