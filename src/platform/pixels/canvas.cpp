/*
 * Draws shapes by testing or walking integer pixel positions and writing them through the image.
 * Each operation leaves in last_ a clipped rectangle around the pixels it may have changed,
 * replacing the previous one, so a caller must read it before drawing again. The box is built from
 * four lines and joins their rectangles itself.
 */
#include "platform/pixels/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace tovrik {

namespace {

// Nearest integer, a tie going to the even one.
// Values far off any image (or not numbers) land well outside it.
int nearest(double v) {
  // Written as a negation so that NaN, which fails every ordered comparison, also leaves here.
  if (!(v > -1e6)) return -1000000;
  if (v > 1e6) return 1000000;
  return static_cast<int>(std::nearbyint(v));
}

// Grows a bounding rectangle to take in one pixel.
void grow(Rect& r, int x, int y) {
  r = r.united({x, y, 1, 1});
}

// Angle of the offset (dx, dy) counter-clockwise from 3 o'clock with y growing
// downwards, in [0, 2*pi).
double angleOf(int dx, int dy) {
  // dy is negated because y grows downwards: the offset (0, -1) gives pi/2.
  double t = std::atan2(-static_cast<double>(dy), static_cast<double>(dx));
  if (t < 0) t += 2 * std::numbers::pi;
  return t;
}

// Calls f(x, y) for each pixel of the 8-connected path from (x0, y0) to (x1, y1),
// both ends included.
template <typename F>
void walkLine(int x0, int y0, int x1, int y1, F f) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    f(x0, y0);
    if (x0 == x1 && y0 == y1) return;
    // Both tests use this one value, so a pass may step in x and y together. From (0, 0) to (2,
    // 1), err starts at 1 and the path is (0, 0), (1, 1), (2, 1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += stepY;
    }
  }
}

}  // namespace

void Canvas::circle(int cx, int cy, int r, Pixel colour) {
  last_ = {};
  if (r < 0) return;
  // For r = 2 the limits are 2 and 6, so offset (2, 1) with d2 = 5 is outline and (1, 1) with d2 =
  // 2 is interior.
  const std::int64_t inner = static_cast<std::int64_t>(r) * (r - 1);
  const std::int64_t outer = static_cast<std::int64_t>(r) * (r + 1);
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      const std::int64_t d2 =
          static_cast<std::int64_t>(dx) * dx + static_cast<std::int64_t>(dy) * dy;
      // At radius 0 both limits are 0, so the centre needs its own case.
      const bool onOutline = (d2 > inner && d2 <= outer) || (r == 0 && d2 == 0);
      if (onOutline) {
        image_.set(cx + dx, cy + dy, colour);
      } else if (fillSolid && d2 <= inner) {
        image_.set(cx + dx, cy + dy, fillColour);
      }
    }
  }
  last_ = image_.clipped({cx - r, cy - r, 2 * r + 1, 2 * r + 1});
}

void Canvas::arc(int cx, int cy, int r, double a0, double a1, Pixel colour) {
  last_ = {};
  if (r < 0) return;
  const std::int64_t inner = static_cast<std::int64_t>(r) * (r - 1);
  const std::int64_t outer = static_cast<std::int64_t>(r) * (r + 1);
  Rect touched;
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      const std::int64_t d2 =
          static_cast<std::int64_t>(dx) * dx + static_cast<std::int64_t>(dy) * dy;
      if (r == 0 ? d2 != 0 : (d2 <= inner || d2 > outer)) continue;
      // An arc that runs past a full turn also takes the angles of the next turn.
      const double t = angleOf(dx, dy);
      // From 3*pi/2 to 5*pi/2, angle 0 fails the first test but passes the second as 2*pi.
      const bool inside = (t >= a0 && t <= a1) ||
                          (t + 2 * std::numbers::pi >= a0 && t + 2 * std::numbers::pi <= a1);
      if (!inside) continue;
      image_.set(cx + dx, cy + dy, colour);
      grow(touched, cx + dx, cy + dy);
    }
  }
  last_ = image_.clipped(touched);
}

void Canvas::line(double x, double y, double dx, double dy, Pixel colour) {
  last_ = {};
  const int x0 = nearest(x), y0 = nearest(y);
  // The sum is rounded, not the offset: x = 0.4 with dx = 0.4 ends at 1, not 0.
  const int x1 = nearest(x + dx), y1 = nearest(y + dy);
  const int w = std::max(penWidth, 1);
  // Division truncates towards zero: a width of 3 gives -1..1, a width of 2 gives 0..1.
  const int lo = -(w - 1) / 2, hi = lo + w - 1;
  walkLine(x0, y0, x1, y1, [&](int px, int py) {
    for (int oy = lo; oy <= hi; ++oy)
      for (int ox = lo; ox <= hi; ++ox) image_.set(px + ox, py + oy, colour);
  });
  const Rect span{std::min(x0, x1) + lo, std::min(y0, y1) + lo, std::abs(x1 - x0) + w,
                  std::abs(y1 - y0) + w};
  last_ = image_.clipped(span);
}

void Canvas::pset(double x, double y, Pixel colour) {
  last_ = {};
  const int px = nearest(x), py = nearest(y);
  image_.set(px, py, colour);
  last_ = image_.clipped({px, py, 1, 1});
}

void Canvas::floodFill(int x, int y, Pixel boundary) {
  last_ = {};
  if (!image_.contains(x, y) || image_.at(x, y) == boundary) return;
  const int w = image_.width(), h = image_.height();
  // Without these marks the fill might never end, since painted pixels that differ from the
  // boundary would be queued again.
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  auto index = [w](int px, int py) {
    return static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
           static_cast<std::size_t>(px);
  };
  std::vector<std::pair<int, int>> todo{{x, y}};
  seen[index(x, y)] = 1;
  Rect touched;
  while (!todo.empty()) {
    const auto [px, py] = todo.back();
    todo.pop_back();
    image_.set(px, py, fillColour);
    grow(touched, px, py);
    const std::pair<int, int> next[4] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
    for (const auto& [nx, ny] : next) {
      if (!image_.contains(nx, ny) || seen[index(nx, ny)]) continue;
      seen[index(nx, ny)] = 1;
      if (image_.at(nx, ny) != boundary) todo.emplace_back(nx, ny);
    }
  }
  last_ = touched;
}

void Canvas::box(int x0, int y0, int x1, int y1, Pixel colour) {
  Rect touched;
  auto side = [&](int ax, int ay, int bx, int by) {
    line(ax, ay, bx - ax, by - ay, colour);
    // line() overwrites last_, so each side's rectangle is gathered at once.
    touched = touched.united(last_);
  };
  side(x0, y0, x1, y0);
  side(x1, y0, x1, y1);
  side(x1, y1, x0, y1);
  side(x0, y1, x0, y0);
  last_ = touched;
}

}  // namespace tovrik
