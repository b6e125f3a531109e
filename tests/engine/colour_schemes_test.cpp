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

#include "rig.h"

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
  static const std::vector<SchemeCase> cases = {
      // 0: own colours; contacts give a random colour, or the band under the frame.
      {0, F::Free, 0, 0, "OOOOOO", "", "", "------", "RRRRRR"},
      {0, F::Free, -1, 0, "OOOOOO", "", "", "------", "BBBBBB"},
      {0, F::Line, -1, 0, "aaaabbbb", "", "", "--------", "BBBBBBBB"},
      {0, F::Square, 0, 0, "OOOOOOOOOOOOOOOO", "", "", "----------------", "RRRRRRRRRRRRRRRR"},
      {0, F::Square, -1, 0, "aaaaaaaabbbbbbbb", "", "", "----------------", "BBBBBBBBBBBBBBBB"},
      {0, F::Ring, 0, 0, "OOOOOOOOOO", "", "", "----------", "RRRRRRRRRR"},
      {0, F::Ring, -1, 0, "aaaaabbbbb", "", "", "----------", "BBBBBBBBBB"},
      // Rotation: the scheme is 0 and a contact keeps the colour, frame or not.
      {0, F::Free, 0, -1, "OOOOOO", "", "", "------", "KKKKKK"},
      {0, F::Line, -1, -1, "aaaabbbb", "", "", "--------", "KKKKKKKK"},
      // 1..3: one common colour.
      {1, F::Free, 0, 0, "FFFFFF", "", "", "------", "KKKKKK"},
      {1, F::Line, 0, 0, "FFFFFFFF", "", "", "--------", "KKKKKKKK"},
      {1, F::Square, 0, 0, "FFFFFFFFFFFFFFFF", "", "", "----------------", "KKKKKKKKKKKKKKKK"},
      {1, F::Ring, 0, 0, "FFFFFFFFFF", "", "", "----------", "KKKKKKKKKK"},
      {2, F::Free, 0, 0, "CCCCCC", "C", "", "CCCCCC", "KKKKKK"},
      {2, F::Ring, 0, 0, "CCCCCCCCCC", "C", "", "CCCCCCCCCC", "KKKKKKKKKK"},
      {3, F::Free, -1, 0, "CCCCCC", "C", "", "------", "CCCCCC"},
      {3, F::Square, -1, 0, "CCCCCCCCCCCCCCCC", "C", "", "----------------", "CCCCCCCCCCCCCCCC"},
      // 4: own colours drawn anew on every tick.
      {4, F::Free, 0, 0, "OOOOOO", "O", "", "OOOOOO", "000000"},
      // 5, 6: one colour per figure.
      {5, F::Line, 0, 0, "11112222", "12", "", "11112222", "00000000"},
      {5, F::Square, 0, 0, "1111111122222222", "12", "", "1111111122222222", "0000000000000000"},
      {5, F::Ring, 0, 0, "1111122222", "12", "", "1111122222", "0000000000"},
      {6, F::Line, 0, 0, "11112222", "", "", "--------", "RRRRRRRR"},
      // 7..15: the line rule, ends c3 / c4 and inner circles c1 / c2.
      {7, F::Line, -1, 0, "31134224", "", "", "--------", "3BB34BB4"},
      {8, F::Line, -1, 0, "31134224", "34", "", "3--34--4", "0BB00BB0"},
      {9, F::Line, -1, 0, "31134224", "", "", "--------", "B11BB22B"},
      {10, F::Line, -1, 0, "31134224", "12", "", "-11--22-", "B00BB00B"},
      {11, F::Line, 0, 0, "31134224", "", "", "--------", "3RR34RR4"},
      {12, F::Line, 0, 0, "31134224", "34", "", "3--34--4", "0RR00RR0"},
      {13, F::Line, 0, 0, "31134224", "", "", "--------", "R11RR22R"},
      {14, F::Line, 0, 0, "31134224", "12", "", "-11--22-", "R00RR00R"},
      {15, F::Line, 0, 0, "31134224", "34", "12", "31134224", "00000000"},
      // 16, 17: one colour per figure; 16 tells side edges from top and bottom.
      {16, F::Square, 0, 0, "1111111122222222", "", "", "----------------", "1111111133333333",
       "2222222244444444"},
      {16, F::Ring, 0, 0, "1111122222", "", "", "----------", "1111133333", "2222244444"},
      {17, F::Square, 0, 0, "1111111122222222", "", "", "----------------", "1111111122222222"},
      {17, F::Ring, 0, 0, "1111122222", "", "", "----------", "1111122222"},
      // 18..22: the square rule, sides c1 / c2 and corners c3 / c4.
      {18, F::Square, 0, 0, "3131313142424242", "", "", "----------------", "3131313142424242"},
      {19, F::Square, 0, 0, "3131313142424242", "34", "", "3-3-3-3-4-4-4-4-", "3131313142424242"},
      {20, F::Square, 0, 0, "3131313142424242", "", "", "----------------", "3131313142424242"},
      {21, F::Square, 0, 0, "3131313142424242", "12", "", "-1-1-1-1-2-2-2-2", "3131313142424242"},
      {22, F::Square, 0, 0, "3131313142424242", "34", "12", "3131313142424242", "0000000000000000"},
      // 23..25: the parity rule, odd circles c1 / c2 and even ones c3 / c4.
      {23, F::Ring, 0, 0, "1313142424", "", "", "----------", "1313142424"},
      {24, F::Ring, 0, 0, "1313142424", "34", "", "-3-3-4-4-4", "1313142424"},
      {25, F::Ring, 0, 0, "1313142424", "34", "12", "1313142424", "1313142424"},
  };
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
  for (const Band& b : {Band{-3, 0}, Band{-1, 0}, Band{0, 0}, Band{14, 14}, Band{15, 14},
                        Band{29, 14}, Band{-32768, 0}, Band{32767, 14}}) {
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
