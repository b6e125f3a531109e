#pragma once
// The animation parameters: the public variables of the animation window, in
// declaration order and with their widths. A flag holds -1 for true, 0 for false.

#include <cstdint>

namespace tovrik {

struct Parameters {
  std::uint8_t kol = 0;     // circles in play, numbered 1..kol
  std::uint8_t ddx = 0;     // horizontal speed, pixels per step
  std::uint8_t ddy = 0;     // vertical speed, pixels per step
  std::uint8_t size = 0;    // circle radius; an image is 2*size+1 pixels square
  std::int16_t fill = 0;    // flag: solid discs
  std::uint8_t dd = 0;      // frame thickness; circles keep dd pixels from the edges
  std::int16_t ramka = 0;   // flag: the frame is drawn
  std::int16_t fw = 0;      // ring thickness of circles that are not filled
  std::uint8_t Color = 0;   // colour-scheme number 0..25
  std::int32_t dt = 0;      // period of the first colour timer, ms
  std::int32_t dt1 = 0;     // period of the second colour timer, ms
  std::int16_t rotate = 0;  // flag: circles are rotating pies
  std::uint8_t ob = 0;      // arrangement: 0 free, 1 line, 2 square, 3 ring
  std::int16_t lw = 0;      // circles per figure (derived at start)
  std::int16_t lw1 = 0;     // circles in a line
  std::int16_t lw2 = 0;     // circles in a ring
  std::int16_t lh = 0;      // circles on one side of a square
  std::int16_t la = 0;      // turn of square 1, degrees
  std::int16_t la1 = 0;     // turn of square 2, degrees
  std::int16_t lws = 0;     // gap between neighbouring circles of a figure
  std::uint8_t lk = 0;      // number of figures, 1 or 2
  std::int16_t r = 0;       // ring radius
  std::int16_t dgt = 0;     // rotation step interval, ms
  std::uint8_t cf1 = 0;     // colour index chosen in the picker (set at start)

  friend bool operator==(const Parameters&, const Parameters&) = default;
};

// What the dialog's first-run values and handlers give when nothing is stored:
// 20 filled circles of radius 10, one pixel per step, all in one colour.
inline constexpr Parameters kFirstRunParameters{.kol = 20,
                                                .ddx = 1,
                                                .ddy = 1,
                                                .size = 10,
                                                .fill = -1,
                                                .dd = 1,
                                                .ramka = 0,
                                                .fw = 1,
                                                .Color = 1,
                                                .dt = 1100,
                                                .dt1 = 1100,
                                                .rotate = 0,
                                                .ob = 0,
                                                .lw = 0,
                                                .lw1 = 10,
                                                .lw2 = 20,
                                                .lh = 10,
                                                .la = 0,
                                                .la1 = 0,
                                                .lws = 0,
                                                .lk = 1,
                                                .r = 100,
                                                .dgt = 110,
                                                .cf1 = 0};

}  // namespace tovrik
