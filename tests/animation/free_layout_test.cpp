// The layout loop for free circles, SignNz and the direction sign.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/rig.h"

namespace tovrik {
namespace {

using testing::Rig;

// Checks how free circles get their starts and directions. Scripted draws pin exact places and
// steps and the number of draws used, while seeded draws test the range over many layouts.
// FreeLayout prepares a form on 640 x 480 before any test scripts its draws, because Layout works
// from the prepared limits and because the script should begin with the layout's first draw. The
// sign tests cover the boundary values on their own.
constexpr float kLargestDraw = 0.99999994f;  // the largest float below 1

TEST(SignNz, ZeroCountsAsPositive) {
  // The list holds both ends of the 16-bit range and the values on either side of 0, where the
  // sign changes.
  const std::pair<std::int16_t, int> cases[] = {{-32768, -1}, {-5, -1}, {-1, -1},  {0, 1},
                                                {1, 1},       {4, 1},   {32767, 1}};
  for (const auto& [n, want] : cases) EXPECT_EQ(Form1::SignNz(n), want) << n;
}

TEST(DirectionSign, BelowOneHalfIsNegativeAndEachSignCostsOneDraw) {
  // 0.49999997f is the largest float below one half, so it and 0.5f pin the boundary from both
  // sides.
  const std::pair<float, int> cases[] = {{0.0f, -1}, {0.1f, -1}, {0.49999997f, -1},
                                         {0.5f, 1},  {0.6f, 1},  {kLargestDraw, 1}};
  for (const auto& [r, want] : cases) {
    auto chance = std::make_unique<ScriptedChance>(std::vector<float>{r});
    ScriptedChance& draws = *chance;
    Rig rig(320, 200, std::move(chance));
    EXPECT_EQ(rig.form.DirectionSign(), want) << r;
    EXPECT_EQ(draws.made(), 1u) << r;
  }
}

// A prepared 640 x 480 run with scripted draws for the layout.
struct FreeLayout {
  explicit FreeLayout(int kol, int size = 10, int ddx = 3, int ddy = 2) {
    auto owned = std::make_unique<ScriptedChance>();
    // Taken before the move, which leaves owned empty. The pointer does not own the draws and must
    // not be used once rig is gone.
    draws = owned.get();
    rig = std::make_unique<Rig>(640, 480, std::move(owned));
    Form1& f = rig->form;
    f.kol = static_cast<std::uint8_t>(kol);
    f.size = static_cast<std::uint8_t>(size);
    f.ddx = static_cast<std::uint8_t>(ddx);
    f.ddy = static_cast<std::uint8_t>(ddy);
    f.ob = 0;
    f.Prepare();
  }
  Form1& form() { return rig->form; }
  ScriptedChance* draws;
  std::unique_ptr<Rig> rig;
};

TEST(FreeLayout, FourDrawsPerCircleInOrderXYThenTheTwoSigns) {
  FreeLayout l(3);
  // Circle 1 at the smallest start, leaving up-left; circle 2 at the largest,
  // leaving down-right; circle 3 in between, left and down.
  l.draws->script(
      {0.0f, 0.0f, 0.2f, 0.3f, kLargestDraw, kLargestDraw, 0.5f, 0.9f, 0.5f, 0.25f, 0.1f, 0.7f});
  l.form().Layout();
  EXPECT_EQ(l.draws->made(), 12u);
  const RunState& z = l.form().z;
  struct Want {
    int x, y, vx, vy;
  };
  // x = floor(r * (639 - 28) + 14), y = floor(r * (479 - 28) + 14).
  const Want want[] = {{.x = 14, .y = 14, .vx = -3, .vy = -2},
                       {.x = 624, .y = 464, .vx = 3, .vy = 2},
                       {.x = 319, .y = 126, .vx = -3, .vy = 2}};
  // Circle 3 traced: 0.5 * 611 + 14 = 319.5 gives x 319 and 0.25 * 451 + 14 = 126.75 gives y 126;
  // then 0.1 makes vx -3 and 0.7 makes vy 2.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(z.x[i], want[i - 1].x) << i;
    EXPECT_EQ(z.y[i], want[i - 1].y) << i;
    EXPECT_EQ(z.vx[i], want[i - 1].vx) << i;
    EXPECT_EQ(z.vy[i], want[i - 1].vy) << i;
    EXPECT_EQ(z.ox[i], z.x[i]) << i;
    EXPECT_EQ(z.oy[i], z.y[i]) << i;
    EXPECT_EQ(z.sx[i] | z.sy[i], 0) << i;
  }
  // Circles count from 1, so entry 0 and entry 4, just past kol, must stay zero; a loop off by one
  // at either end fails here.
  EXPECT_EQ(z.x[0] | z.y[0] | z.vx[0] | z.vy[0] | z.x[4] | z.vx[4], 0);
}

TEST(FreeLayout, ExactlyFourDrawsPerCircle) {
  for (const int kol : {1, 2, 20, 200}) {
    FreeLayout l(kol);
    l.draws->script({});
    l.form().Layout();
    EXPECT_EQ(l.draws->made(), 4u * kol) << kol;
  }
}

TEST(FreeLayout, EveryStartLiesWithinSizePlusFourAndTheFarEdgeLessSizeLessFive) {
  for (const int size : {1, 10, 50}) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      Rig rig(800, 600, std::make_unique<FixedSeedChance>(seed));
      Form1& f = rig.form;
      f.kol = 200;
      f.size = static_cast<std::uint8_t>(size);
      f.ddx = 5;
      f.ddy = 7;
      f.Prepare();
      f.Layout();
      for (int i = 1; i <= 200; ++i) {
        ASSERT_GE(f.z.x[i], size + 4) << "size " << size << " seed " << seed << " circle " << i;
        // With size 10 the span is 799 - 28 = 771, and a draw below 1 gives at most floor(770.99 +
        // 14) = 784, which is 799 - 10 - 5.
        ASSERT_LE(f.z.x[i], f.m.xmax - size - 5) << "size " << size << " seed " << seed;
        ASSERT_GE(f.z.y[i], size + 4) << "size " << size << " seed " << seed;
        ASSERT_LE(f.z.y[i], f.m.ymax - size - 5) << "size " << size << " seed " << seed;
        ASSERT_TRUE(f.z.vx[i] == 5 || f.z.vx[i] == -5) << i;
        ASSERT_TRUE(f.z.vy[i] == 7 || f.z.vy[i] == -7) << i;
      }
    }
  }
}

}  // namespace
}  // namespace tovrik
