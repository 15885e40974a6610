#pragma once
// The listing editor over a listings database (tests/editor), with the picture slots
// attached as the main window attaches them, the placeholder pictures in the program
// folder, and small generated pictures.
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include "editor/editor_fixture.h"
#include "pictures/pictureslots.h"

namespace lwbtest {

// A picture whose every pixel differs from its neighbours, so that a crop shows which
// part was kept.
QImage patternPicture(const QSize& size);
// The picture as a file of that format holds it.
QByteArray encoded(const QImage& picture, const char* format);
// The picture as a GIF file holds it (Qt writes none): a picture of at most 255 colours,
// whose pixels without colour (alpha 0) take the file's transparent colour.
QByteArray gifData(const QImage& picture);
// A logo on a transparent ground, as sellers keep them in PNG and GIF files: a red square
// in the middle, the rest transparent.
QImage transparentLogo(const QSize& size);

class PicturesFixture : public EditorFixture {
 protected:
  void SetUp() override;

  // Writes a picture file into the program folder, in the format of the name's extension
  // (PNG data for GIF and for other names: Qt writes no GIF; the name is what counts);
  // its path.
  QString writePicture(const QString& name, const QImage& picture);
  QString writePicture(const QString& name, const QSize& size) { return writePicture(name, patternPicture(size)); }
  // Writes bytes as a file into the program folder; its path.
  QString writeFile(const QString& name, const QByteArray& bytes);
  // The picture a file holds (null when it holds none).
  static QImage readBack(const QString& path);
  // The messages shown so far, as "title|text".
  static QStringList messages();
  // A message titled with the program's title, in that form.
  static QString programBox(const QString& text);

  lwb::PictureSlots* pictureSlots = nullptr;
};

}  // namespace lwbtest
