// Pair differences against the two XOR copies they stand for: every pixel,
// top bytes included, and both rectangles, for alike and unlike images at
// steps and places that clip at each edge of the target; the cache that keeps
// them; and the drawing pass of pies moving one pixel a step, whose erase and
// redraw go through them, against the old pass.

#include "platform/pixels/pair_difference.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/pixels/pair_difference_cache.h"
#include "platform/pixels/row_spans.h"
#include "reference/old_drawing_pass.h"
#include "support/engine_print.h"
#include "support/rig.h"

namespace tovrik {
namespace {

constexpr Pixel kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

// A disc of radius 3 in one colour; outside it black with other top bytes,
// which the copies must ignore.
PixelImage Disc() {
  PixelImage image(7, 7, 0x12000000u);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x)
      if ((x - 3) * (x - 3) + (y - 3) * (y - 3) <= 9) image.set(x, y, kRed);
  return image;
}

// The same disc in two halves of two colours split by a diagonal, like a pie.
PixelImage Pie() {
  PixelImage image = Disc();
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x)
      if (image.at(x, y) == kRed && x > y) image.set(x, y, kBlue);
  return image;
}

// Pixels of any colour and alpha, a third black in their colour bits.
PixelImage Noise(int width, int height, std::uint32_t seed) {
  std::mt19937 random(seed);
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Pixel p = static_cast<Pixel>(random());
      image.set(x, y, random() % 3 == 0 ? p & 0xFF000000u : p);
    }
  return image;
}

TEST(PairDifference, EqualsTwoXorCopies) {
  struct Pair {
    PixelImage a, b;
    const char* what;
  };
  // The noise pair is wider than a piece and of unequal sizes, so pieces meet
  // the rectangle's right edge and rows belong to one image only.
  const Pair pairs[] = {{.a = Disc(), .b = Disc(), .what = "disc and disc"},
                        {.a = Pie(), .b = Pie(), .what = "pie and pie"},
                        {.a = Disc(), .b = Pie(), .what = "disc and pie"},
                        {.a = Noise(21, 6, 1), .b = Noise(19, 8, 2), .what = "two noise images"}};
  struct Step {
    int dx, dy;
  };
  const Step steps[] = {{.dx = 0, .dy = 0},  {.dx = 1, .dy = 1},  {.dx = -1, .dy = -1},
                        {.dx = 1, .dy = -1}, {.dx = -1, .dy = 1}, {.dx = 3, .dy = -2}};
  // a's corner on a 40x24 target: inside, over each edge and corner, wholly outside.
  struct Place {
    int x, y;
    const char* what;
  };
  const Place places[] = {{.x = 12, .y = 9, .what = "inside"},
                          {.x = -3, .y = 9, .what = "over the left edge"},
                          {.x = 36, .y = 9, .what = "over the right edge"},
                          {.x = 12, .y = -3, .what = "over the top edge"},
                          {.x = 12, .y = 20, .what = "over the bottom edge"},
                          {.x = -4, .y = -4, .what = "over the top left corner"},
                          {.x = 37, .y = 21, .what = "over the bottom right corner"},
                          {.x = -30, .y = 9, .what = "left of it"},
                          {.x = 45, .y = 9, .what = "right of it"},
                          {.x = 12, .y = -15, .what = "above it"},
                          {.x = 12, .y = 30, .what = "below it"}};
  const PixelImage start = Noise(40, 24, 3);
  for (const Pair& pair : pairs)
    for (const Step& step : steps) {
      const PairDifference d(pair.a, pair.b, step.dx, step.dy);
      for (const Place& p : places) {
        const std::string what = std::string(pair.what) + ", step " + std::to_string(step.dx) +
                                 "," + std::to_string(step.dy) + ", " + p.what;
        PixelImage expected = start;
        const Rect ea = expected.xorCopy(pair.a, p.x, p.y);
        const Rect eb = expected.xorCopy(pair.b, p.x + step.dx, p.y + step.dy);
        PixelImage applied = start;
        const auto [ra, rb] = d.apply(applied, p.x, p.y);
        EXPECT_EQ(applied, expected) << what;
        EXPECT_EQ(ra, ea) << what;
        EXPECT_EQ(rb, eb) << what;
      }
    }
}

// Images of a cache test and their runs: a disc of radius 12, which one step
// on changes at its rim only, and noise of the same size, which changes
// nearly everywhere.
struct Images {
  Images() : image{PixelImage(25, 25), Noise(25, 25, 5)} {
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 25; ++x)
        if ((x - 12) * (x - 12) + (y - 12) * (y - 12) <= 144) image[0].set(x, y, kRed);
    for (int k = 0; k < 2; ++k) spans[k] = RowSpans(image[k]);
  }
  std::array<PixelImage, 2> image;
  std::array<RowSpans, 2> spans;
};

TEST(PairDifferenceCache, BuildsAKeyOnceUntilCleared) {
  const Images im;
  PairDifferenceCache cache;
  const PairDifference* first = cache.find(im.image, im.spans, 0, 0, 1, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.find(im.image, im.spans, 0, 0, 1, 1), first);
  EXPECT_EQ(cache.built(), 1u);
  EXPECT_EQ(cache.pixels(), first->pixels());

  // Another step or another pair is another key.
  EXPECT_NE(cache.find(im.image, im.spans, 0, 0, -1, 1), nullptr);
  EXPECT_EQ(cache.built(), 2u);

  cache.clear();
  EXPECT_EQ(cache.built(), 0u);
  EXPECT_EQ(cache.pixels(), 0u);
  EXPECT_NE(cache.find(im.image, im.spans, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(cache.built(), 1u);
}

TEST(PairDifferenceCache, SendsWhatDoesNotPayOrDoesNotFitTheOldWay) {
  const Images im;
  struct Case {
    PairDifferenceCache::Limits limits;
    int a, b, dx, dy;
    std::size_t built;  // 1: measured and remembered, 0: not even measured
    const char* what;
  };
  // clang-format off
  const Case cases[] = {
      {.limits = {}, .a = 0, .b = 1, .dx = 3, .dy = 0, .built = 1,
       .what = "the disc becomes noise"},
      {.limits = {}, .a = 1, .b = 1, .dx = 12, .dy = 0, .built = 1, .what = "noise a long step on"},
      {.limits = {.pixels = 8}, .a = 0, .b = 0, .dx = 1, .dy = 1, .built = 1,
       .what = "no room for the pixels"},
      {.limits = {.step = 1}, .a = 0, .b = 0, .dx = 2, .dy = 0, .built = 0,
       .what = "a step longer than the limit"},
      {.limits = {.step = 1}, .a = 0, .b = 0, .dx = 0, .dy = -2, .built = 0,
       .what = "a step up longer than the limit"},
      {.limits = {.keys = 0}, .a = 0, .b = 0, .dx = 1, .dy = 1, .built = 0,
       .what = "no room for keys"},
  };
  // clang-format on
  const PixelImage start = Noise(60, 50, 4);
  for (const Case& c : cases) {
    PairDifferenceCache cache(c.limits);
    const PairDifference* d = cache.find(im.image, im.spans, c.a, c.b, c.dx, c.dy);
    EXPECT_EQ(d, nullptr) << c.what;
    EXPECT_EQ(cache.find(im.image, im.spans, c.a, c.b, c.dx, c.dy), nullptr) << c.what;
    EXPECT_EQ(cache.built(), c.built) << c.what;
    EXPECT_EQ(cache.pixels(), 0u) << c.what;

    // Drawn as the drawing pass draws then, the pixels are the two copies'.
    PixelImage expected = start, drawn = start;
    expected.xorCopy(im.image[c.a], 20, 10);
    expected.xorCopy(im.image[c.b], 20 + c.dx, 10 + c.dy);
    xorSpansPair(drawn, im.image[c.a], im.spans[c.a], 20, 10, im.image[c.b], im.spans[c.b],
                 20 + c.dx, 10 + c.dy);
    EXPECT_EQ(drawn, expected) << c.what;
  }
}

TEST(PairDifferenceCache, RoomForPixelsKeepsTheFirstComers) {
  const Images im;
  const std::size_t one = PairDifference(im.image[0], im.image[0], 1, 1).pixels();
  PairDifferenceCache cache({.pixels = one});
  EXPECT_NE(cache.find(im.image, im.spans, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(cache.find(im.image, im.spans, 0, 0, -1, -1), nullptr);
  EXPECT_NE(cache.find(im.image, im.spans, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(cache.pixels(), one);
}

// 12 rotating pies of radius 30 moving one pixel a step: nearly every erase and redraw is
// a sparse pair difference, every eleventh frame turns the pies (not sparse)
// and the circles bounce off the edges. Each frame's pixels and changed rectangles equal
// those of the old pass run on a copy of the state and the screen.
void ExpectPiesEqualTheOldPass(PairDifferenceCache::Limits limits, bool expectKept) {
  testing::Rig rig(480, 360), shadow(480, 360);
  Form1& f = rig.form;
  f.kol = 12;
  f.size = 30;
  f.rotate = -1;
  f.ddx = 1;
  f.ddy = 1;
  f.dd = 1;
  f.onFrame = [&](long) { f.Stop(); };
  f.zGo();
  f.Differences1 = PairDifferenceCache(limits);
  Form1& g = shadow.form;
  static_cast<Parameters&>(g) = static_cast<const Parameters&>(f);
  g.Picture1 = f.Picture1;
  long wrongPixels = 0, wrongRects = 0;
  for (long frame = 1; frame <= 300; ++frame) {
    g.m = f.m;
    g.z = f.z;
    shadow.surface.showFullScreen();
    shadow.surface.present();
    shadow.surface.xorCopy(rig.surface.pixels(), 0, 0);  // onto black: an exact copy
    shadow.surface.present();
    f.DrawingPass();
    rig.surface.present();
    reference::OldDrawingPass(g, shadow.surface);
    shadow.surface.present();
    wrongPixels += rig.surface.pixels() == shadow.surface.pixels() ? 0 : 1;
    wrongRects += rig.surface.lastPresented() == shadow.surface.lastPresented() ? 0 : 1;
    if (frame % 11 == 0)
      for (int i = 1; i <= f.kol; ++i)
        f.m.nxt[i] = static_cast<std::uint8_t>(f.m.cur[i] + 1 >= 15 ? 0 : f.m.cur[i] + 1);
    f.z.drawn = -1;
    f.MovePass();
  }
  EXPECT_EQ(wrongPixels, 0);
  EXPECT_EQ(wrongRects, 0);
  EXPECT_GT(f.Differences1.built(), 0u);
  EXPECT_EQ(f.Differences1.pixels() > 0, expectKept);
}

TEST(PairDifferenceDrawing, PiesOnePixelAStepEqualTheOldPass) {
  ExpectPiesEqualTheOldPass({}, true);
}

TEST(PairDifferenceDrawing, PiesBeyondTheLimitsEqualTheOldPass) {
  ExpectPiesEqualTheOldPass({.pixels = 0}, false);
}

TEST(PairDifferenceDrawing, ImagesDrawnAgainForgetTheDifferences) {
  testing::Rig rig(320, 240);
  Form1& f = rig.form;
  f.rotate = -1;
  f.ddx = 1;
  f.ddy = 1;
  rig.run(5);
  ASSERT_GT(f.Differences1.built(), 0u);
  f.DrawCircleImages();
  EXPECT_EQ(f.Differences1.built(), 0u);
  EXPECT_EQ(f.Differences1.pixels(), 0u);
}

}  // namespace
}  // namespace tovrik
