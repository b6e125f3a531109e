// Two XOR copies in one sweep against the same two copies made one after the
// other: every pixel and both rectangles, for dense images and for sparse ones,
// at places that overlap, touch, lie apart or reach over the target's edges.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/pixels/row_spans.h"
#include "support/engine_print.h"

namespace tovrik {
namespace {

// Pixels of any colour and alpha, a quarter of them black in their colour bits
// when dense, nearly all of them when sparse.
PixelImage Noise(int width, int height, std::uint32_t seed, bool sparse) {
  std::mt19937 random(seed);
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Pixel p = static_cast<Pixel>(random());
      const bool black = random() % 8 < (sparse ? 7u : 2u);
      image.set(x, y, black ? p & 0xFF000000u : p);
    }
  return image;
}

struct Place {
  int ax, ay, bx, by;
  const char* what;
};

TEST(XorCopyPair, EqualsTwoCopiesOneAfterTheOther) {
  // The images are wider than a vector register's worth of pixels and of
  // unequal sizes, so that the shared part, both edge parts and the rows of
  // only one image all occur.
  const Place places[] = {
      {.ax = 10, .ay = 5, .bx = 11, .by = 6, .what = "one step down and right"},
      {.ax = 10, .ay = 5, .bx = 9, .by = 4, .what = "one step up and left"},
      {.ax = 10, .ay = 5, .bx = 10, .by = 6, .what = "one step down"},
      {.ax = 10, .ay = 5, .bx = 11, .by = 5, .what = "one step right"},
      {.ax = 10, .ay = 5, .bx = 10, .by = 5, .what = "the same place"},
      {.ax = 3, .ay = 2, .bx = 24, .by = 9, .what = "side by side, rows shared"},
      {.ax = 2, .ay = 1, .bx = 40, .by = 24, .what = "apart"},
      {.ax = 0, .ay = 0, .bx = 21, .by = 0, .what = "touching"},
      {.ax = -5, .ay = 3, .bx = -4, .by = 4, .what = "over the left edge"},
      {.ax = 50, .ay = 3, .bx = 51, .by = 2, .what = "over the right edge"},
      {.ax = 8, .ay = -7, .bx = 9, .by = -6, .what = "over the top edge"},
      {.ax = 8, .ay = 40, .bx = 7, .by = 41, .what = "over the bottom edge"},
      {.ax = -30, .ay = 3, .bx = 5, .by = 5, .what = "one wholly outside"},
      {.ax = 5, .ay = 5, .bx = -40, .by = 3, .what = "the other wholly outside"},
      {.ax = -40, .ay = -40, .bx = 90, .by = 90, .what = "both outside"},
  };
  struct Kind {
    bool sparseA, sparseB;
    const char* what;
  };
  const Kind kinds[] = {{.sparseA = false, .sparseB = false, .what = "dense"},
                        {.sparseA = true, .sparseB = true, .what = "sparse"},
                        {.sparseA = false, .sparseB = true, .what = "mixed"}};
  for (const Kind& kind : kinds) {
    const PixelImage a = Noise(21, 19, 1, kind.sparseA), b = Noise(23, 13, 2, kind.sparseB);
    const RowSpans sa(a), sb(b);
    ASSERT_EQ(sa.sparse(), kind.sparseA);
    ASSERT_EQ(sb.sparse(), kind.sparseB);
    for (const Place& p : places) {
      const PixelImage start = Noise(64, 48, 3, false);
      PixelImage expected = start;
      const Rect ea = expected.xorCopy(a, p.ax, p.ay), eb = expected.xorCopy(b, p.bx, p.by);

      PixelImage swept = start;
      const auto [ra, rb] = xorSpansPair(swept, a, sa, p.ax, p.ay, b, sb, p.bx, p.by);
      EXPECT_EQ(swept, expected) << kind.what << ", " << p.what;
      EXPECT_EQ(ra, ea) << kind.what << ", " << p.what;
      EXPECT_EQ(rb, eb) << kind.what << ", " << p.what;
    }
  }
}

}  // namespace
}  // namespace tovrik
