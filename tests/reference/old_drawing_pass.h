#pragma once
// The drawing pass as it was before it learnt to skip black pixels: every
// circle's whole square is XOR-copied, the erase and the redraw one after the
// other. Kept as the reference the faster pass must match pixel for pixel, and
// as the "before" of the drawing benchmarks.

#include <algorithm>
#include <cstdlib>

#include "animation/form1.h"

namespace tovrik::reference {

inline void OldDrawingPass(Form1& f, Surface& s) {
  auto image = [&f](std::uint8_t colour) -> const PixelImage& {
    return f.Picture1[std::min<int>(colour, 14)];
  };
  auto add = [](std::int16_t a, int b) { return static_cast<std::int16_t>(a + b); };
  auto sign = [](int v) { return static_cast<std::int16_t>((v > 0) - (v < 0)); };
  const int size = f.size, ddx = f.ddx, ddy = f.ddy;
  auto& m = f.m;
  auto& z = f.z;
  const int count = std::min<int>(f.kol, kMaxCircles);
  for (int i = 1; i <= count; ++i) {
    if (z.drawn != 0) s.xorCopy(image(m.cur[i]), z.ox[i] - size, z.oy[i] - size);
    f.SchemeColour(i);
    const bool fullX = std::abs(z.vx[i]) == ddx, fullY = std::abs(z.vy[i]) == ddy;
    if (fullX && fullY) m.cur[i] = m.nxt[i];
    s.xorCopy(image(m.cur[i]), z.x[i] - size, z.y[i] - size);
    if (std::abs(z.vx[i]) < ddx || std::abs(z.vy[i]) < ddy) {
      s.xorCopy(image(m.cur[i]), z.x[i] - size, z.y[i] - size);
      z.x[i] = add(z.x[i], z.sx[i]);
      z.y[i] = add(z.y[i], z.sy[i]);
      m.cur[i] = m.nxt[i];
      s.xorCopy(image(m.cur[i]), z.x[i] - size, z.y[i] - size);
      if (z.sx[i] != 0) z.vx[i] = static_cast<std::int16_t>(sign(z.sx[i]) * ddx);
      if (z.sy[i] != 0) z.vy[i] = static_cast<std::int16_t>(sign(z.sy[i]) * ddy);
    }
  }
}

}  // namespace tovrik::reference
