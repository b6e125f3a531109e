// The frame along the screen edges and the colour a circle takes when it
// touches an edge.
//
// The multicoloured frame has 15 bands per edge: band k is colour index k on
// the top and right edges and 14 - k on the bottom and left edges, so the band
// index the main loop computes at a contact is the colour of the band touched.
// In the line arrangement a new colour travels along a line through two colour
// slots per line (cols(5), cols(6) and cols(7), cols(8)): the leading circle
// stores it into its present slot, the circles behind take it from there at
// their own contact, and each contact moves a circle on to the other slot.

#include <algorithm>
#include <cmath>

#include "animation/form1.h"

namespace tovrik {

namespace {

// Palette entry of a colour index, which never leaves the palette.
Pixel PaletteOf(int colourIndex) {
  return kPalette[std::clamp(colourIndex, 0, 14) + 1];
}

// Nearest integer, ties to the even one, of k times a band size (single precision).
int BandStart(int k, float band) {
  return static_cast<int>(std::nearbyint(static_cast<float>(k) * band));
}

}  // namespace

void Form1::DrawFrame() {
  if (ramka != -1) return;
  Surface& s = svc_.surface;
  const int pen = std::max(1, 2 * dd - 1);
  s.setLineWidth(pen);
  const bool multicoloured = Color == 0 || Color == 7 || Color == 8 || Color == 9 || Color == 10;
  if (multicoloured) {
    const int xlen = static_cast<int>(std::floor(z.xband)) + 1;
    const int ylen = static_cast<int>(std::floor(z.yband)) + 1;
    // The pen paints a square around every point of a line, so a wide pen
    // would reach (pen - 1) / 2 pixels past either end of a band and cover the
    // start of the band before it. Each band's line is shortened by that much
    // at both ends: its paint then starts and ends where the band does, and
    // every band shows its colour over its whole length.
    auto band = [&](int x, int y, int dx, int dy, Pixel colour) {
      const int len = dx + dy;
      const int trim = std::min((pen - 1) / 2, len / 2);
      const int ux = dx ? 1 : 0, uy = dy ? 1 : 0;
      s.line(x + trim * ux, y + trim * uy, (len - 2 * trim) * ux, (len - 2 * trim) * uy, colour);
    };
    // Each segment reaches the start of the next one, which is drawn over it.
    for (int k = 0; k <= 14; ++k) {
      band(BandStart(k, z.xband), 0, xlen, 0, kPalette[k + 1]);
      band(m.xmax, BandStart(k, z.yband), 0, ylen, kPalette[k + 1]);
      band(BandStart(k, z.xband), m.ymax, xlen, 0, kPalette[15 - k]);
      band(0, BandStart(k, z.yband), 0, ylen, kPalette[15 - k]);
    }
  } else if (Color == 3) {
    s.box(0, 0, m.xmax, m.ymax, PaletteOf(m.ccol));
  }
}

void Form1::RedrawOneColourFrame() {
  Surface& s = svc_.surface;
  s.setLineWidth(std::max(1, 2 * dd - 1));
  s.box(0, 0, m.xmax, m.ymax, PaletteOf(m.ccol));
}

std::uint8_t Form1::HitColor(std::int16_t& seg, std::uint8_t i) {
  // A centre outside the screen (a figure laid out for a taller screen) gives a
  // band number outside 0..14; the nearest band stands in for it.
  const auto band = static_cast<std::uint8_t>(std::clamp<int>(seg, 0, 14));
  const int n = lw;
  std::uint8_t v = 0;  // "none" reads as colour index 0

  // The slot cell of circle i; slots live in 5..8, never beyond the arrays.
  auto slotColour = [&]() -> std::uint8_t& {
    return m.cols[std::min<int>(m.slot[i], kMaxCircles)];
  };
  auto lead = [&](std::uint8_t colour) {
    slotColour() = colour;
    v = colour;
    m.slot[i] = static_cast<std::uint8_t>(Conv(m.slot[i]));
  };
  auto follow = [&] {
    v = slotColour();
    m.slot[i] = static_cast<std::uint8_t>(Conv(m.slot[i]));
  };
  auto random = [&] { return RandomColour(); };
  // The group colours, read at the moment of each assignment.
  const std::uint8_t &c1 = m.cols[1], &c2 = m.cols[2], &c3 = m.cols[3], &c4 = m.cols[4];

  // Line classes.
  const bool head = i == 1 || i == n + 1;
  const bool endTail = i == n || i == 2 * n;
  const bool second = i == 2 || i == n + 2;
  const bool innerFirst = 1 < i && i < n;
  const bool innerSecond = n + 1 < i && i < 2 * n;
  const bool behindSecond = (3 <= i && i <= n - 1) || (n + 3 <= i && i <= 2 * n - 1);

  // 1. Without rotation: the band, a random colour, the present or the common colour.
  if (rotate == 0) {
    if (Color == 0 && ramka == -1) {
      v = band;
      if (ob == 1) {
        if (head)
          lead(band);
        else
          follow();
      }
    } else if (Color == 0 && ramka == 0) {
      v = random();
    } else if (Color == 1 || Color == 2) {
      v = m.cur[i];
    } else if (Color == 3) {
      v = m.ccol;
    }
  }
  // 2. Rotating circles keep their colour; the rotation step turns them.
  if (rotate == -1) v = m.cur[i];

  switch (Color) {
    case 6:  // 3.
      if (head)
        lead(random());
      else
        follow();
      break;
    case 7:  // 4.
      if (i == 1 || i == n) v = c3;
      if (i == 2 * n || i == n + 1) v = c4;
      if (second) lead(band);
      if (behindSecond) follow();
      break;
    case 8:  // 5.
      if (second) lead(band);
      if (behindSecond) follow();
      break;
    case 9:  // 6.
      if (head) lead(band);
      if (endTail) follow();
      if (innerFirst) v = c1;
      if (innerSecond) v = c2;
      break;
    case 10:  // 7.
      if (head) lead(band);
      if (endTail) follow();
      break;
    case 11:  // 8.
      if (i == 1 || i == n) v = c3;
      if (i == 2 * n || i == n + 1) v = c4;
      if (second) lead(random());
      if (behindSecond) follow();
      break;
    case 12:  // 9.
      if (second) lead(random());
      if (behindSecond) follow();
      break;
    case 13:  // 10.
      if (head) lead(random());
      if (endTail) follow();
      if (innerFirst) v = c1;
      if (innerSecond) v = c2;
      break;
    case 14:  // 11.
      if (head) lead(random());
      if (endTail) follow();
      break;
    case 16:  // 12. One colour per figure and kind of edge.
      if (1 <= i && i <= n) v = m.hit == 2 ? c1 : m.hit == 3 ? c2 : v;
      if (n + 1 <= i && i <= 2 * n) v = m.hit == 2 ? c3 : m.hit == 3 ? c4 : v;
      break;
    case 17:  // 13.
      v = i <= n ? c1 : c2;
      break;
    case 18:
    case 19:
    case 20:
    case 21: {  // 14. Sides c1 / c2, corners c3 / c4.
      const int h = lh;
      auto corner = [h](int k) { return k == 1 || k == h || k == 2 * h - 1 || k == 3 * h - 2; };
      if (2 <= i && i <= n && !corner(i)) v = c1;
      if (n + 2 <= i && i <= 2 * n && !corner(i - n)) v = c2;
      if (1 <= i && i <= n && corner(i)) v = c3;
      if (n + 1 <= i && i <= 2 * n && corner(i - n)) v = c4;
      break;
    }
    case 23:
    case 24:
    case 25:  // 15. Parity.
      if (i % 2 == 1)
        v = i <= n ? c1 : c2;
      else
        v = i <= n ? c3 : c4;
      break;
    default:
      break;
  }
  return std::min<std::uint8_t>(v, 14);
}

std::int16_t Form1::Conv(std::uint8_t s) const {
  return static_cast<std::int16_t>(s >= 7 ? (s > 8 ? s - 8 : 8 - s) + 7
                                          : (s > 6 ? s - 6 : 6 - s) + 5);
}

}  // namespace tovrik
