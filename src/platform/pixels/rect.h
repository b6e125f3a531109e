#pragma once
// A rectangle of pixels: columns [x, x + w) and rows [y, y + h). One with no
// width or no height (zero or less) is empty and holds no pixel, wherever it
// lies.

#include <algorithm>

namespace tovrik {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  constexpr bool empty() const { return w <= 0 || h <= 0; }

  // The pixels in both; the empty rectangle {} where there are none, also for
  // rectangles that only touch.
  constexpr Rect intersection(const Rect& other) const {
    const int x0 = std::max(x, other.x), y0 = std::max(y, other.y);
    const int x1 = std::min(x + w, other.x + other.w), y1 = std::min(y + h, other.y + other.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
  }
  // The smallest rectangle around both; an empty one adds nothing, so the
  // union with an empty rectangle is the other one as it is.
  constexpr Rect united(const Rect& other) const {
    if (other.empty()) return *this;
    if (empty()) return other;
    const int x0 = std::min(x, other.x), y0 = std::min(y, other.y);
    const int x1 = std::max(x + w, other.x + other.w), y1 = std::max(y + h, other.y + other.h);
    return {x0, y0, x1 - x0, y1 - y0};
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace tovrik
