#pragma once
// The Picture Studio's operations on pictures, as plain functions: cropping, scaling,
// colour depth, brightness, contrast and rotation, and the rules for sizes, labels and
// the JPEG copy of a picture in another format.  Every operation returns a new picture
// and leaves its argument alone.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace lwb {

// numerator / denominator made a whole number, a half going to the even neighbour
// (numerator >= 0, denominator > 0).
qint64 DivideHalfEven(qint64 numerator, qint64 denominator);

// A file's size as the Studio shows it: kilobytes, halves to the even number, then "k"
// (2560 bytes: "2k", 38400 bytes: "38k").
QString SizeLabel(qint64 bytes);

// The height that keeps a picture's proportions at a new width (halves to the even
// number); 0 for a picture without a size.
int HeightForWidth(int width, const QSize& picture);

// Widths and heights the Studio scales to: at most this many pixels.
constexpr int kMaxPictureSide = 3200;

// The size the width rule scales a picture to for a typed width: the width (at most
// kMaxPictureSide) and the height that keeps the picture's proportions (HeightForWidth).
// When that height would pass kMaxPictureSide, the height sets the scale instead: it is
// kMaxPictureSide and the width follows from it (halves to the even number, at least 1).
// An empty size when there is nothing to scale to (no width, or a height of 0).
QSize SizeForWidth(int width, const QSize& picture);

// A size box's text as the Studio takes it: a whole number of at most 32767 (the
// largest a box may hold), else nothing.  An empty box counts as 0.
std::optional<int> SizeBoxNumber(const QString& text);

// Whether the picture file is JPEG already: its name ends in ".jpg" or ".jpeg", in any
// letter case.  The folders of the path do not count.
bool IsJpegPath(const QString& path);
// Where the JPEG copy of a picture in another format goes: the path with ".jpg" in place
// of the file name's extension (added when the name has none); when a file of that name
// exists, the first free of base + "_1.jpg", "_2.jpg"...
QString JpegCopyPath(const QString& path);

// The part of a picture that a rectangle dragged over it selects (right and bottom
// outside it), cut to the picture; nothing when it is not wider and taller than one
// pixel.
std::optional<QRect> CropRect(int left, int top, int right, int bottom, const QSize& picture);

// The picture without transparency: transparent parts on white, as JPEG shows them.
QImage Opaque(const QImage& picture);

// Colour depths of the Resolution tab, in the order of its options.
enum class ColourDepth { BlackAndWhite, Greyscale, Bits16, Bits24, Bits32 };
// The picture is taken by value: one the caller lets go of (std::move) is converted in
// place where the conversion allows it.
QImage ReduceColours(QImage picture, ColourDepth depth);

// Brightness (-255 to 255, added to each colour) and then contrast (0 to 100: the colours'
// distance from the middle grey grows by that many percent); 0 and 0 change nothing.
// The result is greyscale for a greyscale picture, else 24-bit; such a picture the
// caller lets go of (std::move) is changed in place.
QImage AdjustLevels(QImage picture, int brightness, int contrast);
// A 32-bit picture without transparency as a 24-bit one, converted in place when the
// caller lets go of it (std::move): three quarters of the memory, the same colours.
// Others as they are.
QImage Compact(QImage picture);
// Turned clockwise by quarter turns (0 to 3).
QImage Rotated(const QImage& picture, int quarterTurns);
// Resampled to the size (smoothly).
QImage Scaled(const QImage& picture, const QSize& size);

}  // namespace lwb
