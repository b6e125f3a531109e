// Ring arrangement: one or two rings of lw evenly spaced circles. Circle 1 (and
// lw+1) sits at the rightmost point of its ring; the others follow
// counter-clockwise on the screen.

#include <cmath>
#include <cstdint>

#include "animation/form1.h"
#include "platform/number_text.h"

namespace tovrik {
namespace {

// floor, saturated into the 16-bit range of the centre.
std::int16_t FloorI16(double v) {
  return toInt16(std::floor(v));
}

}  // namespace

void Form1::LayoutRing(int i) {
  // The angle is worked out and held in single precision from the module's
  // 32-bit pi; ring 2 uses its own, larger indices.
  const float theta = (2.0f * m.pi / static_cast<float>(lw)) * static_cast<float>(i - 1);

  // Outer diameter of the ring with its discs; even, so D/2 is exact.
  const int D = 2 * size + 2 * r;

  if (i == 1 || i == lw + 1) {
    const double u1 = Rnd();
    m.cx = FloorI16(u1 * (m.xmax - D - 8) + D / 2.0 + 4);
    const double u2 = Rnd();
    m.cy = FloorI16(u2 * (m.ymax - D - 8) + D / 2.0 + 4);
    z.vx[i] = static_cast<std::int16_t>(ddx * DirectionSign());
    z.vy[i] = static_cast<std::int16_t>(ddy * DirectionSign());
  }

  const double th = theta;
  z.x[i] = toInt16(r * std::cos(th) + m.cx);
  z.y[i] = toInt16(m.cy - r * std::sin(th));
  z.ox[i] = z.x[i];
  z.oy[i] = z.y[i];

  // Every circle of a ring moves with the ring's first circle.
  const int first = i <= lw ? 1 : lw + 1;
  z.vx[i] = z.vx[first];
  z.vy[i] = z.vy[first];
}

}  // namespace tovrik
