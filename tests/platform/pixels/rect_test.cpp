// Rectangles: the pixels two rectangles share and the rectangle around both,
// with empty rectangles, touching edges and places left of and above the origin.

#include "platform/pixels/rect.h"

#include <gtest/gtest.h>

#include <random>

#include "support/engine_print.h"
#include "platform/pixels/pixel_image.h"

namespace tovrik {
namespace {

// Two rectangles and the answers expected of them: `both` is the part they share, `around` the
// rectangle about the pair. Where `both` is {}, the test wants exactly Rect{}, not just some
// rectangle without pixels.
struct Case {
  const char* what;
  Rect a, b;
  Rect both, around;
};

// In "negative origins" the first rectangle spans x -10 to 2 and y -8 to 2, the second x -4 to -1
// and y -20 to -5. They share x -4 to -1 and y -8 to -5, hence {-4, -8, 3, 3}. An empty rectangle
// adds nothing to a union, wherever it stands.
const Case kCases[] = {
    {"overlapping", {0, 0, 10, 10}, {5, 6, 10, 10}, {5, 6, 5, 4}, {0, 0, 15, 16}},
    {"one inside the other", {2, 3, 4, 5}, {0, 0, 20, 20}, {2, 3, 4, 5}, {0, 0, 20, 20}},
    {"the same", {7, 8, 3, 2}, {7, 8, 3, 2}, {7, 8, 3, 2}, {7, 8, 3, 2}},
    {"touching at a side", {0, 0, 10, 10}, {10, 0, 5, 10}, {}, {0, 0, 15, 10}},
    {"touching at a bottom edge", {0, 0, 10, 10}, {2, 10, 3, 4}, {}, {0, 0, 10, 14}},
    {"touching at a corner", {0, 0, 4, 4}, {4, 4, 2, 2}, {}, {0, 0, 6, 6}},
    {"apart", {0, 0, 2, 2}, {10, 20, 3, 3}, {}, {0, 0, 13, 23}},
    {"one pixel shared", {0, 0, 5, 5}, {4, 4, 5, 5}, {4, 4, 1, 1}, {0, 0, 9, 9}},
    {"negative origins", {-10, -8, 12, 10}, {-4, -20, 3, 15}, {-4, -8, 3, 3}, {-10, -20, 12, 22}},
    {"across the origin", {-3, -3, 6, 6}, {0, 0, 100, 100}, {0, 0, 3, 3}, {-3, -3, 103, 103}},
    {"left one empty", {50, 50, 0, 5}, {0, 0, 10, 10}, {}, {0, 0, 10, 10}},
    {"right one empty", {0, 0, 10, 10}, {3, 3, 4, 0}, {}, {0, 0, 10, 10}},
    {"empty inside a rectangle", {3, 3, 0, 0}, {0, 0, 10, 10}, {}, {0, 0, 10, 10}},
    {"negative width", {-5, 0, -3, 4}, {-20, -20, 40, 40}, {}, {-20, -20, 40, 40}},
    {"negative height inside", {1, 1, 2, -2}, {0, 0, 4, 4}, {}, {0, 0, 4, 4}},
    {"both empty", {4, 5, 0, 0}, {-1, -1, -1, 3}, {}, {4, 5, 0, 0}},
};

TEST(Rect, IntersectionAndUnionOfATableOfCases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a.intersection(c.b), c.both);
    EXPECT_EQ(c.b.intersection(c.a), c.both) << "the intersection is order-free";
    EXPECT_EQ(c.a.united(c.b), c.around);
    // When both are empty the table expects the left one back, {4, 5, 0, 0}, so the swapped call
    // is not held to the same answer.
    if (!c.a.empty() || !c.b.empty()) {
      EXPECT_EQ(c.b.united(c.a), c.around) << "the union is order-free";
    }
  }
}

// The right and bottom edges are outside: with x = 0 and w = 10 the columns held are 0 to 9.
bool holds(const Rect& r, int x, int y) {
  return !r.empty() && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Pixel by pixel over a small grid around the origin: the intersection holds
// exactly the pixels in both, the union every pixel of either and reaches no
// further than they do on any side.
TEST(Rect, IntersectionHoldsThePixelsOfBothAndTheUnionIsTheTightBoundOfEither) {
  std::mt19937 random(7);
  // Sizes from -2 bring in empty and negative rectangles. The furthest pixel is at 12 + 10 - 1 =
  // 21, so the grid of -16 to 25 has a margin on every side.
  std::uniform_int_distribution<int> place(-12, 12), size(-2, 10);
  for (int n = 0; n < 2000; ++n) {
    const Rect a{place(random), place(random), size(random), size(random)};
    const Rect b{place(random), place(random), size(random), size(random)};
    SCOPED_TRACE(testing::PrintToString(a) + " and " + testing::PrintToString(b));
    const Rect both = a.intersection(b), around = a.united(b);
    // The pixel checks below cannot tell one empty rectangle from another, so the exact value is
    // checked here.
    if (both.empty()) {
      EXPECT_EQ(both, Rect{}) << "no shared pixel is the empty rectangle {}";
    }
    // Each flag records that some input pixel lies on that edge of the union. If one stays false,
    // the union could be drawn in on that side.
    bool top = false, bottom = false, left = false, right = false;
    for (int y = -16; y < 26; ++y)
      for (int x = -16; x < 26; ++x) {
        ASSERT_EQ(holds(both, x, y), holds(a, x, y) && holds(b, x, y)) << x << ", " << y;
        const bool either = holds(a, x, y) || holds(b, x, y);
        if (!either) continue;
        ASSERT_TRUE(holds(around, x, y)) << x << ", " << y;
        top |= y == around.y;
        bottom |= y == around.y + around.h - 1;
        left |= x == around.x;
        right |= x == around.x + around.w - 1;
      }
    // Two empty rectangles have no pixel to set a flag, so tightness is not asked of them.
    if (!a.empty() || !b.empty()) {
      EXPECT_TRUE(top && bottom && left && right) << "the union reaches past the rectangles";
    }
  }
}

TEST(Rect, AnImageClipsToItsOwnBounds) {
  const PixelImage image(20, 10);
  EXPECT_EQ(image.bounds(), (Rect{0, 0, 20, 10}));
  // The rectangle ends at x = -5 + 10 = 5 and y = -3 + 8 = 5, which leaves 5 by 5 pixels from the
  // corner.
  EXPECT_EQ(image.clipped({-5, -3, 10, 8}), (Rect{0, 0, 5, 5}));
  EXPECT_EQ(image.clipped({15, 8, 10, 10}), (Rect{15, 8, 5, 2}));
  EXPECT_EQ(image.clipped({20, 0, 3, 3}), Rect{}) << "right of the image";
  EXPECT_EQ(image.clipped({-3, 0, 3, 3}), Rect{}) << "left of the image, touching it";
  const PixelImage piece(4, 4);
  // The piece would take columns -2 to 1 and rows 8 to 11; columns 0 to 1 and rows 8 to 9 lie on
  // the image. The result is in the image's coordinates, not the piece's.
  EXPECT_EQ(image.place(piece, -2, 8), (Rect{0, 8, 2, 2}));
  EXPECT_EQ(PixelImage().clipped({0, 0, 5, 5}), Rect{}) << "an image of no pixels";
}

}  // namespace
}  // namespace tovrik
