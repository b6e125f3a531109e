// The layout loop shared by the four arrangements, the direction sign, and the
// free arrangement, in which every circle is placed and aimed on its own.

#include <algorithm>
#include <cmath>

#include "animation/form1.h"
#include "platform/number_text.h"

namespace tovrik {

void Form1::Layout() {
  const int count = std::min<int>(kol, kMaxCircles);
  for (int i = 1; i <= count; ++i) {
    if (ob == 0) LayoutFree(i);
    if (ob == 1) LayoutLine(i);
    if (ob == 2) LayoutSquare(i);
    if (ob == 3) LayoutRing(i);
  }
}

std::int16_t Form1::SignNz(std::int16_t n) {
  return n < 0 ? -1 : 1;
}

// -1 exactly when the draw is below one half; one draw.
std::int16_t Form1::DirectionSign() {
  const double t = std::floor(10.0 * static_cast<double>(Rnd()) - 5.0);
  return SignNz(static_cast<std::int16_t>(t));
}

void Form1::LayoutFree(int i) {
  // The disc starts at least 4 pixels inside the left and top edges and 5
  // inside the right and bottom ones.
  const int spanX = m.xmax - 2 * size - 8, spanY = m.ymax - 2 * size - 8;
  const double r1 = Rnd();
  z.x[i] = toInt16(std::floor(r1 * spanX + size + 4));
  const double r2 = Rnd();
  z.y[i] = toInt16(std::floor(r2 * spanY + size + 4));
  z.ox[i] = z.x[i];
  z.oy[i] = z.y[i];
  z.vx[i] = static_cast<std::int16_t>(ddx * DirectionSign());
  z.vy[i] = static_cast<std::int16_t>(ddy * DirectionSign());
}

}  // namespace tovrik
