/*
 * Does the arithmetic and pixel work on pictures, keeping nothing between calls. Labels, heights
 * and widths are rounded by DivideHalfEven alone, so the sizes derived here agree with each other.
 * Functions that take a QImage by value pass it on as an rvalue, which lets Qt reuse the pixel
 * memory when no other QImage shares it.
 */
#include "pictures/pictureops.h"

#include <QFileInfo>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <array>

#include "core/numbers.h"

namespace lwb {

// The remainder is doubled to find a half without fractions: 3584 / 1024 gives 3 and 512, exactly
// half, and the odd 3 becomes 4. A negative numerator would leave a negative remainder and not
// round.
qint64 DivideHalfEven(qint64 numerator, qint64 denominator) {
  const qint64 whole = numerator / denominator;
  const qint64 rest = numerator % denominator;
  if (2 * rest > denominator || (2 * rest == denominator && whole % 2 == 1)) return whole + 1;
  return whole;
}

QString SizeLabel(qint64 bytes) { return QString::number(DivideHalfEven(qMax<qint64>(bytes, 0), 1024)) + u'k'; }

int HeightForWidth(int width, const QSize& picture) {
  if (picture.width() <= 0 || picture.height() <= 0 || width <= 0) return 0;
  // Widened before multiplying, as the product can pass the range of int. A flat picture can round
  // to 0: width 1 of 3000 x 1000 pixels.
  return int(DivideHalfEven(qint64(width) * picture.height(), picture.width()));
}

QSize SizeForWidth(int width, const QSize& picture) {
  width = std::min(width, kMaxPictureSide);
  const int height = HeightForWidth(width, picture);
  if (width < 1 || height < 1) return QSize();
  if (height <= kMaxPictureSide) return QSize(width, height);
  // Width 3000 for a picture of 1000 x 2000 would need height 6000, so the result is 1600 x 3200.
  // A very narrow picture can round to 0 here, which the lower bound lifts to 1.
  const qint64 narrower = DivideHalfEven(qint64(kMaxPictureSide) * picture.width(), picture.height());
  return QSize(int(std::clamp<qint64>(narrower, 1, width)), kMaxPictureSide);
}

std::optional<int> SizeBoxNumber(const QString& text) {
  if (text.trimmed().isEmpty()) return 0;
  const std::optional<double> number = ReadTypedWholeNumber(text).value;
  if (!number || *number > 32767) return std::nullopt;
  return int(*number);
}

bool IsJpegPath(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  return name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
         name.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

QString JpegCopyPath(const QString& path) {
  const qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
  const qsizetype dot = path.lastIndexOf(u'.');
  // A dot before the file name belongs to a folder: "C:/my.pics/photo" keeps its whole path as the
  // base. With no separator nameStart is 0.
  const QString base = dot >= nameStart ? path.left(dot) : path;
  QString copy = base + QStringLiteral(".jpg");
  for (int n = 1; QFileInfo::exists(copy); ++n) copy = base + QStringLiteral("_%1.jpg").arg(n);
  return copy;
}

std::optional<QRect> CropRect(int left, int top, int right, int bottom, const QSize& picture) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, picture.width());
  bottom = std::min(bottom, picture.height());
  // Tested after the cut, so a drag mostly outside the picture fails too: left 99, right 150 on a
  // width of 100 leaves 1. A rectangle dragged backwards gives a negative difference and also
  // nothing.
  if (right - left <= 1 || bottom - top <= 1) return std::nullopt;
  return QRect(left, top, right - left, bottom - top);
}

QImage Opaque(const QImage& picture) {
  if (!picture.hasAlphaChannel()) return picture;
  QImage flat(picture.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter painter(&flat);
  painter.drawImage(0, 0, picture);
  return flat;
}

QImage ReduceColours(QImage picture, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::BlackAndWhite:
      return std::move(picture).convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::DiffuseDither);
    case ColourDepth::Greyscale:
      return std::move(picture).convertToFormat(QImage::Format_Grayscale8);
    case ColourDepth::Bits16:
      return std::move(picture).convertToFormat(QImage::Format_RGB16, Qt::DiffuseDither);
    case ColourDepth::Bits24:
      return std::move(picture).convertToFormat(QImage::Format_RGB888);
    case ColourDepth::Bits32:
      break;
  }
  return std::move(picture).convertToFormat(QImage::Format_RGB32);
}

QImage AdjustLevels(QImage picture, int brightness, int contrast) {
  if (brightness == 0 && contrast == 0) return picture;
  std::array<uchar, 256> level{};
  for (int c = 0; c < 256; ++c) {
    const int bright = std::clamp(c + brightness, 0, 255);
    // Brightness is cut to 0..255 before contrast spreads it around 128. With brightness 20 and
    // contrast 50, 100 becomes 120 and then 116, while 200 becomes 220 and then 266, cut to 255.
    level[size_t(c)] = uchar(std::clamp(128 + (bright - 128) * (100 + contrast) / 100, 0, 255));
  }
  // In a greyscale or 24-bit picture every byte is one colour of a pixel: each goes
  // through the table.
  QImage result = picture.format() == QImage::Format_Grayscale8
                      ? std::move(picture)
                      : std::move(picture).convertToFormat(QImage::Format_RGB888);
  // Counts only the colour bytes of a row: QImage pads rows to four bytes, so a 24-bit row of 5
  // pixels has 15 here and 16 in memory.
  const qsizetype bytes = qsizetype(result.width()) * (result.format() == QImage::Format_Grayscale8 ? 1 : 3);
  for (int y = 0; y < result.height(); ++y) {
    uchar* line = result.scanLine(y);
    for (qsizetype i = 0; i < bytes; ++i) line[i] = level[line[i]];
  }
  return result;
}

QImage Compact(QImage picture) {
  if (picture.format() != QImage::Format_RGB32) return picture;
  return std::move(picture).convertToFormat(QImage::Format_RGB888);
}

QImage Rotated(const QImage& picture, int quarterTurns) {
  // The second remainder brings negative turns into 0..3: -1 becomes 3, a turn of 270 degrees.
  const int turns = ((quarterTurns % 4) + 4) % 4;
  if (turns == 0) return picture;
  return picture.transformed(QTransform().rotate(90.0 * turns));
}

QImage Scaled(const QImage& picture, const QSize& size) {
  return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace lwb
