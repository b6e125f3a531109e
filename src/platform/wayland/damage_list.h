#pragma once
// Rectangles of one surface or buffer that changed since it was last shown,
// kept to a bounded list: however long the compositor holds a buffer or
// withholds its frame callbacks, the list never grows past a fixed number of
// rectangles (several frames of the most circles there can be) and at worst
// becomes the one rectangle around them all.

#include <vector>

#include "platform/pixels/pixel_image.h"

namespace tovrik {

class DamageList {
 public:
  static constexpr std::size_t kMaxRects = 1024;

  // Adds r, clipped to the area given by setBounds (empty rectangles are dropped).
  void add(const Rect& r);
  void add(const std::vector<Rect>& rects) {
    for (const Rect& r : rects) add(r);
  }
  // All of the bounds.
  void addAll() { add(bounds_); }
  // The area rectangles are clipped to; the list is cleared.
  void setBounds(const Rect& bounds);

  bool empty() const { return rects_.empty(); }
  const std::vector<Rect>& rects() const { return rects_; }
  // Hands over the rectangles and forgets them.
  std::vector<Rect> take();

 private:
  Rect bounds_;
  std::vector<Rect> rects_;
};

}  // namespace tovrik
