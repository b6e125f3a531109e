// The colour schemes: first colours, the per-frame rule, the two colour timers
// and the group colours that are drawn anew while a figure moves in unison.
//
// cols(1)..cols(4) are the group colours c1..c4; schemes 0 and 4 keep each
// circle's own colour in cols(i) instead, sharing cells 1..4 with them.

#include <algorithm>
#include <optional>

#include "animation/circle_classes.h"
#include "animation/form1.h"
#include "animation/group_colour_rules.h"

namespace tovrik {

namespace {

// The circles the per-circle loops visit: 1..kol, never beyond the arrays.
int CircleCount(const Form1& f) {
  return std::min<int>(f.kol, kMaxCircles);
}

// The initial colour of circle i under the line rule (schemes 7..15): ends
// c3 / c4, inner circles c1 / c2. The tests run in this order and a later hit
// replaces an earlier one; none when no test hits.
std::optional<std::uint8_t> LineRule(const Form1& f, int i) {
  const CircleClasses c = CircleClassesOf(f);
  std::optional<std::uint8_t> colour;
  if (c.endFirst(i)) colour = f.m.cols[kC3];
  if (c.innerFirst(i)) colour = f.m.cols[kC1];
  if (c.endSecond(i)) colour = f.m.cols[kC4];
  if (c.innerSecond(i)) colour = f.m.cols[kC2];
  return colour;
}

// A colour index stays a colour index, whatever a parameter holds.
std::uint8_t AsColour(std::uint8_t c) {
  return std::min<std::uint8_t>(c, 14);
}

}  // namespace

void Form1::InitColours() {
  m.ccol = RandomColour();
  if (Color == 1) m.ccol = AsColour(cf1);
  for (int g = kC1; g <= kC4; ++g) m.cols[g] = RandomColour();

  const int count = CircleCount(*this);
  for (int i = 1; i <= count; ++i) {
    auto set = [&](std::uint8_t colour) { m.cur[i] = m.nxt[i] = colour; };
    switch (Color) {
      case 0:
      case 4:
        m.cols[i] = RandomColour();
        set(m.cols[i]);
        // Figures under the frame start in one colour per figure; for i <= 4 the
        // own colours just drawn are the group colours, so these are the own
        // colours of circles 1 and 2.
        if (ob >= 1 && ramka == -1) set(ByFigure(*this, i));
        break;
      case 1:
      case 2:
      case 3:
        set(m.ccol);
        break;
      case 5:
      case 6:
      case 16:
      case 17:
        set(ByFigure(*this, i));
        break;
      case 7:
      case 8:
      case 9:
      case 10:
      case 11:
      case 12:
      case 13:
      case 14:
      case 15:
        if (const auto colour = LineRule(*this, i)) set(*colour);
        break;
      case 18:
      case 19:
      case 20:
      case 21:
      case 22:
        if (const auto colour = SquareRule(*this, i)) m.cur[i] = *colour;
        m.nxt[i] = m.cur[i];
        break;
      case 23:
      case 24:
      case 25:
        m.cur[i] = ParityRule(*this, i);
        m.nxt[i] = m.cur[i];
        break;
      default:
        break;
    }
  }
}

void Form1::SchemeColour(int i) {
  auto take = [&](std::optional<std::uint8_t> colour) {
    if (colour) m.nxt[i] = *colour;
  };
  auto ends = [&] { take(EndsRule(*this, i)); };
  auto inner = [&] { take(InnerRule(*this, i)); };
  auto corners = [&] { take(CornersRule(*this, i)); };
  auto sides = [&] { take(SidesRule(*this, i)); };
  switch (Color) {
    case 2:
      m.nxt[i] = m.ccol;
      break;
    case 4:
      m.nxt[i] = m.cols[i];
      break;
    case 5:
      m.nxt[i] = ByFigure(*this, i);
      break;
    case 8:
    case 12:
      ends();
      break;
    case 10:
    case 14:
      inner();
      break;
    case 15:
      ends();
      inner();
      break;
    case 19:
      corners();
      break;
    case 21:
      sides();
      break;
    case 22:
      corners();
      sides();
      break;
    case 24:
      if (i % 2 == 0) m.nxt[i] = m.cols[CircleClassesOf(*this).first(i) ? kC3 : kC4];
      break;
    case 25:
      m.nxt[i] = ParityRule(*this, i);
      break;
    default:
      break;
  }
}

void Form1::UnisonColours() {
  auto& flagA = z.flagA;
  auto& flagB = z.flagB;
  switch (Color) {
    case 16:
      if (flagA[0]) m.cols[kC1] = RandomColour();
      if (flagB[0]) m.cols[kC2] = RandomColour();
      if (flagA[1]) m.cols[kC3] = RandomColour();
      if (flagB[1]) m.cols[kC4] = RandomColour();
      flagA = {-1, -1};
      flagB = {-1, -1};
      break;
    case 17:
    case 18:
    case 19:
    case 24:
      if (flagA[0]) m.cols[kC1] = RandomColour();
      if (flagA[1]) m.cols[kC2] = RandomColour();
      flagA = {-1, -1};
      break;
    case 20:
    case 21:
      if (flagA[0]) m.cols[kC3] = RandomColour();
      if (flagA[1]) m.cols[kC4] = RandomColour();
      flagA = {-1, -1};
      break;
    case 23: {
      // Per figure: the selector flip(f + 1) turns once per bounce (its latch
      // flip(f + 3) is released while the figure is out of unison), and the
      // half it selects gets its colour drawn anew while the figure is in unison.
      auto& flip = z.flip;
      for (int f = 0; f < 2; ++f) {
        std::int16_t& selector = flip[1 + f];
        std::int16_t& latch = flip[3 + f];
        if (flagA[f]) {
          if (latch == 0) {
            selector = selector == 0 ? -1 : 0;
            latch = -1;
          }
          m.cols[selector == 0 ? kC1 + f : kC3 + f] = RandomColour();
        } else {
          latch = 0;
        }
      }
      flagA = {-1, -1};
      break;
    }
    default:
      break;
  }
}

void Form1::CheckUnison(int i) {
  const CircleClasses c = CircleClassesOf(*this);
  const bool first = c.followerFirst(i);
  if (!first && !c.followerSecond(i)) return;
  const int f = first ? 0 : 1;
  const int lead = first ? 1 : c.n + 1;
  switch (Color) {
    case 16:
      if (z.vx[i] != z.vx[lead]) z.flagA[f] = 0;
      if (z.vy[i] != z.vy[lead]) z.flagB[f] = 0;
      break;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 23:
    case 24:
      if (z.vx[i] != z.vx[lead] || z.vy[i] != z.vy[lead]) z.flagA[f] = 0;
      break;
    default:
      break;
  }
}

void Form1::Timer1_Timer() {
  switch (Color) {
    case 2:
      m.ccol = RandomColour();
      break;
    case 3:
      m.ccol = RandomColour();
      RedrawOneColourFrame();
      break;
    case 4: {
      const int count = CircleCount(*this);
      for (int i = 1; i <= count; ++i) m.cols[i] = RandomColour();
      break;
    }
    case 5:
    case 10:
    case 14:
    case 21:
      m.cols[kC1] = RandomColour();
      m.cols[kC2] = RandomColour();
      break;
    case 8:
    case 12:
    case 15:
    case 19:
    case 22:
    case 24:
    case 25:
      m.cols[kC3] = RandomColour();
      m.cols[kC4] = RandomColour();
      break;
    default:
      break;
  }
}

void Form1::Timer2_Timer() {
  switch (Color) {
    case 15:
    case 22:
    case 25:
      m.cols[kC1] = RandomColour();
      m.cols[kC2] = RandomColour();
      break;
    default:
      break;
  }
}

}  // namespace tovrik
