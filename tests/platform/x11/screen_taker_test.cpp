// Which rectangles cover every monitor: a window whose outline, and then whose
// shape, does takes the screen from the saver.

#include "platform/x11/screen_taker.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovrik {
namespace {

// Tables of plain rectangles are run through both forms of coversEveryMonitor, the one that takes
// a single area and the one that takes a list whose union counts, and each answer is compared with
// the row's expectation. The two monitor layouts here serve both tables. No display is opened, so
// the edge cases are exact to the pixel.
const std::vector<Rect> kOne{{0, 0, 1024, 768}};
// The second monitor starts at x = 1920, where the first ends, and is 56 rows shorter, so the 3200
// by 1080 outline has a strip below it that no monitor shows. A cover may leave that strip bare.
const std::vector<Rect> kTwo{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

TEST(ScreenTaker, CoversEveryMonitor) {
  // clang-format off
  struct Case { const char* what; Rect area; std::vector<Rect> monitors; bool covers; };
  // The area {1, 0, 1023, 768} reaches the right edge at 1024 but misses column 0. Without
  // monitors the answer is false, although "every" holds trivially for an empty list.
  const Case cases[] = {
      {"the root of one monitor", {0, 0, 1024, 768}, kOne, true},
      {"beyond the root", {-5, -5, 2000, 2000}, kOne, true},
      {"a pixel short", {1, 0, 1023, 768}, kOne, false},
      {"a notification", {100, 100, 400, 300}, kOne, false},
      {"both monitors", {0, 0, 3200, 1080}, kTwo, true},
      {"the first monitor alone", {0, 0, 1920, 1080}, kTwo, false},
      {"the second monitor alone", {1920, 0, 1280, 1024}, kTwo, false},
      {"no monitor known", {0, 0, 1024, 768}, {}, false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(coversEveryMonitor(c.area, c.monitors), c.covers) << c.what;
}

TEST(ScreenTaker, RectanglesTogetherCoverEveryMonitor) {
  // clang-format off
  struct Case { const char* what; std::vector<Rect> areas; std::vector<Rect> monitors; bool covers; };
  // Order and overlap must not matter, and sums of areas would mislead: the first monitor twice
  // makes 4147200 pixels, more than the 3384320 of both monitors, yet leaves the second bare. A
  // half that starts at 513 leaves column 512 open. Areas with zero width or negative height add
  // nothing.
  const Case cases[] = {
      {"none", {}, kOne, false},
      {"left and right halves", {{0, 0, 512, 768}, {512, 0, 512, 768}}, kOne, true},
      {"left and right halves a column apart", {{0, 0, 512, 768}, {513, 0, 511, 768}}, kOne, false},
      {"top and bottom halves, bottom first", {{0, 384, 1024, 384}, {0, 0, 1024, 384}}, kOne, true},
      {"top and bottom halves a row apart", {{0, 0, 1024, 384}, {0, 385, 1024, 383}}, kOne, false},
      {"a box inside the root's rectangle", {{0, 0, 1024, 768}, {100, 100, 300, 80}}, kOne, true},
      {"overlapping, reaching past the monitor", {{-9, -9, 700, 900}, {300, 0, 800, 800}}, kOne, true},
      {"a frame around a hole", {{0, 0, 1024, 100}, {0, 668, 1024, 100}, {0, 100, 100, 568},
                                 {924, 100, 100, 568}}, kOne, false},
      {"a frame with its hole filled", {{0, 0, 1024, 100}, {0, 668, 1024, 100}, {0, 100, 100, 568},
                                        {924, 100, 100, 568}, {100, 100, 824, 568}}, kOne, true},
      {"quarters, one a pixel short in its corner", {{0, 0, 512, 384}, {512, 0, 512, 384},
                                                     {0, 384, 512, 384}, {512, 384, 511, 384}},
       kOne, false},
      {"a box on each monitor", {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}}, kTwo, true},
      {"a box on each monitor, the second a row short", {{0, 0, 1920, 1080}, {1920, 1, 1280, 1023}},
       kTwo, false},
      {"the first monitor twice", {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, kTwo, false},
      {"empty ones beside the root", {{0, 0, 0, 768}, {0, 0, 1024, 768}, {5, 5, 10, -1}}, kOne, true},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(coversEveryMonitor(c.areas, c.monitors), c.covers) << c.what;
}

}  // namespace
}  // namespace tovrik
