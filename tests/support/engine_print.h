#pragma once
// How the tests print the engine's value types in failure messages: as text,
// not as the bytes of the object.
#include <ostream>

#include "animation/parameters.h"
#include "platform/pixels/pixel_image.h"

namespace tovrik {

inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "Rect{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

// An image by its size and the position of its first non-black pixel.
inline void PrintTo(const PixelImage& image, std::ostream* os) {
  *os << image.width() << "x" << image.height() << " image";
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.at(x, y) != kBlack) {
        *os << ", first colour at (" << x << ", " << y << ")";
        return;
      }
  *os << ", all black";
}

inline void PrintTo(const Parameters& p, std::ostream* os) {
  *os << "Parameters{"
      << " kol=" << +p.kol << " ddx=" << +p.ddx << " ddy=" << +p.ddy << " size=" << +p.size
      << " fill=" << +p.fill << " dd=" << +p.dd << " ramka=" << +p.ramka << " fw=" << +p.fw
      << " Color=" << +p.Color << " dt=" << +p.dt << " dt1=" << +p.dt1 << " rotate=" << +p.rotate
      << " ob=" << +p.ob << " lw=" << +p.lw << " lw1=" << +p.lw1 << " lw2=" << +p.lw2
      << " lh=" << +p.lh << " la=" << +p.la << " la1=" << +p.la1 << " lws=" << +p.lws
      << " lk=" << +p.lk << " r=" << +p.r << " dgt=" << +p.dgt << " cf1=" << +p.cf1 << " }";
}

}  // namespace tovrik
