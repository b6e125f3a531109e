// Joining changed rectangles: nothing changed is left out, joined rectangles
// stay close to what they cover, and a circle's erase and redraw become one.

#include "platform/pixels/rect_join.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tovrik {
namespace {

constexpr int kW = 200, kH = 150;

// How many input rectangles cover each pixel of a small screen.
std::vector<int> Coverage(const std::vector<Rect>& rects) {
  std::vector<int> grid(kW * kH, 0);
  for (const Rect& r : rects)
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) ++grid[y * kW + x];
  return grid;
}

Rect Square(int cx, int cy, int radius) {
  return {cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1};
}

// Random frames of circles of one radius moving a step each (erase and redraw
// squares) and stray boxes: every input pixel is in some output rectangle, and
// every output rectangle is at most a quarter larger than the input area in it.
TEST(RectJoin, CoversEveryInputPixelAndStaysCloseToWhatItCovers) {
  std::mt19937 random(7);
  for (int frame = 0; frame < 60; ++frame) {
    const int radius = 2 + frame % 12;
    std::uniform_int_distribution<int> cx(radius + 1, kW - radius - 2),
        cy(radius + 1, kH - radius - 2);
    std::uniform_int_distribution<int> step(-1, 1), side(1, 30);
    std::vector<Rect> in;
    for (int i = 0; i < 5 + frame; ++i) {
      const int x = cx(random), y = cy(random);
      in.push_back(Square(x, y, radius));
      in.push_back(Square(x + step(random), y + step(random), radius));
    }
    for (int i = 0; i < 5; ++i) {
      const int w = side(random), h = side(random);
      in.push_back({std::uniform_int_distribution<int>(0, kW - w)(random),
                    std::uniform_int_distribution<int>(0, kH - h)(random), w, h});
    }
    const std::vector<Rect> out = joined(in);
    const std::vector<int> wanted = Coverage(in), got = Coverage(out);
    int missed = 0;
    for (int k = 0; k < kW * kH; ++k) missed += wanted[k] > 0 && got[k] == 0;
    EXPECT_EQ(missed, 0) << "frame " << frame;
    for (const Rect& r : out) {
      std::int64_t covered = 0;
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) covered += wanted[y * kW + x] > 0;
      EXPECT_LE(std::int64_t{r.w} * r.h * kJoinSlackDenominator, covered * kJoinSlackNumerator)
          << "frame " << frame << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
    EXPECT_LE(out.size(), in.size());
  }
}

TEST(RectJoin, JoinsWhatCostsLittleAndKeepsApartWhatWouldCostMuch) {
  struct Case {
    const char* name;
    std::vector<Rect> in, out;
  };
  const Case cases[] = {
      {.name = "a circle's erase and its redraw one step on",
       .in = {Square(50, 50, 10), Square(51, 49, 10)},
       .out = {{40, 39, 22, 22}}},
      {.name = "two halves of a row side by side",
       .in = {{10, 10, 20, 5}, {30, 10, 15, 5}},
       .out = {{10, 10, 35, 5}}},
      {.name = "a box inside another",
       .in = {{0, 0, 40, 40}, {10, 10, 5, 5}},
       .out = {{0, 0, 40, 40}}},
      {.name = "far apart",
       .in = {{0, 0, 10, 10}, {100, 100, 10, 10}},
       .out = {{0, 0, 10, 10}, {100, 100, 10, 10}}},
      {.name = "touching only at a corner",
       .in = {{0, 0, 10, 10}, {10, 10, 10, 10}},
       .out = {{0, 0, 10, 10}, {10, 10, 10, 10}}},
      {.name = "a long thin bar across a square's edge",
       .in = {{0, 0, 20, 20}, {19, 0, 60, 2}},
       .out = {{0, 0, 20, 20}, {19, 0, 60, 2}}},
      {.name = "empty rectangles are dropped",
       .in = {{5, 5, 0, 10}, {5, 5, 10, -1}, {1, 2, 3, 4}},
       .out = {{1, 2, 3, 4}}},
      {.name = "nothing", .in = {}, .out = {}},
  };
  for (const Case& c : cases) EXPECT_EQ(joined(c.in), c.out) << c.name;
}

// A heavy frame: 200 circles of radius 50, each with its erase and redraw, end
// as at most one rectangle a circle.
TEST(RectJoin, AHeavyFrameGivesAtMostOneRectangleACircle) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> cx(51, 1868), cy(51, 1028), step(-1, 1);
  std::vector<Rect> in;
  for (int i = 0; i < 200; ++i) {
    const int x = cx(random), y = cy(random);
    in.push_back(Square(x, y, 50));
    in.push_back(Square(x + step(random), y + step(random), 50));
  }
  EXPECT_LE(joined(in).size(), 200u);
}

}  // namespace
}  // namespace tovrik
