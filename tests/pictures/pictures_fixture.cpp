/*
 * Generates small pictures, turns them into file bytes and writes them under the program folder
 * for the picture tests. Data runs one way: a generator such as patternPicture makes a QImage,
 * encoded or gifData makes bytes of it, and writeFile stores them and returns the path that a test
 * hands to the editor. SetUp has to run before a test uses pictureSlots, which is null until then.
 */
#include "pictures_fixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include "core/state.h"
#include "pictures/placeholders.h"
#include "platform/dialogs.h"

namespace lwbtest {

QImage patternPicture(const QSize& size) {
  QImage picture(size, QImage::Format_RGB32);
  // Both factors are odd, so red repeats only after 256 columns and green only after 256 rows.
  // Pixel (7, 0) is (259 % 256, 0, 7), which is (3, 0, 7).
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) picture.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x + y) % 256));
  return picture;
}

void PicturesFixture::SetUp() {
  EditorFixture::SetUp();
  // The program's own picture formats (PCX), where the build leaves them.
  QCoreApplication::addLibraryPath(QStringLiteral(LWB_BUILD_PLUGINS_DIR));
  lwb::CopyPlaceholderPictures(homePath());
  editor.clickImagePath = homePath() + QStringLiteral("/Click.jpg");
  editor.noImagePath = homePath() + QStringLiteral("/NoPic.jpg");
  pictureSlots = new lwb::PictureSlots(editor);
}

QByteArray encoded(const QImage& picture, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(picture.save(&buffer, format));
  return bytes;
}

QByteArray gifData(const QImage& picture) {
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  QList<QRgb> colours{0};   // the transparent colour first
  QList<int> indexes;
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb pixel = argb.pixel(x, y);
      if (qAlpha(pixel) == 0) {
        indexes << 0;
        continue;
      }
      // Alpha is forced to full, so a half transparent pixel counts as opaque. The search starts
      // at 1 because entry 0 is kept for transparent pixels.
      qsizetype at = colours.indexOf(pixel | 0xFF000000u, 1);
      if (at < 0) {
        at = colours.size();
        colours << (pixel | 0xFF000000u);
      }
      indexes << int(at);
    }
  EXPECT_LE(colours.size(), 256);
  // The colour table holds a power of two: 5 entries give 3 bits and a table of 8, which
  // colours.value(i) pads with 0. GIF wants a code size of at least 2, even for two colours.
  int bits = 1;
  while ((1 << bits) < colours.size()) ++bits;
  const int codeSize = std::max(bits, 2);
  const auto word = [](int value) {
    QByteArray bytes;
    bytes += char(value & 0xFF);
    bytes += char(value >> 8);
    return bytes;
  };
  QByteArray gif = "GIF89a" + word(argb.width()) + word(argb.height());
  gif += char(0x80 | 0x70 | (bits - 1));
  gif += QByteArray(2, '\0');
  for (int i = 0; i < (1 << bits); ++i) {
    const QRgb colour = colours.value(i);
    gif += char(qRed(colour));
    gif += char(qGreen(colour));
    gif += char(qBlue(colour));
  }
  gif += QByteArray("\x21\xF9\x04\x01\x00\x00\x00\x00", 8);   // colour 0 is transparent
  gif += '\x2C' + word(0) + word(0) + word(argb.width()) + word(argb.height()) + '\0';
  gif += char(codeSize);
  // Each pixel after a clear code, so that the codes keep their first width and the
  // compression's table never grows.
  const int clear = 1 << codeSize;
  QByteArray data;
  quint32 pending = 0;
  int pendingBits = 0;
  // Packs codes lowest bit first, each codeSize + 1 bits wide. With codeSize 2, the codes 4, 1, 4
  // make 4 + (1 << 3) + (4 << 6) = 268 in 9 bits: byte 12 goes out and one bit waits.
  const auto put = [&](int code) {
    pending |= quint32(code) << pendingBits;
    for (pendingBits += codeSize + 1; pendingBits >= 8; pendingBits -= 8, pending >>= 8) data += char(pending & 0xFF);
  };
  for (const int index : indexes) {
    put(clear);
    put(index);
  }
  put(clear + 1);
  if (pendingBits > 0) data += char(pending & 0xFF);
  // A block's length is a single byte, hence 255 at most; the zero byte after the loop ends the
  // blocks.
  for (qsizetype at = 0; at < data.size(); at += 255) {
    const QByteArray block = data.mid(at, 255);
    gif += char(block.size()) + block;
  }
  gif += '\0';
  gif += ';';
  return gif;
}

QImage transparentLogo(const QSize& size) {
  QImage logo(size, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  for (int y = size.height() / 4; y < size.height() * 3 / 4; ++y)
    for (int x = size.width() / 4; x < size.width() * 3 / 4; ++x) logo.setPixel(x, y, qRgb(200, 0, 0));
  return logo;
}

QString PicturesFixture::writePicture(const QString& name, const QImage& picture) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  const bool writable = QStringList{"jpg", "jpeg", "png", "bmp"}.contains(suffix);
  return writeFile(name, encoded(picture, writable ? qPrintable(suffix) : "png"));
}

QString PicturesFixture::writeFile(const QString& name, const QByteArray& bytes) {
  const QString path = homePath() + u'/' + name;
  // QFile creates no folders, so a name such as shots/scale.jpg needs them made first.
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

QString PicturesFixture::programBox(const QString& text) { return QCoreApplication::applicationName() + u'|' + text; }

QImage PicturesFixture::readBack(const QString& path) { return QImageReader(path).read(); }

QStringList PicturesFixture::messages() {
  QStringList shown;
  for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown())
    if (d.kind == lwb::ShownDialog::Message) shown << d.title + u'|' + d.text;
  return shown;
}

}  // namespace lwbtest
