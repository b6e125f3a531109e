// The colour schemes one by one, on small hand-built figures: the first colour
// of every class of circle, what a tick of each timer changes, what the
// per-frame rule sets and what an edge contact gives.
//
// Expected colours are written one symbol per circle:
//   0 colour index 0 (nothing / none)   - unchanged
//   C the common colour ccol            F the picker's colour cf1
//   1..4 the group colours c1..c4       O the circle's own colour cols(i)
//   a, b the own colours of circles 1 and 2
//   K the circle's present colour cur(i)
//   B the band colour (seg)             R a fresh random colour

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/rig.h"

namespace tovrik {
namespace {

using testing::Rig;

// A draw that gives colour index k.
float DrawFor(int k) {
  return (static_cast<float>(k) + 0.5f) / 15.0f;
}

enum class Fixture { Free, Line, Square, Ring };

// Small arrangements with two figures, so every class of circle appears:
// free 6 circles; lines of 4 (ends 1, 4, 5, 8); squares of side 3 (corners
// 1, 3, 5, 7 and 9, 11, 13, 15); rings of 5 (the second ring starts even).
void Arrange(Rig& rig, Fixture fixture, int scheme, int ramka, int rotate) {
  Form1& f = rig.form;
  f.Color = static_cast<std::uint8_t>(scheme);
  f.ramka = static_cast<std::int16_t>(ramka);
  f.rotate = static_cast<std::int16_t>(rotate);
  f.cf1 = 13;
  f.lk = 2;
  switch (fixture) {
    case Fixture::Free:
      f.ob = 0, f.lw = 0, f.kol = 6;
      break;
    case Fixture::Line:
      f.ob = 1, f.lw = 4, f.kol = 8;
      for (int i = 1; i <= 8; ++i) f.m.slot[i] = i <= 4 ? 5 : 7;
      break;
    case Fixture::Square:
      f.ob = 2, f.lh = 3, f.lw = 8, f.kol = 16;
      break;
    case Fixture::Ring:
      f.ob = 3, f.lw = 5, f.kol = 10;
      break;
  }
}

ScriptedChance& Script(Rig& rig) {
  return static_cast<ScriptedChance&>(*rig.chance);
}

struct SchemeCase {
  int scheme;
  Fixture fixture;
  int ramka;
  int rotate;
  const char* init;      // first colours
  const char* tick1;     // cells a Timer1 tick draws anew, in draw order (C, 1..4, O)
  const char* tick2;     // the same for Timer2
  const char* perFrame;  // what SchemeColour sets
  const char* contact;   // HitColor at a left or right edge, circles in index order
  const char* contactTopBottom = nullptr;  // at the top or bottom, when it differs
};

const std::vector<SchemeCase>& Cases() {
  using F = Fixture;
  // clang-format off
  static const std::vector<SchemeCase> cases = {
      // 0: own colours; contacts give a random colour, or the band under the frame.
      {.scheme = 0, .fixture = F::Free, .ramka = 0, .rotate = 0, .init = "OOOOOO", .tick1 = "",
       .tick2 = "", .perFrame = "------", .contact = "RRRRRR"},
      {.scheme = 0, .fixture = F::Free, .ramka = -1, .rotate = 0, .init = "OOOOOO", .tick1 = "",
       .tick2 = "", .perFrame = "------", .contact = "BBBBBB"},
      {.scheme = 0, .fixture = F::Line, .ramka = -1, .rotate = 0, .init = "aaaabbbb", .tick1 = "",
       .tick2 = "", .perFrame = "--------", .contact = "BBBBBBBB"},
      {.scheme = 0, .fixture = F::Square, .ramka = 0, .rotate = 0, .init = "OOOOOOOOOOOOOOOO",
       .tick1 = "", .tick2 = "", .perFrame = "----------------", .contact = "RRRRRRRRRRRRRRRR"},
      {.scheme = 0, .fixture = F::Square, .ramka = -1, .rotate = 0, .init = "aaaaaaaabbbbbbbb",
       .tick1 = "", .tick2 = "", .perFrame = "----------------", .contact = "BBBBBBBBBBBBBBBB"},
      {.scheme = 0, .fixture = F::Ring, .ramka = 0, .rotate = 0, .init = "OOOOOOOOOO", .tick1 = "",
       .tick2 = "", .perFrame = "----------", .contact = "RRRRRRRRRR"},
      {.scheme = 0, .fixture = F::Ring, .ramka = -1, .rotate = 0, .init = "aaaaabbbbb", .tick1 = "",
       .tick2 = "", .perFrame = "----------", .contact = "BBBBBBBBBB"},
      // Rotation: the scheme is 0 and a contact keeps the colour, frame or not.
      {.scheme = 0, .fixture = F::Free, .ramka = 0, .rotate = -1, .init = "OOOOOO", .tick1 = "",
       .tick2 = "", .perFrame = "------", .contact = "KKKKKK"},
      {.scheme = 0, .fixture = F::Line, .ramka = -1, .rotate = -1, .init = "aaaabbbb", .tick1 = "",
       .tick2 = "", .perFrame = "--------", .contact = "KKKKKKKK"},
      // 1..3: one common colour.
      {.scheme = 1, .fixture = F::Free, .ramka = 0, .rotate = 0, .init = "FFFFFF", .tick1 = "",
       .tick2 = "", .perFrame = "------", .contact = "KKKKKK"},
      {.scheme = 1, .fixture = F::Line, .ramka = 0, .rotate = 0, .init = "FFFFFFFF", .tick1 = "",
       .tick2 = "", .perFrame = "--------", .contact = "KKKKKKKK"},
      {.scheme = 1, .fixture = F::Square, .ramka = 0, .rotate = 0, .init = "FFFFFFFFFFFFFFFF",
       .tick1 = "", .tick2 = "", .perFrame = "----------------", .contact = "KKKKKKKKKKKKKKKK"},
      {.scheme = 1, .fixture = F::Ring, .ramka = 0, .rotate = 0, .init = "FFFFFFFFFF", .tick1 = "",
       .tick2 = "", .perFrame = "----------", .contact = "KKKKKKKKKK"},
      {.scheme = 2, .fixture = F::Free, .ramka = 0, .rotate = 0, .init = "CCCCCC", .tick1 = "C",
       .tick2 = "", .perFrame = "CCCCCC", .contact = "KKKKKK"},
      {.scheme = 2, .fixture = F::Ring, .ramka = 0, .rotate = 0, .init = "CCCCCCCCCC", .tick1 = "C",
       .tick2 = "", .perFrame = "CCCCCCCCCC", .contact = "KKKKKKKKKK"},
      {.scheme = 3, .fixture = F::Free, .ramka = -1, .rotate = 0, .init = "CCCCCC", .tick1 = "C",
       .tick2 = "", .perFrame = "------", .contact = "CCCCCC"},
      {.scheme = 3, .fixture = F::Square, .ramka = -1, .rotate = 0, .init = "CCCCCCCCCCCCCCCC",
       .tick1 = "C", .tick2 = "", .perFrame = "----------------", .contact = "CCCCCCCCCCCCCCCC"},
      // 4: own colours drawn anew on every tick.
      {.scheme = 4, .fixture = F::Free, .ramka = 0, .rotate = 0, .init = "OOOOOO", .tick1 = "O",
       .tick2 = "", .perFrame = "OOOOOO", .contact = "000000"},
      // 5, 6: one colour per figure.
      {.scheme = 5, .fixture = F::Line, .ramka = 0, .rotate = 0, .init = "11112222", .tick1 = "12",
       .tick2 = "", .perFrame = "11112222", .contact = "00000000"},
      {.scheme = 5, .fixture = F::Square, .ramka = 0, .rotate = 0, .init = "1111111122222222",
       .tick1 = "12", .tick2 = "", .perFrame = "1111111122222222", .contact = "0000000000000000"},
      {.scheme = 5, .fixture = F::Ring, .ramka = 0, .rotate = 0, .init = "1111122222",
       .tick1 = "12", .tick2 = "", .perFrame = "1111122222", .contact = "0000000000"},
      {.scheme = 6, .fixture = F::Line, .ramka = 0, .rotate = 0, .init = "11112222", .tick1 = "",
       .tick2 = "", .perFrame = "--------", .contact = "RRRRRRRR"},
      // 7..15: the line rule, ends c3 / c4 and inner circles c1 / c2.
      {.scheme = 7, .fixture = F::Line, .ramka = -1, .rotate = 0, .init = "31134224", .tick1 = "",
       .tick2 = "", .perFrame = "--------", .contact = "3BB34BB4"},
      {.scheme = 8, .fixture = F::Line, .ramka = -1, .rotate = 0, .init = "31134224", .tick1 = "34",
       .tick2 = "", .perFrame = "3--34--4", .contact = "0BB00BB0"},
      {.scheme = 9, .fixture = F::Line, .ramka = -1, .rotate = 0, .init = "31134224", .tick1 = "",
       .tick2 = "", .perFrame = "--------", .contact = "B11BB22B"},
      {.scheme = 10, .fixture = F::Line, .ramka = -1, .rotate = 0, .init = "31134224",
       .tick1 = "12", .tick2 = "", .perFrame = "-11--22-", .contact = "B00BB00B"},
      {.scheme = 11, .fixture = F::Line, .ramka = 0, .rotate = 0, .init = "31134224", .tick1 = "",
       .tick2 = "", .perFrame = "--------", .contact = "3RR34RR4"},
      {.scheme = 12, .fixture = F::Line, .ramka = 0, .rotate = 0, .init = "31134224", .tick1 = "34",
       .tick2 = "", .perFrame = "3--34--4", .contact = "0RR00RR0"},
      {.scheme = 13, .fixture = F::Line, .ramka = 0, .rotate = 0, .init = "31134224", .tick1 = "",
       .tick2 = "", .perFrame = "--------", .contact = "R11RR22R"},
      {.scheme = 14, .fixture = F::Line, .ramka = 0, .rotate = 0, .init = "31134224", .tick1 = "12",
       .tick2 = "", .perFrame = "-11--22-", .contact = "R00RR00R"},
      {.scheme = 15, .fixture = F::Line, .ramka = 0, .rotate = 0, .init = "31134224", .tick1 = "34",
       .tick2 = "12", .perFrame = "31134224", .contact = "00000000"},
      // 16, 17: one colour per figure; 16 tells side edges from top and bottom.
      {.scheme = 16, .fixture = F::Square, .ramka = 0, .rotate = 0, .init = "1111111122222222",
       .tick1 = "", .tick2 = "", .perFrame = "----------------", .contact = "1111111133333333",
       .contactTopBottom = "2222222244444444"},
      {.scheme = 16, .fixture = F::Ring, .ramka = 0, .rotate = 0, .init = "1111122222", .tick1 = "",
       .tick2 = "", .perFrame = "----------", .contact = "1111133333",
       .contactTopBottom = "2222244444"},
      {.scheme = 17, .fixture = F::Square, .ramka = 0, .rotate = 0, .init = "1111111122222222",
       .tick1 = "", .tick2 = "", .perFrame = "----------------", .contact = "1111111122222222"},
      {.scheme = 17, .fixture = F::Ring, .ramka = 0, .rotate = 0, .init = "1111122222", .tick1 = "",
       .tick2 = "", .perFrame = "----------", .contact = "1111122222"},
      // 18..22: the square rule, sides c1 / c2 and corners c3 / c4.
      {.scheme = 18, .fixture = F::Square, .ramka = 0, .rotate = 0, .init = "3131313142424242",
       .tick1 = "", .tick2 = "", .perFrame = "----------------", .contact = "3131313142424242"},
      {.scheme = 19, .fixture = F::Square, .ramka = 0, .rotate = 0, .init = "3131313142424242",
       .tick1 = "34", .tick2 = "", .perFrame = "3-3-3-3-4-4-4-4-", .contact = "3131313142424242"},
      {.scheme = 20, .fixture = F::Square, .ramka = 0, .rotate = 0, .init = "3131313142424242",
       .tick1 = "", .tick2 = "", .perFrame = "----------------", .contact = "3131313142424242"},
      {.scheme = 21, .fixture = F::Square, .ramka = 0, .rotate = 0, .init = "3131313142424242",
       .tick1 = "12", .tick2 = "", .perFrame = "-1-1-1-1-2-2-2-2", .contact = "3131313142424242"},
      {.scheme = 22, .fixture = F::Square, .ramka = 0, .rotate = 0, .init = "3131313142424242",
       .tick1 = "34", .tick2 = "12", .perFrame = "3131313142424242", .contact = "0000000000000000"},
      // 23..25: the parity rule, odd circles c1 / c2 and even ones c3 / c4.
      {.scheme = 23, .fixture = F::Ring, .ramka = 0, .rotate = 0, .init = "1313142424", .tick1 = "",
       .tick2 = "", .perFrame = "----------", .contact = "1313142424"},
      {.scheme = 24, .fixture = F::Ring, .ramka = 0, .rotate = 0, .init = "1313142424",
       .tick1 = "34", .tick2 = "", .perFrame = "-3-3-4-4-4", .contact = "1313142424"},
      {.scheme = 25, .fixture = F::Ring, .ramka = 0, .rotate = 0, .init = "1313142424",
       .tick1 = "34", .tick2 = "12", .perFrame = "1313142424", .contact = "1313142424"},
  };
  // clang-format on
  return cases;
}

std::string Name(const SchemeCase& c) {
  static const char* fixtures[] = {"free", "line", "square", "ring"};
  return "scheme " + std::to_string(c.scheme) + " " + fixtures[static_cast<int>(c.fixture)] +
         (c.ramka ? " frame" : "") + (c.rotate ? " rotating" : "");
}

// Own colour given to circle i by the scripted start: 5..12, repeating.
std::uint8_t Own(int i) {
  return static_cast<std::uint8_t>(5 + (i - 1) % 8);
}

// The start's draws: ccol 14, c1..c4 = 1..4, then own colours.
std::vector<float> StartDraws() {
  std::vector<float> d = {DrawFor(14), DrawFor(1), DrawFor(2), DrawFor(3), DrawFor(4)};
  for (int i = 1; i <= 200; ++i) d.push_back(DrawFor(Own(i)));
  return d;
}

// Reads `pattern` as colours: `symbol(c, i)` gives the colour of symbol c for circle i.
template <typename Symbol>
std::vector<int> Expected(const char* pattern, Symbol symbol) {
  std::vector<int> v;
  for (int i = 1; pattern[i - 1]; ++i) v.push_back(symbol(pattern[i - 1], i));
  return v;
}

std::vector<int> Actual(const CircleBytes& a, int kol) {
  return std::vector<int>(a.begin() + 1, a.begin() + 1 + kol);
}

TEST(ColourSchemes, FirstColoursByClassOfCircle) {
  for (const SchemeCase& c : Cases()) {
    SCOPED_TRACE(Name(c));
    Rig rig(640, 480, std::make_unique<ScriptedChance>(StartDraws()));
    Arrange(rig, c.fixture, c.scheme, c.ramka, c.rotate);
    Form1& f = rig.form;
    f.InitColours();
    const auto symbol = [](char s, int i) -> int {
      switch (s) {
        case 'F':
          return 13;
        case 'C':
          return 14;
        case 'O':
          return Own(i);
        case 'a':
          return Own(1);
        case 'b':
          return Own(2);
        case '0':
          return 0;
        default:
          return s - '0';
      }
    };
    ASSERT_EQ(std::string(c.init).size(), f.kol);
    EXPECT_EQ(Actual(f.m.cur, f.kol), Expected(c.init, symbol));
    EXPECT_EQ(Actual(f.m.nxt, f.kol), Expected(c.init, symbol));
    // The common colour: cf1 under scheme 1, otherwise the first draw.
    EXPECT_EQ(f.m.ccol, c.scheme == 1 ? 13 : 14);
    // Own colours are drawn only by the schemes that keep them.
    const bool own = c.scheme == 0 || c.scheme == 4;
    EXPECT_EQ(Script(rig).made(), 5u + (own ? f.kol : 0u));
  }
}

// A tick draws the listed cells anew, in the listed order, and nothing else.
TEST(ColourSchemes, TimerTicksRenewTheirColourSources) {
  for (const SchemeCase& c : Cases()) {
    SCOPED_TRACE(Name(c));
    for (int timer = 1; timer <= 2; ++timer) {
      SCOPED_TRACE("Timer" + std::to_string(timer));
      Rig rig(640, 480, std::make_unique<ScriptedChance>(StartDraws()));
      Arrange(rig, c.fixture, c.scheme, c.ramka, c.rotate);
      Form1& f = rig.form;
      f.InitColours();
      const ModuleState before = f.m;
      // The tick's draws give colours 0, 1, 2, ...; none equals the value it replaces.
      std::vector<float> draws;
      for (int k = 0; k < 15; ++k) draws.push_back(DrawFor(k));
      Script(rig).script(draws);
      if (timer == 1)
        f.Timer1_Timer();
      else
        f.Timer2_Timer();

      ModuleState expected = before;
      int next = 0;
      for (const char* s = timer == 1 ? c.tick1 : c.tick2; *s; ++s) {
        if (*s == 'C') expected.ccol = static_cast<std::uint8_t>(next++);
        if (*s >= '1' && *s <= '4') expected.cols[*s - '0'] = static_cast<std::uint8_t>(next++);
        if (*s == 'O')
          for (int i = 1; i <= f.kol; ++i) expected.cols[i] = static_cast<std::uint8_t>(next++);
      }
      EXPECT_EQ(f.m.ccol, expected.ccol);
      EXPECT_EQ(Actual(f.m.cols, 200), Actual(expected.cols, 200));
      // A tick changes colour sources only, never a circle's colours.
      EXPECT_EQ(f.m.cur, before.cur);
      EXPECT_EQ(f.m.nxt, before.nxt);
      EXPECT_EQ(Script(rig).made(), static_cast<std::size_t>(next));
    }
  }
}

// Sources ccol 14, c1..c4 = 1..4, own colours 5..12; nxt starts at 0.
void SetSources(Form1& f) {
  f.m.ccol = 14;
  for (int i = 1; i <= 200; ++i) f.m.cols[i] = Own(i);
  for (int g = 1; g <= 4; ++g) f.m.cols[g] = static_cast<std::uint8_t>(g);
  f.m.nxt.fill(0);
}

TEST(ColourSchemes, PerFrameRuleSetsNextColours) {
  for (const SchemeCase& c : Cases()) {
    SCOPED_TRACE(Name(c));
    Rig rig(640, 480, std::make_unique<ScriptedChance>());
    Arrange(rig, c.fixture, c.scheme, c.ramka, c.rotate);
    Form1& f = rig.form;
    SetSources(f);
    for (int i = 1; i <= f.kol; ++i) f.SchemeColour(i);
    const auto symbol = [&f](char s, int i) -> int {
      switch (s) {
        case '-':
          return 0;
        case 'C':
          return 14;
        case 'O':
          return f.m.cols[i];
        default:
          return s - '0';
      }
    };
    EXPECT_EQ(Actual(f.m.nxt, f.kol), Expected(c.perFrame, symbol));
    EXPECT_EQ(Script(rig).made(), 0u);  // the per-frame rule draws nothing
  }
}

// Every circle touches the same edge once, head first, as a figure does in one
// bounce. Sources: c1..c4 = 1..4, ccol 5, cur 6 for every circle, band 7, slot
// colours 8..11, random draws 12.
TEST(ColourSchemes, EdgeContactColours) {
  for (const SchemeCase& c : Cases()) {
    for (int hit : {2, 3}) {
      SCOPED_TRACE(Name(c) + (hit == 2 ? " left/right" : " top/bottom"));
      Rig rig(640, 480, std::make_unique<ScriptedChance>(std::vector<float>(200, DrawFor(12))));
      Arrange(rig, c.fixture, c.scheme, c.ramka, c.rotate);
      Form1& f = rig.form;
      for (int g = 1; g <= 4; ++g) f.m.cols[g] = static_cast<std::uint8_t>(g);
      for (int s = 5; s <= 8; ++s) f.m.cols[s] = static_cast<std::uint8_t>(s + 3);
      f.m.ccol = 5;
      f.m.cur.fill(6);
      f.m.hit = static_cast<std::uint8_t>(hit);
      std::vector<int> got;
      for (int i = 1; i <= f.kol; ++i) {
        std::int16_t seg = 7;
        got.push_back(f.HitColor(seg, static_cast<std::uint8_t>(i)));
        EXPECT_EQ(seg, 7);  // the band number is not changed
      }
      const char* pattern = hit == 3 && c.contactTopBottom ? c.contactTopBottom : c.contact;
      const auto symbol = [](char s, int) -> int {
        switch (s) {
          case 'C':
            return 5;
          case 'K':
            return 6;
          case 'B':
            return 7;
          case 'R':
            return 12;
          default:
            return s - '0';
        }
      };
      EXPECT_EQ(got, Expected(pattern, symbol));
      // Random colours are drawn only by the contacts that take one: every
      // circle under scheme 0 without the frame, the two leading circles otherwise.
      const std::string p = pattern;
      const std::size_t randoms = c.scheme == 0 ? std::count(p.begin(), p.end(), 'R')
                                  : p.find('R') != std::string::npos ? 2u
                                                                     : 0u;
      EXPECT_EQ(Script(rig).made(), randoms);
    }
  }
}

// An index outside the screen gives a band number outside 0..14; the contact
// takes the nearest band's colour and never leaves the colour indices.
TEST(ColourSchemes, BandNumberOutsideTheBandsIsClamped) {
  struct Band {
    std::int16_t seg;
    int colour;
  };
  for (const Band& b :
       {Band{.seg = -3, .colour = 0}, Band{.seg = -1, .colour = 0}, Band{.seg = 0, .colour = 0},
        Band{.seg = 14, .colour = 14}, Band{.seg = 15, .colour = 14}, Band{.seg = 29, .colour = 14},
        Band{.seg = -32768, .colour = 0}, Band{.seg = 32767, .colour = 14}}) {
    SCOPED_TRACE(b.seg);
    for (int scheme : {0, 7, 9}) {
      Rig rig(640, 480, std::make_unique<ScriptedChance>());
      Arrange(rig, Fixture::Line, scheme, -1, 0);
      Form1& f = rig.form;
      std::int16_t seg = b.seg;
      // Scheme 0 and 9 lead with circle 1, scheme 7 with circle 2.
      const std::uint8_t leader = scheme == 7 ? 2 : 1;
      EXPECT_EQ(f.HitColor(seg, leader), b.colour);
      EXPECT_EQ(f.m.cols[5], b.colour);  // the slot colour is a colour index too
      EXPECT_EQ(seg, b.seg);
    }
  }
}

// The picker's colour stands for the common colour of scheme 1 only while it
// is a colour index.
TEST(ColourSchemes, PickerColourOutsideTheColoursIsClamped) {
  for (int cf1 : {0, 14, 15, 200, 255}) {
    Rig rig(640, 480, std::make_unique<ScriptedChance>());
    Arrange(rig, Fixture::Free, 1, 0, 0);
    rig.form.cf1 = static_cast<std::uint8_t>(cf1);
    rig.form.InitColours();
    for (int i = 1; i <= rig.form.kol; ++i) EXPECT_EQ(rig.form.m.cur[i], std::min(cf1, 14));
  }
}

}  // namespace
}  // namespace tovrik
