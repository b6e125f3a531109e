// Group colours that are drawn anew while a figure moves in unison and stay
// fixed through a bounce, so that all circles touching an edge in one bounce
// share a colour. The bounces are played by hand: circles reverse one group
// after another, as a figure's circles reach an edge at different steps.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/rig.h"

namespace tovrik {
namespace {

using testing::Rig;

float DrawFor(int k) {
  return (static_cast<float>(k) + 0.5f) / 15.0f;
}

// Draws giving colours 0, 1, 2, ..., 14, 0, 1, ...: consecutive draws never repeat.
std::unique_ptr<Chance> CyclingDraws() {
  std::vector<float> d;
  for (int k = 0; k < 3000; ++k) d.push_back(DrawFor(k % 15));
  return std::make_unique<ScriptedChance>(d);
}

std::size_t Draws(Rig& rig) {
  return static_cast<ScriptedChance&>(*rig.chance).made();
}

// --- UnisonColours and CheckUnison on their own ------------------------------

struct UnisonCase {
  int scheme;
  // The cells redrawn when a flag is set, for flagA(0), flagA(1), flagB(0), flagB(1);
  // 0 where the flag redraws nothing.
  int a0, a1, b0, b1;
};

const UnisonCase kUnison[] = {
    {.scheme = 16, .a0 = 1, .a1 = 3, .b0 = 2, .b1 = 4},
    {.scheme = 17, .a0 = 1, .a1 = 2, .b0 = 0, .b1 = 0},
    {.scheme = 18, .a0 = 1, .a1 = 2, .b0 = 0, .b1 = 0},
    {.scheme = 19, .a0 = 1, .a1 = 2, .b0 = 0, .b1 = 0},
    {.scheme = 20, .a0 = 3, .a1 = 4, .b0 = 0, .b1 = 0},
    {.scheme = 21, .a0 = 3, .a1 = 4, .b0 = 0, .b1 = 0},
    {.scheme = 24, .a0 = 1, .a1 = 2, .b0 = 0, .b1 = 0},
    // Schemes without a unison reaction.
    {.scheme = 0, .a0 = 0, .a1 = 0, .b0 = 0, .b1 = 0},
    {.scheme = 5, .a0 = 0, .a1 = 0, .b0 = 0, .b1 = 0},
    {.scheme = 15, .a0 = 0, .a1 = 0, .b0 = 0, .b1 = 0},
    {.scheme = 22, .a0 = 0, .a1 = 0, .b0 = 0, .b1 = 0},
    {.scheme = 25, .a0 = 0, .a1 = 0, .b0 = 0, .b1 = 0},
};

TEST(Unison, RedrawsTheNamedGroupColoursForTheFlagsThatAreSet) {
  for (const UnisonCase& c : kUnison) {
    // Every combination of the four flags.
    for (int bits = 0; bits < 16; ++bits) {
      SCOPED_TRACE("scheme " + std::to_string(c.scheme) + " flags " + std::to_string(bits));
      Rig rig(640, 480, CyclingDraws());
      Form1& f = rig.form;
      f.Color = static_cast<std::uint8_t>(c.scheme);
      for (int g = 1; g <= 4; ++g) f.m.cols[g] = 14;
      const std::int16_t flags[4] = {static_cast<std::int16_t>(bits & 1 ? -1 : 0),
                                     static_cast<std::int16_t>(bits & 2 ? -1 : 0),
                                     static_cast<std::int16_t>(bits & 4 ? -1 : 0),
                                     static_cast<std::int16_t>(bits & 8 ? -1 : 0)};
      f.z.flagA = {flags[0], flags[1]};
      f.z.flagB = {flags[2], flags[3]};
      f.UnisonColours();

      // The redraws run in the order c1, c2, c3, c4 of the cells they renew.
      const int cell[4] = {c.a0, c.a1, c.b0, c.b1};
      std::vector<int> expected(5, 14);
      int next = 0;
      for (int g = 1; g <= 4; ++g)
        for (int k = 0; k < 4; ++k)
          if (cell[k] == g && flags[k]) expected[g] = next++;
      for (int g = 1; g <= 4; ++g) EXPECT_EQ(f.m.cols[g], expected[g]) << "c" << g;
      EXPECT_EQ(Draws(rig), static_cast<std::size_t>(next));
      // The schemes that track unison set their flags again for the next pass.
      const bool tracks = c.a0 != 0;
      EXPECT_EQ(f.z.flagA[0], tracks ? -1 : flags[0]);
      EXPECT_EQ(f.z.flagA[1], tracks ? -1 : flags[1]);
      EXPECT_EQ(f.z.flagB[0], c.scheme == 16 ? -1 : flags[2]);
      EXPECT_EQ(f.z.flagB[1], c.scheme == 16 ? -1 : flags[3]);
    }
  }
}

// Figures of 3 circles (lw = 3, two figures): which flags a circle that moves
// differently from its figure's first circle clears.
TEST(Unison, CheckClearsTheFlagOfTheFigureThatLeftUnison) {
  struct Case {
    int scheme;
    int circle;         // the circle whose step differs
    bool differsX;      // in vx (otherwise in vy)
    const char* flags;  // flagA(0) flagA(1) flagB(0) flagB(1) afterwards: 1 set, 0 cleared
  };
  const Case cases[] = {
      {.scheme = 16, .circle = 2, .differsX = true, .flags = "0111"},
      {.scheme = 16, .circle = 3, .differsX = false, .flags = "1101"},
      {.scheme = 16, .circle = 5, .differsX = true, .flags = "1011"},
      {.scheme = 16, .circle = 6, .differsX = false, .flags = "1110"},
      {.scheme = 16, .circle = 1, .differsX = true, .flags = "0111"},
      {.scheme = 16, .circle = 4, .differsX = true, .flags = "1011"},
      {.scheme = 17, .circle = 2, .differsX = true, .flags = "0111"},
      {.scheme = 17, .circle = 3, .differsX = false, .flags = "0111"},
      {.scheme = 17, .circle = 6, .differsX = false, .flags = "1011"},
      {.scheme = 18, .circle = 5, .differsX = true, .flags = "1011"},
      {.scheme = 21, .circle = 2, .differsX = false, .flags = "0111"},
      {.scheme = 23, .circle = 6, .differsX = true, .flags = "1011"},
      {.scheme = 24, .circle = 3, .differsX = false, .flags = "0111"},
      {.scheme = 24, .circle = 1, .differsX = true, .flags = "0111"},
      {.scheme = 0, .circle = 2, .differsX = true, .flags = "1111"},
      {.scheme = 5, .circle = 2, .differsX = true, .flags = "1111"},
      {.scheme = 22, .circle = 5, .differsX = false, .flags = "1111"},
      {.scheme = 25, .circle = 2, .differsX = true, .flags = "1111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scheme " + std::to_string(c.scheme) + " circle " + std::to_string(c.circle));
    Rig rig;
    Form1& f = rig.form;
    f.Color = static_cast<std::uint8_t>(c.scheme);
    f.lw = 3, f.lk = 2, f.kol = 6;
    for (int i = 1; i <= 6; ++i) f.z.vx[i] = 2, f.z.vy[i] = -2;
    (c.differsX ? f.z.vx : f.z.vy)[c.circle] = 1;
    f.z.flagA = {-1, -1};
    f.z.flagB = {-1, -1};
    for (int i = 1; i <= 6; ++i) f.CheckUnison(i);
    const std::string got = {f.z.flagA[0] ? '1' : '0', f.z.flagA[1] ? '1' : '0',
                             f.z.flagB[0] ? '1' : '0', f.z.flagB[1] ? '1' : '0'};
    EXPECT_EQ(got, c.flags);
  }
}

// --- Bounces played frame by frame -------------------------------------------

struct Contact {
  int circle;
  int hit;  // 2 left or right edge, 3 top or bottom
};

// One frame's colour steps in the frame loop's order: the drawing pass (the
// per-frame rule, then the circle takes its next colour), the unison rule, and
// the move pass, where a circle that touches an edge reverses that step and
// takes its contact colour before its unison check.
// Returns the colour each contact gave.
std::vector<int> Frame(Form1& f, const std::vector<Contact>& contacts = {}) {
  for (int i = 1; i <= f.kol; ++i) {
    f.SchemeColour(i);
    f.m.cur[i] = f.m.nxt[i];
  }
  f.UnisonColours();
  std::vector<int> given;
  for (int i = 1; i <= f.kol; ++i) {
    for (const Contact& c : contacts) {
      if (c.circle != i) continue;
      auto& step = c.hit == 2 ? f.z.vx : f.z.vy;
      step[i] = static_cast<std::int16_t>(-step[i]);
      f.m.hit = static_cast<std::uint8_t>(c.hit);
      std::int16_t seg = 0;
      f.m.nxt[i] = f.HitColor(seg, static_cast<std::uint8_t>(i));
      given.push_back(f.m.nxt[i]);
    }
    f.CheckUnison(i);
  }
  return given;
}

void Figures(Form1& f, int scheme, int ob, int lw, int lk) {
  f.Color = static_cast<std::uint8_t>(scheme);
  f.ob = static_cast<std::uint8_t>(ob);
  f.lw = static_cast<std::int16_t>(lw);
  f.lk = static_cast<std::uint8_t>(lk);
  f.kol = static_cast<std::uint8_t>(lw * lk);
  for (int i = 1; i <= f.kol; ++i) f.z.vx[i] = 1, f.z.vy[i] = 1;
  f.InitColours();
}

std::vector<int> Colours(const Form1& f, std::initializer_list<int> circles) {
  std::vector<int> v;
  for (int i : circles) v.push_back(f.m.cur[i]);
  return v;
}

// A ring of six meets an edge: circle 1 first, then 2 and 6, 3 and 5, 4 last
// (or the other way round when it comes back).
std::vector<std::vector<Contact>> RingBounce(int first, int n, bool back) {
  std::vector<std::vector<int>> order = {{1}, {2, 6}, {3, 5}, {4}};
  if (back) order = {{4}, {3, 5}, {2, 6}, {1}};
  std::vector<std::vector<Contact>> frames;
  for (const auto& group : order) {
    frames.emplace_back();
    for (int k : group)
      if (k <= n) frames.back().push_back({first + k - 1, 2});
  }
  return frames;
}

TEST(Scheme23, AlternatesTheRecolouredHalfBounceByBounce) {
  Rig rig(640, 480, CyclingDraws());
  Form1& f = rig.form;
  Figures(f, 23, 3, 6, 1);
  const auto odd = {1, 3, 5}, even = {2, 4, 6};
  for (int k = 0; k < 3; ++k) Frame(f);
  // Until the first bounce every circle keeps its first colour.
  EXPECT_EQ(Colours(f, odd), std::vector<int>(3, f.m.cols[1]));
  for (int bounce = 1; bounce <= 5; ++bounce) {
    SCOPED_TRACE(bounce);
    const auto oddBefore = Colours(f, odd), evenBefore = Colours(f, even);
    for (const auto& contacts : RingBounce(1, 6, bounce % 2 == 0)) Frame(f, contacts);
    for (int k = 0; k < 3; ++k) Frame(f);  // back in unison; the last contacts show
    // Odd bounces recolour the even circles, even bounces the odd ones; the
    // recoloured half shares one new colour.
    const bool evenTurn = bounce % 2 == 1;
    const auto changed = Colours(f, evenTurn ? even : odd);
    EXPECT_EQ(Colours(f, evenTurn ? odd : even), evenTurn ? oddBefore : evenBefore);
    EXPECT_EQ(changed, std::vector<int>(3, changed[0]));
    EXPECT_NE(changed[0], (evenTurn ? evenBefore : oddBefore)[0]);
  }
}

// Two rings of five: the second ring starts with an even circle (6) and
// alternates on its own colours c2 / c4, while the first ring, which touches
// nothing, keeps its colours.
TEST(Scheme23, SecondRingAlternatesOnItsOwn) {
  Rig rig(640, 480, CyclingDraws());
  Form1& f = rig.form;
  Figures(f, 23, 3, 5, 2);
  const auto firstRing = {1, 2, 3, 4, 5}, odd = {7, 9}, even = {6, 8, 10};
  for (int k = 0; k < 3; ++k) Frame(f);
  const auto firstBefore = Colours(f, firstRing);
  for (int bounce = 1; bounce <= 4; ++bounce) {
    SCOPED_TRACE(bounce);
    const auto oddBefore = Colours(f, odd), evenBefore = Colours(f, even);
    for (const auto& contacts : RingBounce(6, 5, bounce % 2 == 0)) Frame(f, contacts);
    for (int k = 0; k < 3; ++k) Frame(f);
    const bool evenTurn = bounce % 2 == 1;
    if (evenTurn) {
      EXPECT_EQ(Colours(f, odd), oddBefore);
      EXPECT_EQ(Colours(f, even), std::vector<int>(3, f.m.cols[4]));
      EXPECT_NE(Colours(f, even), evenBefore);
    } else {
      EXPECT_EQ(Colours(f, even), evenBefore);
      EXPECT_EQ(Colours(f, odd), std::vector<int>(2, f.m.cols[2]));
      EXPECT_NE(Colours(f, odd), oddBefore);
    }
    EXPECT_EQ(Colours(f, firstRing), firstBefore);
  }
}

// A square of side 3 (circles 1 lower left, 3 upper left, 5 upper right,
// 7 lower right) runs into the lower right corner: its columns reach the side
// edge and its rows the bottom edge in turn, interleaved.
const std::vector<std::vector<Contact>> kCorner = {
    {{5, 2}, {6, 2}, {7, 2}}, {{7, 3}, {8, 3}, {1, 3}}, {{4, 2}, {8, 2}},
    {{6, 3}, {2, 3}},         {{1, 2}, {2, 2}, {3, 2}}, {{5, 3}, {4, 3}, {3, 3}},
};

TEST(Scheme16, ACornerGivesSideAndBottomContactsTwoColours) {
  struct Case {
    int lk;
    int first;         // first circle of the square that runs into the corner
    int side, bottom;  // its group colours: c1, c2 for the first square, c3, c4 for the second
  };
  for (Case c : {Case{.lk = 1, .first = 1, .side = 1, .bottom = 2},
                 Case{.lk = 2, .first = 1, .side = 1, .bottom = 2},
                 Case{.lk = 2, .first = 9, .side = 3, .bottom = 4}}) {
    SCOPED_TRACE("square from " + std::to_string(c.first) + " of " + std::to_string(c.lk));
    Rig rig(640, 480, CyclingDraws());
    Form1& f = rig.form;
    f.lh = 3;
    Figures(f, 16, 2, 8, c.lk);
    for (int k = 0; k < 3; ++k) Frame(f);
    std::set<int> sideColours, bottomColours;
    for (int bounce = 0; bounce < 3; ++bounce) {
      for (const auto& frame : kCorner) {
        std::vector<Contact> contacts;
        for (Contact k : frame) contacts.push_back({k.circle + c.first - 1, k.hit});
        const auto given = Frame(f, contacts);
        for (std::size_t k = 0; k < given.size(); ++k)
          (contacts[k].hit == 2 ? sideColours : bottomColours).insert(given[k]);
      }
      // Every side contact of the bounce shares one colour, every bottom contact another.
      ASSERT_EQ(sideColours.size(), 1u);
      ASSERT_EQ(bottomColours.size(), 1u);
      // The side bounce ended a frame before the bottom one, so its colour is
      // already being drawn anew; the bottom colour still stands.
      EXPECT_EQ(*bottomColours.begin(), f.m.cols[c.bottom]);
      EXPECT_NE(*sideColours.begin(), *bottomColours.begin());
      for (int k = 0; k < 3; ++k) Frame(f);
      const int side = *sideColours.begin();
      sideColours.clear();
      bottomColours.clear();
      // The colour is drawn anew while the square moves in unison again.
      EXPECT_NE(f.m.cols[c.side], side);
    }
  }
}

// Schemes 17 to 21 and 24: all circles of a figure that touch an edge in one
// bounce share one colour, and the next bounce brings another one.
TEST(UnisonSchemes, OneBounceOneSharedColour) {
  struct Case {
    int scheme;
    const char* touching;  // which circles' contact colours are redrawn in unison
  };
  for (Case c :
       {Case{.scheme = 17, .touching = "all"}, Case{.scheme = 18, .touching = "sides"},
        Case{.scheme = 19, .touching = "sides"}, Case{.scheme = 20, .touching = "corners"},
        Case{.scheme = 21, .touching = "corners"}, Case{.scheme = 24, .touching = "odd"}}) {
    SCOPED_TRACE(c.scheme);
    Rig rig(640, 480, CyclingDraws());
    Form1& f = rig.form;
    f.lh = 3;
    const bool ring = c.scheme == 24;
    Figures(f, c.scheme, ring ? 3 : 2, ring ? 6 : 8, 1);
    const std::string which = c.touching;
    auto counts = [&](int i) {
      const bool corner = i % 2 == 1;  // corners of a square of side 3: 1, 3, 5, 7
      if (which == "sides") return !corner;
      if (which == "corners") return corner;
      if (which == "odd") return i % 2 == 1;
      return true;
    };
    for (int k = 0; k < 3; ++k) Frame(f);
    int previous = -1;
    for (int bounce = 0; bounce < 4; ++bounce) {
      std::set<int> shared;
      // The figure's columns reach the side edge one after another.
      const std::vector<std::vector<int>> order =
          ring ? std::vector<std::vector<int>>{{1}, {2, 6}, {3, 5}, {4}}
               : std::vector<std::vector<int>>{{5, 6, 7}, {4, 8}, {1, 2, 3}};
      for (const auto& group : order) {
        std::vector<Contact> contacts;
        for (int i : group) contacts.push_back({i, 2});
        const auto given = Frame(f, contacts);
        for (std::size_t k = 0; k < given.size(); ++k)
          if (counts(contacts[k].circle)) shared.insert(given[k]);
      }
      ASSERT_EQ(shared.size(), 1u);
      EXPECT_NE(*shared.begin(), previous);
      previous = *shared.begin();
      for (int k = 0; k < 3; ++k) Frame(f);
    }
  }
}

}  // namespace
}  // namespace tovrik
