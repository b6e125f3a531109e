#include "animation/form1.h"

namespace tovrik {

void Form1::DrawFrame() {}
void Form1::RedrawOneColourFrame() {}
std::uint8_t Form1::HitColor(std::int16_t&, std::uint8_t i) { return m.nxt[i]; }
std::int16_t Form1::Conv(std::uint8_t s) const {
  return static_cast<std::int16_t>(s >= 7 ? (s > 8 ? s - 8 : 8 - s) + 7 : (s > 6 ? s - 6 : 6 - s) + 5);
}

}  // namespace tovrik
