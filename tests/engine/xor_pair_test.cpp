// Two XOR copies in one sweep against the same two copies made one after the
// other: every pixel and both rectangles, for dense images and for sparse ones,
// at places that overlap, touch, lie apart or reach over the target's edges.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "engine_print.h"
#include "platform/pixels/row_spans.h"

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
      {10, 5, 11, 6, "one step down and right"},
      {10, 5, 9, 4, "one step up and left"},
      {10, 5, 10, 6, "one step down"},
      {10, 5, 11, 5, "one step right"},
      {10, 5, 10, 5, "the same place"},
      {3, 2, 24, 9, "side by side, rows shared"},
      {2, 1, 40, 24, "apart"},
      {0, 0, 21, 0, "touching"},
      {-5, 3, -4, 4, "over the left edge"},
      {50, 3, 51, 2, "over the right edge"},
      {8, -7, 9, -6, "over the top edge"},
      {8, 40, 7, 41, "over the bottom edge"},
      {-30, 3, 5, 5, "one wholly outside"},
      {5, 5, -40, 3, "the other wholly outside"},
      {-40, -40, 90, 90, "both outside"},
  };
  struct Kind {
    bool sparseA, sparseB;
    const char* what;
  };
  const Kind kinds[] = {{false, false, "dense"}, {true, true, "sparse"}, {false, true, "mixed"}};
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
