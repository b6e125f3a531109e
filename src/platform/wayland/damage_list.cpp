/*
 * Gathers changed rectangles clipped to the bounds, and tidies the list only when an addition
 * overfills it.
 */
#include "platform/wayland/damage_list.h"

#include <utility>

#include "platform/pixels/rect_join.h"

namespace tovrik {

namespace {

Rect around(const std::vector<Rect>& rects) {
  Rect all;
  for (const Rect& r : rects) all = all.united(r);
  return all;
}

}  // namespace

void DamageList::setBounds(const Rect& bounds) {
  bounds_ = bounds;
  rects_.clear();
}

void DamageList::add(const Rect& r) {
  const Rect c = bounds_.intersection(r);
  if (c.empty()) return;
  rects_.push_back(c);
  if (rects_.size() <= kMaxRects) return;
  rects_ = joined(std::move(rects_));
  // With at most 512 left after joining, the next join is at least 513 additions away.
  if (rects_.size() > kMaxRects / 2) rects_ = {around(rects_)};
}

std::vector<Rect> DamageList::take() {
  return std::exchange(rects_, {});
}

}  // namespace tovrik
