#include "platform/wayland/damage_list.h"

#include <algorithm>
#include <utility>

#include "platform/pixels/rect_join.h"

namespace tovrik {

namespace {

Rect clipped(const Rect& r, const Rect& to) {
  const int x0 = std::max(r.x, to.x), y0 = std::max(r.y, to.y);
  const int x1 = std::min(r.x + r.w, to.x + to.w), y1 = std::min(r.y + r.h, to.y + to.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect around(const std::vector<Rect>& rects) {
  int x0 = rects.front().x, y0 = rects.front().y;
  int x1 = x0 + rects.front().w, y1 = y0 + rects.front().h;
  for (const Rect& r : rects) {
    x0 = std::min(x0, r.x);
    y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.w);
    y1 = std::max(y1, r.y + r.h);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void DamageList::setBounds(const Rect& bounds) {
  bounds_ = bounds;
  rects_.clear();
}

void DamageList::add(const Rect& r) {
  const Rect c = clipped(r, bounds_);
  if (c.empty()) return;
  rects_.push_back(c);
  if (rects_.size() <= kMaxRects) return;
  rects_ = joined(std::move(rects_));
  if (rects_.size() > kMaxRects / 2) rects_ = {around(rects_)};
}

std::vector<Rect> DamageList::take() {
  return std::exchange(rects_, {});
}

}  // namespace tovrik
