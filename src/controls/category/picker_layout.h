#pragma once
// How the category picker places its lists: side by side, of equal width, with a gap
// before each list and a margin above and below.  Sizes are in twips, 15 to a pixel.
#include <algorithm>
#include <cmath>
#include <vector>

namespace lwb::category {

constexpr int kTwipsPerPixel = 15;

struct ListPlace {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ListPlace&) const = default;
};

// The places of count lists in an inner area of that size.  A control too small for the
// gaps and margins gives its lists a width or height of 0.
inline std::vector<ListPlace> LayOutLists(int innerWidth, int innerHeight, int count, int leftRightPad,
                                          int topBottomPad) {
  int width = 0;
  if (innerWidth > leftRightPad && count > 0)
    width = std::max(0, int(std::nearbyint(double(innerWidth - count * leftRightPad) / count - 1)));
  const int height = std::max(0, innerHeight - 2 * topBottomPad);
  std::vector<ListPlace> places;
  for (int i = 0; i < count; ++i) places.push_back({(i + 1) * leftRightPad + i * width, topBottomPad, width, height});
  return places;
}

}  // namespace lwb::category
