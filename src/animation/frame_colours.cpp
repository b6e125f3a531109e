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

#include "animation/circle_classes.h"
#include "animation/form1.h"
#include "animation/group_colour_rules.h"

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

// The slot cell of circle i; slots live in 5..8, never beyond the arrays.
std::uint8_t& SlotCell(Form1& f, std::uint8_t i) {
  return f.m.cols[std::min<int>(f.m.slot[i], kMaxCircles)];
}

// A line's leader stores the colour it brings in into its present slot and
// moves on to the other slot of its line; it shows that colour.
std::uint8_t LeadWith(Form1& f, std::uint8_t i, std::uint8_t colour) {
  SlotCell(f, i) = colour;
  f.m.slot[i] = static_cast<std::uint8_t>(f.Conv(f.m.slot[i]));
  return colour;
}

// A circle behind the leader takes the colour in its present slot and moves
// on to the other slot of its line.
std::uint8_t FollowOn(Form1& f, std::uint8_t i) {
  const std::uint8_t colour = SlotCell(f, i);
  f.m.slot[i] = static_cast<std::uint8_t>(f.Conv(f.m.slot[i]));
  return colour;
}

// The colour a line's leader brings in: the band it touched, or a random
// colour, drawn only when the leader touches.
struct NewColour {
  std::uint8_t band;
  bool random;

  std::uint8_t take(Form1& f) const { return random ? f.RandomColour() : band; }
};

// The second circle of each line brings in a new colour; the circles behind
// it, short of the tail, take it on.
std::uint8_t SecondLeads(Form1& f, std::uint8_t v, std::uint8_t i, NewColour fresh) {
  const CircleClasses c = CircleClassesOf(f);
  if (c.second(i)) v = LeadWith(f, i, fresh.take(f));
  if (c.behindSecond(i)) v = FollowOn(f, i);
  return v;
}

// The head of each line brings in a new colour; its tail takes it on.
std::uint8_t HeadLeads(Form1& f, std::uint8_t v, std::uint8_t i, NewColour fresh) {
  const CircleClasses c = CircleClassesOf(f);
  if (c.head(i)) v = LeadWith(f, i, fresh.take(f));
  if (c.tail(i)) v = FollowOn(f, i);
  return v;
}

// Without rotation: the band touched (passed along each line when lines move
// under the frame), a random colour, the present or the common colour.
std::uint8_t ColourWithoutRotation(Form1& f, std::uint8_t band, std::uint8_t i) {
  if (f.Color == 0 && f.ramka == -1) {
    if (f.ob != 1) return band;
    return CircleClassesOf(f).head(i) ? LeadWith(f, i, band) : FollowOn(f, i);
  }
  if (f.Color == 0 && f.ramka == 0) return f.RandomColour();
  if (f.Color == 1 || f.Color == 2) return f.m.cur[i];
  if (f.Color == 3) return f.m.ccol;
  return 0;
}

// One colour per figure and kind of edge: c1 / c2 at the left and right
// edges, c3 / c4 at the top and bottom, by figure.
std::uint8_t ColourByEdge(const Form1& f, std::uint8_t v, std::uint8_t i) {
  const CircleClasses c = CircleClassesOf(f);
  const std::uint8_t hit = f.m.hit;
  if (c.inFirst(i)) v = hit == 2 ? f.m.cols[kC1] : hit == 3 ? f.m.cols[kC2] : v;
  if (c.inSecond(i)) v = hit == 2 ? f.m.cols[kC3] : hit == 3 ? f.m.cols[kC4] : v;
  return v;
}

// The colour the scheme gives a circle at its contact, from the colour v it
// would take otherwise. Schemes 6..14 pass a new colour along each line: 7..10
// bring in the band touched and 6, 11..14 a random colour; 7 and 11 keep the
// line ends in c3 / c4, 9 and 13 the circles between them in c1 / c2.
std::uint8_t SchemeContactColour(Form1& f, std::uint8_t v, std::uint8_t band, std::uint8_t i) {
  const NewColour bandColour{band, false}, randomColour{band, true};
  switch (f.Color) {
    case 6:
      return CircleClassesOf(f).head(i) ? LeadWith(f, i, f.RandomColour()) : FollowOn(f, i);
    case 7:
      return SecondLeads(f, EndsRule(f, i).value_or(v), i, bandColour);
    case 8:
      return SecondLeads(f, v, i, bandColour);
    case 9:
      v = HeadLeads(f, v, i, bandColour);
      return InnerRule(f, i).value_or(v);
    case 10:
      return HeadLeads(f, v, i, bandColour);
    case 11:
      return SecondLeads(f, EndsRule(f, i).value_or(v), i, randomColour);
    case 12:
      return SecondLeads(f, v, i, randomColour);
    case 13:
      v = HeadLeads(f, v, i, randomColour);
      return InnerRule(f, i).value_or(v);
    case 14:
      return HeadLeads(f, v, i, randomColour);
    case 16:
      return ColourByEdge(f, v, i);
    case 17:
      return ByFigure(f, i);
    case 18:
    case 19:
    case 20:
    case 21:
      return SquareRule(f, i).value_or(v);
    case 23:
    case 24:
    case 25:
      return ParityRule(f, i);
    default:
      return v;
  }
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
  std::uint8_t v = 0;  // "none" reads as colour index 0
  if (rotate == 0) v = ColourWithoutRotation(*this, band, i);
  // Rotating circles keep their colour; the rotation step turns them.
  if (rotate == -1) v = m.cur[i];
  return std::min<std::uint8_t>(SchemeContactColour(*this, v, band, i), 14);
}

std::int16_t Form1::Conv(std::uint8_t s) const {
  return static_cast<std::int16_t>(s >= 7 ? (s > 8 ? s - 8 : 8 - s) + 7
                                          : (s > 6 ? s - 6 : 6 - s) + 5);
}

}  // namespace tovrik
