// Line arrangement: one or two straight lines on a screen diagonal, each
// travelling along its own length, head first. Circle 1 (and lw+1) is the head;
// every following circle sits one step behind its predecessor.

#include <cmath>
#include <cstdint>

#include "animation/form1.h"
#include "platform/number_text.h"

namespace tovrik {
namespace {

int Sgn(int v) {
  return (v > 0) - (v < 0);
}

// floor, saturated into the 16-bit range of the position arrays.
std::int16_t FloorI16(double v) {
  return toInt16(std::floor(v));
}

}  // namespace

void Form1::LayoutLine(int i) {
  // A line moves equally fast on both axes.
  ddy = ddx;

  const double sqrt2 = std::sqrt(2.0);
  const int diameter = 2 * size + 1;
  // Bound of the line's size along either axis, discs at both ends included;
  // the dialog keeps the same quantity within the fit height.
  const int L = static_cast<int>(std::floor((lw / sqrt2 + 1.0) * diameter)) + (lws + 1) * (lw - 1);
  // Distance along each axis between neighbouring centres.
  const double t = 2.0 * size / sqrt2 + lws + 1.0;

  auto& x = z.x;
  auto& y = z.y;
  auto& vx = z.vx;
  auto& vy = z.vy;

  if (i == 1 || i == lw + 1) {
    // Orientation: 1 rises to the right, 2 falls to the right.
    const double r0 = Rnd();
    m.cx = static_cast<std::int16_t>(std::floor(2.0 * r0) + 1.0);

    // Candidate head coordinates near each edge, drawn in this order.
    const double r1 = Rnd();
    const std::int16_t A = FloorI16(r1 * (m.xmax - 8 - L) + size + 4);
    const double r2 = Rnd();
    const std::int16_t B = FloorI16(r2 * (m.xmax - 8 - L) + L - size + 4);
    const double r3 = Rnd();
    const std::int16_t C = FloorI16(r3 * (m.ymax - 8 - L) + size + 4);
    const double r4 = Rnd();
    const std::int16_t D = FloorI16(r4 * (m.ymax - 8 - L) + L - size + 4);

    vx[i] = static_cast<std::int16_t>(DirectionSign() * ddx);
    vy[i] = static_cast<std::int16_t>(m.cx == 1 ? -vx[i] : vx[i]);

    // The head sits near the two edges it is heading for, so the rest of the
    // line trails behind it inside the screen.
    const bool left = vx[i] < 0;
    const bool up = vy[i] < 0;
    x[i] = left ? A : B;
    y[i] = up ? C : D;
  } else {
    vx[i] = vx[i - 1];
    vy[i] = vy[i - 1];
    const int s = Sgn(vx[i]);
    x[i] = toInt16(x[i - 1] - t * s);
    y[i] = toInt16(m.cx == 1 ? y[i - 1] + t * s : y[i - 1] - t * s);
  }

  m.slot[i] = i <= lw ? 5 : 7;
  z.ox[i] = x[i];
  z.oy[i] = y[i];
}

}  // namespace tovrik
