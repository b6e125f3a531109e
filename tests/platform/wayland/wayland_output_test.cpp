// The Wayland client's own arithmetic: how large each output's buffer is,
// where the outputs lie on the animation's desktop, and the bounded lists of
// changed rectangles.

#include <gtest/gtest.h>

#include "platform/wayland/damage_list.h"
#include "platform/wayland/desktop_layout.h"
#include "platform/wayland/output_scale.h"

namespace tovrik {

// GoogleTest finds PrintTo through the argument's namespace, so these overloads stand in tovrik,
// outside the unnamed namespace below.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << r.x << ',' << r.y << ' ' << r.w << 'x' << r.h;
}
void PrintTo(const BufferScale& b, std::ostream* os) {
  *os << b.width << 'x' << b.height << " scale " << b.bufferScale
      << (b.viewport ? " viewport" : "");
}

namespace {

// With the fractional protocols, a preferred scale decides, then the mode, then the output's
// integer scale. Without them the ratio of mode to logical size is rounded to a whole number: 1920
// / 1280 = 1.5 gives 2, and 1920 / 1536 = 1.25 gives 1, although the output itself announces 2 in
// both cases.
TEST(WaylandOutput, BufferIsInDevicePixels) {
  struct Case {
    const char* what;
    // In order: logical size, mode size (0 when unknown), the output's integer scale, the
    // preferred scale in 120ths (0 when none has come), and whether the fractional protocols are
    // there. A preference of 150 is 1.25, so 1366 x 769 becomes 1707.5 x 961.25, rounded to 1708 x
    // 961.
    OutputScaleFacts facts;
    BufferScale buffer;
  };
  const Case cases[] = {
      {.what = "scale 1",
       .facts = {1280, 720, 1280, 720, 1, 0, false},
       .buffer = {1280, 720, 1, false}},
      {.what = "integer scale 2",
       .facts = {512, 384, 1024, 768, 2, 0, false},
       .buffer = {1024, 768, 2, false}},
      {.what = "mode not known yet: the output's scale",
       .facts = {512, 384, 0, 0, 2, 0, false},
       .buffer = {1024, 768, 2, false}},
      {.what = "scale 1.5 without the fractional protocols: nearest integer 2",
       .facts = {1280, 720, 1920, 1080, 2, 0, false},
       .buffer = {2560, 1440, 2, false}},
      {.what = "scale 1.25 without them: nearest integer 1",
       .facts = {1536, 864, 1920, 1080, 2, 0, false},
       .buffer = {1536, 864, 1, false}},
      {.what = "preferred 1.5 through a viewport",
       .facts = {1280, 720, 1920, 1080, 2, 180, true},
       .buffer = {1920, 1080, 1, true}},
      {.what = "preferred 1.25 rounds half away from zero",
       .facts = {1366, 769, 0, 0, 2, 150, true},
       .buffer = {1708, 961, 1, true}},
      {.what = "fractional, no preference yet: the mode",
       .facts = {1280, 720, 1920, 1080, 2, 0, true},
       .buffer = {1920, 1080, 1, true}},
      {.what = "fractional, nothing known: the output's scale",
       .facts = {640, 480, 0, 0, 2, 0, true},
       .buffer = {1280, 960, 2, false}},
      {.what = "a zero scale counts as 1",
       .facts = {800, 600, 0, 0, 0, 0, false},
       .buffer = {800, 600, 1, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(chooseBufferScale(c.facts), c.buffer) << c.what;
}

// On each axis an output starts at the furthest device-pixel end among the outputs that end, in
// logical coordinates, at or before its own start; with none before it, it starts at 0. In the L,
// the third output starts at logical y 500, where the first two end. Their buffers end at 1000 and
// 500, so it is placed at y = 1000. The desktop then reaches 2000 + 500 across and 1000 + 500
// down.
TEST(WaylandOutput, DesktopKeepsTheOrderOfTheOutputsWithoutGaps) {
  struct Case {
    const char* what;
    // Each entry is the output's logical rectangle followed by the width and height of its buffer.
    // The order of outputs is judged by the first, distances in the layout by the second.
    std::vector<OutputPlacement> outputs;
    DesktopLayout layout;
  };
  const Case cases[] = {
      {.what = "one output",
       .outputs = {{{0, 0, 1280, 720}, 1280, 720}},
       .layout = {{1280, 720}, {{0, 0, 1280, 720}}}},
      {.what = "side by side, the right one at scale 2",
       .outputs = {{{0, 0, 1280, 720}, 1280, 720}, {{1280, 0, 512, 384}, 1024, 768}},
       .layout = {{2304, 768}, {{0, 0, 1280, 720}, {1280, 0, 1024, 768}}}},
      {.what = "the same, listed the other way round",
       .outputs = {{{1280, 0, 512, 384}, 1024, 768}, {{0, 0, 1280, 720}, 1280, 720}},
       .layout = {{2304, 768}, {{1280, 0, 1024, 768}, {0, 0, 1280, 720}}}},
      {.what = "stacked, the lower one at scale 2",
       .outputs = {{{0, 0, 1920, 1080}, 1920, 1080}, {{0, 1080, 1280, 800}, 2560, 1600}},
       .layout = {{2560, 2680}, {{0, 0, 1920, 1080}, {0, 1080, 2560, 1600}}}},
      {.what = "a gap between outputs closes",
       .outputs = {{{0, 0, 800, 600}, 800, 600}, {{1000, 0, 800, 600}, 800, 600}},
       .layout = {{1600, 600}, {{0, 0, 800, 600}, {800, 0, 800, 600}}}},
      {.what = "negative logical coordinates",
       .outputs = {{{-1024, 0, 1024, 768}, 1024, 768}, {{0, 0, 1280, 720}, 1280, 720}},
       .layout = {{2304, 768}, {{0, 0, 1024, 768}, {1024, 0, 1280, 720}}}},
      {.what = "an offset along the shared edge is not kept",
       .outputs = {{{0, 0, 1280, 720}, 1280, 720}, {{1280, 300, 800, 600}, 800, 600}},
       .layout = {{2080, 720}, {{0, 0, 1280, 720}, {1280, 0, 800, 600}}}},
      {.what = "three in an L: each after all that end before it",
       .outputs = {{{0, 0, 1000, 500}, 2000, 1000},
                   {{1000, 0, 500, 500}, 500, 500},
                   {{0, 500, 1500, 500}, 1500, 500}},
       .layout = {{2500, 1500}, {{0, 0, 2000, 1000}, {2000, 0, 500, 500}, {0, 1000, 1500, 500}}}},
      {.what = "mirrored outputs share a place",
       .outputs = {{{0, 0, 1280, 720}, 1280, 720}, {{0, 0, 1280, 720}, 2560, 1440}},
       .layout = {{2560, 1440}, {{0, 0, 1280, 720}, {0, 0, 2560, 1440}}}},
      {.what = "no output", .outputs = {}, .layout = {{0, 0}, {}}},
  };
  for (const Case& c : cases) {
    const DesktopLayout l = layOutDesktop(c.outputs);
    EXPECT_EQ(l.size, c.layout.size) << c.what;
    // Places are compared in the order the outputs were passed in, not from left to right, so a
    // caller can match them by index.
    EXPECT_EQ(l.places, c.layout.places) << c.what;
  }
}

TEST(WaylandOutput, DamageIsClippedAndStaysBounded) {
  DamageList d;
  d.setBounds({0, 0, 100, 50});
  // Against bounds of 100 x 50 the first rectangle loses 10 on each axis and the second its 5
  // columns left of zero. The third lies outside and the fourth has no width, so neither leaves an
  // entry.
  d.add(Rect{90, 40, 20, 20});
  d.add(Rect{-5, 0, 10, 10});
  d.add(Rect{200, 0, 10, 10});
  d.add(Rect{10, 10, 0, 5});
  EXPECT_EQ(d.rects(), (std::vector<Rect>{{90, 40, 10, 10}, {0, 0, 5, 10}}));
  // Taking the rectangles also empties the list, which the next line relies on.
  EXPECT_EQ(d.take().size(), 2u);
  EXPECT_TRUE(d.empty());

  // Far more rectangles than the list keeps, as while a compositor withholds
  // its frame callbacks: the list stays short and still covers every one.
  const Rect bounds{0, 0, 4000, 3000};
  d.setBounds(bounds);
  std::vector<Rect> added;
  for (int n = 0; n < 10000; ++n) {
    // At most 3979 + 21 = 4000 across and 2979 + 21 = 3000 down, so no rectangle is clipped and
    // each must later be found covered in full.
    const Rect r{(n * 97) % 3980, (n * 61) % 2980, 21, 21};
    added.push_back(r);
    d.add(r);
    ASSERT_LE(d.rects().size(), DamageList::kMaxRects);
  }
  for (const Rect& r : added) {
    bool covered = false;
    // One kept rectangle must contain the added one whole. Being covered by several together does
    // not count, which is stricter than drawing would need.
    for (const Rect& k : d.rects())
      covered =
          covered || (k.x <= r.x && k.y <= r.y && k.x + k.w >= r.x + r.w && k.y + k.h >= r.y + r.h);
    ASSERT_TRUE(covered);
  }
  d.addAll();
  EXPECT_FALSE(d.empty());
  // Setting bounds drops the pending damage, even when the bounds are the same as before.
  d.setBounds(bounds);
  EXPECT_TRUE(d.empty());
}

// Past the list's length, rectangles that cannot be joined become the one
// rectangle around them all: exactly that, whichever way they are long.
TEST(WaylandOutput, DamageFallsBackToTheRectangleAroundAll) {
  struct Case {
    const char* what;
    int w, h;  // of each rectangle
    Rect around;
  };
  // Rectangles in rows of 40, kept apart by a gap of 3 either way.
  const Case cases[] = {
      {.what = "taller than wide", .w = 2, .h = 8, .around = {0, 0, 39 * 5 + 2, 25 * 11 + 8}},
      {.what = "wider than tall", .w = 8, .h = 2, .around = {0, 0, 39 * 11 + 8, 25 * 5 + 2}},
  };
  for (const Case& c : cases) {
    DamageList d;
    d.setBounds({0, 0, 4000, 3000});
    // Runs to kMaxRects inclusive, one rectangle more than the list keeps. The expected height
    // counts rows 0 to 25, so it holds while the last index, kMaxRects, lies between 1000 and
    // 1039; a change of that limit beyond this range needs new numbers in the cases. For 2 x 8
    // rectangles the steps are 5 and 11, giving 197 x 283.
    for (int n = 0; n <= static_cast<int>(DamageList::kMaxRects); ++n)
      d.add(Rect{(n % 40) * (c.w + 3), (n / 40) * (c.h + 3), c.w, c.h});
    EXPECT_EQ(d.rects(), (std::vector<Rect>{c.around})) << c.what;
  }
}

}  // namespace
}  // namespace tovrik
