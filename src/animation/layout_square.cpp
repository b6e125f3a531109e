// Square arrangement: the outlines of one or two turned squares of lh circles
// per side. The circles of a square are numbered clockwise on the screen from
// its first corner (the lower left one when the square is not turned):
// up side 1, along side 2, down side 3 and back along side 4.

#include <cmath>
#include <cstdint>

#include "animation/form1.h"
#include "platform/number_text.h"

namespace tovrik {
namespace {

// Radians of a whole-degree angle from the module's single-precision pi; the
// angle goes through a 32-bit float, the rest is double precision.
double Radians(float pi, int degrees) {
  return (static_cast<double>(pi) / 180.0) * static_cast<double>(static_cast<float>(degrees));
}

}  // namespace

void Form1::LayoutSquare(int i) {
  const int o = i <= lw ? 0 : lw;  // circles before this square
  const int alpha = i <= lw ? la : la1;
  const int first = o + 1;

  // Side length, diagonal (the quantity the dialog keeps within the fit
  // height) and the distance between neighbouring centres along a side.
  const int S = lh * (2 * size + 1) + (lh - 1) * lws;
  const std::int16_t D = toInt16(S * std::sqrt(2.0));
  const double halfD = D / 2.0;
  const int d = 2 * size + 1 + lws;

  auto& x = z.x;
  auto& y = z.y;

  if (i == first) {
    const double r1 = Rnd();
    const std::int16_t X = toInt16(r1 * (m.xmax - 8 - D) + halfD + 4);
    const double r2 = Rnd();
    const std::int16_t Y = toInt16(r2 * (m.ymax - 8 - D) + halfD + 4);
    z.vx[i] = static_cast<std::int16_t>(ddx * DirectionSign());
    z.vy[i] = static_cast<std::int16_t>(ddy * DirectionSign());

    // The first corner lies on the diagonal through the centre, at 225 degrees
    // from the square's turn.
    const double theta = Radians(m.pi, alpha + 225);
    const double reach = halfD - size;
    x[i] = toInt16(reach * std::cos(theta) + X);
    y[i] = toInt16(Y - reach * std::sin(theta));
  } else {
    // Each side is laid out from its starting corner: base circle, direction
    // and number of steps from that corner.
    int base;
    int direction;
    int steps;
    const int k = i - o;  // position within the square, 2..4*lh-4
    if (k <= lh) {
      base = o + 1;
      direction = alpha + 90;
      steps = k - 1;
    } else if (k <= 2 * lh - 1) {
      base = o + lh;
      direction = alpha;
      steps = k - lh;
    } else if (k <= 3 * lh - 2) {
      base = o + 2 * lh - 1;
      direction = alpha - 90;
      steps = k - 2 * lh + 1;
    } else {
      base = o + 3 * lh - 2;
      direction = alpha + 180;
      steps = k - 3 * lh + 2;
    }
    const double theta = Radians(m.pi, direction);
    const double dist = static_cast<double>(d) * steps;
    // The 0.001 bias tips coordinates that fall on a half upwards.
    x[i] = toInt16(dist * std::cos(theta) + x[base] + 0.001);
    y[i] = toInt16(y[base] - dist * std::sin(theta) + 0.001);

    z.vx[i] = z.vx[i - 1];
    z.vy[i] = z.vy[i - 1];
  }

  z.ox[i] = x[i];
  z.oy[i] = y[i];
}

}  // namespace tovrik
