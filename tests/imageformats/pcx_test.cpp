// PCX pictures: each layout read as its writer meant it, by the decoder and through Qt's
// image readers with the program's plugin; damaged and hostile files refused with a
// reason and never read outside their bytes (the sanitizer build runs these too).
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>

#include "core/picturefile.h"
#include "imageformats/pcx/pcxdecoder.h"
#include "support/fixture.h"
#include "support/pcx_files.h"

namespace lwbtest {
namespace {

class PcxTest : public LwbTest {
 protected:
  static void SetUpTestSuite() { QCoreApplication::addLibraryPath(QStringLiteral(LWB_BUILD_PLUGINS_DIR)); }

  QString writeFile(const QString& name, const QByteArray& bytes) const {
    const QString path = homePath() + u'/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // The decoder's refusal of bytes: a null picture and a reason.
  static QString refusal(const QByteArray& bytes) {
    QString reason;
    const QImage picture = lwb::pcx::Decode(bytes, &reason);
    EXPECT_TRUE(picture.isNull());
    EXPECT_FALSE(reason.isEmpty());
    return reason;
  }

  static void setWord(QByteArray& bytes, int at, int value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
  }
};

TEST_F(PcxTest, EveryLayoutReadsAsWritten) {
  const QImage source = PcxTestPicture();
  for (const PcxLayout layout : AllPcxLayouts()) {
    for (const bool coded : {true, false}) {
      for (const int extra : {0, 3}) {
        SCOPED_TRACE(testing::Message() << PcxLayoutName(layout) << (coded ? " coded" : " plain") << " extra " << extra);
        const PcxSample sample = PcxFile(source, layout, coded, extra);
        QString reason;
        const QImage decoded = lwb::pcx::Decode(sample.file, &reason);
        ASSERT_FALSE(decoded.isNull()) << qPrintable(reason);
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), sample.shown);
      }
    }
  }
}

// Files that other programs write (Pillow, ImageMagick, Netpbm: pcx_other_writers.py), of
// every kind at widths around the longest run, read at their size with the pixels of the
// picture each was made from; one that its writer's own reader finds cut short is refused.
TEST_F(PcxTest, FilesOfOtherWritersReadAsTheirPictures) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QProcess writers;
  writers.start(QStringLiteral("/usr/bin/python3"),
                {sourceTreePath(QStringLiteral("tests/imageformats/pcx_other_writers.py")), folder.path()});
  ASSERT_TRUE(writers.waitForFinished(300000));
  ASSERT_EQ(writers.exitCode(), 0) << writers.readAllStandardError().toStdString();
  const QList<QByteArray> lines = writers.readAllStandardOutput().trimmed().split('\n');
  ASSERT_GT(lines.size(), 1);
  for (const QByteArray& line : lines) {
    const QList<QByteArray> fields = line.split(' ');
    ASSERT_EQ(fields.size(), 4) << line.toStdString();
    SCOPED_TRACE(fields[0].toStdString());
    const QString name = folder.filePath(QString::fromLatin1(fields[0]));
    const QByteArray file = fileBytes(name + QStringLiteral(".pcx"));
    if (fields[3] == "cut") {
      EXPECT_TRUE(refusal(file).startsWith(QStringLiteral("The PCX file is cut short"))) << qPrintable(refusal(file));
      continue;
    }
    QString reason;
    const QImage read = lwb::pcx::Decode(file, &reason);
    EXPECT_FALSE(read.isNull()) << qPrintable(reason);
    EXPECT_EQ(read.size(), QSize(fields[1].toInt(), fields[2].toInt()));
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
              QImage(name + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32));
  }
}

TEST_F(PcxTest, QtsImageReadersFindThePluginByNameAndByContent) {
  EXPECT_TRUE(QImageReader::supportedImageFormats().contains("pcx"));
  const QImage source = PcxTestPicture();
  for (const PcxLayout layout : AllPcxLayouts()) {
    SCOPED_TRACE(PcxLayoutName(layout));
    const PcxSample sample = PcxFile(source, layout);
    const QString path = writeFile(QStringLiteral("picture.pcx"), sample.file);
    QImageReader byName(path);
    EXPECT_EQ(byName.size(), source.size());
    EXPECT_EQ(byName.read().convertToFormat(QImage::Format_RGB32), sample.shown);
    // As the program reads pictures: from bytes, without a name.
    const lwb::PictureRead read = lwb::ReadPictureData(sample.file);
    ASSERT_FALSE(read.error) << qPrintable(read.error->description);
    EXPECT_EQ(read.image.convertToFormat(QImage::Format_RGB32), sample.shown);
    // Reduced, as thumbnails are.
    EXPECT_EQ(lwb::ReadPictureData(sample.file, QSize(10, 10)).image.size(), QSize(10, 6));
  }
  // Other pictures are not taken for PCX.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  source.save(&buffer, "png");
  buffer.close();
  buffer.open(QIODevice::ReadOnly);
  EXPECT_EQ(QImageReader(&buffer).format(), "png");
  EXPECT_FALSE(lwb::pcx::LooksLikePcx(png.left(128)));
}

TEST_F(PcxTest, DamagedFilesAreRefusedWithAReason) {
  const QByteArray good = PcxFile(PcxTestPicture(), PcxLayout::TrueColour).file;
  const QByteArray palette = PcxFile(PcxTestPicture(), PcxLayout::Palette256).file;
  const auto changed = [](QByteArray bytes, const std::function<void(QByteArray&)>& change) {
    change(bytes);
    return bytes;
  };
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* reason;   // the start of the reason given
  };
  // A run of 63 that starts at the last byte of a line.
  QImage black(4, 1, QImage::Format_RGB32);
  black.fill(Qt::black);
  QByteArray runPast = PcxFile(black, PcxLayout::Palette256, false).file;
  runPast[2] = 1;
  runPast.insert(128 + 3, QByteArray("\xFF\x07", 2));
  const Case cases[] = {
      {"no header", good.left(100), "The file holds no PCX header."},
      {"cut in its picture data", good.left(good.size() - 40), "The PCX file is cut short"},
      {"palette but no picture data", palette.left(128) + palette.right(769), "The PCX file is too short"},
      {"rows shorter than the width", changed(good, [](QByteArray& b) { setWord(b, 66, 10); }),
       "The PCX file's rows of 10 bytes are too short for its width of 37 pixels."},
      {"rows longer than the data", changed(good, [](QByteArray& b) { setWord(b, 66, 900); }), "The PCX file"},
      {"a run past the end of its line", runPast, "A run of the PCX file's picture data goes past the end of line 1."},
      {"65535 x 65535 in a small file", changed(good,
                                                 [](QByteArray& b) {
                                                   setWord(b, 8, 65534);
                                                   setWord(b, 10, 65534);
                                                   setWord(b, 66, 65535);
                                                 }),
       "The PCX file is too short for a picture of 65535 x 65535 pixels"},
      {"2 bits a pixel", changed(good,
                                 [](QByteArray& b) {
                                   b[3] = 2;
                                   b[65] = 1;
                                 }),
       "PCX pictures of 2 bits in 1 planes"},
      {"8 bits in 4 planes", changed(good, [](QByteArray& b) { b[65] = 4; }), "PCX pictures of 8 bits in 4 planes"},
      {"right edge left of the left", changed(good, [](QByteArray& b) { setWord(b, 4, 40); }),
       "The file holds no PCX header."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(refusal(c.bytes).startsWith(QString::fromLatin1(c.reason))) << qPrintable(refusal(c.bytes));
    EXPECT_TRUE(lwb::ReadPictureData(c.bytes).error);
  }

  // A size the allocation limit refuses, in a file long enough for it: 21000 x 21000
  // grey levels, each line 333 longest runs and a run of 21.
  QByteArray huge = PcxFile(black, PcxLayout::Grey256).file.left(128);
  setWord(huge, 8, 20999);
  setWord(huge, 10, 20999);
  setWord(huge, 66, 21000);
  const QByteArray line = QByteArray("\xFF\x00", 2).repeated(333) + QByteArray("\xD5\x00", 2);
  huge += line.repeated(21000);
  lwb::UsePictureAllocationLimit();
  EXPECT_TRUE(refusal(huge).startsWith("A picture of 21000 x 21000 pixels is too large to be read."))
      << qPrintable(refusal(huge));

  // Every cut of a file and changes of its bytes, in every layout: refused with a reason
  // or read at the size its header gives, never read outside the file.
  const auto refusedOrRead = [](const QByteArray& bytes) {
    QString reason;
    const QImage read = lwb::pcx::Decode(bytes, &reason);
    if (read.isNull()) {
      EXPECT_FALSE(reason.isEmpty());
    } else {
      const std::optional<lwb::pcx::Header> header = lwb::pcx::ReadHeader(bytes);
      EXPECT_EQ(read.size(), header ? header->size : QSize());
    }
    return read;
  };
  QRandomGenerator random(37);
  for (const PcxLayout layout : AllPcxLayouts()) {
    SCOPED_TRACE(PcxLayoutName(layout));
    const QByteArray file = PcxFile(PcxTestPicture(), layout).file;
    // Without all of its palette a 256-colour picture reads as grey levels.
    const qsizetype pictureEnd = file.size() - (layout == PcxLayout::Palette256 ? 769 : 0);
    for (qsizetype n = 0; n < file.size(); ++n) {
      // A copy of its own, so that reading past its end is caught.
      const QByteArray cut(file.constData(), n);
      const QImage read = refusedOrRead(cut);
      if (n < pictureEnd) {
        EXPECT_TRUE(read.isNull()) << n;
      }
    }
    for (int round = 0; round < 300; ++round) {
      QByteArray damaged = file;
      const int changes = 1 + int(random.bounded(4));
      for (int i = 0; i < changes; ++i) {
        // Mostly the header, where the lengths are.
        const qsizetype at = random.bounded(2) ? random.bounded(128) : random.bounded(int(damaged.size()));
        damaged[at] = char(random.bounded(256));
      }
      refusedOrRead(damaged.left(random.bounded(int(damaged.size())) + 1));
      refusedOrRead(damaged);
    }
  }
}

}  // namespace
}  // namespace lwbtest
