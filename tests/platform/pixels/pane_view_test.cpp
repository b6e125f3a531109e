// The preview pane's picture: placement with the aspect kept, the average of
// the covered pixels, and recomputing only what a changed rectangle shows.

#include "platform/pixels/pane_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>

namespace tovrik {

void PrintTo(const Rect& r, std::ostream* os) {
  *os << r.w << "x" << r.h << "+" << r.x << "+" << r.y;
}

namespace {

TEST(PaneView, PicturePlacementKeepsTheAspectAndCentres) {
  struct Case {
    const char* name;
    int sw, sh, pw, ph;
    Rect picture;
  };
  // clang-format off
  const Case cases[] = {
      {.name = "4:3 screen in a 16:9 pane: bars left and right", .sw = 1024, .sh = 768, .pw = 480,
       .ph = 270, .picture = {60, 0, 360, 270}},
      {.name = "16:9 screen in a 4:3 pane: bars above and below", .sw = 1920, .sh = 1080, .pw = 400,
       .ph = 300, .picture = {0, 37, 400, 225}},
      {.name = "same aspect fills the pane", .sw = 1920, .sh = 1080, .pw = 480, .ph = 270,
       .picture = {0, 0, 480, 270}},
      {.name = "two monitors side by side in a small pane", .sw = 2304, .sh = 800, .pw = 230,
       .ph = 200, .picture = {0, 60, 230, 80}},
      {.name = "pane larger than the screen shows it 1:1", .sw = 100, .sh = 50, .pw = 300,
       .ph = 300, .picture = {100, 125, 100, 50}},
      {.name = "empty pane", .sw = 1024, .sh = 768, .pw = 0, .ph = 270, .picture = {0, 0, 0, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    PaneView v;
    v.setSizes(c.sw, c.sh, c.pw, c.ph);
    EXPECT_EQ(v.picture(), c.picture) << c.name;
    EXPECT_EQ(v.pixels().width(), c.pw) << c.name;
  }
}

// Each pane pixel of the picture is the rounded average of the block of screen
// pixels it covers; outside the picture the pane is black.
TEST(PaneView, PixelsAreBlockAveragesAndBarsStayBlack) {
  PixelImage screen(8, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) screen.set(x, y, 0xFF000000u | (x * 30) << 16 | (y * 40) << 8 | 7);
  screen.set(0, 0, 0xFFFFFFFFu);
  PaneView v;
  v.setSizes(8, 6, 6, 3);  // picture 4x3 at x = 1: each pixel covers 2x2 screen pixels
  ASSERT_EQ(v.picture(), (Rect{1, 0, 4, 3}));
  EXPECT_EQ(v.update(screen, {0, 0, 8, 6}), (Rect{1, 0, 4, 3}));
  const auto avg = [](unsigned a, unsigned b, unsigned c, unsigned d) {
    return (a + b + c + d + 2) / 4;
  };
  // Block (0,0): white at (0,0), then (30,0,7), (0,40,7), (30,40,7).
  const Pixel first =
      0xFF000000u | avg(255, 30, 0, 30) << 16 | avg(255, 0, 40, 40) << 8 | avg(255, 7, 7, 7);
  EXPECT_EQ(v.pixels().at(1, 0), first);
  // Block (3,2): screen x 6..7, y 4..5.
  const Pixel last = 0xFF000000u | avg(180, 210, 180, 210) << 16 | avg(160, 160, 200, 200) << 8 | 7;
  EXPECT_EQ(v.pixels().at(4, 2), last);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(v.pixels().at(0, y), kBlack);
    EXPECT_EQ(v.pixels().at(5, y), kBlack);
  }
}

// Updating the changed rectangles one by one gives the same pane as computing
// the whole picture again, for scales that do not divide the screen evenly;
// the returned rectangle holds every pane pixel that changed.
TEST(PaneView, ChangedRectanglesGiveTheSamePaneAsAFullUpdate) {
  struct Case {
    int sw, sh, pw, ph;
  };
  const Case cases[] = {{.sw = 1024, .sh = 768, .pw = 480, .ph = 270},
                        {.sw = 1920, .sh = 1080, .pw = 333, .ph = 187},
                        {.sw = 97, .sh = 61, .pw = 40, .ph = 40}};
  std::mt19937 gen(5);
  for (const Case& c : cases) {
    PixelImage screen(c.sw, c.sh);
    PaneView partial, full;
    partial.setSizes(c.sw, c.sh, c.pw, c.ph);
    full.setSizes(c.sw, c.sh, c.pw, c.ph);
    partial.update(screen, {0, 0, c.sw, c.sh});
    for (int step = 0; step < 40; ++step) {
      const int w = 1 + static_cast<int>(gen() % 60), h = 1 + static_cast<int>(gen() % 60);
      const int x = static_cast<int>(gen() % c.sw) - 20, y = static_cast<int>(gen() % c.sh) - 20;
      const Pixel colour = kPalette[gen() % 16];
      for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
          screen.set(xx, yy, screen.at(xx, yy) ^ (colour & 0xFFFFFFu));
      const PixelImage before = partial.pixels();
      const Rect out = partial.update(screen, {x, y, w, h});
      for (int yy = 0; yy < c.ph; ++yy)
        for (int xx = 0; xx < c.pw; ++xx) {
          const bool inside =
              xx >= out.x && xx < out.x + out.w && yy >= out.y && yy < out.y + out.h;
          if (!inside) {
            ASSERT_EQ(partial.pixels().at(xx, yy), before.at(xx, yy)) << xx << "," << yy;
          }
        }
    }
    full.update(screen, {0, 0, c.sw, c.sh});
    EXPECT_TRUE(partial.pixels() == full.pixels())
        << c.sw << "x" << c.sh << " in " << c.pw << "x" << c.ph;
  }
}

// Blocks of any size average exactly: a pane of one pixel shows the rounded
// mean of a whole large screen, whose channel sums pass 2^32, and block sizes
// on both sides of 2^16 pixels round alike. The screen's left half is one
// colour and its right half another; the pane pixel checked covers as much
// of each, so it shows their mean.
TEST(PaneView, LargeBlocksAverageExactly) {
  struct Case {
    int sw, sh, pw, ph;
    Pixel left, right, mean;
    int x = 0;  // the pane pixel checked, in the top row
  };
  // clang-format off
  const Case cases[] = {
      {.sw = 7680, .sh = 4320, .pw = 1, .ph = 1, .left = 0xFFFFFFFFu, .right = 0xFFFFFFFFu,
       .mean = 0xFFFFFFFFu},
      {.sw = 7680, .sh = 4320, .pw = 1, .ph = 1, .left = 0xFFFFFFFFu, .right = 0xFF000000u,
       .mean = 0xFF808080u},
      {.sw = 7680, .sh = 4320, .pw = 3, .ph = 2, .left = 0xFF0A1401u, .right = 0xFF0B1402u,
       .mean = 0xFF0B1402u, .x = 1},
      {.sw = 1000, .sh = 65, .pw = 1, .ph = 1, .left = 0xFFFF00FFu, .right = 0xFF00FF01u,
       .mean = 0xFF808080u},
      {.sw = 1000, .sh = 66, .pw = 1, .ph = 1, .left = 0xFFFF00FFu, .right = 0xFF00FF01u,
       .mean = 0xFF808080u},
  };
  // clang-format on
  for (const Case& c : cases) {
    PixelImage screen(c.sw, c.sh, c.right);
    for (int y = 0; y < c.sh; ++y)
      std::fill_n(screen.data() + std::size_t(y) * c.sw, c.sw / 2, c.left);
    PaneView v;
    v.setSizes(c.sw, c.sh, c.pw, c.ph);
    v.update(screen, {0, 0, c.sw, c.sh});
    EXPECT_EQ(v.pixels().at(c.x, 0), c.mean)
        << c.sw << "x" << c.sh << " in " << c.pw << "x" << c.ph;
  }
}

// Marks that could not be computed (the screen image was smaller than the
// pane's screen) are forgotten altogether: a later update changes no pane
// pixel outside the rectangle it returns.
TEST(PaneView, MarksOfAnUnusableScreenAreForgotten) {
  PaneView v;
  v.setSizes(8, 6, 4, 3);
  v.mark({0, 0, 8, 6});
  EXPECT_TRUE(v.refresh(PixelImage(4, 4)).empty());
  const PixelImage white(8, 6, 0xFFFFFFFFu);
  const Rect out = v.update(white, {0, 0, 1, 1});
  EXPECT_EQ(out, (Rect{0, 0, 1, 1}));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(v.pixels().at(x, y), x == 0 && y == 0 ? 0xFFFFFFFFu : kBlack) << x << "," << y;
}

}  // namespace
}  // namespace tovrik
