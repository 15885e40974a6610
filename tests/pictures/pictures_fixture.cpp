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

QString PicturesFixture::writePicture(const QString& name, const QImage& picture) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  const bool writable = QStringList{"jpg", "jpeg", "png", "bmp"}.contains(suffix);
  return writeFile(name, encoded(picture, writable ? qPrintable(suffix) : "png"));
}

QString PicturesFixture::writeFile(const QString& name, const QByteArray& bytes) {
  const QString path = homePath() + u'/' + name;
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
