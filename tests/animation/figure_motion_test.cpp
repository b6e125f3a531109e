// Lines, squares and rings run through zGo on the virtual screen: each starts
// wholly on the screen, also when it is as large as the dialog's fit test
// allows, and moves as a rigid figure, bouncing off the edges as its mirror
// image.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/form1.h"
#include "platform/chance.h"
#include "support/rig.h"

namespace tovrik {
namespace {

using testing::Rig;

struct Figures {
  const char* name;
  std::uint8_t ob;
  std::int16_t count;  // lw1, lh or lw2 by arrangement
  std::uint8_t size;
  std::int16_t lws;
  std::int16_t r;
  std::int16_t la, la1;
};

void Apply(Form1& f, const Figures& c, std::uint8_t lk, std::uint8_t ddx, std::uint8_t ddy,
           std::uint8_t dd) {
  f.ob = c.ob;
  f.lk = lk;
  f.size = c.size;
  f.lws = c.lws;
  f.r = c.r;
  f.la = c.la;
  f.la1 = c.la1;
  if (c.ob == 1) f.lw1 = c.count;
  if (c.ob == 2) f.lh = c.count;
  if (c.ob == 3) f.lw2 = c.count;
  f.ddx = ddx;
  f.ddy = ddy;
  f.dd = dd;
}

// The extents the dialog keeps within the fit height (screen height - 8).
int Extent(const Figures& c) {
  const int diameter = 2 * c.size + 1;
  if (c.ob == 1)
    return static_cast<int>(std::floor((c.count / std::sqrt(2.0) + 1) * diameter)) +
           (c.count - 1) * (c.lws + 1);
  if (c.ob == 2)
    return static_cast<int>(
        std::nearbyint((c.count * diameter + (c.count - 1) * c.lws) * std::sqrt(2.0)));
  return 2 * c.size + 2 * c.r;
}

std::string Describe(const Figures& c, int lk, std::uint32_t seed) {
  return std::string(c.name) + " x" + std::to_string(lk) + " seed " + std::to_string(seed);
}

void ExpectOnScreen(const Form1& f, const std::string& what) {
  for (int i = 1; i <= f.kol; ++i) {
    EXPECT_GE(f.z.x[i] - f.size, 0) << what << " circle " << i;
    EXPECT_GE(f.z.y[i] - f.size, 0) << what << " circle " << i;
    EXPECT_LE(f.z.x[i] + f.size, f.m.xmax) << what << " circle " << i;
    EXPECT_LE(f.z.y[i] + f.size, f.m.ymax) << what << " circle " << i;
  }
}

// clang-format off
const Figures kFigures[] = {
    {.name = "line of 6", .ob = 1, .count = 6, .size = 10, .lws = 2, .r = 0, .la = 0, .la1 = 0},
    {.name = "square of 3 per side", .ob = 2, .count = 3, .size = 8, .lws = 1, .r = 0, .la = 0,
     .la1 = 0},
    {.name = "turned square of 4 per side", .ob = 2, .count = 4, .size = 6, .lws = 0, .r = 0,
     .la = 20, .la1 = 45},
    {.name = "ring of 9", .ob = 3, .count = 9, .size = 7, .lws = 0, .r = 50, .la = 0, .la1 = 0},
};
// clang-format on

// Between edge contacts every circle of a figure has the figure's step; when
// they all have it again after a bounce, the figure is its start shape
// mirrored on the axes it bounced on.
TEST(FigureMotion, FiguresMoveRigidlyAndBounceAsMirrorImages) {
  struct Speed {
    std::uint8_t ddx, ddy, dd;
  };
  const Speed speeds[] = {{.ddx = 1, .ddy = 1, .dd = 1}, {.ddx = 3, .ddy = 2, .dd = 2},
                          {.ddx = 7, .ddy = 4, .dd = 3}, {.ddx = 3, .ddy = 1, .dd = 1},
                          {.ddx = 1, .ddy = 4, .dd = 1}, {.ddx = 5, .ddy = 2, .dd = 2}};
  for (const Figures& c : kFigures)
    for (std::uint8_t lk : {1, 2})
      for (const Speed& s : speeds)
        for (std::uint32_t seed : {1u, 2u, 3u}) {
          Rig rig(360, 280, std::make_unique<FixedSeedChance>(seed));
          Form1& f = rig.form;
          Apply(f, c, lk, s.ddx, s.ddy, s.dd);
          const std::string what = Describe(c, lk, seed) + " speed " + std::to_string(s.ddx) + "," +
                                   std::to_string(s.ddy);
          RunState start;
          int mirroredX = 0, mirroredY = 0, shared = 0;
          rig.run(600, [&](long n) {
            if (n == 0) {
              start = f.z;
              ExpectOnScreen(f, what);
            }
            for (int fig = 0; fig < lk; ++fig) {
              const int first = fig * f.lw + 1, last = first + f.lw - 1;
              bool same = true;
              for (int i = first; i <= last; ++i)
                same = same && f.z.vx[i] == f.z.vx[first] && f.z.vy[i] == f.z.vy[first] &&
                       std::abs(f.z.vx[i]) == f.ddx && std::abs(f.z.vy[i]) == f.ddy;
              if (n == 0) {
                EXPECT_TRUE(same) << what << " figure " << fig + 1;
              }
              if (!same) continue;
              ++shared;
              // The mirror sign of each axis, from the first circle that is
              // offset from the figure's first circle on that axis.
              int sx = 0, sy = 0;
              for (int i = first + 1; i <= last; ++i) {
                const int dx0 = start.x[i] - start.x[first], dy0 = start.y[i] - start.y[first];
                const int dx = f.z.x[i] - f.z.x[first], dy = f.z.y[i] - f.z.y[first];
                if (sx == 0 && dx0 != 0) sx = dx == dx0 ? 1 : -1;
                if (sy == 0 && dy0 != 0) sy = dy == dy0 ? 1 : -1;
                EXPECT_EQ(dx, (sx ? sx : 1) * dx0) << what << " frame " << n << " circle " << i;
                EXPECT_EQ(dy, (sy ? sy : 1) * dy0) << what << " frame " << n << " circle " << i;
              }
              mirroredX += sx < 0;
              mirroredY += sy < 0;
            }
            if (::testing::Test::HasFailure()) f.Stop();
          });
          if (::testing::Test::HasFailure()) return;
          // The run saw bounces on both axes, so the mirror check had work to do.
          EXPECT_GT(mirroredX, 0) << what;
          EXPECT_GT(mirroredY, 0) << what;
          EXPECT_GT(shared, 0) << what;
        }
}

// The largest figure of each arrangement that the dialog's fit test allows on
// the screen: the extent equals the fit height, so the vertical span of the
// random placement is -1.
TEST(FigureMotion, LargestFittingFiguresStartOnTheScreen) {
  for (const Figures& c : kFigures)
    for (std::uint8_t lk : {1, 2})
      for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const int height = Extent(c) + 8;
        Rig rig(Extent(c) + 120, height, std::make_unique<FixedSeedChance>(seed));
        Form1& f = rig.form;
        Apply(f, c, lk, 2, 2, 3);
        const std::string what = Describe(c, lk, seed);
        rig.run(0, [&](long) {
          ASSERT_EQ(f.m.ymax - 8 - Extent(c), -1) << what;
          ExpectOnScreen(f, what);
        });
        if (::testing::Test::HasFailure()) return;
      }
}

}  // namespace
}  // namespace tovrik
