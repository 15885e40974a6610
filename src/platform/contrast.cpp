/*
 * Keeps a wanted text colour where it contrasts enough with its background, and otherwise moves it
 * step by step towards white or black until it does.
 */
#include "platform/contrast.h"

#include <algorithm>
#include <cmath>

namespace lwb {

namespace {

double luminance(const QColor& c) {
  const auto linear = [](double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// Runs from 1 for equal colours to 21 for black on white: 1.05 / 0.05.
double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

QColor ReadableOn(const QColor& wanted, const QColor& background) {
  constexpr double kReadable = 4.5;
  if (contrast(wanted, background) >= kReadable) return wanted;
  const QColor toward(contrast(Qt::white, background) > contrast(Qt::black, background) ? Qt::white : Qt::black);
  // Steps of a twentieth, 0.05 to 0.95, so the first that reads stays closest to the wanted
  // colour; after them plain white or black is left.
  for (int step = 1; step < 20; ++step) {
    const float t = float(step) / 20;
    const QColor mixed = QColor::fromRgbF(wanted.redF() + (toward.redF() - wanted.redF()) * t,
                             wanted.greenF() + (toward.greenF() - wanted.greenF()) * t,
                             wanted.blueF() + (toward.blueF() - wanted.blueF()) * t);
    if (contrast(mixed, background) >= kReadable) return mixed;
  }
  return toward;
}

}  // namespace lwb
