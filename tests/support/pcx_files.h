#pragma once
// PCX picture files for the tests, written here from small pictures in each layout the
// program reads, and the picture each file shows.
#include <QByteArray>
#include <QImage>
#include <QList>

namespace lwbtest {

enum class PcxLayout {
  Mono,         // 1 bit, 1 plane: black and white
  FourPlanes,   // 1 bit, 4 planes: the standard 16 colours
  Nibbles,      // 4 bits, 1 plane: the standard 16 colours
  Palette256,   // 8 bits, 1 plane, a 256-colour palette at the end
  Grey256,      // 8 bits, 1 plane, no palette: grey levels
  TrueColour,   // 8 bits, 3 planes
};

struct PcxSample {
  QByteArray file;
  QImage shown;   // Format_RGB32: what the file shows
};

// The picture in the layout, its colours brought to the layout's (the nearest of the
// standard 16, black or white, grey); run-length coded or plain, every row padded with
// extraRowBytes bytes beyond the even length PCX writers use.
PcxSample PcxFile(const QImage& picture, PcxLayout layout, bool coded = true, int extraRowBytes = 0);

// A small picture of many colours whose size is odd both ways.
QImage PcxTestPicture();

// Every layout, for tables of cases; and its name as a test name reads it.
QList<PcxLayout> AllPcxLayouts();
const char* PcxLayoutName(PcxLayout layout);

}  // namespace lwbtest
