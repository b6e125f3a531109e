// Every colour scheme runs for 3000 frames in every arrangement the dialog
// offers it for, with one and with two figures, at speeds that give cut steps
// and corner contacts. After every frame each circle's colours are colour
// indices and the line slots are where a line's slots can be.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/rig.h"

namespace tovrik {
namespace {

using testing::Rig;

struct SoakCase {
  int scheme;
  int ob;     // 0 free, 1 line, 2 square, 3 ring
  int ramka;  // -1 with the frame
  int figures;
  bool rotate;
  bool speedOne;  // speeds 1 and a one-pixel frame: corners give two contacts in one step
};

// The case in a few words, as its test name and in failure messages.
std::string Describe(const SoakCase& c) {
  static const char* arrangement[] = {"free", "line", "square", "ring"};
  return "scheme" + std::to_string(c.scheme) + "_" + arrangement[c.ob] + (c.ramka ? "_frame" : "") +
         "_" + std::to_string(c.figures) + (c.rotate ? "_rotating" : "") +
         (c.speedOne ? "_speed1" : "");
}
void PrintTo(const SoakCase& c, std::ostream* os) {
  *os << Describe(c);
}

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& info) {
  return Describe(info.param);
}

// Where the dialog offers each scheme: the arrangements and the frame flag of
// the list rows.
std::vector<SoakCase> Catalogue() {
  struct Offer {
    int scheme;
    std::vector<std::pair<int, int>> where;  // (ob, ramka)
  };
  const std::vector<Offer> offers = {
      {.scheme = 0, .where = {{0, 0}, {0, -1}, {1, -1}, {2, 0}, {2, -1}, {3, 0}, {3, -1}}},
      {.scheme = 1, .where = {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {.scheme = 2, .where = {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {.scheme = 3, .where = {{0, -1}, {1, -1}, {2, -1}, {3, -1}}},
      {.scheme = 4, .where = {{0, 0}}},
      {.scheme = 5, .where = {{1, 0}, {2, 0}, {3, 0}}},
      {.scheme = 6, .where = {{1, 0}}},
      {.scheme = 7, .where = {{1, -1}}},
      {.scheme = 8, .where = {{1, -1}}},
      {.scheme = 9, .where = {{1, -1}}},
      {.scheme = 10, .where = {{1, -1}}},
      {.scheme = 11, .where = {{1, 0}}},
      {.scheme = 12, .where = {{1, 0}}},
      {.scheme = 13, .where = {{1, 0}}},
      {.scheme = 14, .where = {{1, 0}}},
      {.scheme = 15, .where = {{1, 0}}},
      {.scheme = 16, .where = {{2, 0}, {3, 0}}},
      {.scheme = 17, .where = {{2, 0}, {3, 0}}},
      {.scheme = 18, .where = {{2, 0}}},
      {.scheme = 19, .where = {{2, 0}}},
      {.scheme = 20, .where = {{2, 0}}},
      {.scheme = 21, .where = {{2, 0}}},
      {.scheme = 22, .where = {{2, 0}}},
      {.scheme = 23, .where = {{3, 0}}},
      {.scheme = 24, .where = {{3, 0}}},
      {.scheme = 25, .where = {{3, 0}}},
  };
  std::vector<SoakCase> cases;
  for (const Offer& o : offers)
    for (auto [ob, ramka] : o.where)
      for (int figures : {1, 2})
        for (bool speedOne : {false, true})
          cases.push_back({.scheme = o.scheme,
                           .ob = ob,
                           .ramka = ramka,
                           .figures = figures,
                           .rotate = false,
                           .speedOne = speedOne});
  // Rotation runs scheme 0 whatever was chosen; the dialog clears the frame.
  for (int ob = 0; ob <= 3; ++ob)
    for (int figures : {1, 2})
      cases.push_back({.scheme = 7,
                       .ob = ob,
                       .ramka = 0,
                       .figures = figures,
                       .rotate = true,
                       .speedOne = false});
  return cases;
}

class SchemeSoak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(SchemeSoak, ColoursStayColourIndicesForThreeThousandFrames) {
  const SoakCase& c = GetParam();
  Rig rig(320, 240);
  Form1& f = rig.form;
  f.Color = static_cast<std::uint8_t>(c.scheme);
  f.ob = static_cast<std::uint8_t>(c.ob);
  f.ramka = static_cast<std::int16_t>(c.ramka);
  f.rotate = c.rotate ? -1 : 0;
  f.lk = static_cast<std::uint8_t>(c.figures);
  // Free circles: one, or a crowd; figures: small enough to fit the screen.
  f.kol = c.figures == 1 ? 1 : 30;
  f.size = 6;
  f.fill = -1;
  f.dd = c.speedOne ? 1 : 2;
  f.ddx = c.speedOne ? 1 : 3;
  f.ddy = c.speedOne ? 1 : 2;
  f.lw1 = 6;
  f.lh = 4;
  f.lw2 = 9;
  f.r = 40;
  f.lws = 1;
  f.la = 10;
  f.la1 = 45;
  f.dt = 100;
  f.dt1 = 130;
  f.dgt = 10;

  long frames = 0;
  long bounces = 0;  // reversals of circle 1's steps: the run does reach the edges
  std::int16_t vx1 = 0, vy1 = 0;
  rig.run(3000, [&](long frame) {
    frames = frame;
    if (frame > 0) bounces += (f.z.vx[1] * vx1 < 0) + (f.z.vy[1] * vy1 < 0);
    vx1 = f.z.vx[1];
    vy1 = f.z.vy[1];
    const int n = f.lw;
    for (int i = 1; i <= f.kol; ++i) {
      ASSERT_LE(f.m.cur[i], 14) << "circle " << i << " frame " << frame;
      ASSERT_LE(f.m.nxt[i], 14) << "circle " << i << " frame " << frame;
      if (f.ob == 1) {
        // A circle of a line only ever moves between its line's two slots.
        const int s = f.m.slot[i];
        const bool own = i <= n ? (s == 5 || s == 6) : (s == 7 || s == 8);
        ASSERT_TRUE(own) << "circle " << i << " slot " << s;
      }
    }
    // One common colour: the picker's for scheme 1, the timer's for scheme 2.
    if (!c.rotate && (c.scheme == 1 || c.scheme == 2) && frame > 0) {
      for (int i = 2; i <= f.kol; ++i) ASSERT_EQ(f.m.cur[i], f.m.cur[1]) << "frame " << frame;
    }
    if (!c.rotate && c.scheme == 1) {
      for (int i = 1; i <= f.kol; ++i) ASSERT_EQ(f.m.cur[i], f.cf1);
    }
  });
  EXPECT_EQ(frames, 3000);
  EXPECT_GE(bounces, 20);
  EXPECT_EQ(f.Color, c.rotate ? 0 : c.scheme);
}

// A figure laid out for a taller screen (the dialog's fit test skipped) starts
// with centres outside this one, where the band numbers leave 0..14.
TEST(SchemeSoakOversized, ColoursStayColourIndicesWithCentresOffTheScreen) {
  struct Case {
    int scheme, ob, ramka;
  };
  for (Case c :
       {Case{.scheme = 0, .ob = 1, .ramka = -1}, Case{.scheme = 7, .ob = 1, .ramka = -1},
        Case{.scheme = 9, .ob = 1, .ramka = -1}, Case{.scheme = 10, .ob = 1, .ramka = -1},
        Case{.scheme = 0, .ob = 2, .ramka = -1}, Case{.scheme = 0, .ob = 3, .ramka = -1},
        Case{.scheme = 16, .ob = 3, .ramka = 0}, Case{.scheme = 23, .ob = 3, .ramka = 0}}) {
    SCOPED_TRACE("scheme " + std::to_string(c.scheme) + " ob " + std::to_string(c.ob));
    Rig rig(320, 240);
    Form1& f = rig.form;
    f.Color = static_cast<std::uint8_t>(c.scheme);
    f.ob = static_cast<std::uint8_t>(c.ob);
    f.ramka = static_cast<std::int16_t>(c.ramka);
    f.lk = 2;
    f.size = 8;
    f.ddx = f.ddy = 2;
    f.lw1 = 30;
    f.lh = 20;
    f.lw2 = 40;
    f.r = 200;
    rig.run(600, [&](long frame) {
      for (int i = 1; i <= f.kol; ++i) {
        ASSERT_LE(f.m.cur[i], 14) << "circle " << i << " frame " << frame;
        ASSERT_LE(f.m.nxt[i], 14) << "circle " << i << " frame " << frame;
      }
    });
  }
}

INSTANTIATE_TEST_SUITE_P(EveryOfferedArrangement, SchemeSoak, ::testing::ValuesIn(Catalogue()),
                         CaseName);

}  // namespace
}  // namespace tovrik
