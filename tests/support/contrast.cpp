/*
 * Grabs a widget as an image, counts its exact colours, and compares the most frequent one with
 * all the others by relative luminance. The result rests on the pixels drawn, not on the palette
 * the widget was given; DarkPalette() only supplies a palette for such a check.
 */
#include "support/contrast.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace lwbtest {

namespace {

double luminance(QRgb c) {
  const auto linear = [](int channel) {
    const double v = channel / 255.0;
    // Dark channels take the straight line, the rest the power curve: channel 53 scales to 0.208
    // and gives about 0.036.
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

}  // namespace

QPalette DarkPalette() {
  QPalette dark;
  const QColor window(53, 53, 53), box(35, 35, 35), text(Qt::white), blue(42, 130, 218);
  for (const auto& [role, colour] : {std::pair{QPalette::Window, window}, {QPalette::WindowText, text},
                                     {QPalette::Base, box}, {QPalette::AlternateBase, window},
                                     {QPalette::Text, text}, {QPalette::Button, window},
                                     {QPalette::ButtonText, text}, {QPalette::ToolTipBase, box},
                                     {QPalette::ToolTipText, text}, {QPalette::PlaceholderText, QColor(Qt::gray)},
                                     {QPalette::Link, blue}, {QPalette::Highlight, blue},
                                     {QPalette::HighlightedText, QColor(Qt::black)}})
    dark.setColor(role, colour);
  return dark;
}

double TextContrast(QWidget& widget) {
  // RGB32 leaves no varying alpha, so equal colours fall under one key.
  const QImage drawn = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> counts;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) ++counts[drawn.pixel(x, y)];
  // Iterators of a QHash compare by value here, so this finds the highest count and then takes its
  // colour.
  const QRgb background = std::max_element(counts.cbegin(), counts.cend()).key();
  const double lb = luminance(background);
  double most = 1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    const double lt = luminance(it.key());
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21.
    most = std::max(most, (std::max(lt, lb) + 0.05) / (std::min(lt, lb) + 0.05));
  }
  return most;
}

}  // namespace lwbtest
