/*
 * Repeatedly replaces pairs of touching rectangles by their bounding box until a full pass joins
 * nothing.
 */
#include "platform/rect_join.h"

#include <algorithm>
#include <cstddef>

namespace tovrik {

namespace {

bool touch(const Rect& a, const Rect& b) {
  // Shared edges count: spans 0 to 10 and 10 to 15 touch because 10 <= 10.
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

Rect unite(const Rect& a, const Rect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

std::vector<Rect> joined(std::vector<Rect> rects) {
  // A grown rectangle may reach one it was already compared with, so another pass is needed.
  for (bool again = true; again;) {
    again = false;
    for (std::size_t a = 0; a < rects.size(); ++a)
      for (std::size_t b = a + 1; b < rects.size(); ++b)
        if (touch(rects[a], rects[b])) {
          rects[a] = unite(rects[a], rects[b]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
          again = true;
          // The erase moved the next rectangle into slot b; stepping back makes the loop test it
          // too.
          --b;
        }
  }
  return rects;
}

}  // namespace tovrik
